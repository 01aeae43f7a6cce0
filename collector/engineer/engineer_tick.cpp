/*
 * Turns one tick's input into one output by working on the engineer state in a fixed order: played
 * and dropped reports, moment marks, questions, then the timed step, whose events and lines are
 * moved into the output. All of them share that state, so a reordered call would meet different
 * contents. An exception from the sequence ends in tick_panicked, which resets the guard and
 * returns an output without the tick's results. The fault hook stands apart: it prints, then
 * chains to the hook it replaced.
 */
#include "collector/engineer/engineer_tick.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/engine_fault.h"
#include "base/json_writer.h"
#include "base/utf.h"
#include "collector/engineer/engineer_step.h"
#include "collector/engineer/notebook.h"
#include "collector/engineer/questions.h"
#include "collector/engineer/radio_reports.h"
#include "collector/engineer/timing.h"
#include "collector/server/race_log.h"
#include "collector/status/app_log.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/guard/review/guard_state.h"
#include "engine/records/facts.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

constexpr std::size_t kPanicTextChars = 500;
constexpr double kMomentLogWindowS = 180.0;

base::FaultHook previous_fault_hook = nullptr;

// The usual report of a fault, then whatever hook was there before.
void fault_report(std::string_view message, std::string_view where) {
  std::fprintf(stderr, "[engine] fault at %.*s: %.*s\n", static_cast<int>(where.size()),
               where.data(), static_cast<int>(message.size()), message.data());
  if (previous_fault_hook) previous_fault_hook(message, where);
}

// The facts as one object of texts, keys in byte order.
json::Value facts_object(const engine::Facts& facts) {
  // Pointers are sorted in place of entries, so no text is copied for the sort; they stay valid
  // because the facts do not change here.
  std::vector<const engine::Facts::value_type*> sorted;
  sorted.reserve(facts.size());
  for (const auto& entry : facts) sorted.push_back(&entry);
  std::sort(sorted.begin(), sorted.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });
  std::vector<json::Member> members;
  members.reserve(sorted.size());
  for (const auto* entry : sorted) {
    members.push_back({entry->first, json::make_text(base::utf8_lossy(entry->second))});
  }
  return json::make_object(std::move(members));
}

EngineerTickOutput empty_output() {
  EngineerTickOutput out;
  out.identity = engine::SessionChange{};
  return out;
}

// Works on engineer_tick's own input object and moves the reports and questions out of it, so it
// can run once per input.
EngineerTickOutput tick_guarded(EngineerState& state, double t, EngineerTickInput& input) {
  radio_report_played(state, t, std::move(input.played));
  radio_report_dropped(state, t, std::move(input.dropped));
  if (input.mark_data) {
    // One bundle per tick however many marks came; the others go plain.
    engineer_mark_moment(state, t, *input.mark_data, input.snapshot, input.recording);
    // Counting starts at 1 because the bundle above stands for the first mark: with marks = 3
    // there is one bundle and two plain entries. The bundle took a copy of mark_data, so it is
    // still whole here.
    for (std::uint32_t more = 1; more < input.marks; ++more) {
      if (RaceLog* log = engineer_race_log(state, t)) {
        (void)racelog_push(*log, t, "moment_mark", *input.mark_data);
      }
    }
  }
  for (PttQuestion& question : input.questions) {
    if (auto why = engineer_ask_question(state, t, input.snapshot, std::move(question))) {
      engineer_question_not_asked(state, *why);
    }
  }
  // This optional hook runs inside the guard, so an exception it throws takes the same path as one
  // from the engine.
  if (state.tick_fault) state.tick_fault(state);

  EngineerStep step = engineer_step_timed(state, t, input.snapshot);

  EngineerTickOutput out;
  out.events = std::move(step.events);
  out.lines = std::move(step.lines);
  // The waiting lines read the few facts, or the whole the step built for
  // them; the place is among the few built in every step.
  if (!state.guard.queue.empty()) {
    StepFactsReader reader{&state, &input.snapshot};
    const engine::ReviewFactsSource facts = engineer_review_facts(reader);
    for (engine::PlainQueuedText& waiting :
         engine::guard_queue_plain_texts_from(state.guard, facts)) {
      out.upcoming.push_back(UpcomingLine{std::move(waiting.text), waiting.priority});
    }
  }
  out.place = engine::fact_u8(state.facts_built ? state.facts.facts : state.review_facts.facts,
                              "class_place");

  out.withdrawn = std::move(state.withdrawn);
  // A moved-from vector has no promised contents, so the clear is what makes sure that no line is
  // published again next tick.
  state.withdrawn.clear();
  const engine::RoadNow& road = state.road.now;
  out.road = RoadState{road.busy, road.hard, road.side, road.brake_in_s, road.place};
  out.live = engineer_gap_words(state);
  out.identity = state.identity_outcome;
  out.changed = std::move(state.guard.changed_keys);
  state.guard.changed_keys.clear();
  if (state.step_watch) state.step_watch(state, input.snapshot);
  return out;
}

