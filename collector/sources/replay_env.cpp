/*
 * Turns the texts of a replay run's environment variables into a configuration, an end time and a
 * list of presses. The parse functions work on the text alone, and the readers at the end fetch a
 * variable and pass it on, so parsing can be tested without touching the environment. Text that
 * does not parse falls back to a default, to nothing or to a shorter list, and no error is
 * reported.
 */
#include "collector/sources/replay_env.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/numbers.h"

namespace wendivalo::collector {
namespace {

std::string_view trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// A press time: NaN would never be reached and hold every later press back.
std::optional<double> press_time(std::string_view text) {
  auto value = base::parse_double(trim(text));
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// The view points into the environment's own storage, so nothing is copied. A variable set to an
// empty text still counts as set.
std::optional<std::string_view> env_text(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

}  // namespace

ReplayConfig replay_config_parse(std::string_view text) {
  ReplayConfig config;
  // The last "@" splits, so a folder may contain one itself: "/a@b/run@2" gives "/a@b/run" at
  // speed 2.
  const auto at = text.rfind('@');
  if (at == std::string_view::npos) {
    config.path = std::filesystem::path(std::string(text));
    return config;
  }
  config.path = std::filesystem::path(std::string(text.substr(0, at)));
  const auto speed = base::parse_double(text.substr(at + 1));
  // Pacing divides by the speed: only a positive finite one can work.
  if (speed && std::isfinite(*speed) && *speed > 0) config.speed = *speed;
  return config;
}

std::optional<double> replay_until_parse(std::string_view text) {
  auto value = base::parse_double(text);
  // NaN is refused because no time compares greater than it. An infinite value passes and is
  // simply never reached.
  if (!value || std::isnan(*value)) return std::nullopt;
  return value;
}

std::vector<ReplayPress> replay_presses_parse(std::string_view text) {
  std::vector<ReplayPress> presses;
  std::size_t from = 0;
  while (from <= text.size()) {
    auto comma = text.find(',', from);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view item = text.substr(from, comma - from);
    // For "12-15=q.wav, 40-41" (18 characters) this becomes 12, then 19, which ends the loop.
    from = comma + 1;

    ReplayPress press;
    // The file is cut off before the dash is looked for, so a dash in its name cannot be taken for
    // the one between the times.
    if (const auto eq = item.find('='); eq != std::string_view::npos) {
      press.file = std::filesystem::path(std::string(trim(item.substr(eq + 1))));
      item = item.substr(0, eq);
    }
    const auto dash = item.find('-');
    if (dash == std::string_view::npos) continue;
    const auto start = press_time(item.substr(0, dash));
    const auto end = press_time(item.substr(dash + 1));
    if (!start || !end) continue;
    press.start = *start;
    press.end = *end;
    presses.push_back(std::move(press));
  }
  return presses;
}

std::optional<ReplayConfig> replay_config_from_env() {
  const auto text = env_text("WENDIVALO_REPLAY");
  if (!text) return std::nullopt;
  return replay_config_parse(*text);
}

std::optional<double> replay_until_from_env() {
  const auto text = env_text("WENDIVALO_REPLAY_UNTIL");
  if (!text) return std::nullopt;
  return replay_until_parse(*text);
}

std::vector<ReplayPress> replay_presses_from_env() {
  const auto text = env_text("WENDIVALO_PRESSES");
  if (!text) return {};
  return replay_presses_parse(*text);
}

}  // namespace wendivalo::collector
