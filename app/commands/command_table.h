// The pages' 63 named commands: each one's name, whether it runs on the event
// loop's thread (30) or as a task (33), and its parameters in decoding order.
// A name is found by its length in bytes first: lengths that no command has
// are not commands, without comparing anything.
//
//   const CommandSpec* spec = command_find("radio_since");   // nullptr: not found
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/commands/command_args.h"

namespace wendivalo::app {

inline constexpr std::size_t kCommandCount = 63;
inline constexpr std::size_t kMaxParams = 6;
inline constexpr std::size_t kMaxCommandName = 22;

enum class ParamKind : std::uint8_t {
  engine,      // the managed Engine
  updates,     // the managed Updates
  app_handle,  // the host, always available
  arg,         // a named argument of the payload
};

struct Param {
  ParamKind kind = ParamKind::arg;
  std::string_view key;  // "engine", "updates", "app" or the argument's key
  ArgKind arg = ArgKind::text;
};

struct CommandSpec {
  std::uint8_t id = 0;  // the row's place in command_table()
  std::string_view name;
  bool synchronous = true;
  std::uint8_t param_count = 0;
  std::array<Param, kMaxParams> params{};

  std::span<const Param> parameters() const { return {params.data(), param_count}; }
};

// The synchronous commands first, then the asynchronous ones, each in the
// order of the command reference.
std::span<const CommandSpec> command_table();

// The command of exactly this name (bytes compared, no trimming or case
// folding), or nullptr.
const CommandSpec* command_find(std::string_view name);

// The ids of the commands whose name has `length` bytes, the only names a
// name of that length is compared with; empty for every other length.
std::span<const std::uint8_t> command_candidates(std::size_t length);

}  // namespace wendivalo::app
