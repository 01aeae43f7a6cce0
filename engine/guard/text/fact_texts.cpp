/*
 * Turns chosen facts into texts to compare with, either pulled one at a time through a cursor or
 * gathered as a vector of views. The cursor goes from key to line to last word, and each pull
 * resumes from what the one before left in the struct.
 */
#include "engine/guard/text/fact_texts.h"

#include "base/unicode.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

constexpr std::size_t kShortestForm = 2;  // characters

// The next line of `rest`, which loses it; nothing once it is used up.
std::optional<std::string_view> take_line(std::optional<std::string_view>& rest) {
  if (!rest) return std::nullopt;
  const std::size_t feed = rest->find('\n');
  std::string_view line = rest->substr(0, feed);
  // A rest that is empty but present still gives one empty line, so "Li\n" reads as "Li" and then
  // "".
  if (feed == std::string_view::npos) {
    rest.reset();
  } else {
    if (line.ends_with('\r')) line.remove_suffix(1);
    rest->remove_prefix(feed + 1);
  }
  return line;
}

}  // namespace

FactNameForms guard_fact_name_forms(std::span<const std::string_view> keys, const Facts& facts) {
  return FactNameForms{.keys = keys, .facts = &facts};
}

std::optional<std::string> fact_name_form_next(FactNameForms& forms) {
  for (;;) {
    std::optional<std::string_view> form;
    // The pending last word goes out before the next line is taken, which keeps both forms of a
    // line together.
    if (forms.last) {
      form = forms.last;
      forms.last.reset();
    } else if (const std::optional<std::string_view> line = take_line(forms.rest)) {
      const std::string_view last = last_white_space_word(*line);
      form = line;
      forms.last = last.empty() ? *line : last;
    } else if (forms.next_key < forms.keys.size()) {
      forms.rest = fact_text(*forms.facts, forms.keys[forms.next_key++]);
      continue;
    } else {
      return std::nullopt;
    }
    // A form that is too short is passed over without ending the sequence: "Ana B" gives "ana b",
    // and its "b" is dropped.
    std::string lower = base::to_lower(*form);
    if (text_char_count(lower) >= kShortestForm) return lower;
  }
}

std::vector<std::string_view> guard_fact_value_or_dash(std::span<const std::string_view> keys,
                                                       const Facts& facts) {
  std::vector<std::string_view> values;
  values.reserve(keys.size());
  for (const std::string_view key : keys) values.push_back(fact_text(facts, key).value_or("-"));
  return values;
}

}  // namespace wendivalo::engine
