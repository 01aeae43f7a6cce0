// A fault in the engine's own logic (a checked access that found the state
// broken): thrown, never caught inside the engine, so the engineer's tick
// turns it into one error report and an empty output and the radio goes on.
// Making one notes where it was made in this thread's `last_panic_at` slot,
// which the tick takes for its report.
//
//   if (borrowed_) throw base::EngineFault("held verdicts borrowed twice");
//   ...
//   std::string where = base::last_panic_at_take();  // "engine/digest/x.h:41"
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace wendivalo::base {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// clang 14 with libstdc++ has no std::source_location; its builtins give
// the same file and line.
struct SourceLocation {
  const char* file = "";
  unsigned line_number = 0;

  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          unsigned line = __builtin_LINE()) {
    return SourceLocation{file, line};
  }
  constexpr const char* file_name() const { return file; }
  constexpr unsigned line() const { return line_number; }
};
#endif

class EngineFault : public std::logic_error {
 public:
  explicit EngineFault(const std::string& message,
                       SourceLocation where = SourceLocation::current());
};

// "{file}:{line}" of the last fault made on this thread.
void last_panic_at_set(const SourceLocation& where);

// Takes the slot's text out, leaving it empty; empty when nothing was noted.
std::string last_panic_at_take();

// Runs on the faulting thread for every fault made, after the slot is
// written, with the fault's message and "{file}:{line}". None at first.
using FaultHook = void (*)(std::string_view message, std::string_view where);

// Puts `hook` in force and gives the one it replaces.
FaultHook fault_hook_exchange(FaultHook hook);

}  // namespace wendivalo::base
