// What one advice rule run gives back: the text (nothing: dropped) and the log.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/guard/review/guard_log.h"

namespace wendivalo::engine {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

struct RuleOutcome {
  std::optional<std::string> text;
  std::vector<GuardLogEntry> log;
};

}  // namespace
}  // namespace wendivalo::engine
