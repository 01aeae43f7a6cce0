#include "engine/guard/advice/moment_rules.h"

#include <optional>

#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {

bool lap_time_in_pit_lane_applies(const MomentInputs& in, std::string_view line) {
  return in.state.pit_stopped && fact_is(in.facts, "session_kind", "race") &&
         !text_has_any_phrase(line, in.book.finish);
}

bool praise_under_attack_applies(const Facts& facts) {
  const std::optional<double> gap = claim_fact_number(facts, "gap_behind");
  return gap && *gap < 1.0;
}

bool gap_trend_under_yellow_applies(std::string_view phase) {
  return feature_on("s3.phase_claims") && phase == "full_course_yellow";
}

bool repair_not_stopped_applies(const GuardState& state) {
  return feature_on("s3.phase_claims") && !state.pit_stopped;
}

bool gap_under_yellow(const MomentInputs& in, bool gate, std::string_view clause) {
  return gate && advice_gap_talk(clause, in.book);
}

bool lap_time_in_pit_lane(const MomentInputs& in, bool gate, std::string_view sentence) {
  return gate && advice_lap_time_in_pit_lane({in.book, in.facts}, sentence);
}

bool praise_under_attack(const MomentInputs& in, bool gate, std::string_view clause) {
  return gate && advice_move_praise(clause, in.book);
}

bool attack_car_ahead_far(const MomentInputs& in, bool gate, std::string_view clause) {
  return advice_attack_too_far(gate, in.book.attack, in.book.go_inside, in.kind, in.facts, clause);
}

bool box_with_pits_closed(const MomentInputs& in, std::string_view clause) {
  return advice_box_with_pits_closed({in.book, in.facts}, clause);
}

bool gap_trend_under_yellow(const MomentInputs& in, bool gate, std::string_view clause) {
  return gate && advice_gap_trend_under_yellow({in.book, in.facts}, clause);
}

bool repair_not_stopped(const MomentInputs& in, bool gate, std::string_view clause) {
  return gate && advice_says_repairing({in.book, in.facts}, clause);
}

bool restart_before_last_caution_lap(const MomentInputs& in, bool gate, std::string_view clause) {
  return gate && advice_restart_before_last_caution_lap({in.book, in.facts}, clause);
}

bool defend_while_let_by(const MomentInputs& in, bool gate, std::string_view clause) {
  return advice_defend_while_letting_by(gate, in.book.defend, clause);
}

}  // namespace wendivalo::engine
