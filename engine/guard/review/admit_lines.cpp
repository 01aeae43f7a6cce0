/*
 * Takes a server decision into the queue. guard_admit_lines sets aside the waiting lines that may
 * be replaced, runs the rules over the new ones, then puts the old ones back or cuts them to their
 * check on the driver. guard_line_rules carries a line through the rule steps as one LineRuleRun,
 * whose working text they may cut, and queues the survivor. state.admitting_at links the two: it
 * is set just before the rules, read when a queued line is built, and cleared after them.
 */
#include "engine/guard/review/admit_lines.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/features/feature_registry.h"
#include "engine/guard/claims/check_in_sentences.h"
#include "engine/guard/claims/nothing_to_say.h"
#include "engine/guard/claims/race/line_check_rules.h"
#include "engine/guard/claims/topic_severity.h"
#include "engine/guard/review/candidate_lists.h"
#include "engine/guard/review/line_rule_checks.h"
#include "engine/guard/review/line_rule_run.h"
#include "engine/guard/review/queue_sweeps.h"
#include "engine/guard/review/radio_switches.h"
#include "engine/guard/review/said_lines.h"

namespace wendivalo::engine {
namespace {

constexpr double kDefaultLifeS = 20;
// The longest any server line may wait, whatever it asks.
constexpr double kLongestLifeS = 600;
// A fight moves on quickly: its line is stale after this.
constexpr double kFightLifeS = 5;

bool listed(std::span<const std::string> texts, std::string_view text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A validity that is missing, not a number or not above 0 is the default.
double line_life_s(const std::optional<double>& expires_s) {
  // NaN has to be caught by isfinite: it is not <= 0, and std::min would return it as the life. So
  // 0 and NaN give 20, 900 gives 600, and 0.5 stays 0.5.
  if (!expires_s || !std::isfinite(*expires_s) || *expires_s <= 0) return kDefaultLifeS;
  return std::min(*expires_s, kLongestLifeS);
}

}  // namespace

QueuedLine guard_queued_brain_line(const LineRuleRun& run) {
  const GuardState& state = run.state;
  const Facts& facts = run.facts;
  QueuedLine queued;
  queued.facts_at = state.admitting_at;
  queued.text = run.text;
  queued.why = run.line.why;
  for (const std::string_view key : {"driver_ahead", "driver_behind"}) {
    if (const std::optional<std::string_view> car = fact_text(facts, key))
      queued.subjects.push_back(LineSubject{std::string(key), std::string(*car)});
  }
  const std::optional<std::string_view> phase = fact_text(facts, "phase");
  queued.made_flag = phase ? std::string(*phase) : state.session_flag;
  // The text still holds its placeholders here, so a place is known by its key; a literal "P3"
  // would not count.
  const bool says_place = queued.text.find("{class_place}") != std::string::npos;
  if (says_place) queued.place_said = guard_class_place_fact(facts);
  queued.topic_severity = run.topic_severity;
  queued.kind = "brain";
  queued.made_at = run.now_s;
  double life_s = line_life_s(run.line.expires_s);
  // Needs place_said settled above. A fight line with a validity of 20 s lives 5 s, one with 3 s
  // keeps 3 s, and one with its place held keeps the full 20 s.
  if (run.fight && !queued.place_said) life_s = std::min(life_s, kFightLifeS);
  queued.expires_at = run.now_s + life_s;
  queued.must_say = run.must_say;
  queued.own_gain_call = guard_covers_place_gain(run.covered, run.line.covers);
  Priority priority =
      run.line.priority == Priority::urgent ? Priority::engineer : run.line.priority;
  if (run.fight) priority = Priority::engineer;
  queued_line_set_priority(queued, priority);
  if (says_place)
    queued.place_move =
        static_cast<std::uint8_t>(advice_place_change_outside_race(queued.text, run.book));
  return queued;
}

namespace {

// The brain chose not to say these: each goes from the waiting candidates
// unless it is of a kind always said.
void settle_dropped_candidates(GuardState& state, double now_s, std::span<const std::string> drop) {
  for (const std::string& key : drop) {
    const auto found =
        std::find_if(state.waiting_candidates.begin(), state.waiting_candidates.end(),
                     [&](const WaitingCandidate& w) { return w.candidate.id == key; });
    if (found == state.waiting_candidates.end() || event_kind_always_said(found->candidate.kind))
      continue;
    // Logged before the drop, because `found` points into the vector that the drop changes.
    guard_log_push(state, now_s, found->candidate.say, "dropped by brain");
    guard_candidates_drop_key(state.waiting_candidates, key);
  }
}

// The rules' cuts left no claim of a line that had one: it goes.
bool something_left(LineRuleRun& run) {
  const bool portuguese = run.state.portuguese;
  const std::string_view drivers = fact_text(run.facts, "drivers").value_or("");
  // run.text is what the rules left and run.line.text is what the server sent. A line that made no
  // claim as sent passes, as the cuts took nothing from it.
  if (!claims_says_nothing(run.text, portuguese, drivers) ||
      claims_says_nothing(run.line.text, portuguese, drivers))
    return true;
  guard_log_push(run.state, run.now_s, run.text, std::string(kNothingLeftToSay));
  return false;
}

}  // namespace

void guard_admit_lines(GuardState& state, double now_s, double asked_t,
                       std::span<const BrainLine> say, std::span<const std::string> drop,
                       const Facts& facts) {
  const DerivedFacts derived{facts, &state.derived_kept};
  guard_admit_lines(state, now_s, asked_t, say, drop, derived);
}

void guard_admit_lines(GuardState& state, double now_s, double asked_t,
                       std::span<const BrainLine> say, std::span<const std::string> drop,
                       const DerivedFacts& derived) {
  derived_line_starts(derived);
  // Lines are dated by the facts the server was asked with, not by their arrival: asked at 100 and
  // admitted at 105 gives 100. A later asked_t is held to now.
  state.admitting_at = std::min(now_s, asked_t);
  const bool knowledge_guard = feature_on("kn.guard");
  // Taken aside before the rules can add knowledge texts of their own.
  QueueSplit split =
      queue_split_knowledge(std::move(state.queue), knowledge_guard, state.knowledge_texts);
  state.queue = std::move(split.staying);

  // Counted once the replaceable lines are out, so that what stands past this count after the
  // rules is taken as newly added.
  const std::size_t before = state.queue.size();
  guard_line_rules(state, now_s, say, drop, derived);
  state.admitting_at.reset();
  const std::size_t after = state.queue.size();

  const auto added = std::span<const QueuedLine>(state.queue).subspan(before);
  // The texts are read after the rules, so those the rules added count too. all_of is true for an
  // empty span, which is why the test below also asks that the queue grew.
  const bool all_knowledge = knowledge_guard && !state.knowledge_texts.empty() &&
                             std::all_of(added.begin(), added.end(), [&](const QueuedLine& line) {
                               return listed(state.knowledge_texts, line.text);
                             });
  // Old lines give way only to a new line that is not knowledge. If nothing was queued, or only
  // knowledge, they return at the end of the queue, behind the added ones.
  if (after > before && !all_knowledge) {
    for (QueuedLine& taken : split.going) {
      // Copied first, since the call below moves the line away before the log needs its text.
      const std::string text = taken.text;
      if (!guard_cut_stale_keep_check(state, now_s, std::move(taken)))
        guard_log_push(state, now_s, text, "dropped: replaced by a newer line");
    }
    return;
  }
  for (QueuedLine& taken : split.going) state.queue.push_back(std::move(taken));
}

void guard_line_rules(GuardState& state, double now_s, std::span<const BrainLine> say,
                      std::span<const std::string> drop, const DerivedFacts& derived) {
  for (const BrainLine& line : say) {
    // The checks run in order and stop at the first refusal. something_left comes last because it
    // judges the text after the cuts of the others.
    LineRuleRun run = line_rule_run_start(state, now_s, line, derived);
    if (!line_rules_candidates(run) || !line_rules_session_car(run) ||
        !line_rules_whole_line(run) || !line_rules_proactive_levels(run) || !something_left(run))
      continue;
    guard_queue_line_keep_lap_time(state, now_s, guard_queued_brain_line(run));
  }
  // Settled after the lines, so the drop list removes no candidate while the rules still run.
  settle_dropped_candidates(state, now_s, drop);
}

bool guard_cut_stale_keep_check(GuardState& state, double now_s, QueuedLine line) {
  std::optional<std::string> check = check_in_sentences(line.text, state.portuguese);
  if (!check) return false;
  // A line that is nothing but the check goes back unchanged. A cut one gets a new severity, as
  // the old one was for the fuller text; its expiry and priority stay.
  if (*check != line.text) {
    guard_log_push(state, now_s, line.text,
                   "cut: only the check on the driver, the rest went stale");
    line.text = std::move(*check);
    line.topic_severity = topic_severity_single(Topic::car, 3);
  }
  state.queue.push_back(std::move(line));
  return true;
}

bool guard_levels_active(const GuardState& state) {
  return feature_on("ra.levels") &&
         state.radio_levels.overall == static_cast<std::uint8_t>(Level::more);
}

}  // namespace wendivalo::engine
