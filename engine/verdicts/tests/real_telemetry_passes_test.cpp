// The iRacing telemetry rows of the shared test data through the pass cutting
// and the slip watch, read in place: 390 rows (6.5 s at 60 Hz) of a car
// leaving the pits at the Red Bull Ring.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/testing/test_paths.h"
#include "engine/verdicts/corner_lookups.h"
#include "engine/verdicts/corner_passes.h"
#include "engine/verdicts/slip_episodes.h"
#include "iracing/telemetry_snapshot.h"
#include "iracing/testing/image_encoder.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {
namespace {

const std::filesystem::path kFile =
    std::filesystem::path(wendivalo::test_paths::shared_data) / "iracing" / "valid_test_file.ibt";

// The file keeps the shared-memory header; its rows follow one another.
constexpr std::size_t kRowsAt = 53764;
constexpr std::size_t kRowLength = 1072;
constexpr std::size_t kRowCount = 390;

std::optional<std::vector<std::byte>> read_file() {
  std::ifstream in(kFile, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::byte> bytes(text.size());
  std::memcpy(bytes.data(), text.data(), text.size());
  return bytes;
}

// A one-row image of the file's row `r`, as the shared memory would hold it.
std::vector<std::byte> image_of_row(const std::vector<std::byte>& file, std::size_t r) {
  std::vector<std::byte> image(file.begin(), file.begin() + kRowsAt);
  iracing::put_i32(image, iracing::kAtBufferCount, 1);
  iracing::put_i32(image, iracing::kAtBuffers, static_cast<std::int32_t>(r + 1));
  iracing::put_i32(image, iracing::kAtBuffers + 4, static_cast<std::int32_t>(kRowsAt));
  const auto from = file.begin() + static_cast<std::ptrdiff_t>(kRowsAt + r * kRowLength);
  image.insert(image.end(), from, from + kRowLength);
  return image;
}

TEST(real_telemetry_passes, go_through_the_cutting_and_the_slip_watch) {
  const auto file = read_file();
  if (!file)
    GTEST_SKIP() << "shared test data not found: " << kFile << " (set WENDIVALO_SHARED_DATA)";
  ASSERT_EQ(file->size(), kRowsAt + kRowCount * kRowLength);

  iracing::IracingState state = iracing::iracing_state_new(false);
  CornerBook book;
  SlipTracker slips;
  std::size_t ticks = 0;
  double top_kmh = 0;
  for (std::size_t r = 0; r < kRowCount; ++r) {
    const auto snap = iracing::iracing_telemetry_to_snapshot(state, image_of_row(*file, r));
    ASSERT_TRUE(snap) << "row " << r;
    ASSERT_TRUE(snap->player);
    const snapshot::PlayerSnapshot& p = *snap->player;
    const snapshot::CarSnapshot* car = snapshot::player_car(*snap);
    ASSERT_NE(car, nullptr);
    const double lap_m = snap->session.track_length_m;
    const auto lap = static_cast<std::uint16_t>(p.lap_number);
    // Racing throughout, so the cutting is exercised on every row.
    track_record_corner_passes(book, p.elapsed_s, snap->session.track_name, lap_m, lap,
                               car->lap_distance_m, true, true,
                               {p.speed_kmh, p.brake, p.throttle, p.tc_active, p.abs_active});
    SlipReadings readings{p.speed_kmh, p.brake, p.throttle, p.steering, {}};
    for (std::size_t w = 0; w < 4; ++w) readings.wheel_slip[w] = p.wheels[w].slip;
    track_passes_new_lap(slips, p.elapsed_s, lap, true,
                         track_corner_name_near(book, car->lap_distance_m, lap_m),
                         track_previous_corner(book, car->lap_distance_m, lap_m), readings);
    top_kmh = std::max(top_kmh, p.speed_kmh);
    ++ticks;
  }
  EXPECT_EQ(ticks, kRowCount);

  // The Red Bull Ring guide places no corners: the book keeps the guide, cuts
  // nothing and names no corner.
  EXPECT_EQ(book.track, "Red Bull Ring");
  ASSERT_NE(book.guide, nullptr);
  EXPECT_EQ(book.guide->name, "Red Bull Ring");
  EXPECT_TRUE(book.corners.empty());
  EXPECT_EQ(book.open, std::nullopt);
  ASSERT_TRUE(book.prev);
  EXPECT_NEAR(book.last_tick_s, 938.483, 5e-4);
  EXPECT_EQ(book.prev->lap, 9);

  // Leaving the pits below 50 km/h: no slip can be seen.
  EXPECT_LT(top_kmh, 50);
  EXPECT_EQ(slips.lap, 9);
  EXPECT_EQ(slips.open, std::nullopt);
  EXPECT_TRUE(slips.this_lap.empty());
  EXPECT_EQ(slip_worst_last_lap(slips), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine
