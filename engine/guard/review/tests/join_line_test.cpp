/*
 * Checks when a line about to be said takes a waiting line from the queue along with it, and what
 * that leaves behind in the state. The tests hand a queue, a text and facts to the join at time
 * 100, then look at the joined text, the queue, the log and the heard place. A successful join
 * removes the partner from the queue and logs it; the refusals checked here leave it waiting.
 * Whether both lines were made at nearly the same moment matters, because the rules on fights,
 * clips and priority then loosen.
 */
#include "engine/guard/review/join_line.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/line_fact_tests.h"
#include "engine/guard/review/remember_said.h"

namespace wendivalo::engine {
namespace {

// Made half a minute before the line it would join: another moment.
QueuedLine waiting(std::string text, std::string kind = "brain", double expires_at = 200,
                   double made_at = 60) {
  QueuedLine line;
  line.text = std::move(text);
  line.kind = std::move(kind);
  line.expires_at = expires_at;
  line.made_at = made_at;
  // Both the partner and the line it joins are usually built here, so their priorities match
  // unless a test changes one.
  line.priority = Priority::engineer;
  return line;
}

// The number after each word keeps the words of one text distinct: words(3, "w") gives "w0 w1 w2".
std::string words(int n, const char* word) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? " " : "") + std::string(word) + std::to_string(i);
  return out;
}

// Carries the state out together with the result, because the helper below builds the state itself
// and the tests need its queue and log.
struct JoinRun {
  std::optional<std::string> joined;
  GuardState state;
};

// The default line is made at 90 and a waiting one at 60, so they count as two moments unless a
// test gives other times.
JoinRun join(std::vector<QueuedLine> queue, std::string_view text, const Facts& facts = {},
             const QueuedLine& line = waiting("", "brain", 200, 90)) {
  GuardState state = guard_state_default();
  state.queue = std::move(queue);
  auto joined = guard_join_with_waiting_line(state, 100, text, line, facts);
  return {std::move(joined), std::move(state)};
}

TEST(guard_join_with_waiting_line, joins_the_first_fitting_line_and_takes_it_out) {
  JoinRun run = join({waiting("Tyres look good.")}, "Gap is steady");
  // The line had no end mark, so a full stop is put in before the partner. A line ending in a
  // question mark, as below, gets none.
  ASSERT_EQ(run.joined, "Gap is steady. Tyres look good.");
  EXPECT_TRUE(run.state.queue.empty());
  ASSERT_EQ(run.state.log.size(), 1u);
  EXPECT_EQ(run.state.log[0],
            (GuardLogEntry{"Tyres look good.", "joined with the line before", 100}));
  EXPECT_EQ(join({waiting("Tyres look good.")}, "Gap is steady?").joined,
            "Gap is steady? Tyres look good.");
}

TEST(guard_join_with_waiting_line, tries_one_partner_only) {
  QueuedLine clip = waiting("Clip line.");
  clip.clip = "box_now";
  QueuedLine info = waiting("Info line.");
  info.priority = Priority::info;
  struct Case {
    const char* what;
    std::vector<QueuedLine> queue;
    std::optional<std::string> joined;
  };
  const Case cases[] = {
      {"expired at now", {waiting("Old news.", "brain", 100)}, std::nullopt},
      {"other kind", {waiting("Copy that.", "answer")}, std::nullopt},
      {"skips clip and other priority",
       {clip, info, waiting("Fresh line.")},
       "Go now. Fresh line."},
      // Only the first fitting line is tried: it cannot be filled, so the
      // second is never looked at.
      {"one partner only", {waiting("Gap {gap_ahead}."), waiting("Fresh line.")}, std::nullopt},
      {"word limit 18", {waiting(words(8, "w"))}, "Go now. " + words(8, "w")},
  };
  for (const Case& c : cases) {
    JoinRun run = join(c.queue, "Go now.");
    EXPECT_EQ(run.joined, c.joined) << c.what;
    if (!c.joined) {
      // A refused join must leave the queue as it was, or a waiting line would be lost without
      // being said.
      EXPECT_EQ(run.state.queue, c.queue) << c.what;
    }
  }
}

TEST(guard_join_with_waiting_line, word_limit_counts_both_parts) {
  const std::string ten = words(10, "a");
  // 10 and 8 words make 18, which is allowed; 10 and 9 make 19, which is not.
  EXPECT_TRUE(join({waiting(words(8, "b"))}, ten).joined);
  EXPECT_FALSE(join({waiting(words(9, "b"))}, ten).joined);
}

