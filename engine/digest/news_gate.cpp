#include "engine/digest/news_gate.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace wendivalo::engine {
namespace {

// A repeat this close to the time the news went out is the same news, so
// writers that rebuild their notes meanwhile may still carry it.
constexpr double kSameNewsS = 20.0;

struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using NewsMemory = std::unordered_map<std::string, double, KeyHash, std::equal_to<>>;

NewsMemory& thread_memory() {
  thread_local NewsMemory memory;
  return memory;
}

}  // namespace

bool digest_news_gate(std::string_view key, double now_s, double interval_s) {
  NewsMemory& memory = thread_memory();
  auto it = memory.find(key);
  if (it == memory.end()) {
    memory.emplace(std::string(key), now_s);
    return true;
  }
  const double recorded = it->second;
  if (now_s >= recorded) {
    const double since = now_s - recorded;
    if (since <= kSameNewsS) return true;
    if (since < interval_s) return false;
  }
  // Past the interval, or the clock went back (a new session), or a clock
  // that is not a number: news again from now.
  it->second = now_s;
  return true;
}

void digest_news_gate_forget_all() { thread_memory().clear(); }

}  // namespace wendivalo::engine
