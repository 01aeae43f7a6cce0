/*
 * Serves the pages' requests about recordings and saved sessions: a body takes its arguments, lets
 * the blocking pool do the disk work, waits for the result and settles the reply as JSON. Choosing
 * a folder differs, because the event loop does that work and answers through a promise. The
 * recordings' paths come from the page, the sessions' root from the engine.
 */
#include "app/commands/recording_commands.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/commands/local_services.h"
#include "app/records/recording_replies.h"
#include "app/records/session_replies.h"
#include "app/shell/engine.h"
#include "app/shell/recording_import.h"
#include "base/json_writer.h"
#include "collector/recording/recording_analysis.h"
#include "collector/recording/recording_folders.h"
#include "collector/records/saved_sessions.h"
#include "collector/status/app_log.h"

namespace wendivalo::app {
namespace {

std::string text_arg(CommandCall& call, std::size_t i) {
  // Moves the text out of the call, so each argument can be read only once; a missing one or
  // another kind throws.
  return std::move(std::get<std::string>(call.decoded.args.at(i)));
}

// The steady clock does not jump when the system time is set, so the logged durations stay true.
std::chrono::nanoseconds since(std::chrono::steady_clock::time_point start) {
  return std::chrono::steady_clock::now() - start;
}

}  // namespace

void pick_folder_body(CommandCall& call) {
  const platform::FolderPicker picker = local_services().picker;
  const std::shared_ptr<std::atomic<bool>> loop_ended = local_services().loop_ended;
  platform::WebViewHost* host = call.decoded.host;
  // Without a chooser or an event loop to show it on, the page gets the same null as when no
  // folder is chosen.
  if (!picker.open || host == nullptr || !host->post) {
    call.reply.resolve_null();
    return;
  }
  // The chooser lives on the event loop; this task thread waits for its answer.
  auto chosen = std::make_shared<std::promise<std::optional<std::string>>>();
  std::future<std::optional<std::string>> answer = chosen->get_future();
  // The promise is shared because the chooser may answer after this body has returned, when the
  // loop's end cut the wait short. The late answer then still has a place to go.
  host->post([picker, chosen] {
    picker.open([chosen](std::optional<std::string> path) {
      try {
        chosen->set_value(std::move(path));
      } catch (const std::future_error&) {
        // a chooser that answers twice: the first answer counts
      }
    });
  });
  // Waits in steps of 100 ms instead of without limit: once the loop has ended no answer may come,
  // and the task thread would hang here. An answer that is ready is taken before the loop's end is
  // looked at.
  while (answer.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
    if (loop_ended->load()) {
      call.reply.resolve_null();
      return;
    }
  }
  const std::optional<std::string> path = answer.get();
  if (!path) {
    call.reply.resolve_null();
    return;
  }
  call.reply.resolve(base::json::make_text(*path));
}

void list_recordings_body(CommandCall& call) {
  const auto start = std::chrono::steady_clock::now();
  const std::filesystem::path root = text_arg(call, 0);
  std::vector<collector::RecordingListEntry> list;
  try {
    // get() throws again here what the worker threw, which is why it stands inside the try block.
    list = call.commands.pools->blocking([root] { return collector::recordings_list_sorted(root); })
               .get();
  } catch (const std::exception&) {
    list.clear();  // a failed worker lists nothing
  }
  // Logged before the list is moved into the reply, while its size can still be read.
  collector::log_line("[cmd] list_recordings: " + std::to_string(list.size()) + " in " +
                      elapsed_text(since(start)));
  call.reply.settle(ReplyJson{recordings_list_to_json(std::move(list))});
}

void analyze_recording_body(CommandCall& call) {
  const auto start = std::chrono::steady_clock::now();
  const std::filesystem::path path = text_arg(call, 0);
  auto analysis =
      call.commands.pools->blocking([path] { return collector::recording_rate_scan(path); }).get();
  // A failed scan is logged too, with ok=false, before the reply is rejected with its error.
  collector::log_line(std::string("[cmd] analyze_recording: ok=") + (analysis ? "true" : "false") +
                      " in " + elapsed_text(since(start)));
  if (!analysis) {
    call.reply.reject(analysis.error());
    return;
  }
  call.reply.settle(ReplyJson{recording_analysis_to_json(std::move(*analysis))});
}

void list_sessions_body(CommandCall& call) {
  // Copied out of the engine, so the closure on the pool holds its own path.
  const std::filesystem::path root = call.decoded.engine->sessions_root;
  auto sessions =
      call.commands.pools->blocking([root] { return collector::local_sessions_list(root); }).get();
  call.reply.settle(ReplyJson{sessions_list_to_json(std::move(sessions))});
}

void session_samples_body(CommandCall& call) {
  const std::filesystem::path root = call.decoded.engine->sessions_root;
  const std::string id = text_arg(call, 0);
  auto samples = call.commands.pools
                     ->blocking([root, id] { return collector::session_samples_read(root, id); })
                     .get();
  // A session that cannot be read rejects with the reader's error, so the page does not mistake it
  // for one without samples.
  if (!samples) {
    call.reply.reject(samples.error());
    return;
  }
  call.reply.settle(ReplyJson{session_samples_to_json(*samples)});
}

}  // namespace wendivalo::app
