/*
 * Lets one process hold a file lock and later ones send it a short message over a Unix socket. The
 * lock alone decides in instance_claim: the winner replaces the socket file and listens, and a
 * loser tries to deliver its message. The winner then gives its hold to instance_listen, whose
 * thread serves one connection after another.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace wendivalo::platform {
namespace {

std::string errno_text(const std::string& what) { return what + ": " + std::strerror(errno); }

base::Result<sockaddr_un> socket_address(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // The path needs room for its final NUL, so a length equal to the array's is already too long:
  // with Linux's 108 bytes, 107 characters fit.
  if (text.size() >= sizeof(address.sun_path)) return base::fail("socket path too long: " + text);
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

// Tells the holder to show itself; false when nobody answers on the socket.
bool tell_show(const std::filesystem::path& socket_path) {
  auto address = socket_address(socket_path);
  if (!address) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // MSG_NOSIGNAL turns a connection closed by the holder into a failed send; without it SIGPIPE
  // could end this process. True means the bytes were sent, not that the holder has acted on them.
  bool told = ::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) == 0 &&
              ::send(fd, "show\n", 5, MSG_NOSIGNAL) == 5;
  ::close(fd);
  return told;
}

}  // namespace

std::optional<std::filesystem::path> instance_folder(
    const std::optional<std::filesystem::path>& config_folder) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A variable set to an empty string counts as unset.
  if (runtime != nullptr && *runtime != '\0') {
    return std::filesystem::path(runtime) / "com.wendivalo.app";
  }
  return config_folder;
}

base::Result<std::optional<std::shared_ptr<InstanceHold>>> instance_claim(
    const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return base::fail("cannot make " + folder.string() + ": " + error.message());
  ::chmod(folder.c_str(), 0700);
  const std::filesystem::path lock_path = folder / "instance.lock";
  const std::filesystem::path socket_path = folder / "instance.sock";
  // O_CLOEXEC matters for the lock too: a child program that inherited the descriptor would keep
  // the lock after this process ended.
  const int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd < 0) return base::fail(errno_text("cannot open " + lock_path.string()));
  // The kernel drops this lock when its last descriptor closes, so a lock file left behind by a
  // killed process blocks nobody.
  if (::flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    const int cause = errno;
    ::close(lock_fd);
    if (cause != EWOULDBLOCK) {
      // close may have changed errno, and errno_text reads it.
      errno = cause;
      return base::fail(errno_text("cannot lock " + lock_path.string()));
    }
    // The holder may still be making its socket: a few tries over a second.
    for (int attempt = 0; attempt < 20; ++attempt) {
      // Success holding an empty optional, so a caller has to test the result and then the
      // optional inside it.
      if (tell_show(socket_path)) return std::optional<std::shared_ptr<InstanceHold>>{};
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return base::fail("another instance holds " + lock_path.string() + " and does not answer");
  }
  // Only the owner of the lock gets this far. That has to come before the unlink, or a later start
  // could remove the socket of a running holder; and the unlink has to come before bind, which
  // fails on an existing path.
  auto hold = std::make_shared<InstanceHold>();
  hold->lock_fd = lock_fd;
  // Whatever socket file is there belongs to an instance that ended.
  ::unlink(socket_path.c_str());
  auto address = socket_address(socket_path);
  if (!address) return base::fail(address.error());
  hold->listen_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (hold->listen_fd < 0 ||
      ::bind(hold->listen_fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) !=
          0 ||
      ::listen(hold->listen_fd, 8) != 0) {
    return base::fail(errno_text("cannot listen on " + socket_path.string()));
  }
  return std::optional<std::shared_ptr<InstanceHold>>{std::move(hold)};
}

void instance_listen(std::shared_ptr<InstanceHold> hold, std::function<void()> on_show) {
  std::thread([hold = std::move(hold), on_show = std::move(on_show)] {
    for (;;) {
      const int client = ::accept4(hold->listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) {
        // An interrupted call or a client that left early is passed over; another error ends the
        // thread.
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;
      }
      std::string line;
      char c = 0;
      while (line.size() < 64 && ::recv(client, &c, 1, 0) == 1 && c != '\n') line += c;
      ::close(client);
      // Needs the exact word, but not its newline: "show" followed by a closed connection counts
      // as well.
      if (line == "show" && on_show) on_show();
    }
  }).detach();
}

}  // namespace wendivalo::platform
