// A UDP socket bound to 127.0.0.1, never to another address, and the port
// probe the F1 settings check uses.
//
//   auto socket = udp_bind_loopback(20777);
//   if (!socket) return base::fail(socket.error());     // "Address already in use"
//   udp_set_read_timeout(*socket, std::chrono::milliseconds(10));
//   std::array<std::byte, kUdpReceiveBytes> buffer{};
//   UdpReceived got = udp_receive(*socket, buffer);      // a datagram, oversize or an error
//
// Error texts are the system's own descriptions of the error number; a
// receive that times out carries none, as nothing ever shows it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "base/result.h"

namespace wendivalo::collector {

// Owns one socket; closed when destroyed.
class UdpSocket {
 public:
  UdpSocket() = default;
  explicit UdpSocket(int fd) : fd_(fd) {}
  UdpSocket(UdpSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  UdpSocket& operator=(UdpSocket&& other) noexcept;
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;
  ~UdpSocket();

  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// The largest datagram a receive takes whole.
inline constexpr std::size_t kUdpReceiveBytes = 2048;

// A new socket bound to 127.0.0.1:`port`; port 0 lets the system choose.
base::Result<UdpSocket> udp_bind_loopback(std::uint16_t port);

// Receives give up after `timeout` with a time-out error.
base::Result<void> udp_set_read_timeout(const UdpSocket& socket, std::chrono::milliseconds timeout);

// The port the socket is bound to; none when it cannot be read.
std::optional<std::uint16_t> udp_local_port(const UdpSocket& socket);

// Whether 127.0.0.1:`port` can be bound now. The probe socket is closed at
// once and the bind error dropped. Port 0 is never free: binding it would
// only pick some other port.
bool udp_port_free(std::uint16_t port);

// How a receive error is treated: a time-out is no data; the tolerated errors
// are the interrupted call and the refusals and resets a UDP socket reports
// after an earlier send met a closed port; everything else is a broken socket.
enum class UdpErrorClass { timeout, tolerated, other };
UdpErrorClass udp_error_class(int error_number);

// `size` bytes at the start of the buffer.
struct UdpDatagram {
  std::size_t size = 0;
};
// A datagram longer than the buffer, cut by the system: never decodable, but
// the socket is fine.
struct UdpOversize {
  std::size_t size = 0;  // the bytes kept, the buffer's length
};
struct UdpReceiveError {
  UdpErrorClass error_class = UdpErrorClass::other;
  int error_number = 0;
  std::string text;  // the system's description; empty for a time-out
};
using UdpReceived = std::variant<UdpDatagram, UdpOversize, UdpReceiveError>;

// Receives one datagram, waiting at most the socket's read time-out.
UdpReceived udp_receive(const UdpSocket& socket, std::span<std::byte> buffer);

// The same without waiting: a datagram already queued, else the time-out
// class at once.
UdpReceived udp_receive_queued(const UdpSocket& socket, std::span<std::byte> buffer);

// A wake-up a receive waits on beside its socket, for a waiting thread that
// another one stops: once raised it stays raised. A pipe: raising it never
// blocks and may come from any thread.
class UdpWake {
 public:
  static base::Result<std::shared_ptr<UdpWake>> make();
  UdpWake(const UdpWake&) = delete;
  UdpWake& operator=(const UdpWake&) = delete;
  ~UdpWake();
  void raise();
  bool raised() const;
  int fd() const { return read_fd_; }

 private:
  UdpWake(int read_fd, int write_fd) : read_fd_(read_fd), write_fd_(write_fd) {}
  int read_fd_ = -1;
  int write_fd_ = -1;
};

// Waits up to `wait` for a datagram or for `wake`: the datagram when one
// comes (at once, as udp_receive), else the time-out class, also at once
// when `wake` is or becomes raised. The socket's own read time-out plays no
// part.
UdpReceived udp_receive_or_wake(const UdpSocket& socket, std::span<std::byte> buffer,
                                const UdpWake& wake, std::chrono::milliseconds wait);

// Sleeps `wait`, or less once `wake` is raised.
void udp_wake_wait(const UdpWake& wake, std::chrono::milliseconds wait);

}  // namespace wendivalo::collector
