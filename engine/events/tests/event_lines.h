// Events compared as text lines, so a failure shows which call differs.
#pragma once

#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/events/race_event.h"

namespace wendivalo::engine::testing {

inline std::vector<std::string> event_lines(const std::vector<RaceEvent>& events) {
  std::vector<std::string> out;
  for (const RaceEvent& e : events) {
    out.push_back(fmt::format("{} {} {} \"{}\" {}", e.t_s, e.kind, static_cast<int>(e.priority),
                              e.say, e.clip.value_or("-")));
  }
  return out;
}

}  // namespace wendivalo::engine::testing

#define EXPECT_EVENTS(got, want)                            \
  EXPECT_EQ(::wendivalo::engine::testing::event_lines(got), \
            ::wendivalo::engine::testing::event_lines(want))
