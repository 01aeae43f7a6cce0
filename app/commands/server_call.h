// What the commands that reach the server share: their decoded arguments,
// the connection copied under the settings lock, and their blocking work.
//
//   const collector::Backend backend = server_call_backend(call);   // the lock let go
//   auto got = server_call_blocking(call, [backend] { return
//   backend_me(backend_client_new(backend)); });
//
// A worker that throws makes the wait throw too, so the dispatcher rejects
// the call with "task failed: {what}"; nothing else escapes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "app/commands/app_invoke_handler.h"
#include "app/shell/engine.h"
#include "app/shell/server_connection.h"
#include "collector/server/backend_client.h"

namespace wendivalo::app {

inline constexpr const char* kNoServerSet = "No AI engineer server set";

// The decoded argument at `i`, of the kind its row declares.
template <class T>
T server_call_arg(CommandCall& call, std::size_t i) {
  return std::move(std::get<T>(call.decoded.args.at(i)));
}

inline Engine& server_call_engine(CommandCall& call) { return *call.decoded.engine; }

// The connection as the settings give it at this moment.
inline collector::Backend server_call_backend(CommandCall& call) {
  return engine_backend(settings_copy(server_call_engine(call)));
}

// False, with the call rejected as kNoServerSet, when no account is signed in.
inline bool server_call_signed_in(CommandCall& call, const collector::Backend& backend) {
  if (collector::backend_signed_in(backend)) return true;
  call.reply.reject(kNoServerSet);
  return false;
}

// `work` on a blocking worker; the task thread waits for it.
template <class F>
auto server_call_blocking(CommandCall& call, F&& work) {
  return call.commands.pools->blocking(std::forward<F>(work)).get();
}

// The refusal of a `uiLanguage` that could break its header: a character
// below U+0020 or U+007F.
std::optional<std::string> ui_language_refusal(std::string_view command, std::string_view language);

}  // namespace wendivalo::app
