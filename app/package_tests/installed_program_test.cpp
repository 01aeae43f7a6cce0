// The program as a driver meets it: packaged by scripts/package from this
// build with a signing key made for the run, installed with the package's
// own install script into a temp root and a scratch home, then started from
// that root under a private Xvfb with openbox. It opens its windows, comes
// back on a second start, survives a kill in the middle of a race with its
// files whole, and updates itself to a package of its next version served
// over loopback HTTPS.
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/display_tests/stand_in_windows.h"
#include "app/display_tests/xvfb_server.h"
#include "app/settings/settings.h"
#include "app/shell/tests/own_machine_env.h"
#include "app/update/minisign.h"
#include "app/update/update_loop.h"
#include "base/testing/test_paths.h"
#include "collector/recording/ktf_reader.h"
#include "collector/records/notebook_json.h"
#include "collector/records/session_record_json.h"
#include "collector/testing/stub_server.h"
#include "platform/installer.h"
#include "platform/secret_store.h"

// Last: Xlib's macros (None, Status, Bool) would clash with the headers above.
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

namespace wendivalo::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path temp_folder(const char* tag) {
  std::string pattern = (fs::temp_directory_path() / (std::string(tag) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

fs::path artifacts() {
  const fs::path dir = fs::path(test_paths::binary_dir) / "test-artifacts" / "package";
  fs::create_directories(dir);
  return dir;
}

// A command through the shell, its standard streams into `log`; its status.
int shell(const std::string& command, const fs::path& log) {
  const int raw = std::system((command + " >>'" + log.string() + "' 2>&1").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
}

std::string shell_word(const fs::path& p) { return "'" + p.string() + "'"; }

// What `program --version` prints, without its line end.
std::string version_of(const fs::path& program) {
  std::string out;
  if (FILE* pipe = popen((shell_word(program) + " --version").c_str(), "r")) {
    char buffer[64];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// What the run shares: the X server and window manager, the signing key,
// the two packages and a first install.
struct Rig {
  XvfbServer xvfb;
  Display* x = nullptr;
  fs::path work;
  fs::path key_pub, key_sec;
  fs::path packages, next_packages;
  std::string version, next_version;
  std::string failure;  // why the rig is not there
  // Every installed program of the run sees a machine of the run's own.
  std::optional<OwnMachineEnv> own;

  fs::path archive() const { return packages / ("wendivalo-" + version + "-linux-x86_64.tar.gz"); }
  fs::path next_archive() const {
    return next_packages / ("wendivalo-" + next_version + "-linux-x86_64.tar.gz");
  }
  fs::path log() const { return work / "package.log"; }

  // The archive unpacked and its install script run, for a root and a home.
  bool install(const fs::path& root, const fs::path& home) {
    const fs::path unpacked = work / ("unpacked-" + root.filename().string());
    fs::create_directories(unpacked);
    return shell("tar -xzf " + shell_word(archive()) + " -C " + shell_word(unpacked) +
                     " && env -u XDG_DATA_HOME HOME=" + shell_word(home) + " " +
                     shell_word(unpacked / ("wendivalo-" + version) / "install") + " " +
                     shell_word(root),
                 log()) == 0;
  }

  void set_up() {
    own.emplace();
    work = temp_folder("wendivalo-package");
    const char* script = test_paths::package_script;
    key_pub = work / "key.pub";
    key_sec = work / "key.sec";
    if (shell("minisign -G -W -p " + shell_word(key_pub) + " -s " + shell_word(key_sec), log()) !=
        0) {
      failure = "minisign -G failed: " + whole(log());
      return;
    }
    version = version_of(test_paths::program);
    next_version = version_of(test_paths::next_program);
    packages = work / "packages";
    next_packages = work / "next-packages";
    const std::string build = fs::path(test_paths::program).parent_path().parent_path().string();
    const std::string sign = "WENDIVALO_SIGNING_KEY=" + shell_word(key_sec) + " ";
    if (shell(sign + shell_word(script) + " --build-dir " + shell_word(build) + " --out " +
                  shell_word(packages),
              log()) != 0) {
      failure = "scripts/package failed: " + whole(log());
      return;
    }
    // The next version: the same program calling itself newer, a release
    // every older running version must take (so no page asks).
    if (shell(sign + shell_word(script) + " --build-dir " + shell_word(build) + " --out " +
                  shell_word(next_packages) + " --program " + shell_word(test_paths::next_program) +
                  " --url @PACKAGE_URL@ --mandatory-since " + next_version,
              log()) != 0) {
      failure = "scripts/package of the next version failed: " + whole(log());
      return;
    }
    if (!xvfb.start()) {
      failure = "Xvfb did not start";
      return;
    }
    xvfb.start_window_manager();
    x = XOpenDisplay(nullptr);
    if (x == nullptr) failure = "no connection to " + xvfb.display;
  }

  void tear_down() {
    if (x != nullptr) XCloseDisplay(x);
    x = nullptr;
    xvfb.stop();
    std::error_code ec;
    if (!work.empty()) fs::remove_all(work, ec);
    own.reset();
  }
};

Rig& rig() {
  static Rig r;
  return r;
}

struct RigEnd : testing::Environment {
  void TearDown() override { rig().tear_down(); }
};
const testing::Environment* const rig_end = testing::AddGlobalTestEnvironment(new RigEnd);

class installed_program : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (rig().work.empty()) rig().set_up();
  }
  void SetUp() override {
    if (!rig().failure.empty()) GTEST_FAIL() << rig().failure;
  }
};

// The installed program on the rig's display, on a home of its own.
struct Installed {
  pid_t pid = -1;
  fs::path home;
  std::optional<int> status;

  Installed(const fs::path& program, fs::path h, const std::vector<std::string>& env)
      : home(std::move(h)) {
    fs::create_directories(home / "run");
    pid = fork();
    if (pid != 0) return;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR",
                             "WENDIVALO_REPLAY", "WENDIVALO_REPLAY_UNTIL", "WENDIVALO_UPDATE_URL",
                             "SSL_CERT_FILE", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"}) {
      unsetenv(name);
    }
    // Leaks at exit are the window tests' business; here the exit status
    // is the program's own.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    // The pages' console joins the program's log: a failure shows both sides.
    setenv("WENDIVALO_PAGE_CONSOLE", "1", 1);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    const std::string err = (home / "stderr.txt").string();
    if (std::freopen(err.c_str(), "a", stderr) == nullptr) _exit(126);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    for (int fd = 3; fd < 256; ++fd) close(fd);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ~Installed() {
    if (!status && pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  std::optional<int> wait_end(std::chrono::milliseconds limit) {
    return child_wait_end(pid, status, limit);
  }
  void kill_now() {
    kill(pid, SIGKILL);
    wait_end(std::chrono::seconds(5));
  }
  std::string err() const { return whole(home / "stderr.txt"); }
  fs::path documents() const { return home / "Documents" / "Wendivalo"; }
};

template <class F>
bool wait_for(F&& done, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

std::vector<unsigned long> property_list(Window w, const char* property, Atom type) {
  Display* x = rig().x;
  Atom got = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  if (XGetWindowProperty(x, w, XInternAtom(x, property, False), 0, 1024, False, type, &got, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    out.assign(items, items + count);
    XFree(data);
  }
  return out;
}

// The managed window of a process with that title.
Window client_of(pid_t pid, const std::string& title) {
  XSync(rig().x, False);
  const XErrorsIgnored gone_windows(rig().x);
  for (unsigned long w : property_list(DefaultRootWindow(rig().x), "_NET_CLIENT_LIST", XA_WINDOW)) {
    const auto pids = property_list(w, "_NET_WM_PID", XA_CARDINAL);
    if (pids.size() == 1 && pids[0] == static_cast<unsigned long>(pid) &&
        x_title_of(rig().x, w) == title)
      return w;
  }
  return 0;
}

bool hidden(Window w) {
  const Atom wanted = XInternAtom(rig().x, "_NET_WM_STATE_HIDDEN", False);
  for (unsigned long a : property_list(w, "_NET_WM_STATE", XA_ATOM)) {
    if (a == wanted) return true;
  }
  return false;
}

Window active_window() {
  const auto active = property_list(DefaultRootWindow(rig().x), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  return active.size() == 1 ? active[0] : 0;
}

// The screen as the X server shows it, saved as a PNG under the artefacts;
// how many colours the rectangle of `w` shows (a blank window shows one).
std::size_t screenshot(const std::string& file, Window w) {
  Display* x = rig().x;
  XSync(x, False);
  const int width = DisplayWidth(x, DefaultScreen(x));
  const int height = DisplayHeight(x, DefaultScreen(x));
  XImage* image = XGetImage(x, DefaultRootWindow(x), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return 0;
  int wx = 0, wy = 0;
  Window child = 0;
  XWindowAttributes a{};
  {
    const XErrorsIgnored gone_window(x);
    if (XGetWindowAttributes(x, w, &a)) {
      XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &wx, &wy, &child);
    }
  }
  std::vector<guchar> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  std::set<unsigned long> colours;
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      const unsigned long p = XGetPixel(image, col, row);
      guchar* out = &rgb[(static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(col)) *
                         3];
      out[0] = static_cast<guchar>((p >> 16) & 0xff);
      out[1] = static_cast<guchar>((p >> 8) & 0xff);
      out[2] = static_cast<guchar>(p & 0xff);
      if (col >= wx && col < wx + a.width && row >= wy && row < wy + a.height) colours.insert(p);
    }
  }
  XDestroyImage(image);
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, width,
                                               height, width * 3, nullptr, nullptr);
  gdk_pixbuf_save(pixbuf, (artifacts() / file).c_str(), "png", nullptr, nullptr);
  g_object_unref(pixbuf);
  return colours.size();
}

// The [radio] lines of a log, their texts in order.
std::vector<std::string> radio_lines(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("[radio] ")) continue;
    // "[radio]   12.0s urgent   text": the text after the kind's column.
    const std::size_t kind = line.find_first_not_of(' ', line.find('s', 8) + 1);
    const std::size_t text = line.find_first_not_of(' ', line.find(' ', kind));
    if (text != std::string::npos) out.push_back(line.substr(text));
  }
  return out;
}

TEST_F(installed_program, the_package_installs_a_root_and_an_entry_in_the_desktops_menu) {
  const fs::path root = rig().work / "root-layout";
  const fs::path home = rig().work / "home-layout";
  ASSERT_TRUE(rig().install(root, home)) << whole(rig().log());
  const std::string v = rig().version;
  EXPECT_TRUE(fs::exists(root / platform::kInstallMarker));
  EXPECT_EQ(fs::read_symlink(root / "current"), fs::path("versions") / v);
  const fs::path exe = root / "versions" / v / "bin" / "wendivalo";
  ASSERT_TRUE(fs::is_regular_file(exe));
  EXPECT_EQ(version_of(exe), v);
  EXPECT_EQ(platform::installer_root_of(exe).value_or(fs::path()), root);
  // The program finds the key its package was signed with.
  EXPECT_EQ(update_package_key_read(exe),
            std::optional<std::string>(base64_encode(whole(rig().key_pub))));
  // Nothing but folders and regular files in the version folder.
  for (const auto& e : fs::recursive_directory_iterator(root / "versions")) {
    EXPECT_TRUE(e.is_directory() || (e.is_regular_file() && !e.is_symlink())) << e.path();
  }

  const std::string entry = whole(home / ".local/share/applications/wendivalo.desktop");
  EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\nName=Wendivalo\n"), std::string::npos)
      << entry;
  EXPECT_NE(entry.find("\nExec=\"" + (root / "current/bin/wendivalo").string() + "\"\n"),
            std::string::npos)
      << entry;
  EXPECT_NE(entry.find("\nIcon=wendivalo\n"), std::string::npos) << entry;
  const fs::path icon = home / ".local/share/icons/hicolor/256x256/apps/wendivalo.png";
  const fs::path built_icon =
      fs::path(test_paths::binary_dir) / "ui" / "icons" / "icon-light-256.png";
  EXPECT_EQ(whole(icon), whole(built_icon));
  EXPECT_FALSE(whole(icon).empty());

  // A second install of the same version into the same root keeps it one
  // root; a folder of other files is no root.
  ASSERT_TRUE(rig().install(root, home)) << whole(rig().log());
  EXPECT_EQ(fs::read_symlink(root / "current"), fs::path("versions") / v);
  const fs::path other = rig().work / "other-files";
  fs::create_directories(other);
  std::ofstream(other / "notes.txt") << "mine";
  EXPECT_FALSE(rig().install(other, home));
  EXPECT_FALSE(fs::exists(other / "versions"));
}

TEST_F(installed_program, opens_its_windows_on_the_sample_race_and_comes_back_on_a_second_start) {
  const fs::path root = rig().work / "root-run";
  const fs::path home = rig().work / "home-run";
  ASSERT_TRUE(rig().install(root, home)) << whole(rig().log());
  const fs::path program = root / "current" / "bin" / "wendivalo";
  const std::string replay = "WENDIVALO_REPLAY=" + std::string(test_paths::f1_sample) + "@20";
  Installed first(program, home, {replay, "WENDIVALO_REPLAY_UNTIL=600"});
  Window main = 0;
  ASSERT_TRUE(wait_for([&] { return (main = client_of(first.pid, "Wendivalo")) != 0; },
                       std::chrono::seconds(30)))
      << first.err();
  ASSERT_TRUE(
      wait_for([&] { return x_unmanaged_named(rig().x, "Wendivalo in game", false) != 0; },
               std::chrono::seconds(10)))
      << "the box did not open: " << first.err();
  // The Engineer page runs: its first status call reached the native side.
  ASSERT_TRUE(wait_for(
      [&] {
        return first.err().find("[cmd] first status call: the page is running\n") !=
               std::string::npos;
      },
      std::chrono::seconds(20)))
      << first.err();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_GT(screenshot("installed-engineer-page.png", main), 20u)
      << "the main window shows next to nothing";

  // Iconified, then a second start: the first's window is back and active,
  // and the second ends with 0.
  XIconifyWindow(rig().x, main, DefaultScreen(rig().x));
  XFlush(rig().x);
  ASSERT_TRUE(wait_for([&] { return hidden(main); }, std::chrono::seconds(5)));
  Installed second(program, home, {replay, "WENDIVALO_REPLAY_UNTIL=600"});
  EXPECT_EQ(second.wait_end(std::chrono::seconds(5)), std::optional<int>(0)) << second.err();
  EXPECT_TRUE(wait_for([&] { return !hidden(main); }, std::chrono::seconds(5)))
      << "the first did not bring its window back";
  EXPECT_TRUE(wait_for([&] { return active_window() == main; }, std::chrono::seconds(5)));

  // The replay ends by itself, with the race's calls said in order.
  EXPECT_EQ(first.wait_end(std::chrono::seconds(40)), std::optional<int>(0)) << first.err();
  const std::vector<std::string> said = radio_lines(first.err());
  std::vector<std::size_t> at;
  for (const char* call : {"Race at Monaco.", "Green, green, green!", "Safety car, safety car.",
                           "Pit lane.", "Out of the pits", "Checkered flag!"}) {
    const auto it = std::find_if(said.begin(), said.end(), [&](const std::string& line) {
      return line.find(call) != std::string::npos;
    });
    ASSERT_NE(it, said.end()) << call << "\n" << first.err();
    at.push_back(static_cast<std::size_t>(it - said.begin()));
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << first.err();
  EXPECT_NE(first.err().find("[replay] done: the app ends\n"), std::string::npos);
}

// The F1 25 settings file with telemetry on for `port`, as the game writes it.
void f1_game_settings(const fs::path& home, int port) {
  const fs::path dir = home / "Documents" / "My Games" / "F1 25" / "hardwaresettings";
  fs::create_directories(dir);
  std::ofstream(dir / "hardware_settings_config.xml")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
         "<hardware_settings_config version=\"50\">\n  <motion>\n    <udp enabled=\"true\" "
         "broadcast=\"false\" ip=\"127.0.0.1\" port=\""
      << port
      << "\" sendRate=\"60\" format=\"2025\" yourTelemetry=\"restricted\" onlineNames=\"off\" "
         "/>\n  </motion>\n</hardware_settings_config>\n";
}

fs::path home_config(const fs::path& home) { return home / ".config" / "com.wendivalo.app"; }

std::vector<fs::path> entries_of(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// The settings a driver leaves behind: the engineer on, a radio language and
// the F1 25 port.
void driver_settings(const fs::path& home, const std::string& language, int f1_port) {
  const fs::path dir = home / ".config" / "com.wendivalo.app";
  fs::create_directories(dir);
  std::ofstream(dir / "settings.json") << R"({"engineer_on": true, "library_root": null,
 "backend": {"url": "https://server.wendivalo.invalid", "token": "", "language": ")"
                                       << language << R"(", "email": ""},
 "dev_server": null, "ui_language": null, "lmu_sync": false, "lmu_extra_api": true,
 "ptt": {"enabled": false, "button": null, "microphone": null}, "f1_port": )"
                                       << f1_port << R"(,
 "iracing_side_calls": false, "overlay": null, "radio_volume": null, "last_version": null,
 "radio_levels": null})";
}

// What the page's player reported to the native side, in order: the text
// and whether it was said (a clip played) or lost.
struct Report {
  std::string text;
  bool played = false;
};

std::vector<Report> player_reports(const std::string& log) {
  std::vector<Report> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("[player] played: ")) out.push_back({line.substr(17), true});
    if (line.starts_with("[player] lost ("))
      out.push_back({line.substr(line.find("): ") + 3), false});
  }
  return out;
}

// The texts of "[on air]  1.9s text" lines: what the box was given to show.
std::vector<std::string> on_air_lines(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("[on air] ")) continue;
    const std::size_t seconds = line.find_first_not_of(' ', 9);
    const std::size_t text = line.find(' ', seconds);
    if (text != std::string::npos) out.push_back(line.substr(text + 1));
  }
  return out;
}

