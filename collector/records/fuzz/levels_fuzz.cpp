// Feeds arbitrary text to the radio levels reader and to the environment
// form: each must read or refuse with a text, never crash. What reads is
// written and read again, and must give the same levels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/json_writer.h"
#include "collector/records/levels_json.h"

namespace {

namespace collector = wendivalo::collector;
namespace engine = wendivalo::engine;
namespace json = wendivalo::base::json;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const wendivalo::base::Result<engine::RadioLevels> levels =
      collector::levels_wire_from_json(text);
  if (!levels && levels.error().empty()) __builtin_trap();
  if (levels) {
    if (!engine::radio_levels_set(*levels)) __builtin_trap();
    const json::Value written = collector::radio_levels_to_json(*levels);
    const auto again = collector::levels_wire_from_json(json::write_compact(written));
    if (!again || !(*again == *levels)) __builtin_trap();
    // The wire form survives the packing too.
    const engine::LevelsWire wire = engine::radio_levels_to_wire(*levels);
    if (!(engine::radio_levels_from_wire(wire) == *levels)) __builtin_trap();
  }

  const collector::LevelsFromEnv env = collector::radio_levels_from_env(text);
  if (!engine::radio_levels_set(env.levels)) __builtin_trap();
  if (env.problem &&
      collector::levels_problem_text(*env.problem).rfind("WENDIVALO_LEVEL=", 0) != 0) {
    __builtin_trap();
  }
  return 0;
}
