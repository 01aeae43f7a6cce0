// Any bytes as a session-info text: the reader never fails, never recurses
// without a bound and keeps its tree within the nesting cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>
#include <vector>

#include "iracing/session_info.h"

using namespace wendivalo::iracing;

namespace {

// Walks the tree with an explicit stack so the check itself needs no deep stack.
std::size_t depth_of(const YamlNode& root) {
  std::vector<std::pair<const YamlNode*, std::size_t>> todo{{&root, 0}};
  std::size_t deepest = 0;
  while (!todo.empty()) {
    const auto [node, depth] = todo.back();
    todo.pop_back();
    deepest = depth > deepest ? depth : deepest;
    if (const auto* m = std::get_if<YamlMapping>(&node->value)) {
      for (const YamlEntry& e : m->entries) todo.push_back({&e.node, depth + 1});
    } else if (const auto* s = std::get_if<YamlSequence>(&node->value)) {
      for (const YamlNode& item : s->items) todo.push_back({&item, depth + 1});
    }
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const YamlNode root = yaml_parse(text);
  if (!std::holds_alternative<YamlMapping>(root.value)) std::abort();
  if (depth_of(root) > kYamlMaxDepth + 1) std::abort();
  const IracingSessionInfo info = iracing_session_info(text);
  if (info.driver_car_idx && *info.driver_car_idx >= 255) std::abort();
  if (info.incident_limit && (*info.incident_limit < 0 || *info.incident_limit >= 1000))
    std::abort();
  for (const IracingSessionEntry& s : info.sessions) {
    if (s.laps && (*s.laps < 1 || *s.laps > 32766)) std::abort();
  }
  return 0;
}