// A call with its places ("P4") left out: the page says a line with the
// driver's place at the moment it is said, which may have moved since.
std::string without_places(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool place = text[i] == 'P' && i + 1 < text.size() &&
                       std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
                       (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])));
    if (!place) {
      out += text[i];
      continue;
    }
    out += "P#";
    while (i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) ++i;
  }
  return out;
}

// Whether `reports` reached the page in the engine's order: each one a call
// of `said`, later in it than the one before.
::testing::AssertionResult in_engine_order(const std::vector<Report>& reports,
                                           const std::vector<std::string>& said) {
  std::size_t next = 0;
  for (const Report& r : reports) {
    const auto it = std::find_if(
        said.begin() + static_cast<std::ptrdiff_t>(next), said.end(),
        [&](const std::string& line) { return without_places(line) == without_places(r.text); });
    if (it == said.end())
      return ::testing::AssertionFailure() << "out of order or unknown: " << r.text;
    next = static_cast<std::size_t>(it - said.begin()) + 1;
  }
  return ::testing::AssertionSuccess();
}

// An installed program beside a live F1 25 race: the sample race sent to
// its UDP port as the game sends it, 10 times its pace, once the Engineer
// page runs (so the page's player hears the race from its first call).
struct LiveRace {
  fs::path root, home;
  int port = 0;
  std::optional<Installed> run;
  pid_t stream = -1;

