// The iRacing session-info text (the YAML block the game writes into the
// telemetry image) read into an IracingSessionInfo: track, sessions with
// their results, drivers, the player's car limits, sectors and the car setup.
//
// The reader is a small line-based one for the block style the game writes,
// not a general YAML parser: one "key: value" per line, nesting by spaces,
// list items starting with "- ", optional double quotes around a value.
// Nothing else has a meaning; in particular "#" starts no comment, so
// "TeamName: Team Antti Pihlaja #37" keeps the whole name. It never fails: a
// missing or unreadable value gives that field's empty or absent value.
//
//   IracingSessionInfo info = iracing_session_info(view.session_info);
//   if (info.driver_car_idx) ...
//
// Nesting deeper than kYamlMaxDepth levels is not kept (the too-deep value
// reads as an empty scalar), so neither building, copying nor destroying a
// tree can exhaust the stack whatever the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace wendivalo::iracing {

inline constexpr std::size_t kYamlMaxDepth = 64;

// One kept line of the text.
struct YamlLine {
  std::string value;               // quotes removed; empty when the line has only a key
  std::size_t indent = 0;          // column of the content (after "- " for an item)
  std::optional<std::string> key;  // absent for an item without a key
  bool item = false;               // starts with "- " or is "-" alone
};

struct YamlNode;
struct YamlEntry;

struct YamlScalar {
  std::string text;
};
// Keys are not unique; lookups take the first entry with the key.
struct YamlMapping {
  std::vector<YamlEntry> entries;
};
struct YamlSequence {
  std::vector<YamlNode> items;
};

struct YamlNode {
  std::variant<YamlScalar, YamlMapping, YamlSequence> value;
};

struct YamlEntry {
  std::string key;
  YamlNode node;
};

// The kept lines of `text`, in order (the first pass of yaml_parse).
std::vector<YamlLine> yaml_lines(std::string_view text);

// The whole text as one root Mapping (possibly empty). Lines whose
// indentation fits no open mapping start a new one whose entries join the root.
YamlNode yaml_parse(std::string_view text);

// The node at a dotted path of Mapping keys ("WeekendInfo.TrackName"), each
// part taking the first entry with that key; null when a part finds nothing
// or meets a node that is not a Mapping.
const YamlNode* yaml_path(const YamlNode& node, std::string_view path);

// The leading number of a Scalar: digits and points, a sign first only, read
// as a decimal ("5.83 km" -> 5.83, "1e3" -> 1, "0xundefined" -> 0); nothing
// for another node kind or a text with no number at its start.
std::optional<double> yaml_number(const YamlNode& node);

// The Scalar's text, or nothing for another kind of node.
const std::string* yaml_scalar(const YamlNode& node);

struct IracingResult {
  std::size_t car_idx = 0;
  std::int32_t position = 0;
  std::int32_t class_position = 0;  // counted from 1; 0 = unknown
  std::int32_t laps_complete = 0;
  std::optional<double> fastest_s;
  std::optional<double> last_s;
  std::int32_t incidents = 0;
  std::string reason_out;
};

struct IracingSessionEntry {
  std::string session_type;       // as the game writes it
  std::string kind = "practice";  // "race", "qualifying", "warmup", "testday" or "practice"
  std::int32_t number = -1;
  std::optional<std::int32_t> laps;  // 1 to 32766
  std::optional<double> time_s;      // above 0 and below one week
  std::vector<IracingResult> results;
};

struct IracingDriver {
  std::size_t car_idx = 0;
  std::string user_name;
  std::string car_number;
  std::string car_screen_name;
  std::string car_class_short_name;
  std::int32_t class_id = 0;
  std::optional<double> class_est_lap_s;
  std::optional<std::int32_t> incidents;
  bool is_pace_car = false;
  bool is_spectator = false;
  bool is_ai = false;
};

struct IracingSessionInfo {
  std::string track_name;
  double track_length_m = 0;
  std::optional<double> pit_speed_limit;
  std::vector<IracingSessionEntry> sessions;
  std::optional<std::size_t> driver_car_idx;  // below 255
  std::optional<std::size_t> pace_car_idx;    // below 255
  std::vector<IracingDriver> drivers;
  std::optional<double> fuel_kg_per_litre;
  std::optional<double> fuel_max_litres;
  std::optional<std::int32_t> incident_limit;  // 1 to 999
  std::optional<double> red_line;
  std::vector<double> sector_starts;
  std::optional<YamlNode> car_setup;  // carried along, not interpreted
};

IracingSessionInfo iracing_session_info(std::string_view text);

// The readers of one list element. The driver and result readers refuse an
// element without a usable car index (or position).
IracingSessionEntry iracing_session_entry(const YamlNode& node);
std::optional<IracingDriver> iracing_driver_entry(const YamlNode& node);
std::optional<IracingResult> iracing_result_entry(const YamlNode& node);

// The lists, in input order: every session element, the accepted drivers and
// results, the numeric SectorStartPct of each sector mapping.
std::vector<IracingSessionEntry> iracing_sessions_list(const std::vector<YamlNode>& nodes);
std::vector<IracingDriver> iracing_drivers_list(const std::vector<YamlNode>& nodes);
std::vector<IracingResult> iracing_results_list(const std::vector<YamlNode>& nodes);
std::vector<double> iracing_sector_starts(const std::vector<YamlNode>& nodes);

}  // namespace wendivalo::iracing
