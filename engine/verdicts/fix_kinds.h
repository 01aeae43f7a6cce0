// The seven corner fixes a driver can make and the finder that tells which of
// them a text asks for, in English and Brazilian Portuguese: a push-to-talk
// question, a line about to be said, or a finding. Also the parser of one line
// of the per-corner fix list the track facts write.
//
//   digest_read_the_data_kinds("brake a little later")      -> {brake_later}
//   digest_read_the_data_kinds("don't brake later")         -> {}
//   digest_read_the_data_kinds("alivia o freio e acelera com calma")
//                                                           -> {less_pressure, smoother}
//   collect_kind_codes("brake_later,exit")                  -> {brake_later, exit}
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine {

enum class FixKind : std::uint8_t {
  brake_later = 0,
  brake_earlier = 1,
  less_pressure = 2,
  throttle_sooner = 3,
  more_speed = 4,
  exit = 5,
  smoother = 6,
};

inline constexpr std::size_t fix_kind_count = 7;

// The names as findings and fix lists write them, indexed by code.
inline constexpr std::array<std::string_view, fix_kind_count> fix_kind_names = {
    "brake_later", "brake_earlier", "less_pressure", "throttle_sooner",
    "more_speed",  "exit",          "smoother",
};

constexpr std::uint8_t fix_kind_code(FixKind kind) { return static_cast<std::uint8_t>(kind); }

constexpr std::string_view fix_kind_name(FixKind kind) {
  return fix_kind_names[fix_kind_code(kind)];
}

// The kind of a code 0..6; nothing for any other code.
constexpr std::optional<FixKind> fix_kind_from_code(std::uint8_t code) {
  if (code >= fix_kind_count) return std::nullopt;
  return static_cast<FixKind>(code);
}

// One parsed line of the per-corner fix list.
struct CornerFixLine {
  std::string name;    // the corner
  std::string detail;  // the line's second field as written (the corner's turns)
  std::vector<FixKind> kinds;
  bool spin = false;             // the corner is the fact `spin_corner`
  std::optional<double> loss_s;  // `corner_<n>_loss` of the line's place, n = 1..12

  bool operator==(const CornerFixLine&) const = default;
};

// The fixes the text asks for, without repeats, in the order found. Reads the
// switch `ptt.read_the_data` (numbers, placeholders and units between a pedal
// word and "depois"/"antes" keep them close).
std::vector<FixKind> digest_read_the_data_kinds(std::string_view text);

// Exact, case-sensitive match of the seven names.
std::optional<FixKind> read_data_kind_from_name(std::string_view name);

// The text split at every ","; each piece, untrimmed, read as a name; pieces
// that are no name are skipped, repeats kept.
std::vector<FixKind> collect_kind_codes(std::string_view text);

// The first known name of a comma-separated code list, read as
// collect_kind_codes reads each piece; `codes` is left just after it, or
// empty when no known name is left. Every reader of a code list goes
// through it:
//
//   std::string_view rest = "bogus,exit,smoother";
//   corner_fix_first_word(rest)  -> exit, rest "smoother"
std::optional<FixKind> corner_fix_first_word(std::string_view& codes);

// Line `n0` (from 0) of the fix list: "name<TAB>detail<TAB>kinds". None when
// the line names no valid kind and its corner is not the spin corner.
std::optional<CornerFixLine> corner_fix_line_parse(std::size_t n0, std::string_view line,
                                                   const Facts& facts);

// Owned copies of the key and its value when the facts hold the key.
std::optional<std::pair<std::string, std::string>> facts_entry_owned(const Facts& facts,
                                                                     std::string_view key);

}  // namespace wendivalo::engine
