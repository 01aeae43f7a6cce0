// The corner facts of one made-up track, written the way the digest's track
// facts write them, for the tests of the corner claims: twenty guide corners
// (one without a name, as some guides have; the famous Farol over turns 18
// and 19; Moinho at turn 8; numbered turns up to 23), a finding on five of
// them and the losses of three.
//
//   const Facts facts = corner_facts_fixture();
//   fact_text(facts, "corner_fixes")  -> "Harbour Hairpin\t1\tbrake_later,exit\n..."
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine::testing {

struct FixtureCorner {
  std::string_view name;   // empty: the guide has no name for it
  std::string_view turns;  // empty: not numbered
  std::string_view kind;
  bool famous = false;
  std::string_view fixes;  // the finding's fix words, comma-joined
};

// In lap order; the position is the `{corner_N_*}` number less one.
inline constexpr std::array<FixtureCorner, 20> kFixtureCorners{{
    {"Harbour Hairpin", "1", "hairpin", true, "brake_later,exit"},
    {"Esses", "2-3", "fast", false, "less_pressure"},
    {"Variante Nord", "4-6", "chicane", false, ""},
    {"Moinho", "8", "slow", false, "brake_later"},
    {"", "", "medium", true, ""},
    {"Lesmo 1", "9", "medium", false, ""},
    {"Lesmo 2", "10", "medium", false, ""},
    {"Turn 11", "11", "fast", false, ""},
    {"Curva Grande", "12", "fast", true, ""},
    {"Pinheirinho", "13", "slow", false, ""},
    {"Bico de Pato", "14", "hairpin", false, "exit"},
    {"Mergulho", "15", "medium", false, ""},
    {"Junção", "16", "slow", false, ""},
    {"Subida", "17", "fast", false, ""},
    {"Farol", "18-19", "chicane", true, "smoother"},
    {"Bus", "20", "chicane", false, ""},
    {"Cotovelo", "", "fast", false, ""},
    {"Esplanada", "21", "medium", false, ""},
    {"Ponte", "22", "slow", false, ""},
    {"Última", "23", "medium", false, ""},
}};

inline std::string fixture_lines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) {
    if (!joined.empty()) joined += '\n';
    joined += line;
  }
  return joined;
}

// "Lesmo 1" -> {"Lesmo", "1"}.
inline std::optional<std::pair<std::string, std::string>> fixture_numbered(std::string_view name) {
  const std::size_t space = name.rfind(' ');
  if (space == std::string_view::npos || space + 1 == name.size()) return std::nullopt;
  for (const char c : name.substr(space + 1))
    if (c < '0' || c > '9') return std::nullopt;
  return std::pair{std::string(name.substr(0, space)), std::string(name.substr(space + 1))};
}

inline Facts corner_facts_fixture() {
  std::vector<std::string> names;
  std::vector<std::string> turns;
  std::vector<std::string> famous;
  std::vector<std::string> fixes;
  for (const FixtureCorner& c : kFixtureCorners)
    if (!c.name.empty()) names.emplace_back(c.name);
  for (const FixtureCorner& c : kFixtureCorners)
    if (!c.turns.empty()) names.push_back("T" + std::string(c.turns));
  for (std::size_t i = 0; i + 1 < kFixtureCorners.size(); ++i) {
    const auto a = fixture_numbered(kFixtureCorners[i].name);
    const auto b = fixture_numbered(kFixtureCorners[i + 1].name);
    if (!a || !b || a->first != b->first) continue;
    names.push_back(a->first + " " + a->second + " e " + b->second);
    names.push_back(a->first + " " + a->second + " and " + b->second);
  }
  for (const FixtureCorner& c : kFixtureCorners) {
    const std::string name(c.name);
    if (!c.turns.empty())
      turns.push_back(name + "\t" + std::string(c.turns) + "\t" + std::string(c.kind));
    if (c.famous) famous.push_back(name);
    fixes.push_back(name + "\t" + std::string(c.turns) + "\t" + std::string(c.fixes));
  }
  return Facts{
      {"corners", fixture_lines(names)},
      {"corner_turns", fixture_lines(turns)},
      {"corner_famous", fixture_lines(famous)},
      {"corner_fixes", fixture_lines(fixes)},
      {"corner_1_loss", "0.4"},
      {"corner_1_delta", "12"},
      {"corner_4_loss", "0.3"},
      {"corner_4_delta", "8"},
      {"corner_loss", "0.4"},
      {"drivers", "Ana Souza\nRui Lima\nMax Ng\nLucas  Ferreira \nJo"},
  };
}

}  // namespace wendivalo::engine::testing
