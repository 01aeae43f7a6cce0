// The running processes of the machine, read afresh on every call. A game run
// under Wine or Proton shows up with its Windows executable's file name
// ("Le Mans Ultimate.exe"), as it would on Windows.
//
//   for (const platform::ProcessInfo& p : platform::process_list())
//     if (p.exe_path) log(p.name, *p.exe_path);
//
// A caller that lists the processes again and again keeps a ProcessScan
// between the calls: the kernel's own threads, about half of the list on a
// desktop and never a game, are then read once instead of every time. One
// that also keeps the list and has process_list_refresh write over it lists
// a steady machine without allocating.
//
// Tests read a fake /proc tree with process_list_from(folder), or build the
// list by hand.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wendivalo::platform {

struct ProcessInfo {
  std::uint32_t pid = 0;
  // The executable's file name as the system reports it (bytes, not checked
  // as UTF-8): the last part of the first command-line word, or the kernel's
  // short name when there is no command line.
  std::string name;
  // The executable's full path; none when it cannot be read (another user's
  // process, or one that has ended).
  std::optional<std::string> exe_path;
};

// Which processes' executable paths to read, by name; empty: all of them.
// The list is refreshed every second, and most callers need the path of
// one game only.
using WantsPath = std::function<bool(std::string_view name)>;

// What one listing remembers for the next: the kernel threads it found, by
// pid, with the inode number of their /proc folder (a pid used again by a new
// process comes with a new folder). A kernel thread keeps the name it had
// when first seen; one never runs a program, so its name says nothing of
// the games.
struct ProcessScan {
  struct KernelThread {
    std::uint64_t inode = 0;
    std::string name;
    std::uint64_t seen = 0;  // the listing that last found it
  };
  std::unordered_map<std::uint32_t, KernelThread> kernel_threads;
  std::uint64_t listings = 0;
};

// Every process the system lists, in pid order. A process under Wine always
// has its path: it is its command line's first word.
std::vector<ProcessInfo> process_list(const WantsPath& wants_path = {});
std::vector<ProcessInfo> process_list(ProcessScan& scan, const WantsPath& wants_path = {});

// The same, read from a /proc-like folder.
std::vector<ProcessInfo> process_list_from(const std::filesystem::path& proc_root,
                                           const WantsPath& wants_path = {});
std::vector<ProcessInfo> process_list_from(const std::filesystem::path& proc_root,
                                           ProcessScan& scan, const WantsPath& wants_path = {});

// The same written over `list`, whatever it held: its entries' strings keep
// their storage for the next call.
void process_list_refresh(ProcessScan& scan, std::vector<ProcessInfo>& list,
                          const WantsPath& wants_path = {});
void process_list_refresh_from(const std::filesystem::path& proc_root, ProcessScan& scan,
                               std::vector<ProcessInfo>& list, const WantsPath& wants_path = {});

}  // namespace wendivalo::platform
