/*
 * Builds one list entry per recording folder from meta.json, the end of timeline.jsonl, the size
 * of shm.ktf and the total of the files below. Each source is read on its own, so a failure in one
 * does not keep the others from filling their fields.
 */
#include "collector/recordings_summary.h"

#include <string_view>
#include <system_error>

#include "base/files.h"
#include "base/json.h"
#include "collector/records/small_files.h"

namespace wendivalo::collector {
namespace {

// The `t_ms` of the last whole line: a run killed while writing may leave a
// cut line after it.
std::optional<std::uint64_t> last_t_ms(const std::filesystem::path& timeline) {
  auto text = base::read_file(timeline);
  if (!text) return std::nullopt;
  std::string_view rest = *text;
  // Walks back line by line until an object with an unsigned t_ms turns up. After a whole line
  // with 5 and a cut one, the cut one does not parse and 5 is returned.
  while (!rest.empty()) {
    if (rest.back() == '\n') rest.remove_suffix(1);
    const std::size_t start = rest.rfind('\n');
    const std::string_view line =
        start == std::string_view::npos ? rest : rest.substr(start + 1);
    auto doc = base::json::parse(line);
    if (doc && doc->kind == base::json::Kind::object) {
      const base::json::Value* t = doc->find("t_ms");
      if (t != nullptr && t->kind == base::json::Kind::unsigned_integer) return t->unsigned_integer;
    }
    // Keeps the newline before the line just tried; the next round removes it.
    rest = start == std::string_view::npos ? std::string_view() : rest.substr(0, start + 1);
  }
  return std::nullopt;
}

}  // namespace

std::uint64_t folder_total_bytes(const std::filesystem::path& folder) {
  std::uint64_t total = 0;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    // A separate error code, so one unreadable entry is skipped without ending the walk.
    std::error_code size_ec;
    if (!it->is_regular_file(size_ec)) continue;
    const std::uintmax_t n = it->file_size(size_ec);
    if (!size_ec) total += n;
  }
  return total;
}

std::vector<RecordingMeta> recordings_summarise(std::span<const std::filesystem::path> folders) {
  std::vector<RecordingMeta> out;
  out.reserve(folders.size());
  for (const std::filesystem::path& folder : folders) {
    RecordingMeta entry;
    entry.path = folder.string();
    if (auto bytes = base::read_file(folder / "meta.json")) {
      if (auto meta = meta_json_read(*bytes)) {
        entry.started_unix = meta_started_unix(*meta);
        entry.collector_version = meta_collector_version(*meta);
      }
    }
    entry.duration_ms = last_t_ms(folder / "timeline.jsonl");
    entry.bytes = folder_total_bytes(folder);
    std::error_code ec;
    const std::uintmax_t shm = std::filesystem::file_size(folder / "shm.ktf", ec);
    // `ec` must be tested first: on failure file_size returns the largest possible value, which
    // would pass as large enough.
    entry.has_game_data = !ec && shm > 4095;
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace wendivalo::collector
