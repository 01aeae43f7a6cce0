/*
 * Holds the steps that fill the line from the facts, hold catch forecasts to the race math, reword
 * it by what was said before and judge its claims, and then the recording of what a kept line
 * said. Each step reads run.text as the one before left it, and logs why when it drops the line.
 * The fill also keeps a copy of its result, which the claims step compares with the text to see
 * whether anything changed since. What the recording stores, such as the time left, is read back
 * when later lines are checked.
 */
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/advice/advice_rule.h"
#include "engine/guard/advice/final_check_claim_clauses.h"
#include "engine/guard/advice/final_check_sentence_rules.h"
#include "engine/guard/claims/car/tyre_band_wording.h"
#include "engine/guard/claims/car/tyre_position_words.h"
#include "engine/guard/claims/claim_validity.h"
#include "engine/guard/claims/corners/corner_names_in_lines.h"
#include "engine/guard/claims/finder/claim_finder.h"
#include "engine/guard/claims/guard_repair_after_cut.h"
#include "engine/guard/claims/line_fact_tests.h"
#include "engine/guard/claims/race/limit_finish_wording.h"
#include "engine/guard/claims/race/line_check_rules.h"
#include "engine/guard/claims/rivals/line_car_grounding.h"
#include "engine/guard/claims/rivals/reach_words.h"
#include "engine/guard/claims/rivals/side_defend_box.h"
#include "engine/guard/grounding/line_wording.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/review/final_check.h"
#include "engine/guard/review/final_check_advice.h"
#include "engine/guard/review/final_check_tests.h"
#include "engine/guard/review/option_filters.h"
#include "engine/guard/review/race_math_fill.h"
#include "engine/guard/review/trend_words.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/line_readings.h"
#include "engine/guard/text/line_text.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"

