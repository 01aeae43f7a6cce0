#include "platform/processes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>

namespace wendivalo::platform {
namespace {

std::optional<std::uint32_t> pid_of(const std::string& folder_name) {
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

std::optional<ProcessInfo> read_process(const std::filesystem::path& folder, std::uint32_t pid,
                                        const WantsPath& wants_path) {
  ProcessInfo info;
  info.pid = pid;
  const std::string cmdline = read_small_file(folder / "cmdline");
  const std::string_view first_word = std::string_view(cmdline).substr(0, cmdline.find('\0'));
  if (!first_word.empty()) {
    info.name = std::string(file_name_of(first_word));
  } else {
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
                                           const WantsPath& wants_path) {
  std::vector<ProcessInfo> out;
  std::error_code ec;
  std::filesystem::directory_iterator it(proc_root, ec);
  if (ec) return out;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const auto pid = pid_of(it->path().filename().string());
    if (!pid) continue;
    if (auto info = read_process(it->path(), *pid, wants_path)) out.push_back(std::move(*info));
  }
  std::sort(out.begin(), out.end(),
            [](const ProcessInfo& a, const ProcessInfo& b) { return a.pid < b.pid; });
  return out;
}

std::vector<ProcessInfo> process_list(const WantsPath& wants_path) {
  return process_list_from("/proc", wants_path);
}

}  // namespace wendivalo::platform
