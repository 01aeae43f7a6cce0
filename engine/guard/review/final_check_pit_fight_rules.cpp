#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/advice/advice_rule.h"
#include "engine/guard/advice/final_check_clauses.h"
#include "engine/guard/advice/final_check_sentence_rules.h"
#include "engine/guard/advice/moment_rules.h"
#include "engine/guard/claims/corners/corner_tip_recheck.h"
#include "engine/guard/claims/line_fact_tests.h"
#include "engine/guard/claims/rivals/car_class_words.h"
#include "engine/guard/claims/rivals/pass_order.h"
#include "engine/guard/review/final_check.h"
#include "engine/guard/review/final_check_advice.h"
#include "engine/guard/review/phase_rules.h"
#include "engine/guard/review/pit_call_hold.h"
#include "engine/guard/review/rule_tags.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/sentences.h"

namespace wendivalo::engine {
namespace {

// Lines older than this lose their fight parts.
constexpr double kFightLineFreshS = 5.0;

// A rule that hands back the whole text: the same text passes, an empty one
// drops, any other is a cut.
bool take_rule_output(FinalCheckRun& run, std::string out, std::string_view drop_reason,
                      std::string_view cut_reason) {
  if (out == run.text) return true;
  if (base::trim_white_space(out).empty()) {
    guard_log_push(run.state, run.now_s, std::move(run.text), std::string(drop_reason));
    return false;
  }
  guard_log_push(run.state, run.now_s, std::move(run.text), std::string(cut_reason));
  run.text = std::move(out);
  return true;
}

bool has_letter_or_digit(std::string_view text) {
  const std::u32string chars = base::utf8_to_u32(text);
  return std::any_of(chars.begin(), chars.end(),
                     [](char32_t c) { return base::is_alphanumeric(c); });
}

// The same words in the same order, whatever the letter case and spacing.
bool same_words(std::string_view a, std::string_view b) {
  const std::string lower_a = base::to_lower(a);
  const std::string lower_b = base::to_lower(b);
  return base::split_white_space(lower_a) == base::split_white_space(lower_b);
}

bool pass_order_rule(FinalCheckRun& run) {
  if (!guard_rule_on("pass_order")) return true;
  // The line's own gain call backs the pass it words, unless the place is
  // lost again by now.
  const bool own_gain = run.line.own_gain_call && run.line.place_move != kPlaceLost;
  std::optional<std::string> out = claims_class_pass_check(
      run.text, run.facts, run.state.portuguese,
      own_gain || claims_place_gain_called(run.state.last_move_call, run.now_s));
  if (!out) {
    guard_log_push(run.state, run.now_s, std::move(run.text),
                   "dropped: pass against the live order");
    return false;
  }
  // The check tidies every sentence it rebuilds; only a pass it took out or
  // turned round is a cut.
  if (same_words(*out, run.text)) return true;
  guard_log_push(run.state, run.now_s, std::move(run.text), "pass against the live order cut");
  run.text = std::move(*out);
  return true;
}

// A gap line that waited loses what it said of the fight; what is left must
// still say something beyond a driver's name. The cut is logged even when
// nothing went. The line's own text tells a gap line: the working text is
// already filled here.
bool fight_timing_rule(FinalCheckRun& run) {
  if (!guard_rule_on("fight_timing") || run.now_s - run.line.made_at <= kFightLineFreshS)
    return true;
  if (run.line.text.find("{gap_") == std::string::npos &&
      run.text.find("{gap_") == std::string::npos)
    return true;
  std::string out = advice_fight_timing(run.text, run.book);
  const std::string_view drivers = fact_text(run.facts, "drivers").value_or("");
  if (base::trim_white_space(out).empty() || !has_letter_or_digit(out) ||
      advice_words_all_in(out, drivers)) {
    guard_log_push(run.state, run.now_s, std::move(run.text), "dropped: fight call too old");
    return false;
  }
  guard_log_push(run.state, run.now_s, std::move(run.text), "stale fight part cut");
  run.text = std::move(out);
  return true;
}

bool side_from_order_rule(FinalCheckRun& run) {
  return take_rule_output(run, guard_side_from_order(run.text, run.facts, run.book),
                          "dropped: a rival on the wrong side by the order now",
                          "a rival on the wrong side cut");
}

bool driver_stays_gate(AdviceRuleRun& run) {
  return guard_driver_stays_check(run.input.state, run.line, run.input.facts, run.input.book);
}

constexpr AdviceRule kBoxCallAlreadyMade = advice_box_call_already_made_rule(driver_stays_gate);

bool pit_call_rule(FinalCheckRun& run) {
  const PitCallMode held =
      final_check_held_pit_call(run.state, run.now_s, run.facts, final_check_is_answer(run));
  return take_rule_output(run, advice_pit_call_contradiction_check(run.text, held, run.book),
                          kPitCallContradiction.drop_reason, kPitCallContradiction.cut_reason);
}

// Each tip a sentence gives counts once more; a new tip text for the same
// corner and kind starts again at one.
void count_corner_tips(GuardState& state, std::string_view text, const Facts& facts) {
  for (const std::string_view sentence : guard_split_sentences(text)) {
    for (const CornerTip& tip : claims_corner_tip_recheck(sentence, facts)) {
      const auto kind = static_cast<std::uint8_t>(tip.kind);
      const auto said = std::find_if(state.corner_tips.begin(), state.corner_tips.end(),
                                     [&](const CornerTipCount& entry) {
                                       return entry.corner == tip.corner && entry.kind == kind;
                                     });
      if (said == state.corner_tips.end()) {
        state.corner_tips.push_back({tip.corner, tip.fix_line, kind, 1});
      } else if (said->tip != tip.fix_line) {
        said->tip = tip.fix_line;
        said->count = 1;
      } else {
        ++said->count;
      }
    }
  }
}

bool corner_tips_rule(FinalCheckRun& run) {
  if (!final_check_switch(run, "nr.corner_tips_once") || final_check_is_answer(run)) return true;
  if (!final_check_run_advice(run, kCornerTipsOnce)) return false;
  count_corner_tips(run.state, run.text, run.facts);
  return true;
}

}  // namespace

bool final_check_pit_lane(FinalCheckRun& run) {
  return final_check_run_advice(run, kPitLaneBoxCall);
}

bool final_check_fight_pass_pits(FinalCheckRun& run) {
  if (!final_check_run_advice(run, kAttackCarAheadFarRule)) return false;
  if (!final_check_run_advice(run, kDefendNeedsCloseCar)) return false;
  std::string classed = claims_fix_numbered_car_class(run.text, run.facts);
  guard_log_rewrite(run.state, run.now_s, run.text, classed,
                    "rewritten: a car's class as the facts hold it");
  run.text = std::move(classed);
  if (!pass_order_rule(run)) return false;
  return final_check_run_advice(run, kBoxWithPitsClosedRule);
}

bool final_check_yellow_restart(FinalCheckRun& run) {
  for (const AdviceRule& rule : {kGapTrendUnderYellowRule, kRepairNotStoppedRule,
                                 kRestartBeforeLastCautionLapRule, kFightUnderYellow})
    if (!final_check_run_advice(run, rule)) return false;
  std::optional<std::string> phased =
      guard_phase_rules(run.state, run.now_s, std::move(run.text), run.line.kind, run.flag,
                        run.facts, run.book, &run.line);
  if (!phased) return false;
  run.text = std::move(*phased);
  if (!final_check_run_advice(run, kDefendWhileLetByRule)) return false;
  if (!fight_timing_rule(run)) return false;
  if (!final_check_run_advice(run, kStalePassingSpot)) return false;
  if (!side_from_order_rule(run)) return false;
  if (!final_check_run_advice(run, kCornerNumberOfAnother)) return false;
  return final_check_run_advice(run, kUnmeasuredCorner);
}

bool final_check_pit_calls(FinalCheckRun& run) {
  if (!final_check_run_advice(run, kBoxWithoutReason)) return false;
  if (!final_check_run_advice(run, kBoxCallAlreadyMade)) return false;
  if (!pit_call_rule(run)) return false;
  if (!final_check_run_advice(run, kRepeatedAdvice)) return false;
  return corner_tips_rule(run);
}

}  // namespace wendivalo::engine
