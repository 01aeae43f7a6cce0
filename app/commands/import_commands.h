// The recording import the driver starts from the pages, and its dismissal.
//
//   import_recording {path}  null once the import thread has started; the
//                            import shows in the status at progress 0 at once.
//                            Refused with "An import is already running."
//                            while one is not done, leaving it as it is.
//   dismiss_import           null; a finished import leaves the status, a
//                            running one stays.
//
// Imports are numbered from 1; while finished imports follow each other
// without a dismissal the number goes on (3, then 4), after one it is 1 again.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/commands/app_invoke_handler.h"
#include "app/shell/recording_import.h"
#include "base/result.h"

namespace wendivalo::app {

struct SharedImport;

inline constexpr const char* kImportRunning = "An import is already running.";

// Fills the import slot and starts the thread that runs `importer` on the
// recording into `sessions_root`; the refusal text otherwise.
base::Result<void> import_recording_start(const std::shared_ptr<SharedImport>& import,
                                          const std::string& recording,
                                          const std::filesystem::path& sessions_root,
                                          const RecordingImporter& importer);

// Empties the slot when it holds a finished import.
void import_dismiss(SharedImport& import);

void import_recording_body(CommandCall& call);
void dismiss_import_body(CommandCall& call);

}  // namespace wendivalo::app
