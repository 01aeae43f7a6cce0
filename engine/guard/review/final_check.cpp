/*
 * Runs one picked line through a fixed row of steps that share a FinalCheckRun, whose working text
 * the steps rewrite in turn. The first step to return false ends the check with no result. Only a
 * line that passes them all has its calls remembered and is turned into a CheckedLine with its
 * validity and topics. The claims step leaves a mark in the run, claim_validity_ran, which decides
 * how the finish works out that validity.
 */
#include "engine/guard/review/final_check.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_kinds.h"
#include "engine/guard/claims/claim_validity.h"
#include "engine/guard/claims/line_claim_report.h"
#include "engine/guard/claims/line_topic_severity.h"
#include "engine/guard/claims/nothing_to_say.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/review/remember_said.h"
#include "engine/guard/text/line_readings.h"
#include "engine/guard/text/line_text.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

// Fixed lives in seconds, used only when the claims step did not run its validity filter.
constexpr double kBoxCallValidS = 30;
constexpr double kFightValidS = 5;
constexpr double kPlaceValidS = 6;

}  // namespace

// The facts are taken from `derived` itself, so the plain facts and the parts derived from them
// cannot disagree within one check.
FinalCheckRun final_check_run_start(GuardState& state, double now_s, QueuedLine& line,
                                    bool multiclass, std::string_view flag,
                                    const DerivedFacts& derived) {
  return FinalCheckRun{.state = state,
                       .now_s = now_s,
                       .line = line,
                       .multiclass = multiclass,
                       .flag = flag,
                       .facts = derived.facts,
                       .derived = derived,
                       .book = phrase_book_for(state.portuguese)};
}

// Built on the first request and kept in the run, so the claims step and the finish judge against
// the same context. The reference is good only as long as the run is.
const ClaimContext& final_check_claim_context(FinalCheckRun& run) {
  if (!run.claim_context)
    run.claim_context.emplace(claim_context_new(run.derived, run.state.portuguese));
  return *run.claim_context;
}

std::optional<CheckedLine> guard_check_line(GuardState& state, double now_s, QueuedLine line,
                                            bool multiclass, std::string_view flag,
                                            const Facts& facts) {
  const DerivedFacts derived{facts, &state.derived_kept};
  // The last argument is a DerivedFacts, so this picks the overload below and does not call
  // itself.
  return guard_check_line(state, now_s, std::move(line), multiclass, flag, derived);
}

std::optional<CheckedLine> guard_check_line(GuardState& state, double now_s, QueuedLine line,
                                            bool multiclass, std::string_view flag,
                                            const DerivedFacts& derived) {
  derived_line_starts(derived);
  // `line` is this call's own copy, so whatever the steps do to it does not reach the caller's
  // queue.
  FinalCheckRun run = final_check_run_start(state, now_s, line, multiclass, flag, derived);
  // A step that drops has logged why; the rest of the check does not run.
  constexpr bool (*kSteps[])(FinalCheckRun&) = {
      final_check_line_rewrites,   final_check_crawl_gaps,     final_check_fill,
      final_check_pit_lane,        final_check_clean_air,      final_check_once_rules,
      final_check_fight_pass_pits, final_check_reach_math,     final_check_yellow_restart,
      final_check_pit_calls,       final_check_repeats,        final_check_memory_words,
      final_check_claims,          final_check_something_left,
  };
  // Array order is running order. The fill has to come before the claims step, which judges the
  // filled text, and the something-left test comes last because it weighs what all the cuts left.
  for (const auto step : kSteps) {
    if (!step(run)) return std::nullopt;
  }
  // Reached only when no step dropped the line, so a dropped box call is not held as a pit call.
  final_check_remember_calls(run);
  return final_check_finish(run);
}

void final_check_warm_up() {
  for (const bool portuguese : {false, true}) {
    GuardState state = guard_state_new(portuguese);
    // The session flag, the line's made_flag and the flag passed in are all "green", and the line
    // is 2 s old with 20 s to live, so neither a flag change nor age ends the check early.
    state.session_flag = "green";
    QueuedLine line;
    line.text = portuguese
                    ? "Diferença para {driver_behind} de {gap_behind}, segura a porta. Freia mais "
                      "tarde na curva 5, perdemos {corner_1_loss} ali. Box na próxima volta."
                    : "Gap to {driver_behind} is {gap_behind}, keep the door shut. Brake later "
                      "into turn 5, you lose {corner_1_loss} there. Box next lap for fresh tyres.";
    line.made_flag = "green";
    line.kind = "brain";
    line.made_at = 0;
    line.expires_at = 20;
    queued_line_set_priority(line, Priority::engineer);
    // Holds a value for each placeholder in both texts; a missing one could end the check at the
    // fill and leave the later steps cold.
    const Facts facts{
        {"driver_behind", "Ann Bexley"}, {"drivers", "Ann Bexley"}, {"gap_behind", "1.2"},
        {"corner_1_loss", "0.3"},        {"class_place", "4"},      {"laps_left", "12"}};
    (void)guard_check_line(state, 2, std::move(line), true, "green", facts);
    // The line above holds placeholders, which end that check before its
    // word lists are split; a line with none splits them now.
    (void)claims_says_nothing("Copy that.", portuguese, "");
  }
}

