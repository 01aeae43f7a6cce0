/*
 * Checks the conversions between instants, wall times and UTC offsets. The first two tests go
 * through the process's TZ setting, so they call set_zone before they ask for any local time. The
 * last two pass the offset in themselves and do not touch TZ. Expected instants are built with
 * utc(), which keeps them independent of the code under test.
 */
#include "platform/local_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <optional>
#include <string>

namespace wendivalo::platform {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// The instant of a UTC wall time.
Instant utc(int year, unsigned month, unsigned day, int hour, int minute, int second = 0) {
  // The date is not checked here, so callers pass real dates only.
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                         std::chrono::day(day)};
  return Instant(std::chrono::sys_days(date) + hours(hour) + minutes(minute) + seconds(second));
}

// TZ belongs to the whole process and is not put back; tzset makes the C library take up the new
// value at once.
void set_zone(const char* zone) {
  ::setenv("TZ", zone, 1);
  ::tzset();
}

// Runs in a process of its own: it sets TZ.
TEST(local_time_zone, refuses_the_hours_a_daylight_saving_change_skips_or_repeats) {
  struct Row {
    const char* zone;
    WallTime wall;
    std::optional<Instant> instant;  // none: refused
    // The defaults let a refused row stop after its empty instant.
    std::int64_t offset_s = 0;
    const char* hh_mm = "";
  };
  const Row rows[] = {
      // Lisbon goes from 01:00 to 02:00 on 2025-03-30 and from 02:00 back to
      // 01:00 on 2025-10-26.
      {"Europe/Lisbon", {{2025, 3, 30}, 0, 30, 0}, utc(2025, 3, 30, 0, 30), 0, "00:30"},
      {"Europe/Lisbon", {{2025, 3, 30}, 1, 30, 0}, std::nullopt},
      {"Europe/Lisbon", {{2025, 3, 30}, 1, 0, 0}, std::nullopt},
      {"Europe/Lisbon", {{2025, 3, 30}, 2, 0, 0}, utc(2025, 3, 30, 1, 0), 3600, "02:00"},
      {"Europe/Lisbon", {{2025, 3, 30}, 7, 15, 0}, utc(2025, 3, 30, 6, 15), 3600, "07:15"},
      {"Europe/Lisbon", {{2025, 10, 26}, 0, 59, 0}, utc(2025, 10, 25, 23, 59), 3600, "00:59"},
      {"Europe/Lisbon", {{2025, 10, 26}, 1, 0, 0}, std::nullopt},
      {"Europe/Lisbon", {{2025, 10, 26}, 1, 30, 0}, std::nullopt},
      {"Europe/Lisbon", {{2025, 10, 26}, 2, 0, 0}, utc(2025, 10, 26, 2, 0), 0, "02:00"},
      {"Europe/Lisbon", {{2025, 7, 1}, 18, 30, 0}, utc(2025, 7, 1, 17, 30), 3600, "18:30"},
      {"UTC", {{2025, 3, 30}, 1, 30, 0}, utc(2025, 3, 30, 1, 30), 0, "01:30"},
      {"UTC", {{2025, 10, 26}, 1, 30, 0}, utc(2025, 10, 26, 1, 30), 0, "01:30"},
      // Not a date at all.
      {"UTC", {{2025, 2, 30}, 1, 30, 0}, std::nullopt},
      {"UTC", {{2025, 3, 30}, 24, 30, 0}, std::nullopt},
  };
  for (const Row& row : rows) {
    // Every row runs through the same assertions, so the trace tells which zone and wall time
    // failed.
    SCOPED_TRACE(std::string(row.zone) + " " + std::to_string(row.wall.date.month) + "-" +
                 std::to_string(row.wall.date.day) + " " + std::to_string(row.wall.hour) + ":" +
                 std::to_string(row.wall.minute));
    set_zone(row.zone);
    const std::optional<LocalDateTime> got = local_from_wall(row.wall);
    // Has to stop the test on a mismatch: past this line both optionals are dereferenced. Refused
    // rows leave the loop just below.
    ASSERT_EQ(got.has_value(), row.instant.has_value());
    if (!got) continue;
    // In the 07:15 row for Lisbon on 30 March, one hour of summer time puts the instant at 06:15
    // UTC with an offset of 3600.
    EXPECT_EQ(got->instant, *row.instant);
    EXPECT_EQ(got->utc_offset.count(), row.offset_s);
    EXPECT_EQ(local_hh_mm(*got), row.hh_mm);
    EXPECT_EQ(local_date(*got), row.wall.date);
    // The instant reads back as the same local time.
    EXPECT_EQ(local_at(got->instant), got);
  }
}

