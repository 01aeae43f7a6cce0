#pragma once

// Small helpers several review tests share: what a queue or a log holds, and
// the lines and states the tests start from.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/guard/review/guard_log.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/queued_line.h"
#include "engine/records/brain_line.h"

namespace wendivalo::engine {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

inline constexpr std::string_view kYellow = "full_course_yellow";

inline std::vector<std::string> texts(const std::vector<QueuedLine>& lines) {
  std::vector<std::string> out;
  for (const QueuedLine& line : lines) out.push_back(line.text);
  return out;
}

inline std::vector<std::string> reasons(const GuardState& state) {
  std::vector<std::string> out;
  for (const GuardLogEntry& entry : state.log) out.push_back(entry.reason);
  return out;
}

// The same reasons as views into the log, for cases that list them as views.
inline std::vector<std::string_view> reasons_of(const GuardState& state) {
  std::vector<std::string_view> reasons;
  for (const GuardLogEntry& entry : state.log) reasons.push_back(entry.reason);
  return reasons;
}

// A state that has just reviewed a green snapshot, so the phase memory holds.
inline GuardState green_state() {
  GuardState state = guard_state_default();
  state.session_flag = "green";
  return state;
}

inline BrainLine brain(std::vector<std::string> covers, std::string text) {
  BrainLine line;
  line.covers = std::move(covers);
  line.text = std::move(text);
  return line;
}

}  // namespace
}  // namespace wendivalo::engine
