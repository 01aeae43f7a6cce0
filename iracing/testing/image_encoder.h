// Test-only builders of iRacing telemetry images and session-info texts from
// plain records. They write the bytes themselves (not through the library),
// so a test checks the readers against an independent encoder.
//
//   ImageSpec spec;
//   spec.variables = {{.name = "Speed", .type = 4}, {.name = "CarIdxLap", .type = 2, .count = 64}};
//   spec.row_length = pack_variables(spec.variables);
//   std::vector<std::byte> row = blank_row(spec);
//   set_value(spec, row, "Speed", 0, 41.5);
//   spec.buffers = {{.tick_count = 100, .row = row}};
//   std::vector<std::byte> image = encode_image(spec);
//
// Fields are raw header words (plain i32), so a test can also build refused
// images: a type of 6, a negative count, a row_length of 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::iracing {

// Byte offsets of the header words.
inline constexpr std::size_t kAtVersion = 0;
inline constexpr std::size_t kAtStatus = 4;
inline constexpr std::size_t kAtTickRate = 8;
inline constexpr std::size_t kAtSessionInfoUpdate = 12;
inline constexpr std::size_t kAtSessionInfoLength = 16;
inline constexpr std::size_t kAtSessionInfoOffset = 20;
inline constexpr std::size_t kAtVariableCount = 24;
inline constexpr std::size_t kAtVariableHeaderOffset = 28;
inline constexpr std::size_t kAtBufferCount = 32;
inline constexpr std::size_t kAtRowLength = 36;
// Slot k: tick count at kAtBuffers + 16k, buffer offset 4 bytes later.
inline constexpr std::size_t kAtBuffers = 48;

struct ImageVariable {
  std::string name{};     // written cut to 32 bytes; exactly 32 leaves no NUL
  std::int32_t type = 4;  // IracingVarType code; Float by default
  std::int32_t count = 1;
  std::int32_t offset = 0;  // within a row; pack_variables fills it
  bool count_as_time = false;
  std::string description{};  // cut to 64 bytes
  std::string unit{};         // cut to 32 bytes
};

struct ImageBuffer {
  std::int32_t tick_count = 0;
  std::vector<std::byte> row{};  // written at the buffer's offset, cut or zero-padded to row_length
};

struct ImageSpec {
  std::int32_t version = 2;
  std::int32_t status = 1;
  std::int32_t tick_rate = 60;
  std::int32_t session_info_update = 0;
  std::vector<ImageVariable> variables{};
  std::string session_info{};  // written as it is, no NUL added
  // The area's length when larger than the text; NUL-padded, as the game does.
  std::size_t session_info_reserve = 0;
  std::int32_t row_length = 0;
  std::vector<ImageBuffer> buffers{};  // 1 to 4 used; buffer_count is their number
};

// Gives each variable the next free offset in list order (packed, so offsets
// are not aligned) and returns the row length they need.
std::int32_t pack_variables(std::vector<ImageVariable>& variables);

// A zero row of the image's row length (none when row_length is not positive).
std::vector<std::byte> blank_row(const ImageSpec& spec);

// Writes element `index` of the named variable into `row` in the variable's
// type (Bool: value != 0; Byte, Int, BitField: the value truncated). False
// when no variable has the name, its type is unknown or the element lies
// outside `row`.
bool set_value(const ImageSpec& spec, std::vector<std::byte>& row, std::string_view name,
               std::size_t index, double value);

// The image, laid out as the game lays out the shared memory: header, variable
// headers at 112, the session-info area, then the rows in buffer order, each
// at an offset that is a multiple of 16.
std::vector<std::byte> encode_image(const ImageSpec& spec);

// Overwrites 4 bytes at `at` with `value` little-endian (for breaking headers).
void put_i32(std::span<std::byte> bytes, std::size_t at, std::int32_t value);

// Session-info texts in the game's own style: one space per level, list
// dashes at their parent key's column, units after numbers.
struct SessionDriverSpec {
  std::int32_t car_idx = 0;
  std::string user_name{};
  std::string team_name{};
  std::string car_number{};
  std::string car_screen_name{};
  std::string car_class_short_name{};
  std::int32_t class_id = 0;
  double class_est_lap_s = 0;
  std::int32_t incidents = 0;
  bool is_pace_car = false;
  bool is_spectator = false;
  bool is_ai = false;
};

struct SessionResultSpec {
  std::int32_t position = 1;
  std::int32_t class_position = 0;  // as the game writes it: counted from 0
  std::int32_t car_idx = 0;
  std::int32_t laps_complete = 0;
  double fastest_s = -1;
  double last_s = -1;
  std::int32_t incidents = 0;
  std::string reason_out = "Running";
};

struct SessionEntrySpec {
  std::int32_t number = 0;
  std::string session_type = "Race";
  std::string laps = "unlimited";  // written as it is: "20", "unlimited"
  std::string time = "7200.0000 sec";
  std::vector<SessionResultSpec> results{};
};

struct SessionInfoSpec {
  std::string track_name = "spielberg gp";
  std::string track_display_name = "Red Bull Ring";
  std::string track_length = "4.28 km";
  std::string track_pit_speed_limit = "60.00 kph";
  std::string incident_limit = "17";
  std::vector<SessionEntrySpec> sessions{};
  std::int32_t driver_car_idx = 0;
  std::optional<std::int32_t> pace_car_idx{};
  std::string fuel_kg_per_litre = "0.750";
  std::string fuel_max_litres = "110.000";
  std::string red_line = "8000.000";
  std::vector<SessionDriverSpec> drivers{};
  std::vector<double> sector_starts{};
};

std::string encode_session_info(const SessionInfoSpec& spec);

// A field of `count` drivers (car indices 0 to count - 1, the first being the
// player), a practice, qualifying and race session with results for all of
// them, and three sectors: a realistic session text for tests and benchmarks.
SessionInfoSpec session_info_field(std::size_t count);

}  // namespace wendivalo::iracing
