/*
 * Checks how environment values and saved settings become the app's folders and the collector's
 * start configuration. The tests fill an AppEnv by hand instead of setting variables of the
 * process, so they share no state and may run in any order. An AppEnv and a Settings go into
 * app_collector_config, and fields of the returned CollectorConfig are compared with the expected
 * values; the two folder functions take an AppEnv alone and return an optional path.
 */
#include "app/app_config.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "app/settings/settings.h"
#include "collector/ptt/ptt_button.h"
#include "collector/server/backend_client.h"

namespace wendivalo::app {
namespace {

TEST(app_documents_dir, prefers_xdg_then_home_documents) {
  struct Row {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::optional<std::string> want;
  };
  // The XDG value is used whole, while a home gets /Documents appended. An empty home with no XDG
  // value gives no folder, not a /Documents at the root.
  const Row rows[] = {
      {"/x/Docs", "/home/ana", "/x/Docs"},      {std::nullopt, "/home/ana", "/home/ana/Documents"},
      {"", "/home/ana", "/home/ana/Documents"},  // an empty variable counts as unset
      {std::nullopt, "", std::nullopt},         {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    // Keeps an unset variable apart from an empty one in a failure's message.
    SCOPED_TRACE(row.xdg.value_or("(unset)") + " | " + row.home.value_or("(unset)"));
    const auto got =
        app_documents_dir(AppEnv{row.xdg, row.home, std::nullopt, std::nullopt, std::nullopt});
    // Stops the test on a mismatch, so want is read below only when it holds a value too.
    ASSERT_EQ(got.has_value(), row.want.has_value());
    if (got) {
      EXPECT_EQ(got->string(), *row.want);
    }
  }
}

// The fields go by position: the documents variable, the home, the replay, one left unset
// throughout these tests, then the config variable. A field added in between would shift the
// values.
AppEnv home_env(std::optional<std::string> replay = std::nullopt) {
  return AppEnv{std::nullopt, "/home/ana", std::move(replay), std::nullopt, std::nullopt};
}

TEST(app_collector_config, puts_the_folders_under_documents_and_sets_the_defaults) {
  const collector::CollectorConfig c = app_collector_config(home_env(), settings_default());
  // Reading through an empty optional is undefined, so all three folders must be there before the
  // next lines.
  ASSERT_TRUE(c.recordings_root && c.sessions_root && c.documents_dir);
  EXPECT_EQ(c.recordings_root->string(), "/home/ana/Documents/Wendivalo/recordings");
  EXPECT_EQ(c.sessions_root->string(), "/home/ana/Documents/Wendivalo/sessions");
  EXPECT_EQ(c.documents_dir->string(), "/home/ana/Documents");
  EXPECT_EQ(c.f1_port, 20777);
  EXPECT_FALSE(c.lmu_sync);  // the settings' default
  EXPECT_TRUE(c.lmu_extra_api);
  EXPECT_FALSE(c.engineer_on);
  EXPECT_EQ(c.backend, collector::backend_default());
  EXPECT_FALSE(c.replay);
  EXPECT_FALSE(c.ptt);
}

TEST(app_collector_config, runs_without_a_documents_folder) {
  // With neither a documents variable nor a home the config still comes back, its folders unset
  // rather than relative paths.
  const collector::CollectorConfig c = app_collector_config(AppEnv{}, settings_default());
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
  // A speed that is not a number above zero becomes 1.0 but is still cut from the folder:
  // "/rec/run@-3" gives "/rec/run" at 1.0.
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
    const collector::CollectorConfig c = app_collector_config(
        AppEnv{std::nullopt, "/h", row.env, std::nullopt, std::nullopt}, settings_default());
    ASSERT_TRUE(c.replay);
    EXPECT_EQ(c.replay->path.string(), row.folder);
    EXPECT_EQ(c.replay->speed, row.speed);
  }
}

TEST(app_collector_config, carries_the_settings_the_collector_starts_with) {
  Settings s = settings_default();
  // The port, the engineer flag and both LMU flags differ from the defaults checked above, so one
  // left uncopied fails.
  s.engineer_on = true;
  s.f1_port = 20999;
  s.lmu_sync = true;
  s.lmu_extra_api = false;
  s.iracing_side_calls = true;
  s.backend.token = "tok";
  s.backend.language = "pt-BR";
  const collector::CollectorConfig c = app_collector_config(home_env(), s);
  EXPECT_TRUE(c.engineer_on);
  EXPECT_EQ(c.f1_port, 20999);
  EXPECT_TRUE(c.lmu_sync);
  EXPECT_FALSE(c.lmu_extra_api);
  EXPECT_TRUE(c.iracing_side_calls);
  EXPECT_EQ(c.backend.token, "tok");
  EXPECT_EQ(c.backend.language, "pt-BR");
  EXPECT_FALSE(c.ptt);  // push-to-talk off
}

TEST(app_collector_config, gives_push_to_talk_only_when_enabled_with_a_button) {
  const collector::PttButton button = collector::ptt_button_from_saved(
      collector::PttDevice::mouse, "", "", 4, std::nullopt, std::nullopt);
  struct Row {
    bool enabled;
    bool with_button;
    bool want;
  };
  for (const Row row : {Row{true, true, true}, Row{true, false, false}, Row{false, true, false}}) {
    // Reads "10" for the row enabled without a button.
    SCOPED_TRACE(std::to_string(row.enabled) + std::to_string(row.with_button));
    Settings s = settings_default();
    s.ptt.enabled = row.enabled;
    if (row.with_button) s.ptt.button = button;
    s.ptt.microphone = "USB";
    const collector::CollectorConfig c = app_collector_config(home_env(), s);
    ASSERT_EQ(c.ptt.has_value(), row.want);
    if (c.ptt) {
      EXPECT_EQ(c.ptt->button, button);
      EXPECT_EQ(c.ptt->microphone, "USB");
      EXPECT_EQ(c.ptt->takes_folder->string(), "/home/ana/Documents/Wendivalo/questions");
    }
  }
}

TEST(app_config_folder, prefers_xdg_config_home_then_home) {
  struct Row {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::optional<std::string> want;
  };
  // An empty variable falls through to .config under the home, as an unset one does.
  const Row rows[] = {
      {"/x/cfg", "/home/ana", "/x/cfg/com.wendivalo.app"},
      {"", "/home/ana", "/home/ana/.config/com.wendivalo.app"},
      {std::nullopt, "/home/ana", "/home/ana/.config/com.wendivalo.app"},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    // The config variable is the fifth field; the documents variable, the first, stays unset.
    const auto got =
        app_config_folder(AppEnv{std::nullopt, row.home, std::nullopt, std::nullopt, row.xdg});
    ASSERT_EQ(got.has_value(), row.want.has_value());
    if (got) {
      EXPECT_EQ(got->string(), *row.want);
    }
  }
}

}  // namespace
}  // namespace wendivalo::app
