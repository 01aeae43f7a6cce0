// The readers on real game output: a telemetry file and two session-info
// texts from the shared test data, read in place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "iracing/image.h"
#include "iracing/session_info.h"
#include "iracing/testing/image_encoder.h"
#include "iracing/tests/shared_data_path.h"

namespace wendivalo::iracing {
namespace {

// Opens in binary mode so no line ending is translated and sizes match the file's bytes. A file
// that can't be opened gives nullopt; an empty one gives an empty string, so the two stay apart.
std::optional<std::string> read_text(const std::string& name) {
  std::ifstream in(kData / name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Goes through read_text and copies the characters into std::byte, the element type the image
// readers are given here. A failed open is passed on as nullopt.
std::optional<std::vector<std::byte>> read_bytes(const std::string& name) {
  const std::optional<std::string> text = read_text(name);
  if (!text) return std::nullopt;
  std::vector<std::byte> bytes(text->size());
  std::memcpy(bytes.data(), text->data(), text->size());
  return bytes;
}

// A macro rather than a function, because GTEST_SKIP returns from the function it stands in and
// must end the test itself. It also declares var in the test's own scope, so it has to stand as a
// statement of its own there. Being an optional, var is dereferenced by the tests.
#define READ_OR_SKIP(var, reader, name)                                     \
  const auto var = reader(name);                                            \
  if (!var)                                                                 \
  GTEST_SKIP() << "shared test data not found: " << (kData / name).string() \
               << " (set WENDIVALO_SHARED_DATA)"

// The telemetry file keeps the shared-memory header and variable headers;
// its rows follow one another from byte 53,764.
constexpr std::size_t kRowsAt = 53764;
// Row r covers the bytes from 53,764 + r * 1072. The last, row 389, starts at 470,772 and ends at
// 471,844, the whole file's size, which the header test checks.
constexpr std::size_t kRowLength = 1072;
constexpr std::size_t kRowCount = 390;

// One buffer to lay out: which row of the file fills it, and the tick count written beside it. The
// tick need not be the file's own, so a test decides which buffer counts as newest.
struct Slot {
  std::size_t file_row;
  std::int32_t tick;
};

// An image laid out like the shared memory: the file's header, variable
// headers and session info, then the chosen rows as buffers 0, 1, ...
std::vector<std::byte> image_of_rows(const std::vector<std::byte>& file,
                                     const std::vector<Slot>& slots) {
  // Copying all bytes before the rows keeps the header's offsets to variable headers and session
  // info valid without rewriting them. Only the buffer count and the buffer descriptors are
  // changed below.
  std::vector<std::byte> image(file.begin(), file.begin() + kRowsAt);
  put_i32(image, kAtBufferCount, static_cast<std::int32_t>(slots.size()));
  for (std::size_t k = 0; k < slots.size(); ++k) {
    // Points into the file, not the image, so it stays valid when the insert below makes the image
    // reallocate. There is no range check: file_row has to be below kRowCount.
    const auto from =
        file.begin() + static_cast<std::ptrdiff_t>(kRowsAt + slots[k].file_row * kRowLength);
    // Descriptors are 16 bytes apart, with the tick first and the row's offset 4 bytes further on.
    put_i32(image, kAtBuffers + 16 * k, slots[k].tick);
    // The image's size before the insert is where this row will start, so this line must come
    // first. Buffer 0 gets 53,764 and buffer 1 gets 54,836.
    put_i32(image, kAtBuffers + 16 * k + 4, static_cast<std::int32_t>(image.size()));
    image.insert(image.end(), from, from + kRowLength);
  }
  return image;
}

// Reads element 0 of a variable as a double. A name that can't be read records a failure and gives
// NaN, which fails the caller's comparison too, while the test goes on to its other checks.
double number(const IracingView& view, std::string_view name) {
  const std::optional<IracingValue> v = iracing_read_value(view, name, 0);
  EXPECT_TRUE(v) << name;
  return v ? iracing_value_f64(*v) : std::nan("");
}

TEST(real_telemetry_file, has_the_documented_header) {
  READ_OR_SKIP(file, read_bytes, "valid_test_file.ibt");
  // Ties the three layout constants to the real file: 53,764 + 390 * 1072 = 471,844 bytes.
  ASSERT_EQ(file->size(), kRowsAt + kRowCount * kRowLength);
  auto h = iracing_parse_header(*file);
  ASSERT_TRUE(h) << h.error();
  EXPECT_EQ(h->version, 2);
  EXPECT_EQ(h->status, 1);
  EXPECT_EQ(h->tick_rate, 60);
  EXPECT_EQ(h->session_info_update, 0);
  EXPECT_EQ(h->variable_count, 276u);
  EXPECT_EQ(h->variable_header_offset, 144u);
  // The regions follow one another without gaps: 144 + 276 headers of 144 bytes = 39,888, and
  // 39,888 + 13,876 bytes of session text = 53,764, where the rows start.
  EXPECT_EQ(h->session_info_offset, 39888u);
  EXPECT_EQ(h->session_info_length, 13876u);
  EXPECT_EQ(h->buffer_count, 1u);
  EXPECT_EQ(h->row_length, kRowLength);
  EXPECT_EQ(h->buffers[0].tick_count, 54661);
  EXPECT_EQ(h->buffers[0].buffer_offset, kRowsAt);
}

TEST(real_telemetry_file, reads_the_first_and_last_rows) {
  READ_OR_SKIP(file, read_bytes, "valid_test_file.ibt");
  READ_OR_SKIP(yaml, read_text, "valid_test_file.session-info.yaml");

  // The file as it stands: its one buffer is the first row.
  auto first = iracing_parse_image(*file);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->variables.size(), 276u);
  // The separate text file holds the same session info, so the parser must cut it out of the image
  // byte for byte.
  EXPECT_EQ(first->session_info, *yaml);
  const IracingVariable* speed = iracing_variable_index(*first, "Speed");
  const IracingVariable* rpm = iracing_variable_index(*first, "RPM");
  // Both pointers are dereferenced next, so a null one has to end the test here.
  ASSERT_TRUE(speed && rpm);
  EXPECT_EQ(speed->offset, 302u);  // not a multiple of 4
  EXPECT_EQ(speed->type, IracingVarType::Float);
  EXPECT_EQ(speed->unit, "m/s");
  EXPECT_EQ(rpm->offset, 205u);
  EXPECT_EQ(rpm->type, IracingVarType::Float);
  // A name the file doesn't have gives a null index and an empty array read, not an error from the
  // parse.
  EXPECT_EQ(iracing_variable_index(*first, "CarIdxLapDistPct"), nullptr);
  EXPECT_FALSE(iracing_read_array_f64(*first, "CarIdxLapDistPct", 0, 64));

  EXPECT_NEAR(number(*first, "SessionTime"), 932.0, 5e-4);
  EXPECT_EQ(number(*first, "Lap"), 9);
  EXPECT_EQ(number(*first, "PlayerCarIdx"), 0);
  // Compares the value itself, so it must come back as a bool; number would turn it into a double
  // and lose that difference.
  EXPECT_EQ(*iracing_read_value(*first, "OnPitRoad", 0), IracingValue{true});
  EXPECT_NEAR(number(*first, "FuelLevel"), 60.0, 1e-4);

  // The tick continues the file's own count: 54,661 for row 0 plus 389 gives 55,050. The time
  // agrees: 389 rows at 60 a second are 6.483 s, and 932.0 + 6.483 = 938.483.
  const std::vector<std::byte> last_image = image_of_rows(*file, {{kRowCount - 1, 55050}});
  auto last = iracing_parse_image(last_image);
  ASSERT_TRUE(last) << last.error();
  EXPECT_NEAR(number(*last, "SessionTime"), 938.483, 5e-4);
  EXPECT_NEAR(number(*last, "RPM"), 4000.04, 5e-3);
  EXPECT_EQ(number(*last, "Gear"), 1);
  EXPECT_NEAR(number(*last, "FuelLevel"), 59.997, 5e-4);
}

// Speed lies at row offset 302 and RPM at 205, neither a multiple of 4, so these floats can't be
// read through an aligned pointer. Each row gets an image of its own with a single buffer, and the
// wide limits catch bytes read from a wrong place.
TEST(real_telemetry_file, every_row_reads_unaligned_speed_and_rpm) {
  READ_OR_SKIP(file, read_bytes, "valid_test_file.ibt");
  double previous_time = 0;
  for (std::size_t r = 0; r < kRowCount; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    const std::vector<std::byte> image = image_of_rows(*file, {{r, static_cast<std::int32_t>(r)}});
    auto view = iracing_parse_image(image);
    ASSERT_TRUE(view) << view.error();
    const double speed = number(*view, "Speed");
    const double rpm = number(*view, "RPM");
    const double time = number(*view, "SessionTime");
    EXPECT_TRUE(std::isfinite(speed) && speed >= 0 && speed < 120) << speed;
    EXPECT_TRUE(std::isfinite(rpm) && rpm >= 0 && rpm < 16000) << rpm;
    // Starting from 0 lets row 0, at 932 s, pass. After that, a row read twice or out of order
    // fails, since the comparison is strict.
    EXPECT_GT(time, previous_time);  // 60 rows a second, in order
    previous_time = time;
  }
}

TEST(real_telemetry_file, four_buffers_give_the_newest_and_compact_to_the_same_view) {
  READ_OR_SKIP(file, read_bytes, "valid_test_file.ibt");
  // Rows 386 to 389 rotated through the slots; the newest (row 389) in slot 1.
  const std::vector<std::byte> image =
      image_of_rows(*file, {{388, 1002}, {389, 1003}, {386, 1000}, {387, 1001}});
  auto view = iracing_parse_image(image);
  ASSERT_TRUE(view) << view.error();
  // The choice must follow the tick, not the slot. Slot 0 holds row 388, one sixtieth of a second
  // earlier at about 938.467, well outside this tolerance.
  EXPECT_NEAR(number(*view, "SessionTime"), 938.483, 5e-4);

  auto compact = iracing_compact_image(image);
  ASSERT_TRUE(compact) << compact.error();
  // One row is left of the four, and 112 bytes stand before the variable headers where the file
  // has 144: 112 + 39,744 + 13,876 + 1072 = 54,804.
  EXPECT_EQ(compact->size(), 112u + 276 * 144 + 13876 + kRowLength);
  auto copy = iracing_parse_image(*compact);
  ASSERT_TRUE(copy) << copy.error();
  EXPECT_EQ(copy->header.buffer_count, 1u);
  EXPECT_EQ(copy->header.buffers[0].tick_count, 1003);
  EXPECT_EQ(copy->session_info, view->session_info);
  ASSERT_EQ(copy->variables.size(), view->variables.size());
  for (std::size_t i = 0; i < copy->variables.size(); ++i) {
    EXPECT_EQ(copy->variables[i].name, view->variables[i].name);
    // Variable offsets count from the start of a row, so moving the row within the image must
    // leave them unchanged.
    EXPECT_EQ(copy->variables[i].offset, view->variables[i].offset);
  }
  // The form with four iterators also compares lengths, so a shortened row fails instead of
  // matching as a prefix.
  EXPECT_TRUE(std::equal(copy->row.begin(), copy->row.end(), view->row.begin(), view->row.end()));
  EXPECT_NEAR(number(*copy, "RPM"), 4000.04, 5e-3);
}

TEST(real_session_info, reads_the_telemetry_file_session) {
  READ_OR_SKIP(yaml, read_text, "valid_test_file.session-info.yaml");
  const YamlNode root = yaml_parse(*yaml);
  const YamlNode* name = yaml_path(root, "WeekendInfo.TrackName");
  ASSERT_NE(name, nullptr);
  // The tree keeps the raw TrackName, while the typed reader below picks another key for the same
  // track.
  EXPECT_EQ(*yaml_scalar(*name), "spielberg gp");

  const IracingSessionInfo info = iracing_session_info(*yaml);
  EXPECT_EQ(info.track_name, "Red Bull Ring");  // the display name wins
  // Metres come from a text in kilometres, so the product is compared with a small rounding
  // allowance.
  EXPECT_DOUBLE_EQ(info.track_length_m, 4280.0);
  EXPECT_EQ(info.pit_speed_limit, 80.0);
  EXPECT_EQ(info.incident_limit, std::nullopt);  // "unlimited"
  EXPECT_EQ(info.driver_car_idx, 0u);
  EXPECT_EQ(info.pace_car_idx, std::nullopt);  // -1
  EXPECT_EQ(info.fuel_kg_per_litre, 0.75);
  EXPECT_EQ(info.fuel_max_litres, 146.667);
  EXPECT_EQ(info.red_line, 13000.0);
  EXPECT_EQ(info.sector_starts, (std::vector<double>{0.0, 0.271918, 0.668198}));

  ASSERT_EQ(info.sessions.size(), 1u);
  const IracingSessionEntry& session = info.sessions[0];
  EXPECT_EQ(session.session_type, "Offline Testing");
  EXPECT_EQ(session.kind, "testday");
  EXPECT_EQ(session.number, 0);
  EXPECT_EQ(session.laps, std::nullopt);
  EXPECT_EQ(session.time_s, std::nullopt);
  ASSERT_EQ(session.results.size(), 1u);
  EXPECT_EQ(session.results[0].position, 1);
  EXPECT_EQ(session.results[0].class_position, 1);
  EXPECT_EQ(session.results[0].laps_complete, 8);
  EXPECT_EQ(session.results[0].fastest_s, 68.6711);
  EXPECT_EQ(session.results[0].last_s, std::nullopt);
  EXPECT_EQ(session.results[0].reason_out, "Running");

  ASSERT_EQ(info.drivers.size(), 1u);
  const IracingDriver& driver = info.drivers[0];
  EXPECT_EQ(driver.car_idx, 0u);
  EXPECT_EQ(driver.user_name, "George v Rensburg");
  EXPECT_EQ(driver.car_number, "64");
  EXPECT_EQ(driver.car_screen_name, "Mercedes-AMG W13 E Performance");
  EXPECT_EQ(driver.car_class_short_name, "");
  EXPECT_EQ(driver.class_est_lap_s, 69.3118);
  EXPECT_EQ(driver.incidents, 12);
  EXPECT_FALSE(driver.is_pace_car || driver.is_spectator || driver.is_ai);

  // "0xundefined" is no number, but its leading "0" is read as one.
  const auto* drivers = std::get_if<YamlSequence>(&yaml_path(root, "DriverInfo.Drivers")->value);
  // Checked before items[0] is used below: get_if gives null when the node is not a sequence.
  ASSERT_TRUE(drivers && drivers->items.size() == 1);
  const YamlNode* lic_color = yaml_path(drivers->items[0], "LicColor");
  ASSERT_NE(lic_color, nullptr);
  EXPECT_EQ(*yaml_scalar(*lic_color), "0xundefined");
  EXPECT_EQ(yaml_number(*lic_color), 0.0);

  ASSERT_TRUE(info.car_setup);
  // The path starts below CarSetup, because car_setup holds that key's node and not the root.
  const YamlNode* bias = yaml_path(*info.car_setup, "DriveBrake.BrakeSystemConfig.TotalBrakeBias");
  ASSERT_NE(bias, nullptr);
  // The setup stays a tree of texts, so units and words remain for whoever reads it.
  EXPECT_EQ(*yaml_scalar(*bias), "56.5% front");
}

TEST(real_session_info, keeps_a_team_name_with_a_hash_whole) {
  READ_OR_SKIP(yaml, read_text, "sessioninfo-teams.yaml");
  const YamlNode root = yaml_parse(*yaml);
  const auto* drivers = std::get_if<YamlSequence>(&yaml_path(root, "DriverInfo.Drivers")->value);
  ASSERT_TRUE(drivers && drivers->items.size() == 1);
  const YamlNode* team = yaml_path(drivers->items[0], "TeamName");
  ASSERT_NE(team, nullptr);
  // In standard YAML a hash after a space starts a comment and would cut the name short. This
  // reader keeps the rest of the line as the value.
  EXPECT_EQ(*yaml_scalar(*team), "Team Antti Pihlaja #37");

  const IracingSessionInfo info = iracing_session_info(*yaml);
  EXPECT_EQ(info.track_name, "Twin Ring Motegi");
  EXPECT_DOUBLE_EQ(info.track_length_m, 4750.0);
  EXPECT_EQ(info.pit_speed_limit, 60.0);
  EXPECT_EQ(info.incident_limit, std::nullopt);
  ASSERT_EQ(info.sessions.size(), 1u);
  EXPECT_EQ(info.sessions[0].kind, "practice");
  EXPECT_EQ(info.sessions[0].time_s, 7200.0);
  EXPECT_TRUE(info.sessions[0].results.empty());  // "ResultsPositions:" with nothing under it
  ASSERT_EQ(info.drivers.size(), 1u);
  EXPECT_EQ(info.drivers[0].car_idx, 0u);
  EXPECT_EQ(info.drivers[0].user_name, "Antti Pihlaja");
  // A car number is compared as text, unlike car_idx and class_id, which are numbers.
  EXPECT_EQ(info.drivers[0].car_number, "37");
  EXPECT_EQ(info.drivers[0].car_screen_name, "McLaren MP4-12C GT3");
  EXPECT_EQ(info.drivers[0].car_class_short_name, "GT3 Class");
  EXPECT_EQ(info.drivers[0].class_id, 59);
  EXPECT_EQ(info.sector_starts, (std::vector<double>{0.0, 0.157, 0.301, 0.449, 0.629, 0.780}));
}

}  // namespace
}  // namespace wendivalo::iracing
