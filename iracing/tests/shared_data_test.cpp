// Snapshots from real iRacing captures in the shared test data, read in place:
// the rows of a telemetry file laid out as the game lays out its shared
// memory, and a real three-class session re-encoded as a session text and a
// frame image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/json.h"
#include "base/numbers.h"
#include "iracing/session_info.h"
#include "iracing/telemetry_snapshot.h"
#include "iracing/testing/capture_json.h"
#include "iracing/testing/image_encoder.h"
#include "iracing/tests/shared_data_path.h"

namespace wendivalo::iracing {
namespace {

namespace json = base::json;

std::int32_t i32_at(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return static_cast<std::int32_t>(v);
}

std::span<const std::byte> bytes_of(const std::string& s, std::size_t at, std::size_t n) {
  return std::as_bytes(std::span(s.data() + at, n));
}

// The telemetry file's header, variable headers and session text with three
// of its rows in rotating buffers, the newest being row `newest`, as the game
// keeps them in its shared memory.
class TelemetryFile {
 public:
  explicit TelemetryFile(std::string bytes) : file_(std::move(bytes)) {
    variable_count_ = static_cast<std::size_t>(i32_at(file_, 24));
    variables_at_ = static_cast<std::size_t>(i32_at(file_, 28));
    info_length_ = static_cast<std::size_t>(i32_at(file_, 16));
    info_at_ = static_cast<std::size_t>(i32_at(file_, 20));
    row_length_ = static_cast<std::size_t>(i32_at(file_, 36));
    first_tick_ = i32_at(file_, 48);
    rows_at_ = static_cast<std::size_t>(i32_at(file_, 52));
  }

  std::size_t rows() const { return (file_.size() - rows_at_) / row_length_; }

  std::vector<std::byte> memory_image(std::size_t newest) const {
    const std::size_t table_at = 112;
    const std::size_t text_at = table_at + 144 * variable_count_;
    const std::size_t buffers_at = (text_at + info_length_ + 15) / 16 * 16;
    std::vector<std::byte> image(buffers_at + 3 * row_length_);
    const auto copy = [&](std::size_t to, std::size_t from, std::size_t n) {
      const auto src = bytes_of(file_, from, n);
      std::copy(src.begin(), src.end(), image.begin() + static_cast<std::ptrdiff_t>(to));
    };
    copy(0, 0, 48);  // version, status, tick rate, update counter and sizes as the file has them
    copy(table_at, variables_at_, 144 * variable_count_);
    copy(text_at, info_at_, info_length_);
    put_i32(image, kAtSessionInfoOffset, static_cast<std::int32_t>(text_at));
    put_i32(image, kAtVariableHeaderOffset, static_cast<std::int32_t>(table_at));
    put_i32(image, kAtBufferCount, 3);
    // Rows newest-2 ... newest live in the slots the game would have used.
    for (std::size_t back = 0; back < 3 && back <= newest; ++back) {
      const std::size_t row = newest - back;
      const std::size_t slot = row % 3;
      const std::size_t at = buffers_at + slot * row_length_;
      copy(at, rows_at_ + row * row_length_, row_length_);
      put_i32(image, kAtBuffers + 16 * slot, first_tick_ + static_cast<std::int32_t>(row));
      put_i32(image, kAtBuffers + 16 * slot + 4, static_cast<std::int32_t>(at));
    }
    return image;
  }

