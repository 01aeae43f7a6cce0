/*
 * Feeds single command words to engineer_apply_command and checks the part of the engineer state
 * each one may change. A command arrives as an AskAnswer whose command field picks the action and
 * whose other fields carry its arguments. Most tests build a fresh state per case and first set
 * the field in question to a recognisable value, so a command that cleared it can be told from one
 * that left it alone. The alarm tests also replace the local clock, which makes their expected
 * instants exact.
 */
#include "collector/engineer/commands.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "collector/engineer/engineer_state.h"
#include "collector/records/ask_reply.h"
#include "collector/records/small_files.h"
#include "collector/testing/temp_folder.h"
#include "engine/digest/digest_commands.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/guard/review/radio_levels.h"
#include "platform/local_time.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using testing::TempFolder;

// The engineer's clock at every command; the expected end of a quiet time and the time of queued
// answers are counted from it.
constexpr double kCommandT = 500.0;

platform::Instant utc_at(int year, unsigned month, unsigned day, int hour, int minute,
                         int second = 0) {
  // The date is taken as UTC through sys_days, so the expected instants do not move when a test
  // changes the process's time zone.
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                         std::chrono::day(day)};
  return platform::Instant(std::chrono::sys_days(date) + hours(hour) + minutes(minute) +
                           seconds(second));
}

AskAnswer command_answer(std::string word) {
  AskAnswer answer;
  answer.command = std::move(word);
  return answer;
}

EngineerState command_state() { return engineer_state_new(std::nullopt, "1700000000", "en"); }

// A green race with one car, the player's, and the player data present but at its defaults.
snapshot::GameSnapshot command_snapshot() {
  snapshot::GameSnapshot snap;
  snap.sim = snapshot::Sim::lmu;
  snap.session.session_kind = snapshot::SessionKind::race;
  snap.session.phase = snapshot::SessionPhase::green;
  snapshot::CarSnapshot me;
  me.is_player = true;
  me.driver = "Me";
  snap.cars.push_back(me);
  snap.player.emplace();
  return snap;
}

TEST(command_quiet, holds_the_asked_seconds_only_with_the_hush_switch) {
  struct Row {
    bool hush;
    std::optional<double> quiet_s;
    double held_s;
  };
  // The asked time counts only when the switch is on and a time was given: 500 + 300 ends at 800.
  // In the three other cases the quiet lasts 90 s and ends at 590.
  const Row rows[] = {
      {true, 300.0, 300.0},
      {false, 300.0, 90.0},
      {true, std::nullopt, 90.0},
      {false, std::nullopt, 90.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.hush) + " " + std::to_string(row.quiet_s.value_or(-1)));
    // Made anew for each row, before the command runs, as the switch is read while the command is
    // applied.
    engine::InstalledSwitches switches{{"s2.hush", row.hush}};
    EngineerState state = command_state();
    AskAnswer answer = command_answer("quiet");
    answer.quiet_s = row.quiet_s;
    engineer_apply_command(state, answer, command_snapshot(), kCommandT);
    ASSERT_TRUE(state.guard.quiet_until);
    EXPECT_DOUBLE_EQ(*state.guard.quiet_until, kCommandT + row.held_s);
  }
}

TEST(command_words, are_matched_byte_for_byte_and_the_rest_go_to_the_radio_switches) {
  struct Row {
    const char* word;
    bool quiet;          // the quiet command ran
    bool gaps;           // the gap reports stay on
    std::size_t logged;  // guard log entries
  };
  // A word in another letter case is an unknown word: it starts no quiet time, switches nothing
  // off and leaves no entry in the guard's log.
  const Row rows[] = {
      {"quiet", true, true, 1},      {"Quiet", false, true, 0},    {"QUIET", false, true, 0},
      {"gaps_off", false, false, 1}, {"Gaps_Off", false, true, 0}, {"", false, true, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.word);
    // A state of its own for each row, so the log size counts the entries of this one word.
    EngineerState state = command_state();
    engineer_apply_command(state, command_answer(row.word), command_snapshot(), kCommandT);
    EXPECT_EQ(state.guard.quiet_until.has_value(), row.quiet);
    EXPECT_EQ(state.guard.switches.gaps, row.gaps);
    EXPECT_EQ(state.guard.log.size(), row.logged);
  }
}

