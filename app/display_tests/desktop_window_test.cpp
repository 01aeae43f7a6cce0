// The GTK host's real windows and WebKit views under a private Xvfb with
// openbox: the pages from the app:// scheme under their policy, page calls
// through the message handler, the grant of "ptt", pushes, the box's window
// attributes and its placement.
#include <gdk/gdk.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/display_tests/stand_in_windows.h"
#include "app/display_tests/xvfb_server.h"
#include "app/settings/settings.h"
#include "app/shell/app_setup.h"
#include "app/shell/collector_control.h"
#include "app/shell/engine.h"
#include "app/shell/overlay_window.h"
#include "app/shell/page_host.h"
#include "app/shell/tests/own_machine_env.h"
#include "app/shell/tests/pressed_ptt.h"
#include "app/shell/window_icons.h"
#include "app/version.h"
#include "base/json.h"
#include "base/testing/test_paths.h"
#include "collector/games/game_detection.h"
#include "collector/testing/temp_folder.h"
#include "platform/audio_capture_fake.h"
#include "platform/folder_picker.h"
#include "platform/foreground.h"
#include "platform/raw_input.h"
#include "platform/raw_input_fake.h"
#include "platform/webview/web_view_gtk.h"
#include "ui/assets.h"

// Last: Xlib's macros (None, Status, Bool) would clash with the headers above.
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
// clang-format on

namespace wendivalo::app {
namespace {

// Pages only these tests add to what the scheme answers.
const std::map<std::string, std::string> kTestPages = {
    {"/test/probe.html",
     R"html(<!doctype html><html><head><meta charset="utf-8"><title>probe</title>
<script>window.wendivalo.invoke("probe_inline");</script>
<script src="data:text/javascript,window.wendivalo.invoke('probe_data')"></script>
<script src="probe.js"></script></head><body><div id="box">probe</div></body></html>)html"},
    {"/test/storage.html",
     R"html(<!doctype html><html><head><meta charset="utf-8">
<script src="storage.js"></script></head><body></body></html>)html"},
    {"/test/storage.js", R"js(window.addEventListener("DOMContentLoaded", async () => {
  const value = localStorage.getItem("kv.setup");
  localStorage.setItem("kv.setup", "saved-42");
  await wendivalo.invoke("storage_seen", { value });
});)js"},
    // Two windows, as the main page and the box: what one page stores the
    // other reads (the box takes the lines the radio lost from there).
    {"/test/share_write.html",
     R"html(<!doctype html><html><head><meta charset="utf-8">
<script src="share_write.js"></script></head><body></body></html>)html"},
    {"/test/share_write.js", R"js(window.addEventListener("DOMContentLoaded", async () => {
  localStorage.setItem("share.probe", "from-a-" + String(Date.now()));
  await wendivalo.invoke("share_written", { value: localStorage.getItem("share.probe") });
});)js"},
    {"/test/share_read.html",
     R"html(<!doctype html><html><head><meta charset="utf-8">
<script src="share_read.js"></script></head><body></body></html>)html"},
    {"/test/share_read.js", R"js(window.addEventListener("DOMContentLoaded", () => {
  localStorage.removeItem("share.probe");
  wendivalo.invoke("share_reading");
  const look = () => {
    const value = localStorage.getItem("share.probe");
    if (value) wendivalo.invoke("share_seen", { value });
    else setTimeout(look, 50);
  };
  look();
});)js"},
    {"/test/ptt.html",
     R"html(<!doctype html><html><head><meta charset="utf-8">
<script src="ptt.js"></script></head><body></body></html>)html"},
    {"/test/ptt.js", R"js(window.addEventListener("DOMContentLoaded", async () => {
  let seen = 0;
  await wendivalo.listen("ptt", () => {
    seen += 1;
    if (seen === 1 || seen % 200 === 0) wendivalo.invoke("ptt_seen", { seen });
  });
  wendivalo.invoke("ptt_listening");
});)js"},
    {"/test/probe.js", R"js(window.addEventListener("DOMContentLoaded", async () => {
  const box = document.getElementById("box");
  box.setAttribute("style", "width: 123px");
  const width = getComputedStyle(box).width;
  let listen = "ok";
  try {
    await wendivalo.listen("ptt", (e) => wendivalo.invoke("probe_got", e.payload));
    await wendivalo.listen("radio", (e) => wendivalo.invoke("probe_radio", { event: e.event }));
  } catch (e) {
    listen = String(e);
  }
  const reply = await wendivalo.invoke("probe_ready", { width, listen });
  let failed = "";
  try { await wendivalo.invoke("probe_fail"); } catch (e) { failed = e; }
  const bytes = new Uint8Array(await wendivalo.invoke("probe_bytes"));
  wendivalo.invoke("probe_echo", { reply, failed, bytes: Array.from(bytes) });
});)js"},
};

struct Received {
  std::string label;
  std::string name;
  std::string args;
};

// A folder of this run's own in the tests' temporary folder (mode 0700),
// removed after the last test; `fallback` where none can be made.
std::filesystem::path run_folder(const std::string& prefix, const std::filesystem::path& fallback) {
  std::string pattern = ::testing::TempDir() + prefix + "-XXXXXX";
  return ::mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern) : fallback;
}

// The web views' storage: one folder for every run had a run read what the
// one before it, or one beside it, had stored.
const std::filesystem::path& run_webview_dir() {
  static const std::filesystem::path made = run_folder(
      "wendivalo-display-webview", std::filesystem::temp_directory_path() / "wendivalo-display-webview");
  return made;
}

// The runtime folder of the web views' sound client (PulseAudio's): without
// one it made its own in /tmp and linked it from the user's ~/.config/pulse.
const std::filesystem::path& run_runtime_dir() {
  static const std::filesystem::path made = run_folder("wendivalo-display-run", {});
  return made;
}

struct Desk {
  XvfbServer xvfb;
  std::optional<platform::GtkHost> gtk;
  Display* x = nullptr;
  std::mutex mutex;
  std::vector<Received> calls;
  // The box page's poll answer, when a test gives one; an error otherwise.
  std::function<std::string(const std::string& args)> overlay_poll;

