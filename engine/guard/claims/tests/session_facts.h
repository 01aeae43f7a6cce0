// The facts of a test line, marked as a race session when `race` is set.
#pragma once

#include "engine/records/facts.h"

namespace wendivalo::engine {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

inline Facts session(Facts facts, bool race) {
  if (race) facts.emplace("session_kind", "race");
  return facts;
}

}  // namespace
}  // namespace wendivalo::engine
