/*
 * Runs the server calls in one shape: arguments and backend are taken out first, the request runs
 * through server_call_blocking on its own copies, and the reply is settled from the result. The
 * two reads send nothing while signed out and turn a failure into null. The two writes go out
 * without a sign-in test and reject with the error's text.
 */
#include "app/commands/notice_commands.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/commands/server_call.h"
#include "app/settings/radio_levels_entry.h"
#include "app/shell/server_error_detail.h"
#include "app/shell/settings_changes.h"
#include "base/json.h"
#include "collector/server/endpoints_account.h"

namespace wendivalo::app {
namespace {

namespace json = base::json;
using collector::Backend;
using collector::BackendResult;

// The read pattern's end: the reply, or null for any failure.
void settle_read(CommandCall& call, const BackendResult<json::Value>& got) {
  if (got) {
    call.reply.resolve(*got);
  } else {
    call.reply.resolve_null();
  }
}

}  // namespace

void flags_body(CommandCall& call) {
  const Backend backend = server_call_backend(call);
  // Asked although the request carries no credentials.
  if (!collector::backend_signed_in(backend)) {
    call.reply.resolve_null();
    return;
  }
  settle_read(call, server_call_blocking(
                        call, [url = backend.url] { return collector::backend_flags(url); }));
}

void notices_body(CommandCall& call) {
  const Backend backend = server_call_backend(call);
  if (!collector::backend_signed_in(backend)) {
    call.reply.resolve_null();
    return;
  }
  settle_read(
      call, server_call_blocking(call, [backend] { return collector::backend_notices(backend); }));
}

void notices_read_body(CommandCall& call) {
  // An absent list and an empty one stay different values, and the request receives whichever
  // came.
  std::optional<std::vector<std::int64_t>> ids =
      server_call_arg<std::optional<std::vector<std::int64_t>>>(call, 0);
  const Backend backend = server_call_backend(call);
  auto sent = server_call_blocking(call, [backend, ids = std::move(ids)] {
    return collector::backend_notices_read(backend, ids);
  });
  if (!sent) {
    call.reply.reject(server_error_detail(sent.error()));
    return;
  }
  call.reply.resolve_null();
}

void set_radio_levels_body(CommandCall& call) {
  json::Value levels = server_call_arg<json::Value>(call, 0);
  // A test only: the page's value goes out as it came.
  if (auto read = levels_wire_from_value(levels); !read) {
    // Levels that do not read end here, before the request, so nothing is sent and the settings
    // stay as they are.
    call.reply.reject(read.error());
    return;
  }
  const Backend backend = server_call_backend(call);
  auto answer = server_call_blocking(call, [backend, levels = std::move(levels)] {
    return collector::backend_set_radio_levels(collector::backend_client_new(backend), levels);
  });
  if (!answer) {
    call.reply.reject(server_error_detail(answer.error()));
    return;
  }
  // The server's answer is used from here on, not the page's value, which was moved into the
  // request. It is applied before the reply, so a page that has its answer finds the same levels
  // already in force.
  settings_apply_radio_levels(server_call_engine(call), *answer);
  call.reply.resolve(*answer);
}

}  // namespace wendivalo::app
