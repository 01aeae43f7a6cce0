#include "app/app_config.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace wendivalo::app {
namespace {

TEST(app_documents_dir, prefers_xdg_then_home_documents) {
  struct Row {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::optional<std::string> want;
  };
  const Row rows[] = {
      {"/x/Docs", "/home/ana", "/x/Docs"},
      {std::nullopt, "/home/ana", "/home/ana/Documents"},
      {"", "/home/ana", "/home/ana/Documents"},  // an empty variable counts as unset
      {std::nullopt, "", std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.xdg.value_or("(unset)") + " | " + row.home.value_or("(unset)"));
    const auto got = app_documents_dir(AppEnv{row.xdg, row.home, std::nullopt});
    ASSERT_EQ(got.has_value(), row.want.has_value());
    if (got) {
      EXPECT_EQ(got->string(), *row.want);
    }
  }
}

TEST(app_collector_config, puts_the_folders_under_documents_and_sets_the_defaults) {
  const collector::CollectorConfig c = app_collector_config(AppEnv{std::nullopt, "/home/ana", std::nullopt});
  ASSERT_TRUE(c.recordings_root && c.sessions_root && c.documents_dir);
  EXPECT_EQ(c.recordings_root->string(), "/home/ana/Documents/Wendivalo/recordings");
  EXPECT_EQ(c.sessions_root->string(), "/home/ana/Documents/Wendivalo/sessions");
  EXPECT_EQ(c.documents_dir->string(), "/home/ana/Documents");
  EXPECT_EQ(c.f1_port, 20777);
  EXPECT_TRUE(c.lmu_sync);
  EXPECT_FALSE(c.replay);
  EXPECT_FALSE(c.ptt);
}

TEST(app_collector_config, runs_without_a_documents_folder) {
  const collector::CollectorConfig c = app_collector_config(AppEnv{});
  EXPECT_FALSE(c.recordings_root);
  EXPECT_FALSE(c.sessions_root);
  EXPECT_FALSE(c.documents_dir);
}

TEST(app_collector_config, takes_the_replay_folder_and_speed) {
  struct Row {
    std::string env;
    std::string folder;
    double speed;
  };
  const Row rows[] = {
      {"/rec/1700000000-lmu@2", "/rec/1700000000-lmu", 2.0},
      {"/rec/a@b@4", "/rec/a@b", 4.0},  // the last "@" counts
      {"/rec/run", "/rec/run", 1.0},
      {"/rec/run@fast", "/rec/run", 1.0},
      {"/rec/run@0", "/rec/run", 1.0},
      {"/rec/run@-3", "/rec/run", 1.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.env);
    const collector::CollectorConfig c = app_collector_config(AppEnv{std::nullopt, "/h", row.env});
    ASSERT_TRUE(c.replay);
    EXPECT_EQ(c.replay->path.string(), row.folder);
    EXPECT_EQ(c.replay->speed, row.speed);
  }
}

}  // namespace
}  // namespace wendivalo::app
