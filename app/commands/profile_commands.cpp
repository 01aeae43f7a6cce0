/*
 * Carries the sharing switch and the profile between page and server; each body copies its
 * arguments and the backend into a closure, waits for server_call_blocking and settles the reply
 * once. Reads test the sign-in first and answer null when there is nothing to show, while writes
 * report a failure to the page. No result is kept between calls, so a read asks the server again.
 */
#include "app/commands/profile_commands.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "app/commands/server_call.h"
#include "app/shell/server_error_detail.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "collector/server/endpoints_account.h"
#include "collector/server/session_sync.h"

namespace wendivalo::app {
namespace {

namespace json = base::json;
using collector::Backend;
using collector::BackendResult;

// Expects a finished result: a success passes the server's value through unchanged, a failure
// rejects, so the page can tell a lost write from an empty answer.
void settle_write(CommandCall& call, const BackendResult<json::Value>& got) {
  if (got) {
    call.reply.resolve(*got);
  } else {
    call.reply.reject(server_error_detail(got.error()));
  }
}

}  // namespace

void sharing_body(CommandCall& call) {
  const Backend backend = server_call_backend(call);
  if (!collector::backend_signed_in(backend)) {
    call.reply.resolve_null();
    return;
  }
  // The result has two layers, whether the call worked and what the switch says. A failed call
  // gives null, a switch that is off gives false, and the page must not take one for the other.
  auto on = server_call_blocking(call, [backend] { return collector::backend_sharing(backend); });
  if (!on) {
    call.reply.resolve_null();
    return;
  }
  call.reply.resolve(json::make_bool(*on));
}

void set_sharing_body(CommandCall& call) {
  const bool on = server_call_arg<bool>(call, 0);
  const Backend backend = server_call_backend(call);
  // The closure holds the wanted state; the result holds the state after the call, and only the
  // latter reaches the page.
  auto now = server_call_blocking(
      call, [backend, on] { return collector::backend_sharing_set(backend, on); });
  if (!now) {
    call.reply.reject(server_error_detail(now.error()));
    return;
  }
  // What the server reports, which may differ from what was asked.
  call.reply.resolve(json::make_bool(*now));
}

void profile_body(CommandCall& call) {
  std::string lang = server_call_arg<std::string>(call, 0);
  const Backend backend = server_call_backend(call);
  if (!collector::backend_signed_in(backend)) {
    call.reply.resolve_null();
    return;
  }
  auto got = server_call_blocking(call, [backend, lang = std::move(lang)] {
    return collector::backend_profile(backend, lang);
  });
  if (!got) {
    call.reply.resolve_null();
    return;
  }
  call.reply.resolve(*got);
}

void profile_correct_body(CommandCall& call) {
  ItemId id = server_call_arg<ItemId>(call, 0);
  std::string text = server_call_arg<std::string>(call, 1);
  const Backend backend = server_call_backend(call);
  settle_write(call,
               server_call_blocking(call, [backend, id = std::move(id), text = std::move(text)] {
                 // The kind of id picks the overload: 7 goes out as a number, "7" as text. The
                 // view made for a text points into the closure's own copy, which lives until the
                 // call returns.
                 if (const auto* n = std::get_if<std::int64_t>(&id)) {
                   return collector::backend_profile_put(backend, *n, text);
                 }
                 return collector::backend_profile_put(
                     backend, std::string_view(std::get<std::string>(id)), text);
               }));
}

void profile_delete_body(CommandCall& call) {
  std::optional<ItemId> id = server_call_arg<std::optional<ItemId>>(call, 0);
  const Backend backend = server_call_backend(call);
  auto gone = server_call_blocking(call, [backend, id = std::move(id)] {
    // An absent id goes to the number overload as an empty optional, so it stays distinct from id
    // 0 and from an empty text. The two other cases choose by kind, as in profile_correct_body.
    if (!id) return collector::backend_profile_delete(backend, std::optional<std::int64_t>());
    if (const auto* n = std::get_if<std::int64_t>(&*id)) {
      return collector::backend_profile_delete(backend, std::optional<std::int64_t>(*n));
    }
    return collector::backend_profile_delete(backend, std::string_view(std::get<std::string>(*id)));
  });
  if (!gone) {
    call.reply.reject(server_error_detail(gone.error()));
    return;
  }
  call.reply.resolve_null();
}

}  // namespace wendivalo::app
