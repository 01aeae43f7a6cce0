// The computer's local date and time: the local now, a local date and time
// turned into an instant (refused when a daylight-saving change skips or
// repeats it), and the "%H:%M" of an instant by the UTC offset stored with
// it. On Linux through localtime_r and mktime, which follow TZ.
//
//   LocalClock clock = local_clock_system();
//   LocalDateTime now = clock.now();
//   auto at = clock.from_wall(WallTime{local_date(now), 7, 15, 0});  // none: skipped or repeated
//   std::string said = local_hh_mm(*at);                              // "07:15"
//
// Tests hand the engineer local_clock_fixed, a zone of one fixed offset
// whose now never moves.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace wendivalo::platform {

using Instant = std::chrono::sys_time<std::chrono::nanoseconds>;

// An instant with the local UTC offset that was in force for it.
struct LocalDateTime {
  Instant instant;
  std::chrono::seconds utc_offset{0};

  bool operator==(const LocalDateTime&) const = default;
};

struct LocalDate {
  int year = 1970;
  unsigned month = 1;  // 1 to 12
  unsigned day = 1;    // 1 to 31

  bool operator==(const LocalDate&) const = default;
};

struct WallTime {
  LocalDate date;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

struct LocalClock {
  std::function<LocalDateTime()> now;
  // None when that wall time does not exist, is ambiguous (it comes twice)
  // or cannot be represented.
  std::function<std::optional<LocalDateTime>(const WallTime&)> from_wall;
  // None when the instant cannot be represented as a local time.
  std::function<std::optional<LocalDateTime>(Instant)> at;
};

// The system's local time zone.
LocalDateTime local_now();
std::optional<LocalDateTime> local_from_wall(const WallTime& wall);
std::optional<LocalDateTime> local_at(Instant instant);
LocalClock local_clock_system();

// A zone `utc_offset` off UTC all year, its now fixed at `now`.
LocalClock local_clock_fixed(Instant now, std::chrono::seconds utc_offset);

// The local date and "%H:%M" of `t` by its stored offset.
LocalDate local_date(const LocalDateTime& t);
std::string local_hh_mm(const LocalDateTime& t);

}  // namespace wendivalo::platform
