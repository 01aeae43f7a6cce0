// How often a thread gave up the processor of its own accord, read from its
// /proc status file: a thread that sleeps on a flag or a signal adds nothing
// while it waits. -1 when the file does not read.
#pragma once

#include <fstream>
#include <string>

namespace wendivalo::collector::testing {

inline long voluntary_switches(long pid, long tid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/status");
  std::string key;
  while (in >> key) {
    if (key == "voluntary_ctxt_switches:") {
      long n = 0;
      in >> n;
      return n;
    }
    in.ignore(1 << 12, '\n');
  }
  return -1;
}

}  // namespace wendivalo::collector::testing
