// Reading Le Mans Ultimate's results stream for the player: what a "<Penalty"
// line says about the player's car and what an "<Incident" line says about a
// contact involving the player. The readers are pure; the collectors remember
// the lines already handled, since the stream repeats every line in every
// snapshot.
//
//   lmu_results_penalties(R"(<Penalty et="268.8">Ana Souza served 1st Drive Thru)", "ana souza")
//     -> Served{}
//   lmu_results_penalties("<Penalty et=\"118.5\">Ana Souza received Drive Thru penalty, 0s, "
//                         "0laps for &quot;Speeding&quot;. Result: penalties=1</Penalty>",
//                         "Ana Souza")
//     -> Penalty{"Drive Thru", "Speeding", 0}
//   lmu_incident_contact("<Incident>Ana Souza(4) reported contact (375.85) with another "
//                        "vehicle Rui Lima(18)</Incident>", "Ana Souza")
//     -> IncidentContact{"Rui Lima", 375.85}
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "engine/events/stream_mark.h"
#include "snapshot/car_snapshot.h"
#include "snapshot/f1_records.h"

namespace wendivalo::engine {

// A penalty was given. `kind` is the game's word ("Time", "Stop/Go",
// "Drive Thru"); `seconds` is 0 when not given.
struct Penalty {
  std::string kind;
  std::string reason;
  double seconds = 0;

  bool operator==(const Penalty&) const = default;
};
struct Served {
  bool operator==(const Served&) const = default;
};
// A penalty left unserved at the finish, added to the time.
struct TimeAdded {
  double seconds = 0;

  bool operator==(const TimeAdded&) const = default;
};
struct Disqualified {
  bool operator==(const Disqualified&) const = default;
};
// Only the game's own notices give warnings; `count` is how many the game has
// given for that reason.
struct Warning {
  std::string text;
  std::uint8_t count = 0;

  bool operator==(const Warning&) const = default;
};

// One penalty fact about the player.
using PenaltyItem = std::variant<Penalty, Served, TimeAdded, Disqualified, Warning>;

// One contact involving the player. `partner` is the other driver's cleaned
// name; none when the player hit something that is not a car.
struct IncidentContact {
  std::optional<std::string> partner;
  double magnitude = 0;

  bool operator==(const IncidentContact&) const = default;
};

// The value of the first ` name="` in the line up to the next '"' (values are
// not escaped); none when the attribute or its closing quote is missing.
std::optional<std::string_view> results_attribute(std::string_view line, std::string_view name);
// The attribute read as a finite decimal number.
std::optional<double> results_attribute_number(std::string_view line, std::string_view name);

// A name as the incident lines write it, without its bracketed car number
// (everything from the last '(' on) and, with s1.online_tag_cut, without an
// online tag ('#' and digits at the end). Trimmed; may be empty.
std::string incident_name_clean(std::string_view text);
// Whether the cleaned text is the player's name trimmed, byte for byte.
bool incident_name_is(std::string_view player_name, std::string_view text);

// What a penalty line says about the player, whose name is compared trimmed
// and lower-cased: Penalty or Disqualified from a line with a Driver
// attribute; from a line that words it as a sentence starting with the
// driver's name (its entities decoded), Penalty or Disqualified when the
// driver "received" one, Served or TimeAdded. Anything else gives nothing.
std::optional<PenaltyItem> lmu_results_penalties(std::string_view line,
                                                 std::string_view player_name);

// A contact reported by the player, or by another driver naming the player as
// the other vehicle. Contacts with objects count only when the player reports
// them. A magnitude that does not read gives nothing.
std::optional<IncidentContact> lmu_incident_contact(std::string_view line,
                                                    std::string_view player_name);

// The incident lines already handled, and how far the stream was read: only
// the lines added since are looked at, and a stream read again whole is
// checked against the set, which gives the same contacts as a scan of every
// line.
struct SeenLines {
  std::unordered_set<std::string> lines;
  StreamMark mark;

  bool operator==(const SeenLines&) const = default;
};

// The contacts of the lines not met before, in line order. Every line met goes
// into the set, whether it gives a contact or not.
std::vector<IncidentContact> incident_contacts_collect(const std::vector<std::string>& lines,
                                                       SeenLines& seen,
                                                       const snapshot::CarSnapshot& player);

// The penalty lines not yet handled that read as the player's
// disqualification (the line itself), then the ids of the game's
// disqualification notices for the player's car that are not yet handled.
// Only looks: the caller adds what it says to `seen_notices`.
std::vector<std::string> dq_notices_unseen(const std::vector<std::string>& penalty_lines,
                                           const std::vector<snapshot::F1PenaltyEvent>& notices,
                                           const std::unordered_set<std::string>& seen_notices,
                                           const snapshot::CarSnapshot& player);

}  // namespace wendivalo::engine
