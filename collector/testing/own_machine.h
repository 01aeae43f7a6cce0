// The machine as a test's collector or program sees it: only what the test
// made. Its /proc is a folder of its own that lists the test's processes it
// is shown and nothing else, its shared-memory names carry a prefix of its
// own and Le Mans Ultimate's REST address is a port nothing listens on, so a
// game, its shared memory or another copy of the program running here never
// reaches the test.
//
//   OwnMachine machine;
//   CollectorConfig config = machine.config();    // a collector run on it
//   machine.show_process(child);                  // listed in its /proc
//
// A tests' build of the program (WENDIVALO_TEST_SEAMS) takes the same from
// the variables of machine.environment().
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "collector/loop/collector_config.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::collector::testing {

// A port of 127.0.0.1 that nothing holds now (bound, then closed again), of
// UDP (SOCK_DGRAM) or TCP (SOCK_STREAM). Header-only, unlike stub_server.h's
// closed_loopback_port(): the window tests link no test-support library.
inline std::uint16_t unused_loopback_port(int type) {
  const int fd = ::socket(AF_INET, type, 0);
  if (fd < 0) return 0;
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  std::uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&at), size) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0) {
    port = ntohs(at.sin_port);
  }
  ::close(fd);
  return port;
}

inline std::uint16_t free_udp_port() { return unused_loopback_port(SOCK_DGRAM); }

struct OwnMachine {
  TempFolder folder;
  std::string shm_prefix;
  std::string lmu_api_url;

  OwnMachine() {
    static int made = 0;
    shm_prefix = "wendivalo-own-" + std::to_string(::getpid()) + "-" + std::to_string(++made) + "-";
    lmu_api_url = "http://127.0.0.1:" + std::to_string(unused_loopback_port(SOCK_STREAM));
    std::error_code ec;
    std::filesystem::create_directories(proc_root(), ec);
  }
  OwnMachine(const OwnMachine&) = delete;
  OwnMachine& operator=(const OwnMachine&) = delete;

  std::filesystem::path proc_root() const { return folder / "proc"; }

  // A collector's configuration that reaches the games only on this machine.
  CollectorConfig config() const {
    CollectorConfig config;
    config.proc_root = proc_root();
    // The games' own names, each with this machine's prefix.
    for (std::string* name : {&config.lmu_names.data, &config.lmu_names.hold_event, &config.lmu_names.data_event,
                              &config.lmu_names.lock_data, &config.lmu_names.lock_event})
      name->insert(0, shm_prefix);
    const std::size_t local = std::string_view("Local\\").size();
    config.iracing_mapping.insert(local, shm_prefix);
    config.iracing_event.insert(local, shm_prefix);
    config.lmu_api_url = lmu_api_url;
    return config;
  }

  // The variables a tests' build of the program reads, name and value.
  std::vector<std::pair<const char*, std::string>> environment() const {
    return {{"WENDIVALO_TEST_PROC_ROOT", proc_root().string()},
            {"WENDIVALO_TEST_SHM_PREFIX", shm_prefix},
            {"WENDIVALO_TEST_LMU_API_URL", lmu_api_url}};
  }

  // Lists one of the test's own processes in this machine's /proc.
  void show_process(pid_t pid) const {
    std::error_code ec;
    std::filesystem::create_directory_symlink("/proc/" + std::to_string(pid),
                                              proc_root() / std::to_string(pid), ec);
  }
};

}  // namespace wendivalo::collector::testing
