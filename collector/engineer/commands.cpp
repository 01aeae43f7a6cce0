/*
 * Carries out the command word of a driver's answer on EngineerState. engineer_apply_command
 * compares the word with one fixed string after another: a match changes the state directly, goes
 * through a helper, or queues an answer in the guard, and a word without a match goes on to the
 * guard's radio switches. The alarm path runs from alarm_from_answer to clock_time_read and
 * two_digits, and none at any stage becomes none for the alarm.
 */
#include "collector/engineer/commands.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "base/files.h"
#include "collector/records/small_files.h"
#include "engine/digest/digest_commands.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/answers/answer_queue.h"
#include "engine/guard/review/radio_commands.h"
#include "engine/moments/watched_car.h"

namespace wendivalo::collector {
namespace {

constexpr double kDaySeconds = 86'400;
// Beyond this many seconds from now an alarm cannot be held as an instant.
constexpr double kFarthestAlarmS = 9.0e9;

// ASCII digits only, whatever the locale; std::isdigit would be undefined for a negative char.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One or two digits from `at`; none when there is none.
std::optional<int> two_digits(std::string_view text, std::size_t& at) {
  int value = 0;
  std::size_t taken = 0;
  // Stops after two digits and leaves `at` on the first character not taken: "123" gives 12 with
  // `at` on the 3, which the caller then refuses.
  while (at < text.size() && taken < 2 && is_digit(text[at])) {
    value = value * 10 + (text[at] - '0');
    ++at;
    ++taken;
  }
  // Tests the count, not the value, because "0" is a valid number.
  if (taken == 0) return std::nullopt;
  return value;
}

void set_radio_level(EngineerState& state, const AskAnswer& answer) {
  if (!answer.radio) return;
  state.guard.radio_levels = *answer.radio;
  // So the settings and the page see the change too.
  if (state.shared_levels) {
    // The shared copy is written under its lock, which is held only for this assignment; the
    // guard's own copy is set before it, without the lock.
    std::unique_lock lock(state.shared_levels->lock);
    state.shared_levels->levels = *answer.radio;
  }
}

void add_dirty_driver(EngineerState& state, const AskAnswer& answer) {
  if (!answer.driver) return;
  const std::string& name = *answer.driver;
  // A name already listed ends here, so the digest is not set again and the file is not rewritten.
  if (std::find(state.dirty_drivers.begin(), state.dirty_drivers.end(), name) !=
      state.dirty_drivers.end()) {
    return;
  }
  state.dirty_drivers.push_back(name);
  engine::digest_set_dirty_drivers(state.digest, state.dirty_drivers);
  // A failed write is silent: the list in memory is changed already.
  if (state.dirty_drivers_path) {
    (void)base::write_file_atomic(*state.dirty_drivers_path,
                                  dirty_drivers_to_json(state.dirty_drivers));
  }
}

}  // namespace

// "7:05" reads 7, steps over the colon, reads 5 and ends exactly at the end of the text. "123:00"
// fails at the colon test, "12:345" at the end test and "24:00" at the range test.
std::optional<std::pair<int, int>> clock_time_read(std::string_view text) {
  std::size_t at = 0;
  const std::optional<int> hour = two_digits(text, at);
  if (!hour || at >= text.size() || text[at] != ':') return std::nullopt;
  ++at;
  const std::optional<int> minute = two_digits(text, at);
  if (!minute || at != text.size()) return std::nullopt;
  if (*hour > 23 || *minute > 59) return std::nullopt;
  return std::make_pair(*hour, *minute);
}

std::optional<platform::LocalDateTime> alarm_from_answer(const platform::LocalClock& clock,
                                                         const AskAnswer& answer) {
  const platform::LocalDateTime now = clock.now();
  if (answer.in_min) {
    const double seconds = std::trunc(*answer.in_min * 60.0);
    // Checked before the cast below, since converting a NaN or an out-of-range double to an
    // integer is undefined. Fractions of a second are already cut: 0.33 minutes is 19.8 s and
    // becomes 19.
    if (!std::isfinite(seconds) || std::fabs(seconds) > kFarthestAlarmS) return std::nullopt;
    return clock.at(now.instant + std::chrono::seconds(static_cast<std::int64_t>(seconds)));
  }
  if (!answer.at) return std::nullopt;
  const std::optional<std::pair<int, int>> hh_mm = clock_time_read(*answer.at);
  if (!hh_mm) return std::nullopt;
  const std::optional<platform::LocalDateTime> today = clock.from_wall(
      platform::WallTime{platform::local_date(now), hh_mm->first, hh_mm->second, 0});
  if (!today) return std::nullopt;
  // Strictly later, with the seconds taken as 0: "14:30" asked at 14:30:20 has passed already and
  // goes to the next day.
  if (today->instant > now.instant) return today;
  return clock.at(today->instant + std::chrono::seconds(static_cast<std::int64_t>(kDaySeconds)));
}

void engineer_apply_command(EngineerState& state, const AskAnswer& answer,
                            const snapshot::GameSnapshot& snapshot, double t) {
  const std::string& word = answer.command;
  if (word == "radio_level") {
    set_radio_level(state, answer);
  } else if (word == "alarm_clear") {
    state.alarm.reset();
  } else if (word == "pit_box") {
    engine::answer_enqueue_local(
        state.guard, t, engine::digest_pit_box_state(state.digest, snapshot, state.portuguese));
  } else if (word == "fuel_for") {
    engine::answer_enqueue_local(
        state.guard, t,
        engine::digest_fuel_for_answer(state.digest, answer.minutes, answer.laps, snapshot,
                                       state.portuguese));
  } else if (word == "fuel_safe") {
    state.digest.fuel_margin_laps = 1.0;
  } else if (word == "fuel_risky" || word == "fuel_reset") {
    state.digest.fuel_margin_laps = 0.0;
  } else if (word == "repeat") {
    engine::answer_enqueue_repeat(state.guard, t);
  } else if (word == "quiet") {
    // The answer's own duration counts only while its feature is on; otherwise the default
    // applies, even if a duration was given.
    const double seconds =
        answer.quiet_s && engine::feature_on("s2.hush") ? *answer.quiet_s : engine::kQuietDefaultS;
    engine::guard_quiet_for(state.guard, t, seconds);
  } else if (word == "watch") {
    // An absent name and an empty one both reach the digest as none.
    std::optional<std::string> name;
    if (answer.watch && !answer.watch->empty()) name = *answer.watch;
    engine::digest_set_watched_car(state.digest, std::move(name));
  } else if (word == "alarm") {
    // Assigned even when none comes back, so an unreadable time also removes an alarm set earlier.
    state.alarm = alarm_from_answer(state.local_clock, answer);
  } else if (word == "dirty") {
    add_dirty_driver(state, answer);
  } else {
    (void)engine::guard_apply_radio_command(state.guard, t, word);
  }
}

}  // namespace wendivalo::collector
