// Machine and own-process figures for the health report, read from /proc and
// /etc/os-release. Each reader gives nothing (or zeros) when its source is
// missing or unreadable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace wendivalo::collector {

struct SystemCpuInfo {
  std::string brand;              // the first processor's model name; empty when none
  unsigned threads = 0;           // logical processors
  std::optional<unsigned> cores;  // physical cores, when the system tells them
};

struct SystemMemory {
  std::uint64_t total_bytes = 0;
  std::uint64_t free_bytes = 0;  // memory available to programs
};

// Processor time of the whole machine since boot, in clock ticks.
struct CpuCounters {
  std::uint64_t busy = 0;
  std::uint64_t total = 0;
};

struct ProcessFigures {
  std::uint64_t cpu_ticks = 0;  // user and system time of this process
  std::uint64_t memory_bytes = 0;  // resident set
};

std::optional<std::string> system_os_name();
SystemCpuInfo system_cpu_info();
SystemMemory system_memory();
std::optional<CpuCounters> system_cpu_counters();
std::optional<ProcessFigures> own_process_figures();
std::uint64_t system_clock_ticks_per_second();

}  // namespace wendivalo::collector
