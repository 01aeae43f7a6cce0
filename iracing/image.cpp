/*
 * Turns a byte copy of the telemetry image into a checked view and reads values from it. Parsing
 * goes header first, then the newest row's range, the variable table and the text; the first
 * failure ends it with a message. Readers then look a name up in the view's index, decode elements
 * straight from the borrowed row, and convert them to double or 64-bit integers if asked.
 * Compacting shares the header parse and range checks but rebuilds a smaller image instead of a
 * view. No state is kept between calls.
 */
#include "iracing/image.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "base/byte_reader.h"
#include "base/numbers.h"
#include "base/utf.h"

namespace wendivalo::iracing {
namespace {

// Whether `length` bytes at `offset` lie inside an image of `image_length`
// bytes. Offsets and lengths come from i32 fields (or 144 x an i32 count), so
// they fit 64 bits; the sum is checked without overflow all the same.
bool inside(std::uint64_t offset, std::uint64_t length, std::uint64_t image_length) {
  // The offset is tested first so that the subtraction cannot wrap. With offset 100, length 20 and
  // an image of 112, only 12 bytes remain, so the range is refused. An empty range right at the
  // end passes.
  return offset <= image_length && length <= image_length - offset;
}

std::string past_the_end(std::string_view what, std::uint64_t length, std::uint64_t offset,
                         std::size_t image_length) {
  return fmt::format("{} ({} bytes at {}) lies past the end ({} bytes)", what, length, offset,
                     image_length);
}

std::string_view as_chars(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Widened before multiplying, so a large count cannot overflow; the result still has to be checked
// against the image length.
std::uint64_t variable_table_length(const IracingHeader& h) {
  return static_cast<std::uint64_t>(kVariableHeaderSize) * h.variable_count;
}

}  // namespace

std::size_t iracing_element_size(IracingVarType type) {
  switch (type) {
    case IracingVarType::Byte:
    case IracingVarType::Bool:
      return 1;
    case IracingVarType::Int:
    case IracingVarType::BitField:
    case IracingVarType::Float:
      return 4;
    case IracingVarType::Double:
      return 8;
  }
  // Reached only by a value outside the enum, which parsing refuses before it casts a type code.
  return 1;
}

// Reads all the words first and judges them afterwards. Offsets and lengths are only checked for
// sign here; whether they fit the image is left to the callers, which need different areas.
base::Result<IracingHeader> iracing_parse_header(std::span<const std::byte> image) {
  if (image.size() < kHeaderSize) {
    return base::fail(
        fmt::format("{} bytes, shorter than the {}-byte header", image.size(), kHeaderSize));
  }
  base::ByteReader r(image.first(kHeaderSize));
  const std::int32_t version = r.i32();
  const std::int32_t status = r.i32();
  const std::int32_t tick_rate = r.i32();
  const std::int32_t session_info_update = r.i32();
  // A braced list evaluates left to right, so the reads follow the image's word order. This order
  // must match kSizeNames and the indices used below.
  const std::int32_t sizes[6] = {r.i32(), r.i32(), r.i32(), r.i32(), r.i32(), r.i32()};
  // The words so far fill bytes 0 to 39; this skip brings the reader to 48, where four 16-byte
  // buffer slots begin and end exactly at 112.
  r.skip(8);
  std::int32_t ticks[kMaxBuffers] = {};
  std::int32_t offsets[kMaxBuffers] = {};
  for (std::size_t k = 0; k < kMaxBuffers; ++k) {
    ticks[k] = r.i32();
    offsets[k] = r.i32();
    r.skip(8);
  }

  // Negative values must go before the casts to size_t below, which would turn -1 into a huge
  // offset. Unused slots are held to the same rule.
  for (std::int32_t offset : offsets) {
    if (offset < 0) return base::fail("negative buffer offset");
  }
  static constexpr std::string_view kSizeNames[6] = {
      "session info length",    "session info offset", "variable count",
      "variable header offset", "buffer count",        "row length"};
  for (std::size_t i = 0; i < 6; ++i) {
    if (sizes[i] < 0) return base::fail(fmt::format("negative {}", kSizeNames[i]));
  }
  if (version != 1 && version != 2) {
    return base::fail(fmt::format("unknown header version {}", version));
  }
  const std::int32_t buffer_count = sizes[4];
  const std::int32_t row_length = sizes[5];
  // A count above 4 would name slots the header does not have. The row length is already known not
  // to be negative, so only zero is left to refuse.
  if (buffer_count < 1 || buffer_count > static_cast<std::int32_t>(kMaxBuffers) ||
      row_length == 0) {
    return base::fail(fmt::format("{} buffers of {} bytes", buffer_count, row_length));
  }

  IracingHeader h;
  h.version = version;
  h.status = status;
  h.tick_rate = tick_rate;
  h.session_info_update = session_info_update;
  h.session_info_length = static_cast<std::size_t>(sizes[0]);
  h.session_info_offset = static_cast<std::size_t>(sizes[1]);
  h.variable_count = static_cast<std::size_t>(sizes[2]);
  h.variable_header_offset = static_cast<std::size_t>(sizes[3]);
  h.buffer_count = static_cast<std::size_t>(buffer_count);
  h.row_length = static_cast<std::size_t>(row_length);
  for (std::size_t k = 0; k < kMaxBuffers; ++k) {
    h.buffers[k] = IracingBuffer{ticks[k], static_cast<std::size_t>(offsets[k])};
  }
  return h;
}

std::size_t iracing_newest_buffer(const IracingHeader& header) {
  // A parsed header already has 1 to 4 buffers; the clamp keeps one filled in by hand from
  // indexing past the array. A count of 0 yields slot 0.
  const std::size_t count = std::min(header.buffer_count, kMaxBuffers);
  std::size_t newest = 0;
  for (std::size_t k = 1; k < count; ++k) {
    // Using >= lets a tie move on to the later slot: ticks 7, 9, 9, 8 give slot 2.
    if (header.buffers[k].tick_count >= header.buffers[newest].tick_count) newest = k;
  }
  return newest;
}

// Builds the view step by step and returns it only when every check has passed, so a caller never
// gets a partly filled one.
base::Result<IracingView> iracing_parse_image(std::span<const std::byte> image) {
  auto parsed = iracing_parse_header(image);
  if (!parsed) return base::fail(parsed.error());
  const IracingHeader& h = *parsed;

  // Only the newest row has to lie inside the image; the other buffers' offsets are not compared
  // with its length.
  const IracingBuffer& newest = h.buffers[iracing_newest_buffer(h)];
  if (!inside(newest.buffer_offset, h.row_length, image.size())) {
    return base::fail(past_the_end("newest row", h.row_length, newest.buffer_offset, image.size()));
  }
  const std::uint64_t table_length = variable_table_length(h);
  if (!inside(h.variable_header_offset, table_length, image.size())) {
    return base::fail(
        past_the_end("variable headers", table_length, h.variable_header_offset, image.size()));
  }

  IracingView view;
  // The table range was checked first, so the count is bounded by the image length and cannot
  // cause an outsized allocation.
  view.variables.reserve(h.variable_count);
  base::ByteReader table(image.subspan(h.variable_header_offset, table_length));
  // Each pass must consume exactly 144 bytes (4 + 4 + 4 + 1 + 3 + 32 + 64 + 32), or every later
  // header would be read out of step.
  for (std::size_t i = 0; i < h.variable_count; ++i) {
    const std::int32_t type = table.i32();
    const std::int32_t offset = table.i32();
    const std::int32_t count = table.i32();
    const std::uint8_t count_as_time = table.u8();
    table.skip(3);
    const std::span<const std::byte> name = table.bytes(kNameSize);
    const std::span<const std::byte> description = table.bytes(kDescriptionSize);
    const std::span<const std::byte> unit = table.bytes(kUnitSize);

    // The unsigned cast lets one comparison refuse negative codes too, since -1 becomes
    // 4294967295.
    if (static_cast<std::uint32_t>(type) > 5) {
      return base::fail(fmt::format("unknown variable type {}", type));
    }
    if (offset < 0 || count < 0) return base::fail("negative variable offset or count");
    IracingVariable v;
    v.type = static_cast<IracingVarType>(type);
    v.offset = static_cast<std::size_t>(offset);
    v.count = static_cast<std::size_t>(count);
    v.count_as_time = count_as_time != 0;
    v.name = iracing_text_from_bytes(name);
    v.description = iracing_text_from_bytes(description);
    v.unit = iracing_text_from_bytes(unit);
    // Both factors are below 2^31, so the end fits 64 bits.
    const std::uint64_t end = static_cast<std::uint64_t>(v.offset) +
                              static_cast<std::uint64_t>(v.count) * iracing_element_size(v.type);
    // A Float variable at offset 4092 with 2 elements ends at 4100 and is refused in a 4096-byte
    // row. A count of 0 passes as long as its offset is not beyond the row.
    if (end > h.row_length) {
      return base::fail(fmt::format("{} lies outside the {}-byte row", v.name, h.row_length));
    }
    view.variables.push_back(std::move(v));
  }

  view.index.reserve(view.variables.size());
  for (std::size_t i = 0; i < view.variables.size(); ++i) {
    // Assigning over an existing entry makes the later variable win: names A, B, A leave A at
    // position 2, while all three stay in the list.
    view.index.insert_or_assign(view.variables[i].name, i);
  }

  if (!inside(h.session_info_offset, h.session_info_length, image.size())) {
    return base::fail(
        past_the_end("session info", h.session_info_length, h.session_info_offset, image.size()));
  }
  view.session_info =
      iracing_text_from_bytes(image.subspan(h.session_info_offset, h.session_info_length));
  // Borrowed, not copied, unlike the names and the text, which the view owns.
  view.row = image.subspan(newest.buffer_offset, h.row_length);
  view.header = h;
  return view;
}

// Lays the parts out as header, table, text and row without gaps, and points the new header at
// them. Descriptions, types and element ranges are not looked at, so this can succeed on an image
// that parsing refuses.
base::Result<std::vector<std::byte>> iracing_compact_image(std::span<const std::byte> image) {
  auto parsed = iracing_parse_header(image);
  if (!parsed) return base::fail(parsed.error());
  const IracingHeader& h = *parsed;
  const IracingBuffer& newest = h.buffers[iracing_newest_buffer(h)];

  const std::uint64_t table_length = variable_table_length(h);
  if (!inside(h.variable_header_offset, table_length, image.size())) {
    return base::fail(
        past_the_end("variable headers", table_length, h.variable_header_offset, image.size()));
  }
  if (!inside(h.session_info_offset, h.session_info_length, image.size())) {
    return base::fail(
        past_the_end("session info", h.session_info_length, h.session_info_offset, image.size()));
  }
  if (!inside(newest.buffer_offset, h.row_length, image.size())) {
    return base::fail(past_the_end("newest row", h.row_length, newest.buffer_offset, image.size()));
  }

  // Each area lies inside the image, so the total is at most 112 + 3 x the
  // image length. Only an image of around a gigabyte could push the new
  // offsets past the i32 words that hold them; refuse that rather than write
  // a wrapped offset.
  const std::uint64_t info_at = kHeaderSize + table_length;
  // With 2 variables and 1000 bytes of text, the text starts at 112 + 288 = 400 and the row at
  // 1400.
  const std::uint64_t row_at = info_at + h.session_info_length;
  const std::uint64_t total = row_at + h.row_length;
  if (row_at > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    return base::fail(fmt::format("compact image of {} bytes is too large", total));
  }

  // The vector starts zeroed, so the header bytes not written below, including the three unused
  // buffer slots, read as 0 and pass the check for negative offsets.
  std::vector<std::byte> out(static_cast<std::size_t>(total));
  // Writes the low 32 bits, lowest byte first: 400 becomes 0x90, 0x01, 0, 0. Signed fields keep
  // their bit pattern, so a negative status or tick count survives the copy.
  const auto put = [&out](std::size_t at, std::uint64_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::byte>((v >> (8 * i)) & 0xFF);
  };
  put(0, static_cast<std::uint32_t>(h.version));
  put(4, static_cast<std::uint32_t>(h.status));
  put(8, static_cast<std::uint32_t>(h.tick_rate));
  put(12, static_cast<std::uint32_t>(h.session_info_update));
  put(16, h.session_info_length);
  put(20, info_at);
  put(24, h.variable_count);
  put(28, kHeaderSize);
  // One buffer, described by slot 0 at bytes 48 to 55; the tick count and new row offset go there.
  put(32, 1);
  put(36, h.row_length);
  put(48, static_cast<std::uint32_t>(newest.tick_count));
  put(52, row_at);

  const auto copy = [&](std::uint64_t to, std::size_t from, std::uint64_t length) {
    if (length == 0) return;
    std::memcpy(out.data() + to, image.data() + from, static_cast<std::size_t>(length));
  };
  // The table moves unchanged because variable offsets count from the start of a row, not of the
  // image.
  copy(kHeaderSize, h.variable_header_offset, table_length);
  copy(info_at, h.session_info_offset, h.session_info_length);
  copy(row_at, newest.buffer_offset, h.row_length);
  return out;
}

const IracingVariable* iracing_variable_index(const IracingView& view, std::string_view name) {
  const auto found = view.index.find(name);
  // The position is checked as well, in case the variable list was changed after the index was
  // built. The returned pointer is valid only while that list is left alone.
  if (found == view.index.end() || found->second >= view.variables.size()) return nullptr;
  return &view.variables[found->second];
}

namespace {

// Element `index` of `v` in `row`, or nothing when it lies outside the count
// or the row. Parsing guarantees offset + count x size <= row_length; the row
// check keeps a view put together by hand safe all the same.
std::optional<IracingValue> read_element(const IracingVariable& v, std::span<const std::byte> row,
                                         std::size_t index) {
  // Without this test, an index past the count could still fall inside the row and return another
  // variable's bytes.
  if (index >= v.count) return std::nullopt;
  const std::size_t size = iracing_element_size(v.type);
  // Element 3 of a Double at offset 16 starts at 16 + 3 x 8 = 40.
  const std::uint64_t at =
      static_cast<std::uint64_t>(v.offset) + static_cast<std::uint64_t>(index) * size;
  if (!inside(at, size, row.size())) return std::nullopt;
  base::ByteReader r(row.subspan(static_cast<std::size_t>(at), size));
  // The alternative is chosen by index so that it equals the type code; iracing_value_i64 switches
  // on the same numbers.
  switch (v.type) {
    case IracingVarType::Byte:
      return IracingValue{std::in_place_index<0>, r.u8()};
    case IracingVarType::Bool:
      return IracingValue{std::in_place_index<1>, r.u8() != 0};
    case IracingVarType::Int:
      return IracingValue{std::in_place_index<2>, r.i32()};
    case IracingVarType::BitField:
      return IracingValue{std::in_place_index<3>, r.u32()};
    case IracingVarType::Float:
      return IracingValue{std::in_place_index<4>, r.f32()};
    case IracingVarType::Double:
      return IracingValue{std::in_place_index<5>, r.f64()};
  }
  return std::nullopt;
}

}  // namespace

std::optional<IracingValue> iracing_read_value(const IracingView& view, std::string_view name,
                                               std::size_t index) {
  const IracingVariable* v = iracing_variable_index(view, name);
  if (v == nullptr) return std::nullopt;
  return read_element(*v, view.row, index);
}

// Every alternative fits a double exactly, as the integers have at most 32 bits; a bool gives 0 or
// 1.
double iracing_value_f64(const IracingValue& value) {
  return std::visit([](auto v) { return static_cast<double>(v); }, value);
}

std::int64_t iracing_value_i64(const IracingValue& value) {
  switch (value.index()) {
    case 0:
      return std::get<0>(value);
    case 1:
      return std::get<1>(value) ? 1 : 0;
    case 2:
      return std::get<2>(value);
    case 3:
      // Widened from unsigned, so a word with only bit 31 set gives 2147483648, not a negative
      // number.
      return std::get<3>(value);
    case 4:
      return base::saturating_cast<std::int64_t>(static_cast<double>(std::get<4>(value)));
    default:
      return base::saturating_cast<std::int64_t>(std::get<5>(value));
  }
}

namespace {

// Shared by both array readers, which differ only in element type and conversion. The result is
// all or nothing, so a caller never sees a shortened list.
template <class T, class Convert>
std::optional<std::vector<T>> read_array(const IracingView& view, std::string_view name,
                                         std::size_t from, std::size_t to, Convert convert) {
  std::vector<T> out;
  // An empty or reversed range gives an empty list before the name is looked up, even for an
  // unknown name.
  if (from >= to) return out;
  // Every element must exist, so a range past the count is missing as a whole
  // before anything is allocated for it.
  const IracingVariable* v = iracing_variable_index(view, name);
  // As from is below to here, testing the upper end covers the whole range: up to 65 of a
  // 64-element variable gives nothing.
  if (v == nullptr || to > v->count) return std::nullopt;
  out.reserve(to - from);
  for (std::size_t i = from; i < to; ++i) {
    const std::optional<IracingValue> value = read_element(*v, view.row, i);
    if (!value) return std::nullopt;
    out.push_back(convert(*value));
  }
  return out;
}

}  // namespace

std::optional<std::vector<double>> iracing_read_array_f64(const IracingView& view,
                                                          std::string_view name, std::size_t from,
                                                          std::size_t to) {
  return read_array<double>(view, name, from, to, iracing_value_f64);
}

std::optional<std::vector<std::int64_t>> iracing_read_array_i64(const IracingView& view,
                                                                std::string_view name,
                                                                std::size_t from, std::size_t to) {
  return read_array<std::int64_t>(view, name, from, to, iracing_value_i64);
}

std::string iracing_text_from_bytes(std::span<const std::byte> bytes) {
  std::string_view text = as_chars(bytes);
  const std::size_t nul = text.find('\0');
  // A field filled to its full width has no NUL and is taken whole. Cutting first also keeps
  // leftover bytes behind the NUL from affecting the choice of encoding.
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  if (base::utf8_valid(text)) return std::string(text);
  return base::windows1252_decode(text);
}

}  // namespace wendivalo::iracing
