// The sets the feature-set child saves, one for each turn of its loop, and
// what the kill test expects to find of them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/features/feature.h"

namespace wendivalo::collector::testing {

// Sets of changing sizes, so a file cut short or mixed from two writes shows.
inline engine::Set child_feature_set(std::uint64_t i) {
  engine::Set set;
  set.version = std::to_string(i);
  set.title = std::string(1 + (i * 7919) % 6000, static_cast<char>('a' + i % 26));
  set.flags = {{"s2.hush", i % 2 == 0}, {"pe.fuel_verdict", i % 3 == 0}};
  set.values = {{"ab.mode", engine::Value{std::string(i % 40, 'w')}}};
  return set;
}

}  // namespace wendivalo::collector::testing