// Runs in a process of its own: it sets TZ.
TEST(local_time_zone, the_now_carries_the_zone_offset_in_force) {
  set_zone("UTC");
  EXPECT_EQ(local_now().utc_offset.count(), 0);
  // No daylight saving in Tokyo: always nine hours ahead.
  set_zone("Asia/Tokyo");
  EXPECT_EQ(local_now().utc_offset.count(), 9 * 3600);
  const LocalClock clock = local_clock_system();
  // 20:00 UTC plus nine hours is 05:00 on the next day, so the date has to move along with the
  // hour.
  const std::optional<LocalDateTime> at = clock.at(utc(2025, 1, 1, 20, 0));
  ASSERT_TRUE(at);
  EXPECT_EQ(local_hh_mm(*at), "05:00");
  EXPECT_EQ(local_date(*at), (LocalDate{2025, 1, 2}));
}

TEST(local_time, the_hour_and_date_follow_the_stored_offset_not_the_zone) {
  struct Row {
    Instant instant;
    std::int64_t offset_s;
    const char* hh_mm;
    LocalDate date;
  };
  // The offset is added before the day is cut off: 23:30 plus 3600 s lands on 31 March, and 00:30
  // less 3600 s falls back into 2024. The last row lies half a second before the epoch, where
  // rounding towards zero instead of down would give 00:00 on 1 January 1970.
  const Row rows[] = {
      {utc(2025, 3, 30, 23, 59, 59), 0, "23:59", {2025, 3, 30}},
      {utc(2025, 3, 30, 23, 30), 3600, "00:30", {2025, 3, 31}},
      {utc(2025, 1, 1, 0, 30), -3600, "23:30", {2024, 12, 31}},
      {utc(1969, 12, 31, 23, 59, 59) + std::chrono::milliseconds(500), 0, "23:59", {1969, 12, 31}},
  };
  for (const Row& row : rows) {
    const LocalDateTime t{row.instant, seconds(row.offset_s)};
    EXPECT_EQ(local_hh_mm(t), row.hh_mm);
    EXPECT_EQ(local_date(t), row.date);
  }
}

TEST(local_time, the_fixed_clock_is_one_offset_all_year) {
  // With an offset of -3 hours, 21:00 UTC reads as 18:00, and the wall time 07:15 becomes 10:15
  // UTC. No zone rules take part, but a date that does not exist, 29 February 2025, is still
  // refused.
  const LocalClock clock = local_clock_fixed(utc(2025, 6, 1, 21, 0), hours(-3));
  EXPECT_EQ(clock.now(), (LocalDateTime{utc(2025, 6, 1, 21, 0), hours(-3)}));
  EXPECT_EQ(local_hh_mm(clock.now()), "18:00");
  const std::optional<LocalDateTime> wall = clock.from_wall(WallTime{{2025, 6, 2}, 7, 15, 0});
  ASSERT_TRUE(wall);
  EXPECT_EQ(wall->instant, utc(2025, 6, 2, 10, 15));
  EXPECT_FALSE(clock.from_wall(WallTime{{2025, 2, 29}, 7, 15, 0}));
}

}  // namespace
}  // namespace wendivalo::platform
