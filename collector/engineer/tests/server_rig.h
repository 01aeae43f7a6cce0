// An engineer signed in to a server it never reaches, whose server threads
// only record their calls, and whose race log the test reads: the test
// answers, fails or drops each call's one-shot channel itself.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/engineer/engineer_state.h"
#include "collector/engineer/tests/race_log_channel.h"
#include "collector/server/backend_error.h"
#include "collector/server/engineer_threads.h"
#include "collector/server/race_log.h"
#include "collector/testing/offline_sign_in.h"
#include "snapshot/car_snapshot.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {
namespace {

struct ServerRig {
  EngineerState state = engineer_state_new(std::nullopt, "1700000000", "en");
  ChannelRaceLog channel = channel_race_log();
  std::vector<DecideCall> decides;
  std::vector<AskCall> asks;
  std::vector<AskAgainCall> ask_agains;
  std::vector<VoiceWarmCall> warms;
  std::vector<std::pair<std::string, std::string>> reports;  // (kind, text)

  // `race`: a race is under way in the race log, its start read already.
  explicit ServerRig(bool race = true) {
    engineer_sign_in_offline(state, [this](const std::string& kind, const std::string& text) {
      reports.emplace_back(kind, text);
    });
    state.threads.decide = [this](DecideCall call) { decides.push_back(std::move(call)); };
    state.threads.ask = [this](AskCall call) { asks.push_back(std::move(call)); };
    state.threads.ask_again = [this](AskAgainCall call) { ask_agains.push_back(std::move(call)); };
    state.threads.voice_warm = [this](VoiceWarmCall call) { warms.push_back(std::move(call)); };
    state.racelog = std::move(channel.log);
    if (race) {
      racelog_begin_race(*state.racelog, 0.0, "me-1-1", base::json::make_object({}));
      (void)events();
    }
  }

  // Every event since the last look, as "{race}/{seq} {kind}".
  std::vector<std::string> events() { return channel_events(channel.sent); }

  // Every event since the last look, whole.
  std::vector<base::json::Value> event_values() {
    std::vector<base::json::Value> out;
    SharedEvent v;
    while (channel.sent.try_receive(v) == EventWait::got) out.push_back(*v);
    return out;
  }
};

inline BackendError server_error(std::string root) {
  return backend_error_context(backend_error(std::move(root)),
                               "http://127.0.0.1:1/v1/engineer/decide");
}

// A car of the field; the player's when `player`.
inline snapshot::CarSnapshot field_car(std::string driver, std::string class_name,
                                       bool player = false) {
  snapshot::CarSnapshot car;
  car.driver = std::move(driver);
  car.class_ = std::move(class_name);
  car.vehicle = car.class_ + " car";
  car.is_player = player;
  return car;
}

}  // namespace
}  // namespace wendivalo::collector
