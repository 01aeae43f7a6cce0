/*
 * Lists, reads and deletes the driver's races for the pages. Each command body copies the
 * connection and sends its request from a blocking worker while the task thread waits. The two
 * list commands check for a signed-in account first; the detail and the deletion make no such
 * check here and rely on the result of the call they make. Failures go to the page through
 * server_error_detail, apart from one deletion refusal that has a marker text of its own.
 */
#include "app/commands/server_session_commands.h"

#include <filesystem>
#include <string>
#include <utility>

#include "app/commands/server_call.h"
#include "app/shell/server_error_detail.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "collector/server/endpoints_sessions.h"
#include "collector/server/session_sync.h"

namespace wendivalo::app {
namespace {

namespace json = base::json;
using collector::Backend;
using collector::BackendResult;

void settle_value(CommandCall& call, const BackendResult<json::Value>& got) {
  if (got) {
    call.reply.resolve(*got);
  } else {
    call.reply.reject(server_error_detail(got.error()));
  }
}

}  // namespace

void server_sessions_body(CommandCall& call) {
  const Backend backend = server_call_backend(call);
  // Being signed out is a normal state for this view, so the call resolves with an empty list and
  // the page has no error to handle.
  if (!collector::backend_signed_in(backend)) {
    call.reply.resolve(json::make_array());
    return;
  }
  settle_value(call, server_call_blocking(call, [backend] {
                 return collector::backend_sessions(collector::backend_client_new(backend));
               }));
}

void server_pipeline_body(CommandCall& call) {
  const Backend backend = server_call_backend(call);
  if (!collector::backend_signed_in(backend)) {
    call.reply.resolve(json::make_object());
    return;
  }
  settle_value(call, server_call_blocking(call, [backend] {
                 return collector::backend_sessions_status(collector::backend_client_new(backend));
               }));
}

void server_session_body(CommandCall& call) {
  std::string id = server_call_arg<std::string>(call, 0);
  const Backend backend = server_call_backend(call);
  auto got = server_call_blocking(call, [backend, id = std::move(id)] {
    return collector::backend_session_detail(collector::backend_client_new(backend), id);
  });
  // Settled by hand because the result is a pair of values, which settle_value does not take.
  if (!got) {
    call.reply.reject(server_error_detail(got.error()));
    return;
  }
  // The pair's first value becomes "record" and its second "samples"; both are moved, so got must
  // not be read after this.
  call.reply.resolve(
      json::make_object({{"record", std::move(got->first)}, {"samples", std::move(got->second)}}));
}

void delete_race_body(CommandCall& call) {
  std::string id = server_call_arg<std::string>(call, 0);
  const Backend backend = server_call_backend(call);
  // Copied before the worker starts, so the deletion does not reach into the Engine from another
  // thread.
  const std::filesystem::path root = server_call_engine(call).sessions_root;
  auto deleted = server_call_blocking(call, [backend, root, id = std::move(id)] {
    return collector::sync_delete_session(backend, root, id);
  });
  if (deleted) {
    call.reply.resolve_null();
    return;
  }
  // The message alone: a cause around it would make it another failure.
  const collector::BackendError& error = deleted.error();
  // The match is on the exact wording. If the text in the sync code changes, this test must change
  // with it, or the page receives the sentence instead of the marker it tests for.
  if (error.context.empty() && error.root == "sign in to delete it from the server too") {
    call.reply.reject(kDeleteNeedsSignIn);
    return;
  }
  call.reply.reject(server_error_detail(error));
}

}  // namespace wendivalo::app
