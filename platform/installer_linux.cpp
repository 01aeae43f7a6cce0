// The Linux install: libarchive reads the package from memory; every entry is
// checked before anything of it is written, and each file is created fresh
// (O_EXCL, O_NOFOLLOW) under the partial folder, so no entry can reach
// outside it.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "platform/installer.h"

namespace wendivalo::platform {
namespace fs = std::filesystem;
namespace {

// libarchive leaves the text out for some broken inputs.
std::string unreadable(archive* a) {
  const char* text = archive_error_string(a);
  return std::string("the update package cannot be read: ") +
         (text != nullptr ? text : "a broken archive");
}

std::string unsafe(std::string_view name) {
  return "the update package has an unsafe entry: " + std::string(name);
}

// The entry's path below the top folder ("" for the top folder itself), or
// none when it lies elsewhere.
std::optional<std::string> inside_top(std::string_view name, std::string_view top) {
  if (name.empty() || name.front() == '/') return std::nullopt;
  std::string_view rest = name;
  std::vector<std::string_view> parts;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    // Refused even where it would stay inside the top folder, so no later step has to resolve it.
    // Empty and "." parts are dropped: "./wendivalo-1/bin//x" with the top "wendivalo-1" gives
    // "bin/x".
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.push_back(part);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  if (parts.empty() || parts.front() != top) return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (!out.empty()) out += '/';
    out += parts[i];
  }
  return out;
}

// An empty `relative` creates nothing, which suits the entry for the top folder, as `base` already
// stands for it.
base::Result<void> make_dirs(const fs::path& base, const std::string& relative) {
  fs::path at = base;
  std::string_view rest = relative;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    at /= std::string(rest.substr(0, slash));
    if (::mkdir(at.c_str(), 0755) != 0 && errno != EEXIST) {
      return base::fail("cannot create " + at.string() + ": " + std::strerror(errno));
    }
    struct stat st {};
    // A name that already exists is accepted only as a real directory. lstat does not follow a
    // link, so a link in its place is refused instead of being written through.
    if (::lstat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      return base::fail(unsafe(relative));
    }
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return base::Result<void>();
}

// The first bad entry ends the unpacking with earlier entries already on disk; installer_unpack
// then removes them.
base::Result<void> unpack_entries(archive* a, const fs::path& into, std::string_view top) {
  archive_entry* entry = nullptr;
  for (;;) {
    const int r = archive_read_next_header(a, &entry);
    if (r == ARCHIVE_EOF) return base::Result<void>();
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
      return base::fail(unreadable(a));
    }
    const char* raw_name = archive_entry_pathname(entry);
    const std::string name = raw_name ? raw_name : "";
    const std::optional<std::string> relative = inside_top(name, top);
    if (!relative) return base::fail(unsafe(name));
    // Tested apart from the type, because a hard link in a tar can be reported as a regular file.
    if (archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr) {
      return base::fail(unsafe(name));
    }
    const mode_t type = archive_entry_filetype(entry);
    // Drops the set-id bits and write access for group and others: 04777 becomes 0755 and 0664
    // becomes 0644.
    const mode_t bits = archive_entry_perm(entry) & 0755;
    if (type == AE_IFDIR) {
      if (auto made = make_dirs(into, *relative); !made) return made;
      continue;
    }
    if (type != AE_IFREG || relative->empty()) return base::fail(unsafe(name));
    const std::size_t slash = relative->rfind('/');
    if (slash != std::string::npos) {
      if (auto made = make_dirs(into, relative->substr(0, slash)); !made) return made;
    }
    const fs::path target = into / *relative;
    // A second entry with the same name meets EEXIST and is refused. The file stays 0600 while it
    // is written; fchmod, which the umask does not affect, sets the final bits afterwards.
    const int fd =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) return base::fail(unsafe(name));
      return base::fail("cannot write " + target.string() + ": " + std::strerror(errno));
    }
    for (;;) {
      char buffer[65536];
      const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
      if (n < 0) {
        ::close(fd);
        return base::fail(unreadable(a));
      }
      if (n == 0) break;
      // write may take less than it was given: if 40000 of 65536 bytes go out, the next turn sends
      // the remaining 25536.
      for (la_ssize_t done = 0; done < n;) {
        const ssize_t w = ::write(fd, buffer + done, static_cast<std::size_t>(n - done));
        if (w < 0) {
          const int e = errno;
          ::close(fd);
          return base::fail("cannot write " + target.string() + ": " + std::strerror(e));
        }
        done += w;
      }
    }
    ::fchmod(fd, bits);
    // Some file systems report a failed write only at close, so its result counts as well.
    if (::close(fd) != 0)
      return base::fail("cannot write " + target.string() + ": " + std::strerror(errno));
  }
}

