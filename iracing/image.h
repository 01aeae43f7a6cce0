// The iRacing telemetry image: a 112-byte header, a table of 144-byte
// variable headers, the session-info text and one to four rotating rows,
// each stamped with a tick count. These functions work on a byte copy of the
// shared memory (or on a recorded frame), never on the live mapping.
//
//   auto view = iracing_parse_image(copy);
//   if (!view) return;                        // the frame is dropped
//   auto speed = iracing_read_value(*view, "Speed", 0);
//   auto laps = iracing_read_array_i64(*view, "CarIdxLap", 0, 64);
//
// Every range is checked in 64-bit arithmetic against the image length, so no
// header can make a reader leave the copy. Reads of unknown names or of
// indices past a variable's count give nothing, never an error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "base/result.h"

namespace wendivalo::iracing {

inline constexpr std::size_t kHeaderSize = 112;
inline constexpr std::size_t kVariableHeaderSize = 144;
inline constexpr std::size_t kMaxBuffers = 4;
inline constexpr std::size_t kNameSize = 32;
inline constexpr std::size_t kDescriptionSize = 64;
inline constexpr std::size_t kUnitSize = 32;

// The codes are the ones in the image; the names are the telemetry SDK's.
enum class IracingVarType : std::uint8_t {
  Byte = 0,      // unsigned byte
  Bool = 1,      // one byte, true when non-zero
  Int = 2,       // signed 32-bit
  BitField = 3,  // 32 bits, unsigned
  Float = 4,     // 32-bit IEEE
  Double = 5,    // 64-bit IEEE
};

// Bytes per element: 1, 1, 4, 4, 4, 8.
std::size_t iracing_element_size(IracingVarType type);

struct IracingBuffer {
  std::int32_t tick_count = 0;
  std::size_t buffer_offset = 0;
};

struct IracingHeader {
  std::int32_t version = 0;
  std::int32_t status = 0;  // bit 0: the game is connected
  std::int32_t tick_rate = 0;
  std::int32_t session_info_update = 0;  // change counter of the session-info text
  std::size_t session_info_length = 0;
  std::size_t session_info_offset = 0;
  std::size_t variable_count = 0;
  std::size_t variable_header_offset = 0;
  std::size_t buffer_count = 0;                      // 1 to 4
  std::size_t row_length = 0;                        // above 0
  std::array<IracingBuffer, kMaxBuffers> buffers{};  // all four slots, used or not
};

// Parsed variables always satisfy offset + count x element size <= row_length.
struct IracingVariable {
  std::string name;
  std::string description;
  std::string unit;
  std::size_t offset = 0;  // of element 0 within a row
  std::size_t count = 0;
  bool count_as_time = false;
  IracingVarType type = IracingVarType::Byte;
};

namespace internal {
// Lets the name index be searched with a string_view, so a read allocates nothing.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace internal

using IracingNameIndex =
    std::unordered_map<std::string, std::size_t, internal::NameHash, std::equal_to<>>;

// A parsed image. `row` points into the image copy it was parsed from: the
// view must not outlive that copy.
struct IracingView {
  std::vector<IracingVariable> variables;  // in header order
  IracingNameIndex index;                  // name -> position; a repeated name finds the later one
  std::string session_info;                // decoded, up to the first NUL
  std::span<const std::byte> row;          // the newest row, row_length bytes
  IracingHeader header;
};

// One element, tagged by the variable's type: the alternative's index is the
// type code (u8 Byte, bool Bool, i32 Int, u32 BitField, f32 Float, f64 Double).
using IracingValue = std::variant<std::uint8_t, bool, std::int32_t, std::uint32_t, float, double>;

// Validates the header. Checks, the first failure wins: the length, every
// buffer offset (all four slots), the sizes, the version, then the buffer
// count and row length.
base::Result<IracingHeader> iracing_parse_header(std::span<const std::byte> image);

// The newest of the buffers in use: the greatest tick count, a tie going to
// the later buffer.
std::size_t iracing_newest_buffer(const IracingHeader& header);

// The header, the newest row, the variable table with its name index and the
// decoded session-info text.
base::Result<IracingView> iracing_parse_image(std::span<const std::byte> image);

// A one-row copy in the same layout (header, variable headers, session info,
// the newest row, buffer_count 1) that parses to the same view. Variable
// headers are copied as they are, not validated.
base::Result<std::vector<std::byte>> iracing_compact_image(std::span<const std::byte> image);

// The variable whose name equals `name` byte for byte, or null.
const IracingVariable* iracing_variable_index(const IracingView& view, std::string_view name);

// Element `index` of the named variable in the newest row; nothing when no
// variable has that name or index >= its count.
std::optional<IracingValue> iracing_read_value(const IracingView& view, std::string_view name,
                                               std::size_t index);

// Elements `from` up to but not including `to`, converted; nothing when any of
// them is missing. Integers convert exactly (BitField as unsigned); floats to
// i64 truncate toward zero, saturate at the limits, and NaN gives 0.
std::optional<std::vector<double>> iracing_read_array_f64(const IracingView& view,
                                                          std::string_view name, std::size_t from,
                                                          std::size_t to);
std::optional<std::vector<std::int64_t>> iracing_read_array_i64(const IracingView& view,
                                                                std::string_view name,
                                                                std::size_t from, std::size_t to);

// The conversions of the array readers, for a single value.
double iracing_value_f64(const IracingValue& value);
std::int64_t iracing_value_i64(const IracingValue& value);

// A text field of the image: the bytes up to the first NUL, as UTF-8 when they
// are valid UTF-8, otherwise every byte as Windows-1252. Never mixed.
std::string iracing_text_from_bytes(std::span<const std::byte> bytes);

}  // namespace wendivalo::iracing
