/*
 * Decides whether a line that passed the earlier groups may go out now, given the cooldown, what
 * the driver heard lately and the levels he chose. Lines that cover no offered candidate first go
 * through proactive_rules, which also starts the next cooldown. Lines in general then settle the
 * candidates they speak of, have names mended and filler cut, and are graded against the levels
 * last, on the text that is left. The guard state carries memory from line to line: the cooldown
 * time, the names said, the knowledge texts and the log.
 */
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/feature_registry.h"
#include "engine/guard/claims/check_in_sentences.h"
#include "engine/guard/claims/clause_cut_checks.h"
#include "engine/guard/claims/corners/corner_advice_refs.h"
#include "engine/guard/claims/line_fact_tests.h"
#include "engine/guard/claims/rivals/driver_name_mending.h"
#include "engine/guard/claims/rivals/driver_name_said.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/review/candidate_lists.h"
#include "engine/guard/review/line_rule_checks.h"
#include "engine/guard/review/line_rule_run.h"
#include "engine/guard/review/line_rule_spoken.h"
#include "engine/guard/review/named_drivers.h"
#include "engine/guard/review/option_filters.h"
#include "engine/guard/review/radio_event_filter.h"
#include "engine/guard/review/rule_tags.h"
#include "engine/guard/review/said_lines.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/line_readings.h"
#include "engine/guard/text/line_text.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_lists.h"

