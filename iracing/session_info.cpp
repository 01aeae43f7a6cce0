/*
 * Reads the session-info text in two stages. LineCursor yields one kept line at a time as slices
 * of the text, and build_mapping consumes them recursively, using indentation alone to decide
 * nesting, into a tree that owns its strings. The typed readers then pick values out of that tree
 * by dotted path or key, and give a default or an absent value where a lookup or number fails.
 * iracing_session_info runs both stages; its tree is local, so whatever it returns is copied out.
 */
#include "iracing/session_info.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

#include "base/numbers.h"
#include "base/utf.h"

namespace wendivalo::iracing {
namespace {

// A kept line as slices of the text: unquoting only drops the outer quotes,
// so key and value are always substrings and nothing is copied per line.
struct LineView {
  // key and value point into the text being read, so a LineView must not outlive it.
  std::string_view key;
  bool has_key = false;
  std::string_view value;
  std::size_t indent = 0;
  bool item = false;
};

// `line` as a kept line, or nothing for a blank line, a document marker or a
// line that is neither a key nor a list item.
std::optional<LineView> read_line(std::string_view line) {
  const std::string_view trimmed = base::trim_white_space(line);
  if (trimmed.empty()) return std::nullopt;
  // Cuts trailing white space only. The leading spaces have to stay, since they are counted below
  // as the indentation.
  line = line.substr(0, static_cast<std::size_t>(trimmed.data() + trimmed.size() - line.data()));

  std::size_t lead = 0;
  while (lead < line.size() && line[lead] == ' ') ++lead;
  const std::string_view rest = line.substr(lead);
  if (rest == "---" || rest == "...") return std::nullopt;

  LineView out;
  std::string_view content = rest;
  out.indent = lead;
  // The dash needs a space after it or must stand alone, so "-5" is not a list item.
  if (rest == "-" || rest.starts_with("- ")) {
    out.item = true;
    std::size_t spaces = 1;
    while (spaces < rest.size() && rest[spaces] == ' ') ++spaces;
    content = rest.substr(spaces);
    // An item's indentation is where its content starts, not where the dash is. "  - CarIdx: 0"
    // gets 4, the same as a following "    UserName: A", so both lines land in one mapping.
    out.indent = lead + spaces;
  }

  // The first colon followed by a space splits the line: "Name: a: b" has the value "a: b", while
  // "12:30" holds no key.
  const std::size_t colon = content.find(": ");
  if (colon != std::string_view::npos) {
    out.has_key = true;
    out.key = content.substr(0, colon);
    out.value = base::trim_white_space(content.substr(colon + 2));
  } else if (content.ends_with(':')) {
    out.has_key = true;
    out.key = content.substr(0, content.size() - 1);
  } else if (out.item) {
    out.value = content;
  } else {
    return std::nullopt;
  }
  // The size test keeps a lone quote from counting as both the opening and the closing one. A
  // value of two quotes becomes empty, and escapes inside the quotes are left as written.
  if (out.value.size() > 1 && out.value.front() == '"' && out.value.back() == '"') {
    out.value = out.value.substr(1, out.value.size() - 2);
  }
  return out;
}

// Walks the kept lines one at a time. The tree builder only ever looks at
// the line under the cursor, so no list of lines is built: a large text
// costs no memory beyond its tree.
class LineCursor {
 public:
  // Moves to the first kept line at once, so done() and line() are meaningful straight after
  // construction. line() may be called only while done() is false.
  explicit LineCursor(std::string_view text) : text_(text) { advance(); }

  bool done() const { return !current_; }
  const LineView& line() const { return *current_; }
  // How many kept lines the cursor has moved past.
  std::size_t taken() const { return taken_; }

