#include "platform/foreground.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace wendivalo::platform {
namespace {

// The atoms the query names, interned once a connection.
struct Atoms {
  xcb_atom_t active = XCB_ATOM_NONE;
  xcb_atom_t pid = XCB_ATOM_NONE;
  xcb_atom_t state = XCB_ATOM_NONE;
  xcb_atom_t hidden = XCB_ATOM_NONE;
  xcb_atom_t frame = XCB_ATOM_NONE;
};

// Its own connection, and XCB rather than Xlib: a window that goes away
// between two requests is an error in one reply, never a process-wide error
// handler that GTK's own would fight with.
struct Connection {
  xcb_connection_t* c = nullptr;
  xcb_window_t root = 0;
  std::optional<std::string> display;  // what it was opened for
  Atoms atoms;
};

// All five asked at once: one round trip to the server instead of five.
Atoms intern_atoms(xcb_connection_t* c) {
  const char* names[] = {"_NET_ACTIVE_WINDOW", "_NET_WM_PID", "_NET_WM_STATE",
                         "_NET_WM_STATE_HIDDEN", "_NET_FRAME_EXTENTS"};
  xcb_intern_atom_cookie_t cookies[std::size(names)];
  for (std::size_t i = 0; i < std::size(names); ++i) {
    cookies[i] = xcb_intern_atom(c, 0, std::strlen(names[i]), names[i]);
  }
  xcb_atom_t got[std::size(names)];
  for (std::size_t i = 0; i < std::size(names); ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
    got[i] = reply == nullptr ? XCB_ATOM_NONE : reply->atom;
    std::free(reply);
  }
  return Atoms{got[0], got[1], got[2], got[3], got[4]};
}

xcb_get_property_cookie_t ask_property32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name,
                                         xcb_atom_t type) {
  return xcb_get_property(c, 0, w, name, type, 0, 64);
}

// The 32-bit items of a property; empty when it is absent or unreadable.
std::vector<std::uint32_t> property32(xcb_connection_t* c, xcb_get_property_cookie_t asked) {
  std::vector<std::uint32_t> out;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(c, asked, nullptr);
  if (reply == nullptr) return out;
  if (reply->format == 32) {
    const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    out.assign(items, items + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return out;
}

bool connect(Connection& k) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return false;
  if (k.c != nullptr && k.display == display && !xcb_connection_has_error(k.c)) return true;
  if (k.c != nullptr) xcb_disconnect(k.c);
  k = Connection{};
  int screen_number = 0;
  xcb_connection_t* c = xcb_connect(display, &screen_number);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return false;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) {
    xcb_disconnect(c);
    return false;
  }
  k.c = c;
  k.root = screens.data->root;
  k.display = display;
  k.atoms = intern_atoms(c);
  // The root's property changes come as events: a change of the active
  // window wakes a wait instead of a poll of the server.
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(c, k.root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);
  return true;
}

// Takes every event already read off the connection (they would pile up
// otherwise): whether the active window changed among them.
bool active_changed(const Connection& k) {
  bool changed = false;
  while (xcb_generic_event_t* event = xcb_poll_for_event(k.c)) {
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      changed = changed || notify->atom == k.atoms.active;
    }
    std::free(event);
  }
  return changed;
}

std::mutex connection_mutex;
Connection connection;

// The process's first argument: under Wine the game keeps its .exe name there.
std::optional<std::string> command_of(std::uint32_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line, '\0');
  if (line.empty()) return std::nullopt;
  return line;
}

}  // namespace

std::optional<ForegroundWindow> foreground_window() {
  std::lock_guard<std::mutex> hold(connection_mutex);
  Connection& k = connection;
  if (!connect(k)) return std::nullopt;
  (void)active_changed(k);  // this answer is newer than any change queued
  xcb_connection_t* c = k.c;
  const Atoms& a = k.atoms;
  // Polled four times a second: the window's requests go out together and
  // their replies are read after, two round trips to the server in all.
  const std::vector<std::uint32_t> active =
      property32(c, ask_property32(c, k.root, a.active, XCB_ATOM_WINDOW));
  if (active.empty() || active[0] == 0) return std::nullopt;
  const xcb_window_t w = active[0];
  const xcb_get_property_cookie_t pid_asked = ask_property32(c, w, a.pid, XCB_ATOM_CARDINAL);
  const xcb_get_property_cookie_t state_asked = ask_property32(c, w, a.state, XCB_ATOM_ATOM);
  const xcb_get_geometry_cookie_t geometry_asked = xcb_get_geometry(c, w);
  const xcb_translate_coordinates_cookie_t at_asked = xcb_translate_coordinates(c, w, k.root, 0, 0);
  const xcb_get_property_cookie_t frame_asked = ask_property32(c, w, a.frame, XCB_ATOM_CARDINAL);

  ForegroundWindow out;
  const std::vector<std::uint32_t> pid = property32(c, pid_asked);
  for (std::uint32_t state : property32(c, state_asked)) {
    if (state == a.hidden) out.minimised = true;
  }
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, geometry_asked, nullptr);
  xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(c, at_asked, nullptr);
  // The frame the window manager put around it counts as the window's.
  std::vector<std::uint32_t> frame = property32(c, frame_asked);
  if (!pid.empty()) out.image_path = command_of(pid[0]);
  if (geometry != nullptr && at != nullptr) {
    frame.resize(4, 0);  // left, right, top, bottom
    const auto left = static_cast<std::int32_t>(frame[0]);
    const auto right = static_cast<std::int32_t>(frame[1]);
    const auto top = static_cast<std::int32_t>(frame[2]);
    const auto bottom = static_cast<std::int32_t>(frame[3]);
    out.rect = WindowRect{at->dst_x - left, at->dst_y - top, at->dst_x + geometry->width + right,
                          at->dst_y + geometry->height + bottom};
  }
  std::free(geometry);
  std::free(at);
  return out;
}

bool foreground_change_wait(std::chrono::milliseconds longest) {
  const auto until = std::chrono::steady_clock::now() + longest;
  for (;;) {
    int fd = -1;
    {
      std::lock_guard<std::mutex> hold(connection_mutex);
      if (!connect(connection)) return false;
      if (active_changed(connection)) return true;
      fd = xcb_get_file_descriptor(connection.c);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // Unlocked, so a query from another thread is not held up; one that
    // takes the change off the socket meanwhile leaves it to the deadline.
    pollfd ready{fd, POLLIN, 0};
    const int got = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (got < 0 && errno != EINTR) return false;
    if (got > 0 && (ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
  }
}

}  // namespace wendivalo::platform