// Drops the line only when the cuts emptied it of meaning: "Box now. Copy." cut down to "Copy."
// goes, while a line queued as "Copy." passes.
bool final_check_something_left(FinalCheckRun& run) {
  const bool portuguese = run.state.portuguese;
  const std::string_view drivers = fact_text(run.facts, "drivers").value_or("");
  // A line written with nothing to say ("Copy.") is left as it came.
  if (!claims_says_nothing(run.text, portuguese, drivers) ||
      claims_says_nothing(run.line.text, portuguese, drivers))
    return true;
  // The text can be moved out because a false return ends the check and nothing reads it again.
  guard_log_push(run.state, run.now_s, std::move(run.text), std::string(kNothingLeftToSay));
  return false;
}

CheckedLine final_check_finish(FinalCheckRun& run) {
  const QueuedLine& line = run.line;
  const std::string& text = run.text;
  const bool portuguese = run.state.portuguese;
  guard_remember_said_line(run.state, run.now_s, text);
  // An answer is the driver's own: logged as one, never as the program's line.
  const char* spoken = final_check_is_brain(run)   ? "spoken: brain"
                       : run.line.kind == "answer" ? "spoken: answer"
                                                   : "spoken: fallback";
  guard_log_push(run.state, run.now_s, text, spoken);

  // The gap is looked for in the queued text: once filled, "{gap_behind}" has become a plain "1.2"
  // and can't be found by name.
  const bool fight_or_gap = line.text.find("{gap_") != std::string::npos ||
                            readings_have_any_phrase(run.readings, text, run.book.attack) ||
                            readings_have_any_phrase(run.readings, text, run.book.defend);
  const bool place_valid =
      line.asked && text_has_place_token(text) && final_check_switch(run, "s3.place_valid");
  const bool box_call = readings_have_any_phrase(run.readings, text, run.book.box_now);

  CheckedLine checked;
  checked.planned_at = line.made_at;
  checked.text = text;
  checked.clip = line.clip;
  checked.why = line.why;
  checked.kind = line.kind;
  checked.priority = line.priority;
  checked.checked_at = run.now_s;
  // Made at 10 and checked at 14 gives 4 s waited.
  checked.waited_s = run.now_s - line.made_at;
  checked.placeholders = template_split_at_brace(line.text, run.facts);
  checked.asked = line.asked;
  if (line.text != text) checked.template_text = line.text;

  // One classification of the text serves the validity and the topics.
  std::optional<TextClaimKinds> claims;
  // Set exactly when the line is a brain line, which is the condition under which it is
  // dereferenced and moved from further down.
  if (final_check_is_brain(run)) claims = claim_kinds_and_first_gap(text, portuguese);
  if (run.claim_validity_ran) {
    // A copy, so taking the place kind out below does not change the kinds the topics are judged
    // from.
    std::vector<LineClaimKind> kinds =
        claims ? claims->kinds : claim_kinds_of_text(text, portuguese);
    // A place claim limits the life only of an asked line that holds a place token, with the
    // switch on.
    if (!place_valid) std::erase(kinds, LineClaimKind::place);
    LineClaimReport report = line_claim_report(text, final_check_claim_context(run), kinds);
    // all_of is true for an empty list, hence the separate test. Two gap claims of which one names
    // no rival give false.
    const bool skip_gap = !report.gap_claims.empty() &&
                          std::all_of(report.gap_claims.begin(), report.gap_claims.end(),
                                      [](const GapClaim& claim) { return !claim.rival.empty(); });
    // Held at zero or more: a line time of 14 checked at 12 gives 0, not -2.
    const double age = std::max(0.0, run.now_s - queued_line_time(line));
    checked.valid_s = claim_validity_s(kinds, age, skip_gap);
    checked.claim_report = std::move(report);
  } else if (box_call) {
    // Tested before the fight and gap case, so a box call that also gives a gap lives 30 s, not 5.
    // When no case fits, valid_s stays unset.
    checked.valid_s = kBoxCallValidS;
  } else if (fight_or_gap) {
    checked.valid_s = kFightValidS;
  } else if (place_valid) {
    checked.valid_s = kPlaceValidS;
  }

  if (final_check_is_brain(run)) {
    // The maker's topic severity as a list of one, or an empty list when the line came without
    // any.
    const std::span<const TopicSeverity> given =
        line.topic_severity ? std::span<const TopicSeverity>(&*line.topic_severity, 1)
                            : std::span<const TopicSeverity>();
    // Moves the claims out, so it has to stay after the validity part that reads them.
    checked.topic_severity = line_topic_severity(text, portuguese, given, std::move(*claims));
  } else {
    if (line.topic_severity) {
      checked.topic_severity = *line.topic_severity;
    } else {
      checked.topic_severity = TopicSeverity{};
      checked.topic_severity.severity = 1;  // no topics, not outside
    }
  }
  return checked;
}

}  // namespace wendivalo::engine
