// What the window tests put on their private display: a stand-in for a game
// in front, and the look-up of the program's unmanaged in-game box.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "app/display_tests/xvfb_server.h"

namespace wendivalo::app {
namespace {

// Another client's window may go between the listing and the look at it: an
// X error in this scope means "gone", not a fault, where Xlib's default
// handler would end the test's process.
struct XErrorsIgnored {
  Display* x;
  XErrorHandler before;
  explicit XErrorsIgnored(Display* display)
      : x(display), before(XSetErrorHandler([](Display*, XErrorEvent*) { return 0; })) {}
  XErrorsIgnored(const XErrorsIgnored&) = delete;
  XErrorsIgnored& operator=(const XErrorsIgnored&) = delete;
  ~XErrorsIgnored() {
    XSync(x, False);
    XSetErrorHandler(before);
  }
};

inline std::string x_title_of(Display* x, Window w) {
  char* name = nullptr;
  std::string out;
  if (XFetchName(x, w, &name) && name != nullptr) {
    out = name;
    XFree(name);
  }
  return out;
}

// The unmanaged, shown top-level window with that title: the box has no
// window manager, so it is no managed client.
inline Window x_unmanaged_named(Display* x, const std::string& title, bool viewable = true) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  XSync(x, False);
  if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return 0;
  Window found = 0;
  const XErrorsIgnored gone_windows(x);
  for (unsigned i = 0; i < count && found == 0; ++i) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(x, children[i], &a)) continue;
    if (a.override_redirect && (!viewable || a.map_state == IsViewable) &&
        x_title_of(x, children[i]) == title)
      found = children[i];
  }
  if (children != nullptr) XFree(children);
  return found;
}

// A stand-in for the game: an unmanaged 800 x 600 window at (100, 50) whose
// _NET_WM_PID is a child that calls itself `image` ("Le Mans Ultimate.exe"),
// listed in the test's own /proc when it has one.
struct StandInGame {
  Display* x = nullptr;
  pid_t child = -1;
  Window w = 0;
  std::filesystem::path listed;

  StandInGame(Display* display, const std::string& image) : x(display) {
    child = spawn_quiet({"bash", "-c", "exec -a '" + image + "' sleep 120"});
    // A test's own /proc lists the stand-in, as the system's does.
    if (const char* root = std::getenv("WENDIVALO_TEST_PROC_ROOT"); root != nullptr && *root) {
      listed = std::filesystem::path(root) / std::to_string(child);
      std::error_code ec;
      std::filesystem::create_directory_symlink("/proc/" + std::to_string(child), listed, ec);
    }
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = 0x3366cc;
    w = XCreateWindow(x, DefaultRootWindow(x), 100, 50, 800, 600, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    const unsigned long pid = static_cast<unsigned long>(child);
    XChangeProperty(x, w, XInternAtom(x, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(x, w);
    XSync(x, False);
    // Until /proc shows the new name.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  StandInGame(const StandInGame&) = delete;
  StandInGame& operator=(const StandInGame&) = delete;
  ~StandInGame() {
    XDestroyWindow(x, w);
    XSync(x, False);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::error_code ec;
    if (!listed.empty()) std::filesystem::remove(listed, ec);
  }
  // Names `which` the active window, as a window manager would.
  void make_active(Window which) const {
    const unsigned long id = which;
    XChangeProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_ACTIVE_WINDOW", False), XA_WINDOW,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&id), 1);
    XSync(x, False);
  }
  void set_hidden(bool hidden) const {
    const unsigned long state = XInternAtom(x, "_NET_WM_STATE_HIDDEN", False);
    XChangeProperty(x, w, XInternAtom(x, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&state), hidden ? 1 : 0);
    XSync(x, False);
  }
};

}  // namespace
}  // namespace wendivalo::app