TEST(guard_join_with_waiting_line, incident_and_fight_gaps_stop_it) {
  const std::vector<QueuedLine> queue{waiting("Tyres look good.")};
  // The incident fact has an empty value: its presence alone stops the join.
  EXPECT_FALSE(join(queue, "Go now.", {{"incident", ""}}).joined);
  EXPECT_FALSE(join(queue, "Go now.", {{"gap_ahead", "0.9"}}).joined);
  EXPECT_FALSE(join(queue, "Go now.", {{"gap_behind", "0.2"}}).joined);
  // Read as they stand: a decimal comma is no number, 1.0 is no fight.
  EXPECT_TRUE(join(queue, "Go now.", {{"gap_ahead", "0,9"}}).joined);
  EXPECT_TRUE(join(queue, "Go now.", {{"gap_behind", "1.0"}}).joined);
}

// Calls of one moment go together even in a fight, with a clip, or when the
// partner is of a lower priority: said one by one, the last would come late.
TEST(guard_join_with_waiting_line, calls_of_one_moment_join_in_a_fight_and_with_clips) {
  QueuedLine first = waiting("Track limits.", "fallback", 200, 90);
  first.clip = "track_limits";
  // Made 0.4 s after the first line, so both belong to one moment despite the different priority
  // and the clips. The older copy below is 10 s apart and does not.
  QueuedLine deleted = waiting("That lap's been deleted.", "fallback", 200, 90.4);
  deleted.clip = "lap_invalid";
  deleted.priority = Priority::info;
  const Facts fight{{"gap_ahead", "0.4"}};
  EXPECT_EQ(join({deleted}, "Track limits.", fight, first).joined,
            "Track limits. That lap's been deleted.");
  // Of another moment, the fight and the clip keep them apart.
  QueuedLine older = deleted;
  older.made_at = 80;
  EXPECT_FALSE(join({older}, "Track limits.", fight, first).joined);
  // With no fight at all, the clips and the lower priority are still enough to keep lines of two
  // moments apart.
  EXPECT_FALSE(join({older}, "Track limits.", {}, first).joined);
}

TEST(guard_join_with_waiting_line, the_gaps_of_a_car_crawling_at_the_green_are_no_fight) {
  GuardState state = guard_state_default();
  state.crawling = true;  // on the grid, the cars a tenth apart
  state.queue = {waiting("Radio check, you're P7.")};
  const Facts grid{{"gap_ahead", "0.1"}, {"gap_behind", "0.2"}};
  EXPECT_EQ(guard_join_with_waiting_line(state, 100, "Race at Monza.", waiting(""), grid),
            "Race at Monza. Radio check, you're P7.");
  // An incident still stops it.
  state.queue = {waiting("Radio check, you're P7.")};
  // The first join took the partner out, so the queue is filled again above; otherwise this
  // refusal would merely show an empty queue.
  Facts hit = grid;
  hit.emplace("incident", "");
  EXPECT_FALSE(guard_join_with_waiting_line(state, 100, "Race at Monza.", waiting(""), hit));
}

TEST(guard_join_with_waiting_line, in_class_goes_from_the_partner_only_after_a_blank) {
  // The line already says "in class", so the partner's later mention goes. The one that opens the
  // partner has no blank before it and stays. In the next case the line does not say it, so the
  // partner keeps its own.
  EXPECT_EQ(join({waiting("in class you gained, P2 in class now")}, "P3 in class.").joined,
            "P3 in class. in class you gained, P2 now");
  EXPECT_EQ(join({waiting("P2 in class now")}, "Good move.").joined, "Good move. P2 in class now");
}

TEST(guard_join_with_waiting_line, repeats_are_not_joined) {
  EXPECT_FALSE(join({waiting("Box this lap now.")}, "Box this lap.").joined);
  GuardState state = guard_state_default();
  state.queue = {waiting("Tyres look good.")};
  // Said 50 s before and without the full stop, it still makes the waiting line a repeat, which
  // stays in the queue.
  state.said.push_back(SaidLine{50, "Tyres look good"});
  EXPECT_FALSE(guard_join_with_waiting_line(state, 100, "Go now.", waiting(""), {}));
  EXPECT_EQ(state.queue.size(), 1u);
}

