// The entries of one event kind in a run's timeline.jsonl, for tests.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "base/json.h"

namespace wendivalo::collector::testing {

// The data of every line whose event is `event`, in file order; lines that do
// not read are skipped.
inline std::vector<base::json::Value> timeline_entries(const std::filesystem::path& path,
                                                       std::string_view event) {
  std::vector<base::json::Value> out;
  auto bytes = base::read_file(path);
  if (!bytes) return out;
  std::string_view rest = *bytes;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    auto line = base::json::parse(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line) continue;
    const base::json::Value* kind = line->find("event");
    const base::json::Value* data = line->find("data");
    if (kind && data && kind->text == event) out.push_back(*data);
  }
  return out;
}

}  // namespace wendivalo::collector::testing
