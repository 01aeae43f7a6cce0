#include "engine/knowledge/tyre_management.h"

#include <cstdint>
#include <limits>
#include <map>
#include <string>

namespace wendivalo::engine {
namespace {

struct TyreMemoEntry {
  double value = 0;         // the figure seen last
  std::int64_t level = -1;  // the highest level offered since the last reset; -1 none
};

using MemoTable = std::map<std::string, TyreMemoEntry, std::less<>>;

MemoTable& memo_table() {
  thread_local MemoTable table;
  return table;
}

std::int64_t stored_level(std::uint64_t level) {
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(level < kMax ? level : kMax);
}

}  // namespace

bool tyre_management_memo(std::string_view key, double figure, std::uint64_t level) {
  MemoTable& table = memo_table();
  auto it = table.find(key);
  if (it == table.end()) it = table.emplace(std::string(key), TyreMemoEntry{figure, -1}).first;
  TyreMemoEntry& entry = it->second;
  if (entry.value > figure) {
    entry.value = figure;
    entry.level = stored_level(level);
    return true;
  }
  entry.value = figure;
  if (entry.level != -1 && static_cast<std::uint64_t>(entry.level) >= level) return false;
  entry.level = stored_level(level);
  return true;
}

}  // namespace wendivalo::engine