  Desk() {
    if (!run_runtime_dir().empty()) setenv("XDG_RUNTIME_DIR", run_runtime_dir().c_str(), 1);
    if (!xvfb.start()) return;
    xvfb.start_window_manager();
    x = XOpenDisplay(nullptr);
    platform::GtkHostOptions options;
    options.scheme = [](std::string_view path) -> std::optional<platform::SchemeResponse> {
      auto page = kTestPages.find(std::string(path));
      if (page == kTestPages.end()) return app_page_answer(path);
      platform::SchemeResponse out;
      out.content_type = path.ends_with(".js") ? "text/javascript" : "text/html";
      out.body = page->second;
      out.headers = {{"Content-Security-Policy", std::string(ui::content_security_policy())}};
      return out;
    };
    const char* data = std::getenv("WENDIVALO_TEST_WEBVIEW_DIR");
    options.data_dir = data != nullptr ? std::filesystem::path(data) : run_webview_dir();
    options.on_call = [this](const std::string& label, platform::PageMessage message,
                             std::function<void(std::string)> reply) {
      {
        std::lock_guard<std::mutex> hold(mutex);
        calls.push_back({label, message.name, message.args.value_or("")});
      }
      if (message.name == "probe_ready") return reply(R"({"ok":{"n":7}})");
      if (message.name == "probe_fail") return reply(R"({"err":"it failed"})");
      if (message.name == "probe_bytes") return reply(R"({"ok_bytes":"AQID"})");
      if (message.name == "app_version") return reply(R"({"ok":["0.13.8",false]})");
      if (message.name == "overlay_poll" && overlay_poll) {
        return reply(overlay_poll(message.args.value_or("")));
      }
      // Another thread settles this one, as an asynchronous command would.
      std::thread([reply] { reply(R"({"err":"not in this test"})"); }).detach();
    };
    gtk = platform::web_view_gtk(std::move(options));
  }
  ~Desk() {
    if (x != nullptr) XCloseDisplay(x);
    xvfb.stop();
  }

  std::vector<Received> calls_named(const std::string& name) {
    std::lock_guard<std::mutex> hold(mutex);
    std::vector<Received> out;
    for (const Received& c : calls) {
      if (c.name == name) out.push_back(c);
    }
    return out;
  }
};

Desk& desk() {
  static Desk* const made = new Desk();
  return *made;
}

// Stops the X server after the last test.
struct DeskEnd : testing::Environment {
  void TearDown() override {
    desk().xvfb.stop();
    std::error_code ec;
    if (std::getenv("WENDIVALO_TEST_WEBVIEW_DIR") == nullptr) {
      std::filesystem::remove_all(run_webview_dir(), ec);
    }
    if (!run_runtime_dir().empty()) std::filesystem::remove_all(run_runtime_dir(), ec);
  }
};
const testing::Environment* const desk_end = testing::AddGlobalTestEnvironment(new DeskEnd);

// Every collector and program of the run sees a machine of the run's own.
struct OwnMachineRun : testing::Environment {
  std::optional<OwnMachineEnv> own;
  void SetUp() override { own.emplace(); }
  void TearDown() override { own.reset(); }
};
const testing::Environment* const own_machine =
    testing::AddGlobalTestEnvironment(new OwnMachineRun);

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

void pump_for(std::chrono::milliseconds span) {
  pump_until([] { return false; }, span);
}

std::filesystem::path artifacts() {
  auto dir = std::filesystem::path(test_paths::binary_dir) / "test-artifacts" / "xvfb";
  std::filesystem::create_directories(dir);
  return dir;
}

void save_snapshot(const std::string& label, const std::string& file) {
  auto png = desk().gtk->snapshot_png(label);
  ASSERT_TRUE(png) << png.error();
  std::ofstream(artifacts() / file, std::ios::binary) << *png;
}

XWindowAttributes attributes(Window w) {
  XWindowAttributes a{};
  XSync(desk().x, False);
  XGetWindowAttributes(desk().x, w, &a);
  return a;
}

std::vector<Atom> atoms_of(Window w, const char* property) {
  Display* x = desk().x;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Atom> out;
  if (XGetWindowProperty(x, w, XInternAtom(x, property, False), 0, 64, False, XA_ATOM, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr) {
    auto* atoms = reinterpret_cast<Atom*>(data);
    out.assign(atoms, atoms + count);
    XFree(data);
  }
  return out;
}

bool has_atom(Window w, const char* property, const char* atom) {
  const Atom wanted = XInternAtom(desk().x, atom, False);
  for (Atom a : atoms_of(w, property)) {
    if (a == wanted) return true;
  }
  return false;
}

Window active_window() {
  Display* x = desk().x;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window out = 0;
  if (XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_ACTIVE_WINDOW", False), 0, 1,
                         False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    if (count == 1) out = *reinterpret_cast<Window*>(data);
    XFree(data);
  }
  return out;
}

// Whether the window list `property` of `holder` names `w`.
bool has_window(Window holder, const char* property, Window w) {
  Display* x = desk().x;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(x, holder, XInternAtom(x, property, False), 0, 1024, False, XA_WINDOW,
                         &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    auto* windows = reinterpret_cast<Window*>(data);
    for (unsigned long i = 0; i < count; ++i) found = found || windows[i] == w;
    XFree(data);
  }
  return found;
}

// The top-level window (the window manager's frame) that holds `w`.
Window top_level_of(Window w) {
  Display* x = desk().x;
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, w, &root, &parent, &children, &count)) return w;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == 0) return w;
    w = parent;
  }
}

// Whether the top-level of `a` is stacked above that of `b`.
bool stacked_above(Window a, Window b) {
  Display* x = desk().x;
  a = top_level_of(a);
  b = top_level_of(b);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  XSync(x, False);
  if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return false;
  int at_a = -1, at_b = -1;  // bottom to top
  for (unsigned i = 0; i < count; ++i) {
    if (children[i] == a) at_a = static_cast<int>(i);
    if (children[i] == b) at_b = static_cast<int>(i);
  }
  if (children != nullptr) XFree(children);
  return at_a >= 0 && at_b >= 0 && at_a > at_b;
}

bool map_state_is(Window w, int state, std::chrono::milliseconds limit) {
  return pump_until([w, state] { return attributes(w).map_state == state; }, limit);
}

