// The benchmarks' test race: the player and `cars - 1` rivals on a 5 km ring,
// lap times spread by 0.07 s, classes taken in turn from `classes`; and the
// thread's CPU clock, so a timed call is not charged for other threads.
#pragma once

#include <time.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "snapshot/testing/scenario_builder.h"

namespace wendivalo::bench {

inline snapshot::testing::ScenarioBuilder bench_race_session(
    int cars, snapshot::SessionKind kind, std::initializer_list<const char*> classes) {
  const std::vector<const char*> names(classes);
  snapshot::testing::ScenarioBuilder session(snapshot::Sim::lmu);
  session.track("Testring", 5000);
  session.session(kind, 1).phase(snapshot::SessionPhase::green);
  session.add_player("Me", {100.0, 100.4});
  for (int i = 1; i < cars; ++i) {
    const double lap = 98.0 + 0.07 * i;
    session.add_car("Driver " + std::to_string(i), {lap, lap + 0.3},
                    names[static_cast<std::size_t>(i) % names.size()]);
  }
  return session;
}

inline double thread_cpu_s() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace wendivalo::bench
