/*
 * Reads a feature set from a server reply and saves one to disk, handing each failure back as an
 * error result for the caller to report.
 */
#include "collector/records/feature_set_file.h"

#include <system_error>

#include "collector/records/saved_sessions.h"
#include "collector/status/file_errors.h"
#include "engine/features/feature_json.h"

namespace wendivalo::collector {

base::Result<engine::Set> feature_set_from_reply(ReplyStream& reply) {
  auto doc = reply_read_value(reply);
  if (!doc) return base::fail(doc.error());
  return engine::feature_set_read(*doc);
}

base::Result<void> feature_set_save(const std::filesystem::path& path, const engine::Set& set) {
  const std::filesystem::path folder = path.parent_path();
  // A bare file name has an empty parent path, so there is no folder to create. A folder that
  // already exists is no error.
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return base::fail(file_error_creating(folder, ec.message()));
  }
  return file_write_via_temp(path, engine::feature_set_to_json_pretty(set));
}

}  // namespace wendivalo::collector
