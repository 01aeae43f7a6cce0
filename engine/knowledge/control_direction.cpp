#include "engine/knowledge/control_direction.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "base/numbers.h"
#include "base/unicode.h"
#include "base/utf.h"

namespace wendivalo::engine {
namespace {

constexpr std::array<std::u32string_view, 6> kSaysMore = {
    U"= more", U"= most", U" is more", U" means more", U" gives more", U" = stronger"};
constexpr std::array<std::u32string_view, 4> kSaysLess = {U"= less", U"= least", U" is less",
                                                          U" means less"};

// Windows are counted in characters, so the text is searched as code points.
constexpr std::size_t kWindow = 40;

bool holds_any(std::u32string_view window, std::span<const std::u32string_view> phrases) {
  for (std::u32string_view p : phrases) {
    if (window.find(p) != std::u32string_view::npos) return true;
  }
  return false;
}

struct Marks {
  bool higher_is_more = false;
  bool lower_is_more = false;
};

// Every occurrence of `word` (as a plain substring: "slower" holds "lower")
// whose following window says exactly one of more or less sets a mark.
void read_word(std::u32string_view text, std::u32string_view word, bool word_is_higher,
               Marks& marks) {
  for (std::size_t at = text.find(word); at != std::u32string_view::npos;
       at = text.find(word, at + word.size())) {
    const std::u32string_view window = text.substr(at + word.size(), kWindow);
    const bool more = holds_any(window, kSaysMore);
    const bool less = holds_any(window, kSaysLess);
    if (more == less) continue;
    if (more == word_is_higher) {
      marks.higher_is_more = true;
    } else {
      marks.lower_is_more = true;
    }
  }
}

// The number written just before the earliest of the two phrases, as in
// "12 = most".
std::optional<double> scale_end(std::u32string_view text, std::u32string_view a,
                                std::u32string_view b) {
  std::size_t at = std::min(text.find(a), text.find(b));
  if (at == std::u32string_view::npos) return std::nullopt;
  std::u32string_view before = text.substr(0, at);
  while (!before.empty() && base::is_white_space(before.back())) before.remove_suffix(1);
  std::size_t start = before.size();
  while (start > 0 &&
         ((before[start - 1] >= U'0' && before[start - 1] <= U'9') || before[start - 1] == U'.')) {
    --start;
  }
  const std::u32string_view run = before.substr(start);
  if (run.empty()) return std::nullopt;
  std::string ascii(run.begin(), run.end());
  return base::parse_double(ascii);
}

ControlDirection read_direction(std::string_view text) {
  const std::u32string lowered = base::utf8_to_u32(base::to_lower(text));
  const std::u32string_view t = lowered;
  if (t.find(U"inverted") != std::u32string_view::npos ||
      t.find(U"not confirmed") != std::u32string_view::npos || t.starts_with(U"unclear")) {
    return ControlDirection::unknown;
  }

  Marks marks;
  read_word(t, U"higher", true, marks);
  read_word(t, U"lower", false, marks);

  const std::optional<double> n_more = scale_end(t, U"= most", U"= more");
  const std::optional<double> n_less = scale_end(t, U"= least", U"= less");
  if (n_more && n_less && *n_more > *n_less) {
    return marks.lower_is_more ? ControlDirection::unknown : ControlDirection::higher;
  }
  if (n_more && n_less && *n_more < *n_less) {
    return marks.higher_is_more ? ControlDirection::unknown : ControlDirection::lower;
  }
  if (marks.higher_is_more && !marks.lower_is_more) return ControlDirection::higher;
  if (marks.lower_is_more && !marks.higher_is_more) return ControlDirection::lower;
  return ControlDirection::unknown;
}

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Far more than the direction texts of every car; a bound for callers that
// bring texts of their own.
constexpr std::size_t kReadTextsMax = 4096;

}  // namespace

ControlDirection control_direction(std::string_view text) {
  // The same few knowledge texts are read on every facts build and every
  // call; the answer hangs on the text alone, so each thread keeps it.
  thread_local std::unordered_map<std::string, ControlDirection, TextHash, std::equal_to<>> read;
  if (const auto it = read.find(text); it != read.end()) return it->second;
  if (read.size() >= kReadTextsMax) read.clear();
  const ControlDirection way = read_direction(text);
  read.emplace(std::string(text), way);
  return way;
}

}  // namespace wendivalo::engine
