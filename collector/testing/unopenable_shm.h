// A shm.ktf whose size reads but which cannot be opened, for the tests of a
// recording's failures: without read permission, or, for root, which reads
// any file, a link to a write-only kernel file. False where neither can be
// made here.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace wendivalo::collector::testing {

inline bool make_unopenable_shm(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::ofstream(folder / "shm.ktf", std::ios::binary) << std::string(100, 'x');
  ::chmod((folder / "shm.ktf").c_str(), 0);
  const int fd = ::open((folder / "shm.ktf").c_str(), O_RDONLY);
  if (fd < 0) return true;
  ::close(fd);
  fs::remove(folder / "shm.ktf");
  const fs::path write_only = "/sys/bus/pci/rescan";
  if (!fs::exists(write_only, ec)) return false;
  const int probe = ::open(write_only.c_str(), O_RDONLY);
  if (probe >= 0) {
    ::close(probe);
    return false;
  }
  fs::create_symlink(write_only, folder / "shm.ktf");
  return true;
}

}  // namespace wendivalo::collector::testing