// The first fault of this engineer is reported and logged; every fault
// resets the guard's memory (the driver's switches and levels stay).
EngineerTickOutput tick_panicked(EngineerState& state, double t, std::string_view message) {
  // The fault's place is taken on every fault, reported or not, so an old place cannot turn up in
  // the text of a later one.
  const std::string text = engineer_panic_text(message, base::last_panic_at_take());
  if (!state.panic_reported) {
    // Set before the attempt, so a report that itself throws is not tried again on the next fault.
    state.panic_reported = true;
    try {
      engineer_report_error(state, "engine", fmt::format("panic: {}", text));
      if (RaceLog* log = engineer_race_log(state, t)) {
        (void)racelog_push(*log, t, "engine_panic",
                           json::make_object({{"error", json::make_text(text)}}));
      }
    } catch (...) {
      // A report that cannot go out is lost; the radio goes on.
    }
  }
  state.guard = engine::guard_state_reset(state.guard);
  return empty_output();
}

}  // namespace

std::string engineer_panic_text(std::string_view message, std::string_view where) {
  const std::string text = base::utf8_lossy(fmt::format("{} at {}", message, where));
  return std::string(text_first_chars(text, kPanicTextChars));
}

void engineer_panic_hook_install() {
  static std::once_flag installed;
  // A second exchange would get fault_report back as the previous hook, and the hook would then
  // call itself without end. The once flag rules that out, also when several threads come here
  // together.
  std::call_once(installed, [] { previous_fault_hook = base::fault_hook_exchange(&fault_report); });
}

void engineer_mark_moment(EngineerState& state, double t, json::Value mark_data,
                          const snapshot::GameSnapshot& snapshot,
                          std::optional<std::string> recording) {
  json::Value live = facts_object(engine::digest_build_facts(state.digest, snapshot));
  json::Value lines = applog_since(kMomentLogWindowS);
  RaceLog* log = engineer_race_log(state, t);
  if (!log) return;
  MomentContext context;
  context.log_lines = std::move(lines.items);
  context.recording = std::move(recording);
  context.live = std::move(live);
  racelog_mark_moment(*log, t, std::move(mark_data), std::move(context));
}

EngineerTickOutput engineer_tick(EngineerState& state, double t, EngineerTickInput input) {
  engineer_panic_hook_install();
  // Set ahead of the try block, so the flag is up to date even in a tick that faults.
  state.driver_talking = input.talking;
  try {
    // A fault the engine caught itself leaves no place for a later one.
    (void)base::last_panic_at_take();
    return tick_guarded(state, t, input);
  } catch (const std::exception& fault) {
    return tick_panicked(state, t, fault.what());
  } catch (...) {
    return tick_panicked(state, t, "");
  }
}

}  // namespace wendivalo::collector