 private:
  std::string file_;
  std::size_t variable_count_ = 0, variables_at_ = 0, info_length_ = 0, info_at_ = 0;
  std::size_t row_length_ = 0, rows_at_ = 0;
  std::int32_t first_tick_ = 0;
};

TEST(iracing_telemetry_to_snapshot, real_telemetry_file_rows_give_plausible_snapshots) {
  const auto bytes = base::read_file(kData / "valid_test_file.ibt");
  if (!bytes) GTEST_SKIP() << "shared iRacing data not found at " << kData << ": " << bytes.error();
  const TelemetryFile file(*bytes);
  ASSERT_EQ(file.rows(), 390u);

  IracingState state = iracing_state_new(true);
  std::vector<snapshot::GameSnapshot> snaps;
  for (std::size_t row = 0; row < file.rows(); ++row) {
    auto snap = iracing_telemetry_to_snapshot(state, file.memory_image(row));
    ASSERT_TRUE(snap) << "row " << row;
    snaps.push_back(std::move(*snap));
  }

  for (std::size_t row = 0; row < snaps.size(); ++row) {
    SCOPED_TRACE(row);
    const snapshot::GameSnapshot& s = snaps[row];
    ASSERT_TRUE(s.player);
    // A car creeping along the pit lane, under its 80 km/h limit.
    EXPECT_TRUE(std::isfinite(s.player->speed_kmh));
    EXPECT_GE(s.player->speed_kmh, 0);
    EXPECT_LE(s.player->speed_kmh, 80);
    EXPECT_EQ(s.player->lap_number, 9);
    EXPECT_GE(s.player->fuel, 59.99);
    EXPECT_LE(s.player->fuel, 60.0);
    if (row > 0) {
      EXPECT_GT(s.session.time_s, snaps[row - 1].session.time_s);
      EXPECT_LE(s.player->fuel, snaps[row - 1].player->fuel);
    }
  }

  const snapshot::GameSnapshot& first = snaps.front();
  const snapshot::GameSnapshot& last = snaps.back();
  EXPECT_NEAR(first.session.time_s, 932.0, 1e-6);
  EXPECT_NEAR(last.session.time_s, 938.483, 1e-3);
  EXPECT_EQ(first.player->fuel, 60.0);
  EXPECT_NEAR(last.player->fuel, 59.997, 5e-4);
  EXPECT_NEAR(last.player->engine_rpm, 4000.04, 0.01);
  EXPECT_EQ(last.player->gear, 1);

  // The session text: Red Bull Ring, 4.28 km, an offline test day.
  EXPECT_EQ(first.session.track_name, "Red Bull Ring");
  EXPECT_DOUBLE_EQ(first.session.track_length_m, 4280);
  EXPECT_EQ(first.session.session_kind, snapshot::SessionKind::testday);
  EXPECT_EQ(first.session.phase, snapshot::SessionPhase::green);
  EXPECT_EQ(first.session.player_name, "George v Rensburg");
  EXPECT_FALSE(first.session.max_laps);
  EXPECT_EQ(first.session.end_time_s, 0);  // the game's week-long "no limit"
  EXPECT_DOUBLE_EQ(first.player->fuel_capacity, 146.667);
  EXPECT_EQ(first.player->engine_max_rpm, 13000);
  ASSERT_TRUE(first.player->race_state);
  EXPECT_FALSE(first.player->race_state->incident_limit);  // "unlimited"
  EXPECT_TRUE(first.player->in_pit_lane);
  EXPECT_FALSE(first.multi_class);

  // The file has no per-car arrays, so the only car is the player's own.
  ASSERT_EQ(first.cars.size(), 1u);
  const snapshot::CarSnapshot& me = first.cars[0];
  EXPECT_TRUE(me.is_player);
  EXPECT_EQ(me.car_id, 0);
  EXPECT_EQ(me.driver, "George v Rensburg");
  EXPECT_EQ(me.vehicle, "Mercedes-AMG W13 E Performance #64");
  EXPECT_EQ(me.place, 1);
  EXPECT_EQ(me.laps, 8);
  EXPECT_EQ(me.pit_state, snapshot::PitState::stopped);
  ASSERT_TRUE(state.session_info);
  EXPECT_EQ(state.session_info->update, 0);
}

TEST(iracing_telemetry_to_snapshot, real_three_class_session_lists_its_cars_and_classes) {
  const auto session = base::read_file(kData / "multiclass-watkins-glen.session.json");
  const auto tick = base::read_file(kData / "multiclass-watkins-glen.telemetry.json");
  if (!session || !tick) GTEST_SKIP() << "shared iRacing data not found at " << kData;
  const auto session_doc = json::parse(*session);
  const auto tick_doc = json::parse(*tick);
  ASSERT_TRUE(session_doc) << session_doc.error();
  ASSERT_TRUE(tick_doc) << tick_doc.error();

  const std::string text = encode_session_info(session_spec_from_json(*session_doc));
  const IracingSessionInfo info = iracing_session_info(text);
  ASSERT_EQ(info.drivers.size(), 23u);
  EXPECT_EQ(info.driver_car_idx, 11u);
  EXPECT_EQ(info.pace_car_idx, 64u);
  const auto pace = std::find_if(info.drivers.begin(), info.drivers.end(),
                                 [](const IracingDriver& d) { return d.is_pace_car; });
  ASSERT_NE(pace, info.drivers.end());
  EXPECT_EQ(pace->car_idx, 64u);
  std::set<std::int32_t> classes;
  for (const IracingDriver& d : info.drivers) {
    if (!d.is_pace_car) classes.insert(d.class_id);
  }
  EXPECT_EQ(classes, (std::set<std::int32_t>{2523, 2708, 4029}));

  IracingState state = iracing_state_new(false);
  std::vector<std::string> unset;
  const auto snap =
      iracing_telemetry_to_snapshot(state, telemetry_image_from_json(*tick_doc, text, &unset));
  EXPECT_TRUE(unset.empty()) << unset.front();
  ASSERT_TRUE(snap);
  EXPECT_EQ(snap->session.track_name, "Watkins Glen");
  EXPECT_DOUBLE_EQ(snap->session.track_length_m, 5407);
  EXPECT_EQ(snap->session.session_kind, snapshot::SessionKind::race);
  EXPECT_EQ(snap->session.session_number, 2);
  EXPECT_EQ(snap->session.phase, snapshot::SessionPhase::before_start);
  EXPECT_EQ(snap->session.player_name, "Tarik Alani");
  EXPECT_TRUE(snap->multi_class);

  // Every listed car but the pace car, in driver-list order (nobody has a
  // place yet), the player's car once.
  ASSERT_EQ(snap->cars.size(), 22u);
  std::map<std::string, int> per_class;
  for (std::size_t i = 0; i < snap->cars.size(); ++i) {
    const snapshot::CarSnapshot& car = snap->cars[i];
    EXPECT_EQ(car.car_id, static_cast<std::int32_t>(i));
    EXPECT_NE(car.driver, "Pace Car");
    EXPECT_EQ(car.place, 0);
    ++per_class[car.class_];
  }
  EXPECT_EQ(per_class,
            (std::map<std::string, int>{{"GT3 Class", 20}, {"Dallara P217", 1}, {"GTP", 1}}));
  const snapshot::CarSnapshot* me = snapshot::player_car(*snap);
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(me->car_id, 11);
  EXPECT_EQ(me->driver, "Tarik Alani");
  EXPECT_EQ(me->vehicle, "BMW M4 GT3 EVO #11");
  EXPECT_EQ(me->class_, "GT3 Class");
  EXPECT_EQ(std::count_if(snap->cars.begin(), snap->cars.end(),
                          [](const snapshot::CarSnapshot& c) { return c.is_player; }),
            1);
  // Slot 0 is not on track in this tick; slot 1 is, with the service flag only.
  EXPECT_TRUE(snap->cars[0].in_garage);
  EXPECT_FALSE(snap->cars[1].in_garage);
  EXPECT_EQ(snap->cars[1].flag, snapshot::CarFlag::none);
  EXPECT_EQ(snap->cars[5].class_, "Dallara P217");
  EXPECT_EQ(snap->cars[18].class_, "GTP");
  ASSERT_TRUE(snap->player);
  EXPECT_EQ(snap->player->vehicle_name, "BMW M4 GT3 EVO #11");
  EXPECT_EQ(snap->player->fuel_capacity, 100);
  EXPECT_NEAR(snap->player->rear_brake_bias, 0.4825, 1e-12);  // dcBrakeBias 51.75
}

}  // namespace
}  // namespace wendivalo::iracing