class desktop_window : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(desk().x, nullptr) << "Xvfb did not start";
    ASSERT_TRUE(desk().gtk.has_value()) << "GTK found no display";
  }
  void TearDown() override {
    for (const char* label : {"main", "overlay"}) desk().gtk->close_window(label);
    pump_for(std::chrono::milliseconds(50));
  }
  platform::WebViewHost& host() { return desk().gtk->host; }
};

TEST_F(desktop_window, the_main_page_loads_from_the_scheme_and_calls_through_the_handler) {
  platform::WindowSpec spec;
  spec.label = "main";
  spec.page = "index.html";
  spec.title = "Wendivalo";
  spec.size = {1000, 680};
  spec.min_size = platform::WindowSize{760, 560};
  ASSERT_TRUE(host().open_window(spec));
  ASSERT_TRUE(pump_until([] { return !desk().calls_named("app_version").empty(); },
                         std::chrono::seconds(20)))
      << "the page never asked for the version";
  EXPECT_EQ(desk().calls_named("app_version")[0].label, "main");
  const Window w = desk().gtk->x11_window("main");
  XWindowAttributes a = attributes(w);
  EXPECT_EQ(a.width, 1000);
  EXPECT_EQ(a.height, 680);
  pump_for(std::chrono::milliseconds(1500));
  save_snapshot("main", "main-view.png");

  // The window manager holds a resize to the minimum size.
  XResizeWindow(desk().x, w, 500, 400);
  XFlush(desk().x);
  EXPECT_TRUE(pump_until(
      [w] {
        XWindowAttributes now = attributes(w);
        return now.width == 760 && now.height == 560;
      },
      std::chrono::seconds(5)))
      << attributes(w).width << "x" << attributes(w).height;
}

TEST_F(desktop_window, only_the_policy_allows_scripts_and_only_main_may_listen_to_ptt) {
  platform::WindowSpec main;
  main.label = "main";
  main.page = "test/probe.html";
  main.size = {600, 400};
  platform::WindowSpec box = overlay_window_spec();
  box.page = "test/probe.html";
  ASSERT_TRUE(host().open_window(main));
  ASSERT_TRUE(host().open_window(box));
  ASSERT_TRUE(pump_until([] { return desk().calls_named("probe_echo").size() == 2; },
                         std::chrono::seconds(20)));
  EXPECT_TRUE(desk().calls_named("probe_inline").empty()) << "an inline script ran";
  EXPECT_TRUE(desk().calls_named("probe_data").empty()) << "a script from elsewhere ran";
  std::map<std::string, base::json::Value> ready;
  for (const Received& c : desk().calls_named("probe_ready")) {
    ready[c.label] = *base::json::parse(c.args);
  }
  ASSERT_EQ(ready.size(), 2u);
  EXPECT_EQ(ready["main"].find("width")->text, "123px") << "a style set by a script applies";
  EXPECT_EQ(ready["main"].find("listen")->text, "ok");
  EXPECT_EQ(ready["overlay"].find("listen")->text, "not allowed in this window");
  for (const Received& c : desk().calls_named("probe_echo")) {
    EXPECT_EQ(c.args, R"({"reply":{"n":7},"failed":"it failed","bytes":[1,2,3]})") << c.label;
  }

  host().push("overlay", R"({"event":"ptt","payload":{"taps":1}})");
  host().push("main", R"({"event":"ptt","payload":{"taps":3}})");
  host().push("overlay", R"({"event":"radio","payload":null})");
  host().push("main", R"({"event":"radio","payload":null})");
  ASSERT_TRUE(pump_until([] {
    return !desk().calls_named("probe_got").empty() && !desk().calls_named("probe_radio").empty();
  }, std::chrono::seconds(10)));
  pump_for(std::chrono::milliseconds(300));
  const std::vector<Received> got = desk().calls_named("probe_got");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].label, "main");
  EXPECT_EQ(got[0].args, R"({"taps":3})");
  const std::vector<Received> radio = desk().calls_named("probe_radio");
  ASSERT_EQ(radio.size(), 1u);
  EXPECT_EQ(radio[0].label, "main");
  EXPECT_EQ(radio[0].args, R"({"event":"radio"})");
}

TEST_F(desktop_window, the_box_is_on_top_unfocused_off_the_task_list_click_through_and_placed) {
  platform::WindowSpec box = overlay_window_spec();
  ASSERT_TRUE(host().open_window(box));
  const Window w = desk().gtk->x11_window("overlay");
  ASSERT_NE(w, 0u) << "made on the display while hidden";
  // Opened hidden; asked to show without a compositor, it stays unmapped
  // rather than stand as a black slab; with one it shows.
  pump_for(std::chrono::milliseconds(300));
  EXPECT_EQ(attributes(w).map_state, IsUnmapped);
  host().show_window("overlay", true);
  pump_for(std::chrono::milliseconds(500));
  EXPECT_EQ(attributes(w).map_state, IsUnmapped) << "shown without a compositor";
  Compositor compositor;
  ASSERT_TRUE(map_state_is(w, IsViewable, std::chrono::seconds(5)))
      << "not shown once a compositor runs";
  // Unmanaged: no frame of the window manager's, in no task list, never given the focus.
  EXPECT_TRUE(attributes(w).override_redirect);
  EXPECT_FALSE(has_window(DefaultRootWindow(desk().x), "_NET_CLIENT_LIST", w));
  EXPECT_NE(active_window(), w) << "the box took the focus when shown";

  // A managed window the window manager raises and focuses: the box comes
  // back above it.
  {
    Display* x = desk().x;
    const Window game =
        XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 640, 480, 0, 0, 0x224422);
    XMapRaised(x, game);
    XSync(x, False);
    EXPECT_TRUE(pump_until([&] { return attributes(game).map_state == IsViewable; },
                           std::chrono::seconds(5)));
    EXPECT_TRUE(pump_until([&] { return stacked_above(w, game); }, std::chrono::seconds(3)))
        << "the box stayed under a window raised over it";
    XDestroyWindow(x, game);
    XSync(x, False);
  }
  EXPECT_EQ(attributes(w).depth, 32) << "a transparent visual";
  int count = 0, ordering = 0;
  XRectangle* input = XShapeGetRectangles(desk().x, w, ShapeInput, &count, &ordering);
  if (input != nullptr) XFree(input);
  EXPECT_EQ(count, 0) << "an empty input shape";

  // The placement loop's pass moves the real window over a game window.
  auto settings = std::make_shared<SharedSettings>();
  OverlayLoopParts parts{host(), settings, std::make_shared<std::atomic<bool>>(false)};
  parts.game_window = [] { return collector::WindowBox{0, 0, 1600, 1000}; };
  OverlayPlacement memory;
  std::thread pass([&] { overlay_placement_tick(memory, parts); });
  // The pass waits for the size from this loop.
  pump_until([&] { return memory.applied.has_value(); }, std::chrono::seconds(5));
  pass.join();
  ASSERT_TRUE(memory.applied.has_value());
  EXPECT_EQ(*memory.applied, (OverlayPoint{1600 - 440 - 25, (1000 - 84) / 2}));
  EXPECT_TRUE(pump_until(
      [w] {
        int rx = 0, ry = 0;
        Window child = 0;
        XTranslateCoordinates(desk().x, w, DefaultRootWindow(desk().x), 0, 0, &rx, &ry, &child);
        return rx == 1135 && ry == 458;
      },
      std::chrono::seconds(5)));
  pump_for(std::chrono::milliseconds(1000));
  save_snapshot("overlay", "overlay-view.png");

  // Hidden means unmapped; the compositor gone, a box asked shown hides too.
  host().show_window("overlay", false);
  EXPECT_TRUE(map_state_is(w, IsUnmapped, std::chrono::seconds(5)));
  host().show_window("overlay", true);
  EXPECT_TRUE(map_state_is(w, IsViewable, std::chrono::seconds(5)));
  compositor.stop();
  EXPECT_TRUE(map_state_is(w, IsUnmapped, std::chrono::seconds(5)))
      << "still shown after the compositor ended";
}

