#include "engine/guard/review/phase_rules.h"

#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/claims/line_check_rules.h"
#include "engine/guard/claims/line_fact_tests.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"

namespace wendivalo::engine {
namespace {

constexpr double kUnderAttackS = 1.0;

// Rule 1, a gap under the yellow; a name its gap leaves alone goes too.
std::optional<std::string> cut_gap_under_yellow(GuardState& state, double now_s, std::string text,
                                                const Facts& facts, const PhraseBook& book) {
  const std::string received = text;
  const auto gap = [&](std::string_view clause) { return advice_gap_talk(clause, book); };
  std::optional<std::string> cut = advice_clause_filter(
      state.log, now_s, std::move(text), &book, gap, kGapUnderYellowDrop, kGapUnderYellowCut);
  if (!cut || *cut == received) return cut;
  const std::string_view drivers = fact_text(facts, "drivers").value_or("");
  const auto not_only_names = [&](std::string_view sentence) {
    return !advice_words_all_in(sentence, drivers);
  };
  std::string rest = advice_filter_sentences(*cut, not_only_names);
  if (base::trim_white_space(rest).empty()) {
    guard_log_push(state, now_s, received, std::string(kGapUnderYellowDrop));
    return std::nullopt;
  }
  return rest;
}

}  // namespace

std::optional<std::string> guard_phase_rules(GuardState& state, double now_s, std::string text,
                                             std::string_view kind, std::string_view phase,
                                             const Facts& facts, const PhraseBook& book) {
  if (!feature_on("nr.phase_rules") || kind == "answer") return text;

  if (guard_under_fcy_not_last_lap(phase, facts)) {
    std::optional<std::string> kept =
        cut_gap_under_yellow(state, now_s, std::move(text), facts, book);
    if (!kept) return std::nullopt;
    text = std::move(*kept);
  }

  if (!facts.empty() && state.pit_stopped && fact_is(facts, "session_kind", "race") &&
      !text_has_any_phrase(text, book.finish)) {
    const LineCheckContext context{book, facts};
    const auto lap_time = [&](std::string_view clause) {
      return advice_lap_time_in_pit_lane(context, clause);
    };
    std::optional<std::string> kept =
        advice_clause_filter(state.log, now_s, std::move(text), &book, lap_time,
                             kLapTimeInPitLane.drop_reason, kLapTimeInPitLane.cut_reason);
    if (!kept) return std::nullopt;
    text = std::move(*kept);
  }

  const std::optional<double> behind = claim_fact_number(facts, "gap_behind");
  if (behind && *behind < kUnderAttackS) {
    const auto praise = [&](std::string_view clause) { return advice_move_praise(clause, book); };
    return advice_clause_filter(state.log, now_s, std::move(text), &book, praise,
                                kPraiseUnderAttackDrop, kPraiseUnderAttackCut);
  }
  return text;
}

bool guard_driver_stays_check(const GuardState& state, std::string_view text, const Facts& facts,
                              const PhraseBook& book) {
  if (facts.empty() || !fact_present(facts, "box_for_repair_only")) return false;
  for (const std::string_view sentence : guard_split_sentences(text)) {
    if (!advice_calls_box(sentence, book)) continue;
    const std::string damage = guard_damage_signature(facts);
    if (feature_on("s3.driver_stays") && state.stay_out_damage == damage) return true;
    const std::optional<TimedText>& call = state.repair_box_call;
    if (!call || call->text != damage) return false;
    // Held until the car has been in the pit lane since that call.
    return !(state.pit_lane_at && *state.pit_lane_at >= call->t_s);
  }
  return false;
}

}  // namespace wendivalo::engine
