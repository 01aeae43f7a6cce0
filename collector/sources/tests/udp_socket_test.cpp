/*
 * Exercises the UDP functions on real loopback sockets, so the system's behaviour is checked along
 * with the code. A receiving test binds port 0, reads back the port the system chose, lets send_to
 * queue datagrams there and then looks at which alternative of the result variant comes back.
 * Waits that another thread must end are checked against wide time bounds, not exact durations.
 */
#include "collector/sources/udp_socket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <chrono>
#include <thread>
#include <vector>

namespace wendivalo::collector {
namespace {

using namespace std::chrono_literals;

// Sends from a short-lived socket of its own; the datagram stays in the receiver's queue after
// that socket closes. A failed ASSERT here returns from this helper only, so the calling test runs
// on, already marked as failed.
void send_to(std::uint16_t port, const std::vector<std::byte>& bytes) {
  auto sender = udp_bind_loopback(0);
  ASSERT_TRUE(sender) << sender.error();
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::sendto(sender->fd(), bytes.data(), bytes.size(), 0,
                     reinterpret_cast<const sockaddr*>(&to), sizeof to),
            static_cast<ssize_t>(bytes.size()));
}

TEST(udp_socket, binds_loopback_reports_its_port_and_blocks_the_port_for_others) {
  auto socket = udp_bind_loopback(0);
  ASSERT_TRUE(socket) << socket.error();
  std::optional<std::uint16_t> port = udp_local_port(*socket);
  ASSERT_TRUE(port);
  EXPECT_NE(*port, 0);
  EXPECT_FALSE(udp_port_free(*port));
  auto second = udp_bind_loopback(*port);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), "Address already in use");

  // Moving leaves -1 in the first socket, so a single owner holds the descriptor. Assigning an
  // empty socket then closes it through the move assignment, without waiting for the end of the
  // scope.
  UdpSocket closed = std::move(*socket);
  closed = UdpSocket{};
  EXPECT_TRUE(udp_port_free(*port)) << "closing frees the port";
  EXPECT_FALSE(udp_port_free(0)) << "port 0 is no port to listen on";
}

TEST(udp_receive, a_broken_socket_carries_the_system_text) {
  std::array<std::byte, kUdpReceiveBytes> buffer{};
  // A default socket holds descriptor -1, which the system refuses with EBADF. That falls in the
  // class other, so the text is filled in.
  const UdpReceived got = udp_receive(UdpSocket{}, buffer);
  ASSERT_TRUE(std::holds_alternative<UdpReceiveError>(got));
  const auto& error = std::get<UdpReceiveError>(got);
  EXPECT_EQ(error.error_class, UdpErrorClass::other);
  EXPECT_EQ(error.error_number, EBADF);
  EXPECT_EQ(error.text, "Bad file descriptor");
}

TEST(udp_receive, takes_2048_bytes_whole_and_marks_a_longer_datagram_oversize) {
  auto socket = udp_bind_loopback(0);
  ASSERT_TRUE(socket) << socket.error();
  // Without a read time-out the receive on the empty queue below would block forever.
  ASSERT_TRUE(udp_set_read_timeout(*socket, 10ms));
  const std::uint16_t port = *udp_local_port(*socket);
  std::array<std::byte, kUdpReceiveBytes> buffer{};

  UdpReceived nothing = udp_receive(*socket, buffer);
  ASSERT_TRUE(std::holds_alternative<UdpReceiveError>(nothing));
  EXPECT_EQ(std::get<UdpReceiveError>(nothing).error_class, UdpErrorClass::timeout);
  EXPECT_EQ(std::get<UdpReceiveError>(nothing).text, "")
      << "an idle socket's time-out makes no text";

  send_to(port, std::vector<std::byte>(2048, std::byte{7}));
  UdpReceived whole = udp_receive(*socket, buffer);
  ASSERT_TRUE(std::holds_alternative<UdpDatagram>(whole));
  EXPECT_EQ(std::get<UdpDatagram>(whole).size, 2048u);

  // One byte more than the buffer holds: the system keeps 2048 bytes and flags the cut, which must
  // not pass for a full datagram of 2048.
  send_to(port, std::vector<std::byte>(2049, std::byte{7}));
  EXPECT_TRUE(std::holds_alternative<UdpOversize>(udp_receive(*socket, buffer)));

  send_to(port, std::vector<std::byte>(3, std::byte{1}));
  UdpReceived after = udp_receive(*socket, buffer);
  ASSERT_TRUE(std::holds_alternative<UdpDatagram>(after)) << "the socket still works";
  EXPECT_EQ(std::get<UdpDatagram>(after).size, 3u);
}

