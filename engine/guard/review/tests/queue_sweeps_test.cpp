/*
 * Checks the sweeps one by one, without a GuardState or a log. Each takes a list plus the things
 * it judges by, such as the time, the phase, the places or the radio levels, and returns a split
 * into going and staying. Going means leaving the list, which for a candidate need not mean
 * silence, since the review can hand it to the backup rules. Many cases sit exactly on a limit,
 * because the sweeps count a reached limit as passed.
 */
#include "engine/guard/review/queue_sweeps.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/claims/line_topic_severity.h"
#include "engine/guard/review/tests/review_lines.h"

namespace wendivalo::engine {
namespace {

QueuedLine flagged_line(std::string text, std::string flag = "green") {
  QueuedLine line;
  line.text = std::move(text);
  line.made_flag = std::move(flag);
  line.kind = "brain";
  return line;
}

// Sets the two fields the place sweeps compare, the direction of the move and the place the line
// was made with. The text can be swapped because one sweep also looks at what the line says.
QueuedLine place_line(std::uint8_t move, std::string place, std::string text = "P{class_place}") {
  QueuedLine line = flagged_line(std::move(text));
  line.place_move = move;
  line.place_said = std::move(place);
  return line;
}

TEST(queue_sweeps, empty_lists_split_into_nothing) {
  EXPECT_TRUE(queue_split_stale({}, 10, false).going.empty());
  EXPECT_TRUE(queue_split_gap_lines({}).staying.empty());
  EXPECT_TRUE(candidates_drop_older_than_4s({}, 10, true).going.empty());
}

// Going to countdown, the lines from before the start and the formation stay, and just the green
// one goes. Going to green, lines from before the start go, apart from knowledge, found by its
// text, and start lines, found by their why.
TEST(queue_split_phase_changed, keeps_pre_start_carry_start_lines_and_knowledge) {
  QueuedLine start = flagged_line("Radio check.", "before_start");
  start.why = "rule: session_start";
  const std::vector<QueuedLine> lines{
      flagged_line("Same.", "green"), flagged_line("Formation.", "formation"), start,
      flagged_line("Knowledge.", "countdown"), flagged_line("Countdown.", "countdown")};
  const std::vector<std::string> knowledge{"Knowledge."};
  QueueSplit split = queue_split_phase_changed(lines, "countdown", knowledge, true);
  EXPECT_EQ(texts(split.going), std::vector<std::string>{"Same."});
  split = queue_split_phase_changed(lines, "green", knowledge, true);
  EXPECT_EQ(texts(split.going), (std::vector<std::string>{"Formation.", "Countdown."}));
  // The last argument decides whether start lines are carried over; with false the radio check
  // goes like the others. The split keeps the order of the input.
  split = queue_split_phase_changed(lines, "green", knowledge, false);
  EXPECT_EQ(texts(split.going),
            (std::vector<std::string>{"Formation.", "Radio check.", "Countdown."}));
  EXPECT_EQ(texts(split.staying), (std::vector<std::string>{"Same.", "Knowledge."}));
}

// At 100 the line due at 100 goes and the one due at 100.5 stays. The last argument says whether a
// car is alongside, and then an expired must-say line stays as well.
TEST(queue_split_stale, expiry_reached_goes_unless_must_say_beside_a_car) {
  QueuedLine due = flagged_line("Due.");
  due.expires_at = 100;
  QueuedLine must = due;
  must.text = "Must.";
  must.must_say = true;
  QueuedLine later = due;
  later.text = "Later.";
  later.expires_at = 100.5;
  EXPECT_EQ(texts(queue_split_stale({due, must, later}, 100, true).going),
            std::vector<std::string>{"Due."});
  EXPECT_EQ(texts(queue_split_stale({due, must, later}, 100, false).going),
            (std::vector<std::string>{"Due.", "Must."}));
}

// A lower number is a better place, so a line about a loss goes stale when the number falls and a
// line about a gain when it rises. The two sweeps do not overlap: back at the heard place P4, the
// line belongs to the first sweep and the second leaves it alone.
TEST(queue_split_place_sweeps, heard_and_current_places) {
  struct Case {
    const char* what;
    std::uint8_t move;
    std::optional<std::uint8_t> heard, current;
    bool came_back, moved_on;
  };
  // Lines made at P5; the current place text is the current number.
  const Case cases[] = {
      {"gained, now 6, heard 5", kPlaceGained, 5, 6, false, true},
      {"gained, now 4, heard 5", kPlaceGained, 5, 4, false, false},
      {"lost, now 4, heard 5", kPlaceLost, 5, 4, false, true},
      {"lost, now 6, heard 5", kPlaceLost, 5, 6, false, false},
      {"back at the heard place", kPlaceLost, 4, 4, true, false},
      {"no current number", kPlaceLost, 5, std::nullopt, false, false},
      // Without a heard number the line's own place is the reference.
      {"no heard number", kPlaceLost, std::nullopt, 4, false, true},
  };
  for (const Case& c : cases) {
    const QueuedLine line = place_line(c.move, "5");
    // The view made below points into this string, so it has to live until both sweeps have run.
    std::optional<std::string> text;
    if (c.current) text = std::to_string(*c.current);
    const std::optional<std::string_view> current_text =
        text ? std::optional<std::string_view>(*text) : std::nullopt;
    EXPECT_EQ(queue_split_place_came_back({line}, current_text, c.heard, c.current).going.size(),
              c.came_back ? 1U : 0U)
        << c.what;
    EXPECT_EQ(queue_split_moved_on({line}, current_text, c.heard, c.current, false).going.size(),
              c.moved_on ? 1U : 0U)
        << c.what;
  }
  // A line that says the place it is at now, and a line without a place, stay.
  EXPECT_TRUE(queue_split_place_came_back({place_line(kPlaceLost, "4")}, "4", 4, 4).going.empty());
  EXPECT_TRUE(queue_split_moved_on({flagged_line("Gap.")}, "4", 5, 4, true).going.empty());
}

// The same places, made at P5 and now P4, send an ordinary lost-place line away in the table
// above. A text with {last_lap} is spared until the last argument says that the lap time is stale.
TEST(queue_split_moved_on, a_last_lap_line_goes_only_once_the_lap_is_stale) {
  const QueuedLine last = place_line(kPlaceLost, "5", "Last lap {last_lap}.");
  EXPECT_TRUE(queue_split_moved_on({last}, "4", 5, 4, false).going.empty());
  EXPECT_EQ(queue_split_moved_on({last}, "4", 5, 4, true).going.size(), 1U);
}

TEST(queue_split_gap_lines, answers_and_must_say_keep_their_gaps) {
  QueuedLine answer = flagged_line("{gap_ahead} to him.");
  answer.kind = "answer";
  QueuedLine must = flagged_line("{gap_behind} behind.");
  must.must_say = true;
  const QueueSplit split = queue_split_gap_lines(
      {answer, must, flagged_line("{gap_ahead} ahead."), flagged_line("Fine.")});
  EXPECT_EQ(texts(split.going), std::vector<std::string>{"{gap_ahead} ahead."});
  // The answer, the must-say line and the line without a gap placeholder stay.
  EXPECT_EQ(split.staying.size(), 3U);
}

TEST(queue_refill_and_check, severity_against_the_levels) {
  struct Case {
    std::uint8_t level;
    std::uint8_t severity;
    bool outside;
    bool goes;
  };
  // Level 3 keeps severity 0, level 2 asks for at least 1 and level 0 for 3. The outside mark
  // keeps a line whatever its severity, as the row with level 0 and severity 0 shows.
  const Case cases[] = {
      {3, 0, false, false}, {0, 2, false, true},  {0, 3, false, false},
      {0, 0, true, false},  {2, 1, false, false}, {2, 0, false, true},
  };
  for (const Case& c : cases) {
    QueuedLine line = flagged_line("Nice move!");
    line.kind = "fallback";
    line.topic_severity = TopicSeverity{{}, c.outside, c.severity};
    RadioLevels levels = kRadioLevelsDefault;
    levels.overall = c.level;
    EXPECT_EQ(queue_refill_and_check({line}, {}, false, levels).going.size(), c.goes ? 1U : 0U)
        << int(c.level) << " " << int(c.severity) << " " << c.outside;
  }
  // A topic's own level wins over the overall one.
  QueuedLine tyres = flagged_line("Nice move!");
  tyres.kind = "fallback";
  tyres.topic_severity = TopicSeverity{{Topic::tyres}, false, 1};
  RadioLevels levels = kRadioLevelsDefault;
  // Only the tyres are turned down here. The overall level keeps its default, so the drop below
  // comes from the topic's own level, which asks for 3 where the line has 1.
  levels.topics[topic_index(Topic::tyres)] = 0;
  EXPECT_EQ(queue_refill_and_check({tyres}, {}, false, levels).going.size(), 1U);
  // Answers and lines without topics never go.
  QueuedLine answer = tyres;
  answer.kind = "answer";
  QueuedLine plain = flagged_line("Nice move!");
  EXPECT_TRUE(queue_refill_and_check({answer, plain}, {}, false, levels).going.empty());
}

TEST(queue_refill_and_check, a_line_kept_by_its_record_alone_is_kept_by_its_words_too) {
  // The refill passes over the words of a line whose record the levels keep
  // whatever the words add; reading them must never have dropped it.
  const std::string_view texts[] = {"Nice move!", "Box this lap.", "Front wing damage, box now.",
                                    "Brake later into turn 5.", "Gap is 0.4, attack him.",
                                    "Tires are falling off. Start thinking about the stop."};
  // Counts the combinations that reach the real check. Without it the test would pass unnoticed if
  // the shortcut never applied and each one were skipped.
  int kept_unread = 0;
  for (const std::string_view text : texts)
    for (std::uint8_t overall = 0; overall <= 3; ++overall)
      for (const bool tyres_own : {false, true})
        for (std::uint8_t severity = 0; severity <= 3; ++severity)
          for (const bool outside : {false, true}) {
            RadioLevels levels = kRadioLevelsDefault;
            levels.overall = overall;
            if (tyres_own) levels.topics[topic_index(Topic::tyres)] = 0;
            const TopicSeverity given{{Topic::tyres}, outside, severity};
            if (!topic_severity_kept_whatever_added(given, levels)) continue;
            ++kept_unread;
            // Reads the words on top of the given record, which is the work the shortcut saves. A
            // kept record must come out kept from here as well.
            const TopicSeverity judged =
                line_topic_severity(text, false, std::span<const TopicSeverity>(&given, 1));
            EXPECT_FALSE(topic_severity_under_levels(judged, levels))
                << text << " overall " << int(overall) << " tyres " << tyres_own << " severity "
                << int(severity) << " outside " << outside;
          }
  EXPECT_GT(kept_unread, 0);
  // A record under the most any level asks is still read.
  RadioLevels less = kRadioLevelsDefault;
  less.overall = static_cast<std::uint8_t>(Level::less);
  EXPECT_FALSE(topic_severity_kept_whatever_added(TopicSeverity{{}, false, 1}, less));
  EXPECT_TRUE(topic_severity_kept_whatever_added(TopicSeverity{{}, false, 2}, less));
  EXPECT_TRUE(topic_severity_kept_whatever_added(TopicSeverity{{}, true, 0}, less));
  // A topic of its own at the lowest level asks for severity 3.
  less.topics[topic_index(Topic::pace)] = static_cast<std::uint8_t>(Level::only_important);
  EXPECT_FALSE(topic_severity_kept_whatever_added(TopicSeverity{{}, false, 2}, less));
}

TEST(candidate_sweeps, knowledge_waits_60_s_the_rest_4_s) {
  auto waiting = [](std::string kind, double at) {
    return WaitingCandidate{
        EventCandidate{.id = kind, .kind = kind, .say = kind, .clip = std::nullopt}, at};
  };
  const std::vector<WaitingCandidate> list{waiting("track_knowledge", 40), waiting("lap", 96.5),
                                           waiting("contact", 96)};
  // Knowledge from 40 is 59.9 s old at 99.9 and stays; at 100 it is exactly 60 s old and goes.
  EXPECT_EQ(candidates_drop_old_knowledge(list, 99.9).going.size(), 0U);
  EXPECT_EQ(candidates_drop_old_knowledge(list, 100).going.size(), 1U);
  // At 100 the contact has waited 4 s and goes, the lap 3.5 s and stays. The knowledge, though far
  // older, is not this sweep's business, even without a server, where the lap goes too.
  CandidateSplit split = candidates_drop_older_than_4s(list, 100, true);
  ASSERT_EQ(split.going.size(), 1U);
  EXPECT_EQ(split.going[0].candidate.kind, "contact");
  EXPECT_EQ(candidates_drop_older_than_4s(list, 100, false).going.size(), 2U);
}

// All four were made at the time of the review, so age cannot explain the split. The kind has to
// match exactly: back_in_car waits for the server like the lap does.
TEST(candidate_sweeps, the_radio_check_and_the_session_opening_never_wait_for_the_server) {
  auto waiting = [](std::string kind, double at) {
    return WaitingCandidate{
        EventCandidate{.id = kind, .kind = kind, .say = kind, .clip = std::nullopt}, at};
  };
  const std::vector<WaitingCandidate> list{waiting("in_car", 100), waiting("session_start", 100),
                                           waiting("lap", 100), waiting("back_in_car", 100)};
  CandidateSplit split = candidates_drop_older_than_4s(list, 100, true);
  ASSERT_EQ(split.going.size(), 2U);
  EXPECT_EQ(split.going[0].candidate.kind, "in_car");
  EXPECT_EQ(split.going[1].candidate.kind, "session_start");
  EXPECT_EQ(split.staying.size(), 2U);
}

}  // namespace
}  // namespace wendivalo::engine