TEST(command_fuel, sets_the_digest_margin) {
  struct Row {
    const char* word;
    double margin;
  };
  // The margin starts at 0.5, which none of the three commands sets, so the 0.5 expected for the
  // miswritten word shows that it was left alone. Risky and reset both end at 0.0.
  const Row rows[] = {
      {"fuel_safe", 1.0}, {"fuel_risky", 0.0}, {"fuel_reset", 0.0}, {"Fuel_safe", 0.5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.word);
    EngineerState state = command_state();
    state.digest.fuel_margin_laps = 0.5;
    engineer_apply_command(state, command_answer(row.word), command_snapshot(), kCommandT);
    EXPECT_EQ(state.digest.fuel_margin_laps, row.margin);
  }
}

TEST(command_local_answers, queue_the_pit_box_the_fuel_and_the_last_line_again) {
  for (const bool portuguese : {false, true}) {
    SCOPED_TRACE(portuguese);
    EngineerState state =
        engineer_state_new(std::nullopt, "1700000000", portuguese ? "pt-BR" : "en");
    const snapshot::GameSnapshot snap = command_snapshot();
    AskAnswer fuel = command_answer("fuel_for");
    fuel.minutes = 10.0;
    // Worked out before any command, from the same digest and snapshot. The test therefore holds
    // the queue to whatever text these functions give, in either language, without fixing the
    // wording.
    const std::string box = engine::digest_pit_box_state(state.digest, snap, portuguese);
    const std::string litres =
        engine::digest_fuel_for_answer(state.digest, 10.0, std::nullopt, snap, portuguese);

    engineer_apply_command(state, command_answer("pit_box"), snap, kCommandT);
    engineer_apply_command(state, fuel, snap, kCommandT);
    // Nothing said yet: nothing to repeat.
    engineer_apply_command(state, command_answer("repeat"), snap, kCommandT);
    // Put straight into the guard's memory of said lines, as no guard step runs here. For the same
    // reason nothing leaves the queue between the commands.
    state.guard.said.push_back(engine::SaidLine{400.0, "Box this lap."});
    engineer_apply_command(state, command_answer("repeat"), snap, kCommandT);

    std::vector<std::string> queued;
    // Four commands but three lines: the first repeat found nothing said and queued nothing. The
    // repeated line carries the time of the command, 500, not the 400 at which it was first said.
    for (const engine::QueuedLine& line : state.guard.queue) {
      EXPECT_EQ(line.kind, "answer");
      EXPECT_EQ(line.made_at, kCommandT);
      queued.push_back(line.text);
    }
    EXPECT_EQ(queued, (std::vector<std::string>{box, litres, "Box this lap."}));
  }
}

TEST(command_watch, watches_the_named_car_and_stops_without_a_name) {
  struct Row {
    std::optional<std::string> watch;
    std::optional<std::string> watched;
  };
  const Row rows[] = {
      {"Ana Souza", "Ana Souza"},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.watch.value_or("(none)"));
    EngineerState state = command_state();
    // A car is already being watched, so the rows without a name show that the watch is ended and
    // not just never begun. An empty name counts the same as none.
    state.digest.watched_car = "Old Car";
    AskAnswer answer = command_answer("watch");
    answer.watch = row.watch;
    engineer_apply_command(state, answer, command_snapshot(), kCommandT);
    EXPECT_EQ(state.digest.watched_car, row.watched);
  }
}

TEST(command_radio_level, sets_the_guard_and_the_shared_levels) {
  // Only the general level is raised; the topics keep their unset value.
  const engine::RadioLevels more{static_cast<std::uint8_t>(engine::Level::more),
                                 engine::kRadioLevelsUnset.topics};
  EngineerState state = command_state();
  state.shared_levels = std::make_shared<SharedRadioLevels>();
  AskAnswer answer = command_answer("radio_level");
  answer.radio = more;
  engineer_apply_command(state, answer, command_snapshot(), kCommandT);
  EXPECT_EQ(state.guard.radio_levels, more);
  EXPECT_EQ(state.shared_levels->levels, more);

  // Without levels nothing changes.
  state.guard.radio_levels = engine::kRadioLevelsDefault;
  engineer_apply_command(state, command_answer("radio_level"), command_snapshot(), kCommandT);
  EXPECT_EQ(state.guard.radio_levels, engine::kRadioLevelsDefault);
  EXPECT_EQ(state.shared_levels->levels, more);

  // Without shared levels only the guard takes them.
  EngineerState alone = command_state();
  engineer_apply_command(alone, answer, command_snapshot(), kCommandT);
  EXPECT_EQ(alone.guard.radio_levels, more);
}

