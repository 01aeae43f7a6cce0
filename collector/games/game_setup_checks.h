// What stands between each game and the collector, as the status reply's
// `game_setup` list tells the pages: at most one entry per installed game, in
// the order Le Mans Ultimate, F1 25, iRacing, each with a state word and the
// hint key the pages word their notice by. Built afresh from a LiveStatus for
// every status request; the caller holds the lock or passes a copy.
//
//   std::vector<GameSetupCheck> list = setup_game_checks(copy);
//   base::json::Value v = game_setup_checks_to_value(list);
//
// Also the two JSON forms of the F1 settings verdict: `f1_setup_to_value`
// (live_status.h) writes `state` first for the status reply; the timeline's
// `f1_setup` event gets `f1_setup_event_value`, keys in byte order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "collector/status/live_status.h"

namespace wendivalo::collector {

enum class GameSetupState { ok, fixing, needs_restart, needs_user, unknown, unread };

enum class GameSetupHint {
  waiting,
  setting_up,
  ready,
  lmu_check,
  lmu_plugins,
  f1_check,
  f1_udp,
  f1_close,
  f1_other_app,
  f1_elsewhere,
  f1_broadcast,
  f1_port,
  ir_check,
  ir_close,
};

std::string_view game_setup_state_word(GameSetupState state);
std::string_view game_setup_hint_word(GameSetupHint hint);

// Fields in the order of the JSON form.
struct GameSetupCheck {
  std::string game;  // "lmu", "f1_25" or "iracing"
  GameSetupState state = GameSetupState::unknown;
  GameSetupHint hint = GameSetupHint::waiting;
  std::optional<std::uint16_t> port;
  std::optional<std::uint16_t> ours;
  std::optional<std::string> ip;
  bool broadcast = false;
  std::optional<std::string> error;

  bool operator==(const GameSetupCheck&) const = default;
};

std::vector<GameSetupCheck> setup_game_checks(const LiveStatus& status);

// {"game","state","hint","port","ours","ip","broadcast","error"} in that
// order; absent options are null.
base::json::Value game_setup_check_to_value(const GameSetupCheck& check);
base::json::Value game_setup_checks_to_value(const std::vector<GameSetupCheck>& checks);

// The F1 verdict with its keys in byte order: {"broadcast","ip","port","state"}
// for `elsewhere`.
base::json::Value f1_setup_event_value(const F1Setup& setup);

}  // namespace wendivalo::collector