  LiveRace(const std::string& name, const std::string& language) {
    root = rig().work / ("root-" + name);
    home = rig().work / ("home-" + name);
    EXPECT_TRUE(rig().install(root, home)) << whole(rig().log());
    port = collector::testing::free_udp_port();
    f1_game_settings(home, port);
    driver_settings(home, language, port);
    run.emplace(root / "current" / "bin" / "wendivalo", home,
                std::vector<std::string>{"WENDIVALO_FEATURES=s14.f1=on"});
  }
  ~LiveRace() { end_stream(); }

  bool page_running() {
    return wait_for(
        [&] {
          return run->err().find("[cmd] first status call: the page is running\n") !=
                 std::string::npos;
        },
        std::chrono::seconds(40));
  }
  void start_stream() {
    stream = fork();
    if (stream == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      execl(test_paths::f1_udp_stream, test_paths::f1_udp_stream, std::to_string(port).c_str(),
            "60", "10", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  // Whether the stream sent the whole race.
  bool stream_ended(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (stream > 0 && Clock::now() < end) {
      int raw = 0;
      if (waitpid(stream, &raw, WNOHANG) == stream) {
        stream = -1;
        return WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void end_stream() {
    if (stream <= 0) return;
    kill(stream, SIGKILL);
    waitpid(stream, nullptr, 0);
    stream = -1;
  }
};

TEST_F(installed_program, says_a_live_race_on_the_page_in_order_and_the_box_shows_the_last_call) {
  LiveRace race("live-en", "en");
  ASSERT_TRUE(race.page_running()) << race.run->err();
  Window box = 0;
  ASSERT_TRUE(wait_for(
      [&] { return (box = x_unmanaged_named(rig().x, "Wendivalo in game", false)) != 0; },
      std::chrono::seconds(10)));
  // The game in front and a compositor to draw the box as it looks, so the
  // program puts its box over the game and shows it.
  Compositor compositor;
  StandInGame game(rig().x, "F1_25.exe");
  game.make_active(game.w);
  race.start_stream();
  // Each call the box is given, captured while it is on the air.
  std::size_t seen_on_air = 0;
  std::size_t last_capture = 0;
  // Ends as soon as the last call is reported; the limit only bounds a
  // machine too slow to say the race in time.
  const auto captured_until = Clock::now() + std::chrono::seconds(150);
  bool ended = false;
  while (Clock::now() < captured_until) {
    const std::vector<std::string> on_air = on_air_lines(race.run->err());
    if (on_air.size() > seen_on_air) {
      seen_on_air = on_air.size();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      last_capture = screenshot("installed-box-last-call.png", box);
    }
    if (!ended) ended = race.stream_ended(std::chrono::milliseconds(50));
    // The race's last call has reached the page once it reported it.
    const std::vector<std::string> said = radio_lines(race.run->err());
    const std::vector<Report> reports = player_reports(race.run->err());
    if (ended && !said.empty() && said.back().find("Checkered flag!") != std::string::npos &&
        !reports.empty() && without_places(reports.back().text) == without_places(said.back())) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const std::string log = race.run->err();
  kill(race.run->pid, SIGTERM);
  EXPECT_EQ(race.run->wait_end(std::chrono::seconds(15)), std::optional<int>(0)) << log;
  ASSERT_TRUE(ended) << "the race was not sent whole";

  const std::vector<std::string> said = radio_lines(log);
  const std::vector<Report> reports = player_reports(log);
  ASSERT_FALSE(said.empty()) << log;
  EXPECT_TRUE(in_engine_order(reports, said)) << log;
  // Every call reached the page, the last one too; the calls with a clip
  // (the race's fixed calls, no server to voice the others) were said.
  ASSERT_FALSE(reports.empty()) << log;
  EXPECT_EQ(without_places(reports.back().text), without_places(said.back())) << log;
  std::vector<std::string> played;
  for (const Report& r : reports) {
    if (r.played) played.push_back(r.text);
  }
  // Live, the step at the pit entry may come before the limiter goes on:
  // either pit-lane call is the race's own.
  for (const char* call : {"Green, green, green!", "Safety car, safety car.", "Pit lane"}) {
    EXPECT_TRUE(
        std::any_of(played.begin(), played.end(),
                    [&](const std::string& text) { return text.find(call) != std::string::npos; }))
        << call << "\n"
        << log;
  }
  // The box was given the last call said, and showed it.
  const std::vector<std::string> on_air = on_air_lines(log);
  ASSERT_FALSE(on_air.empty()) << log;
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(on_air.back(), played.back()) << log;
  EXPECT_GT(last_capture, 20u) << "the box showed next to nothing";
}

TEST_F(installed_program,
       in_portuguese_says_the_calls_with_portuguese_clips_and_a_kill_loses_no_file) {
  LiveRace race("live-pt", "pt-BR");
  ASSERT_TRUE(race.page_running()) << race.run->err();
  race.start_stream();
  Installed& run = *race.run;
  const fs::path config = home_config(race.home);
  auto session_file = [&]() -> std::optional<fs::path> {
    for (const fs::path& s : entries_of(run.documents() / "sessions")) {
      if (fs::exists(s / "session.json")) return s / "session.json";
    }
    return std::nullopt;
  };
  auto recording = [&]() -> std::optional<fs::path> {
    for (const fs::path& r : entries_of(run.documents() / "recordings")) {
      std::error_code ec;
      if (fs::file_size(r / "f1.ktf", ec) > 4096) return r / "f1.ktf";
    }
    return std::nullopt;
  };
  auto played_count = [&] {
    std::size_t n = 0;
    for (const Report& r : player_reports(run.err())) n += r.played ? 1 : 0;
    return n;
  };
  // The kill comes in the middle of the race, once its first calls were
  // said and its files saved.
  const bool under_way = wait_for(
      [&] {
        return fs::exists(config / "settings.json") && session_file() &&
               fs::exists(run.documents() / "notebook.json") && recording() && played_count() >= 2;
      },
      std::chrono::seconds(40));
  run.kill_now();
  race.end_stream();
  ASSERT_TRUE(under_way) << run.err();
  EXPECT_EQ(run.status, std::optional<int>(128 + SIGKILL));

  // The calls the page said were the engine's Portuguese lines, each from
  // its Portuguese clip (no server voices a line here: a line without a
  // clip is lost, not said).
  const std::string log = run.err();
  const std::vector<std::string> said = radio_lines(log);
  const std::vector<Report> reports = player_reports(log);
  EXPECT_TRUE(in_engine_order(reports, said)) << log;
  std::size_t portuguese = 0;
  for (const Report& r : reports) {
    if (!r.played) continue;
    EXPECT_EQ(r.text.find("Green, green"), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find("Safety car, safety car"), std::string::npos) << r.text;
    if (r.text.starts_with("Bandeira verde!") || r.text.starts_with("Safety car na pista!"))
      ++portuguese;
  }
  EXPECT_GE(portuguese, 1u) << log;

  // Every saved file reads back whole.
  std::vector<std::string> lines;
  const auto settings =
      settings_from_json(whole(config / "settings.json"),
                         platform::secret_store_key_file(config / "token.key"), &lines);
  ASSERT_TRUE(settings) << settings.error();
  EXPECT_EQ(settings->backend.language, "pt-BR");
  EXPECT_TRUE(settings->engineer_on);
  const auto session = collector::session_record_from_json(whole(*session_file()));
  EXPECT_TRUE(session) << session.error();
  const auto book = collector::notebook_on_disk_from_json(whole(run.documents() / "notebook.json"));
  ASSERT_TRUE(book) << book.error();
  EXPECT_TRUE(book->book.track.has_value());
  // The recording never got its end mark: it reads up to its last whole block.
  auto reader = collector::ktf_reader_open(*recording());
  ASSERT_TRUE(reader) << reader.error();
  std::size_t frames = 0;
  for (;;) {
    auto frame = collector::ktf_next_frame(*reader);
    ASSERT_TRUE(frame) << "after " << frames << " frames: " << frame.error();
    if (!*frame) break;
    ++frames;
  }
  EXPECT_GT(frames, 100u);
}

// The processes whose executable is `exe`.
std::vector<pid_t> processes_of(const fs::path& exe) {
  std::vector<pid_t> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code read;
    if (fs::read_symlink(e.path() / "exe", read) == exe) out.push_back(std::stoi(name));
  }
  return out;
}

TEST_F(installed_program, updates_itself_to_its_next_version_and_keeps_the_old_one) {
  const fs::path root = rig().work / "root-update";
  const fs::path home = rig().work / "home-update";
  ASSERT_TRUE(rig().install(root, home)) << whole(rig().log());
  const std::string v = rig().version, next = rig().next_version;

  collector::testing::StubServer server{collector::testing::StubScheme::https};
  std::string manifest = whole(rig().next_packages / "update.json");
  const std::string package_url = server.url() + "/download/next.tar.gz";
  manifest.replace(manifest.find("@PACKAGE_URL@"), 13, package_url);
  server.on("GET", "/download/update.json", collector::testing::StubReply::json(manifest));
  server.on(
      "GET", "/download/next.tar.gz",
      collector::testing::StubReply::text(whole(rig().next_archive()), 200, "application/gzip"));
  // The loopback server's certificate as the whole trust store.
  const fs::path store = rig().work / "loopback-ca.pem";
  std::ofstream(store) << server.certificate_pem();

  const fs::path old_exe = fs::canonical(root / "versions" / v / "bin" / "wendivalo");
  Installed run(root / "current" / "bin" / "wendivalo", home,
                {"WENDIVALO_UPDATE_URL=" + server.url() + "/download/update.json",
                 "SSL_CERT_FILE=" + store.string()});
  ASSERT_TRUE(
      wait_for([&] { return client_of(run.pid, "Wendivalo") != 0; }, std::chrono::seconds(30)))
      << run.err();
  // Offered, installed: the old version ends with 0 and the new one runs.
  EXPECT_EQ(run.wait_end(std::chrono::seconds(60)), std::optional<int>(0)) << run.err();
  const std::string log = run.err();
  EXPECT_NE(log.find("[update] " + v + " → " + next + " offered (mandatory: true)\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(fs::read_symlink(root / "current"), fs::path("versions") / next);
  EXPECT_TRUE(fs::is_regular_file(old_exe)) << "the old version's folder went";
  const fs::path new_exe = fs::canonical(root / "versions" / next / "bin" / "wendivalo");
  EXPECT_EQ(version_of(new_exe), next);
  // The relaunched program is no child of this test: it goes at the end.
  struct EndAll {
    fs::path exe;
    ~EndAll() {
      for (pid_t p : processes_of(exe)) kill(p, SIGKILL);
    }
  } end_all{new_exe};
  std::vector<pid_t> relaunched;
  ASSERT_TRUE(wait_for([&] { return !(relaunched = processes_of(new_exe)).empty(); },
                       std::chrono::seconds(10)))
      << log;
  ASSERT_EQ(relaunched.size(), 1u);
  const pid_t new_pid = relaunched[0];
  EXPECT_TRUE(
      wait_for([&] { return client_of(new_pid, "Wendivalo") != 0; }, std::chrono::seconds(30)))
      << run.err();
  // The relaunched version finds nothing newer than itself.
  EXPECT_TRUE(wait_for([&] { return server.request_count() >= 3; }, std::chrono::seconds(20)))
      << run.err();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(new_pid, SIGTERM);
  EXPECT_TRUE(wait_for([&] { return processes_of(new_exe).empty(); }, std::chrono::seconds(15)));
  const std::string after = run.err();
  EXPECT_EQ(after.find("[update] " + next + " →"), std::string::npos) << after;
  EXPECT_NE(after.find("[app] SIGTERM received: stopping\n"), std::string::npos) << after;
  EXPECT_TRUE(fs::is_directory(root / "versions" / v));
}

}  // namespace
}  // namespace wendivalo::app
