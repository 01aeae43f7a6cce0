/*
 * Replaces a driver's lone first name with the surname, or with the full name when "pe.name_said"
 * is on and the surname is shared. The overloads all end in the one taking DriverWords, which
 * picks the drivers whose first name is unambiguous and runs rewrite_first_name for each, in field
 * order. Each pass works on the text the previous one left.
 */
#include "engine/guard/claims/rivals/driver_name_said.h"

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// The words of driver `d` of those of two words or more.
std::span<const std::string_view> words_of(const DriverWords& field, std::size_t d) {
  const auto [begin, end] = field.named[d];
  return std::span<const std::string_view>(field.words).subspan(begin, end - begin);
}

std::size_t skip_white_space(std::string_view text, std::size_t pos) {
  while (pos < text.size()) {
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    if (!c.ok || !base::is_white_space(c.code_point)) break;
    pos += c.length;
  }
  return pos;
}

std::string joined(std::span<const std::string_view> words) {
  std::string out;
  for (std::string_view word : words) {
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

// Each hit is judged on its own: alone it becomes `said`; before the second word it is dropped, or
// kept when the surname is shared. `words` needs two entries or more, since words[1] is read
// without a test.
std::string rewrite_first_name(std::string_view text, std::span<const std::string_view> words,
                               bool shared) {
  const std::string_view first = words.front();
  const std::string said = shared ? joined(words) : std::string(words.back());
  std::string out;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = text.find(first, from);
    if (at == std::string_view::npos) break;
    const std::size_t end = at + first.size();
    out.append(text, from, at - from);
    from = end;
    // "Teo" inside "Teodor" is copied as it stands.
    if (alphanumeric_before(text, at) || alphanumeric_at(text, end)) {
      out += first;
      continue;
    }
    const std::size_t next = skip_white_space(text, end);
    if (text.substr(next).starts_with(words[1])) {
      if (shared) {
        out += first;
      } else {
        // In "Teo Varnell is ahead" `from` moves to 4, so "Teo " is left out and copying resumes
        // at "Varnell".
        from = next;  // the name goes on from the second word
      }
      continue;
    }
    out += said;
  }
  out.append(text, from);
  return out;
}

}  // namespace

std::string claims_driver_name_said(std::string_view text, std::string_view drivers) {
  return claims_driver_name_said(text, driver_words_of(drivers));
}

std::string claims_driver_name_said(std::string_view text, const DerivedFacts& derived) {
  return claims_driver_name_said(text, derived_driver_words(derived));
}

std::string claims_driver_name_said(std::string_view text, const DriverWords& field) {
  std::string current(text);
  if (field.named.empty()) return current;
  const bool name_said = feature_on("pe.name_said");
  const std::size_t count = field.named.size();
  // The text's byte pairs rule out most first names without a search.
  PhraseSearchText prepared = phrase_search_text(current);
  for (std::size_t d = 0; d < count; ++d) {
    const std::span<const std::string_view> driver = words_of(field, d);
    const std::string_view first = driver.front();
    // A first name the text does not hold has nothing to rewrite.
    if (!text_may_hold(prepared, first) || current.find(first) == std::string::npos ||
        text_char_count(first) < 3)
      continue;
    bool eligible = true;
    std::size_t same_surname = 0;
    for (std::size_t o = 0; o < count; ++o) {
      const std::span<const std::string_view> other = words_of(field, o);
      if (o != d && other.front() == first) eligible = false;
      // This includes the driver himself. It also keeps a surname written by an earlier pass from
      // being read as a first name.
      if (other.back() == first) eligible = false;
      // The driver counts himself, so Ana Lind and Rui Lind give 2.
      if (other.back() == driver.back()) ++same_surname;
    }
    if (!eligible) continue;
    current = rewrite_first_name(current, driver, name_said && same_surname >= 2);
    // Later drivers are tested against the rewritten text, so its byte pairs are read anew.
    prepared = phrase_search_text(current);
  }
  return current;
}

}  // namespace wendivalo::engine
