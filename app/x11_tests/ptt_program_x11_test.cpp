// Push-to-talk in the program as the driver uses it: the program runs on an X
// server of its own (Xvfb), the test presses the button's key with XTest, and
// the microphone is ALSA's file device of the child's home, which plays a
// second of a tone and then silence. Each case replays the sample race so
// there is a race to ask about.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/tests/program_child.h"
#include "base/testing/test_paths.h"
#include "collector/testing/stub_server.h"
#include "collector/testing/temp_folder.h"

// Last: Xlib's macros (None, True, Status ...) would rewrite the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace wendivalo::ptt_program {
namespace {

using collector::testing::StubReply;
using collector::testing::StubServer;
using collector::testing::TempFolder;
using namespace std::chrono_literals;

// An Xvfb of the test's own on the first display number free, which the
// server itself picks and writes back.
class OwnDisplay {
 public:
  OwnDisplay() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("Xvfb"),
                    const_cast<char*>("-displayfd"),
                    const_cast<char*>("3"),
                    const_cast<char*>("-nolisten"),
                    const_cast<char*>("tcp"),
                    const_cast<char*>("-screen"),
                    const_cast<char*>("0"),
                    const_cast<char*>("640x480x24"),
                    nullptr};
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string number;
    pollfd in{fds[0], POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && ::poll(&in, 1, 10'000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    ::close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~OwnDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  OwnDisplay(const OwnDisplay&) = delete;
  OwnDisplay& operator=(const OwnDisplay&) = delete;

  const std::string& name() const { return name_; }

  // A press and release of the key, as a keyboard makes them.
  bool press(KeySym key) const {
    Display* display = XOpenDisplay(name_.c_str());
    if (display == nullptr) return false;
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, 0);
    XFlush(display);
    std::this_thread::sleep_for(100ms);
    XTestFakeKeyEvent(display, code, False, 0);
    XFlush(display);
    XCloseDisplay(display);
    return true;
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// The "P" key: its set-1 code, as the settings page saves it.
constexpr std::string_view kButton =
    R"({"device": "keyboard", "controller": "", "name": "P", "code": 25, "vendor": null,
        "product": null, "label": "P"})";

struct Case {
  bool microphone = true;
  bool engineer_on = true;
  bool closing_press = false;  // a second press just after the take ended on silence
};

struct PttRun {
  ChildRun child;
  std::vector<TimelineEntry> timeline;
  std::size_t asks = 0;
};

// Whether the server was asked a question within 10 s.
bool wait_for_ask(const StubServer& server) {
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < until) {
    for (const collector::testing::StubRequest& r : server.requests())
      if (r.path == "/v1/engineer/ask") return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

bool wait_for_log(const TempFolder& home, std::string_view text) {
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < until) {
    if (read_file(home / "stderr.txt").find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

PttRun run_case(const Case& c) {
  OwnDisplay display;
  EXPECT_FALSE(display.name().empty()) << "no Xvfb";
  StubServer server;
  server.otherwise(StubReply::json("{}"));
  server.on("POST", "/v1/engineer/ask",
            StubReply::json(R"({"question": "how is it going", "command": "",
                                "say": ["Copy that, keep going."]})"));
  TempFolder home;
  const std::filesystem::path config = home / "cfg" / "com.wendivalo.app";
  std::filesystem::create_directories(config);
  std::ofstream(config / "settings.json")
      << R"({"engineer_on": )" << (c.engineer_on ? "true" : "false")
      << R"(, "backend": {"url": "https://old.example", "token": "", "language": "en"},
             "dev_server": {"url": ")"
      << server.url() << R"(", "token": "ptt-token"},
             "ptt": {"enabled": true, "button": )"
      << kButton << R"(, "microphone": null}})";
  // The default capture device: a second of a 440 Hz tone at 48 kHz, then
  // silence; or a card that is not there.
  std::ofstream rc(home / ".asoundrc");
  if (c.microphone) {
    std::ofstream raw(home / "speech.raw", std::ios::binary);
    for (int i = 0; i < 4 * 48000; ++i) {
      const double tone = i < 48000 ? 0.4 * std::sin(2 * 3.141592653589793 * 440.0 * i / 48000) : 0;
      const auto sample = static_cast<std::int16_t>(tone * 32767);
      raw.write(reinterpret_cast<const char*>(&sample), sizeof sample);
    }
    rc << "pcm.!default {\n  type file\n  slave.pcm null\n  format raw\n  file \"/dev/null\"\n"
       << "  infile \"" << (home / "speech.raw").string() << "\"\n}\n";
  } else {
    rc << "pcm.!default {\n  type hw\n  card 99\n}\n";
  }
  rc.close();

  PttRun run;
  // The presses come once the race runs; the replay then ends by itself
  // (the signal is none).
  run.child = run_program(
      home,
      {"DISPLAY=" + display.name(), "XDG_CONFIG_HOME=" + (home / "cfg").string(),
       "WENDIVALO_REPLAY=" + std::string(test_paths::f1_sample) + "@4",
       "WENDIVALO_REPLAY_UNTIL=40"},
      0ms, 0,
      [&](pid_t) {
        EXPECT_TRUE(wait_for_log(home, "[ptt] listening for Keyboard · P"));
        EXPECT_TRUE(wait_for_log(home, "[radio]    12.0s"));
        EXPECT_TRUE(display.press(XK_p));
        if (!c.closing_press) return;
        // The take ended on the silence after the tone once its question is
        // asked; the driver's press to end it comes just after.
        EXPECT_TRUE(wait_for_ask(server));
        EXPECT_TRUE(display.press(XK_p));
      },
      60s);
  const std::vector<std::filesystem::path> folders = session_folders(home);
  EXPECT_EQ(folders.size(), 1u) << run.child.err;
  if (folders.size() == 1) run.timeline = read_timeline(folders[0]);
  for (const collector::testing::StubRequest& r : server.requests())
    run.asks += r.path == "/v1/engineer/ask";
  return run;
}

std::size_t count_of(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

TEST(ptt_program_x11, a_press_says_what_became_of_it) {
  // The three cases at once, each on its own X server.
  auto no_microphone = std::async(std::launch::async, run_case, Case{.microphone = false});
  auto engineer_off = std::async(std::launch::async, run_case, Case{.engineer_on = false});
  auto closing = std::async(std::launch::async, run_case, Case{.closing_press = true});

  {
    SCOPED_TRACE("no microphone");
    const PttRun run = no_microphone.get();
    EXPECT_EQ(run.child.status, 0) << run.child.err;
    EXPECT_NE(run.child.err.find("[ptt] pressed Keyboard · P\n"), std::string::npos)
        << run.child.err;
    EXPECT_NE(run.child.err.find("[ptt] no microphone found\n"), std::string::npos)
        << run.child.err;
    EXPECT_EQ(run.asks, 0u);
  }
  {
    SCOPED_TRACE("the engineer off");
    const PttRun run = engineer_off.get();
    EXPECT_EQ(run.child.status, 0) << run.child.err;
    EXPECT_NE(run.child.err.find("[ptt] question not asked: the engineer is off\n"),
              std::string::npos)
        << run.child.err;
    EXPECT_EQ(run.asks, 0u);
  }
  {
    SCOPED_TRACE("the closing press");
    const PttRun run = closing.get();
    EXPECT_EQ(run.child.status, 0) << run.child.err;
    const std::string& err = run.child.err;
    EXPECT_EQ(count_of(err, "[ptt] pressed Keyboard · P\n"), 2u) << err;
    EXPECT_NE(err.find("[ptt] the take had ended already: the press closes it\n"),
              std::string::npos)
        << err;
    // One take, one question; its answer is said, and the driver's turn
    // began once, before it.
    EXPECT_EQ(run.asks, 1u) << err;
    std::optional<double> answered;
    std::size_t turns = 0;
    for (const TimelineEntry& e : run.timeline) {
      const auto text = [&](std::string_view key) {
        const base::json::Value* v = e.data.find(key);
        return v ? v->text : std::string();
      };
      if (e.event == "radio_line" && text("source") == "answer" &&
          text("text") == "Copy that, keep going.")
        answered = e.data.find("t_s")->floating;
      if (e.event == "guard" && text("outcome") == "lines wait: the driver is talking") ++turns;
    }
    EXPECT_TRUE(answered) << err;
    EXPECT_EQ(turns, 1u) << err;
  }
}

}  // namespace
}  // namespace wendivalo::ptt_program
