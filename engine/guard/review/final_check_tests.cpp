#include "engine/guard/review/final_check_tests.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "engine/guard/grounding/fact_owners.h"
#include "engine/guard/grounding/key_meanings.h"
#include "engine/guard/grounding/label_texts.h"
#include "engine/guard/grounding/meaning_tables.h"
#include "engine/guard/grounding/number_forms.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/line_text.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/spoken_numbers.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {

namespace {

constexpr double kPlaceRepeatS = 120;
constexpr double kTimeLeftRepeatS = 60;

bool digit_or_colon(char c) { return is_ascii_digit(c) || c == ':'; }

// The lap times of the sentence that a lap-time fact of their owner holds
// (both read at tenths), taken out: they come from live data. The owner is
// read as grounding reads it: a lap time in a sentence that names no rival is
// the driver's, a last lap is no best lap.
struct NumberCheck {
  const DerivedFacts& derived;
};

std::string without_backed_lap_times(std::string_view sentence, NumberCheck& check) {
  const Facts& facts = check.derived.facts;
  std::string out = round_lap_times_to_tenths(sentence);
  if (out.find(':') == std::string::npos) return out;
  const std::string lower = lowercase_same_length(out);
  std::optional<CarText> cars;  // read at the first lap time a fact holds
  std::vector<std::pair<std::size_t, std::size_t>> backed;  // at, length
  for (const std::string_view key : lap_time_keys()) {
    const std::optional<std::string_view> value = fact_text(facts, key);
    if (!value || value->find(':') == std::string_view::npos) continue;
    const KeyMeaning* meaning = key_meaning(key);
    if (!meaning) continue;
    const std::string time = round_lap_times_to_tenths(*value);
    for (std::size_t at = out.find(time); at != std::string::npos; at = out.find(time, at + 1)) {
      const std::size_t end = at + time.size();
      const bool bounded = (at == 0 || !digit_or_colon(out[at - 1])) &&
                           (end == out.size() || !is_ascii_digit(out[end]));
      if (!bounded) continue;
      if (!cars) cars = car_text_of(out, lower, derived_car_names(check.derived));
      if (lap_time_fits(lap_time_owner(*cars, place_ranges(lower, at)), *meaning))
        backed.emplace_back(at, time.size());
    }
  }
  std::sort(backed.begin(), backed.end());
  for (auto it = backed.rbegin(); it != backed.rend(); ++it) {
    // Two keys of one value find the same time once.
    if (std::next(it) != backed.rend() && std::next(it)->first == it->first) continue;
    out.erase(it->first, it->second);
  }
  return out;
}

// Where a "{" opens that is never closed, or npos: what follows it is no
// placeholder and is judged as text.
std::size_t unclosed_brace(std::string_view text) {
  std::size_t depth = 0;
  std::size_t open_at = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      if (depth++ == 0) open_at = i;
    } else if (text[i] == '}' && depth > 0) {
      --depth;
    }
  }
  return depth > 0 ? open_at : std::string_view::npos;
}

bool sentence_says_number(std::string_view sentence, NumberCheck& check) {
  const std::string times_out = without_backed_lap_times(sentence, check);
  return text_says_number(text_without_labels(text_without_placeholders(times_out), check.derived));
}

bool text_number_check(std::string_view text, NumberCheck& check) {
  for (std::string_view sentence : guard_split_sentences(text)) {
    if (sentence_says_number(sentence, check)) return true;
    const std::size_t open = unclosed_brace(sentence);
    if (open != std::string_view::npos && text_number_check(sentence.substr(open + 1), check))
      return true;
  }
  return false;
}

}  // namespace

bool guard_said_line_same_text(double now_s, std::optional<std::string_view> text,
                               const std::optional<TimedText>& place_heard) {
  return text && place_heard && now_s - place_heard->t_s < kPlaceRepeatS &&
         place_heard->text == *text;
}

bool guard_time_left_just_said(double now_s, const Facts& facts,
                               const std::optional<TimedText>& time_left_said) {
  if (!time_left_said || !(now_s - time_left_said->t_s < kTimeLeftRepeatS)) return false;
  const std::optional<std::string_view> now_left = fact_text(facts, "time_left_min");
  return now_left && *now_left == time_left_said->text;
}

bool guard_text_says_time_left(bool literal_minutes, std::optional<std::string_view> time_left_min,
                               std::string_view text) {
  if (text.find("{time_left_min}") != std::string_view::npos) return true;
  // An empty value would match any minutes word.
  return literal_minutes && time_left_min && !time_left_min->empty() &&
         text_says_minutes(text, *time_left_min);
}

bool guard_text_number_check(std::string_view text, const Facts& facts) {
  return guard_text_number_check(text, DerivedFacts{facts});
}

bool guard_text_number_check(std::string_view text, const DerivedFacts& derived) {
  NumberCheck check{derived};
  return text_number_check(text, check);
}

bool guard_text_unfillable(std::string_view text, const Facts& facts) {
  return !fill_placeholders_from_facts(text, facts).has_value();
}

}  // namespace wendivalo::engine
