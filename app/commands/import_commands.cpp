/*
 * Both command bodies work on one import slot held through a shared pointer: starting fills it and
 * hands it to a detached thread, dismissing empties it once its import is done. The slot's own
 * lock guards each of these steps. The bodies unpack the argument and turn the result into a
 * reply, so the caller learns that the thread started, not how the import ended.
 */
#include "app/commands/import_commands.h"

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>

#include "app/commands/local_services.h"
#include "app/shell/engine.h"

namespace wendivalo::app {

base::Result<void> import_recording_start(const std::shared_ptr<SharedImport>& import,
                                          const std::string& recording,
                                          const std::filesystem::path& sessions_root,
                                          const RecordingImporter& importer) {
  // The slot stays locked from the test to the thread's start, so the next
  // status shows the new import and no second one slips in between.
  std::lock_guard<std::mutex> hold(import->lock);
  if (import->progress && !import->progress->done) return base::fail(kImportRunning);
  // Needed twice: its id gives the next number, and it goes back into the slot if no thread
  // starts. After a finished import 3 the new one is 4; an empty slot gives 1.
  std::optional<ImportProgress> before = import->progress;
  ImportProgress started;
  started.id = before ? before->id + 1 : 1;
  started.recording = recording;
  import->progress = std::move(started);
  try {
    // The captures are copies, the shared pointer among them: the detached thread can outlive this
    // call, and the lock and slot it takes by reference must last as long as it runs.
    std::thread([import, recording, sessions_root, importer] {
      recording_import_thread(recording, sessions_root, importer, import->lock, import->progress);
    }).detach();
  } catch (const std::system_error& e) {
    import->progress = std::move(before);
    return base::fail(std::string("the import could not start: ") + e.what());
  }
  return base::ok();
}

void import_dismiss(SharedImport& import) {
  std::lock_guard<std::mutex> hold(import.lock);
  if (import.progress && import.progress->done) import.progress.reset();
}

void import_recording_body(CommandCall& call) {
  const Engine& engine = *call.decoded.engine;
  const std::string* path =
      call.decoded.args.empty() ? nullptr : std::get_if<std::string>(&call.decoded.args[0]);
  // A missing or non-text argument is passed on as an empty path.
  auto started = import_recording_start(engine.import, path ? *path : std::string(),
                                        engine.sessions_root, local_services().importer);
  if (!started) {
    call.reply.reject(started.error());
    return;
  }
  call.reply.resolve_null();
}

void dismiss_import_body(CommandCall& call) {
  import_dismiss(*call.decoded.engine->import);
  call.reply.resolve_null();
}

}  // namespace wendivalo::app
