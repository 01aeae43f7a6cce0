/*
 * Checks how an engineer state is built and what it does with and without a server client.
 * Construction takes an optional client, a session id and a language, and also reads the radio
 * level from the environment. With a client it opens the race log and starts the feature fetch,
 * which the tests watch through a stub server. The last test puts a channel-backed race log into a
 * state without a client, so that the on/off switch and the waiting race start can be followed
 * event by event.
 */
#include "collector/engineer/engineer_state.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/engineer/tests/race_log_channel.h"
#include "collector/engineer/timing.h"
#include "collector/server/backend_client.h"
#include "collector/testing/stub_server.h"
#include "engine/guard/review/radio_levels.h"

namespace wendivalo::collector {
namespace {

using namespace std::chrono_literals;
using testing::StubReply;
using testing::StubServer;

TEST(engineer_state_language, pt_in_any_case_is_portuguese_and_the_rest_english) {
  struct Row {
    const char* text;
    bool portuguese;
  };
  // The text has to begin with the two letters: "PT-br" passes in mixed case, while "p" is too
  // short and "xpt" has them in the wrong place.
  const Row rows[] = {{"pt", true},  {"PT-br", true}, {"pt-BR", true}, {"Pt", true},  {"p", false},
                      {"en", false}, {"es", false},   {"", false},     {"xpt", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(engineer_language_portuguese(row.text), row.portuguese);
    const EngineerState state = engineer_state_new(std::nullopt, "1", row.text);
    EXPECT_EQ(state.portuguese, row.portuguese);
    EXPECT_EQ(state.guard.portuguese, row.portuguese);
    EXPECT_EQ(state.language, row.text);
  }
}

// Runs in a process of its own: it sets WENDIVALO_LEVEL.
TEST(engineer_state_levels, unset_empty_or_blank_is_normal_and_a_word_is_the_overall_level) {
  // Marks a topic without a level of its own. In the last row the overall level is 1 and just the
  // second topic, tyres, holds 3.
  constexpr std::uint8_t N = engine::kNoLevel;
  struct Row {
    std::optional<const char*> value;
    engine::RadioLevels want;
  };
  const Row rows[] = {
      {std::nullopt, engine::kRadioLevelsDefault},
      {"", engine::kRadioLevelsDefault},
      {"   \t ", engine::kRadioLevelsDefault},
      {"more", {3, {N, N, N, N, N, N, N}}},
      {" less ", {1, {N, N, N, N, N, N, N}}},
      {"  {\"overall\": \"less\", \"topics\": {\"tyres\": \"more\"}}  ",
       {1, {N, 3, N, N, N, N, N}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value.value_or("(unset)"));
    // The variable outlives each pass of the loop, so the unset row has to remove it; setting it
    // to "" is a separate case with the same result.
    if (row.value) {
      ::setenv("WENDIVALO_LEVEL", *row.value, 1);
    } else {
      ::unsetenv("WENDIVALO_LEVEL");
    }
    // The variable is read during the call, so it must be set before both this line and the
    // construction below.
    EXPECT_EQ(radio_level_override_from_env(), row.want);
    EXPECT_EQ(engineer_state_new(std::nullopt, "1", "en").guard.radio_levels, row.want);
  }
  ::unsetenv("WENDIVALO_LEVEL");
}

TEST(engineer_state_new, without_a_client_starts_nothing_that_needs_the_server) {
  EngineerState state = engineer_state_new(std::nullopt, "1700000000", "en");
  EXPECT_FALSE(engineer_has_client(state));
  EXPECT_FALSE(state.racelog);
  EXPECT_FALSE(state.features_fetch.fetcher);
  EXPECT_FALSE(state.features_fetch.reply);
  EXPECT_EQ(state.session_id, "1700000000");
  // Stops the test here if the pointer is null, since the next line dereferences it.
  ASSERT_TRUE(state.engineer_on);
  EXPECT_TRUE(state.engineer_on->load());
  EXPECT_FALSE(state.shared_levels);
  EXPECT_EQ(state.race_count, 0u);
  EXPECT_EQ(state.notebook_saved_at, 0.0);
  EXPECT_FALSE(state.machine_logged || state.voice_warmed || state.panic_reported);
  // No report thread either.
  int started = 0;
  // Counts launches instead of starting a thread. The count stays 0 because without a client the
  // report is dropped before the launcher is called.
  state.threads.app_error = [&](AppErrorReportCall) { ++started; };
  engineer_report_error(state, "brain", "backend 500: down");
  EXPECT_EQ(started, 0);
  EXPECT_EQ(engineer_race_log(state, 1.0), nullptr);
}

TEST(engineer_state_new, with_a_client_starts_the_race_log_and_fetches_the_switches_at_once) {
  StubServer server;
  server.on("GET", "/v1/engineer/features", StubReply::json(R"({"version": "v7", "flags": {}})"));
  server.on("POST", "/v1/app/errors", StubReply::json("{}"));
  EngineerState state = engineer_state_new(
      backend_client_new(Backend{server.url(), "secret-token-41", "en", ""}), "1700000000", "en");
  EXPECT_TRUE(engineer_has_client(state));
  EXPECT_TRUE(state.racelog);
  EXPECT_TRUE(state.features_fetch.reply);
  // The fetch runs in the background, so wait before reading request 0. This also settles the
  // order: the error report below is sent after the GET has arrived and is therefore request 1.
  ASSERT_TRUE(server.wait_for_requests(1, 5s));
  EXPECT_EQ(server.requests().at(0).method, "GET");
  EXPECT_EQ(server.requests().at(0).path, "/v1/engineer/features");

  // The error report goes out on its own thread, the token only in its header.
  engineer_report_error(state, "brain", "backend 500: down");
  // The count covers the whole life of the server: 2 is the earlier GET plus this POST.
  ASSERT_TRUE(server.wait_for_requests(2, 5s));
  const testing::StubRequest report = server.requests().at(1);
  EXPECT_EQ(report.path, "/v1/app/errors");
  const auto body = base::json::parse(report.body);
  ASSERT_TRUE(body) << report.body;
  EXPECT_EQ(body->find("source")->text, "brain");
  EXPECT_EQ(body->find("message")->text, "backend 500: down");
  EXPECT_EQ(body->find("session")->text, "1700000000");
  EXPECT_EQ(report.body.find("secret-token-41"), std::string::npos);
}

TEST(engineer_race_log, gives_the_log_only_with_the_switch_on_and_writes_a_waiting_start_first) {
  EngineerState state = engineer_state_new(std::nullopt, "1", "en");
  ChannelRaceLog channel = channel_race_log();
  state.racelog = std::move(channel.log);
  state.pending_race_start =
      PendingRaceStart{"me-1-1", base::json::make_object({{"n", base::json::make_unsigned(1)}})};
  state.machine_logged = true;

  // While switched off, the call returns null and leaves the waiting start in place, so it can
  // still be written later.
  state.engineer_on->store(false);
  EXPECT_EQ(engineer_race_log(state, 5.0), nullptr);
  EXPECT_TRUE(state.pending_race_start);
  EXPECT_TRUE(state.machine_logged);
  EXPECT_TRUE(channel_events(channel.sent).empty());

  state.engineer_on->store(true);
  RaceLog* log = engineer_race_log(state, 7.5);
  // The returned pointer refers to the log inside the state, not to a copy.
  ASSERT_EQ(log, &*state.racelog);
  EXPECT_FALSE(state.pending_race_start);
  // Writing the start clears this flag, which was set to true above so that the change shows.
  EXPECT_FALSE(state.machine_logged);
  EXPECT_EQ(state.racelog->race, "me-1-1");
  // Reading the channel also empties it, which is why the same check after the second call expects
  // nothing.
  EXPECT_EQ(channel_events(channel.sent), std::vector<std::string>{"me-1-1/1 race_started"});

  // Once written, a start is not written again.
  state.machine_logged = true;
  EXPECT_EQ(engineer_race_log(state, 8.0), log);
  EXPECT_TRUE(state.machine_logged);
  EXPECT_TRUE(channel_events(channel.sent).empty());
}

}  // namespace
}  // namespace wendivalo::collector