TEST(command_dirty, adds_each_new_name_once_and_saves_the_list) {
  TempFolder tmp;
  EngineerState state = command_state();
  state.dirty_drivers_path = tmp / "dirty-drivers.json";
  AskAnswer answer = command_answer("dirty");
  answer.driver = "Max Rough";
  engineer_apply_command(state, answer, command_snapshot(), kCommandT);
  // The file is compared byte for byte: two spaces of indentation and no line break at the end.
  EXPECT_EQ(base::read_file(*state.dirty_drivers_path).value(), "[\n  \"Max Rough\"\n]");

  // The same name again writes nothing: the file stays gone.
  std::filesystem::remove(*state.dirty_drivers_path);
  engineer_apply_command(state, answer, command_snapshot(), kCommandT);
  EXPECT_FALSE(std::filesystem::exists(*state.dirty_drivers_path));
  EXPECT_EQ(state.dirty_drivers, std::vector<std::string>{"Max Rough"});

  // Another letter case is another name.
  answer.driver = "max rough";
  engineer_apply_command(state, answer, command_snapshot(), kCommandT);
  EXPECT_EQ(base::read_file(*state.dirty_drivers_path).value(),
            "[\n  \"Max Rough\",\n  \"max rough\"\n]");
  EXPECT_EQ(state.dirty_drivers, (std::vector<std::string>{"Max Rough", "max rough"}));
  // The digest holds a list of its own that has to follow the state's after every addition.
  EXPECT_EQ(state.digest.dirty_drivers, state.dirty_drivers);

  // No name: nothing.
  engineer_apply_command(state, command_answer("dirty"), command_snapshot(), kCommandT);
  EXPECT_EQ(state.dirty_drivers.size(), 2u);
}

TEST(command_dirty, keeps_the_list_valid_json_whatever_the_name_and_works_without_a_path) {
  TempFolder tmp;
  EngineerState state = command_state();
  state.dirty_drivers_path = tmp / "dirty-drivers.json";
  AskAnswer answer = command_answer("dirty");
  // An empty name, a two-byte character cut after its first byte, a name with characters JSON must
  // escape, and a four-byte character missing its last byte. All four are taken as separate names.
  for (const char* name : {"", "Jos\xC3", "quote \" and \\ back", "\xF0\x90\x80"}) {
    answer.driver = name;
    engineer_apply_command(state, answer, command_snapshot(), kCommandT);
  }
  EXPECT_EQ(state.dirty_drivers.size(), 4u);
  const auto back = dirty_drivers_json_read(base::read_file(*state.dirty_drivers_path).value());
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->size(), 4u);
  // Only the escaped name is compared after the round trip; the broken ones are just counted,
  // since their bytes need not come back the same.
  EXPECT_EQ(back->at(2), "quote \" and \\ back");

  // A path that cannot be written: the list changes all the same.
  EngineerState lost = command_state();
  // The parent folder does not exist, so the save fails, and the command must still update the
  // digest.
  lost.dirty_drivers_path = tmp / "no-such-folder" / "dirty-drivers.json";
  answer.driver = "Max";
  engineer_apply_command(lost, answer, command_snapshot(), kCommandT);
  EXPECT_EQ(lost.digest.dirty_drivers, std::vector<std::string>{"Max"});
}

