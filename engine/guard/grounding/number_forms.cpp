/*
 * Scans text once from left to right and copies it byte by byte, except where a full lap time
 * starts, which is rewritten from a count of whole tenths. Comma replacement runs before that
 * scan, because the lap-time match accepts only a point: "1:23,46" becomes "1:23.46" and then
 * "1:23.5".
 */
#include "engine/guard/grounding/number_forms.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/numbers.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

bool digit_at(std::string_view text, std::size_t pos) {
  return pos < text.size() && is_ascii_digit(text[pos]);
}

struct LapTime {
  std::size_t end = 0;  // one past its last decimal
  std::int64_t tenths = 0;
};

// The lap time with two or more decimals that starts at `start`, if one does.
std::optional<LapTime> lap_time_at(std::string_view text, std::size_t start) {
  std::size_t pos = start;
  while (digit_at(text, pos)) ++pos;
  const std::size_t minute_digits = pos - start;
  if (minute_digits < 1 || minute_digits > 2) return std::nullopt;
  if (pos >= text.size() || text[pos] != ':') return std::nullopt;
  const std::size_t seconds_at = pos + 1;
  if (!digit_at(text, seconds_at) || !digit_at(text, seconds_at + 1)) return std::nullopt;
  const std::size_t point = seconds_at + 2;
  if (point >= text.size() || text[point] != '.') return std::nullopt;
  std::size_t end = point + 1;
  while (digit_at(text, end)) ++end;
  // A single decimal is already in tenths, so the text is left alone.
  if (end - (point + 1) < 2) return std::nullopt;

  const std::optional<double> minutes = base::parse_double(text.substr(start, minute_digits));
  const std::optional<double> seconds =
      base::parse_double(text.substr(seconds_at, end - seconds_at));
  if (!minutes || !seconds) return std::nullopt;
  // Seconds above 59 are not rejected but carry into the minutes: "1:75.25" is 135.25 s, 1353
  // tenths, written "2:15.3".
  const double total = *minutes * 60 + *seconds;
  // Whole tenths from here on, so 59.96 s can only come out as a full minute.
  return LapTime{end, static_cast<std::int64_t>(base::round_half_away(total * 10))};
}

}  // namespace

std::string round_lap_times_to_tenths(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Only the first digit of a run may start a match; otherwise "111:23.45" would fail at its
    // first digit and then match from the second.
    const bool may_start =
        is_ascii_digit(text[pos]) && (pos == 0 || !is_ascii_digit(text[pos - 1]));
    const std::optional<LapTime> time = may_start ? lap_time_at(text, pos) : std::nullopt;
    if (!time) {
      out += text[pos];
      ++pos;
      continue;
    }
    const std::int64_t minutes = time->tenths / 600;
    // Stays within 0 to 599, so each division below yields one digit: 1:59.96 gives 1200 tenths,
    // minutes 2 and rest 0, hence "2:00.0".
    const std::int64_t rest = time->tenths - minutes * 600;  // tenths of a second
    out += std::to_string(minutes);
    out += ':';
    out += static_cast<char>('0' + rest / 100);
    out += static_cast<char>('0' + rest / 10 % 10);
    out += '.';
    out += static_cast<char>('0' + rest % 10);
    pos = time->end;
  }
  return out;
}

std::string normalize_number_text(std::string_view text) {
  std::string commas(text);
  // Starting at 1 and stopping before the last byte keeps both neighbours in range; texts shorter
  // than three bytes skip the loop.
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] == ',' && is_ascii_digit(text[i - 1]) && is_ascii_digit(text[i + 1]))
      commas[i] = '.';
  }
  return round_lap_times_to_tenths(commas);
}

}  // namespace wendivalo::engine