std::optional<std::string> read_link(const fs::path& link) {
  std::error_code ec;
  const fs::path target = fs::read_symlink(link, ec);
  if (ec) return std::nullopt;
  return target.string();
}

// The link is made under a temporary name and renamed over `current`, so `current` leads to the
// old version or the new one and is at no moment missing. A relative `target` is resolved from the
// root, where the link lies.
base::Result<void> point_current(const fs::path& root, const std::string& target) {
  const fs::path fresh = root / (".current-" + std::to_string(::getpid()));
  ::unlink(fresh.c_str());
  if (::symlink(target.c_str(), fresh.c_str()) != 0) {
    return base::fail("cannot link " + fresh.string() + ": " + std::strerror(errno));
  }
  if (::rename(fresh.c_str(), (root / "current").c_str()) != 0) {
    const int e = errno;
    ::unlink(fresh.c_str());
    return base::fail("cannot swap " + (root / "current").string() + ": " + std::strerror(e));
  }
  return base::Result<void>();
}

// Starts `exe` with its arguments in a session of its own, not a child of
// this process (its parent ends at once), and tells whether exec worked.
base::Result<void> start_detached(const fs::path& exe, const std::vector<std::string>& args) {
  // The argument array is built before the fork: in the child of a program with several threads,
  // allocating could hang on a lock whose holder does not exist there.
  std::vector<std::string> texts{exe.string()};
  texts.insert(texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);
  int report[2];
  // Both ends close on exec, and that is how success is told: after a good exec the reader meets
  // the end of the pipe with no bytes, after a failed one it gets the errno.
  if (::pipe2(report, O_CLOEXEC) != 0) return base::fail(std::strerror(errno));
  const pid_t middle = ::fork();
  if (middle < 0) {
    const int e = errno;
    ::close(report[0]);
    ::close(report[1]);
    return base::fail(std::strerror(e));
  }
  if (middle == 0) {
    ::close(report[0]);
    ::setsid();
    const pid_t child = ::fork();
    if (child < 0) {
      const int e = errno;
      (void)!::write(report[1], &e, sizeof e);
      ::_exit(1);
    }
    // Leaving at once lets the caller reap this middle process without waiting for the new
    // program, which is then adopted by another process.
    if (child > 0) ::_exit(0);
    // The signal mask survives exec, so signals blocked in the calling thread would otherwise stay
    // blocked in the new program.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(argv[0], argv.data());
    const int e = errno;
    (void)!::write(report[1], &e, sizeof e);
    ::_exit(127);
  }
  ::close(report[1]);
  // The write end had to be closed in this process first, or the read below would never see the
  // end of the pipe.
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got = 0;
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof error)) return base::fail(std::strerror(error));
  return base::Result<void>();
}

}  // namespace

// Goes four levels up: from R/versions/0.13.9/bin/wendivalo to bin, 0.13.9, versions and R. The
// name of the version folder itself is not checked.
base::Result<fs::path> installer_root_of(const fs::path& exe) {
  const std::string refusal = std::string(kNotInstalledCopy) + ": " + exe.string();
  const fs::path bin = exe.parent_path();
  const fs::path version = bin.parent_path();
  const fs::path versions = version.parent_path();
  const fs::path root = versions.parent_path();
  std::error_code ec;
  if (exe.filename() != "wendivalo" || bin.filename() != "bin" ||
      versions.filename() != "versions" || !fs::is_regular_file(root / kInstallMarker, ec)) {
    return base::fail(refusal);
  }
  return root;
}

