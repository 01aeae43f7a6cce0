#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "base/utf.h"
#include "platform/key_codes.h"
#include "platform/raw_input.h"

namespace wendivalo::platform {
namespace {

// The one input thread of the process and what it shares with subscribers.
struct InputThread {
  std::mutex start_mutex;
  std::optional<base::Result<void>> outcome;  // filled once, by the first subscription
  int wake_fd = -1;                           // a subscription wakes the thread here
  Subscribers<RawPress> subscribers;
  std::atomic<bool> selected{false};
};

InputThread& input_thread() {
  static InputThread* t = new InputThread;  // lives as long as its thread: the process
  return *t;
}

void select_raw_events(Display* display, bool on) {
  unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
  if (on) {
    XISetMask(mask, XI_RawKeyPress);
    XISetMask(mask, XI_RawKeyRelease);
    XISetMask(mask, XI_RawButtonPress);
  }
  XIEventMask event_mask{XIAllDevices, on ? static_cast<int>(sizeof mask) : 0, mask};
  XISelectEvents(display, DefaultRootWindow(display), &event_mask, 1);
  XFlush(display);
}

// What the thread keeps between events.
struct Decoder {
  std::set<std::uint32_t> held;                    // keyboard codes down now
  std::optional<std::pair<int, Time>> last_frame;  // device and time of the last button press
};

std::optional<RawPress> decode(Decoder& decoder, const XIRawEvent& raw) {
  // Selecting all devices gives each event twice: from the physical (slave)
  // device and again from its master. Only the first counts.
  if (raw.deviceid != raw.sourceid) return std::nullopt;
  switch (raw.evtype) {
    case XI_RawKeyPress:
    case XI_RawKeyRelease: {
      if (raw.detail < 8) return std::nullopt;
      std::optional<std::uint32_t> code =
          key_code_from_evdev(static_cast<std::uint32_t>(raw.detail - 8));
      if (!code) return std::nullopt;
      if (raw.evtype == XI_RawKeyRelease) {
        decoder.held.erase(*code);
        return std::nullopt;
      }
      if (!decoder.held.insert(*code).second) return std::nullopt;
      return RawKey{*code};
    }
    case XI_RawButtonPress: {
      std::optional<std::uint8_t> button =
          mouse_button_from_x(static_cast<std::uint32_t>(raw.detail));
      if (!button) return std::nullopt;
      // Buttons of one pointer frame come as events of one device within a
      // millisecond of each other; the frame gives one press, its first.
      const bool same_frame = decoder.last_frame && decoder.last_frame->first == raw.sourceid &&
                              raw.time - decoder.last_frame->second <= 1;
      decoder.last_frame = std::pair<int, Time>{raw.sourceid, raw.time};
      if (same_frame) return std::nullopt;
      return RawMouse{*button};
    }
    default:
      return std::nullopt;
  }
}

void rawinput_window_thread(Display* display, int xi_opcode) {
  InputThread& t = input_thread();
  Decoder decoder;
  const int x_fd = ConnectionNumber(display);
  while (true) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      XGenericEventCookie* cookie = &event.xcookie;
      if (cookie->type != GenericEvent || cookie->extension != xi_opcode) continue;
      if (!XGetEventData(display, cookie)) continue;
      std::optional<RawPress> press = decode(decoder, *static_cast<XIRawEvent*>(cookie->data));
      XFreeEventData(display, cookie);
      if (press) t.subscribers.send(*press);
      // Nobody left listening: no raw events until the next subscriber.
      if (t.selected && t.subscribers.prune() == 0) {
        select_raw_events(display, false);
        t.selected = false;
      }
    }
    pollfd fds[2] = {{x_fd, POLLIN, 0}, {t.wake_fd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if ((fds[1].revents & POLLIN) != 0) {
      std::uint64_t count = 0;
      if (::read(t.wake_fd, &count, sizeof count) < 0) continue;
      if (t.subscribers.prune() > 0) {
        select_raw_events(display, true);
        t.selected = true;
      }
    }
  }
}

base::Result<void> rawinput_window_start() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return base::fail("no X display (DISPLAY is not set)");
  InputThread& t = input_thread();
  t.wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (t.wake_fd < 0) return base::fail(std::strerror(errno));
  std::promise<base::Result<void>> answer;
  std::future<base::Result<void>> answered = answer.get_future();
  const std::string display_name = base::utf8_lossy(name);
  std::thread([answer = std::move(answer), display_name]() mutable {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
      answer.set_value(base::fail("cannot open the X display " + display_name));
      return;
    }
    int opcode = 0, event = 0, error = 0;
    int major = 2, minor = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success) {
      XCloseDisplay(display);
      answer.set_value(base::fail("the X display " + display_name + " has no XInput 2"));
      return;
    }
    answer.set_value(base::ok());
    rawinput_window_thread(display, opcode);
  }).detach();
  return answered.get();
}

// The process's one input thread, started by the first caller; a failed
// start is kept and never retried.
base::Result<void> rawinput_window() {
  InputThread& t = input_thread();
  std::lock_guard<std::mutex> lock(t.start_mutex);
  if (!t.outcome) t.outcome = rawinput_window_start();
  return *t.outcome;
}

}  // namespace

base::Result<RawPressChannel> raw_input_subscribe() {
  if (auto started = rawinput_window(); !started) return base::fail(started.error());
  InputThread& t = input_thread();
  RawPressChannel channel = t.subscribers.add();
  const std::uint64_t one = 1;
  if (::write(t.wake_fd, &one, sizeof one) < 0) return base::fail(std::strerror(errno));
  return channel;
}

bool raw_input_selected() { return input_thread().selected; }

}  // namespace wendivalo::platform