TEST(udp_receive_or_wake, a_datagram_comes_at_once_and_a_raised_wake_ends_a_long_wait) {
  auto socket = udp_bind_loopback(0);
  ASSERT_TRUE(socket) << socket.error();
  const std::uint16_t port = *udp_local_port(*socket);
  auto wake = UdpWake::make();
  ASSERT_TRUE(wake) << wake.error();
  std::array<std::byte, kUdpReceiveBytes> buffer{};
  const auto elapsed_since = [](std::chrono::steady_clock::time_point t) {
    return std::chrono::steady_clock::now() - t;
  };

  // Queued before the wait, and one that comes during it.
  send_to(port, std::vector<std::byte>(5, std::byte{1}));
  // The first star opens the result, the second the shared pointer inside it.
  UdpReceived first = udp_receive_or_wake(*socket, buffer, **wake, 30s);
  ASSERT_TRUE(std::holds_alternative<UdpDatagram>(first));
  EXPECT_EQ(std::get<UdpDatagram>(first).size, 5u);
  std::thread sender([port] {
    std::this_thread::sleep_for(100ms);
    send_to(port, std::vector<std::byte>(7, std::byte{2}));
  });
  // The 30s wait and the 20s bound belong together: a wait that runs to its end breaks the bound,
  // while a slow machine still has ample room beyond the 100ms delay.
  auto started = std::chrono::steady_clock::now();
  UdpReceived during = udp_receive_or_wake(*socket, buffer, **wake, 30s);
  // The join comes before the assertions, because a failed ASSERT returns at once and destroying a
  // thread that is still joinable ends the process.
  sender.join();
  ASSERT_TRUE(std::holds_alternative<UdpDatagram>(during));
  EXPECT_EQ(std::get<UdpDatagram>(during).size, 7u);
  EXPECT_LT(elapsed_since(started), 20s);

  // Nothing comes: the wait ends when another thread raises the wake, and
  // every later wait ends at once, a datagram still taken first.
  EXPECT_FALSE((*wake)->raised());
  // The thread holds its own shared pointer, so the wake lives at least as long as the thread uses
  // it.
  std::thread stopper([w = *wake] {
    std::this_thread::sleep_for(100ms);
    w->raise();
  });
  started = std::chrono::steady_clock::now();
  UdpReceived woken = udp_receive_or_wake(*socket, buffer, **wake, 30s);
  stopper.join();
  ASSERT_TRUE(std::holds_alternative<UdpReceiveError>(woken));
  EXPECT_EQ(std::get<UdpReceiveError>(woken).error_class, UdpErrorClass::timeout);
  EXPECT_LT(elapsed_since(started), 20s);
  EXPECT_TRUE((*wake)->raised());
  send_to(port, std::vector<std::byte>(3, std::byte{3}));
  EXPECT_TRUE(
      std::holds_alternative<UdpDatagram>(udp_receive_or_wake(*socket, buffer, **wake, 30s)));
  // Two waits of 30s share one bound of 20s, so it fails if either of them ignores the raised
  // wake.
  started = std::chrono::steady_clock::now();
  EXPECT_TRUE(
      std::holds_alternative<UdpReceiveError>(udp_receive_or_wake(*socket, buffer, **wake, 30s)));
  udp_wake_wait(**wake, 30s);
  EXPECT_LT(elapsed_since(started), 20s);
}

TEST(udp_error_class, sorts_the_error_numbers) {
  struct Row {
    int error;
    UdpErrorClass want;
  };
  const Row rows[] = {
      {EAGAIN, UdpErrorClass::timeout},         {EWOULDBLOCK, UdpErrorClass::timeout},
      {EINTR, UdpErrorClass::tolerated},        {ECONNREFUSED, UdpErrorClass::tolerated},
      {ECONNRESET, UdpErrorClass::tolerated},   {EBADF, UdpErrorClass::other},
      {ENOTSOCK, UdpErrorClass::other},         {EMSGSIZE, UdpErrorClass::other},
  };
  for (const Row& row : rows) {
    // Adds the error number to a failure message, which would otherwise not tell which row failed.
    SCOPED_TRACE(row.error);
    EXPECT_EQ(udp_error_class(row.error), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::collector
