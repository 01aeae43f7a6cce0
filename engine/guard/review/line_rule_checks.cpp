/*
 * Answers the line rules' questions from the values passed in, writing nothing, so the order of
 * calls does not matter. The near-car test splits the lower-cased line into words and compares
 * them with surnames taken from the facts. The verdict test asks for wording and a fact on the
 * same subject, so neither alone is enough. The time tests work on seconds of one clock, given by
 * the caller.
 */
#include "engine/guard/review/line_rule_checks.h"

#include <algorithm>
#include <array>

#include "base/unicode.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/claims/claim_words.h"
#include "engine/guard/claims/said_line_checks.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

constexpr double kFightGapS = 1.0;
constexpr double kNearCarS = 5;
constexpr double kRecentSaidS = 120;
constexpr std::size_t kShortestSurname = 3;  // characters
// By overall level code: only_important, less, normal, more.
constexpr std::array<double, 4> kCooldownByLevelS{90, 45, 30, 20};
constexpr double kCooldownS = 30;

// A fact without a number is never below the limit, so a missing gap makes no fight.
bool below(std::optional<double> value, double limit) { return value && *value < limit; }

bool is_letter(char32_t c) { return base::is_alphabetic(c); }

// The lower-cased line holds the driver line's surname as a whole word.
bool names_surname(std::span<const std::string_view> words, std::string_view driver) {
  // Only the last word counts, so "Ana Rossi" is found by "rossi", while "Ana Li" leaves two
  // characters and is refused before the search.
  const std::string surname = base::to_lower(last_white_space_word(driver));
  if (text_char_count(surname) < kShortestSurname) return false;
  return std::find(words.begin(), words.end(), surname) != words.end();
}

bool names_any(std::span<const std::string_view> words, const Facts& facts, std::string_view key) {
  return any_fact_line(facts, key,
                       [&](std::string_view driver) { return names_surname(words, driver); });
}

}  // namespace

bool guard_in_a_fight(const Facts& facts) {
  return below(claim_fact_number(facts, "gap_ahead"), kFightGapS) ||
         below(claim_fact_number(facts, "gap_behind"), kFightGapS);
}

bool guard_phase_after_start(std::string_view phase) {
  return phase == "green" || phase == "checkered" || phase == "full_course_yellow";
}

std::optional<std::string> guard_class_place_fact(const Facts& facts) {
  const std::optional<std::string_view> place = fact_text(facts, "class_place");
  if (!place) return std::nullopt;
  return std::string(*place);
}

bool guard_said_lines_since_have_phrase(const std::deque<SaidLine>& said, double since_s,
                                        std::span<const std::string_view> phrases) {
  return std::any_of(said.begin(), said.end(), [&](const SaidLine& line) {
    return said_line_since_has_phrase(since_s, phrases, line);
  });
}

bool guard_proactive_cooldown_active(double now_s, const RadioLevels& levels, double proactive_at) {
  // The 30 s stand while the feature is off and also for a level code past the end of the table,
  // which the size test keeps from being used as an index.
  double cooldown = kCooldownS;
  if (feature_on("ra.levels") && levels.overall < kCooldownByLevelS.size())
    cooldown = kCooldownByLevelS[levels.overall];
  // With level code 0 and a line admitted at 100, the cooldown runs at 189 (90 > 89) and is over
  // at 190 (90 > 90 is false).
  return cooldown > now_s - proactive_at;
}

bool guard_line_names_near_car(std::string_view line, const Facts& facts) {
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(line, lower_buffer, lower_spill);
  // The words are views of the lower-cased text, so the buffer and the spill string must live
  // until the last name test.
  const std::vector<std::string_view> words = split_runs(lower, is_letter);
  // A car to let by counts at whatever distance; the two space facts need their seconds below 5
  // first.
  if (names_any(words, facts, "let_by")) return true;
  if (fact_number_below(facts, "space_ahead_s", kNearCarS) &&
      names_any(words, facts, "space_ahead"))
    return true;
  return fact_number_below(facts, "space_behind_s", kNearCarS) &&
         names_any(words, facts, "space_behind");
}

bool guard_verdict_from_finding(std::string_view line, const Facts& facts, const PhraseBook& book) {
  if (!feature_on("s3.verdict_from_finding")) return false;
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(line, lower_buffer, lower_spill);
  const std::optional<double> panels = facts_number(facts, "dented_panels");
  const bool damage_fact = (panels && *panels > 0) || fact_present(facts, "damage_pct") ||
                           fact_present(facts, "suspension_pct");
  const bool damage_words =
      text_contains_any(lower, book.damage) ||
      text_contains_any(lower, {"machucad", "suspens", "bico", "assoalho", "suspension",
                                "front wing", "rear wing", "the floor"});
  // Damage words without a damage fact do not end the test: the line can still pass on a penalty
  // below.
  if (damage_fact && damage_words) return true;
  const std::optional<double> penalties = facts_number(facts, "penalties");
  const bool penalty_fact = (penalties && *penalties > 0) || fact_present(facts, "penalty_what");
  return penalty_fact &&
         text_contains_any(lower, {"penalty", "penalidade", "punição", "stop-and-go", "stop and go",
                                   "drive-through", "drive through"});
}

bool guard_subject_already_said(const SubjectSaidContext& context, std::string_view subject) {
  const GuardState& state = context.state;
  return std::any_of(state.said.begin(), state.said.end(), [&](const SaidLine& line) {
    const bool recent = context.now_s - line.t_s < kRecentSaidS;
    // Damage at 100, a line about it said at 110 and now 300: the line is 190 s old and no longer
    // recent, but it came after the damage, so it still counts. Without a damage time only the 120
    // s window applies.
    const bool since_damage =
        subject == "damage" && context.damage_at && line.t_s >= *context.damage_at;
    return (recent || since_damage) &&
           claim_text_mentions_subject(line.text, subject, state.portuguese);
  });
}

}  // namespace wendivalo::engine
