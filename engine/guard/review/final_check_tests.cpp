#include "engine/guard/review/final_check_tests.h"

#include <string>

#include "engine/guard/grounding/label_texts.h"
#include "engine/guard/grounding/meaning_tables.h"
#include "engine/guard/grounding/number_forms.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/text/line_text.h"
#include "engine/guard/text/spoken_numbers.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {

namespace {

constexpr double kPlaceRepeatS = 120;
constexpr double kTimeLeftRepeatS = 60;

bool digit_or_colon(char c) { return is_ascii_digit(c) || c == ':'; }

// The lap times of the text that a lap-time fact holds (both read at tenths),
// taken out: they come from live data.
std::string ground_lap_times(std::string_view text, const Facts& facts) {
  std::string out = round_lap_times_to_tenths(text);
  if (out.find(':') == std::string::npos) return out;
  for (const std::string_view key : lap_time_keys()) {
    const std::optional<std::string_view> value = fact_text(facts, key);
    if (!value || value->find(':') == std::string_view::npos) continue;
    const std::string time = round_lap_times_to_tenths(*value);
    for (std::size_t at = out.find(time); at != std::string::npos; at = out.find(time, at)) {
      const std::size_t end = at + time.size();
      const bool bounded = (at == 0 || !digit_or_colon(out[at - 1])) &&
                           (end == out.size() || !is_ascii_digit(out[end]));
      if (bounded) {
        out.erase(at, time.size());
      } else {
        at = end;
      }
    }
  }
  return out;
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
  const std::string bare = text_without_labels(text_without_placeholders(text), facts);
  return text_says_number(ground_lap_times(bare, facts));
}

bool guard_text_unfillable(std::string_view text, const Facts& facts) {
  return !fill_placeholders_from_facts(text, facts).has_value();
}

}  // namespace wendivalo::engine
