#include "engine/guard/review/final_check_tests.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "engine/guard/grounding/label_texts.h"
#include "engine/guard/grounding/meaning_tables.h"
#include "engine/guard/grounding/number_forms.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/text/line_text.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/spoken_numbers.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {

namespace {

constexpr double kPlaceRepeatS = 120;
constexpr double kTimeLeftRepeatS = 60;

bool digit_or_colon(char c) { return is_ascii_digit(c) || c == ':'; }

// The driver's own lap-time facts; the other lap-time keys are other cars'.
constexpr std::string_view kOwnLapTimeKeys[] = {"last_lap", "best_lap",         "run_best",
                                                "run_avg",  "history_best_lap", "history_pb_lap"};

bool listed(std::span<const std::string_view> keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The lap times of the text that a lap-time fact holds (both read at tenths),
// taken out: they come from live data. With `own_only`, only the driver's own
// lap times count.
std::string ground_lap_times(std::string_view text, const Facts& facts, bool own_only) {
  std::string out = round_lap_times_to_tenths(text);
  if (out.find(':') == std::string::npos) return out;
  for (const std::string_view key : lap_time_keys()) {
    if (own_only && !listed(kOwnLapTimeKeys, key)) continue;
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

// A clause said of the driver ("your", "seu", "sua") that names no other
// car: a lap time in it must be one of his.
bool said_of_the_driver(std::string_view sentence, const Facts& facts) {
  if (sentence.find("{driver_") != std::string_view::npos) return false;
  const std::string lower = base::to_lower(sentence);
  const std::vector<std::string_view> words = split_alpha_words(lower);
  const auto has_word = [&](std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
  };
  if (!has_word("your") && !has_word("seu") && !has_word("sua")) return false;
  const std::string_view drivers = fact_text(facts, "drivers").value_or("");
  for (std::size_t start = 0; start < drivers.size();) {
    const std::size_t end = std::min(drivers.find('\n', start), drivers.size());
    const std::vector<std::string_view> parts =
        split_alpha_words(drivers.substr(start, end - start));
    if (!parts.empty() && parts.back().size() >= 3 && has_word(base::to_lower(parts.back())))
      return false;
    start = end + 1;
  }
  return true;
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

bool piece_says_number(std::string_view piece, const Facts& facts) {
  const std::string bare = text_without_labels(text_without_placeholders(piece), facts);
  return text_says_number(ground_lap_times(bare, facts, said_of_the_driver(piece, facts)));
}

// Judged clause by clause (cut at ", " and "; ", never inside "1:32,4"), so a
// lap time said of the driver is held to his laps even when the sentence goes
// on about another car.
bool sentence_says_number(std::string_view sentence, const Facts& facts) {
  for (std::size_t start = 0; start <= sentence.size();) {
    std::size_t end = sentence.size();
    for (std::string_view cut : {", ", "; "}) end = std::min(end, sentence.find(cut, start));
    if (piece_says_number(sentence.substr(start, end - start), facts)) return true;
    if (end == sentence.size()) break;
    start = end + 2;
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
  for (std::string_view sentence : guard_split_sentences(text)) {
    if (sentence_says_number(sentence, facts)) return true;
    const std::size_t open = unclosed_brace(sentence);
    if (open != std::string_view::npos && guard_text_number_check(sentence.substr(open + 1), facts))
      return true;
  }
  return false;
}

bool guard_text_unfillable(std::string_view text, const Facts& facts) {
  return !fill_placeholders_from_facts(text, facts).has_value();
}

}  // namespace wendivalo::engine
