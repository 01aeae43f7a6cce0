#include "platform/processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>

namespace wendivalo::platform {
namespace {

// The kernel's mark of its own threads in the flags of /proc/<pid>/stat.
constexpr unsigned long kKernelThreadFlag = 0x00200000;

std::optional<std::uint32_t> pid_of(std::string_view folder_name) {
  std::uint32_t pid = 0;
  const char* end = folder_name.data() + folder_name.size();
  auto [ptr, ec] = std::from_chars(folder_name.data(), end, pid);
  if (ec != std::errc{} || ptr != end || folder_name.empty()) return std::nullopt;
  return pid;
}

// The list is refreshed every second beside a running game, so each /proc
// file costs one open, one read and one close. Only the start of a command
// line is ever used; 4 KiB holds any executable path.
std::string read_small_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[4096];
  ssize_t n = 0;
  do {
    n = ::read(fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// The last part of a path written with either separator: Wine keeps the
// Windows path ("C:\...\Game.exe") as the first command-line word.
std::string_view file_name_of(std::string_view path) {
  const auto cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool ends_with_exe(std::string_view name) {
  if (name.size() < 4) return false;
  std::string tail(name.substr(name.size() - 4));
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(c | 0x20); });
  return tail == ".exe";
}

// Whether /proc/<pid>/stat marks the process as a kernel thread; false when
// the file cannot be read.
bool kernel_thread(const std::filesystem::path& folder) {
  const std::string stat = read_small_file(folder / "stat");
  // The name in parentheses may hold anything, so the fields count from its end.
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return false;
  std::string_view rest = std::string_view(stat).substr(name_end + 1);
  // state ppid pgrp session tty_nr tpgid flags
  for (int field = 0; field < 6; ++field) {
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    rest.remove_prefix(std::min(rest.find(' '), rest.size()));
  }
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  unsigned long flags = 0;
  const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), flags);
  (void)ptr;
  return ec == std::errc{} && (flags & kKernelThreadFlag) != 0;
}

// `nameless` is set when the command line is empty and the name is the
// kernel's short name.
std::optional<ProcessInfo> read_process(const std::filesystem::path& folder, std::uint32_t pid,
                                        const WantsPath& wants_path, bool* nameless = nullptr) {
  ProcessInfo info;
  info.pid = pid;
  const std::string cmdline = read_small_file(folder / "cmdline");
  const std::string_view first_word = std::string_view(cmdline).substr(0, cmdline.find('\0'));
  if (!first_word.empty()) {
    info.name = std::string(file_name_of(first_word));
  } else {
    if (nameless) *nameless = true;
    std::string comm = read_small_file(folder / "comm");
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    if (comm.empty()) return std::nullopt;  // ended while being read
    info.name = std::move(comm);
  }
  // Under Wine the kernel's executable is the loader; the game's own path is
  // the command line's first word.
  if (ends_with_exe(info.name) && !first_word.empty()) {
    info.exe_path = std::string(first_word);
  } else if (!wants_path || wants_path(info.name)) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink(folder / "exe", ec);
    if (!ec && !exe.empty()) info.exe_path = exe.string();
  }
  return info;
}

}  // namespace

std::vector<ProcessInfo> process_list_from(const std::filesystem::path& proc_root,
                                           ProcessScan& scan, const WantsPath& wants_path) {
  std::vector<ProcessInfo> out;
  ProcessScan next;
  DIR* dir = ::opendir(proc_root.c_str());
  if (dir == nullptr) {
    scan = std::move(next);
    return out;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const auto pid = pid_of(entry->d_name);
    if (!pid) continue;
    const std::uint64_t inode = entry->d_ino;
    if (auto known = scan.kernel_threads.find(*pid);
        known != scan.kernel_threads.end() && known->second.inode == inode) {
      out.push_back(ProcessInfo{*pid, known->second.name, std::nullopt});
      next.kernel_threads.insert(scan.kernel_threads.extract(known));
      continue;
    }
    const std::filesystem::path folder = proc_root / entry->d_name;
    bool nameless = false;
    auto info = read_process(folder, *pid, wants_path, &nameless);
    if (!info) continue;
    // Only a nameless process can be a kernel thread; stat is read once for it.
    if (nameless && !info->exe_path && kernel_thread(folder)) {
      next.kernel_threads.emplace(*pid, ProcessScan::KernelThread{inode, info->name});
    }
    out.push_back(std::move(*info));
  }
  ::closedir(dir);
  scan = std::move(next);
  std::sort(out.begin(), out.end(),
            [](const ProcessInfo& a, const ProcessInfo& b) { return a.pid < b.pid; });
  return out;
}

std::vector<ProcessInfo> process_list_from(const std::filesystem::path& proc_root,
                                           const WantsPath& wants_path) {
  ProcessScan scan;
  return process_list_from(proc_root, scan, wants_path);
}

std::vector<ProcessInfo> process_list(ProcessScan& scan, const WantsPath& wants_path) {
  return process_list_from("/proc", scan, wants_path);
}

std::vector<ProcessInfo> process_list(const WantsPath& wants_path) {
  return process_list_from("/proc", wants_path);
}

}  // namespace wendivalo::platform
