// The files of a recording folder as its upload sends them: which files go
// (every regular file under the folder, subfolders included, symbolic links
// neither followed nor sent, the markers and the replay file left out), the
// name each travels under (its path below the folder, components joined by
// "/"), the file list of the upload requests and the fingerprint the markers
// hold, so a folder whose files have not changed is not handled again.
//
//   auto files = upload_folder_walk(folder);              // sorted by component
//   std::string print = upload_fingerprint(folder, *files);  // "shm.ktf:1000\nmeta.json:200\n"
//   if (base::read_file(folder / ".uploaded").value_or("") == print) already_sent();
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "collector/server/backend_error.h"
#include "collector/server/endpoints_sessions.h"

namespace wendivalo::collector {

// The three frame recordings, tried in this order.
bool upload_folder_has_recording(const std::filesystem::path& folder);

// Whether a file of this name (in any subfolder) stays out of the upload:
// ".uploaded", ".not-sent" and "engineer-replay.json".
bool upload_file_left_out(const std::filesystem::path& name);

// Every file to send under `folder`, in ascending order of their paths
// compared component by component. A symbolic link (to a file or a folder)
// is skipped, and so is anything that is neither a folder nor a regular file
// (a pipe would block the read); an entry whose type cannot be read is
// skipped. A folder or subfolder that cannot be listed fails with
// "listing {folder}: {cause}".
BackendResult<std::vector<std::filesystem::path>> upload_folder_walk(
    const std::filesystem::path& folder);

// `file`'s path with `folder` taken off its front (the whole path when it
// does not begin there), its components as text (bytes that are not UTF-8 as
// U+FFFD) joined by "/": a root as "\", "." and ".." as themselves.
std::string upload_folder_files(const std::filesystem::path& folder,
                                const std::filesystem::path& file);

// The (relative path, size) of each file in order; the first file whose size
// cannot be read fails the whole list with "reading the size of {path}: {cause}".
BackendResult<std::vector<UploadFile>> upload_file_list(
    const std::filesystem::path& folder, const std::vector<std::filesystem::path>& files);

// "{relative path}:{size}\n" for each file in order, a size that cannot be
// read as 0; "" for no files.
std::string upload_fingerprint(const std::filesystem::path& folder,
                               const std::vector<std::filesystem::path>& files);

}  // namespace wendivalo::collector
