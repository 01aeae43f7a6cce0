#include "engine/guard/grounding/line_grounding.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/guard/grounding/label_texts.h"
#include "engine/guard/grounding/meaning_grounding.h"
#include "engine/guard/grounding/number_forms.h"
#include "engine/guard/grounding/place_grounding.h"
#include "engine/guard/grounding/spoken_grounding.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/digit_marks.h"
#include "engine/guard/text/spoken_numbers.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

constexpr std::string_view kMaskOpen = "\xEE\x80\x80";   // U+E000
constexpr std::string_view kMaskClose = "\xEE\x80\x81";  // U+E001

// U+E000 to U+E00B are the guard's own marks: none may come in with a line,
// or unmasking would put a label where the line had none.
bool is_guard_mark_at(std::string_view text, std::size_t pos) {
  return pos + 2 < text.size() && text[pos] == '\xEE' && text[pos + 1] == '\x80' &&
         static_cast<unsigned char>(text[pos + 2]) >= 0x80 &&
         static_cast<unsigned char>(text[pos + 2]) <= 0x8B;
}

bool holds_guard_mark(std::string_view text) {
  for (std::size_t pos = text.find('\xEE'); pos != std::string_view::npos;
       pos = text.find('\xEE', pos + 1))
    if (is_guard_mark_at(text, pos)) return true;
  return false;
}

bool is_number_mark(char c) { return c == '.' || c == ':' || c == ','; }

// Whether a label that begins or ends with a digit is, at [at, end) of the
// line, glued to a letter or digit on that side, or part of a longer number:
// the car number "7" is not in "P7", "1:37.3" or "17".
bool glued_digits(std::string_view line, std::size_t at, std::size_t end) {
  if (is_ascii_digit(line[at]) && at > 0) {
    const char before = line[at - 1];
    if (base::is_alphanumeric(base::utf8_char_before(line, at).code_point) ||
        (is_number_mark(before) && at > 1 && is_ascii_digit(line[at - 2])))
      return true;
  }
  if (is_ascii_digit(line[end - 1]) && end < line.size()) {
    const char after = line[end];
    if (base::is_alphanumeric(base::utf8_char_at(line, end).code_point) ||
        (is_number_mark(after) && end + 1 < line.size() && is_ascii_digit(line[end + 1])))
      return true;
  }
  return false;
}

// Every occurrence of the label that is not glued as above, as its token;
// whether any was.
bool mask_label(std::string& line, std::string_view label, std::string_view token) {
  std::string out;
  std::size_t from = 0;
  bool masked = false;
  for (std::size_t at = line.find(label); at != std::string::npos;
       at = line.find(label, at + label.size())) {
    if (glued_digits(line, at, at + label.size())) continue;
    out.append(line, from, at - from);
    out += token;
    from = at + label.size();
    masked = true;
  }
  if (!masked) return false;
  out.append(line, from);
  line = std::move(out);
  return true;
}

void replace_in_place(std::string& text, std::string_view from, std::string_view to) {
  if (text.find(from) != std::string::npos) text = base::replace_all(text, from, to);
}

}  // namespace

std::string label_mask_token(std::size_t index) {
  std::string token(kMaskOpen);
  do {
    token += static_cast<char>('a' + index % 26);
    index /= 26;
  } while (index > 0);
  token += kMaskClose;
  return token;
}

std::string ground_line_numbers(std::string_view text, const Facts& facts, const PhraseBook& book) {
  return ground_line_numbers(text, DerivedFacts{facts}, book);
}

std::string ground_line_numbers(std::string_view text, const DerivedFacts& derived,
                                const PhraseBook& book) {
  const Facts& facts = derived.facts;
  std::string line = holds_guard_mark(text) ? text_without_guard_marks(text) : std::string(text);

  if (!text_says_overall(line)) replace_in_place(line, "{place}", "{class_place}");
  if (!facts.empty() && !fact_present(facts, "fuel_laps") && fact_present(facts, "energy_laps"))
    replace_in_place(line, "{fuel_laps}", "{energy_laps}");

  const std::span<const std::string_view> labels = derived_labels(derived);
  std::vector<std::size_t> masked;  // the labels found, by index
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string_view label = labels[i];
    // Most labels are not in the line: searched for before their marks.
    if (label.empty() || line.find(label) == std::string::npos || holds_guard_mark(label)) continue;
    if (mask_label(line, label, label_mask_token(i))) masked.push_back(i);
  }

  line = normalize_number_text(line);
  line = ground_spoken_numbers(line, facts);
  line = ground_places(line, facts);
  line = ground_numbers_by_meaning(line, derived, book);

  for (std::size_t i : masked) replace_in_place(line, label_mask_token(i), labels[i]);
  return line;
}

}  // namespace wendivalo::engine
