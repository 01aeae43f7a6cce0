// A finding of one skill whose note is also what it says now.
#pragma once

#include <string>
#include <utility>

#include "engine/moments/finding.h"

namespace wendivalo::engine {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

inline Finding finding(std::string skill, std::string note) {
  Finding f;
  f.skill = std::move(skill);
  f.now = note;
  f.note = std::move(note);
  return f;
}

}  // namespace
}  // namespace wendivalo::engine
