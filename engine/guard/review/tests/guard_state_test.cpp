/*
 * Checks the life of GuardState: how it is made, reset, partly cleared on a rewind, and how its
 * log, queue and memories are filled and read. A state with many fields set serves as the starting
 * point for the reset and rewind tests, which then compare whole states, so a field that is
 * wrongly kept or lost shows up. Equality has to ignore the hash seed and the kept derived facts,
 * or those comparisons would fail for equal states. The remaining tests cover the helpers that log
 * decisions, remember played lines and list queued texts.
 */
#include "engine/guard/review/guard_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/guard/text/derived_facts.h"

namespace wendivalo::engine {
namespace {

// Asked and clip default to a plain line nobody asked for, so a test names them just where they
// matter.
QueuedLine state_line(std::string kind, std::string text, bool asked = false,
                      std::optional<std::string> clip = std::nullopt) {
  QueuedLine line;
  line.kind = std::move(kind);
  line.text = std::move(text);
  line.asked = asked;
  line.clip = std::move(clip);
  return line;
}

// A state with something in every group, as after a stretch of racing.
GuardState busy_state() {
  GuardState s = guard_state_new(true);
  // This differs from the default, so a reset that rebuilt the switches instead of carrying them
  // over would be noticed.
  s.switches.gaps = false;
  s.switches.anywhere = true;
  s.radio_levels.topics[topic_index(Topic::tyres)] = static_cast<std::uint8_t>(Level::less);
  s.quiet_until = 400;
  s.driver_talking = true;
  s.wait_since = 10;
  s.lap_changed_at = 90;
  s.place_changed_at = 95;
  s.order_changed_at = 95;
  s.queue.push_back(state_line("brain", "Box this lap."));
  s.said.push_back(SaidLine{80, "P3."});
  s.log.push_back(GuardLogEntry{"P3.", "spoken: urgent", 80});
  EventCandidate lap;
  lap.id = "e1";
  lap.kind = "lap";
  s.waiting_candidates.push_back(WaitingCandidate{lap, 88});
  s.class_place_seen = TimedText{70, "3"};
  s.place_heard = TimedText{80, "3"};
  s.corner_name_index.counts["Eau Rouge"] = 2;
  s.order_seen = OrderSeen{"Rossi", std::nullopt, "3"};
  s.race_over = true;
  s.finished = true;
  s.disqualified_seen = true;
  s.pit_lane_seen = PitLaneSeen::in;
  // Pushed last because the snapshot copies the memories as they are now, with the place heard at
  // 80 already in it.
  guard_played_memory_push(s, PlayedMemory{SaidMemory{}, 80, guard_said_memory_snapshot(s)});
  return s;
}

TEST(guard_state_default, starts_empty_with_the_driver_defaults) {
  const GuardState s = guard_state_default();
  // Minus infinity makes the age of a change infinite, so nothing looks freshly changed before a
  // first change has been seen.
  for (const double t : {s.order_changed_at, s.lap_change_mark, s.pit_changed_at,
                         s.damage_changed_at, s.flag_changed_at}) {
    EXPECT_TRUE(std::isinf(t) && t < 0) << t;
  }
  EXPECT_EQ(s.last_review_at, 0);
  EXPECT_EQ(s.player_lap, 0);
  EXPECT_EQ(s.radio_levels.overall, static_cast<std::uint8_t>(Level::normal));
  for (const std::uint8_t topic : s.radio_levels.topics) EXPECT_EQ(topic, kNoLevel);
  EXPECT_EQ(s.switches, (RadioSwitches{true, true, true, true, false}));
  EXPECT_EQ(s.pit_lane_seen, PitLaneSeen::unknown);
  EXPECT_FALSE(s.order_seen) << "not yet looked";
  EXPECT_FALSE(s.quiet_until);
  EXPECT_FALSE(s.portuguese || s.race_over || s.finished || s.disqualified_seen ||
               s.driver_talking || s.last_lap_said);
  EXPECT_TRUE(s.queue.empty() && s.said.empty() && s.log.empty() && s.played_memory.empty());
  // A value-initialised state equals the made one although their seeds may differ, because the
  // seed takes no part in equality.
  EXPECT_EQ(s, GuardState{}) << "the maker adds only the hash seed";

  EXPECT_TRUE(guard_state_new(true).portuguese);
  GuardState english = guard_state_new(false);
  EXPECT_EQ(english, s);
}

// What the derived facts keep is the facts', not the guard's memory.
TEST(guard_state, equals_a_copy_whatever_its_derived_parts_keep) {
  GuardState state = guard_state_default();
  // The copy is taken before the derived names are worked out, so it holds none of them.
  const GuardState before = state;
  const Facts facts{{"drivers", "Ana Souza\nKim Tavares"}, {"driver_ahead", "Kim Tavares"}};
  (void)derived_car_names(DerivedFacts{facts, &state.derived_kept});
  // Proves that the call really stored something in the state; without it the equality below could
  // pass with nothing kept.
  ASSERT_NE(state.derived_kept.car_names.made, nullptr);
  EXPECT_EQ(state, before);
}

TEST(guard_language_portuguese, reads_the_language_prefix_in_any_case) {
  struct Row {
    const char* language;
    bool portuguese;
  };
  // The short rows guard the prefix test: "p" and the empty text hold fewer than two letters and
  // must give false. "PT-br" shows that case does not matter.
  for (const Row& row : {Row{"pt-BR", true}, Row{"pt", true}, Row{"PT-br", true}, Row{"en", false},
                         Row{"en-US", false}, Row{"p", false}, Row{"", false}}) {
    EXPECT_EQ(guard_language_portuguese(row.language), row.portuguese) << row.language;
  }
}

TEST(guard_state_default, seeds_each_corner_index_afresh) {
  const GuardState a = guard_state_default();
  const GuardState b = guard_state_default();
  // The two makers must give different seeds, so one name hashes differently in the two states, as
  // the last check of this test shows.
  EXPECT_NE(a.corner_name_index.counts.hash_function().seed,
            b.corner_name_index.counts.hash_function().seed);
  // The seed changes where a name lands, never what it counts.
  GuardState c = a;
  c.corner_name_index.counts["Parabolica"] = 3;
  GuardState d = b;
  d.corner_name_index.counts["Parabolica"] = 3;
  // Equality goes by names and counts, so the two indexes match although they were filled under
  // different seeds.
  EXPECT_EQ(c.corner_name_index, d.corner_name_index);
  EXPECT_EQ(c, d);
  d.corner_name_index.counts["Parabolica"] = 4;
  EXPECT_NE(c.corner_name_index, d.corner_name_index);
  // Puts the count back to 3, which leaves the extra name as the sole difference for the next
  // check.
  d.corner_name_index.counts["Parabolica"] = 3;
  d.corner_name_index.counts["Ascari"] = 1;
  EXPECT_NE(c.corner_name_index, d.corner_name_index);
  EXPECT_NE(a.corner_name_index.counts.hash_function()("Parabolica"),
            b.corner_name_index.counts.hash_function()("Parabolica"));
}

TEST(guard_state_reset, keeps_only_language_levels_and_switches) {
  const GuardState old = busy_state();
  const GuardState fresh = guard_state_reset(old);
  EXPECT_TRUE(fresh.portuguese);
  EXPECT_EQ(fresh.radio_levels, old.radio_levels);
  EXPECT_FALSE(fresh.switches.gaps);
  EXPECT_TRUE(fresh.switches.anywhere);
  EXPECT_TRUE(fresh.queue.empty() && fresh.log.empty() && fresh.said.empty());
  EXPECT_FALSE(fresh.quiet_until);
  EXPECT_FALSE(fresh.driver_talking);
  EXPECT_TRUE(fresh.played_memory.empty());
  EXPECT_FALSE(fresh.race_over || fresh.finished || fresh.disqualified_seen);
  EXPECT_TRUE(fresh.corner_name_index.counts.empty());
  EXPECT_TRUE(std::isinf(fresh.order_changed_at));
  // Nothing else is carried: the three put back on a default make the whole.
  GuardState want = guard_state_default();
  want.portuguese = old.portuguese;
  want.radio_levels = old.radio_levels;
  want.switches = old.switches;
  // Comparing whole states catches a field carried over by mistake, but just for fields that
  // busy_state gives a value other than the default. A new field of GuardState needs a value there
  // to be covered.
  EXPECT_EQ(fresh, want);
}

TEST(guard_state_clear_on_rewind, forgets_only_what_the_rewind_undid) {
  const GuardState fresh = guard_state_default();
  GuardState cleared = fresh;
  // Works on the state in place, whereas the reset returns a new one and leaves the old as it was.
  guard_state_clear_on_rewind(cleared);
  EXPECT_EQ(cleared, fresh) << "a fresh state has nothing to forget";

  const GuardState old = busy_state();
  GuardState s = old;
  guard_state_clear_on_rewind(s);
  EXPECT_TRUE(s.waiting_candidates.empty());
  EXPECT_FALSE(s.lap_changed_at);
  EXPECT_FALSE(s.place_changed_at);
  EXPECT_FALSE(s.class_place_seen);
  // The expected state is the busy one with four things removed. The time of the order change
  // stays at 95, although the place change of the same moment is forgotten.
  GuardState want = old;
  want.waiting_candidates.clear();
  want.lap_changed_at.reset();
  want.place_changed_at.reset();
  want.class_place_seen.reset();
  EXPECT_EQ(s, want) << "the queue, the memories and the change times stay";
}

TEST(said_memory, copies_and_restores_the_nine_memories_only) {
  GuardState s = guard_state_default();
  // Gives all nine memories a value, so that each one has something to copy and to restore.
  s.unasked_said_at = 1;
  s.last_said_at = 2;
  s.place_heard = TimedText{3, "4"};
  s.repair_box_call = TimedText{5, "front:1"};
  s.time_left_said = TimedText{6, "12"};
  s.pit_call_held = PitCallHeld{7, kCallBox, "", "front:1"};
  s.last_move_call = MoveCall{8, true};
  s.finish_said = true;
  s.last_lap_said = true;
  const SaidMemory before = guard_said_memory_snapshot(guard_state_default());
  const SaidMemory heard = guard_said_memory_snapshot(s);
  // If the snapshot took in nothing, both would be equal and the round trip below would prove
  // nothing.
  EXPECT_NE(heard, before);

  // Set between taking the snapshots and restoring, so a restore that overwrote more than the
  // memories would lose the 50.
  s.quiet_until = 50;  // not a said memory
  said_memory_restore(s, before);
  EXPECT_EQ(guard_said_memory_snapshot(s), before);
  EXPECT_EQ(s.quiet_until, 50);
  // Restoring in the other direction shows that a snapshot stays usable after the state it came
  // from has changed.
  said_memory_restore(s, heard);
  EXPECT_EQ(guard_said_memory_snapshot(s), heard);
}

TEST(guard_played_memory_push, keeps_the_newest_24) {
  GuardState s = guard_state_default();
  for (int i = 1; i <= 25; ++i) {
    guard_played_memory_push(s, PlayedMemory{SaidMemory{}, double(i), SaidMemory{}});
    // The size grows with i up to the limit and then stands still: 24 after the 24th push and
    // still 24 after the 25th.
    EXPECT_EQ(s.played_memory.size(), std::min<std::size_t>(i, kPlayedMemoryMax));
  }
  EXPECT_EQ(s.played_memory.front().t_s, 2) << "the 25th pushed the first out";
  EXPECT_EQ(s.played_memory.back().t_s, 25);
}

TEST(guard_log_push, appends_the_decision) {
  GuardState s = guard_state_default();
  // The call takes the time first, while the stored entry has it after the text and the decision.
  guard_log_push(s, 12.5, "Box now.", "dropped: stale");
  guard_log_push(s, 13, "P3.", "spoken: urgent");
  EXPECT_EQ(s.log, (std::vector<GuardLogEntry>{{"Box now.", "dropped: stale", 12.5},
                                               {"P3.", "spoken: urgent", 13}}));
}

TEST(guard_log_rewrite, keeps_both_texts_unless_only_spacing_or_case_changed) {
  GuardState s = guard_state_default();
  guard_log_rewrite(s, 12.5, "Lima got by. P6.", "Down to P6.", "rewritten: test");
  // Differs from the old text by a doubled blank and by case alone, so no entry is written, and
  // the log below holds two entries for three calls.
  guard_log_rewrite(s, 13, "Fronts hot.  Box.", "fronts hot. box.", "rewritten: test");
  guard_log_rewrite(s, 13.5, "P6.", "P6", "rewritten: test");  // a mark is a change
  EXPECT_EQ(s.log, (std::vector<GuardLogEntry>{
                       {"Lima got by. P6.", "rewritten: test", 12.5, "Down to P6."},
                       {"P6.", "rewritten: test", 13.5, "P6"}}));
}

TEST(guard_log_take, hands_over_the_entries_and_leaves_the_log_empty) {
  GuardState s = guard_state_default();
  guard_log_push(s, 12.5, "Box now.", "dropped: stale");
  // The entries are handed over once: a second take finds an empty log and returns an empty list.
  EXPECT_EQ(guard_log_take(s), (std::vector<GuardLogEntry>{{"Box now.", "dropped: stale", 12.5}}));
  EXPECT_TRUE(s.log.empty());
  EXPECT_TRUE(guard_log_take(s).empty());
}

TEST(queued_line_set_priority, urgent_exactly_when_the_priority_is) {
  QueuedLine line;
  // One line goes through all priorities, starting with urgent, so the flag must also be cleared
  // again when the priority drops.
  for (const Priority p : {Priority::urgent, Priority::engineer, Priority::info}) {
    queued_line_set_priority(line, p);
    EXPECT_EQ(line.priority, p);
    EXPECT_EQ(line.urgent, p == Priority::urgent);
  }
}

TEST(guard_queued_line_texts, lists_brain_lines_filled_or_as_written) {
  GuardState s = guard_state_default();
  // The answer could be filled from the same facts, so its kind is what keeps it off the list; the
  // fallback line is left out likewise.
  s.queue = {state_line("brain", "P{class_place}"), state_line("answer", "P{class_place}", true),
             state_line("fallback", "Keep going."), state_line("brain", "Gap {gap_ahead}.")};
  const Facts placed{{"class_place", "3"}, {"gap_ahead", "1.4"}};
  EXPECT_EQ(guard_queued_line_texts(s, placed), (std::vector<std::string>{"P3", "Gap 1.4."}));
  // Without facts a line is listed with its placeholders as written instead of being dropped.
  EXPECT_EQ(guard_queued_line_texts(s, Facts{}),
            (std::vector<std::string>{"P{class_place}", "Gap {gap_ahead}."}));
}

TEST(guard_queue_plain_texts, lists_lines_that_fill_without_clip_or_gap) {
  GuardState s = guard_state_default();
  s.queue = {
      state_line("spotter", "Car left.", false, "car_left"),
      state_line("brain", "Gap {gap_ahead}."),
      state_line("brain", "Only {laps_left} laps left."),  // no such fact
      state_line("answer", "You're P{class_place}.", true),
      state_line("brain", "Tyres are fine."),
      state_line("brain", "Closing on the {gap_behind_trend}"),  // "{gap_" anywhere
  };
  // The gap facts are present, so lines with a gap could be filled and are left out for their
  // placeholder. The line with {laps_left} is left out because nothing can fill it.
  const Facts facts{{"class_place", "3"}, {"gap_ahead", "1.4"}, {"gap_behind_trend", "x"}};
  EXPECT_EQ(guard_queue_plain_texts(s, facts),
            (std::vector<PlainQueuedText>{{"You're P3.", true}, {"Tyres are fine.", false}}));
  // Each keeps its line's priority.
  s.queue = {state_line("brain", "Tyres are fine.")};
  // The expected entries above name no priority; this one shows that a priority set on the line
  // reaches the list.
  s.queue[0].priority = Priority::engineer;
  EXPECT_EQ(guard_queue_plain_texts(s, facts),
            (std::vector<PlainQueuedText>{{"Tyres are fine.", false, Priority::engineer}}));
}

}  // namespace
}  // namespace wendivalo::engine
