/*
 * Constructing a fault writes its place into a thread-local text, then calls one process-wide
 * hook, both before the throw itself; the text waits there until the same thread takes it or makes
 * another fault.
 */
#include "base/engine_fault.h"

#include <fmt/format.h>

#include <atomic>
#include <iterator>
#include <utility>

namespace wendivalo::base {
namespace {

// One slot per thread: a fault on another thread never reaches this one's
// report.
std::string& panic_slot() {
  thread_local std::string slot;
  return slot;
}

std::atomic<FaultHook> fault_hook{nullptr};

}  // namespace

EngineFault::EngineFault(const std::string& message, SourceLocation where)
    : std::logic_error(message) {
  last_panic_at_set(where);
  // The hook gets a view into the slot, so text it wants to keep must be copied before the slot
  // changes.
  if (FaultHook hook = fault_hook.load(std::memory_order_acquire)) hook(message, panic_slot());
}

void last_panic_at_set(const SourceLocation& where) {
  std::string& slot = panic_slot();
  slot.clear();
  fmt::format_to(std::back_inserter(slot), "{}:{}", where.file_name(), where.line());
}

std::string last_panic_at_take() { return std::exchange(panic_slot(), std::string()); }

FaultHook fault_hook_exchange(FaultHook hook) {
  return fault_hook.exchange(hook, std::memory_order_acq_rel);
}

}  // namespace wendivalo::base
