/*
 * Wraps the system's socket, poll and pipe calls so that failures come back as values, not
 * exceptions or a bare errno. Both plain receives go through receive_with and differ only in its
 * flags; the wait with a wake first polls socket and pipe together, then takes the datagram
 * without blocking. A wake is a pipe whose byte is left unread here, which is why it stays raised
 * for later waits.
 */
#include "collector/sources/udp_socket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <system_error>

namespace wendivalo::collector {
namespace {

std::string error_text(int error_number) {
  return std::system_category().message(error_number);
}

sockaddr_in loopback_address(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
  // Without this check a self-assignment would close the socket and lose its descriptor.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

UdpSocket::~UdpSocket() {
  if (fd_ >= 0) ::close(fd_);
}

base::Result<UdpSocket> udp_bind_loopback(std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return base::fail(error_text(errno));
  // Ownership passes to the object before the bind, so the failure return closes the descriptor.
  // The error text is built before that close can change errno.
  UdpSocket socket(fd);
  sockaddr_in address = loopback_address(port);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return base::fail(error_text(errno));
  }
  return socket;
}

base::Result<void> udp_set_read_timeout(const UdpSocket& socket, std::chrono::milliseconds timeout) {
  timeval tv{};
  // Splits the milliseconds into whole seconds and microseconds: 1500 becomes 1 and 500000. A
  // timeout of 0 gives an all-zero timeval, which the system takes as no time-out at all.
  tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  if (::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) {
    return base::fail(error_text(errno));
  }
  return base::ok();
}

std::optional<std::uint16_t> udp_local_port(const UdpSocket& socket) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return std::nullopt;
  }
  if (address.sin_family != AF_INET) return std::nullopt;
  return ntohs(address.sin_port);
}

bool udp_port_free(std::uint16_t port) {
  if (port == 0) return false;
  // The temporary result owns the probe socket and closes it at the end of this statement, so the
  // port is not reserved for the caller.
  return udp_bind_loopback(port).has_value();
}

UdpErrorClass udp_error_class(int error_number) {
  // Both names can stand for the same number, as on Linux, where a switch with a case for each
  // would not compile.
  if (error_number == EAGAIN || error_number == EWOULDBLOCK) return UdpErrorClass::timeout;
  if (error_number == EINTR || error_number == ECONNREFUSED || error_number == ECONNRESET) {
    return UdpErrorClass::tolerated;
  }
  return UdpErrorClass::other;
}

namespace {

UdpReceived receive_with(const UdpSocket& socket, std::span<std::byte> buffer, int flags) {
  iovec part{buffer.data(), buffer.size()};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  // recvmsg reports in msg_flags whether the datagram was cut; the count alone cannot tell, as
  // 2048 and 2049 bytes both give 2048 in a buffer of that size. A count of 0 is a valid empty
  // datagram, not an end of stream.
  ssize_t n = ::recvmsg(socket.fd(), &message, flags);
  if (n < 0) {
    // Saved at once, since later calls may overwrite errno.
    const int e = errno;
    const UdpErrorClass error_class = udp_error_class(e);
    // A time-out is the common case of an idle socket: it gets no text.
    if (error_class == UdpErrorClass::timeout) return UdpReceiveError{error_class, e, {}};
    return UdpReceiveError{error_class, e, error_text(e)};
  }
  if ((message.msg_flags & MSG_TRUNC) != 0) return UdpOversize{static_cast<std::size_t>(n)};
  return UdpDatagram{static_cast<std::size_t>(n)};
}

}  // namespace

UdpReceived udp_receive(const UdpSocket& socket, std::span<std::byte> buffer) {
  return receive_with(socket, buffer, 0);
}

UdpReceived udp_receive_queued(const UdpSocket& socket, std::span<std::byte> buffer) {
  return receive_with(socket, buffer, MSG_DONTWAIT);
}

base::Result<std::shared_ptr<UdpWake>> UdpWake::make() {
  int fds[2] = {-1, -1};
  // Non-blocking, so that raise returns even when the pipe is full.
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return base::fail(error_text(errno));
  // The constructor is private, so make_shared could not call it.
  return std::shared_ptr<UdpWake>(new UdpWake(fds[0], fds[1]));
}

UdpWake::~UdpWake() {
  if (read_fd_ >= 0) ::close(read_fd_);
  if (write_fd_ >= 0) ::close(write_fd_);
}

void UdpWake::raise() {
  const char byte = 1;
  // A full pipe is raised already.
  (void)!::write(write_fd_, &byte, 1);
}

bool UdpWake::raised() const {
  pollfd one{read_fd_, POLLIN, 0};
  // Polling with a zero wait only looks and leaves the byte in the pipe.
  return ::poll(&one, 1, 0) == 1;
}

UdpReceived udp_receive_or_wake(const UdpSocket& socket, std::span<std::byte> buffer,
                                const UdpWake& wake, std::chrono::milliseconds wait) {
  pollfd both[2] = {{socket.fd(), POLLIN, 0}, {wake.fd(), POLLIN, 0}};
  // poll counts in int milliseconds, and a negative value waits without limit.
  const int ready = ::poll(both, 2, static_cast<int>(wait.count()));
  if (ready < 0) {
    const int e = errno;
    return UdpReceiveError{udp_error_class(e), e, error_text(e)};
  }
  // A datagram is taken even when the wake is raised beside it.
  if (both[0].revents != 0) return udp_receive_queued(socket, buffer);
  return UdpReceiveError{UdpErrorClass::timeout, EAGAIN, {}};
}

void udp_wake_wait(const UdpWake& wake, std::chrono::milliseconds wait) {
  // Nothing is returned, so a caller that must know whether the wake ended the wait asks raised().
  pollfd one{wake.fd(), POLLIN, 0};
  (void)::poll(&one, 1, static_cast<int>(wait.count()));
}

}  // namespace wendivalo::collector