  void advance() {
    // Counts only when a line is being left, so the constructor's call leaves the count at 0.
    if (current_) ++taken_;
    current_.reset();
    while (!current_ && pos_ < text_.size()) {
      std::size_t end = text_.find('\n', pos_);
      const bool last = end == std::string_view::npos;
      if (last) end = text_.size();
      std::string_view line = text_.substr(pos_, end - pos_);
      if (!last && line.ends_with('\r')) line.remove_suffix(1);
      // Steps over the newline. After a last line without one, this is one past the text's size,
      // which ends the loop on the next call.
      pos_ = end + 1;
      current_ = read_line(line);
    }
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::optional<LineView> current_;
  std::size_t taken_ = 0;
};

// Lines deeper than `level` from the cursor on are dropped: the value they
// would build lies too deep to keep.
void skip_deeper(LineCursor& cursor, std::size_t level) {
  while (!cursor.done() && cursor.line().indent > level) cursor.advance();
}

// One Mapping of the lines at indentation `level`, the first of which may be
// a list item. `depth` counts the containers above it, which bounds the
// recursion.
YamlMapping build_mapping(LineCursor& cursor, std::size_t level, std::size_t depth) {
  // Expects the cursor on the mapping's first line and leaves it on the first line that does not
  // belong, which the caller then judges. When the very first line has no key or another
  // indentation, nothing is consumed and the mapping is empty.
  YamlMapping mapping;
  bool first = true;
  while (!cursor.done()) {
    // A copy, because advance() replaces the line the cursor holds while key and value are still
    // needed below.
    const LineView line = cursor.line();
    // An item line may open the mapping but not continue it. With "- CarIdx: 0", "  UserName: A",
    // "- CarIdx: 1", the first two lines form one mapping and the third ends it, although all
    // three have indentation 2.
    if (line.indent != level || (line.item && !first) || !line.has_key) break;
    first = false;
    cursor.advance();
    // Starts as an empty scalar, which is what stays when the key has no value and no deeper
    // lines, or when its content is nested too deeply.
    YamlEntry entry{std::string(line.key), YamlNode{YamlScalar{}}};
    if (!line.value.empty()) {
      // A value on the key's own line rules out children. Deeper lines after it end this mapping
      // at the indentation test.
      entry.node.value = YamlScalar{std::string(line.value)};
    } else if (!cursor.done() && cursor.line().indent > level) {
      // The first deeper line sets the level of the whole child; any greater depth will do. A dash
      // in the key's own column also counts as deeper, since its content starts further right.
      const std::size_t inner = cursor.line().indent;
      if (cursor.line().item) {
        // A sequence and the mappings of its items take two levels.
        if (depth + 2 > kYamlMaxDepth) {
          skip_deeper(cursor, level);
        } else {
          YamlSequence sequence;
          while (!cursor.done() && cursor.line().item && cursor.line().indent == inner) {
            if (cursor.line().has_key) {
              // Consumes at least one line, because the cursor is on an item with a key at exactly
              // this level. The loop therefore always moves on.
              sequence.items.push_back(YamlNode{build_mapping(cursor, inner, depth + 2)});
            } else {
              sequence.items.push_back(YamlNode{YamlScalar{std::string(cursor.line().value)}});
              cursor.advance();
            }
          }
          entry.node.value = std::move(sequence);
        }
      } else if (depth + 1 > kYamlMaxDepth) {
        skip_deeper(cursor, level);
      } else {
        entry.node.value = build_mapping(cursor, inner, depth + 1);
      }
    }
    mapping.entries.push_back(std::move(entry));
  }
  return mapping;
}

// Matches the whole key at this level only and does not split at points, unlike yaml_path. The
// pointer refers into the node's tree and is valid only while that tree is unchanged.
const YamlNode* first_entry(const YamlNode& node, std::string_view key) {
  const auto* mapping = std::get_if<YamlMapping>(&node.value);
  if (mapping == nullptr) return nullptr;
  for (const YamlEntry& entry : mapping->entries) {
    if (entry.key == key) return &entry.node;
  }
  return nullptr;
}

std::optional<double> number_at(const YamlNode& node, std::string_view path) {
  const YamlNode* found = yaml_path(node, path);
  return found ? yaml_number(*found) : std::nullopt;
}

// Zero and negative numbers come back as absent, so callers need no separate test for them.
std::optional<double> positive_at(const YamlNode& node, std::string_view path) {
  const std::optional<double> n = number_at(node, path);
  if (n && *n > 0) return n;
  return std::nullopt;
}

std::string text_at(const YamlNode& node, std::string_view key) {
  const YamlNode* found = first_entry(node, key);
  const std::string* text = found ? yaml_scalar(*found) : nullptr;
  return text ? *text : std::string();
}

// Casting an out-of-range double to an integer is undefined, so the readers convert through these
// helpers instead of a plain cast.
std::int32_t to_i32(double v) { return base::saturating_cast<std::int32_t>(v); }
std::size_t to_size(double v) { return base::saturating_cast<std::size_t>(v); }

// A car index in the session info: present below 255 (the game's "none").
std::optional<std::size_t> small_index_at(const YamlNode& node, std::string_view path) {
  const std::optional<double> n = number_at(node, path);
  if (n && *n >= 0 && *n < 255) return to_size(*n);
  return std::nullopt;
}

const std::vector<YamlNode>* sequence_at(const YamlNode& node, std::string_view path) {
  const YamlNode* found = yaml_path(node, path);
  const auto* sequence = found ? std::get_if<YamlSequence>(&found->value) : nullptr;
  return sequence ? &sequence->items : nullptr;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Looks for words inside the type, ignoring ASCII case, so "Offline Testing" gives "testday". The
// order decides when several match: a text with both "race" and "warmup" is a race. An empty or
// unknown type counts as practice.
std::string session_kind(std::string_view session_type) {
  const std::string lower = ascii_lower(session_type);
  if (lower.find("race") != std::string::npos) return "race";
  if (lower.find("qualify") != std::string::npos) return "qualifying";
  if (lower.find("warmup") != std::string::npos) return "warmup";
  if (lower.find("testing") != std::string::npos) return "testday";
  return "practice";
}

}  // namespace

std::vector<YamlLine> yaml_lines(std::string_view text) {
  std::vector<YamlLine> lines;
  for (LineCursor cursor(text); !cursor.done(); cursor.advance()) {
    const LineView& line = cursor.line();
    YamlLine out;
    // The strings are copied, so the returned lines do not depend on the text staying alive.
    out.value = std::string(line.value);
    out.indent = line.indent;
    if (line.has_key) out.key = std::string(line.key);
    out.item = line.item;
    lines.push_back(std::move(out));
  }
  return lines;
}

YamlNode yaml_parse(std::string_view text) {
  YamlMapping root;
  LineCursor cursor(text);
  while (!cursor.done()) {
    const std::size_t before = cursor.taken();
    YamlMapping part = build_mapping(cursor, cursor.line().indent, 0);
    std::move(part.entries.begin(), part.entries.end(), std::back_inserter(root.entries));
    // A line such as "- 5" at the top level has no key, so build_mapping takes nothing. Without
    // this step the loop would meet the same line for ever; with it the line is dropped.
    if (cursor.taken() == before) cursor.advance();
  }
  return YamlNode{std::move(root)};
}

const YamlNode* yaml_path(const YamlNode& node, std::string_view path) {
  const YamlNode* at = &node;
  while (true) {
    const std::size_t dot = path.find('.');
    // Without a point left, dot is npos and substr takes the whole remainder as the last key.
    // "A.B" looks up A, then B inside it.
    at = first_entry(*at, path.substr(0, dot));
    if (at == nullptr || dot == std::string_view::npos) return at;
    path.remove_prefix(dot + 1);
  }
}

const std::string* yaml_scalar(const YamlNode& node) {
  const auto* scalar = std::get_if<YamlScalar>(&node.value);
  return scalar ? &scalar->text : nullptr;
}

std::optional<double> yaml_number(const YamlNode& node) {
  const std::string* text = yaml_scalar(node);
  if (text == nullptr) return std::nullopt;
  const std::string_view t = base::trim_white_space(*text);
  std::size_t end = 0;
  if (end < t.size() && (t[end] == '+' || t[end] == '-')) ++end;
  while (end < t.size() && ((t[end] >= '0' && t[end] <= '9') || t[end] == '.')) ++end;
  // Text with no leading number, such as "unlimited", stops here, which is how limits written as
  // words become absent values.
  if (end == 0) return std::nullopt;
  return base::parse_double(t.substr(0, end));
}

IracingSessionEntry iracing_session_entry(const YamlNode& node) {
  IracingSessionEntry entry;
  // A node of another kind still gives an entry with the defaults, so the session list keeps one
  // entry per input node.
  if (!std::holds_alternative<YamlMapping>(node.value)) return entry;
  entry.session_type = text_at(node, "SessionType");
  entry.kind = session_kind(entry.session_type);
  if (const std::optional<double> n = number_at(node, "SessionNum")) entry.number = to_i32(*n);
  if (const std::optional<double> laps = number_at(node, "SessionLaps");
      laps && *laps >= 1 && *laps <= 32766) {
    entry.laps = to_i32(*laps);
  }
  if (const std::optional<double> time = number_at(node, "SessionTime");
      time && *time > 0 && *time < 604800) {
    entry.time_s = time;
  }
  if (const std::vector<YamlNode>* results = sequence_at(node, "ResultsPositions")) {
    entry.results = iracing_results_list(*results);
  }
  return entry;
}

std::optional<IracingDriver> iracing_driver_entry(const YamlNode& node) {
  const std::optional<double> car_idx = number_at(node, "CarIdx");
  // Written as a negated comparison so that a NaN would be refused too.
  if (!car_idx || !(*car_idx >= 0)) return std::nullopt;
  IracingDriver d;
  d.car_idx = to_size(*car_idx);
  d.user_name = text_at(node, "UserName");
  d.car_number = text_at(node, "CarNumber");
  d.car_screen_name = text_at(node, "CarScreenName");
  d.car_class_short_name = text_at(node, "CarClassShortName");
  if (const std::optional<double> n = number_at(node, "CarClassID")) d.class_id = to_i32(*n);
  d.class_est_lap_s = positive_at(node, "CarClassEstLapTime");
  if (const std::optional<double> n = number_at(node, "CurDriverIncidentCount")) {
    d.incidents = to_i32(*n);
  }
  // A missing or non-numeric value counts as false; any number other than 0 is true.
  const auto flag = [&node](std::string_view key) {
    const std::optional<double> n = number_at(node, key);
    return n && *n != 0;
  };
  d.is_pace_car = flag("CarIsPaceCar");
  d.is_spectator = flag("IsSpectator");
  d.is_ai = flag("CarIsAI");
  return d;
}

std::optional<IracingResult> iracing_result_entry(const YamlNode& node) {
  const std::optional<double> car_idx = number_at(node, "CarIdx");
  const std::optional<double> position = number_at(node, "Position");
  if (!car_idx || !(*car_idx >= 0) || !position) return std::nullopt;
  IracingResult r;
  r.car_idx = to_size(*car_idx);
  r.position = to_i32(*position);
  if (const std::optional<double> n = number_at(node, "ClassPosition")) {
    // The game counts class places from 0.
    const std::int32_t from_zero = to_i32(*n);
    // 0 becomes 1, and -1 becomes 0, the value for unknown. The largest value is kept as it is,
    // since adding 1 would overflow.
    r.class_position =
        from_zero == std::numeric_limits<std::int32_t>::max() ? from_zero : from_zero + 1;
  }
  if (const std::optional<double> n = number_at(node, "LapsComplete")) r.laps_complete = to_i32(*n);
  r.fastest_s = positive_at(node, "FastestTime");
  r.last_s = positive_at(node, "LastTime");
  if (const std::optional<double> n = number_at(node, "Incidents")) r.incidents = to_i32(*n);
  r.reason_out = text_at(node, "ReasonOutStr");
  return r;
}

std::vector<IracingSessionEntry> iracing_sessions_list(const std::vector<YamlNode>& nodes) {
  std::vector<IracingSessionEntry> out;
  out.reserve(nodes.size());
  for (const YamlNode& node : nodes) out.push_back(iracing_session_entry(node));
  return out;
}

std::vector<IracingDriver> iracing_drivers_list(const std::vector<YamlNode>& nodes) {
  std::vector<IracingDriver> out;
  out.reserve(nodes.size());
  for (const YamlNode& node : nodes) {
    // Refused elements leave no gap, so a place in the list is not a car index; match on car_idx
    // instead.
    if (std::optional<IracingDriver> d = iracing_driver_entry(node)) out.push_back(std::move(*d));
  }
  return out;
}

std::vector<IracingResult> iracing_results_list(const std::vector<YamlNode>& nodes) {
  std::vector<IracingResult> out;
  out.reserve(nodes.size());
  for (const YamlNode& node : nodes) {
    if (std::optional<IracingResult> r = iracing_result_entry(node)) out.push_back(std::move(*r));
  }
  return out;
}

std::vector<double> iracing_sector_starts(const std::vector<YamlNode>& nodes) {
  std::vector<double> out;
  for (const YamlNode& node : nodes) {
    // A sector without a number is skipped, so later starts move up one place.
    if (const std::optional<double> start = number_at(node, "SectorStartPct")) {
      out.push_back(*start);
    }
  }
  return out;
}

IracingSessionInfo iracing_session_info(std::string_view text) {
  const YamlNode root = yaml_parse(text);
  IracingSessionInfo info;

  const YamlNode* display = yaml_path(root, "WeekendInfo.TrackDisplayName");
  const std::string* display_text = display ? yaml_scalar(*display) : nullptr;
  // An empty display name is treated like a missing one and falls back to TrackName.
  if (display_text && !display_text->empty()) {
    info.track_name = *display_text;
  } else if (const YamlNode* name = yaml_path(root, "WeekendInfo.TrackName")) {
    if (const std::string* name_text = yaml_scalar(*name)) info.track_name = *name_text;
  }
  if (const std::optional<double> km = number_at(root, "WeekendInfo.TrackLength")) {
    // The text is in kilometres: "5.83 km" becomes 5830 metres.
    info.track_length_m = *km * 1000;
  }
  info.pit_speed_limit = positive_at(root, "WeekendInfo.TrackPitSpeedLimit");
  if (const std::vector<YamlNode>* sessions = sequence_at(root, "SessionInfo.Sessions")) {
    info.sessions = iracing_sessions_list(*sessions);
  }
  info.driver_car_idx = small_index_at(root, "DriverInfo.DriverCarIdx");
  info.pace_car_idx = small_index_at(root, "DriverInfo.PaceCarIdx");
  if (const std::vector<YamlNode>* drivers = sequence_at(root, "DriverInfo.Drivers")) {
    info.drivers = iracing_drivers_list(*drivers);
  }
  info.fuel_kg_per_litre = positive_at(root, "DriverInfo.DriverCarFuelKgPerLtr");
  info.fuel_max_litres = positive_at(root, "DriverInfo.DriverCarFuelMaxLtr");
  if (const std::optional<double> limit =
          number_at(root, "WeekendInfo.WeekendOptions.IncidentLimit");
      limit && *limit > 0 && *limit < 1000) {
    info.incident_limit = to_i32(*limit);
  }
  info.red_line = positive_at(root, "DriverInfo.DriverCarRedLine");
  if (const std::vector<YamlNode>* sectors = sequence_at(root, "SplitTimeInfo.Sectors")) {
    info.sector_starts = iracing_sector_starts(*sectors);
  }
  // Copies the whole subtree, because root is destroyed when this function returns.
  if (const YamlNode* setup = first_entry(root, "CarSetup")) info.car_setup = *setup;
  return info;
}

}  // namespace wendivalo::iracing
