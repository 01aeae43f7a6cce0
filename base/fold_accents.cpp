#include "base/fold_accents.h"

#include <cstdint>

namespace wendivalo::base {
namespace {

// U+00C0..U+00FF are encoded as 0xC3 0x80..0xBF; the plain letter for each, or
// 0 for the letters kept as they are.
constexpr char kLatin1Plain[64] = {
    // À Á Â Ã Ä Å Æ Ç
    'a', 'a', 'a', 'a', 'a', 0, 0, 'c',
    // È É Ê Ë Ì Í Î Ï
    'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',
    // Ð Ñ Ò Ó Ô Õ Ö ×
    0, 'n', 'o', 'o', 'o', 'o', 'o', 0,
    // Ø Ù Ú Û Ü Ý Þ ß
    0, 'u', 'u', 'u', 'u', 0, 0, 0,
    // à á â ã ä å æ ç
    'a', 'a', 'a', 'a', 'a', 0, 0, 'c',
    // è é ê ë ì í î ï
    'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',
    // ð ñ ò ó ô õ ö ÷
    0, 'n', 'o', 'o', 'o', 'o', 'o', 0,
    // ø ù ú û ü ý þ ÿ
    0, 'u', 'u', 'u', 'u', 0, 0, 0,
};

}  // namespace

void fold_accents_lowercase(std::string_view text, std::string& out) {
  out.reserve(out.size() + text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte >= 'A' && byte <= 'Z') {
      out.push_back(static_cast<char>(byte - 'A' + 'a'));
      continue;
    }
    if (byte == 0xC3 && i + 1 < text.size()) {
      const auto next = static_cast<std::uint8_t>(text[i + 1]);
      if (next >= 0x80 && next <= 0xBF && kLatin1Plain[next - 0x80] != 0) {
        out.push_back(kLatin1Plain[next - 0x80]);
        ++i;
        continue;
      }
    }
    out.push_back(text[i]);
  }
}

std::string fold_accents_lowercase(std::string_view text) {
  std::string out;
  fold_accents_lowercase(text, out);
  return out;
}

}  // namespace wendivalo::base