TEST_F(desktop_window, the_game_in_front_is_found_by_its_process_and_the_box_goes_over_it) {
  StandInGame game(desk().x, "Le Mans Ultimate.exe");
  game.make_active(game.w);
  const std::optional<platform::ForegroundWindow> front = platform::foreground_window();
  ASSERT_TRUE(front.has_value());
  EXPECT_EQ(front->image_path, std::optional<std::string>("Le Mans Ultimate.exe"));
  EXPECT_FALSE(front->minimised);
  auto box = collector::games_foreground_sim();
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->left, 100);
  EXPECT_EQ(box->top, 50);
  EXPECT_EQ(box->width, 800);
  EXPECT_EQ(box->height, 600);

  // The real loop's pass, over the real window in front, with a compositor
  // to draw the box as it is meant to look, the engineer on the air.
  struct PollEnd {
    ~PollEnd() { desk().overlay_poll = nullptr; }
  } poll_end;
  desk().overlay_poll = [](const std::string&) -> std::string {
    return R"({"ok":{"show":true,"place":"right","engineer_on":true,"listening":false,)"
           R"("ui_language":"en","lines":[]}})";
  };
  Compositor compositor;
  ASSERT_TRUE(host().open_window(overlay_window_spec()));
  const Window w = desk().gtk->x11_window("overlay");
  auto in_front = std::make_shared<std::atomic<bool>>(false);
  OverlayLoopParts parts{host(), std::make_shared<SharedSettings>(), in_front};
  OverlayPlacement memory;
  std::thread pass([&] { overlay_placement_tick(memory, parts); });
  pump_until([&] { return memory.applied.has_value(); }, std::chrono::seconds(5));
  pass.join();
  EXPECT_TRUE(in_front->load());
  EXPECT_EQ(memory.applied, (OverlayPoint{100 + 800 - 440 - 15, 50 + (600 - 84) / 2}));
  // Shown where the loop put it, from its first map on.
  ASSERT_TRUE(map_state_is(w, IsViewable, std::chrono::seconds(5)));
  {
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(desk().x, w, DefaultRootWindow(desk().x), 0, 0, &rx, &ry, &child);
    EXPECT_EQ(std::make_pair(rx, ry), std::make_pair(445, 308));
  }
  pump_for(std::chrono::milliseconds(800));
  std::ofstream(artifacts() / "overlay-over-game.png", std::ios::binary)
      << desk().gtk->snapshot_png("overlay").value_or("");
  // The whole screen: the box over the stand-in game. The stand-in is
  // unmanaged, so it is put under the box by hand.
  XLowerWindow(desk().x, game.w);
  XSync(desk().x, False);
  if (GdkPixbuf* screen =
          gdk_pixbuf_get_from_window(gdk_get_default_root_window(), 0, 0, 1600, 1000)) {
    gdk_pixbuf_save(screen, (artifacts() / "root-overlay-over-game.png").c_str(), "png", nullptr,
                    nullptr);
    g_object_unref(screen);
  }

  // Minimised, or another window in front: no game, and no move.
  game.set_hidden(true);
  EXPECT_FALSE(collector::games_foreground_sim().has_value());
  overlay_placement_tick(memory, parts);
  EXPECT_FALSE(in_front->load());
  EXPECT_TRUE(map_state_is(w, IsUnmapped, std::chrono::seconds(5))) << "hidden with the game";
  game.set_hidden(false);
  game.make_active(desk().gtk->x11_window("overlay"));
  EXPECT_FALSE(collector::games_foreground_sim().has_value());
  game.make_active(0);
  EXPECT_FALSE(platform::foreground_window().has_value());
}

TEST_F(desktop_window, a_wait_for_another_window_in_front_ends_when_one_comes_and_not_before) {
  StandInGame game(desk().x, "Le Mans Ultimate.exe");
  game.make_active(0);
  (void)platform::foreground_window();  // what is queued is older than its answer
  EXPECT_FALSE(platform::foreground_change_wait(std::chrono::milliseconds(100)));
  std::thread comes([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    game.make_active(game.w);
  });
  EXPECT_TRUE(platform::foreground_change_wait(std::chrono::seconds(30)));
  comes.join();
  const std::optional<platform::ForegroundWindow> front = platform::foreground_window();
  ASSERT_TRUE(front.has_value());
  EXPECT_EQ(front->image_path, std::optional<std::string>("Le Mans Ultimate.exe"));
  game.make_active(0);
}

