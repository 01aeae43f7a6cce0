/*
 * Reads Linux's text files under /proc and /etc and picks out single figures. The readers load a
 * whole file, and most walk it with lines_of and split_field, turning digits into numbers with
 * to_u64. The lines, keys and values are views into the loaded text, so that string must outlive
 * them. CPU figures are running totals, of use only as the difference of two readings.
 */
#include "collector/status/system_info.h"

#include <unistd.h>

#include <set>
#include <sstream>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/files.h"

namespace wendivalo::collector {
namespace {

std::optional<std::string> read_text(const char* path) {
  auto text = base::read_file(path);
  if (!text) return std::nullopt;
  return std::move(*text);
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// "key : value" lines of /proc/cpuinfo and "Key: value" of /proc/meminfo.
bool split_field(std::string_view line, std::string_view& key, std::string_view& value) {
  // Cuts at the first colon, so a value may hold further ones. A line without a colon, such as a
  // blank one, is refused.
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  key = trim(line.substr(0, colon));
  value = trim(line.substr(colon + 1));
  return true;
}

// Stops at the first character that is not a digit, so "16384 kB" gives 16384; text that starts
// with none gives 0.
std::uint64_t to_u64(std::string_view s) {
  std::uint64_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

// A final newline adds no empty line, but a blank line between others is kept: "a\n\nb\n" gives
// "a", "" and "b".
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    out.push_back(text.substr(0, nl));
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return out;
}

}  // namespace

std::optional<std::string> system_os_name() {
  auto text = read_text("/etc/os-release");
  if (!text) return std::nullopt;
  for (std::string_view line : lines_of(*text)) {
    // Compared from the start of the line, so "PRETTY_NAME=" does not match.
    if (line.substr(0, 5) != "NAME=") continue;
    std::string_view v = trim(line.substr(5));
    // The size check keeps a lone quote from being matched with itself.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
      v = v.substr(1, v.size() - 2);
    }
    if (v.empty()) return std::nullopt;
    return std::string(v);
  }
  return std::nullopt;
}

SystemCpuInfo system_cpu_info() {
  SystemCpuInfo info;
  info.threads = std::thread::hardware_concurrency();
  auto text = read_text("/proc/cpuinfo");
  if (!text) return info;
  // Core ids repeat from one package to the next, hence the pair. Hardware threads of one core
  // repeat the same pair, which the set drops: 8 processors sharing (0,0) to (0,3) give 8 threads
  // and 4 cores. It relies on "physical id" coming before "core id" in each block.
  std::set<std::pair<std::uint64_t, std::uint64_t>> cores;
  std::uint64_t physical = 0;
  unsigned processors = 0;
  bool brand_seen = false;
  bool core_ids = false;
  for (std::string_view line : lines_of(*text)) {
    std::string_view key, value;
    if (!split_field(line, key, value)) continue;
    if (key == "processor") {
      ++processors;
    } else if (key == "model name" && !brand_seen) {
      info.brand = std::string(value);
      brand_seen = true;
    } else if (key == "physical id") {
      physical = to_u64(value);
    } else if (key == "core id") {
      cores.insert({physical, to_u64(value)});
      core_ids = true;
    }
  }
  // The listed processors replace the library's figure, which may be 0 when it cannot tell.
  if (processors > 0) info.threads = processors;
  if (core_ids) info.cores = static_cast<unsigned>(cores.size());
  return info;
}

SystemMemory system_memory() {
  SystemMemory m;
  auto text = read_text("/proc/meminfo");
  if (!text) return m;
  std::optional<std::uint64_t> available, free;
  for (std::string_view line : lines_of(*text)) {
    std::string_view key, value;
    if (!split_field(line, key, value)) continue;
    const std::uint64_t bytes = to_u64(value) * 1024;  // the figures are in kB
    if (key == "MemTotal") m.total_bytes = bytes;
    if (key == "MemAvailable") available = bytes;
    if (key == "MemFree") free = bytes;
  }
  // MemAvailable includes cache the kernel can give back; MemFree does not and only stands in when
  // the former is absent.
  m.free_bytes = available ? *available : free.value_or(0);
  return m;
}

std::optional<CpuCounters> system_cpu_counters() {
  auto text = read_text("/proc/stat");
  // The blank after "cpu" matters: it selects the line summed over all processors, not "cpu0".
  if (!text || text->compare(0, 4, "cpu ") != 0) return std::nullopt;
  std::istringstream in(text->substr(4, text->find('\n') - 4));
  CpuCounters c;
  std::uint64_t v = 0;
  // Stops after the eighth field, steal: the guest times behind it are already contained in user
  // and nice and would count twice.
  for (int field = 0; field < 8 && (in >> v); ++field) {
    c.total += v;
    if (field != 3 && field != 4) c.busy += v;  // idle and iowait are not busy
  }
  if (c.total == 0) return std::nullopt;
  return c;
}

std::optional<ProcessFigures> own_process_figures() {
  auto stat = read_text("/proc/self/stat");
  auto status = read_text("/proc/self/status");
  if (!stat || !status) return std::nullopt;
  // The command name may hold blanks and parentheses; the fields follow the last ')'.
  const std::size_t close = stat->rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream in(stat->substr(close + 1));
  std::string field;
  ProcessFigures f;
  // Counting starts at 3 because the first field after the name is the third of the line.
  for (int i = 3; i <= 15 && (in >> field); ++i) {
    if (i == 14 || i == 15) f.cpu_ticks += to_u64(field);  // utime, stime
  }
  for (std::string_view line : lines_of(*status)) {
    std::string_view key, value;
    if (split_field(line, key, value) && key == "VmRSS") f.memory_bytes = to_u64(value) * 1024;
  }
  return f;
}

std::uint64_t system_clock_ticks_per_second() {
  const long n = ::sysconf(_SC_CLK_TCK);
  // The fallback also keeps the result above zero, as the reporter divides by it.
  return n > 0 ? static_cast<std::uint64_t>(n) : 100;
}

}  // namespace wendivalo::collector
