// Facts maps drawn from a byte source (a fuzzer's input or a seeded
// generator): the keys the guard's rules read, each with a value of the form
// the digest writes (gaps "1.7", places "4", lap times "1:32.4", names, phase
// words). Values never hold a brace or a private-use character, so any that
// reaches a checked line came from the server's text.
//
//   std::mt19937 rng(7);
//   Facts facts = random_facts([&] { return static_cast<std::uint8_t>(rng()); }, 40);
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/utf.h"
#include "engine/records/facts.h"

namespace wendivalo::engine::testing {

enum class FactForm : std::uint8_t {
  gap,       // seconds with one decimal
  place,     // 1 to 40
  count,     // 0 to 59
  lap_time,  // m:ss.s
  name,
  phase,
  session,
  pits,
  yes,
  car_class,
  trend,
};

struct FactKey {
  std::string_view key;
  FactForm form;
};

inline constexpr FactKey kRandomFactKeys[] = {
    {"gap_ahead", FactForm::gap},
    {"gap_behind", FactForm::gap},
    {"driver_ahead", FactForm::name},
    {"driver_behind", FactForm::name},
    {"class_place", FactForm::place},
    {"place", FactForm::place},
    {"start_class_place", FactForm::place},
    {"laps_left", FactForm::count},
    {"lap", FactForm::count},
    {"laps_done", FactForm::count},
    {"last_lap", FactForm::lap_time},
    {"best_lap", FactForm::lap_time},
    {"phase", FactForm::phase},
    {"session_kind", FactForm::session},
    {"caution_pits", FactForm::pits},
    {"caution", FactForm::phase},
    {"time_left_min", FactForm::count},
    {"fuel_laps", FactForm::gap},
    {"my_class", FactForm::car_class},
    {"trend_ahead", FactForm::trend},
    {"trend_behind", FactForm::trend},
    {"gap_moving_ahead", FactForm::gap},
    {"gap_moving_behind", FactForm::gap},
    {"space_ahead_s", FactForm::gap},
    {"space_behind_s", FactForm::gap},
    {"sector_no", FactForm::count},
    {"sector_gap_no", FactForm::count},
    {"sector_gap_driver", FactForm::name},
    {"corner_loss", FactForm::gap},
    {"damage_t", FactForm::gap},
    {"in_pit_lane", FactForm::yes},
    {"pit_entry_passed", FactForm::yes},
    {"tyre_flat", FactForm::yes},
    {"leader_flag", FactForm::yes},
    {"pitting", FactForm::yes},
    {"let_by", FactForm::name},
    {"hottest_tyre_c", FactForm::count},
    {"reach_ahead", FactForm::count},
    {"energy_laps", FactForm::gap},
    {"tc", FactForm::count},
};

inline std::string random_fact_value(FactForm form, std::uint8_t a, std::uint8_t b) {
  static constexpr std::string_view kNames[] = {"Emma Sutherland", "Caio Teixeira", "Kenji Mori",
                                                "Driver 7",        "Zoë Ölund",     "Ana Reis"};
  static constexpr std::string_view kPhases[] = {"green", "full_course_yellow", "formation",
                                                 "local_yellow", "finished"};
  static constexpr std::string_view kSessions[] = {"race", "qualify", "practice"};
  static constexpr std::string_view kClasses[] = {"GT3", "LMP2", "Hypercar"};
  static constexpr std::string_view kTrends[] = {"closing", "pulling_away", "steady"};
  char buf[32];
  switch (form) {
    case FactForm::gap:
      std::snprintf(buf, sizeof buf, "%d.%d", a % 12, b % 10);
      return buf;
    case FactForm::place:
      return std::to_string(1 + a % 40);
    case FactForm::count:
      return std::to_string(a % 60);
    case FactForm::lap_time:
      std::snprintf(buf, sizeof buf, "%d:%02d.%d", 1 + a % 2, a % 60, b % 10);
      return buf;
    case FactForm::name:
      return std::string(kNames[a % std::size(kNames)]);
    case FactForm::phase:
      return std::string(kPhases[a % std::size(kPhases)]);
    case FactForm::session:
      return std::string(kSessions[a % std::size(kSessions)]);
    case FactForm::pits:
      return a % 2 ? "open" : "closed";
    case FactForm::yes:
      return "yes";
    case FactForm::car_class:
      return std::string(kClasses[a % std::size(kClasses)]);
    case FactForm::trend:
      return std::string(kTrends[a % std::size(kTrends)]);
  }
  return {};
}

// Up to `most` facts, three bytes each (key, two for the value), while the
// source lasts: `next` gives the next byte, or nothing at its end.
template <class NextByte>
Facts random_facts(NextByte&& next, std::size_t most) {
  Facts facts;
  for (std::size_t i = 0; i < most; ++i) {
    const auto k = next(), a = next(), b = next();
    if (!k || !a || !b) break;
    const FactKey& key = kRandomFactKeys[*k % std::size(kRandomFactKeys)];
    facts[std::string(key.key)] = random_fact_value(key.form, *a, *b);
  }
  return facts;
}

// A character U+E000 to U+F8FF, the private-use marks the guard works with;
// invalid UTF-8 counts as holding one.
inline bool text_has_private_use(std::string_view text) {
  if (!base::utf8_valid(text)) return true;
  for (const char32_t c : base::utf8_to_u32(text))
    if (c >= 0xE000 && c <= 0xF8FF) return true;
  return false;
}

}  // namespace wendivalo::engine::testing