struct Rgb {
  int r = 0, g = 0, b = 0;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The whole screen as the X server shows it (with a compositor, what it
// painted on the root), saved under `file`; the colours at `points`.
std::vector<Rgb> root_capture(const std::string& file,
                              const std::vector<std::pair<int, int>>& points) {
  std::vector<Rgb> out(points.size());
  XSync(desk().x, False);
  GdkPixbuf* screen = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), 0, 0, 1600, 1000);
  if (screen == nullptr) return out;
  gdk_pixbuf_save(screen, (artifacts() / file).c_str(), "png", nullptr, nullptr);
  const guchar* pixels = gdk_pixbuf_get_pixels(screen);
  const int stride = gdk_pixbuf_get_rowstride(screen);
  const int channels = gdk_pixbuf_get_n_channels(screen);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const guchar* p = pixels + points[i].second * stride + points[i].first * channels;
    out[i] = {p[0], p[1], p[2]};
  }
  g_object_unref(screen);
  return out;
}

bool near(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6;
}

TEST_F(desktop_window, a_click_on_the_box_reaches_the_window_under_it_and_its_corners_show_it) {
  // The window under the box: plain blue, at a known place, recording presses.
  Display* x = desk().x;
  const Rgb blue{0x33, 0x66, 0xcc};
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = 0x3366cc;
  a.event_mask = ButtonPressMask;
  const Window under =
      XCreateWindow(x, DefaultRootWindow(x), 100, 50, 800, 600, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
  XMapWindow(x, under);
  XSync(x, False);
  struct Cleanup {
    Window under;
    ~Cleanup() {
      XDestroyWindow(desk().x, under);
      XSync(desk().x, False);
      desk().overlay_poll = nullptr;
    }
  } cleanup{under};

  // The real box page, with a line on the air so that the box is drawn.
  int polls = 0;
  desk().overlay_poll = [&polls](const std::string& args) -> std::string {
    const bool first = polls++ == 0;
    const std::string lines =
        !first && args.find(R"("after":0)") != std::string::npos
            ? R"([{"seq":1,"source":"engineer","say":"Box this lap, rain from turn one, )"
              R"(slicks are done and the car behind is two seconds back"}])"
            : "[]";
    return R"({"ok":{"show":true,"place":"right","engineer_on":true,"listening":false,)"
           R"("ui_language":"en","lines":)" +
           lines + "}}";
  };
  ASSERT_TRUE(host().open_window(overlay_window_spec()));
  const Window w = desk().gtk->x11_window("overlay");
  ASSERT_NE(w, 0u);
  host().move_window("overlay", 300, 200);
  ASSERT_TRUE(pump_until([&] { return polls >= 3; }, std::chrono::seconds(20)))
      << "the box page never polled";
  pump_for(std::chrono::milliseconds(1200));

  // Asked shown without a compositor, the box is not drawn at all: its clear
  // parts would be black over the game. The window under it shows whole.
  host().show_window("overlay", true);
  pump_for(std::chrono::milliseconds(500));
  const int rx = 300, ry = 200;
  const std::vector<std::pair<int, int>> points = {
      {rx + 2, ry + 2}, {rx + 437, ry + 81}, {rx + 430, ry + 42}};
  const std::vector<Rgb> bare = root_capture("root-box-without-compositor.png", points);
  EXPECT_EQ(attributes(w).map_state, IsUnmapped);
  for (const Rgb& c : bare) EXPECT_TRUE(near(c, blue)) << "drawn without a compositor: " << c;
  // With xcompmgr it shows where it was put: the blue window through the
  // corners, the box drawn.
  Compositor compositor;
  ASSERT_TRUE(map_state_is(w, IsViewable, std::chrono::seconds(5)));
  EXPECT_TRUE(pump_until(
      [&] {
        int at_x = 0, at_y = 0;
        Window child = 0;
        XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &at_x, &at_y, &child);
        return at_x == rx && at_y == ry;
      },
      std::chrono::seconds(5)));
  pump_for(std::chrono::milliseconds(1500));
  // The window under the box really is under it, so the press below is
  // not one that simply lands on the top window.
  XLowerWindow(x, under);
  XSync(x, False);
  ASSERT_TRUE(stacked_above(w, under));
  save_snapshot("overlay", "box-view.png");
  const std::vector<Rgb> shown = root_capture("root-box-with-compositor.png", points);
  EXPECT_TRUE(near(shown[0], blue)) << "top-left corner " << shown[0];
  EXPECT_TRUE(near(shown[1], blue)) << "bottom-right corner " << shown[1];
  EXPECT_FALSE(near(shown[2], blue)) << "inside the box " << shown[2];

  // A real press at the box's centre goes to the window under it, with the
  // window manager running.
  const int cx = rx + 220, cy = ry + 42;
  XTestFakeMotionEvent(x, DefaultScreen(x), cx, cy, 0);
  XTestFakeButtonEvent(x, 1, True, 0);
  XTestFakeButtonEvent(x, 1, False, 0);
  XSync(x, False);
  XEvent press{};
  EXPECT_TRUE(pump_until([&] { return XCheckWindowEvent(x, under, ButtonPressMask, &press); },
                         std::chrono::seconds(3)))
      << "the press did not reach the window under the box";
  EXPECT_NE(active_window(), w) << "the box took the focus when clicked";
}

