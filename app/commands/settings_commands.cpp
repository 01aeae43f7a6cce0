/*
 * Passes the pages' settings calls on to the shell's settings changes. Each command body takes its
 * decoded arguments by position, hands them to one settings_set_ function and lets settle answer
 * the page. The bodies themselves neither check the values nor take a lock, so a refusal shown to
 * the page comes from the called function's result.
 */
#include "app/commands/settings_commands.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "app/shell/engine.h"
#include "app/shell/settings_changes.h"

namespace wendivalo::app {
namespace {

// The decoded argument at `i`, of the kind its row declares (the dispatcher
// decoded it so, and the row declares the Engine, so there is one).
template <class T>
T arg(CommandCall& call, std::size_t i) {
  // Moves the value out, so each index can be read only once per call. std::get throws if the
  // stored kind is not exactly T, and at throws if there is no such argument.
  return std::move(std::get<T>(call.decoded.args.at(i)));
}

Engine& engine_of(CommandCall& call) { return *call.decoded.engine; }

// Success carries no value, so the page gets null; it has to ask for the status to see what
// changed.
void settle(CommandCall& call, const base::Result<void>& done) {
  if (done) {
    call.reply.resolve_null();
  } else {
    call.reply.reject(done.error());
  }
}

}  // namespace

void set_engineer_body(CommandCall& call) {
  settle(call, settings_set_engineer(engine_of(call), arg<bool>(call, 0)));
}

void set_overlay_body(CommandCall& call) {
  settle(call, settings_set_overlay(engine_of(call), arg<std::string>(call, 0)));
}

void set_library_body(CommandCall& call) {
  // An argument without a value arrives as an empty optional, which stays distinct from an empty
  // string.
  settle(call, settings_set_library(engine_of(call), arg<std::optional<std::string>>(call, 0)));
}

void set_ui_language_body(CommandCall& call) {
  settle(call, settings_set_ui_language(engine_of(call), arg<std::string>(call, 0)));
}

void set_radio_volume_body(CommandCall& call) {
  // The type has to be the very one the decoder stored: asking for int here would throw, not
  // convert.
  settle(call, settings_set_radio_volume(engine_of(call), arg<std::uint8_t>(call, 0)));
}

void set_language_body(CommandCall& call) {
  settle(call, settings_set_language(engine_of(call), arg<std::string>(call, 0)));
}

void set_backend_body(CommandCall& call) {
  const std::string url = arg<std::string>(call, 0);
  // No token and an empty token are different values here, and settings_set_backend gets to see
  // which one it was.
  const std::optional<std::string> token = arg<std::optional<std::string>>(call, 1);
  settle(call, settings_set_backend(engine_of(call), url, token));
}

void set_lmu_compat_body(CommandCall& call) {
  // Two flags of the same type: exchanging them would still compile, so the indexes must follow
  // the order in the command's row.
  const bool sync = arg<bool>(call, 0);
  const bool extra_api = arg<bool>(call, 1);
  settle(call, settings_set_lmu_compat(engine_of(call), sync, extra_api));
}

void set_iracing_side_calls_body(CommandCall& call) {
  settle(call, settings_set_iracing_side_calls(engine_of(call), arg<bool>(call, 0)));
}

void set_ptt_body(CommandCall& call) {
  settle(call, settings_set_ptt(engine_of(call), arg<bool>(call, 0)));
}

void set_microphone_body(CommandCall& call) {
  settle(call, settings_set_microphone(engine_of(call), arg<std::optional<std::string>>(call, 0)));
}

}  // namespace wendivalo::app