// "Caímos pra P12." shares "pra" and the place with the last-lap call, which
// is still news until a final-lap call has been said.
TEST(guard_join_with_waiting_line, the_first_final_lap_call_is_no_repeat) {
  for (const bool said_before : {false, true}) {
    SCOPED_TRACE(said_before);
    GuardState state = guard_state_new(true);
    state.queue = {waiting("Última volta, P12. Traz pra casa.")};
    state.said.push_back(SaidLine{50, "Caímos pra P12."});
    // The queue and the said line are the same in both rounds, so this flag alone decides the
    // outcome.
    state.last_lap_said = said_before;
    const auto joined =
        guard_join_with_waiting_line(state, 100, "Melhor volta pessoal! P12.", waiting(""), {});
    EXPECT_EQ(joined.has_value(), !said_before);
    // Asked after the join: joining the call does not yet use it up as news.
    EXPECT_EQ(guard_final_lap_news(state, "Última volta, P12."), !said_before);
  }
}

TEST(guard_join_with_waiting_line, partner_place_becomes_the_heard_place) {
  QueuedLine place = waiting("Up to P{class_place}.");
  // The place noted on the line is 4, but the facts say 3 when it is joined. The heard place must
  // follow the words the driver gets, so it becomes 3.
  place.place_said = "4";
  JoinRun run = join({place}, "Great move.", {{"class_place", "3"}});
  ASSERT_EQ(run.joined, "Great move. Up to P3.");
  EXPECT_EQ(run.state.place_heard, (TimedText{100, "3"}));
}

TEST(guard_join_with_waiting_line, partner_must_pass_the_given_checks) {
  GuardState state = guard_state_default();
  state.queue = {waiting("Box this lap.")};
  JoinChecks cuts;
  // Stands in for the box check and cuts the text down to nothing; a partner left empty is not
  // joined.
  cuts.box_reason = [](std::string_view, const Facts&, const PhraseBook&) { return std::string(); };
  EXPECT_FALSE(guard_join_with_waiting_line(state, 100, "Go now.", waiting(""), {}, cuts));
  {
    const InstalledSwitches off{{"s3.join_box_reason", false}};
    // A join changes the state it is given, so this works on a copy.
    GuardState copy = state;
    EXPECT_TRUE(guard_join_with_waiting_line(copy, 100, "Go now.", waiting(""), {}, cuts));
  }
}

TEST(guard_join_with_waiting_line, a_repair_box_call_the_driver_declined_is_not_joined) {
  const Facts facts{{"box_for_repair_only", ""}, {"damage_t", "312.4"}};
  GuardState state = guard_state_default();
  // Records the damage for which the driver chose to stay out. As long as the facts give the same
  // signature, the box call is held back.
  state.stay_out_damage = guard_damage_signature(facts);
  state.queue = {waiting("Box this lap.")};
  EXPECT_FALSE(guard_join_with_waiting_line(state, 100, "Go now.", waiting(""), facts));
  EXPECT_EQ(state.queue.size(), 1u);
  // A new hit: the call may be joined again.
  Facts hit = facts;
  // The changed damage_t gives another signature, so the earlier refusal no longer covers the
  // call.
  hit["damage_t"] = "340.0";
  GuardState copy = state;
  EXPECT_TRUE(guard_join_with_waiting_line(copy, 100, "Go now.", waiting(""), hit));
  // An answer partner is never held by the driver-stays check.
  state.queue = {waiting("Box this lap.", "answer")};
  EXPECT_TRUE(guard_join_with_waiting_line(state, 100, "Copy.", waiting("", "answer"), facts));
}

}  // namespace
}  // namespace wendivalo::engine

namespace wendivalo::engine {
namespace {

TEST(guard_join_with_waiting_line, the_partners_bare_place_that_goes_leaves_its_reason) {
  JoinRun run = join({waiting("Personal best! 0:38.1, lap 4. P{class_place}.")},
                     "Last lap, P{class_place}. Bring it home.", {{"class_place", "11"}});
  // The line keeps its placeholder, since its text is passed through as given. The partner loses
  // its closing place because the line already says it.
  ASSERT_EQ(run.joined, "Last lap, P{class_place}. Bring it home. Personal best! 0:38.1, lap 4.");
  ASSERT_EQ(run.state.log.size(), 2u);
  // The cut is logged before the join and shows the partner with its place filled in, as it read
  // before it was shortened.
  EXPECT_EQ(run.state.log[0], (GuardLogEntry{"Personal best! 0:38.1, lap 4. P11.",
                                             "cut: the line it joins says the place", 100}));
  EXPECT_EQ(run.state.log[1],
            (GuardLogEntry{"Personal best! 0:38.1, lap 4.", "joined with the line before", 100}));
}

}  // namespace
}  // namespace wendivalo::engine
