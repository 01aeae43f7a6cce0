#include "platform/processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

namespace wendivalo::platform {
namespace {

// The kernel's mark of its own threads in the flags of /proc/<pid>/stat.
constexpr unsigned long kKernelThreadFlag = 0x00200000;

// Only the start of a command line is ever used; 4 KiB holds any executable
// path, and /proc gives no link longer.
using FileBuffer = std::array<char, 4096>;

std::optional<std::uint32_t> pid_of(std::string_view folder_name) {
  std::uint32_t pid = 0;
  const char* end = folder_name.data() + folder_name.size();
  auto [ptr, ec] = std::from_chars(folder_name.data(), end, pid);
  if (ec != std::errc{} || ptr != end || folder_name.empty()) return std::nullopt;
  return pid;
}

// "<pid>/<file>", named relative to the open /proc folder.
struct RelativePath {
  char text[272] = {};
};

RelativePath relative_path(std::string_view folder, std::string_view file) {
  RelativePath path;
  // A folder name has at most 255 bytes, so this never cuts.
  const std::size_t folder_size = std::min(folder.size(), sizeof path.text - file.size() - 2);
  std::memcpy(path.text, folder.data(), folder_size);
  path.text[folder_size] = '/';
  std::memcpy(path.text + folder_size + 1, file.data(), file.size());
  return path;
}

// One process's folder in the open /proc folder.
struct Folder {
  int proc_fd = -1;
  const std::filesystem::path* proc_root = nullptr;
  std::string_view name;
};

// The list is refreshed every second beside a running game, so each /proc
// file costs one open, one read and one close, and no path is built on the
// heap. The bytes read, in `buffer`; none when the file cannot be read.
std::string_view read_small_file(const Folder& folder, std::string_view file, FileBuffer& buffer) {
  const int fd =
      ::openat(folder.proc_fd, relative_path(folder.name, file).text, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  ssize_t n = 0;
  do {
    n = ::read(fd, buffer.data(), buffer.size());
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  return n > 0 ? std::string_view(buffer.data(), static_cast<std::size_t>(n)) : std::string_view();
}

// Written over the old text, so a kept entry keeps its string's storage.
void set_text(std::optional<std::string>& out, std::string_view text) {
  if (out) {
    out->assign(text);
  } else {
    out.emplace(text);
  }
}

// The process's executable path from its exe link; none when it cannot be read.
void read_exe_link(const Folder& folder, std::optional<std::string>& out) {
  FileBuffer buffer;
  const ssize_t n = ::readlinkat(folder.proc_fd, relative_path(folder.name, "exe").text,
                                 buffer.data(), buffer.size());
  if (n > 0 && static_cast<std::size_t>(n) < buffer.size()) {
    set_text(out, std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    return;
  }
  out.reset();
  if (n <= 0) return;
  // Longer than any /proc link: only a hand-made tree has one.
  std::error_code ec;
  const std::filesystem::path exe =
      std::filesystem::read_symlink(*folder.proc_root / folder.name / "exe", ec);
  if (!ec && !exe.empty()) out = exe.string();
}

// The last part of a path written with either separator: Wine keeps the
// Windows path ("C:\...\Game.exe") as the first command-line word.
std::string_view file_name_of(std::string_view path) {
  const auto cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool ends_with_exe(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view tail = name.substr(name.size() - 4);
  return std::equal(tail.begin(), tail.end(), ".exe", [](char c, char lower) {
    return static_cast<char>(static_cast<unsigned char>(c) | 0x20) == lower;
  });
}

// Whether /proc/<pid>/stat marks the process as a kernel thread; false when
// the file cannot be read.
bool kernel_thread(const Folder& folder) {
  FileBuffer buffer;
  const std::string_view stat = read_small_file(folder, "stat", buffer);
  // The name in parentheses may hold anything, so the fields count from its end.
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string_view::npos) return false;
  std::string_view rest = stat.substr(name_end + 1);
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

// Writes the process over `slot`; false when it ended while being read.
// `nameless` is set when the command line is empty and the name is the
// kernel's short name.
bool read_process(const Folder& folder, std::uint32_t pid, const WantsPath& wants_path,
                  ProcessInfo& slot, bool& nameless) {
  FileBuffer buffer;
  const std::string_view cmdline = read_small_file(folder, "cmdline", buffer);
  const std::string_view first_word = cmdline.substr(0, cmdline.find('\0'));
  std::string_view name;
  if (!first_word.empty()) {
    name = file_name_of(first_word);
  } else {
    nameless = true;
    name = read_small_file(folder, "comm", buffer);
    if (!name.empty() && name.back() == '\n') name.remove_suffix(1);
    if (name.empty()) return false;  // ended while being read
  }
  slot.pid = pid;
  slot.name.assign(name);
  // Under Wine the kernel's executable is the loader; the game's own path is
  // the command line's first word.
  if (ends_with_exe(name) && !first_word.empty()) {
    set_text(slot.exe_path, first_word);
  } else if (!wants_path || wants_path(name)) {
    read_exe_link(folder, slot.exe_path);
  } else {
    slot.exe_path.reset();
  }
  return true;
}

// Lists one /proc entry into list[count]; false when it is no process or
// the process ended meanwhile.
bool list_entry(const Folder& folder, std::uint64_t inode, ProcessScan& scan,
                const WantsPath& wants_path, std::vector<ProcessInfo>& list, std::size_t count) {
  const auto pid = pid_of(folder.name);
  if (!pid) return false;
  if (count == list.size()) list.emplace_back();
  ProcessInfo& slot = list[count];
  const auto known = scan.kernel_threads.find(*pid);
  if (known != scan.kernel_threads.end() && known->second.inode == inode) {
    known->second.seen = scan.listings;
    slot.pid = *pid;
    slot.name.assign(known->second.name);
    slot.exe_path.reset();
    return true;
  }
  bool nameless = false;
  if (!read_process(folder, *pid, wants_path, slot, nameless)) return false;
  // Only a nameless process can be a kernel thread; stat is read once for it.
  if (nameless && !slot.exe_path && kernel_thread(folder)) {
    ProcessScan::KernelThread& thread = scan.kernel_threads[*pid];
    thread.inode = inode;
    thread.name.assign(slot.name);
    thread.seen = scan.listings;
  }
  return true;
}

#ifdef WENDIVALO_TEST_SEAMS
// The tests' builds list the /proc a test names, so that a process of the
// machine named like a game never reaches a test.
std::filesystem::path proc_folder() {
  const char* root = std::getenv("WENDIVALO_TEST_PROC_ROOT");
  return root != nullptr && *root != '\0' ? std::filesystem::path(root)
                                          : std::filesystem::path("/proc");
}
#else
const std::filesystem::path& proc_folder() {
  static const std::filesystem::path proc("/proc");
  return proc;
}
#endif

}  // namespace

void process_list_refresh_from(const std::filesystem::path& proc_root, ProcessScan& scan,
                               std::vector<ProcessInfo>& list, const WantsPath& wants_path) {
  ++scan.listings;
  std::size_t count = 0;
  const int proc_fd = ::open(proc_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc_fd >= 0) {
    // Room for a few hundred processes a call.
    alignas(dirent64) char entries[16384];
    for (;;) {
      const ssize_t n = ::getdents64(proc_fd, entries, sizeof entries);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
        at += entry->d_reclen;
        const Folder folder{proc_fd, &proc_root, entry->d_name};
        if (list_entry(folder, entry->d_ino, scan, wants_path, list, count)) ++count;
      }
    }
    ::close(proc_fd);
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(count), list.end());
  // A kernel thread gone, or whose pid went to a new process, is forgotten.
  std::erase_if(scan.kernel_threads,
                [&](const auto& known) { return known.second.seen != scan.listings; });
  const auto by_pid = [](const ProcessInfo& a, const ProcessInfo& b) { return a.pid < b.pid; };
  // /proc lists its processes in pid order already.
  if (!std::is_sorted(list.begin(), list.end(), by_pid))
    std::sort(list.begin(), list.end(), by_pid);
}

void process_list_refresh(ProcessScan& scan, std::vector<ProcessInfo>& list,
                          const WantsPath& wants_path) {
  process_list_refresh_from(proc_folder(), scan, list, wants_path);
}

std::vector<ProcessInfo> process_list_from(const std::filesystem::path& proc_root,
                                           ProcessScan& scan, const WantsPath& wants_path) {
  std::vector<ProcessInfo> out;
  process_list_refresh_from(proc_root, scan, out, wants_path);
  return out;
}

std::vector<ProcessInfo> process_list_from(const std::filesystem::path& proc_root,
                                           const WantsPath& wants_path) {
  ProcessScan scan;
  return process_list_from(proc_root, scan, wants_path);
}

std::vector<ProcessInfo> process_list(ProcessScan& scan, const WantsPath& wants_path) {
  return process_list_from(proc_folder(), scan, wants_path);
}

std::vector<ProcessInfo> process_list(const WantsPath& wants_path) {
  return process_list_from(proc_folder(), wants_path);
}

}  // namespace wendivalo::platform
