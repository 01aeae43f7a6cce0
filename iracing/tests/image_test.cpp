/*
 * Checks the reader of raw frame images: the header, the choice of the newest buffer, the variable
 * table, text decoding, reads of values and arrays, and the compact copy that keeps a single row.
 * The tests describe an image as an ImageSpec and encode it to bytes; many refusal cases then
 * overwrite single 32-bit words so that only the chosen field is wrong. Errors are compared by
 * their exact text. Rows with two faults at once pin the order of the checks, which is not the
 * same for parsing and for compacting. A view's row points into the image, so the image has to
 * stay alive while the view is used.
 */
#include "iracing/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "iracing/testing/image_encoder.h"

namespace wendivalo::iracing {
namespace {

// Seven variables of every type, packed (so unaligned) in this order:
// Byte at 0, Bool at 1, Int at 2, BitField at 6, Float at 10, Double at 14,
// an Int array of four at 22; the row is 38 bytes.
ImageSpec typed_spec() {
  ImageSpec spec;
  spec.variables = {
      {.name = "Level", .type = 0},
      {.name = "OnPitRoad", .type = 1},
      {.name = "Gear", .type = 2},
      {.name = "SessionFlags", .type = 3},
      {.name = "Speed", .type = 4, .description = "GPS vehicle speed", .unit = "m/s"},
      {.name = "SessionTime", .type = 5, .count_as_time = true, .unit = "s"},
      {.name = "CarIdxLap", .type = 2, .count = 4},
  };
  // Sets the offsets and returns 1 + 1 + 4 + 4 + 4 + 8 + 4 * 4 = 38. It has to run before
  // blank_row and set_value, which rely on the offsets and the length.
  spec.row_length = pack_variables(spec.variables);
  spec.session_info = "WeekendInfo:\n TrackName: spielberg gp\n";
  std::vector<std::byte> row = blank_row(spec);
  set_value(spec, row, "Level", 0, 200);
  set_value(spec, row, "OnPitRoad", 0, 1);
  set_value(spec, row, "Gear", 0, -1);
  // The top bit is set, so reading this as a signed number would give a negative value.
  set_value(spec, row, "SessionFlags", 0, 0x80000005u);
  // 41.25 is exact in a float, so the tests can compare it with plain equality.
  set_value(spec, row, "Speed", 0, 41.25);
  set_value(spec, row, "SessionTime", 0, 932.016666);
  // The elements are 10 to 13, each telling its own index, so a read at the wrong place shows
  // which element was hit.
  for (int i = 0; i < 4; ++i) set_value(spec, row, "CarIdxLap", i, 10 + i);
  spec.buffers = {{.tick_count = 100, .row = row}};
  return spec;
}

std::vector<std::byte> typed_image() { return encode_image(typed_spec()); }

// Gives a fixed marker on success, so accepted and refused images can be checked with the same
// string comparison and a surprise prints readable text.
std::string error_of(const std::vector<std::byte>& image) {
  auto view = iracing_parse_image(image);
  return view ? std::string("(parsed)") : view.error();
}

// Each row damages a good image, and the header parser, the image parser and the compact copy all
// have to refuse it with the same message. That holds because a broken header is reported before
// any area of the image is looked at.
TEST(iracing_parse_header, refuses_broken_headers_in_the_documented_order) {
  using Patch = std::function<void(std::vector<std::byte>&)>;
  // Makes a patch that overwrites one header word. The position and value are captured by copy
  // because the patch runs long after this call has returned.
  const auto word = [](std::size_t at, std::int32_t v) {
    return [at, v](std::vector<std::byte>& image) { put_i32(image, at, v); };
  };
  // Puts two faults into one image; the message then shows which check comes first.
  const auto both = [](Patch a, Patch b) {
    return [a, b](std::vector<std::byte>& image) { a(image), b(image); };
  };
  struct Row {
    std::string name;
    Patch patch;
    std::string want;
  };
  // A buffer entry takes 16 bytes with its offset 4 bytes in, so 16 * 3 + 4 is the offset of slot
  // 3. The image has one buffer, yet the offsets of unused slots are checked too.
  const Row rows[] = {
      {"111 bytes", [](auto& image) { image.resize(111); },
       "111 bytes, shorter than the 112-byte header"},
      {"empty", [](auto& image) { image.clear(); }, "0 bytes, shorter than the 112-byte header"},
      {"negative offset in an unused slot", word(kAtBuffers + 16 * 3 + 4, -1),
       "negative buffer offset"},
      {"negative session info length", word(kAtSessionInfoLength, -1),
       "negative session info length"},
      {"negative session info offset", word(kAtSessionInfoOffset, -8),
       "negative session info offset"},
      {"negative variable count", word(kAtVariableCount, -1), "negative variable count"},
      {"negative variable header offset", word(kAtVariableHeaderOffset, -1),
       "negative variable header offset"},
      {"negative buffer count", word(kAtBufferCount, -1), "negative buffer count"},
      {"negative row length", word(kAtRowLength, std::numeric_limits<std::int32_t>::min()),
       "negative row length"},
      {"version 3", word(kAtVersion, 3), "unknown header version 3"},
      {"version -1", word(kAtVersion, -1), "unknown header version -1"},
      {"version 0", word(kAtVersion, 0), "unknown header version 0"},
      {"no buffers", word(kAtBufferCount, 0), "0 buffers of 38 bytes"},
      {"five buffers", word(kAtBufferCount, 5), "5 buffers of 38 bytes"},
      {"empty rows", word(kAtRowLength, 0), "1 buffers of 0 bytes"},
      // Order: buffer offsets, then sizes in field order, then the version,
      // then the count and row length.
      {"buffer offset before sizes", both(word(kAtSessionInfoLength, -1), word(kAtBuffers + 4, -1)),
       "negative buffer offset"},
      {"sizes in field order", both(word(kAtRowLength, -1), word(kAtSessionInfoOffset, -1)),
       "negative session info offset"},
      {"sizes before version", both(word(kAtVersion, 9), word(kAtVariableCount, -2)),
       "negative variable count"},
      {"version before count", both(word(kAtVersion, 9), word(kAtBufferCount, 0)),
       "unknown header version 9"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh copy for each row, since some patches cut the image short.
    std::vector<std::byte> image = typed_image();
    row.patch(image);
    auto header = iracing_parse_header(image);
    // error() may only be read when there is no value, so the test has to stop here otherwise.
    ASSERT_FALSE(header);
    EXPECT_EQ(header.error(), row.want);
    EXPECT_EQ(error_of(image), row.want);
    auto compact = iracing_compact_image(image);
    ASSERT_FALSE(compact);
    EXPECT_EQ(compact.error(), row.want);
  }
}

TEST(iracing_parse_header, reads_every_field) {
  ImageSpec spec = typed_spec();
  spec.version = 1;
  spec.status = 3;
  spec.tick_rate = 60;
  // Negative update numbers and ticks are ordinary values and come through unchanged, unlike
  // negative sizes, counts and offsets.
  spec.session_info_update = -7;
  spec.buffers.push_back({.tick_count = -2, .row = blank_row(spec)});
  const std::vector<std::byte> image = encode_image(spec);
  auto h = iracing_parse_header(image);
  ASSERT_TRUE(h) << h.error();
  EXPECT_EQ(h->version, 1);
  EXPECT_EQ(h->status, 3);
  EXPECT_EQ(h->tick_rate, 60);
  EXPECT_EQ(h->session_info_update, -7);
  EXPECT_EQ(h->variable_count, 7u);
  EXPECT_EQ(h->variable_header_offset, 112u);
  // Seven 144-byte variable headers follow the 112-byte header, so the session text starts at 112
  // + 1008 = 1120.
  EXPECT_EQ(h->session_info_offset, 112u + 7 * 144);
  EXPECT_EQ(h->session_info_length, spec.session_info.size());
  EXPECT_EQ(h->buffer_count, 2u);
  EXPECT_EQ(h->row_length, 38u);
  EXPECT_EQ(h->buffers[0].tick_count, 100);
  EXPECT_EQ(h->buffers[1].tick_count, -2);
  // The encoder sets the 38-byte rows 48 bytes apart, so a row has to be found by its stored
  // offset and not by multiplying the row length.
  EXPECT_EQ(h->buffers[1].buffer_offset, h->buffers[0].buffer_offset + 48);
  EXPECT_EQ(h->buffers[2].buffer_offset, 0u);
}

TEST(iracing_newest_buffer, takes_the_greatest_tick_and_the_later_buffer_on_a_tie) {
  struct Row {
    std::vector<std::int32_t> ticks;  // all four slots
    std::size_t count;
    std::size_t want;
  };
  // The row with the smallest and the greatest 32-bit tick needs a true comparison: the difference
  // of the two does not fit in 32 bits, so a test by subtraction could pick the wrong buffer.
  const Row rows[] = {
      {{10, 12, 12, 0}, 3, 2},
      {{5, 5, 0, 0}, 2, 1},
      {{7, 99, 99, 99}, 1, 0},  // slots past the count never count
      {{-5, 3, 0, 0}, 2, 1},
      {{3, -5, 0, 0}, 2, 0},  // signed comparison
      {{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 0, 0},
       2,
       1},
      {{40, 41, 42, 39}, 4, 2},
      {{9, 9, 9, 9}, 4, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.ticks) + " count " + std::to_string(row.count));
    // Only the count and the ticks matter here, so the header is filled by hand and no image is
    // encoded.
    IracingHeader h;
    h.buffer_count = row.count;
    for (std::size_t k = 0; k < 4; ++k) h.buffers[k].tick_count = row.ticks[k];
    EXPECT_EQ(iracing_newest_buffer(h), row.want);
  }
}

TEST(iracing_parse_image, returns_the_row_of_the_newest_buffer) {
  ImageSpec spec = typed_spec();
  spec.buffers.clear();
  // Slots 1 and 2 tie at 12 and the later one wins. Gear holds the slot number, so a read of 2
  // proves which row was taken.
  const std::int32_t ticks[4] = {10, 12, 12, 11};
  for (int k = 0; k < 4; ++k) {
    std::vector<std::byte> row = blank_row(spec);
    set_value(spec, row, "Gear", 0, k);
    spec.buffers.push_back({.tick_count = ticks[k], .row = row});
  }
  const std::vector<std::byte> image = encode_image(spec);
  auto view = iracing_parse_image(image);
  ASSERT_TRUE(view) << view.error();
  EXPECT_EQ(iracing_value_i64(*iracing_read_value(*view, "Gear", 0)), 2);
  // The same address, not just the same content: the view refers to the row inside the image and
  // does not copy it.
  EXPECT_EQ(view->row.data(), image.data() + view->header.buffers[2].buffer_offset);
  EXPECT_EQ(view->row.size(), 38u);
}

// Builds the expected message. The length is 64 bits wide because a table of 2147483647 headers
// takes 309237645168 bytes.
std::string past_end(std::string_view what, std::uint64_t length, std::uint64_t at,
                     std::size_t size) {
  return std::string(what) + " (" + std::to_string(length) + " bytes at " + std::to_string(at) +
         ") lies past the end (" + std::to_string(size) + " bytes)";
}

TEST(iracing_parse_image, refuses_a_header_without_room_for_its_row) {
  ImageSpec bare;
  bare.row_length = 8;
  bare.buffers = {{.tick_count = 1, .row = {}}};
  std::vector<std::byte> image = encode_image(bare);
  // Only the header is left, and the row offset below points at byte 112, exactly the end. The
  // start alone would pass; the row's end at 112 + 8 = 120 does not.
  image.resize(112);
  put_i32(image, kAtBuffers + 4, 112);
  EXPECT_EQ(error_of(image), "newest row (8 bytes at 112) lies past the end (112 bytes)");
}

TEST(iracing_parse_image, refuses_areas_past_the_end_in_order) {
  // The patches change words but not the length, so one size serves all rows.
  const std::size_t size = typed_image().size();
  const std::int32_t max = std::numeric_limits<std::int32_t>::max();
  // The table takes 7 * 144 = 1008 bytes and would still fit at size - 1008, so this is the
  // smallest offset that must be refused.
  const std::size_t table_over = size - 7 * 144 + 1;
  struct Row {
    std::string name;
    std::vector<std::pair<std::size_t, std::int32_t>> words;
    std::string parse_error;
    std::string compact_error;
  };
  // The limits catch sums done in 32 bits: 2147483647 * 144 would wrap to -144, and an offset and
  // a length of 2147483647 each would add up to -2, both of which look as if they fit. The session
  // text starts at 1120, so size - 1120 is the greatest length that fits and one more is refused.
  const Row rows[] = {
      {"row offset at the i32 limit",
       {{kAtBuffers + 4, max}},
       past_end("newest row", 38, 2147483647, size),
       past_end("newest row", 38, 2147483647, size)},
      {"variable count at the i32 limit (no 32-bit wrap)",
       {{kAtVariableCount, max}},
       past_end("variable headers", 309237645168, 112, size),
       past_end("variable headers", 309237645168, 112, size)},
      {"variable headers one byte over",
       {{kAtVariableHeaderOffset, static_cast<std::int32_t>(table_over)}},
       past_end("variable headers", 1008, table_over, size),
       past_end("variable headers", 1008, table_over, size)},
      {"session info offset and length at the i32 limit",
       {{kAtSessionInfoOffset, max}, {kAtSessionInfoLength, max}},
       past_end("session info", 2147483647, 2147483647, size),
       past_end("session info", 2147483647, 2147483647, size)},
      {"session info one byte over",
       {{kAtSessionInfoLength, static_cast<std::int32_t>(size - 1120 + 1)}},
       past_end("session info", size - 1120 + 1, 1120, size),
       past_end("session info", size - 1120 + 1, 1120, size)},
      // Parsing checks the row, the table, then the session info; the compact
      // copy checks the table, the session info, then the row.
      {"row and table",
       {{kAtBuffers + 4, max}, {kAtVariableCount, 100000}},
       past_end("newest row", 38, 2147483647, size),
       past_end("variable headers", 14400000, 112, size)},
      {"row and session info",
       {{kAtBuffers + 4, max}, {kAtSessionInfoLength, max}},
       past_end("newest row", 38, 2147483647, size),
       past_end("session info", 2147483647, 1120, size)},
      {"table and session info",
       {{kAtVariableCount, 100000}, {kAtSessionInfoLength, max}},
       past_end("variable headers", 14400000, 112, size),
       past_end("variable headers", 14400000, 112, size)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::byte> image = typed_image();
    for (const auto& [at, value] : row.words) put_i32(image, at, value);
    EXPECT_EQ(error_of(image), row.parse_error);
    auto compact = iracing_compact_image(image);
    ASSERT_FALSE(compact);
    EXPECT_EQ(compact.error(), row.compact_error);
  }
}

TEST(iracing_parse_image, accepts_areas_that_overlap) {
  // Only the image length bounds an area: here the session info is the
  // header's own first bytes and the row overlaps the variable table.
  std::vector<std::byte> image = typed_image();
  // Offset 0 and length 4 make the version word the session text.
  put_i32(image, kAtSessionInfoOffset, 0);
  put_i32(image, kAtSessionInfoLength, 4);
  put_i32(image, kAtBuffers + 4, 112);
  auto view = iracing_parse_image(image);
  ASSERT_TRUE(view) << view.error();
  // The word is stored as 02 00 00 00, and the text ends at the first zero byte, which leaves one
  // character.
  EXPECT_EQ(view->session_info, "\x02");  // version 2, then zeros
  EXPECT_EQ(view->row.data(), image.data() + 112);
}

TEST(iracing_parse_image, refuses_bad_variable_headers) {
  struct Row {
    std::string name;
    std::vector<ImageVariable> variables;
    std::string want;  // empty: accepted
  };
  // The row is 16 bytes. A double at 8 ends on 16 and fits, and two of them would end on 24. Zero
  // elements at 16 take no room and are accepted. The greatest count times 8 bytes would wrap to
  // -8 in 32 bits and slip through.
  const Row rows[] = {
      {"type 6", {{.name = "Speed", .type = 6}}, "unknown variable type 6"},
      {"type -1", {{.name = "Speed", .type = -1}}, "unknown variable type -1"},
      {"negative offset",
       {{.name = "Speed", .type = 4, .offset = -4}},
       "negative variable offset or count"},
      {"negative count",
       {{.name = "Speed", .type = 4, .count = -1}},
       "negative variable offset or count"},
      {"double ending on the row's end", {{.name = "SessionTime", .type = 5, .offset = 8}}, ""},
      {"two doubles from 8 bytes before the end",
       {{.name = "SessionTime", .type = 5, .count = 2, .offset = 8}},
       "SessionTime lies outside the 16-byte row"},
      {"count at the i32 limit (no 32-bit wrap)",
       {{.name = "Huge", .type = 5, .count = std::numeric_limits<std::int32_t>::max()}},
       "Huge lies outside the 16-byte row"},
      {"offset at the i32 limit",
       {{.name = "Far", .type = 0, .offset = std::numeric_limits<std::int32_t>::max()}},
       "Far lies outside the 16-byte row"},
      {"zero elements at the row's end",
       {{.name = "None", .type = 5, .count = 0, .offset = 16}},
       ""},
      {"the first failure wins",
       {{.name = "Ok", .type = 0},
        {.name = "Bad", .type = 9},
        {.name = "Worse", .type = 0, .count = -1}},
       "unknown variable type 9"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ImageSpec spec;
    spec.variables = row.variables;
    // The length is fixed by hand and pack_variables is not called, because it would replace the
    // offsets that the rows set on purpose.
    spec.row_length = 16;
    spec.buffers = {{.tick_count = 1, .row = {}}};
    EXPECT_EQ(error_of(encode_image(spec)), row.want.empty() ? "(parsed)" : row.want);
  }
}

TEST(iracing_parse_image, checks_variables_before_the_session_info) {
  ImageSpec spec = typed_spec();
  // Changed after packing, so the layout stays as it was and only the type code is wrong.
  spec.variables[2].type = 6;
  std::vector<std::byte> image = encode_image(spec);
  // A second fault, in the session info. The type error has to win, which places the variable
  // checks between the table's bounds and the session text.
  put_i32(image, kAtSessionInfoLength, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(error_of(image), "unknown variable type 6");
}

TEST(iracing_parse_image, reads_names_descriptions_and_units) {
  // The name, description and unit of the first variable fill their 32, 64 and 32 bytes
  // completely. No zero byte is left to end them, so the reader has to stop at the width of the
  // field.
  const std::string name32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  const std::string description64(64, 'd');
  ImageSpec spec;
  spec.variables = {
      {.name = name32, .type = 0, .description = description64, .unit = std::string(32, 'u')},
      {.name = "Speed", .type = 4, .description = "first"},
      {.name = "Speed", .type = 4, .description = "second"},
      {.name = std::string("Caf\xE9"), .type = 0, .unit = "\x80/h"},
  };
  spec.row_length = pack_variables(spec.variables);
  std::vector<std::byte> row = blank_row(spec);
  // With two variables of one name, both the encoder's write and the reader's lookup take the last
  // one.
  set_value(spec, row, "Speed", 0, 7.5);  // the second of the two
  spec.buffers = {{.tick_count = 1, .row = row}};
  const std::vector<std::byte> image = encode_image(spec);
  auto view = iracing_parse_image(image);
  ASSERT_TRUE(view) << view.error();
  ASSERT_EQ(view->variables.size(), 4u);
  EXPECT_EQ(view->variables[0].name, name32);
  EXPECT_EQ(view->variables[0].description, description64);
  EXPECT_EQ(view->variables[0].unit, std::string(32, 'u'));
  const IracingVariable* speed = iracing_variable_index(*view, "Speed");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->description, "second");
  // The first variable takes byte 0 and the first Speed bytes 1 to 4, so the second starts at 5.
  EXPECT_EQ(speed->offset, 5u);
  EXPECT_EQ(std::get<float>(*iracing_read_value(*view, "Speed", 0)), 7.5f);
  EXPECT_EQ(view->variables[3].name, "Caf\u00E9");
  EXPECT_EQ(view->variables[3].unit, "\u20AC/h");
  // Names are kept decoded, so the lookup wants the UTF-8 spelling and not the raw 0xE9 byte of
  // the image.
  EXPECT_NE(iracing_variable_index(*view, "Caf\u00E9"), nullptr);
  EXPECT_EQ(iracing_variable_index(*view, "speed"), nullptr);  // byte for byte
  EXPECT_EQ(iracing_variable_index(*view, "Spee"), nullptr);
}

TEST(iracing_text_from_bytes, takes_utf8_when_valid_else_windows_1252_whole) {
  struct Row {
    std::string bytes;
    std::string want;
  };
  // The two texts with a zero byte inside are given with their length, as a plain literal would
  // end at that byte. In the mixed row the first two bytes are valid UTF-8 by themselves, yet they
  // become two characters because the last byte spoils the whole field.
  const Row rows[] = {
      {"spielberg gp", "spielberg gp"},
      {"Jos\xC3\xA9", "Jos\u00E9"},                                // valid UTF-8 kept
      {"Jos\xE9", "Jos\u00E9"},                                    // 0xE9 as Windows-1252
      {"\x80", "\u20AC"},                                          // the euro sign
      {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},  // unassigned: C1 controls
      {"\x9F\xFF", "\u0178\u00FF"},
      {"\xC3\xA9\xE9", "\u00C3\u00A9\u00E9"},  // one invalid byte: the whole field as 1252
      {std::string("abc\0\xE9", 5), "abc"},    // only up to the first NUL is decoded
      {std::string("\0abc", 4), ""},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.bytes));
    // The span is made from pointer and size so that embedded zero bytes reach the decoder.
    EXPECT_EQ(iracing_text_from_bytes(std::as_bytes(std::span(row.bytes.data(), row.bytes.size()))),
              row.want);
  }
}

TEST(iracing_parse_image, decodes_the_session_info_up_to_its_first_nul) {
  ImageSpec spec = typed_spec();
  spec.session_info = "WeekendInfo:\n TrackName: N\xFCrburgring\n";
  // Makes the area longer than its text. The header goes on reporting 4096 bytes, while the
  // decoded text ends at the first zero byte.
  spec.session_info_reserve = 4096;
  const std::vector<std::byte> image = encode_image(spec);
  auto view = iracing_parse_image(image);
  ASSERT_TRUE(view) << view.error();
  EXPECT_EQ(view->session_info, "WeekendInfo:\n TrackName: N\u00FCrburgring\n");
  EXPECT_EQ(view->header.session_info_length, 4096u);
}

TEST(iracing_read_value, reads_each_type_unaligned) {
  const std::vector<std::byte> image = typed_image();
  auto view = iracing_parse_image(image);
  ASSERT_TRUE(view) << view.error();
  // An IracingValue remembers which type it holds, so these comparisons check the type as well as
  // the number: a 200 read as an int32 would not be equal.
  EXPECT_EQ(*iracing_read_value(*view, "Level", 0), IracingValue{std::uint8_t{200}});
  EXPECT_EQ(*iracing_read_value(*view, "OnPitRoad", 0), IracingValue{true});
  EXPECT_EQ(*iracing_read_value(*view, "Gear", 0), IracingValue{std::int32_t{-1}});
  EXPECT_EQ(*iracing_read_value(*view, "SessionFlags", 0),
            IracingValue{std::uint32_t{0x80000005u}});
  EXPECT_EQ(*iracing_read_value(*view, "Speed", 0), IracingValue{41.25f});
  EXPECT_EQ(*iracing_read_value(*view, "SessionTime", 0), IracingValue{932.016666});
  EXPECT_EQ(*iracing_read_value(*view, "CarIdxLap", 3), IracingValue{std::int32_t{13}});
  // One past the last element gives no value, as do index 1 of a single value and an unknown name.
  EXPECT_FALSE(iracing_read_value(*view, "CarIdxLap", 4));  // index = count
  EXPECT_FALSE(iracing_read_value(*view, "Speed", 1));
  EXPECT_FALSE(iracing_read_value(*view, "Nothing", 0));
}

TEST(iracing_read_value, takes_any_non_zero_byte_as_true) {
  ImageSpec spec = typed_spec();
  std::vector<std::byte>& row = spec.buffers[0].row;
  // Written straight into the row, where OnPitRoad lies at byte 1, so the image holds exactly 2.
  // Copying such a byte into a C++ bool would be undefined, so it has to be compared with zero.
  row[1] = std::byte{0x02};
  const std::vector<std::byte> image = encode_image(spec);
  auto view = iracing_parse_image(image);
  ASSERT_TRUE(view);
  EXPECT_EQ(*iracing_read_value(*view, "OnPitRoad", 0), IracingValue{true});
}

TEST(iracing_read_array, converts_each_type) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();
  const std::int64_t i64_min = std::numeric_limits<std::int64_t>::min();
  struct Row {
    std::int32_t type;
    double written;
    double want_f64;  // NaN stays NaN
    std::int64_t want_i64;
  };
  // Conversion to integers cuts toward zero, stops at the 64-bit limits and turns NaN into 0. For
  // example 9.3e18 is above the limit of about 9.22e18 and gives the limit, where a plain cast
  // would be undefined. A 1e30 stored as a float comes back as the nearest float, so the wanted
  // double is made the same way.
  const Row rows[] = {
      {0, 255, 255, 255},
      {1, 1, 1, 1},
      {2, -2147483648.0, -2147483648.0, -2147483648LL},
      {3, 4294967295.0, 4294967295.0, 4294967295LL},  // unsigned, zero-extended
      {4, 1e30, static_cast<double>(1e30f), i64_max},
      {4, -1e30, static_cast<double>(-1e30f), i64_min},
      {4, -2.75, -2.75, -2},  // toward zero
      {4, nan, nan, 0},
      {5, 2.999, 2.999, 2},
      {5, 9.3e18, 9.3e18, i64_max},
      {5, -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
       i64_min},
      {5, nan, nan, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("type " + std::to_string(row.type) + " value " + std::to_string(row.written));
    ImageSpec spec;
    // Two elements, of which only the second is written: the first must read as 0, and the second
    // is found only if the step between them matches the size of the type.
    spec.variables = {{.name = "V", .type = row.type, .count = 2}};
    spec.row_length = pack_variables(spec.variables);
    std::vector<std::byte> r = blank_row(spec);
    set_value(spec, r, "V", 1, row.written);
    spec.buffers = {{.tick_count = 1, .row = r}};
    const std::vector<std::byte> image = encode_image(spec);
    auto view = iracing_parse_image(image);
    ASSERT_TRUE(view) << view.error();
    const auto f = iracing_read_array_f64(*view, "V", 0, 2);
    const auto i = iracing_read_array_i64(*view, "V", 0, 2);
    ASSERT_TRUE(f && i);
    ASSERT_EQ(f->size(), 2u);
    EXPECT_EQ((*f)[0], 0.0);
    // NaN is not equal to itself, so it needs a check of its own.
    if (std::isnan(row.want_f64)) {
      EXPECT_TRUE(std::isnan((*f)[1]));
    } else {
      EXPECT_EQ((*f)[1], row.want_f64);
    }
    EXPECT_EQ(*i, (std::vector<std::int64_t>{0, row.want_i64}));
  }
}

TEST(iracing_read_array, is_missing_when_any_element_is) {
  const std::vector<std::byte> image = typed_image();
  auto view = iracing_parse_image(image);
  ASSERT_TRUE(view);
  EXPECT_EQ(*iracing_read_array_i64(*view, "CarIdxLap", 0, 4),
            (std::vector<std::int64_t>{10, 11, 12, 13}));
  // The end is exclusive: 2 to 4 gives elements 2 and 3.
  EXPECT_EQ(*iracing_read_array_f64(*view, "CarIdxLap", 2, 4), (std::vector<double>{12, 13}));
  EXPECT_FALSE(iracing_read_array_i64(*view, "CarIdxLap", 0, 5));
  // The range has to be refused before room is made for it, since a vector of that many elements
  // would throw.
  EXPECT_FALSE(
      iracing_read_array_f64(*view, "CarIdxLap", 3, std::numeric_limits<std::size_t>::max()));
  EXPECT_FALSE(iracing_read_array_f64(*view, "Nothing", 0, 1));
  // An empty range of a known variable gives an empty list, which is not the same as a missing
  // one.
  EXPECT_EQ(iracing_read_array_i64(*view, "CarIdxLap", 2, 2), std::vector<std::int64_t>{});
}

TEST(iracing_compact_image, keeps_one_row_and_parses_to_the_same_view) {
  ImageSpec spec = typed_spec();
  spec.session_info_update = 5;
  spec.session_info_reserve = 300;
  spec.buffers.clear();
  // The newest buffer is slot 2 with tick 43, and its Speed is 20. A copy that took the last slot
  // instead would show 30.
  const std::int32_t ticks[4] = {40, 41, 43, 42};
  for (int k = 0; k < 4; ++k) {
    std::vector<std::byte> row = blank_row(spec);
    set_value(spec, row, "Speed", 0, 10.0 * k);
    spec.buffers.push_back({.tick_count = ticks[k], .row = row});
  }
  const std::vector<std::byte> image = encode_image(spec);
  auto compact = iracing_compact_image(image);
  ASSERT_TRUE(compact) << compact.error();
  // Header, table, session area and one row follow each other without gaps: 112 + 1008 + 300 + 38
  // = 1458 bytes. The session area keeps its full 300 bytes although the text is shorter.
  EXPECT_EQ(compact->size(), 112u + 144 * 7 + 300 + 38);

  auto h = iracing_parse_header(*compact);
  ASSERT_TRUE(h) << h.error();
  EXPECT_EQ(h->buffer_count, 1u);
  EXPECT_EQ(h->variable_header_offset, 112u);
  EXPECT_EQ(h->session_info_offset, 112u + 144 * 7);
  EXPECT_EQ(h->session_info_length, 300u);
  EXPECT_EQ(h->session_info_update, 5);
  EXPECT_EQ(h->buffers[0].tick_count, 43);
  EXPECT_EQ(h->buffers[0].buffer_offset, 112u + 144 * 7 + 300);
  // The entries of the dropped buffers are cleared, as their old offsets mean nothing in the
  // shorter copy.
  for (std::size_t k = 1; k < 4; ++k) {
    EXPECT_EQ(h->buffers[k].tick_count, 0);
    EXPECT_EQ(h->buffers[k].buffer_offset, 0u);
  }
  for (std::size_t at : {std::size_t{40}, std::size_t{44}}) {
    EXPECT_EQ((*compact)[at], std::byte{0});
  }

  auto original = iracing_parse_image(image);
  auto copy = iracing_parse_image(*compact);
  ASSERT_TRUE(original && copy);
  // Has to hold before the loop, which indexes both lists with the same i.
  ASSERT_EQ(copy->variables.size(), original->variables.size());
  for (std::size_t i = 0; i < copy->variables.size(); ++i) {
    SCOPED_TRACE(original->variables[i].name);
    EXPECT_EQ(copy->variables[i].name, original->variables[i].name);
    EXPECT_EQ(copy->variables[i].description, original->variables[i].description);
    EXPECT_EQ(copy->variables[i].unit, original->variables[i].unit);
    // Offsets count from the start of the row, so they stay the same although the row has moved
    // within the image.
    EXPECT_EQ(copy->variables[i].offset, original->variables[i].offset);
    EXPECT_EQ(copy->variables[i].count, original->variables[i].count);
    EXPECT_EQ(copy->variables[i].type, original->variables[i].type);
    EXPECT_EQ(copy->variables[i].count_as_time, original->variables[i].count_as_time);
  }
  EXPECT_EQ(copy->session_info, original->session_info);
  // The two rows lie in different images, so their bytes are compared, not their addresses.
  EXPECT_TRUE(
      std::equal(copy->row.begin(), copy->row.end(), original->row.begin(), original->row.end()));
  EXPECT_EQ(std::get<float>(*iracing_read_value(*copy, "Speed", 0)), 20.0f);
}

TEST(iracing_compact_image, copies_variable_headers_unchecked) {
  ImageSpec spec = typed_spec();
  spec.variables[1].type = 6;
  auto compact = iracing_compact_image(encode_image(spec));
  // The copy succeeds because compacting checks only the header and the bounds of the areas. The
  // bad type code is carried over and is reported once the copy is parsed.
  ASSERT_TRUE(compact) << compact.error();
  EXPECT_EQ(error_of(*compact), "unknown variable type 6");
}

}  // namespace
}  // namespace wendivalo::iracing