TEST(clock_time_read, takes_hours_and_minutes_only) {
  struct Row {
    const char* text;
    std::optional<std::pair<int, int>> want;
  };
  // The hour may have one digit or two, the separator must be a colon, and the whole text must
  // match, so a space at either end or added seconds are refused. The limits are 00:00 and 23:59.
  const Row rows[] = {
      {"07:15", std::pair{7, 15}}, {"7:15", std::pair{7, 15}}, {"23:59", std::pair{23, 59}},
      {"00:00", std::pair{0, 0}},  {"7.15", std::nullopt},     {"24:00", std::nullopt},
      {"12:60", std::nullopt},     {"7:15 ", std::nullopt},    {" 7:15", std::nullopt},
      {"123:15", std::nullopt},    {"07:", std::nullopt},      {"", std::nullopt},
      {"07:15:00", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(clock_time_read(row.text), row.want);
  }
}

// The local clock three hours behind UTC, so a local date differs from UTC's
// in the evening.
TEST(command_alarm, sets_the_next_such_local_time_or_clears_it) {
  // Local time is UTC minus three hours: 01:00 UTC on 2 June is 22:00 on 1 June, and 07:15 local
  // is 10:15 UTC.
  constexpr auto kOffset = hours(-3);
  struct Row {
    const char* name;
    platform::Instant now;  // local wall time + 3 h
    std::optional<std::string> at;
    std::optional<double> in_min;
    std::optional<platform::Instant> want;
  };
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  // The alarm must lie strictly after now, so 07:15:00 itself already means tomorrow while a
  // nanosecond earlier still means today. When in_min is given it decides alone: a NaN clears the
  // alarm even beside a valid 07:15. Minutes are cut to whole seconds, 0.01999 min being 1.1994 s
  // and so 1 s, and a negative value gives a time in the past.
  const Row rows[] = {
      {"22:00 for 07:15 next day",
       utc_at(2025, 6, 2, 1, 0),
       "07:15",
       {},
       utc_at(2025, 6, 2, 10, 15)},
      {"06:00 for 07:15 same day",
       utc_at(2025, 6, 1, 9, 0),
       "07:15",
       {},
       utc_at(2025, 6, 1, 10, 15)},
      {"07:15:00 is not later",
       utc_at(2025, 6, 1, 10, 15),
       "07:15",
       {},
       utc_at(2025, 6, 2, 10, 15)},
      {"07:15:59 too", utc_at(2025, 6, 1, 10, 15, 59), "07:15", {}, utc_at(2025, 6, 2, 10, 15)},
      {"a nanosecond before",
       utc_at(2025, 6, 1, 10, 15) - std::chrono::nanoseconds(1),
       "07:15",
       {},
       utc_at(2025, 6, 1, 10, 15)},
      {"in_min beats at", utc_at(2025, 6, 1, 9, 0), "07:15", 2.5, utc_at(2025, 6, 1, 9, 2, 30)},
      {"in_min alone", utc_at(2025, 6, 1, 9, 0), {}, 2.5, utc_at(2025, 6, 1, 9, 2, 30)},
      {"in_min cut to seconds", utc_at(2025, 6, 1, 9, 0), {}, 0.01999, utc_at(2025, 6, 1, 9, 0, 1)},
      {"in_min below 0", utc_at(2025, 6, 1, 9, 0), {}, -1.0, utc_at(2025, 6, 1, 8, 59)},
      {"neither", utc_at(2025, 6, 1, 9, 0), {}, {}, std::nullopt},
      {"at not a clock time", utc_at(2025, 6, 1, 9, 0), "7.15", {}, std::nullopt},
      {"in_min not a number", utc_at(2025, 6, 1, 9, 0), "07:15", kNaN, std::nullopt},
      {"in_min infinite", utc_at(2025, 6, 1, 9, 0), {}, kInf, std::nullopt},
      {"in_min out of reach", utc_at(2025, 6, 1, 9, 0), {}, 1e300, std::nullopt},
      {"in_min beyond the instant", utc_at(2025, 6, 1, 9, 0), {}, -1e9, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EngineerState state = command_state();
    state.local_clock = platform::local_clock_fixed(row.now, kOffset);
    // An alarm is set beforehand, so the rows that expect none prove that a request without a
    // usable time clears it.
    state.alarm = platform::LocalDateTime{utc_at(2025, 1, 1, 0, 0), kOffset};  // set before
    AskAnswer answer = command_answer("alarm");
    answer.at = row.at;
    answer.in_min = row.in_min;
    engineer_apply_command(state, answer, command_snapshot(), kCommandT);
    ASSERT_EQ(state.alarm.has_value(), row.want.has_value());
    if (!row.want) continue;
    EXPECT_EQ(state.alarm->instant, *row.want);
    // The alarm keeps the offset of the clock that set it, besides the instant.
    EXPECT_EQ(state.alarm->utc_offset, kOffset);
  }
}

TEST(command_alarm, alarm_clear_clears_and_other_words_leave_it) {
  EngineerState state = command_state();
  const platform::LocalDateTime set{utc_at(2025, 6, 1, 9, 0), seconds(0)};
  state.alarm = set;
  // The miswritten word comes first, while there is still an alarm to lose.
  engineer_apply_command(state, command_answer("Alarm_clear"), command_snapshot(), kCommandT);
  EXPECT_EQ(state.alarm, set);
  engineer_apply_command(state, command_answer("alarm_clear"), command_snapshot(), kCommandT);
  EXPECT_FALSE(state.alarm);
}

void command_zone(const char* zone) {
  ::setenv("TZ", zone, 1);
  ::tzset();
}

// Runs in a process of its own: it sets TZ. The system's zone with the now
// fixed on a change day.
TEST(command_alarm_zone, clears_a_time_a_daylight_saving_change_skips_or_repeats) {
  struct Row {
    const char* zone;
    platform::Instant now;
    const char* at;
    std::optional<platform::Instant> want;
    // Compared only in rows that expect an alarm; the others leave it at zero.
    std::int64_t offset_s = 0;
  };
  // After the March change Lisbon is at UTC+1, so 02:30 there is 01:30 UTC with an offset of 3600,
  // while 00:50 still lies before it. In October now is 00:10 at UTC+1, or 23:10 UTC the day
  // before, and 02:30 falls after the change at offset 0. The UTC rows ask for the same 01:30 on
  // the same dates, where it exists exactly once.
  const Row rows[] = {
      // 2025-03-30 00:10 in Lisbon (UTC+0): 01:00 to 02:00 is skipped.
      {"Europe/Lisbon", utc_at(2025, 3, 30, 0, 10), "01:30", std::nullopt},
      {"Europe/Lisbon", utc_at(2025, 3, 30, 0, 10), "02:30", utc_at(2025, 3, 30, 1, 30), 3600},
      {"Europe/Lisbon", utc_at(2025, 3, 30, 0, 10), "00:50", utc_at(2025, 3, 30, 0, 50), 0},
      // 2025-10-26 00:10 in Lisbon (UTC+1): 01:00 to 02:00 comes twice.
      {"Europe/Lisbon", utc_at(2025, 10, 25, 23, 10), "01:30", std::nullopt},
      {"Europe/Lisbon", utc_at(2025, 10, 25, 23, 10), "02:30", utc_at(2025, 10, 26, 2, 30), 0},
      {"UTC", utc_at(2025, 3, 30, 0, 10), "01:30", utc_at(2025, 3, 30, 1, 30), 0},
      {"UTC", utc_at(2025, 10, 26, 0, 10), "01:30", utc_at(2025, 10, 26, 1, 30), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.zone) + " " + row.at);
    // Must come before the clock is read, because local_at works out the offset from the process's
    // zone.
    command_zone(row.zone);
    EngineerState state = command_state();
    // Only now is replaced, and it goes through the system's zone rules; a clock with a fixed
    // offset, as in the test above, would have no skipped or repeated hour.
    state.local_clock.now = [now = row.now] { return platform::local_at(now).value(); };
    state.alarm = platform::LocalDateTime{utc_at(2025, 1, 1, 0, 0), seconds(0)};
    AskAnswer answer = command_answer("alarm");
    answer.at = row.at;
    engineer_apply_command(state, answer, command_snapshot(), kCommandT);
    ASSERT_EQ(state.alarm.has_value(), row.want.has_value());
    if (!row.want) continue;
    EXPECT_EQ(state.alarm->instant, *row.want);
    EXPECT_EQ(state.alarm->utc_offset.count(), row.offset_s);
  }
}

}  // namespace
}  // namespace wendivalo::collector
