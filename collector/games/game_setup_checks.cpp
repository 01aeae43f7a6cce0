/*
 * Turns one LiveStatus into the setup notices, and those into JSON. setup_game_checks asks one
 * check function for each installed game; each is a ladder of early returns, so the first
 * condition that holds decides state and hint, and an empty answer leaves the game out. Attached
 * shared memory ends the list after the lmu step, and a last pass drops unread entries of closed
 * games while another runs. The status is read many times in one call, so it must not change
 * meanwhile.
 */
#include "collector/games/game_setup_checks.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "base/json_writer.h"
#include "base/overloaded.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

using base::Overloaded;

bool game_running(const LiveStatus& status, std::string_view id) {
  const GameEntry* g = live_status_game(status, id);
  return g != nullptr && g->running;
}

// Leaves port, ours, ip and error empty and broadcast false; callers that have such details fill
// them in on the returned value.
GameSetupCheck entry(std::string game, GameSetupState state, GameSetupHint hint) {
  GameSetupCheck check;
  check.game = std::move(game);
  check.state = state;
  check.hint = hint;
  return check;
}

// While the game runs, attached shared memory beats plugins_needed, so a leftover plug-in flag
// cannot hide a working link.
std::optional<GameSetupCheck> lmu_check(const LiveStatus& status, bool running) {
  using S = GameSetupState;
  using H = GameSetupHint;
  if (running) {
    if (status.shm_connected) return entry("lmu", S::ok, H::ready);
    if (status.plugins_needed) return entry("lmu", S::needs_user, H::lmu_plugins);
    return entry("lmu", S::unknown, H::waiting);
  }
  // A closed game whose shared memory is still connected falls through to no entry.
  if (!status.shm_connected) return entry("lmu", S::unread, H::lmu_check);
  return std::nullopt;
}

// The order of the steps is the rule: live link, change in progress, no verdict yet, closed game,
// port error, then the verdict itself. For example, a running game with both link.error and
// F1SetupTurnOn is reported as fixing, because the port error is looked at later.
std::optional<GameSetupCheck> f1_check(const F1Link& link, bool running) {
  using S = GameSetupState;
  using H = GameSetupHint;
  // Starts each F1 entry with the link's own port; the visit branches for another app and another
  // address replace it with the verdict's port.
  auto make = [&](S state, H hint) {
    GameSetupCheck check = entry("f1_25", state, hint);
    check.port = link.port;
    return check;
  };
  auto port_error = [&] {
    GameSetupCheck check = make(S::needs_user, H::f1_port);
    check.error = link.error;
    return check;
  };
  if (link.connected) return make(S::ok, H::ready);
  if (link.setup && std::holds_alternative<F1SetupTurnOn>(*link.setup)) {
    return make(S::fixing, H::setting_up);
  }
  if (!link.setup) {
    if (!running) return make(S::unread, H::f1_check);
    if (link.error) return port_error();
    return make(S::unknown, H::waiting);
  }
  // With the game closed, just the not-found verdict gives an entry; the others, such as
  // F1SetupCloseGame, wait until it runs.
  if (!running) {
    if (std::holds_alternative<F1SetupNotFound>(*link.setup)) return make(S::unread, H::f1_check);
    return std::nullopt;
  }
  if (link.error) return port_error();
  // Each alternative of F1Setup needs a lambda here, or the visit does not compile. The return
  // type is spelled out because std::visit wants the same type from each branch.
  return std::visit(
      Overloaded{
          [&](const F1SetupNotFound&) -> std::optional<GameSetupCheck> {
            return make(S::needs_user, H::f1_udp);
          },
          [&](const F1SetupReady&) -> std::optional<GameSetupCheck> {
            return make(S::unknown, H::waiting);
          },
          [&](const F1SetupTurnOn&) -> std::optional<GameSetupCheck> {
            return make(S::fixing, H::setting_up);  // taken above already
          },
          [&](const F1SetupCloseGame&) -> std::optional<GameSetupCheck> {
            return make(S::needs_restart, H::f1_close);
          },
          [&](const F1SetupOtherApp& s) -> std::optional<GameSetupCheck> {
            GameSetupCheck check = make(S::needs_user, H::f1_other_app);
            check.port = s.port;
            check.ours = s.ours;
            return check;
          },
          [&](const F1SetupElsewhere& s) -> std::optional<GameSetupCheck> {
            // Here `ours` comes from the link, not from the verdict as in the branch above: with
            // s.port 5001 and link.port 5000 the entry holds port 5001 and ours 5000.
            GameSetupCheck check =
                make(S::needs_user, s.broadcast ? H::f1_broadcast : H::f1_elsewhere);
            check.ip = s.ip;
            check.port = s.port;
            check.broadcast = s.broadcast;
            check.ours = link.port;
            return check;
          },
      },
      *link.setup);
}

