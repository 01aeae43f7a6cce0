#include "collector/engineer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/json_writer.h"
#include "collector/app_log.h"

namespace wendivalo::collector {
namespace {

constexpr std::uint8_t N = engine::kNoLevel;

// Sets WENDIVALO_LEVEL for one test and takes it away after.
struct LevelVariable {
  explicit LevelVariable(const char* value) { ::setenv("WENDIVALO_LEVEL", value, 1); }
  ~LevelVariable() { ::unsetenv("WENDIVALO_LEVEL"); }
};

TEST(engineer_state_new, takes_the_radio_levels_from_the_environment) {
  LevelVariable set(R"( {"overall": "less", "topics": {"tyres": "more"}} )");
  EngineerState state = engineer_state_new(nullptr, "test", "en");
  EXPECT_EQ(state.radio_levels, (engine::RadioLevels{1, {N, 3, N, N, N, N, N}}));
}

TEST(engineer_state_new, logs_a_level_that_does_not_read_and_keeps_the_defaults) {
  LevelVariable set("quiet");
  EngineerState state = engineer_state_new(nullptr, "test", "en");
  EXPECT_EQ(state.radio_levels, (engine::RadioLevels{2, {N, N, N, N, N, N, N}}));
  const std::string log = base::json::write_compact(applog_since(60));
  EXPECT_NE(log.find("WENDIVALO_LEVEL=quiet: "), std::string::npos) << log;
}

}  // namespace
}  // namespace wendivalo::collector