base::Result<void> installer_unpack(std::string_view tar_gz, const fs::path& into,
                                    std::string_view top) {
  // Fails when the folder exists and returns before the clean-up below, so a folder this call did
  // not create is left alone.
  if (::mkdir(into.c_str(), 0755) != 0) {
    return base::fail("cannot create " + into.string() + ": " + std::strerror(errno));
  }
  archive* a = archive_read_new();
  archive_read_support_filter_gzip(a);
  archive_read_support_format_tar(a);
  base::Result<void> result;
  if (archive_read_open_memory(a, tar_gz.data(), tar_gz.size()) != ARCHIVE_OK) {
    result = base::fail(unreadable(a));
  } else {
    result = unpack_entries(a, into, top);
  }
  archive_read_free(a);
  if (result) {
    struct stat st {};
    const fs::path exe = into / "bin" / "wendivalo";
    if (::lstat(exe.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0100) == 0) {
      result = base::fail("the update package has no bin/wendivalo");
    }
  }
  if (!result) {
    std::error_code ec;
    fs::remove_all(into, ec);
  }
  return result;
}

base::Result<void> installer_swap_and_start(const fs::path& root, const InstallPlan& plan,
                                            const std::function<void()>& release_instance) {
  const fs::path versions = root / "versions";
  // Lies beside the final folder, so that the rename below can move it in one step without
  // copying.
  const fs::path partial = versions / (".partial-" + std::to_string(::getpid()));
  std::error_code ec;
  fs::remove_all(partial, ec);
  if (auto unpacked = installer_unpack(plan.package, partial, "wendivalo-" + plan.version);
      !unpacked) {
    return unpacked;
  }
  const fs::path final_dir = versions / plan.version;
  // A folder of this version left by an earlier try that did not start.
  fs::remove_all(final_dir, ec);
  if (::rename(partial.c_str(), final_dir.c_str()) != 0) {
    const int e = errno;
    fs::remove_all(partial, ec);
    return base::fail("cannot move the new version into " + final_dir.string() + ": " +
                      std::strerror(e));
  }
  // Read before the swap, since afterwards nothing else records which version to go back to.
  const std::optional<std::string> previous = read_link(root / "current");
  if (auto swapped = point_current(root, "versions/" + plan.version); !swapped) return swapped;
  // The order matters: `current` already leads to the new version when the callbacks run, and the
  // instance is released before the start because the new process would otherwise find it still
  // held.
  if (plan.before_exit) plan.before_exit();
  if (release_instance) release_instance();
  const base::Result<void> started = start_detached(root / "current" / "bin" / "wendivalo",
                                                    {"--after-update", std::to_string(::getpid())});
  if (started) return started;
  if (previous) (void)point_current(root, *previous);
  // By now before_exit and release_instance have run, so a failed start is more than a link to put
  // back; this tells the caller that the old process lives on.
  if (plan.after_failed_exit) plan.after_failed_exit();
  return base::fail("cannot start the new version: " + started.error());
}

bool installer_wait_for_exit(int pid, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Signal 0 sends nothing and just asks whether the process exists. Only ESRCH counts as ended;
    // EPERM means it exists but may not be signalled.
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    // Tested after the first look, so a limit of 0 still checks once.
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

Installer installer_linux(InstallerLinuxOptions options) {
  auto exe = [options] {
    if (options.exe) return *options.exe;
    std::error_code ec;
    // On failure this gives an empty path, which installer_root_of refuses, so bundle_type answers
    // "unknown".
    return fs::read_symlink("/proc/self/exe", ec);
  };
  Installer installer;
  installer.bundle_type = [exe] { return installer_root_of(exe()) ? "tar" : "unknown"; };
  installer.install =
      [exe, release = options.release_instance](const InstallPlan& plan) -> base::Result<void> {
    base::Result<fs::path> root = installer_root_of(exe());
    if (!root) return base::fail(root.error());
    // After a success the process ends without running destructors or exit handlers, so work that
    // must happen before the end belongs in before_exit.
    if (auto started = installer_swap_and_start(*root, plan, release); !started) return started;
    ::_exit(0);
  };
  return installer;
}

}  // namespace wendivalo::platform
