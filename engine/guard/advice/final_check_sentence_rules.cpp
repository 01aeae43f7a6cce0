/*
 * Supplies the advice rule harness with gates and rewrites for a line, and with the two tables
 * that list the rules. A gate decides from the run whether its rule applies; a rewrite takes the
 * line and returns what is left of it, where an empty result means nothing is left to say. The
 * rewrites mostly pass the run's facts, phrase book and state on to checks that do the reading.
 * Some rewrites rely on their gate: stale_subject and position_heard use the queued line without a
 * null test, so they must not run before the gate has passed.
 */
#include "engine/guard/advice/final_check_sentence_rules.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/advice/final_check_claim_clauses.h"
#include "engine/guard/advice/final_check_clauses.h"
#include "engine/guard/advice/sentence_checks.h"
#include "engine/guard/claims/advice_repeat.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/claims/corners/corner_advice_check.h"
#include "engine/guard/claims/corners/corner_advice_refs.h"
#include "engine/guard/claims/corners/corner_loss_sentences.h"
#include "engine/guard/claims/rivals/traffic_talk.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/guard_switches.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_lists.h"

namespace wendivalo::engine {
namespace {

// The comparison is strict: a call 89.9 s old still holds, one of exactly 90 s does not.
constexpr double kPitCallHeldS = 90.0;

bool is_answer(const AdviceRuleRun& run) { return run.input.kind == "answer"; }

// The table order is the running order, so moving an entry changes which rule meets the line
// first.
constexpr AdviceRule kFinalCheckSentenceRules[] = {
    kPitLaneBoxCall,     kDefendNeedsCloseCar, kFightUnderYellow,     kStalePassingSpot,
    kUnmeasuredCorner,   kBoxWithoutReason,    kPitCallContradiction, kClauseOnce,
    kAttackAheadOpening, kDefendBehindOpening,
};

// Callers pick these by name, so the order carries no meaning. The rule for a box call already
// made is absent because its gate is supplied by the caller.
constexpr AdviceRule kFinalCheckSentenceFilters[] = {
    kCornerTipsOnce,       kRepeatedAdvice,        kCheckInOnce,   kUnfilledPlaceholders,
    kCornerFindingChanged, kCornerNumberOfAnother, kTrafficLocal,  kAttackAfterIncident,
    kStaleSubject,         kAttackWithoutEvidence, kPositionHeard,
};

// The sentences are copied, so the result stays valid after the flags, a temporary in
// corner_finding_changed, are gone.
std::vector<std::string> flagged_sentences(const std::vector<CornerAdviceFlag>& flags) {
  std::vector<std::string> sentences;
  sentences.reserve(flags.size());
  for (const CornerAdviceFlag& flag : flags) sentences.push_back(flag.sentence);
  return sentences;
}

}  // namespace

// Works down from the strongest case: no call held, then a recent box call, then the conditions
// that end any other call. The order matters, since a recent box call is settled before the answer
// and caution tests are reached.
PitCallMode advice_pit_call_mode(const GuardState& state, double now_s, const Facts& facts,
                                 bool answer) {
  if (!state.pit_call_held) return PitCallMode::none;
  const PitCallHeld& held = *state.pit_call_held;
  const bool recent = now_s - held.t_s < kPitCallHeldS;
  const std::optional<double> damage_t = claim_fact_number(facts, "damage_t");
  // Without a damage time nothing counts as later damage, and damage at the very moment of the
  // call does not either.
  const bool damage_after = damage_t && *damage_t > held.t_s;
  const bool flat_armed = feature_on("s3.flat_breaks_hold");
  const bool flat = fact_present(facts, "tyre_flat");
  // With the switch off a recent box call stands even after new damage: called at 100, damage at
  // 120, now 150 gives box. With it on, the same case falls through and ends as none.
  if (recent && held.call == kCallBox && !(flat_armed && (flat || damage_after)))
    return PitCallMode::box;
  // Frees an answer from a stay-out call, but not from an unbroken recent box call, which has
  // already returned.
  if (answer && feature_on("s3.driver_stays")) return PitCallMode::none;
  if (!recent || damage_after || (flat_armed && flat)) return PitCallMode::none;
  // The call was made for the caution of that time, so it stops binding once the fact differs.
  if (held.caution != fact_text(facts, "caution").value_or("")) return PitCallMode::none;
  return held.call == kCallBox ? PitCallMode::box : PitCallMode::stay_out;
}

std::string advice_box_lap_moves(std::string_view text, const Facts& facts) {
  // At most one move is made. With the pit entry passed and a flat tyre both present, the passed
  // entry wins; making both moves would bring the call back to a lap whose entry is gone.
  std::string moved(text);
  if (fact_present(facts, "pit_entry_passed"))
    moved = advice_box_this_lap_to_next(moved);
  else if (fact_present(facts, "tyre_flat"))
    moved = advice_box_next_lap_to_this(moved);
  return moved;
}

std::string pit_lane_box_call(const AdviceRuleRun& run, std::string_view line) {
  // The lap is moved first so that the pit-lane check reads the call as it would be spoken.
  const std::string moved = advice_box_lap_moves(line, run.input.facts);
  // No value from the check becomes an empty line.
  return advice_box_in_pit_lane_check(moved, run.input.facts, run.input.book).value_or("");
}

// The second check reads what the first one left, so both cuts come back as a single change to the
// line.
std::string defend_needs_close_car(const AdviceRuleRun& run, std::string_view line) {
  const std::string defended = advice_defend_far_check(line, run.input.facts, run.input.book);
  return advice_closing_without_ahead_check(defended, run.input.facts, run.input.book);
}

// The clause cut never looks at the phase itself. This gate alone keeps fight calls in place
// outside a full-course yellow.
bool fight_under_yellow_gate(AdviceRuleRun& run) { return run.input.phase == "full_course_yellow"; }

std::string fight_under_yellow(const AdviceRuleRun& run, std::string_view line) {
  return advice_cut_fight_clauses(line, run.input.book);
}

std::string stale_passing_spot(const AdviceRuleRun& run, std::string_view line) {
  return advice_stale_spot_check(line, run.input.facts, run.input.book);
}

std::string unmeasured_corner(const AdviceRuleRun& run, std::string_view line) {
  return advice_unmeasured_corner_check(line, run.input.facts);
}

// Skips the rule just for an answer while the repair_stay_out fact is present. Other lines are
// still checked with that fact, and answers without it are too.
bool box_without_reason_gate(AdviceRuleRun& run) {
  return !(is_answer(run) && fact_present(run.input.facts, "repair_stay_out"));
}

std::string box_without_reason(const AdviceRuleRun& run, std::string_view line) {
  return advice_box_reason_check(line, run.input.facts, run.input.book);
}

std::string pit_call_contradiction(const AdviceRuleRun& run, std::string_view line) {
  // The mode is worked out afresh from the run's clock, so a call that bound a line at 80 s no
  // longer does at 95 s.
  const PitCallMode mode =
      advice_pit_call_mode(run.input.state, run.input.now_s, run.input.facts, is_answer(run));
  return advice_pit_call_contradiction_check(line, mode, run.input.book);
}

std::string clause_once(const AdviceRuleRun& run, std::string_view line) {
  return advice_clause_once(line, run.input.book);
}

// Needs no gate: the cut itself returns the line unchanged unless a sentence says the gap opens.
// The same goes for defend_behind_opening.
std::string attack_ahead_opening(const AdviceRuleRun& run, std::string_view line) {
  return advice_cut_attack_when_ahead_opens(line, run.input.book);
}

std::string defend_behind_opening(const AdviceRuleRun& run, std::string_view line) {
  return advice_cut_defend_when_behind_opens(line, run.input.book);
}

bool corner_tips_once_gate(AdviceRuleRun& run) { return !is_answer(run); }

std::string corner_tips_once(const AdviceRuleRun& run, std::string_view line) {
  return advice_drop_said_tip_sentences(line, run.input.facts, run.input.state.corner_tips);
}

// Builds the heard records and the word lists step by step, each only when the one before shows it
// is needed, then cuts the repeats and tidies what a cut leaves behind.
std::string repeated_advice(const AdviceRuleRun& run, std::string_view line) {
  const AdviceRuleInput& input = run.input;
  const QueuedLine* queued = input.queued;
  // Without a queued line, neither this exemption nor the urgent one below can apply.
  const bool penalty_owed = queued && queued->why == "rule: penalty_owed";
  // With nothing heard there is no record to repeat and no sentence is read
  // for its key (guard_advice_repeated): the surnames and corner words, made
  // from the whole field and track, are then left unmade.
  const bool heard = !input.state.said.empty();
  const std::span<const std::string> surnames =
      heard ? derived_lowercase_surnames(advice_derived(run)) : std::span<const std::string>{};
  // The keys' names and switches made ready once for the records and the
  // sentences.
  std::optional<AdviceKeyReady> key_ready;
  if (heard) key_ready = advice_key_ready(surnames);
  const std::vector<AdviceRecord> records =
      key_ready ? advice_repeat_records(input.state.said, *key_ready) : std::vector<AdviceRecord>{};
  // Heard lines may yield no records at all, and then the corner words are not made either.
  const std::span<const std::string> corners =
      records.empty() ? std::span<const std::string>{} : derived_corner_words(advice_derived(run));
  // Which heard lines lack a driver the line names, asked of a record only
  // when a sentence's key matches it.
  std::optional<AdviceNameNews> name_news;
  // Declared outside the block so that the surnames live as long as name_news, which is filled
  // from them.
  std::vector<std::string_view> named_surnames;
  if (!records.empty() && guard_switch_on(derived_switches(advice_derived(run)), "pe.name_news")) {
    named_surnames = derived_driver_surnames_lower(advice_derived(run), 2);
    advice_name_news_fill(name_news.emplace(), records, line, named_surnames);
  }
  // The context borrows from the locals above: key_ready and name_news_asked point into the
  // optionals, so these must stay in place until the cut is done. A null pointer means that piece
  // was not made.
  const AdviceRepeatContext context{
      .skip = penalty_owed && feature_on("s1.stop_go_seconds"),
      .answer = is_answer(run) && feature_on("s3.answer_not_repeat"),
      .check_in = input.book.check_in,
      .let_by = input.book.let_by,
      .surnames = surnames,
      .records = records,
      .line = line,
      .facts = input.facts,
      .now_s = input.now_s,
      .corner_words = corners,
      .key_ready = key_ready ? &*key_ready : nullptr,
      .name_news_asked = name_news ? &*name_news : nullptr,
  };
  // An urgent line loses single clauses where another line would lose advice by the sentence, so
  // more of it gets through.
  const bool touch_kept = queued && queued->urgent && feature_on("nr3.touch_kept");
  std::string out = touch_kept ? advice_cut_repeated_clauses(line, input.book, context)
                               : advice_drop_repeated_advice(line, input.book, context);
  // An untouched line has no leftovers to tidy and a blank one has nothing to keep, so the
  // corner-loss step runs just after a partial cut.
  if (out == line || base::trim_white_space(out).empty()) return out;
  return claims_corner_loss_sentences(line, out, input.facts);
}

bool check_in_once_gate(AdviceRuleRun& run) {
  const std::span<const std::string_view> check_in = run.input.book.check_in;
  if (!text_has_any_phrase(run.line, check_in)) return false;
  // A heavy hit shortens the wait, so the driver can be asked again sooner. With the last check
  // 100 s ago, the gate opens in the normal 180 s window but stays shut in the 60 s one.
  const double window_s = fact_present(run.input.facts, "heavy_hit") ? 60.0 : 180.0;
  return std::any_of(
      run.input.state.said.begin(), run.input.state.said.end(), [&](const SaidLine& said) {
        // Any heard line with a check-in phrase counts, whatever else it said.
        return run.input.now_s - said.t_s < window_s && text_has_any_phrase(said.text, check_in);
      });
}

// Removes the sentences with a check-in phrase and looks at no times; the window is the gate's
// work.
std::string check_in_once(const AdviceRuleRun& run, std::string_view line) {
  return advice_drop_sentences_with_phrases(line, run.input.book.check_in);
}

std::string unfilled_placeholders(const AdviceRuleRun& run, std::string_view line) {
  return advice_drop_unfilled_sentences(line, advice_derived(run));
}

bool corner_finding_changed_gate(AdviceRuleRun& run) { return !is_answer(run); }

std::string corner_finding_changed(const AdviceRuleRun& run, std::string_view line) {
  const std::vector<std::string> flagged =
      flagged_sentences(claims_corner_advice_check(line, run.input.facts, run.input.portuguese));
  return advice_drop_listed_sentences(line, flagged);
}

// Has no gate, unlike corner_finding_changed, so answers are checked as well. The check returns
// the sentences themselves, so no flags need unpacking.
std::string corner_number_of_another(const AdviceRuleRun& run, std::string_view line) {
  const std::vector<std::string> flagged =
      claims_worst_corner_check(line, run.input.facts, run.input.portuguese);
  return advice_drop_listed_sentences(line, flagged);
}

bool traffic_local_gate(AdviceRuleRun& run) {
  return claims_let_by_check(run.line, run.input.facts, run.input.book);
}

std::string traffic_local(const AdviceRuleRun& run, std::string_view line) {
  return advice_drop_let_by_sentences(line, run.input.facts, run.input.book);
}

// Does not ask whether the line is an answer, so an answer loses its attack calls after an
// incident too.
bool attack_after_incident_gate(AdviceRuleRun& run) {
  return fact_present(run.input.facts, "incident") &&
         text_has_any_phrase(run.line, run.input.book.attack);
}

// Drops whole sentences, where the rule for the yellow cuts clauses: anything else said in the
// same sentence as the attack call goes with it.
std::string attack_after_incident(const AdviceRuleRun& run, std::string_view line) {
  return advice_drop_sentences_with_phrases(line, run.input.book.attack);
}

// The null test must come first, as the clip test reads through the pointer and stale_subject
// later does the same.
bool stale_subject_gate(AdviceRuleRun& run) {
  return run.input.queued != nullptr && !run.input.queued->clip && !is_answer(run);
}

std::string stale_subject(const AdviceRuleRun& run, std::string_view line) {
  // Holds a pointer to the run's derived facts, so it is for use within this call.
  SubjectContext context{.facts = run.input.facts,
                         .slots = run.input.queued->subjects,
                         .portuguese = run.input.portuguese,
                         .derived = &advice_derived(run)};
  return advice_drop_stale_subject_sentences(line, context);
}

// Answers keep their attack calls here, and a line without an attack phrase never reaches the
// rewrite.
bool attack_without_evidence_gate(AdviceRuleRun& run) {
  return !is_answer(run) && text_has_any_phrase(run.line, run.input.book.attack);
}

// The trend is passed on as an optional, so the check can tell a missing trend from a stated one.
std::string attack_without_evidence(const AdviceRuleRun& run, std::string_view line) {
  return advice_cut_attack_clauses(line, run.input.book, fact_text(run.input.facts, "trend_ahead"),
                                   run.input.facts);
}

// Opens when the queued line says a place and that place does not differ from the one heard. A
// place that has changed since is news and passes untouched.
bool position_heard_gate(AdviceRuleRun& run) {
  const QueuedLine* line = run.input.queued;
  return line != nullptr && heard_place_line_says_place(*line) &&
         !heard_place_differs(run.input.state, *line, run.input.facts);
}

std::string position_heard(const AdviceRuleRun& run, std::string_view line) {
  // Safe to dereference only because position_heard_gate has turned away a run with no queued
  // line.
  const QueuedLine& queued = *run.input.queued;
  const HeardPlaceContext context{
      .book = run.input.book,
      .heard = heard_place_flag(run.input.state, run.input.now_s, queued.made_at),
      .place = heard_place_line_place(queued, run.input.facts)};
  return advice_drop_heard_place_sentences(line, context);
}

std::string box_call_already_made(const AdviceRuleRun& run, std::string_view line) {
  // The answer test sits here and not in a gate, because the gate slot of this rule is filled by
  // the caller.
  if (is_answer(run)) return std::string(line);
  return advice_drop_box_next_lap_sentences(line, run.input.book);
}

// The span points at a constant table with static storage, so it can be kept for the life of the
// program.
std::span<const AdviceRule> advice_final_check_sentence_filters() {
  return kFinalCheckSentenceFilters;
}

std::span<const AdviceRule> advice_final_check_sentence_rules() { return kFinalCheckSentenceRules; }

}  // namespace wendivalo::engine
