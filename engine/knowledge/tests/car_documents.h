// The embedded car document of `id`, or null.
#pragma once

#include <string_view>

#include "engine/knowledge/cars_kb.h"

namespace wendivalo::engine {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

inline const CarKnowledge* document(std::string_view id) {
  for (const CarKnowledge& car : cars_kb()) {
    if (car.id == id) return &car;
  }
  return nullptr;
}

}  // namespace
}  // namespace wendivalo::engine
