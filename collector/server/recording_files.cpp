/*
 * Finds the files of a recording folder and describes them for an upload. The walk gives a sorted
 * list of paths, which the caller passes on with the same folder to get either names with sizes or
 * a fingerprint. Both use the same relative names, so their entries match.
 */
#include "collector/server/recording_files.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "base/utf.h"

namespace wendivalo::collector {

namespace fs = std::filesystem;

namespace {

// The components of `p` without the empty one a trailing separator leaves.
std::vector<fs::path> components_of(const fs::path& p) {
  std::vector<fs::path> out;
  for (const fs::path& c : p) {
    if (!c.empty()) out.push_back(c);
  }
  return out;
}

BackendError listing_error(const fs::path& folder, const std::error_code& ec) {
  return backend_error("listing " + folder.string() + ": " + ec.message());
}

}  // namespace

bool upload_folder_has_recording(const fs::path& folder) {
  std::error_code ec;
  // One name is enough, and a lookup that fails counts as absent.
  for (const char* name : {"shm.ktf", "f1.ktf", "iracing.ktf"}) {
    if (fs::exists(folder / name, ec)) return true;
  }
  return false;
}

bool upload_file_left_out(const fs::path& name) {
  // The bare file name is compared, so these are left out at any depth.
  const std::string& n = name.native();
  return n == ".uploaded" || n == ".not-sent" || n == "engineer-replay.json";
}

BackendResult<std::vector<fs::path>> upload_folder_walk(const fs::path& folder) {
  std::vector<fs::path> files;
  // An explicit list of folders still to list, so no depth of nesting can
  // exhaust the stack; links are never entered, so no loop can form.
  std::vector<fs::path> pending{folder};
  while (!pending.empty()) {
    const fs::path dir = std::move(pending.back());
    pending.pop_back();
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return listing_error(dir, ec);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) return listing_error(dir, ec);
      std::error_code type_ec;
      // Looks at the entry itself, not at a link's target, so a link is neither folder nor regular
      // file and is skipped.
      const fs::file_status status = it->symlink_status(type_ec);
      // An entry of unreadable type is passed over, while a folder that cannot be listed fails the
      // whole walk.
      if (type_ec) continue;
      if (fs::is_directory(status)) {
        pending.push_back(it->path());
      } else if (fs::is_regular_file(status) && !upload_file_left_out(it->path().filename())) {
        files.push_back(it->path());
      }
    }
    // A failed increment yields the end iterator and leaves the loop, so without this check a
    // half-read folder would pass for a complete one.
    if (ec) return listing_error(dir, ec);
  }
  // path's own order compares component by component: "a/b" before "a-b/x".
  std::sort(files.begin(), files.end());
  return files;
}

std::string upload_folder_files(const fs::path& folder, const fs::path& file) {
  const std::vector<fs::path> base = components_of(folder);
  std::vector<fs::path> parts = components_of(file);
  // Whole components are compared, so /r/ab/x is not below /r/a, while /r/a/b/c.ktf becomes
  // b/c.ktf.
  const bool below =
      parts.size() >= base.size() &&
      std::equal(base.begin(), base.end(), parts.begin(),
                 [](const fs::path& a, const fs::path& b) { return a.native() == b.native(); });
  if (below) parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(base.size()));
  std::string out;
  for (const fs::path& part : parts) {
    if (!out.empty()) out += '/';
    // A file not below the folder keeps all its components, and its root is written as a
    // backslash: /x/y gives \/x/y.
    if (part.has_root_directory() && part.relative_path().empty()) {
      out += '\\';
    } else {
      out += base::utf8_lossy(part.native());
    }
  }
  return out;
}

BackendResult<std::vector<UploadFile>> upload_file_list(const fs::path& folder,
                                                           const std::vector<fs::path>& files) {
  std::vector<UploadFile> out;
  out.reserve(files.size());
  for (const fs::path& file : files) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    // One unreadable size fails the whole list, so no caller gets a partial one.
    if (ec) return backend_error("reading the size of " + file.string() + ": " + ec.message());
    out.push_back(UploadFile{upload_folder_files(folder, file), size});
  }
  return out;
}

std::string upload_fingerprint(const fs::path& folder, const std::vector<fs::path>& files) {
  std::string out;
  for (const fs::path& file : files) {
    std::error_code ec;
    std::uintmax_t size = fs::file_size(file, ec);
    // Unlike the list above, this cannot fail: an unreadable file counts as empty, giving a line
    // such as b/c.ktf:0. Names, sizes and the order of the files make up the result, not their
    // contents.
    if (ec) size = 0;
    out += upload_folder_files(folder, file);
    out += ':';
    out += std::to_string(size);
    out += '\n';
  }
  return out;
}

}  // namespace wendivalo::collector