namespace wendivalo::engine {
namespace {

constexpr std::string_view kCooldownCheckCut =
    "cut: only the check on the driver, the rest waits for the cooldown";
constexpr std::string_view kCooldownDrop = "dropped: proactive cooldown";
constexpr std::string_view kKbMissing = "rejected: knowledge fact not in the digest";
constexpr std::string_view kNoFact = "rejected: proactive line without a fact";
constexpr std::string_view kSameDriver = "dropped: same driver talked about recently";
constexpr std::string_view kKnowledgeTooSoon =
    "dropped: a knowledge line within a minute of the last";
constexpr std::string_view kFillerOnly = "dropped: filler only";
constexpr std::string_view kFillerCut = "cut: filler";
constexpr std::string_view kBentNameDrop = "dropped: a name no car of this race has";
constexpr std::string_view kBentNameCut = "name cut: a name no car of this race has";
constexpr std::string_view kLevelCheckCut =
    "cut: only the check on the driver, the rest is under the driver's level";
constexpr std::string_view kLevelDrop = "dropped: under the driver's level";

constexpr double kKnowledgeGapS = 60;
constexpr std::string_view kTrackLimitWords[] = {"track limit", "white line", "limite de pista",
                                                 "limites de pista", "linha branca"};

void log_rule(LineRuleRun& run, std::string_view text, std::string_view reason) {
  guard_log_push(run.state, run.now_s, std::string(text), std::string(reason));
}

// The driver chose levels of his own and they count.
bool levels_chosen(const GuardState& state) {
  // Levels equal to the defaults are read as unset, so a driver who picked the defaults is treated
  // like one who picked nothing.
  return feature_on("ra.levels") &&
         radio_levels_default_as_unset(state.radio_levels) != kRadioLevelsUnset;
}

bool cooldown_running(const LineRuleRun& run) {
  // Until a proactive line has been admitted there is no time to count from, and no cooldown runs.
  return run.state.proactive_at && guard_proactive_cooldown_active(
                                       run.now_s, run.state.radio_levels, *run.state.proactive_at);
}

// Classified against the covered candidates as they were offered: the
// rules settle some of them before the level rule asks.
TopicSeverity classify(const LineRuleRun& run, std::string_view text) {
  // A line without a label is classified with no topics and severity 0, leaving the covered
  // candidates and the text to decide.
  LineDecision decision{.covers = run.line.covers, .topics = std::nullopt, .severity = 0};
  if (run.line.label) {
    decision.topics = std::span<const Topic>(run.line.label->topics);
    decision.severity = run.line.label->severity;
  }
  return guard_line_topic_severity(run.covered, run.state.portuguese, decision, text);
}

bool insight(const LineRuleRun& run) {
  return line_has_finding_detail(run.text, run.facts,
                                 claims_corner_driver_refs(run.text, run.derived, run.book));
}

// A box call that is not a stay-out call, or a restart call on the caution's
// last lap.
bool kept_call(const LineRuleRun& run) {
  // Stay-out wording cancels the box call, but the line can still be kept by the restart test
  // below.
  if (readings_have_any_phrase(run.readings, run.text, run.book.box_now) &&
      !readings_have_any_phrase(run.readings, run.text, run.book.stay_out))
    return true;
  return fact_is(run.facts, "caution", "last_lap") &&
         readings_have_any_phrase(run.readings, run.text, run.book.restart);
}

// Reads run.kept_call, so proactive_rules must set that field first.
bool goes_past_cooldown(const LineRuleRun& run) {
  if (run.kept_call) return true;
  if (line_rule_switch(run, "s3.last_lap_kept") && guard_text_contains("{line_margin_s}", run.text))
    return true;
  if (levels_chosen(run.state)) {
    // Graded on the spoken form, with facts taken into account, because that is what the driver
    // would hear. This way past the cooldown exists only for chosen levels.
    const TopicSeverity heard =
        classify(run, guard_spoken_form(run.state.portuguese, run.text, run.facts));
    if (heard.outside || heard.severity == 3) return true;
  }
  // proactive_pending is set when an insight is admitted, so a second insight in a row gets no
  // pass from this test and waits for the cooldown like other lines.
  return line_rule_switch(run, "ra.insight_first") && !run.state.proactive_pending && insight(run);
}

// A placeholder besides the two car slots.
bool holds_fact_placeholder(std::string_view text) {
  for (const std::string_view key : template_placeholder_keys(text))
    if (key != "driver_ahead" && key != "driver_behind") return true;
  return false;
}

// One ground is enough. The text tests read the line after a possible cut to the check on the
// driver, so a fact in the removed part no longer helps.
bool rests_on_fact(const LineRuleRun& run) {
  return holds_fact_placeholder(run.text) || fact_present(run.facts, "incident") ||
         fact_present(run.facts, "wheels_off") || guard_line_names_near_car(run.text, run.facts) ||
         run.kept_call || guard_verdict_from_finding(run.text, run.facts, run.book) ||
         text_has_known_kb_placeholder(run.text, run.facts) || insight(run);
}

// A line dropped for the cooldown or the level: the place it would have said
// counts as heard, and the topic's candidates are let go.
void settle_dropped(LineRuleRun& run, bool mark_place) {
  // The place counts as heard either through its placeholder in the text or through a position
  // candidate among the covers.
  if (mark_place && (guard_text_contains("{class_place}", run.text) ||
                     guard_covers_position_candidate(run.covered, run.line.covers)))
    guard_place_heard_now(run.state, run.now_s, run.facts);
  guard_forget_covered_candidates(run.state, run.line.covers);
}

// Rules for a line that covers no offered candidate.
bool proactive_rules(LineRuleRun& run) {
  GuardState& state = run.state;
  // Taken once, before this method writes proactive_at; asked again after that, it would report
  // the line's own new cooldown.
  const bool cooling = cooldown_running(run);

  if (cooling && levels_chosen(state)) {
    // A check on its own grades as important, so it then goes past the
    // cooldown below while the rest waits.
    const std::optional<std::string> check =
        guard_option_unless_equal(check_in_sentences(run.text, state.portuguese), run.text);
    if (check) {
      log_rule(run, run.text, kCooldownCheckCut);
      run.text = *check;
    }
  }

  // Must follow the cut above, since a box call in the removed part must not carry the rest past
  // the cooldown.
  run.kept_call = kept_call(run);
  if (cooling && !goes_past_cooldown(run)) {
    log_rule(run, run.text, kCooldownDrop);
    // The place is marked as heard only for chosen levels; the covered candidates are let go in
    // both cases.
    settle_dropped(run, levels_chosen(state));
    return false;
  }

  if (guard_missing_kb_fact(run.text, run.facts)) {
    log_rule(run, run.text, kKbMissing);
    return false;
  }

  if (guard_rule_on("proactive_fact") && !rests_on_fact(run)) {
    log_rule(run, run.text, kNoFact);
    return false;
  }

  // The filled copy serves only to find names hidden behind placeholders; run.text keeps its
  // placeholders. If filling gives nothing, the names are sought in the raw text.
  const std::string filled = fill_placeholders_from_facts(run.text, run.derived).value_or(run.text);
  const std::vector<std::string> names = guard_drivers_in_line(run.derived, filled);
  // Old entries go first, which also keeps the list from growing with each admitted line.
  guard_prune_named_drivers(state.proactive_keys, run.now_s);
  if (guard_rule_on("same_driver") &&
      guard_driver_named_recently(names, state.proactive_keys, run.now_s,
                                  fact_is(run.facts, "phase", "full_course_yellow"),
                                  same_driver_level_factor(state.radio_levels), run.facts)) {
    log_rule(run, run.text, kSameDriver);
    return false;
  }
  // Reached only when the tests above have passed, so a line dropped in this method neither
  // records its names nor restarts the cooldown.
  for (const std::string& name : names) state.proactive_keys.push_back({run.now_s, name});
  state.proactive_at = run.now_s;
  state.proactive_pending = insight(run);
  return true;
}

// Settles the candidates the line really speaks of, not those it merely claims to cover: a covered
// but unspoken candidate keeps its place in the waiting list. For a proactive line the spoken list
// is empty and so are the keys.
bool knowledge_rule(LineRuleRun& run) {
  GuardState& state = run.state;
  run.must_say = guard_line_must_say(run.spoken, run.line.covers);
  run.knowledge = guard_covers_knowledge_candidate(run.spoken, run.line.covers);
  std::vector<std::string> keys;
  keys.reserve(run.spoken.size());
  for (const WaitingCandidate& spoken : run.spoken) keys.push_back(spoken.candidate.id);

  // With the last knowledge line at 100, one at 159 is dropped (59 < 60) and one at 160 passes.
  if (line_rule_switch(run, "kn.guard") && run.knowledge && state.knowledge_at &&
      run.now_s - *state.knowledge_at < kKnowledgeGapS) {
    log_rule(run, run.text, kKnowledgeTooSoon);
    // Uses the full key list, before the track-limits exception below, so a line dropped here lets
    // go of those candidates as well.
    guard_candidates_drop_owned_keys(state.waiting_candidates, keys);
    return false;
  }
  // A track-limits candidate stays offered while the line says nothing of
  // track limits: its warning has not been given.
  if (!readings_have_any_phrase(run.readings, run.text, kTrackLimitWords))
    std::erase_if(keys, [&](const std::string& key) {
      return std::ranges::any_of(run.spoken, [&](const WaitingCandidate& spoken) {
        return spoken.candidate.id == key && spoken.candidate.kind == "track_limits";
      });
    });
  guard_candidates_drop_owned_keys(state.waiting_candidates, keys);
  return true;
}

bool names_and_filler(LineRuleRun& run) {
  // Names are mended before the search for bent ones, so only a name that mending could not put
  // right costs its clause.
  run.text = claims_driver_name_said(claims_mend_driver_names(run.text, run.derived), run.derived);
  auto bent = [&](std::string_view clause) {
    return claims_piece_has_bent_name(clause, run.derived);
  };
  std::optional<std::string> named_right = advice_clause_filter(
      run.state.log, run.now_s, run.text, &run.book, bent, kBentNameDrop, kBentNameCut);
  if (!named_right) return false;
  run.text = std::move(*named_right);
  if (!guard_rule_on("filler")) return true;
  const PhraseBook& book = run.book;
  // The filter keeps the clauses for which the test is true, hence the negation. A line made of
  // filler alone comes back empty and is dropped.
  std::string rest = advice_filter_clauses(
      run.text, book, [&](std::string_view clause) { return !advice_is_filler(book, clause); });
  if (rest.empty()) {
    // Logs the server's own text, as the working text may already have lost clauses or had names
    // changed.
    log_rule(run, run.line.text, kFillerOnly);
    return false;
  }
  if (rest != run.text) log_rule(run, run.text, kFillerCut);
  run.text = std::move(rest);
  return true;
}

bool fight_line(const LineRuleRun& run) {
  // The open prefix matches a placeholder for whichever gap, such as {gap_ahead} or {gap_behind}.
  return guard_text_contains("{gap_", run.text) ||
         readings_have_any_phrase(run.readings, run.text, run.book.attack) ||
         readings_have_any_phrase(run.readings, run.text, run.book.defend);
}

bool level_rule(LineRuleRun& run) {
  // Stored even while the levels are switched off, so the run carries a classification on that
  // path too.
  run.topic_severity = classify(run, run.text);
  if (!line_rule_switch(run, "ra.levels") ||
      !topic_severity_under_levels(*run.topic_severity, run.state.radio_levels))
    return true;
  const std::optional<std::string> check =
      guard_option_unless_equal(check_in_sentences(run.text, run.state.portuguese), run.text);
  if (!check) {
    log_rule(run, run.text, kLevelDrop);
    // Unlike the cooldown drop, this one marks the place as heard without asking whether levels
    // were chosen.
    settle_dropped(run, true);
    return false;
  }
  log_rule(run, run.text, kLevelCheckCut);
  run.text = *check;
  // The stored classification belonged to the longer text, so it is made again for the check that
  // remains. The shorter line is not held against the levels a second time.
  run.topic_severity = classify(run, run.text);
  return true;
}

}  // namespace

void line_rule_spoken_candidates(LineRuleRun& run) {
  // Clearing first makes a repeated call give the same list instead of doubling its entries.
  run.spoken.clear();
  const CoveredCandidateContext context{.covers = run.line.covers,
                                        .text = run.text,
                                        .last_lap_is_best = run.last_is_best,
                                        .book = run.book};
  for (const WaitingCandidate& candidate : run.covered)
    if (!covered_candidate_unsaid(context, candidate)) run.spoken.push_back(candidate);
}

bool line_rules_proactive_levels(LineRuleRun& run) {
  // An earlier result is kept; the list is worked out here only when it is empty although the line
  // covers something.
  if (run.spoken.empty() && !run.covered.empty()) line_rule_spoken_candidates(run);
  if (run.proactive && !proactive_rules(run)) return false;
  if (!knowledge_rule(run)) return false;
  if (!names_and_filler(run)) return false;
  // Only marks the line for later use; a fight line is not dropped at this point.
  run.fight = guard_rule_on("fight_timing") && fight_line(run);
  // Placed after the name and filler steps, so the text remembered is the cut one.
  if (line_rule_switch(run, "kn.guard") && run.knowledge)
    run.state.knowledge_texts.push_back(run.text);
  return level_rule(run);
}

}  // namespace wendivalo::engine
