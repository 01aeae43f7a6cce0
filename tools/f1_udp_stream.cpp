// Sends the sample F1 25 race to 127.0.0.1 as the game would, for the live
// CPU check (scripts/live-cpu):
//
//   f1_udp_stream <port> <seconds> [speed]
//
// The sample goes out at `speed` times its own pace (3 by default: its 20 Hz
// packets at the game's 60 Hz setting) for `seconds`, or until the race ends.
// Prints the datagrams sent and their rate.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "f1/testing/sample_race.h"

namespace {

using Clock = std::chrono::steady_clock;

int fail(const std::string& text) {
  std::fprintf(stderr, "f1_udp_stream: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) return fail("usage: f1_udp_stream <port> <seconds> [speed]");
  const long port = std::strtol(argv[1], nullptr, 10);
  const double seconds = std::strtod(argv[2], nullptr);
  const double speed = argc == 4 ? std::strtod(argv[3], nullptr) : 3.0;
  if (port <= 0 || port > 65535 || !(seconds > 0) || !(speed > 0)) return fail("bad argument");

  const auto race = wendivalo::f1::testing::f1_sample_race();
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail("no socket");
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<std::uint16_t>(port));

  const Clock::time_point start = Clock::now();
  std::size_t sent = 0;
  for (const auto& datagram : race) {
    const double at_s = static_cast<double>(datagram.time_us) / 1e6 / speed;
    if (at_s >= seconds) break;
    std::this_thread::sleep_until(
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(at_s)));
    // A datagram the receiver's queue drops is a datagram the game lost too.
    (void)::sendto(fd, datagram.bytes.data(), datagram.bytes.size(), 0,
                   reinterpret_cast<const sockaddr*>(&to), sizeof to);
    ++sent;
  }
  ::close(fd);
  const double wall_s = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("sent %zu datagrams in %.1f s (%.0f a second)\n", sent, wall_s,
              wall_s > 0 ? static_cast<double>(sent) / wall_s : 0.0);
  return 0;
}