namespace wendivalo::engine {
namespace {

// Tested in the lower-cased sentence whatever the radio language.
constexpr std::string_view kCatchForecasts[] = {
    "fora de alcance",  "out of reach", "não dá pra pegar",
    "nao da pra pegar", "won't catch",  "can't catch",
};

constexpr std::string_view kForecastNoMath = "forecast cut: no race math backs it";

// A cut that leaves only blanks counts as having left nothing.
bool trims_empty(std::string_view text) { return base::trim_white_space(text).empty(); }

// A line with a clip goes through final_check_claims with its text unchanged, since all three
// parts there ask this first.
bool has_clip(const FinalCheckRun& run) { return run.line.clip.has_value(); }

// `tag` is the text the entry shows. Callers log before they replace run.text, so the entry holds
// the line as it was before the cut.
void log_decision(FinalCheckRun& run, std::string tag, std::string_view reason) {
  guard_log_push(run.state, run.now_s, std::move(tag), std::string(reason));
}

// The working text becomes `out`, the change logged with both texts.
void rewrite_logged(FinalCheckRun& run, std::string out, std::string_view reason) {
  // Most steps change nothing: no reason text is made for them.
  if (out == run.text) return;
  guard_log_rewrite(run.state, run.now_s, run.text, out, std::string(reason));
  run.text = std::move(out);
}

// Asked sentence by sentence, so words from two neighbouring sentences can't add up to a box call.
bool some_sentence_calls_box(std::string_view text, const PhraseBook& book) {
  const std::vector<std::string_view> sentences = guard_split_sentences(text);
  return std::any_of(sentences.begin(), sentences.end(),
                     [&](std::string_view sentence) { return advice_calls_box(sentence, book); });
}

// The time left just said, said again: cut, or the line dropped.
bool time_left_again(FinalCheckRun& run) {
  // An answer may repeat the time left.
  if (final_check_is_answer(run)) return true;
  const bool literal = final_check_switch(run, "s3.time_left_literal");
  const std::optional<std::string_view> minutes = fact_text(run.facts, "time_left_min");
  // Both must hold: the time left was said a short while ago, and this text says it again.
  // Otherwise the line goes on untouched.
  if (!guard_time_left_just_said(run.now_s, run.facts, run.state.time_left_said) ||
      !guard_text_says_time_left(literal, minutes, run.text))
    return true;
  std::string out = advice_cut_time_left_clauses(run.text, run.book, literal, minutes);
  if (trims_empty(out)) {
    log_decision(run, run.text, "dropped: the time left was just said");
    return false;
  }
  log_decision(run, run.text, "time left cut: just said");
  run.text = std::move(out);
  return true;
}

// The first expired claim picks the words: its life, or an event that ended it.
std::pair<std::string_view, std::string_view> expired_claim_reasons(const ExpiredClaim& first) {
  // First the words for a line dropped whole, then those for a cut. Both are views of literals, so
  // they outlive the call.
  if (first.event == kClaimOutlived)
    return {"dropped: every claim in it is older than its validity",
            "cut: a claim older than its validity"};
  return {"dropped: an event ended every claim in it", "cut: an event ended a claim in it"};
}

}  // namespace

// Cuts what can't be filled, fills the rest, then lets the corner finding rule judge the filled
// words. The line's own text is copied at the start because a rule that drops the line leaves
// run.text spent.
bool final_check_fill(FinalCheckRun& run) {
  // Every decision of this step is logged against the line's own text.
  const std::string own = run.line.text;
  if (!final_check_run_advice(run, kStaleSubject, own)) return false;

  // Marked after the stale subject rule, so the resize below takes back only what the placeholder
  // rule logged. With 7 entries here and one cut logged, the log goes from 8 back to 7, and the
  // drop becomes the eighth.
  const std::size_t logged = run.state.log.size();
  if (!final_check_run_advice(run, kUnfilledPlaceholders, own)) return false;
  // The sentences left go on one blank apart, whether or not one went.
  const std::string joined = join_sentences(guard_split_sentences(run.text));
  const std::optional<std::string> filled = fill_placeholders_from_facts(joined, run.derived);
  // No result from the fill and a result of only blanks end the same way.
  if (!filled || trims_empty(*filled)) {
    run.state.log.resize(logged);  // the drop stands for the cut
    log_decision(run, own, "dropped: a fact is not available");
    return false;
  }
  run.text = fix_line_wording(*filled, run.book);
  // Kept before the corner finding rule runs, so a cut by that rule also counts as a change when
  // final_check_claims decides whether to judge the line again.
  run.text_after_fill = run.text;

  return final_check_run_advice(run, kCornerFindingChanged, own);
}

// Works on brain lines only, and only while "pe.claim_kinds" is off; with that switch on, the
// claim finder in final_check_claims does the judging.
bool final_check_reach_math(FinalCheckRun& run) {
  if (!final_check_is_brain(run) || !final_check_switch(run, "s3.reach_math") ||
      final_check_switch(run, "pe.claim_kinds"))
    return true;
  // Owns its strings: the sentences are views into run.text, which is replaced at the end.
  std::vector<std::string> kept;
  bool changed = false;
  for (const std::string_view sentence : guard_split_sentences(run.text)) {
    // Scratch space for the lower-casing. `lower` may point into either one, so both have to live
    // as long as it does.
    std::array<char, 256> lower_buffer;
    std::string lower_spill;
    const std::string_view lower = lower_case_into(sentence, lower_buffer, lower_spill);
    const bool forecast = std::any_of(
        std::begin(kCatchForecasts), std::end(kCatchForecasts),
        [&](std::string_view phrase) { return lower.find(phrase) != std::string::npos; });
    // A sentence without a forecast phrase is kept without asking for a verdict.
    const ReachWordsVerdict verdict =
        forecast ? claims_reach_words_check(sentence, "", "", run.facts, run.state.portuguese)
                 : ReachWordsVerdict{ReachKeep{}};
    if (std::holds_alternative<ReachKeep>(verdict)) {
      kept.emplace_back(sentence);
      continue;
    }
    changed = true;
    // Three ways on from here: a replacement whose math can be filled takes the sentence's place,
    // one that can't be filled cuts the sentence, and so does any other verdict. "Good pace. You
    // won't catch him." may thus end as "Good pace."
    std::optional<std::string> math;
    if (const auto* replace = std::get_if<ReachReplace>(&verdict))
      math = guard_race_math_fill(run.facts, replace->line);
    if (math) {
      log_decision(run, std::string(sentence), "forecast cut: its race math instead");
      kept.push_back(std::move(*math));
    } else {
      log_decision(run, std::string(sentence), kForecastNoMath);
    }
  }
  std::string joined;
  for (const std::string& sentence : kept) {
    if (!joined.empty()) joined += ' ';
    joined += sentence;
  }
  // `changed` keeps a text that was blank already from being reported as a lost forecast. run.text
  // still holds the whole line here, so the log shows what was dropped.
  if (changed && trims_empty(joined)) {
    log_decision(run, run.text, "dropped: a catch forecast no race math backs");
    return false;
  }
  run.text = std::move(joined);
  return true;
}

// Holds the line to the memories and to the tyre, corner and time words. The order matters: the
// trend step can bring in new words, so the tests for a rival's side and for gaps come after it.
bool final_check_memory_words(FinalCheckRun& run) {
  GuardState& state = run.state;
  // Written first, so they stand even when a later rule drops the line.
  if (!run.line.urgent && !run.line.asked) {
    // Urgent and asked lines leave both times as they were.
    state.unasked_said_at = run.now_s;
    state.unasked_said_made_at = run.line.made_at;
  }
  // Any move other than a gain is stored as false, and a line without a place move leaves the last
  // call standing.
  if (run.line.place_move != kNoPlaceMove)
    state.last_move_call = MoveCall{run.now_s, run.line.place_move == kPlaceGained};

  const std::string before_trend = run.text;
  const std::string trended = guard_trend_words_check(state, run.now_s, run.text, run.derived);
  // The trend step may bring in placeholders, hence a second fill. When that gives nothing, the
  // text stays as the trend step left it.
  run.text = fill_placeholders_from_facts(trended, run.derived).value_or(trended);
  const std::string after_trend = run.text;

  // True means a rival is named on the wrong side, and the whole line goes rather than one
  // sentence.
  if (claims_named_side_check(run.text, run.facts)) {
    log_decision(run, after_trend, "dropped as said: a rival named on the wrong side");
    return false;
  }
  // No value means there is nothing to take over, and the text stays as it is.
  if (std::optional<std::string> trimmed =
          guard_option_unless_claim_kinds(claims_reach_words_trim(run.text, run.facts))) {
    log_decision(run, after_trend, "reach words cut: the race can't keep them");
    run.text = std::move(*trimmed);
  }
  // Compared with the text from before the trend step, so a reach trim alone is also enough to
  // have the gaps checked against the cars again.
  if (run.text != before_trend && final_check_switch(run, "s3.pair_after_trend") &&
      !claims_ground_line(run.text, run.derived, run.book)) {
    log_decision(run, run.text, "rejected: gap next to the wrong car after the trend step");
    return false;
  }
  if (final_check_switch(run, "w2.no_labels"))
    rewrite_logged(run, guard_strip_line_labels(run.text, run.derived),
                   "rewritten: a note's label as radio words");
  if (!final_check_run_advice(run, kClauseOnce)) return false;

  const bool portuguese = state.portuguese;
  // The three tyre rewrites run one after the other, each on the last one's result, and each that
  // changes something gets its own log entry.
  rewrite_logged(run, claims_tyre_window_words(run.text, run.facts, portuguese),
                 "rewritten: the tyre words held to the tyres' band");
  rewrite_logged(run, claims_axle_hot_cold_words(run.text, run.facts, portuguese),
                 "rewritten: an axle's hot or cold held to its band");
  rewrite_logged(run, claims_tyre_position_words(run.text, run.facts),
                 "rewritten: the tyre named as the one its number is");

  // Both ways are handed the same corner name memory; the switch adds the name index to it.
  rewrite_logged(
      run,
      final_check_switch(run, "nr.corner_names")
          ? claims_corner_names_rewrite(run.text, run.facts, portuguese, state.corner_name_index,
                                        state.corner_name_memory)
          : claims_corner_first_mentions(run.text, run.facts, portuguese, state.corner_name_memory),
      "rewritten: the corner named as all session");

  if (!time_left_again(run)) return false;
  // The && matters: a rule that drops the line has spent run.text, so the next one must not run on
  // it.
  return final_check_run_advice(run, kAttackAheadOpening) &&
         final_check_run_advice(run, kAttackWithoutEvidence) &&
         final_check_run_advice(run, kDefendBehindOpening);
}

// Three parts, each behind its own switch and each working on what the last one left: the claim
// finder, the age filter and a second look after cuts. An answer skips the age filter only.
bool final_check_claims(FinalCheckRun& run) {
  const bool answer = final_check_is_answer(run);
  if (final_check_switch(run, "pe.claim_kinds") && !has_clip(run)) {
    // A gap clause may be added only with the gaps switch on, while not crawling, and when
    // guard_under_fcy_not_last_lap does not hold.
    const bool may_add_gap_clause = run.state.switches.gaps && !run.state.crawling &&
                                    !guard_under_fcy_not_last_lap(run.flag, run.facts);
    ClaimCheckResult checked =
        guard_check_claims(run.text, final_check_claim_context(run), answer, may_add_gap_clause);
    // The checked text is taken over only when it comes with a reason; without one the line stays
    // as it was.
    if (!checked.reasons.empty()) {
      // With several reasons, the first one words the log entry.
      const ClaimReason first = checked.reasons.front();
      if (trims_empty(checked.text)) {
        log_decision(run, run.text, claim_reason_drop_text(first));
        return false;
      }
      log_decision(run, run.text, claim_reason_cut_text(first));
      run.text = std::move(checked.text);
    }
  }

  if (final_check_switch(run, "pe.claim_validity") && !has_clip(run) && !answer) {
    // Set before the filter runs and whatever it finds, so final_check_finish takes the validity
    // from the claim kinds even when nothing had expired.
    run.claim_validity_ran = true;
    ValidityFiltered filtered = guard_filter_sentences_by_age(
        run.text, run.state.portuguese, queued_line_time(run.line), run.now_s,
        guard_claim_change_times(run.state), fact_text(run.facts, "drivers").value_or(""));
    if (!filtered.expired.empty()) {
      const auto [drop, cut] = expired_claim_reasons(filtered.expired.front());
      if (trims_empty(filtered.text)) {
        log_decision(run, run.text, drop);
        return false;
      }
      log_decision(run, run.text, cut);
      run.text = std::move(filtered.text);
    }
  }

  // Runs when the text differs in any way from the one the fill left, through a rewording as well
  // as a cut.
  if (final_check_switch(run, "pe.cut_rejudge") && !has_clip(run) &&
      run.text != run.text_after_fill) {
    RepairedText repaired = guard_repair_after_cut(run.state, run.now_s, run.text_after_fill,
                                                   run.text, final_check_claim_context(run));
    if (trims_empty(repaired.text)) {
      log_decision(run, run.text, "dropped: a cut left nothing to stand on");
      return false;
    }
    if (!repaired.dropped.empty())
      log_decision(run, run.text, "cut: what a cut left had nothing to stand on");
    // Taken over even when nothing was dropped, since the repair may have changed the words.
    run.text = std::move(repaired.text);
  }
  return true;
}

// Records what the kept line said, judged mostly from its final text, so a call that was cut on
// the way is not remembered.
void final_check_remember_calls(FinalCheckRun& run) {
  GuardState& state = run.state;
  const std::string_view text = run.text;
  const bool box_next_lap = some_sentence_calls_box(text, run.book);

  // Stored with the damage signature of this moment, so the call stays tied to the damage it was
  // made for.
  if (fact_present(run.facts, "box_for_repair_only") && box_next_lap)
    state.repair_box_call = TimedText{run.now_s, guard_damage_signature(run.facts)};

  // Box is tested first, so a line with both a box and a stay-out phrase is held as a box call. A
  // line with neither leaves the earlier call in place.
  std::optional<std::uint8_t> call;
  if (box_next_lap || readings_have_any_phrase(run.readings, text, run.book.box_now))
    call = kCallBox;
  else if (readings_have_any_phrase(run.readings, text, run.book.stay_out))
    call = kCallStayOut;
  if (call) {
    state.pit_call_held =
        PitCallHeld{.t_s = run.now_s,
                    .call = *call,
                    .caution = std::string(fact_text(run.facts, "caution").value_or("")),
                    .damage = guard_damage_signature(run.facts)};
  }

  // Answers and urgent lines are counted here too.
  state.said_times.push_back(run.now_s);

  // The placeholder is looked for in the queued text, as the filled one shows only its value.
  // Before the race is over, finish words don't count.
  if (state.race_over && (claims_mentions_finish(text, run.book) ||
                          run.line.text.find("{start_class_place}") != std::string::npos))
    state.finish_said = true;

  const std::optional<std::string_view> minutes = fact_text(run.facts, "time_left_min");
  // The tests go left to right, so `minutes` is read only when the fact is there and not empty.
  const bool literal = final_check_switch(run, "s3.time_left_literal") && minutes &&
                       !minutes->empty() && text_says_minutes(text, *minutes);
  if (run.line.text.find("{time_left_min}") != std::string::npos || literal ||
      run.line.why == "rule: time_left") {
    // With "12" minutes left at 300 s this stores 300 and "12", which time_left_again reads for
    // the next line. When the fact is missing, the old entry is cleared, not kept.
    state.time_left_said =
        minutes ? std::optional<TimedText>(TimedText{run.now_s, std::string(*minutes)})
                : std::nullopt;
  }
}

}  // namespace wendivalo::engine