// An empty setup compares unequal to every IracingSetup value, so without a link or a verdict a
// closed game gives no entry and a running one gives waiting.
std::optional<GameSetupCheck> iracing_check(const IracingLink& link, bool running) {
  using S = GameSetupState;
  using H = GameSetupHint;
  const std::optional<IracingSetup>& setup = link.setup;
  if (link.connected) return entry("iracing", S::ok, H::ready);
  if (setup == IracingSetup::turn_on) return entry("iracing", S::fixing, H::setting_up);
  if (!running) {
    if (setup == IracingSetup::not_found) return entry("iracing", S::unread, H::ir_check);
    return std::nullopt;
  }
  if (setup == IracingSetup::close_sim) return entry("iracing", S::needs_restart, H::ir_close);
  // Unlike in f1_check, a missing setup stays unread even while the sim runs; setup_game_checks
  // then keeps it, as its own game is running.
  if (setup == IracingSetup::not_found) return entry("iracing", S::unread, H::ir_check);
  return entry("iracing", S::unknown, H::waiting);
}

json::Value optional_port(const std::optional<std::uint16_t>& port) {
  return port ? json::make_unsigned(*port) : json::make_null();
}

json::Value optional_text(const std::optional<std::string>& text) {
  return text ? json::make_text(*text) : json::make_null();
}

}  // namespace

std::string_view game_setup_state_word(GameSetupState state) {
  switch (state) {
    case GameSetupState::ok: return "ok";
    case GameSetupState::fixing: return "fixing";
    case GameSetupState::needs_restart: return "needs_restart";
    case GameSetupState::needs_user: return "needs_user";
    case GameSetupState::unknown: return "unknown";
    case GameSetupState::unread: return "unread";
  }
  // Reached just by a value outside the enumerators; with no default label above, compilers that
  // warn about switches can point out a new state left out.
  return "unknown";
}

std::string_view game_setup_hint_word(GameSetupHint hint) {
  switch (hint) {
    case GameSetupHint::waiting: return "waiting";
    case GameSetupHint::setting_up: return "setting_up";
    case GameSetupHint::ready: return "ready";
    case GameSetupHint::lmu_check: return "lmu_check";
    case GameSetupHint::lmu_plugins: return "lmu_plugins";
    case GameSetupHint::f1_check: return "f1_check";
    case GameSetupHint::f1_udp: return "f1_udp";
    case GameSetupHint::f1_close: return "f1_close";
    case GameSetupHint::f1_other_app: return "f1_other_app";
    case GameSetupHint::f1_elsewhere: return "f1_elsewhere";
    case GameSetupHint::f1_broadcast: return "f1_broadcast";
    case GameSetupHint::f1_port: return "f1_port";
    case GameSetupHint::ir_check: return "ir_check";
    case GameSetupHint::ir_close: return "ir_close";
  }
  return "waiting";
}

std::vector<GameSetupCheck> setup_game_checks(const LiveStatus& status) {
  std::vector<GameSetupCheck> list;
  auto installed = [&](std::string_view id) {
    const GameEntry* g = live_status_game(status, id);
    return g != nullptr && g->installed;
  };

  if (installed("lmu")) {
    if (auto check = lmu_check(status, game_running(status, "lmu"))) list.push_back(std::move(*check));
  }
  // With Le Mans Ultimate's shared memory attached the other games are not read.
  if (status.shm_connected) return list;

  if (installed("f1_25") && status.f1) {
    if (auto check = f1_check(*status.f1, game_running(status, "f1_25"))) {
      list.push_back(std::move(*check));
    }
  }
  if (installed("iracing") && status.iracing) {
    if (auto check = iracing_check(*status.iracing, game_running(status, "iracing"))) {
      list.push_back(std::move(*check));
    }
  }

  // While some game runs, only that game's unread entry is worth the driver's attention.
  bool any_running = std::any_of(status.games.begin(), status.games.end(),
                                 [](const GameEntry& g) { return g.running; });
  if (any_running) {
    // With f1_25 running and lmu closed, an unread lmu entry goes while an f1_25 entry in state
    // unknown stays. With no game running, unread entries all stay.
    std::erase_if(list, [&](const GameSetupCheck& c) {
      return c.state == GameSetupState::unread && !game_running(status, c.game);
    });
  }
  return list;
}

json::Value game_setup_check_to_value(const GameSetupCheck& check) {
  return json::make_object({
      {"game", json::make_text(check.game)},
      {"state", json::make_text(std::string(game_setup_state_word(check.state)))},
      {"hint", json::make_text(std::string(game_setup_hint_word(check.hint)))},
      {"port", optional_port(check.port)},
      {"ours", optional_port(check.ours)},
      {"ip", optional_text(check.ip)},
      {"broadcast", json::make_bool(check.broadcast)},
      {"error", optional_text(check.error)},
  });
}

json::Value game_setup_checks_to_value(const std::vector<GameSetupCheck>& checks) {
  std::vector<json::Value> items;
  items.reserve(checks.size());
  for (const GameSetupCheck& c : checks) items.push_back(game_setup_check_to_value(c));
  return json::make_array(std::move(items));
}

json::Value f1_setup_event_value(const F1Setup& setup) {
  // generic puts the keys in byte order, which moves `state` from first to last for `elsewhere`.
  return json::generic(f1_setup_to_value(setup));
}

}  // namespace wendivalo::collector
