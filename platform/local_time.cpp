/*
 * Converts between instants and wall times through the C library's time zone, each result carrying
 * the UTC offset in force. local_at and local_from_wall meet in local_at_seconds, which checks the
 * range and reads the offset. local_date and local_hh_mm use only that stored offset, so they give
 * the same answer whatever the zone is now. LocalClock bundles the conversions, either the
 * system's or those of one fixed offset.
 */
#include "platform/local_time.h"

#include <time.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>

namespace wendivalo::platform {
namespace {

using std::chrono::seconds;

// Seconds since the epoch that the nanosecond instant can still carry.
constexpr std::int64_t kLongestS = std::numeric_limits<std::int64_t>::max() / 1'000'000'000 - 1;

// Must hold before seconds become an Instant, whose 64-bit nanosecond count would overflow. The
// second taken off the limit leaves room for a fraction.
bool representable(std::int64_t s) { return s > -kLongestS && s < kLongestS; }

// mktime normalises its argument in place, so comparing the fields afterwards shows whether the
// time existed: 31 April comes back as 1 May.
bool same_wall(const tm& got, const WallTime& wall) {
  return got.tm_year + 1900 == wall.date.year &&
         got.tm_mon + 1 == static_cast<int>(wall.date.month) &&
         got.tm_mday == static_cast<int>(wall.date.day) && got.tm_hour == wall.hour &&
         got.tm_min == wall.minute && got.tm_sec == wall.second;
}

// tm counts years from 1900 and months from 0. An isdst of 0 means standard time, 1 summer time,
// and -1 lets mktime decide.
tm tm_of(const WallTime& wall, int isdst) {
  tm asked{};
  asked.tm_year = wall.date.year - 1900;
  asked.tm_mon = static_cast<int>(wall.date.month) - 1;
  asked.tm_mday = static_cast<int>(wall.date.day);
  asked.tm_hour = wall.hour;
  asked.tm_min = wall.minute;
  asked.tm_sec = wall.second;
  asked.tm_isdst = isdst;
  return asked;
}

// mktime for `wall` read with `isdst`; none when it fails or lands on
// another wall time.
std::optional<time_t> mktime_exact(const WallTime& wall, int isdst) {
  tm asked = tm_of(wall, isdst);
  // -1 is also the valid result for one second before the epoch, so errno tells failure apart and
  // has to be cleared first.
  errno = 0;
  const time_t got = mktime(&asked);
  if (got == static_cast<time_t>(-1) && errno != 0) return std::nullopt;
  if (!same_wall(asked, wall)) return std::nullopt;
  return got;
}

std::optional<LocalDateTime> local_at_seconds(time_t s, std::chrono::nanoseconds fraction) {
  if (!representable(static_cast<std::int64_t>(s))) return std::nullopt;
  tm local{};
  if (localtime_r(&s, &local) == nullptr) return std::nullopt;
  return LocalDateTime{Instant(seconds(s)) + fraction, seconds(local.tm_gmtoff)};
}

}  // namespace

std::optional<LocalDateTime> local_at(Instant instant) {
  // Floor, not truncation, keeps the fraction non-negative before 1970: -0.5 s splits into -1 s
  // and +0.5 s.
  const auto whole = std::chrono::floor<seconds>(instant);
  return local_at_seconds(static_cast<time_t>(whole.time_since_epoch().count()), instant - whole);
}

// If the conversion gives none, the result carries offset 0, so callers have no failure to handle.
LocalDateTime local_now() {
  const Instant now =
      std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
  // The clock's own now is always a local time.
  return local_at(now).value_or(LocalDateTime{now, seconds(0)});
}

std::optional<LocalDateTime> local_from_wall(const WallTime& wall) {
  // Read back with the zone's own choice of daylight saving: a wall time
  // that a change skips comes back moved.
  const std::optional<time_t> chosen = mktime_exact(wall, -1);
  if (!chosen) return std::nullopt;
  // A wall time that a change repeats reads as two instants.
  const std::optional<time_t> standard = mktime_exact(wall, 0);
  const std::optional<time_t> summer = mktime_exact(wall, 1);
  // When clocks go back from 03:00 to 02:00, 02:30 holds in both readings, an hour apart, and is
  // refused. If only one reading holds, there is no doubt and the chosen one stands.
  if (standard && summer && *standard != *summer) return std::nullopt;
  return local_at_seconds(*chosen, std::chrono::nanoseconds(0));
}

LocalClock local_clock_system() {
  return LocalClock{[] { return local_now(); },
                    [](const WallTime& wall) { return local_from_wall(wall); },
                    [](Instant instant) { return local_at(instant); }};
}

LocalClock local_clock_fixed(Instant now, seconds utc_offset) {
  LocalClock clock;
  clock.now = [now, utc_offset] { return LocalDateTime{now, utc_offset}; };
  clock.from_wall = [utc_offset](const WallTime& wall) -> std::optional<LocalDateTime> {
    const std::chrono::year_month_day date{std::chrono::year(wall.date.year),
                                           std::chrono::month(wall.date.month),
                                           std::chrono::day(wall.date.day)};
    // Without this check sys_days would turn 30 February into a day in March.
    if (!date.ok()) return std::nullopt;
    const auto local = std::chrono::sys_days(date) + std::chrono::hours(wall.hour) +
                       std::chrono::minutes(wall.minute) + seconds(wall.second);
    // Wall time less offset gives UTC: 07:15 at +2 h is 05:15.
    return LocalDateTime{Instant(local - utc_offset), utc_offset};
  };
  clock.at = [utc_offset](Instant instant) -> std::optional<LocalDateTime> {
    return LocalDateTime{instant, utc_offset};
  };
  return clock;
}

LocalDate local_date(const LocalDateTime& t) {
  // Adding the offset first puts the day boundary at local midnight: 23:30 UTC at +1 h belongs to
  // the next day.
  const auto days = std::chrono::floor<std::chrono::days>(t.instant + t.utc_offset);
  const std::chrono::year_month_day date{days};
  return LocalDate{static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                   static_cast<unsigned>(date.day())};
}

std::string local_hh_mm(const LocalDateTime& t) {
  const auto local = t.instant + t.utc_offset;
  const auto of_day =
      std::chrono::floor<seconds>(local) - std::chrono::floor<std::chrono::days>(local);
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(of_day).count();
  // Of one day: 0 to 1439 minutes.
  const unsigned hours = static_cast<unsigned>(minutes / 60) % 24;
  const unsigned mins = static_cast<unsigned>(minutes % 60);
  // The colon stays in place and only the digits are overwritten: 435 minutes give 7 and 15, so
  // "07:15".
  std::string text = "00:00";
  text[0] = static_cast<char>('0' + hours / 10);
  text[1] = static_cast<char>('0' + hours % 10);
  text[3] = static_cast<char>('0' + mins / 10);
  text[4] = static_cast<char>('0' + mins % 10);
  return text;
}

}  // namespace wendivalo::platform