TEST_F(desktop_window, restarts_on_the_loop_while_push_to_talk_pushes_to_main_never_hang_it) {
  std::optional<std::string> replay;
  if (const char* r = std::getenv("WENDIVALO_REPLAY")) replay = r;
  unsetenv("WENDIVALO_REPLAY");  // live, and no game runs here

  platform::WindowSpec main;
  main.label = "main";
  main.page = "test/ptt.html";
  main.size = {400, 300};
  ASSERT_TRUE(host().open_window(main));
  ASSERT_TRUE(pump_until([] { return !desk().calls_named("ptt_listening").empty(); },
                         std::chrono::seconds(20)));

  // A collector with push-to-talk on F9, pressed as fast as a thread can; its
  // worker pushes every state to main through the real host.
  collector::testing::TempFolder home;
  platform::FakeRawInput keys;
  platform::FakeAudio audio;
  std::atomic<std::size_t> pushes{0};
  platform::WebViewHost counted = host();
  counted.push = [&](const std::string& label, std::string json) {
    pushes.fetch_add(1);
    host().push(label, std::move(json));
  };
  Engine engine;
  engine.app = &counted;
  pressed_ptt_engine_set_up(engine, home, keys, audio);
  KeyPresser presser(keys);

  // Restarts on the loop's thread, as a setter that restarts does them, with
  // the loop delivering pushes between them.
  // The X server and openbox would outlive the process otherwise.
  HangWatchdog watchdog(std::chrono::seconds(60), [] { desk().xvfb.stop(); });
  constexpr int kRestarts = 40;
  int restarts = 0;
  auto once = [&] {
    restarts += 1;
    watchdog.step("restart " + std::to_string(restarts) + " on the loop");
    collector_stop(engine);
    collector_start(engine);
  };
  std::function<gboolean()> restart = [&]() -> gboolean {
    once();
    // Every fifth is stopped again at once, while its worker may be opening.
    if (restarts % 5 == 0) once();
    if (restarts < kRestarts) return G_SOURCE_CONTINUE;
    watchdog.step("the loop's end after the last restart");
    host().quit(0);
    return G_SOURCE_REMOVE;
  };
  watchdog.step("the first start");
  host().post([&] {
    collector_start(engine);
    g_timeout_add(
        20, [](gpointer f) -> gboolean { return (*static_cast<std::function<gboolean()>*>(f))(); },
        &restart);
  });
  const std::size_t seen_before = desk().calls_named("ptt_seen").size();
  EXPECT_EQ(host().run([](const platform::WindowEvent&) {}), 0);
  watchdog.step("the final stop");
  presser.stop();
  collector_stop(engine);
  watchdog.step("the pushes' delivery");
  EXPECT_GE(restarts, kRestarts);
  EXPECT_GT(pushes.load(), static_cast<std::size_t>(kRestarts)) << "the worker pushed too little";
  EXPECT_TRUE(pump_until([&] { return desk().calls_named("ptt_seen").size() > seen_before; },
                         std::chrono::seconds(10)))
      << "main never got a ptt event";
  for (const Received& c : desk().calls_named("ptt_seen")) EXPECT_EQ(c.label, "main");
  EXPECT_EQ(keys.subscribers(), 0u) << "the last worker ended with its collector";
  watchdog.step("the checks");
  if (replay) setenv("WENDIVALO_REPLAY", replay->c_str(), 1);
}

