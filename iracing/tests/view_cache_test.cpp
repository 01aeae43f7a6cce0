/*
 * Runs one IracingViewCache through a fixed sequence of images and checks after each that the
 * cached parse agrees with a fresh iracing_parse_image: both fail, or both give equal views. Each
 * image starts as base_spec, is altered by the step's spec function, encoded, then altered by its
 * bytes function. The cache outlives the steps, so what a step exercises depends on the one before
 * it and their order matters.
 */
#include "iracing/view_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "iracing/testing/image_encoder.h"

namespace wendivalo::iracing {
namespace {

void expect_same_view(const IracingView& got, const IracingView& want) {
  // The sizes must match before the loop indexes both lists with i. A failed ASSERT returns from
  // this helper alone; the calling test goes on.
  ASSERT_EQ(got.variables.size(), want.variables.size());
  for (std::size_t i = 0; i < got.variables.size(); ++i) {
    const IracingVariable& g = got.variables[i];
    const IracingVariable& w = want.variables[i];
    EXPECT_EQ(g.name, w.name);
    EXPECT_EQ(g.description, w.description);
    EXPECT_EQ(g.unit, w.unit);
    EXPECT_EQ(g.offset, w.offset);
    EXPECT_EQ(g.count, w.count);
    EXPECT_EQ(g.count_as_time, w.count_as_time);
    EXPECT_EQ(g.type, w.type);
  }
  EXPECT_EQ(got.index.size(), want.index.size());
  // With the sizes equal, finding each wanted name in got also rules out extra names there.
  for (const auto& [name, position] : want.index) {
    const auto found = got.index.find(name);
    ASSERT_NE(found, got.index.end()) << name;
    EXPECT_EQ(found->second, position) << name;
  }
  EXPECT_EQ(got.session_info, want.session_info);
  // The four-iterator form compares lengths too, so a row that is only a prefix of the other
  // fails.
  EXPECT_TRUE(std::equal(got.row.begin(), got.row.end(), want.row.begin(), want.row.end()));
  EXPECT_EQ(got.header.version, want.header.version);
  EXPECT_EQ(got.header.status, want.header.status);
  EXPECT_EQ(got.header.session_info_update, want.header.session_info_update);
  EXPECT_EQ(got.header.session_info_length, want.header.session_info_length);
  EXPECT_EQ(got.header.variable_count, want.header.variable_count);
  EXPECT_EQ(got.header.buffer_count, want.header.buffer_count);
  EXPECT_EQ(got.header.row_length, want.header.row_length);
  // Covers all kMaxBuffers entries rather than the first buffer_count, so unused entries have to
  // match as well.
  for (std::size_t k = 0; k < kMaxBuffers; ++k) {
    EXPECT_EQ(got.header.buffers[k].tick_count, want.header.buffers[k].tick_count);
    EXPECT_EQ(got.header.buffers[k].buffer_offset, want.header.buffers[k].buffer_offset);
  }
}

ImageSpec base_spec() {
  ImageSpec spec;
  spec.variables = {{"SessionTime", 5, 1, 0, false, "Seconds since session start", "s"},
                    {"Speed", 4, 1, 0, false, "GPS vehicle speed", "m/s"},
                    {"CarIdxLapDistPct", 4, 64, 0, false, "Percentage distance around lap", "%"}};
  spec.row_length = pack_variables(spec.variables);
  spec.session_info = "---\nWeekendInfo:\n TrackName: spielberg gp\n...\n";
  spec.session_info_reserve = 256;
  // Ticks 100, 101 and 102 go with speeds 0, 10 and 20, so a view that took the wrong buffer's row
  // would show different bytes. The variables and row length are set first because blank_row and
  // set_value work from spec.
  for (std::int32_t k = 0; k < 3; ++k) {
    std::vector<std::byte> row = blank_row(spec);
    set_value(spec, row, "Speed", 0, 10.0 * k);
    spec.buffers.push_back({100 + k, row});
  }
  return spec;
}

TEST(iracing_parse_image_cached, gives_the_same_view_as_a_fresh_parse_frame_after_frame) {
  using Image = std::vector<std::byte>;
  struct Step {
    const char* what;
    // The defaults change nothing, so a step may alter the spec, the encoded bytes, both or
    // neither.
    std::function<void(ImageSpec&)> spec = [](ImageSpec&) {};
    std::function<void(Image&)> bytes = [](Image&) {};
  };
  // Neighbouring steps work together: with "abc" cached, a new tail behind the NUL must still
  // count as the same text, while "abcd" must not. The explicit length 7 keeps the NUL and what
  // follows it in the string.
  const Step steps[] = {
      {"first frame", [](ImageSpec&) {}},
      {"a newer row", [](ImageSpec& s) { s.buffers[0].tick_count = 200; }},
      {"the same frame again", [](ImageSpec& s) { s.buffers[0].tick_count = 200; }},
      {"session text of the same length",
       [](ImageSpec& s) {
         // Only gp becomes gq, so a comparison of lengths alone would keep the stale text.
         s.session_info = "---\nWeekendInfo:\n TrackName: spielberg gq\n...\n";
       }},
      {"session text in Windows-1252",
       [](ImageSpec& s) {
         s.session_info = "---\nWeekendInfo:\n TrackName: N\xFCrburgring\n...\n";
       }},
      {"bytes after the text's NUL change",
       [](ImageSpec& s) { s.session_info = std::string("abc\0def", 7); }},
      {"same text, other tail",
       [](ImageSpec& s) { s.session_info = std::string("abc\0xyz", 7); }},
      {"text grows at its end",
       [](ImageSpec& s) { s.session_info = "abcd"; }},
      {"text shrinks to a prefix", [](ImageSpec& s) { s.session_info = "ab"; }},
      {"text fills the whole area", [](ImageSpec& s) { s.session_info = std::string(256, 'a'); }},
      {"and again", [](ImageSpec& s) { s.session_info = std::string(256, 'a'); }},
      {"a variable renamed", [](ImageSpec& s) { s.variables[1].name = "Speed2"; }},
      {"a unit changed", [](ImageSpec& s) { s.variables[1].unit = "km/h"; }},
      {"a variable added",
       [](ImageSpec& s) {
         s.variables.push_back({"RPM", 4});
         s.row_length = pack_variables(s.variables);
       }},
      {"a longer row, same table",
       [](ImageSpec& s) { s.row_length += 16; }},
      {"back to the first frame", [](ImageSpec&) {}},
      {"bad version", [](ImageSpec& s) { s.version = 3; }},
      {"row past the end",
       [](ImageSpec&) {}, [](Image& image) { put_i32(image, kAtBuffers + 4, 1 << 30); }},
      {"session info past the end",
       [](ImageSpec&) {}, [](Image& image) { put_i32(image, kAtSessionInfoLength, 1 << 30); }},
      {"variable headers past the end",
       [](ImageSpec&) {}, [](Image& image) { put_i32(image, kAtVariableCount, 1 << 20); }},
      {"a variable past the row",
       [](ImageSpec& s) { s.variables[2].count = 1000; }},
      {"recovered", [](ImageSpec&) {}},
  };
  IracingViewCache cache;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Starting over from base_spec drops the previous step's change, which is why "the same frame
    // again" has to set tick 200 once more.
    ImageSpec spec = base_spec();
    step.spec(spec);
    Image image = encode_image(spec);
    step.bytes(image);

    const auto fresh = iracing_parse_image(image);
    const IracingView* cached = iracing_parse_image_cached(cache, image);
    ASSERT_EQ(cached != nullptr, fresh.has_value()) << (fresh ? "" : fresh.error());
    if (cached != nullptr) {
      // This compares the row's bytes, not its address, so a row left pointing at an older, equal
      // image would pass; the pointer checks below catch that.
      expect_same_view(*cached, *fresh);
      // The row lies in this frame's image, not in an earlier one.
      EXPECT_GE(cached->row.data(), image.data());
      EXPECT_LE(cached->row.data() + cached->row.size(), image.data() + image.size());
    }
  }
}

}  // namespace
}  // namespace wendivalo::iracing
