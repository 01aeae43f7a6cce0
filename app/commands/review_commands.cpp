/*
 * Fetches reviews, race events, the list of who is online and moment bundles from the server for
 * the pages. Each command body takes whatever arguments it has, copies the connection, stops if no
 * account is signed in, and then waits while a blocking worker makes the request. JSON answers go
 * to the page as they came. A bundle is also written to disk on the worker, and the page gets the
 * file's path instead of the bytes.
 */
#include "app/commands/review_commands.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "app/commands/server_call.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "base/utf.h"
#include "collector/records/saved_sessions.h"
#include "collector/server/endpoints_admin.h"

namespace wendivalo::app {
namespace {

namespace json = base::json;
using collector::Backend;
using collector::BackendResult;

void settle_whole(CommandCall& call, const BackendResult<json::Value>& got) {
  if (got) {
    call.reply.resolve(*got);
  } else {
    call.reply.reject(collector::backend_error_text(got.error()));
  }
}

// The bytes saved as the bundle's file: its full path, or the failure's text.
base::Result<std::string> bundle_save(const std::filesystem::path& folder, const std::string& name,
                                      const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A folder that is already there sets no error, so only a real failure to create it ends the
  // save here.
  if (ec) return base::fail(ec.message());
  const std::filesystem::path file = folder / name;
  // Through a temporary name, so a failed write leaves no partial bundle.
  if (auto written = collector::file_write_via_temp(file, bytes); !written) return written.error();
  return base::utf8_lossy(file.string());
}

}  // namespace

std::string bundle_file_name(std::string_view race, std::uint64_t seq) {
  std::string name = "moment-";
  for (const char ch : race) {
    // The test looks at single bytes, so a letter outside ASCII gives one "_" for each of its
    // UTF-8 bytes: "é" becomes "__". Path separators are replaced too, which keeps the name a
    // single path component.
    const bool kept = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                      (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == '_';
    name += kept ? ch : '_';
  }
  // For race "Spa 24h/1" and seq 7 the space and the slash are replaced, giving
  // "moment-Spa_24h_1-7.json.gz".
  return name + "-" + std::to_string(seq) + ".json.gz";
}

void race_reviews_body(CommandCall& call) {
  std::optional<std::string> driver = server_call_arg<std::optional<std::string>>(call, 0);
  std::optional<std::string> race = server_call_arg<std::optional<std::string>>(call, 1);
  const Backend backend = server_call_backend(call);
  // On false the call has already been rejected, so the body must return without settling it a
  // second time.
  if (!server_call_signed_in(call, backend)) return;
  std::optional<std::pair<std::string, std::string>> pair;
  // The request is narrowed only when both values are present. A driver without a race, or a race
  // without a driver, is sent as no pair at all.
  if (driver && race) pair.emplace(std::move(*driver), std::move(*race));
  settle_whole(call, server_call_blocking(call, [backend, pair = std::move(pair)] {
                 return collector::backend_admin_reviews(collector::backend_client_new(backend),
                                                         pair);
               }));
}

void race_log_body(CommandCall& call) {
  std::string driver = server_call_arg<std::string>(call, 0);
  std::string race = server_call_arg<std::string>(call, 1);
  const Backend backend = server_call_backend(call);
  if (!server_call_signed_in(call, backend)) return;
  // The worker owns its copies of the connection and the two strings, and builds its own client
  // from them.
  settle_whole(call, server_call_blocking(
                         call, [backend, driver = std::move(driver), race = std::move(race)] {
                           return collector::backend_admin_race_events(
                               collector::backend_client_new(backend), driver, race);
                         }));
}

void online_now_body(CommandCall& call) {
  const Backend backend = server_call_backend(call);
  if (!server_call_signed_in(call, backend)) return;
  settle_whole(call, server_call_blocking(call, [backend] {
                 return collector::backend_admin_online(collector::backend_client_new(backend));
               }));
}

void download_bundle_body(CommandCall& call) {
  std::string driver = server_call_arg<std::string>(call, 0);
  std::string race = server_call_arg<std::string>(call, 1);
  const std::uint64_t seq = server_call_arg<std::uint64_t>(call, 2);
  const Backend backend = server_call_backend(call);
  if (!server_call_signed_in(call, backend)) return;
  // Worked out here on the task thread, so the worker gets a plain path and does not need the
  // Engine.
  const std::filesystem::path folder =
      server_call_engine(call).documents_dir / "Wendivalo" / "bundles";
  auto saved = server_call_blocking(
      call,
      [backend, driver = std::move(driver), race = std::move(race), seq,
       folder]() -> base::Result<std::string> {
        // Called at once, so the client is destroyed when the lambda returns, before the disk
        // write starts; only the bytes or the error live on.
        BackendResult<std::string> bytes = [&] {
          const collector::BackendClient client = collector::backend_client_new(backend);
          return collector::backend_get_bytes(client, driver, race, seq);
        }();
        if (!bytes) return base::fail(collector::backend_error_text(bytes.error()));
        return bundle_save(folder, bundle_file_name(race, seq), *bytes);
      });
  // The error is either the server's text or that of the folder or file write; the page receives
  // both the same way, as a rejection.
  if (!saved) {
    call.reply.reject(saved.error());
    return;
  }
  call.reply.resolve(json::make_text(std::move(*saved)));
}

}  // namespace wendivalo::app