// The icon the window manager reads, as straight RGBA rows.
std::optional<platform::WindowIcon> x11_icon(Window w) {
  Display* x = desk().x;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<platform::WindowIcon> out;
  if (XGetWindowProperty(x, w, XInternAtom(x, "_NET_WM_ICON", False), 0, 1 << 20, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
      data == nullptr) {
    return out;
  }
  const auto* items = reinterpret_cast<const unsigned long*>(data);
  if (count >= 2 && count >= 2 + items[0] * items[1]) {
    platform::WindowIcon icon;
    icon.width = static_cast<std::uint32_t>(items[0]);
    icon.height = static_cast<std::uint32_t>(items[1]);
    for (unsigned long i = 0; i < items[0] * items[1]; ++i) {
      const unsigned long argb = items[2 + i];
      icon.rgba.push_back(static_cast<std::uint8_t>(argb >> 16));
      icon.rgba.push_back(static_cast<std::uint8_t>(argb >> 8));
      icon.rgba.push_back(static_cast<std::uint8_t>(argb));
      icon.rgba.push_back(static_cast<std::uint8_t>(argb >> 24));
    }
    out = std::move(icon);
  }
  XFree(data);
  return out;
}

TEST_F(desktop_window, a_theme_change_reaches_every_open_window_and_gives_main_its_icon) {
  platform::WindowSpec main;
  main.label = "main";
  main.page = "index.html";
  main.size = {1000, 680};
  ASSERT_TRUE(host().open_window(main));
  ASSERT_TRUE(host().open_window(overlay_window_spec()));
  GtkSettings* settings = gtk_settings_get_default();
  std::vector<std::string> themed;
  auto switch_to = [&](bool dark) {
    host().post([settings, dark] {
      g_object_set(settings, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
    });
    host().post([this] {
      g_timeout_add(
          400,
          [](gpointer data) -> gboolean {
            static_cast<platform::WebViewHost*>(data)->quit(0);
            return G_SOURCE_REMOVE;
          },
          &host());
    });
    return host().run([&](const platform::WindowEvent& event) {
      if (auto* theme = std::get_if<platform::WindowThemeChanged>(&event)) {
        themed.push_back(theme->label + (theme->dark ? ":dark" : ":light"));
      }
      app_window_event(host(), event);
    });
  };
  for (const bool dark : {true, false}) {
    themed.clear();
    EXPECT_EQ(switch_to(dark), 0);
    std::sort(themed.begin(), themed.end());
    const std::string word = dark ? ":dark" : ":light";
    EXPECT_EQ(themed, (std::vector<std::string>{"main" + word, "overlay" + word}));
    pump_for(std::chrono::milliseconds(100));
    // Only main shows an icon: the box is a popup no window manager lists,
    // so X keeps no icon for it.
    const std::optional<platform::WindowIcon> icon = x11_icon(desk().gtk->x11_window("main"));
    ASSERT_TRUE(icon.has_value());
    EXPECT_TRUE(*icon == window_icon_for_theme(dark)) << word;
  }
}

// The program itself on this display, on a home of its own.
struct ProgramRun {
  pid_t pid = -1;
  std::filesystem::path home;
  std::optional<int> status;

  static pid_t spawn(const std::filesystem::path& home) {
    // The WebKit processes the program starts outlive it for a moment: as
    // their subreaper, in a process group of the program's own, this process
    // ends and reaps them all before the test removes the home they write in
    // (a killed program's network process once wrote its web storage into a
    // removed home, which stayed in the temp folder).
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t pid = fork();
    if (pid != 0) {
      if (pid > 0) setpgid(pid, pid);
      return pid;
    }
    setpgid(0, 0);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR",
                             "WENDIVALO_REPLAY", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"}) {
      unsetenv(name);
    }
    const std::string err = (home / "stderr.txt").string();
    if (FILE* f = std::freopen(err.c_str(), "a", stderr); f == nullptr) _exit(126);
    execl(test_paths::program, test_paths::program, static_cast<char*>(nullptr));
    _exit(127);
  }
  explicit ProgramRun(std::filesystem::path h) : home(std::move(h)) {
    // An F1 25 port of its own, in the settings of a program already at this version.
    const std::filesystem::path config = home / ".config" / "com.wendivalo.app";
    if (!std::filesystem::exists(config / "settings.json")) {
      std::filesystem::create_directories(config);
      std::ofstream(config / "settings.json")
          << R"({"f1_port": )" << collector::testing::free_udp_port() << R"(, "last_version": ")"
          << kAppVersion << R"("})";
    }
    pid = spawn(home);
  }
  ~ProgramRun() {
    if (pid <= 0) return;
    if (!status) {
      kill(-pid, SIGKILL);  // the program not reaped yet: its group is still its own
      waitpid(pid, nullptr, 0);
    }
    // What is left of the group came to this process: it ends once the
    // program's connection closes, or is ended after 5 s.
    const auto start = std::chrono::steady_clock::now();
    bool killed = false;
    for (;;) {
      const pid_t reaped = waitpid(-pid, nullptr, WNOHANG);
      if (reaped > 0 || (reaped < 0 && errno == EINTR)) continue;
      if (reaped < 0) break;  // none left
      const auto waited = std::chrono::steady_clock::now() - start;
      if (waited >= std::chrono::seconds(10)) break;  // one that takes no signal
      if (!killed && waited >= std::chrono::seconds(5)) {
        kill(-pid, SIGKILL);
        killed = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Waits up to `limit` for the end; its exit status.
  std::optional<int> wait_end(std::chrono::milliseconds limit) {
    return child_wait_end(pid, status, limit);
  }
  std::string err() const {
    std::ifstream in(home / "stderr.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// The managed client window of a process with that title.
Window client_of(pid_t pid, const std::string& title) {
  Display* x = desk().x;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window found = 0;
  XSync(x, False);
  if (XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_CLIENT_LIST", False), 0,
                         1024, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) != Success ||
      data == nullptr) {
    return 0;
  }
  const auto* windows = reinterpret_cast<const Window*>(data);
  for (unsigned long i = 0; i < count && found == 0; ++i) {
    unsigned char* pid_data = nullptr;
    unsigned long n = 0;
    if (XGetWindowProperty(x, windows[i], XInternAtom(x, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &n, &after, &pid_data) == Success &&
        pid_data != nullptr) {
      const bool ours =
          n == 1 && *reinterpret_cast<unsigned long*>(pid_data) == static_cast<unsigned long>(pid);
      XFree(pid_data);
      char* name = nullptr;
      if (ours && XFetchName(x, windows[i], &name) && name != nullptr) {
        if (title == name) found = windows[i];
        XFree(name);
      }
    }
  }
  XFree(data);
  return found;
}

// Where `w`'s top-left corner is on the screen.
std::pair<int, int> screen_place(Window w) {
  int rx = 0, ry = 0;
  Window child = 0;
  XTranslateCoordinates(desk().x, w, DefaultRootWindow(desk().x), 0, 0, &rx, &ry, &child);
  return {rx, ry};
}

void client_message(Window w, const char* message, long a0, long a1 = 0) {
  Display* x = desk().x;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(x, message, False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = a0;
  e.xclient.data.l[1] = a1;
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(x);
}

template <class F>
bool wait_for(F&& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

TEST_F(desktop_window, the_program_comes_back_on_a_second_start_and_ends_when_main_closes) {
  const collector::testing::TempFolder home;
  ProgramRun first(home.path());
  Window main = 0;
  ASSERT_TRUE(wait_for([&] { return (main = client_of(first.pid, "Wendivalo")) != 0; },
                       std::chrono::seconds(20)))
      << first.err();
  ASSERT_TRUE(wait_for([&] { return x_unmanaged_named(desk().x, "Wendivalo in game", false) != 0; },
                       std::chrono::seconds(10)))
      << "the box did not open: " << first.err();

  // Iconified, then a second start: the first's window is back and active.
  XIconifyWindow(desk().x, main, DefaultScreen(desk().x));
  XFlush(desk().x);
  ASSERT_TRUE(wait_for([&] { return has_atom(main, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"); },
                       std::chrono::seconds(5)));
  ProgramRun second(home.path());
  EXPECT_EQ(second.wait_end(std::chrono::seconds(2)), std::optional<int>(0)) << second.err();
  EXPECT_TRUE(wait_for([&] { return !has_atom(main, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"); },
                       std::chrono::seconds(5)))
      << "the first did not bring its window back";
  EXPECT_TRUE(wait_for([&] { return active_window() == main; }, std::chrono::seconds(5)));
  EXPECT_FALSE(first.wait_end(std::chrono::milliseconds(10)).has_value()) << "the first ended";

  // Closing main ends the program, with the box still open.
  client_message(main, "_NET_CLOSE_WINDOW", CurrentTime, 2);
  EXPECT_EQ(first.wait_end(std::chrono::seconds(15)), std::optional<int>(0)) << first.err();
  // Past the last line LeakSanitizer may list the start-up allocations it passed over.
  EXPECT_NE(first.err().find("[app] stopped\n"), std::string::npos) << first.err();
}

TEST_F(desktop_window, the_programs_own_box_goes_over_the_game_in_front_and_follows_it) {
  const collector::testing::TempFolder home;
  {
    Compositor compositor;
    ProgramRun run(home.path());
    Window box = 0;
    ASSERT_TRUE(wait_for(
        [&] { return (box = x_unmanaged_named(desk().x, "Wendivalo in game", false)) != 0; },
        std::chrono::seconds(20)))
        << "the box did not open: " << run.err();
    // No game yet: nothing on the screen, not even a clear window.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(attributes(box).map_state, IsUnmapped) << "shown before any game";
    // The stand-in game in front: the program's own placement loop puts the
    // box on its right edge, halfway down, a margin of a fortieth of its height
    // in, and shows it there: its first place on the screen is that one.
    StandInGame game(desk().x, "Le Mans Ultimate.exe");
    game.make_active(game.w);
    const std::pair<int, int> over{100 + 800 - 440 - 15, 50 + (600 - 84) / 2};
    std::pair<int, int> first_shown{-1, -1};
    EXPECT_TRUE(wait_for(
        [&] {
          if (attributes(box).map_state != IsViewable) return false;
          first_shown = screen_place(box);
          return true;
        },
        std::chrono::seconds(10)))
        << run.err();
    EXPECT_EQ(first_shown, over);
    EXPECT_TRUE(wait_for([&] { return screen_place(box) == over; }, std::chrono::seconds(10)))
        << screen_place(box).first << "," << screen_place(box).second << " " << run.err();
    EXPECT_TRUE(wait_for([&] { return stacked_above(box, game.w); }, std::chrono::seconds(3)));
    // The game moved: the box follows.
    XMoveWindow(desk().x, game.w, 300, 100);
    XSync(desk().x, False);
    const std::pair<int, int> moved{300 + 800 - 440 - 15, 100 + (600 - 84) / 2};
    EXPECT_TRUE(wait_for([&] { return screen_place(box) == moved; }, std::chrono::seconds(10)))
        << screen_place(box).first << "," << screen_place(box).second;
    // The compositor gone, the box cannot look as it should: it goes.
    compositor.stop();
    EXPECT_TRUE(wait_for([&] { return attributes(box).map_state == IsUnmapped; },
                         std::chrono::seconds(5)))
        << "a black box over the game";
    game.make_active(0);
  }
}

TEST_F(desktop_window, what_one_window_stores_the_other_reads) {
  platform::WindowSpec reader;
  reader.label = "share_b";
  reader.page = "test/share_read.html";
  reader.size = {300, 200};
  ASSERT_TRUE(host().open_window(reader));
  ASSERT_TRUE(pump_until([] { return !desk().calls_named("share_reading").empty(); },
                         std::chrono::seconds(20)));
  platform::WindowSpec writer;
  writer.label = "share_a";
  writer.page = "test/share_write.html";
  writer.size = {300, 200};
  ASSERT_TRUE(host().open_window(writer));
  ASSERT_TRUE(pump_until([] { return !desk().calls_named("share_written").empty(); },
                         std::chrono::seconds(20)));
  ASSERT_TRUE(pump_until([] { return !desk().calls_named("share_seen").empty(); },
                         std::chrono::seconds(10)))
      << "the other window never read it";
  EXPECT_EQ(desk().calls_named("share_seen")[0].label, "share_b");
  EXPECT_EQ(desk().calls_named("share_seen")[0].args, desk().calls_named("share_written")[0].args);
  desk().gtk->close_window("share_a");
  desk().gtk->close_window("share_b");
  pump_for(std::chrono::milliseconds(300));
}

// One run of the storage page in a process of its own (the test below starts
// it twice on one folder): what the page read before it wrote.
TEST_F(desktop_window, storage_child) {
  if (std::getenv("WENDIVALO_TEST_WEBVIEW_DIR") == nullptr) GTEST_SKIP() << "run by the test below";
  platform::WindowSpec spec;
  spec.label = "main";
  spec.page = "test/storage.html";
  spec.size = {300, 200};
  ASSERT_TRUE(host().open_window(spec));
  ASSERT_TRUE(pump_until([] { return !desk().calls_named("storage_seen").empty(); },
                         std::chrono::seconds(20)));
  std::printf("seen=%s\n", desk().calls_named("storage_seen")[0].args.c_str());
  // What a program does on the way out: the loop ends, the views go.
  desk().gtk->close_window("main");
  pump_for(std::chrono::milliseconds(500));
}

TEST_F(desktop_window, local_storage_outlives_a_restart_on_the_same_folder) {
  char pattern[] = "/tmp/wendivalo-storage-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  auto run_child = [&]() -> std::string {
    const std::string command = std::string("WENDIVALO_TEST_WEBVIEW_DIR=") + pattern + " " +
                                std::filesystem::read_symlink("/proc/self/exe").string() +
                                " --gtest_filter=desktop_window.storage_child 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
      pclose(pipe);
    }
    const std::size_t at = out.find("seen=");
    return at == std::string::npos ? out : out.substr(at, out.find('\n', at) - at);
  };
  EXPECT_EQ(run_child(), R"(seen={"value":null})");
  EXPECT_EQ(run_child(), R"(seen={"value":"saved-42"})");
  std::filesystem::remove_all(pattern);
}

GtkWidget* file_chooser_shown() {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr; w = w->next) {
    if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data))) {
      found = GTK_WIDGET(w->data);
    }
  }
  g_list_free(windows);
  return found;
}

TEST_F(desktop_window, the_folder_picker_opens_and_escape_answers_none) {
  const platform::FolderPicker picker = platform::folder_picker_gtk();
  std::atomic<bool> answered{false};
  std::optional<std::string> folder = std::string("not answered");
  // As pick_folder does: opened on the loop, answered there.
  host().post([&] {
    picker.open([&](std::optional<std::string> path) {
      folder = std::move(path);
      answered = true;
    });
  });
  ASSERT_TRUE(pump_until([] { return file_chooser_shown() != nullptr; }, std::chrono::seconds(10)))
      << "no file chooser opened";
  pump_for(std::chrono::milliseconds(300));
  // A real key press, to the dialog the window manager focused.
  gtk_window_present(GTK_WINDOW(file_chooser_shown()));
  pump_for(std::chrono::milliseconds(300));
  const KeyCode escape = XKeysymToKeycode(desk().x, XK_Escape);
  XTestFakeKeyEvent(desk().x, escape, True, 0);
  XTestFakeKeyEvent(desk().x, escape, False, 0);
  XFlush(desk().x);
  const bool done = pump_until([&] { return answered.load(); }, std::chrono::seconds(5));
  if (!done) {
    // Let the task end whatever happened, so the test reports instead of hanging.
    gtk_dialog_response(GTK_DIALOG(file_chooser_shown()), GTK_RESPONSE_CANCEL);
    pump_until([&] { return answered.load(); }, std::chrono::seconds(5));
  }
  EXPECT_TRUE(done) << "Escape did not close the picker";
  EXPECT_EQ(folder, std::nullopt);
}

}  // namespace
}  // namespace wendivalo::app
