/*
 * Takes a server line from its raw text to one whose numbers, candidates and finish talk have been
 * judged, then runs the advice rules on session and car. line_rule_run_start builds the run and
 * copies in the offered candidates the line covers; line_rules_candidates then works through its
 * rules in a fixed order, since later ones read the text as earlier ones left it. A rule either
 * rewrites run.text and goes on, or logs a reason and returns false, which ends the judging of
 * that line. Dropping old news also changes the list of waiting candidates in the guard state.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/advice/advice_clause_rules.h"
#include "engine/guard/advice/final_check_sentence_rules.h"
#include "engine/guard/advice/race_situation_rules.h"
#include "engine/guard/claims/line_fact_tests.h"
#include "engine/guard/claims/race/limit_finish_wording.h"
#include "engine/guard/grounding/line_grounding.h"
#include "engine/guard/review/candidate_lists.h"
#include "engine/guard/review/final_check_tests.h"
#include "engine/guard/review/final_lap_call.h"
#include "engine/guard/review/line_rule_advice.h"
#include "engine/guard/review/line_rule_run.h"
#include "engine/guard/review/rule_tags.h"
#include "engine/guard/text/digit_marks.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/line_readings.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/side_words.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// A covered candidate older than this is old news.
constexpr double kOldNewsS = 12;

bool listed(std::span<const std::string> keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool covers_kind(const LineRuleRun& run, std::string_view kind) {
  return std::any_of(run.covered.begin(), run.covered.end(),
                     [&](const WaitingCandidate& w) { return w.candidate.kind == kind; });
}

bool holds(std::string_view text, std::string_view piece) {
  return text.find(piece) != std::string_view::npos;
}

// Logs the working text as it stands at this rule, not the server's line, and gives false so that
// a rule can return the call itself.
bool drop(LineRuleRun& run, std::string_view reason) {
  guard_log_push(run.state, run.now_s, run.text, std::string(reason));
  return false;
}

// 1: everything the line covers the backup rules already said, and it holds
// no check on the driver and no box call of its own.
bool backup_already_said(const LineRuleRun& run) {
  const std::vector<std::string>& covers = run.line.covers;
  // Without this test a line that covers nothing would count as already said, because all_of is
  // true for an empty list.
  if (covers.empty()) return false;
  const bool all_taken = std::all_of(covers.begin(), covers.end(), [&](const std::string& key) {
    return listed(run.state.candidate_keys_taken, key);
  });
  // A check on the driver or a box call keeps the line alive even when the backup rules have taken
  // its candidates.
  return all_taken && !readings_have_any_phrase(run.readings, run.text, run.book.check_in) &&
         !readings_have_any_phrase(run.readings, run.text, run.book.box_now);
}

// 2: the oldest candidate the line covers came more than 12 s ago.
bool old_news(const LineRuleRun& run) {
  // min_element gives the end iterator for an empty list, which must not be read below.
  if (run.covered.empty()) return false;
  const auto oldest = std::min_element(
      run.covered.begin(), run.covered.end(),
      [](const WaitingCandidate& a, const WaitingCandidate& b) { return a.added_at < b.added_at; });
  // The oldest candidate decides for the whole line: with candidates added at 10 and 20 and now
  // 23, the first is 13 s old and the line is old news, though the second is only 3 s old. Exactly
  // 12 s still passes.
  return run.now_s - oldest->added_at > kOldNewsS;
}

// 5: a lost place said as where the car is now.
std::string lost_rewritten(std::string text) {
  // The search is case-sensitive, so the capitalised and the lower-case wording each need a pair.
  // The placeholder itself stays, to be read as the place the car now holds.
  static constexpr std::pair<std::string_view, std::string_view> kRewrites[] = {
      {"Lost P{class_place}", "Down to P{class_place}"},
      {"lost P{class_place}", "down to P{class_place}"},
      {"Perdemos P{class_place}", "Caímos pra P{class_place}"},
      {"perdemos P{class_place}", "caímos pra P{class_place}"},
  };
  for (const auto& [from, to] : kRewrites) {
    if (holds(text, from)) text = base::replace_all(text, from, to);
  }
  return text;
}

// 7: the lap time goes after a first clause that names the lap or a best
// lap, else in front of the whole line.
std::string with_lap_time(const std::string& text, const PhraseBook& book) {
  const std::size_t mark = text.find_first_of(":,.");
  // Without a mark the position is npos and the prefix is the whole text, so the lap time then
  // goes at the end.
  const std::string_view prefix = std::string_view(text).substr(0, mark);
  const std::string lower_prefix = base::to_lower(prefix);
  const std::string_view trimmed = base::trim_white_space(lower_prefix);
  // Trimming takes the space off a bare "lap", so it needs a test of its own; the space in "lap "
  // keeps words such as "laps" from matching.
  const bool names_lap = trimmed.starts_with("volta") || trimmed.starts_with("lap ") ||
                         trimmed == "lap" || trimmed.starts_with("first time") ||
                         trimmed.starts_with("primeira volta") ||
                         trimmed.starts_with("primeiro tempo");
  // "Lap 12 done, good pace" becomes "Lap 12 done, {last_lap}, good pace", and "Good job" becomes
  // "{last_lap}. Good job". The best-lap wording is looked for in the whole text, not just in the
  // first clause.
  if (text_has_any_phrase(text, book.personal_best) || names_lap) {
    std::string out(prefix);
    out += ", {last_lap}";
    if (mark != std::string::npos) out += std::string_view(text).substr(mark);
    return out;
  }
  return "{last_lap}. " + text;
}

// Either lap placeholder already gives a time, so the rule adds one only when both are absent and
// the fact exists to fill it.
bool lap_time_missing(const LineRuleRun& run) {
  return line_rule_switch(run, "s3.verdict_one_line") && covers_kind(run, "lap") &&
         fact_present(run.facts, "last_lap") && !holds(run.text, "{last_lap}") &&
         !holds(run.text, "{best_lap}");
}

// 8: a driver the line names that the grid call does not name, or puts on
// another side.
bool grid_cars_said_otherwise(const LineRuleRun& run) {
  if (!line_rule_switch(run, "s1.grid_cars_as_said")) return false;
  const auto grid = std::find_if(run.covered.begin(), run.covered.end(), [](const auto& w) {
    return w.candidate.kind == "grid_order" && !w.candidate.say.empty();
  });
  if (grid == run.covered.end()) return false;
  const std::string line = base::to_lower(run.text);
  const std::string call = base::to_lower(grid->candidate.say);
  return any_fact_line(run.facts, "drivers", [&](std::string_view row) {
    const std::string name = base::to_lower(base::trim_white_space(row));
    // Names are searched as plain pieces of text, so those under three characters are skipped:
    // they would be found inside other words.
    if (text_char_count(name) < 3 || !holds(line, name)) return false;
    if (!holds(call, name)) return true;
    // A name without a side in the line agrees with the call. If the line gives a side and the
    // call gives none, the empty value differs from it and the line counts as saying otherwise.
    const std::optional<std::string_view> side = guard_side_word_for_name(line, name);
    return side && guard_side_word_for_name(call, name) != side;
  });
}

// The covered candidates whose news the text as it now stands carries.
std::vector<WaitingCandidate> spoken_candidates(const LineRuleRun& run) {
  const CoveredCandidateContext context{.covers = run.line.covers,
                                        .text = run.text,
                                        .last_lap_is_best = run.last_is_best,
                                        .book = run.book};
  std::vector<WaitingCandidate> out;
  for (const WaitingCandidate& w : run.covered) {
    if (!covered_candidate_unsaid(context, w)) out.push_back(w);
  }
  return out;
}

// 11 and 12: what makes a line speak of the finish.
struct FinishTalk {
  bool leader_call = false;
  bool talk = false;  // the finish, or the start place outside a leader call
};

FinishTalk finish_talk(const LineRuleRun& run) {
  const bool start_place = holds(run.text, "{start_class_place}");
  FinishTalk out;
  // The start place in the text rules out a leader call, even with a leader candidate covered, and
  // by itself makes the line count as finish talk.
  out.leader_call = covers_kind(run, "leader_flag") &&
                    readings_have_any_phrase(run.readings, run.text, run.book.leader) &&
                    !start_place;
  out.talk = claims_mentions_finish(run.text, run.book) || (start_place && !out.leader_call);
  return out;
}

// 14: a last-lap call in practice or qualifying on a push lap with no timed
// lap left counts as backed.
bool last_timed_lap(const Facts& facts) {
  return feature_on("s3.last_timed_lap") &&
         (fact_is(facts, "session_kind", "practice") ||
          fact_is(facts, "session_kind", "qualifying")) &&
         final_lap_first_push_lap(facts);
}

// 14: each sentence calling the last lap before anything shows the leader's
// flag goes, or keeps only what it says besides; false when nothing is left.
bool last_lap_before_flag(LineRuleRun& run) {
  const FinalLapCallContext context{.book = run.book,
                                    .facts = run.facts,
                                    .offered = run.state.waiting_candidates,
                                    .covers = run.line.covers,
                                    .flag_out = run.state.finished || run.state.race_over,
                                    .first_push_lap = last_timed_lap(run.facts)};
  // The kept sentences are owned strings, so run.text can be replaced once the loop over its
  // sentences is done.
  std::vector<std::string> kept;
  bool changed = false;
  for (const std::string_view sentence : guard_split_sentences(run.text)) {
    std::optional<std::string> rest = last_lap_sentence_keep(context, sentence);
    // The comparison has to come before the move below, which empties the sentence. A sentence
    // that comes back shorter counts as a change just as a removed one does.
    changed = changed || !rest || *rest != sentence;
    if (rest) kept.push_back(std::move(*rest));
  }
  // An unchanged line keeps its own spacing, as the sentences are not joined again.
  if (!changed) return true;
  if (kept.empty()) return drop(run, "dropped: last lap called before the leader's flag");
  guard_log_push(run.state, run.now_s, run.text, "last-lap call cut: no leader's flag yet");
  std::string joined;
  for (const std::string& sentence : kept) {
    if (!joined.empty()) joined += ' ';
    joined += sentence;
  }
  run.text = std::move(joined);
  return true;
}

}  // namespace

// The run holds references to the state, the line and the derived facts, so these must outlive it.
LineRuleRun line_rule_run_start(GuardState& state, double now_s, const BrainLine& line,
                                const DerivedFacts& derived) {
  const Facts& facts = derived.facts;
  LineRuleRun run{.state = state,
                  .now_s = now_s,
                  .line = line,
                  .facts = facts,
                  .derived = derived,
                  .book = phrase_book_for(state.portuguese),
                  .text = text_without_private_use(line.text)};
  // The candidates are copied, so run.covered stays complete when later rules take entries out of
  // the waiting list. Walking that list rather than the line's covers gives offer order.
  for (const WaitingCandidate& w : state.waiting_candidates) {
    if (listed(line.covers, w.candidate.id)) run.covered.push_back(w);
  }
  // Judged by what is still offered: a line whose covers name no waiting candidate is proactive
  // too.
  run.proactive = run.covered.empty();
  run.last_is_best = facts_last_lap_is_best(facts);
  run.not_race = session_not_race(facts);
  return run;
}

// The order is part of the rules: numbers are grounded before they are checked, the text is
// settled before the spoken candidates are worked out, and the finish is judged on what the advice
// rules leave.
bool line_rules_candidates(LineRuleRun& run) {
  if (backup_already_said(run)) return drop(run, "dropped: the backup rules already said it");
  if (old_news(run)) {
    // The keys leave the waiting list here, whereas the drop above for the backup rules leaves
    // that list alone.
    guard_candidates_drop_owned_keys(run.state.waiting_candidates, run.line.covers);
    return drop(run, "dropped: old news");
  }
  // A span of one rule runs a single advice rule, which lets the other steps stand between it and
  // the next.
  if (!line_rules_run_advice(run, {&kTrafficLocal, 1})) return false;
  run.text = ground_line_numbers(run.text, run.derived, run.book);
  if (guard_rule_on("lost_rewrite")) run.text = lost_rewritten(std::move(run.text));
  // Reads the grounded text, so a number that the step above could tie to a fact is not judged in
  // its raw form.
  if (guard_text_number_check(run.text, run.derived))
    return drop(run, "rejected: number not from live data");
  if (lap_time_missing(run)) run.text = with_lap_time(run.text, run.book);
  if (grid_cars_said_otherwise(run))
    return drop(run, "dropped: the grid's cars said otherwise than the grid call");
  // Worked out after the lap time may have been added, because a "lap" candidate counts as spoken
  // only through its placeholder.
  run.spoken = spoken_candidates(run);

  if (!line_rules_run_advice(run, {&kPassNotInCallsRule, 1})) return false;
  if (!line_rules_run_advice(run, {&kLastLapRepeatRule, 1})) return false;
  const FinishTalk finish = finish_talk(run);
  // Our own flag is shown by the finished state or by a covered "checkered" candidate; a leader
  // call is let through, since it speaks of another car's finish.
  if (finish.talk && !finish.leader_call && !run.state.finished && !covers_kind(run, "checkered"))
    return drop(run, "rejected: finish called before our own flag");
  // Reached by finish talk only when our flag is out, so this stops a second telling of the
  // finish.
  if (finish.talk && !finish.leader_call && run.state.finish_said)
    return drop(run, "dropped: the finish was said");
  if (!line_rules_run_advice(run, {&kPraiseBelowStartRule, 1})) return false;
  return last_lap_before_flag(run);
}

bool line_rules_session_car(LineRuleRun& run) {
  const std::span<const AdviceRule> rules = advice_line_rules();
  // Finds the starting rule by name, so rules may be added in front of it without changing this
  // call. The run goes from there to the end of the table, which makes the table's order matter.
  const auto first = std::find_if(rules.begin(), rules.end(), [](const AdviceRule& rule) {
    return rule.name == kPlaceChangeOutsideRaceRule.name;
  });
  return line_rules_run_advice(run, rules.subspan(static_cast<std::size_t>(first - rules.begin())));
}

}  // namespace wendivalo::engine
