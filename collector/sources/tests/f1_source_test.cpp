/*
 * Drives the F1 source through real UDP sockets on loopback and checks what it leaves behind:
 * timeline events, the live status, the settings file and the recorded images. The fixture's
 * start() configures a source, the first pass() checks the settings and binds, and deliver() sends
 * a datagram and runs the pass that reads it, while take() hands over a receive result without any
 * socket. Waiting times are tested by moving the source's stored time points into the past, so no
 * test sleeps for them. The free-standing tests check the settings verdict alone, with ports
 * really held by sockets.
 */
#include "collector/sources/f1_source.h"

#include <arpa/inet.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/files.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "base/testing/test_paths.h"
#include "collector/engineer/engineer.h"
#include "collector/recording/ktf_reader.h"
#include "collector/session/session_folder.h"
#include "collector/sources/udp_socket.h"
#include "collector/status/live_status.h"
#include "collector/status/timeline_writer.h"
#include "collector/testing/temp_folder.h"
#include "f1/packet.h"
#include "f1/testing/packet_encoder.h"
#include "f1/testing/sample_packets.h"

namespace wendivalo::collector {
namespace {

namespace fs = std::filesystem;
namespace json = base::json;
using namespace std::chrono_literals;
using testing::TempFolder;

// `n` consecutive ports on 127.0.0.1 that are free now, below the range the
// system hands out for port 0.
std::uint16_t free_ports(int n) {
  // Process id and clock are mixed into the seed so that test processes running side by side are
  // unlikely to pick the same ports.
  std::mt19937 random(static_cast<unsigned>(::getpid()) ^
                      static_cast<unsigned>(LoopClock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 200; ++attempt) {
    // Bases run from 20000 to 29999. Even the longest run asked for here, 22 ports, ends at 30020
    // at the latest, so the sum stays within 16 bits.
    auto base = static_cast<std::uint16_t>(20000 + random() % 10000);
    bool all = true;
    for (int i = 0; i < n && all; ++i) all = udp_port_free(static_cast<std::uint16_t>(base + i));
    if (all) return base;
  }
  ADD_FAILURE() << "no run of " << n << " free ports";
  // Port 0 marks the failure; a test that goes on with it would bind whatever port the system
  // picks.
  return 0;
}

// Plays the other program that occupies a port. The port stays taken only as long as the returned
// socket lives, so the caller has to keep it in a variable.
UdpSocket hold(std::uint16_t port) {
  auto socket = udp_bind_loopback(port);
  EXPECT_TRUE(socket) << "port " << port << ": " << socket.error();
  return socket ? std::move(*socket) : UdpSocket{};
}

void send_to(std::uint16_t port, std::span<const std::byte> bytes) {
  // One sender serves the whole test process, on a port the system chooses at the first call.
  static UdpSocket sender = std::move(*udp_bind_loopback(0));
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ssize_t n = ::sendto(sender.fd(), bytes.data(), bytes.size(), 0,
                       reinterpret_cast<const sockaddr*>(&to), sizeof to);
  // An ASSERT in a helper returns from the helper only: the test is marked failed but continues
  // after the call.
  ASSERT_EQ(n, static_cast<ssize_t>(bytes.size())) << std::strerror(errno);
}

std::optional<std::vector<std::byte>> real_datagram(const std::string& name) {
  auto bytes = base::read_file(fs::path(wendivalo::test_paths::shared_data) / "f1-2025" / name);
  if (!bytes) return std::nullopt;
  const auto* p = reinterpret_cast<const std::byte*>(bytes->data());
  return std::vector<std::byte>(p, p + bytes->size());
}

// A macro rather than a function, because GTEST_SKIP returns from the function it stands in and so
// has to stand in the test body. The optional keeps its own name in that scope, since the vector
// reference points into it.
#define REAL_DATAGRAM(var, name)                                                              \
  auto var##_read = real_datagram(name);                                                      \
  if (!var##_read)                                                                            \
    GTEST_SKIP() << "no " name " under " << wendivalo::test_paths::shared_data << "/f1-2025"; \
  const std::vector<std::byte>& var = *var##_read

// The session uid is set by the caller because it decides whether a packet counts: the tests use 0
// for the menus and any other value for a session.
std::vector<std::byte> encoded(std::uint16_t format, std::uint8_t id, std::uint64_t uid) {
  f1::F1Packet packet = f1::testing::f1_sample_packet(format, id);
  packet.header.session_uid = uid;
  return f1::testing::f1_encode_packet(packet);
}

// Starts from the sample of packet id 3 for its header and replaces the body, so the result
// differs from an accepted event only in what it reports.
std::vector<std::byte> button_event(std::uint16_t format) {
  f1::F1Packet packet = f1::testing::f1_sample_packet(format, 3);
  f1::F1Event event;
  event.code = {'B', 'U', 'T', 'N'};
  event.detail = f1::F1EventButtons{0x20};
  packet.body = event;
  return f1::testing::f1_encode_packet(packet);
}

std::string settings_xml(const std::string& udp) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<hardware_settings_config "
         "version=\"3\">\r\n"
         "  <motion>\r\n    " +
         udp + "\r\n  </motion>\r\n</hardware_settings_config>\r\n";
}

// The element is built as exact text because a test searches the rewritten file for it: everything
// except the enabled flag and the port must come back unchanged, including the attribute order.
std::string udp_element(bool enabled, const std::string& ip, std::uint16_t port,
                        const std::string& format = "2025", bool broadcast = false) {
  return "<udp enabled=\"" + std::string(enabled ? "true" : "false") + "\" broadcast=\"" +
         (broadcast ? "true" : "false") + "\" ip=\"" + ip + "\" port=\"" + std::to_string(port) +
         "\" sendRate=\"20\" format=\"" + format + "\" yourTelemetry=\"restricted\" />";
}

// One timeline line. The sorted keys matter for hand-written expectations: a ready verdict reads
// {"port":...,"state":"ready"} here, while f1_setup_to_value on its own puts the state first.
struct Event {
  std::string event;
  std::string data;  // compact, keys sorted
  bool operator==(const Event&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, in place of
// a dump of the object's bytes.
void PrintTo(const Event& e, std::ostream* os) { *os << e.event << " " << e.data; }

class F1SourceTest : public ::testing::Test {
 protected:
  // Builds a fresh folder, status, timeline and engine. The silence test also calls it once per
  // table row, so nothing here may depend on being run only once.
  void SetUp() override {
    folder_ = std::make_shared<SessionFolder>();
    folder_->path = recordings_.path();
    folder_->start = LoopClock::now();
    folder_->status = std::make_shared<SharedLiveStatus>();
    auto timeline = TimelineWriter::create(recordings_.path() / "timeline.jsonl");
    ASSERT_TRUE(timeline) << timeline.error();
    folder_->timeline = std::move(*timeline);
    state_.engine = engineer_state_new(std::nullopt, "test", "en");
    // The engine and the source share one folder object, so what either of them records ends up in
    // the same timeline and status.
    state_.engine.folder = folder_;
  }

  // Replaces the whole source, including its socket, counters and time points. Without documents
  // there is no settings file to judge, so the timeline then starts with f1_listening and has no
  // f1_setup line before it.
  void start(std::uint16_t port, bool with_documents) {
    CollectorConfig config;
    if (with_documents) config.documents_dir = documents_.path();
    config.f1_port = port;
    state_.f1 = f1_source_new(config);
  }

  fs::path settings_path() const {
    return documents_.path() / "My Games" / "F1 25" / "hardwaresettings" /
           "hardware_settings_config.xml";
  }
  void write_settings(const std::string& udp) {
    fs::create_directories(settings_path().parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the next pass reads it. Binary mode keeps the CRLF line ends as given.
    std::ofstream(settings_path(), std::ios::binary) << settings_xml(udp);
  }
  std::string settings_text() const {
    auto text = base::read_file(settings_path());
    // A placeholder instead of a failure, so the comparison in the test fails and shows what
    // happened.
    return text ? *text : "<unreadable>";
  }

  void pass() {
    auto r = f1_source_pass(state_, *folder_);
    ASSERT_TRUE(r) << r.error();
  }
  // Feeds one receive result directly to the source, for errors that a real loopback socket cannot
  // be made to return on demand. For a datagram, the buffer holds the bytes and the result their
  // count.
  void take(const UdpReceived& received, std::span<const std::byte> buffer = {}) {
    auto r = f1_source_take(state_, *folder_, received, buffer);
    ASSERT_TRUE(r) << r.error();
  }
  // Sends one datagram and runs the pass that receives it.
  void deliver(std::span<const std::byte> bytes) {
    ASSERT_TRUE(state_.f1.socket) << "nothing listening";
    // Sent to the port the source settled on, which need not be the configured one. Loopback
    // delivery is immediate, so the datagram is already queued when the pass starts.
    send_to(state_.f1.port, bytes);
    pass();
  }

  // Replaces the whole game list with a single f1_25 entry; the running flag is what decides
  // whether the settings file may be rewritten.
  void set_games(bool installed, bool running) {
    folder_->status->with([&](LiveStatus& s) {
      GameEntry g;
      g.id = "f1_25";
      g.installed = installed;
      g.running = running;
      s.games = {g};
    });
  }
  std::optional<F1Link> link() {
    // A copy leaves the lock with the lambda, so the tests can compare its fields without holding
    // the status.
    return folder_->status->with([](LiveStatus& s) { return s.f1; });
  }

  // The images f1.ktf holds, in order.
  std::vector<std::vector<std::byte>> recorded_images() {
    std::vector<std::vector<std::byte>> recorded;
    auto reader = ktf_reader_open(recordings_.path() / "f1.ktf");
    EXPECT_TRUE(reader) << reader.error();
    if (!reader) return recorded;
    while (true) {
      auto frame = ktf_next_frame(*reader);
      EXPECT_TRUE(frame) << frame.error();
      // An empty frame is the regular end of the file, an error has already been reported above;
      // both end the loop, and the images read so far are returned.
      if (!frame || !*frame) break;
      // The source is expected to write images only: std::get throws on any other kind of frame,
      // which fails the test.
      recorded.push_back(std::get<KtfImage>(**frame).bytes);
    }
    return recorded;
  }

  // Every timeline line so far.
  std::vector<Event> events() {
    // Without the flush, lines still held by the writer would be missing from the file read below.
    EXPECT_TRUE(timeline_flush(*folder_));
    std::vector<Event> out;
    std::ifstream in(recordings_.path() / "timeline.jsonl");
    for (std::string line; std::getline(in, line);) {
      auto v = json::parse(line);
      if (!v) {
        ADD_FAILURE() << v.error();
        continue;
      }
      out.push_back({v->find("event")->text, json::write_compact(*v->find("data"))});
    }
    return out;
  }
  std::vector<std::string> named(const std::string& event) {
    std::vector<std::string> out;
    for (const Event& e : events()) {
      if (e.event == event) out.push_back(e.data);
    }
    return out;
  }

  // The temporary folders are declared first and so destroyed last, after the source and the
  // session folder have let go of the files inside them.
  TempFolder recordings_;
  TempFolder documents_;
  std::shared_ptr<SessionFolder> folder_;
  LoopState state_;
};

std::string port_data(std::uint16_t port) { return "{\"port\":" + std::to_string(port) + "}"; }

// ---- f1_setup_status ----

TEST(f1_setup_status, decides_by_the_settings_the_game_and_the_ports) {
  const std::uint16_t p = free_ports(22);
  ASSERT_NE(p, 0);
  auto at = [&](int i) { return static_cast<std::uint16_t>(p + i); };
  auto settings = [](bool enabled, std::string ip, std::uint16_t port,
                     std::optional<std::uint16_t> format, bool broadcast = false) {
    f1::F1UdpSettings s;
    s.enabled = enabled;
    s.ip = std::move(ip);
    s.port = port;
    s.format = format;
    s.broadcast = broadcast;
    return std::optional<f1::F1UdpSettings>(s);
  };
  // One case: the inputs of the verdict, the ports to occupy while it is worked out, and the
  // expected verdict.
  struct Row {
    const char* name;
    std::optional<f1::F1UdpSettings> settings;
    bool running;
    std::vector<std::uint16_t> held;     // by another program
    std::optional<std::uint16_t> bound;  // by the source itself
    std::string want;                    // the status form
  };
  // Verdicts are compared in their JSON form, which covers the kind and all published fields at
  // once and reads well in a failure message.
  auto want = [](const F1Setup& s) { return json::write_compact(f1_setup_to_value(s)); };
  const Row rows[] = {
      {"no settings", std::nullopt, false, {}, std::nullopt, want(F1SetupNotFound{})},
      {"off, closed",
       settings(false, "127.0.0.1", 20777, 2025),
       false,
       {},
       std::nullopt,
       want(F1SetupTurnOn{at(0)})},
      {"off, running",
       settings(false, "127.0.0.1", 20777, 2025),
       true,
       {},
       std::nullopt,
       want(F1SetupCloseGame{})},
      {"off, preferred taken",
       settings(false, "127.0.0.1", 20777, 2025),
       false,
       {at(0), at(1)},
       std::nullopt,
       want(F1SetupTurnOn{at(2)})},
      {"off, preferred is ours",
       settings(false, "127.0.0.1", 20777, 2025),
       false,
       {},
       at(0),
       want(F1SetupTurnOn{at(0)})},
      {"elsewhere",
       settings(true, "192.168.1.20", at(5), 2025),
       true,
       {},
       std::nullopt,
       want(F1SetupElsewhere{"192.168.1.20", at(5), false})},
      {"broadcasting from loopback",
       settings(true, "127.0.0.1", at(5), 2025, true),
       false,
       {},
       std::nullopt,
       want(F1SetupElsewhere{"127.0.0.1", at(5), true})},
      {"ready 2025 to localhost",
       settings(true, "localhost", at(3), 2025),
       true,
       {},
       std::nullopt,
       want(F1SetupReady{at(3)})},
      {"ready 2026 to 127.0.0.5",
       settings(true, "127.0.0.5", at(3), 2026),
       false,
       {},
       std::nullopt,
       want(F1SetupReady{at(3)})},
      {"no format, closed",
       settings(true, "127.0.0.1", at(3), std::nullopt),
       false,
       {},
       std::nullopt,
       want(F1SetupTurnOn{at(3)})},
      {"no format, running",
       settings(true, "127.0.0.1", at(3), std::nullopt),
       true,
       {},
       std::nullopt,
       want(F1SetupCloseGame{})},
      {"format 2024, closed",
       settings(true, "127.0.0.1", at(3), 2024),
       false,
       {},
       std::nullopt,
       want(F1SetupTurnOn{at(3)})},
      {"format 2024, running",
       settings(true, "127.0.0.1", at(3), 2024),
       true,
       {},
       std::nullopt,
       want(F1SetupCloseGame{})},
      {"game's port is ours",
       settings(true, "127.0.0.1", at(3), 2025),
       true,
       {},
       at(3),
       want(F1SetupReady{at(3)})},
      {"game's port taken",
       settings(true, "127.0.0.1", at(3), 2025),
       true,
       {at(3)},
       std::nullopt,
       want(F1SetupOtherApp{at(3), at(0)})},
      {"game's port is the preferred one, taken",
       settings(true, "127.0.0.1", at(0), 2025),
       true,
       {at(0)},
       std::nullopt,
       want(F1SetupOtherApp{at(0), at(1)})},
      {"taken, ours further up",
       settings(true, "127.0.0.1", at(0), 2025),
       false,
       {at(0), at(1)},
       at(2),
       want(F1SetupOtherApp{at(0), at(2)})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Declared inside the loop so that each row's sockets close before the next row, which expects
    // those ports to be free again.
    std::vector<UdpSocket> sockets;
    for (std::uint16_t port : row.held) sockets.push_back(hold(port));
    // The source's own port is really occupied too. A plain free-port test would call it taken, so
    // these rows show that the bound port is exempt.
    if (row.bound) sockets.push_back(hold(*row.bound));
    EXPECT_EQ(want(f1_setup_status(row.settings, row.running, p, row.bound)), row.want);
  }
}

TEST(f1_setup_status, falls_back_to_the_preferred_port_after_twenty_taken) {
  const std::uint16_t p = free_ports(21);
  ASSERT_NE(p, 0);
  std::vector<UdpSocket> taken;
  // Ports p to p+19 are held and p+20 is free. The free one must not be found, because only twenty
  // candidates are looked at.
  for (int i = 0; i < 20; ++i) taken.push_back(hold(static_cast<std::uint16_t>(p + i)));
  f1::F1UdpSettings off;
  EXPECT_EQ(json::write_compact(f1_setup_to_value(f1_setup_status(off, false, p, std::nullopt))),
            json::write_compact(f1_setup_to_value(F1SetupTurnOn{p})))
      << "the 21st port is never tried";

  // Here the game's port is the taken one. With no candidate left, the port offered as ours is the
  // preferred one as well, so both fields name p.
  f1::F1UdpSettings taken_port;
  taken_port.enabled = true;
  taken_port.format = 2025;
  taken_port.port = p;
  EXPECT_EQ(
      json::write_compact(f1_setup_to_value(f1_setup_status(taken_port, true, p, std::nullopt))),
      json::write_compact(f1_setup_to_value(F1SetupOtherApp{p, p})));
}

TEST(f1_setup_status, candidates_stop_at_the_last_port) {
  if (!udp_port_free(65535)) GTEST_SKIP() << "port 65535 is in use on this machine";
  f1::F1UdpSettings off;
  // The preferred port is already the highest 16-bit value; counting on would wrap round to port
  // 0, which means "any port" to the system.
  EXPECT_EQ(
      json::write_compact(f1_setup_to_value(f1_setup_status(off, false, 65535, std::nullopt))),
      R"({"state":"turn_on","port":65535})");
  UdpSocket held = hold(65535);
  EXPECT_EQ(
      json::write_compact(f1_setup_to_value(f1_setup_status(off, false, 65535, std::nullopt))),
      R"({"state":"turn_on","port":65535})")
      << "every candidate is 65535; none free gives the preferred port";
}

// ---- the settings check ----

TEST_F(F1SourceTest, no_settings_file_is_published_once_and_the_preferred_port_binds) {
  const std::uint16_t p = free_ports(1);
  start(p, true);
  pass();
  // The order is part of the expectation: the settings verdict comes first because it decides
  // which port is bound.
  EXPECT_EQ(events(), (std::vector<Event>{{"f1_setup", R"({"state":"not_found"})"},
                                          {"f1_listening", port_data(p)}}));
  ASSERT_TRUE(state_.f1.socket);
  EXPECT_EQ(udp_local_port(*state_.f1.socket), p);
  std::optional<F1Link> f1 = link();
  ASSERT_TRUE(f1);
  EXPECT_EQ(f1->port, p);
  EXPECT_FALSE(f1->error);
  EXPECT_EQ(json::write_compact(f1_setup_to_value(f1->setup)), R"({"state":"not_found"})");

  // 9.5 s is 9 whole seconds: not yet; 10 s: the check runs, with the same verdict.
  const auto nine_and_a_half = LoopClock::now() - 9500ms;
  state_.f1.last_check = nine_and_a_half;
  pass();
  // The check stamps its time when it runs, so an untouched time point proves that it was skipped.
  EXPECT_EQ(state_.f1.last_check, nine_and_a_half);
  state_.f1.last_check = LoopClock::now() - 10s;
  pass();
  EXPECT_GT(*state_.f1.last_check, LoopClock::now() - 1s);
  // The verdict was worked out again but is the same as before, and only a change is written to
  // the timeline.
  EXPECT_EQ(named("f1_setup").size(), 1u);
}

TEST_F(F1SourceTest, telemetry_off_with_the_game_closed_is_turned_on_here) {
  const std::uint16_t p = free_ports(1);
  write_settings(udp_element(false, "127.0.0.1", 20777));
  // Installed but not running is the state in which the source may edit the game's file.
  set_games(true, false);
  start(p, true);
  pass();
  // Written through the JSON writer so that characters of the path that need escaping match the
  // timeline's form.
  const std::string file_json = json::write_compact(json::make_text(settings_path().string()));
  // The timeline goes straight to "ready": the file is repaired within the check, so "turn_on" is
  // never published. The port in the file is the preferred one, not the 20777 it held before.
  EXPECT_EQ(
      events(),
      (std::vector<Event>{
          {"f1_setup_turned_on", "{\"file\":" + file_json + ",\"port\":" + std::to_string(p) + "}"},
          {"f1_setup", "{\"port\":" + std::to_string(p) + ",\"state\":\"ready\"}"},
          {"f1_listening", port_data(p)}}));
  EXPECT_NE(settings_text().find(udp_element(true, "127.0.0.1", p)), std::string::npos)
      << settings_text();
  EXPECT_EQ(json::write_compact(f1_setup_to_value(link()->setup)),
            "{\"state\":\"ready\",\"port\":" + std::to_string(p) + "}");

  // The next check finds the file pointing at the port the source holds.
  state_.f1.last_check = LoopClock::now() - 10s;
  pass();
  // The port is now in use, but by the source itself. If that counted as another program, the
  // verdict would change and add a fourth event.
  EXPECT_EQ(events().size(), 3u);
}

TEST_F(F1SourceTest, telemetry_off_while_the_game_runs_is_left_alone) {
  const std::uint16_t p = free_ports(1);
  write_settings(udp_element(false, "127.0.0.1", 20777));
  const std::string before = settings_text();
  // The only difference from the test before: with the game running, the file has to stay as it
  // is, down to the byte.
  set_games(true, true);
  start(p, true);
  pass();
  // Listening starts all the same, on the preferred port.
  EXPECT_EQ(events(), (std::vector<Event>{{"f1_setup", R"({"state":"close_game"})"},
                                          {"f1_listening", port_data(p)}}));
  EXPECT_EQ(settings_text(), before);
}

TEST_F(F1SourceTest, a_port_held_by_another_program_moves_the_source_to_ours) {
  const std::uint16_t p = free_ports(2);
  // Held by name until the end of the test; as a discarded temporary it would release the port at
  // once.
  UdpSocket other = hold(p);
  write_settings(udp_element(true, "127.0.0.1", p));
  set_games(true, true);
  // The game's port and the preferred one are the same here and both taken, so the search moves on
  // to p+1.
  start(p, true);
  pass();
  const std::string ours = std::to_string(p + 1);
  EXPECT_EQ(events(),
            (std::vector<Event>{{"f1_setup", "{\"ours\":" + ours + ",\"port\":" +
                                                 std::to_string(p) + ",\"state\":\"other_app\"}"},
                                {"f1_listening", "{\"port\":" + ours + "}"}}));
  EXPECT_EQ(state_.f1.port, p + 1);
  EXPECT_EQ(link()->port, p + 1);
}

TEST_F(F1SourceTest, telemetry_sent_elsewhere_keeps_the_preferred_port) {
  const std::uint16_t p = free_ports(1);
  write_settings(udp_element(true, "192.168.1.20", 20999, "2025", true));
  start(p, true);
  pass();
  EXPECT_EQ(events(),
            (std::vector<Event>{
                {"f1_setup",
                 R"({"broadcast":true,"ip":"192.168.1.20","port":20999,"state":"elsewhere"})"},
                {"f1_listening", port_data(p)}}));
  // Port 20999 belongs to another address, so binding it here would receive nothing; the source
  // stays on its preferred port.
  EXPECT_EQ(state_.f1.port, p);
}

TEST_F(F1SourceTest, a_changed_verdict_moves_the_socket_to_the_new_port_at_once) {
  const std::uint16_t p = free_ports(6);
  write_settings(udp_element(true, "127.0.0.1", p));
  start(p, true);
  pass();
  ASSERT_TRUE(state_.f1.socket);
  state_.f1.last_bind = LoopClock::now();  // a closed socket would otherwise wait 5 s

  write_settings(udp_element(true, "127.0.0.1", static_cast<std::uint16_t>(p + 5)));
  state_.f1.last_check = LoopClock::now() - 10s;
  pass();
  // Both bindings are listed after a single further pass. A move to another port closes the old
  // socket and binds anew at once; the 5 s wait is for failed binds.
  EXPECT_EQ(named("f1_listening"),
            (std::vector<std::string>{port_data(p), port_data(static_cast<std::uint16_t>(p + 5))}));
  ASSERT_TRUE(state_.f1.socket);
  // Asks the socket itself, so a port number updated without a real rebind would be noticed.
  EXPECT_EQ(udp_local_port(*state_.f1.socket), p + 5);
}

TEST_F(F1SourceTest, a_recheck_request_while_packets_flow_runs_the_check_next_pass) {
  const std::uint16_t p = free_ports(1);
  write_settings(udp_element(true, "127.0.0.1", p));
  start(p, true);
  pass();
  // The packet sets the time of the last data, and while that is recent the regular check stays
  // off.
  deliver(encoded(2025, 1, 77));
  ASSERT_TRUE(state_.f1.last_data);

  write_settings(udp_element(true, "10.0.0.9", p));
  // A minute is far past the 10 s interval, so only the flowing data can hold the check back.
  state_.f1.last_check = LoopClock::now() - 60s;
  pass();
  EXPECT_EQ(named("f1_setup").size(), 1u) << "no check while data flows";

  // The request is a counter, not a flag: raising it makes it differ from the value the source has
  // served, and the source never needs to reset it.
  folder_->status->with([](LiveStatus& s) { s.recheck_setup += 1; });
  pass();
  EXPECT_EQ(named("f1_setup").back(), "{\"broadcast\":false,\"ip\":\"10.0.0.9\",\"port\":" +
                                          std::to_string(p) + ",\"state\":\"elsewhere\"}");
  pass();
  EXPECT_EQ(named("f1_setup").size(), 2u) << "a request is served once";
}

// ---- binding ----

TEST_F(F1SourceTest, a_bind_failure_shows_in_the_status_and_is_retried_after_5_s) {
  const std::uint16_t p = free_ports(1);
  // An optional, so that the test can free the port halfway through by resetting it.
  std::optional<UdpSocket> other = hold(p);
  start(p, false);
  pass();
  EXPECT_TRUE(events().empty()) << "no timeline event for a bind failure";
  EXPECT_FALSE(state_.f1.socket);
  ASSERT_TRUE(state_.f1.last_bind);
  std::optional<F1Link> f1 = link();
  ASSERT_TRUE(f1);
  // The port and the system's own message together make the text shown to the user.
  EXPECT_EQ(f1->error, "port " + std::to_string(p) + ": Address already in use");
  EXPECT_EQ(f1->port, p);
  EXPECT_FALSE(f1->connected);

  other.reset();
  // The age is cut to whole seconds before it is compared, so 4.9 s count as 4 and the limit of 5
  // is not reached.
  state_.f1.last_bind = LoopClock::now() - 4900ms;
  pass();
  EXPECT_FALSE(state_.f1.socket) << "4.9 s is 4 whole seconds";

  state_.f1.last_bind = LoopClock::now() - 5s;
  pass();
  ASSERT_TRUE(state_.f1.socket);
  EXPECT_EQ(named("f1_listening"), std::vector<std::string>{port_data(p)});
  // A successful bind has to clear the old error, or the status would show a failure beside a
  // working link.
  EXPECT_FALSE(link()->error);
}

// ---- receiving ----

TEST_F(F1SourceTest, real_datagrams_connect_the_link_and_are_all_recorded) {
  REAL_DATAGRAM(session, "01-session.bin");
  REAL_DATAGRAM(lap_data, "02-lap-data.bin");
  REAL_DATAGRAM(participants, "04-participants.bin");
  REAL_DATAGRAM(telemetry, "06-car-telemetry.bin");
  const std::uint16_t p = free_ports(1);
  start(p, false);
  pass();
  const std::vector<std::byte>* sent[] = {&session, &lap_data, &participants, &telemetry};
  for (const auto* d : sent) deliver(*d);

  // Four datagrams give a single f1_connected, because only the first one after a silence
  // announces the link.
  EXPECT_EQ(events(), (std::vector<Event>{{"f1_listening", port_data(p)},
                                          {"f1_connected", R"({"format":2025})"}}));
  EXPECT_TRUE(fs::exists(recordings_.path() / "meta.json"));
  EXPECT_TRUE(folder_->has_frames);
  std::optional<F1Link> f1 = link();
  ASSERT_TRUE(f1);
  EXPECT_TRUE(f1->connected);
  // Track and session both come from the session packet sent first, and the later packets must not
  // wipe them.
  EXPECT_EQ(f1->track, "Melbourne");
  EXPECT_EQ(f1->session, "race");
  EXPECT_EQ(f1->port, p);
  EXPECT_FALSE(f1->error);

  // Ending the source finishes f1.ktf, so this has to come before the recording is read back.
  ASSERT_TRUE(f1_source_end(state_.f1));
  EXPECT_FALSE(state_.f1.socket);
  const std::vector<std::vector<std::byte>> recorded = recorded_images();
  ASSERT_EQ(recorded.size(), 4u);
  // The recording holds the raw datagrams, byte for byte and in the order of arrival, without
  // thinning them out.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(recorded[i], *sent[i]) << i;
}

TEST_F(F1SourceTest, a_burst_already_queued_is_taken_in_one_pass_in_order) {
  REAL_DATAGRAM(session, "01-session.bin");
  REAL_DATAGRAM(lap_data, "02-lap-data.bin");
  REAL_DATAGRAM(participants, "04-participants.bin");
  const std::uint16_t p = free_ports(1);
  start(p, false);
  pass();
  const std::vector<std::byte>* sent[] = {&session, &lap_data, &participants};
  // Sent directly instead of through deliver(), which would run a pass after each one; here all
  // three wait in the socket's queue before the single pass below.
  for (const auto* d : sent) send_to(p, *d);
  pass();
  std::optional<F1Link> f1 = link();
  ASSERT_TRUE(f1);
  EXPECT_EQ(f1->track, "Melbourne") << "the session packet, the first of the burst";

  ASSERT_TRUE(f1_source_end(state_.f1));
  const std::vector<std::vector<std::byte>> recorded = recorded_images();
  ASSERT_EQ(recorded.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(recorded[i], *sent[i]) << i;
}

TEST_F(F1SourceTest, menus_and_button_events_are_dropped_unrecorded) {
  const std::uint16_t p = free_ports(1);
  start(p, false);
  pass();
  deliver(encoded(2025, 2, 0));  // lap data from the menus
  deliver(button_event(2025));
  deliver(button_event(2026));
  // Read without the macro: when the sample file is absent, only this step is left out and the
  // rest of the test still runs.
  if (auto real = real_datagram("03-event-BUTN.bin")) deliver(*real);
  // A dropped packet leaves no trace at all: no time of last data, no writer, and so no empty
  // f1.ktf in the folder.
  EXPECT_FALSE(state_.f1.last_data);
  EXPECT_FALSE(state_.f1.writer);
  EXPECT_FALSE(fs::exists(recordings_.path() / "f1.ktf"));
  EXPECT_FALSE(folder_->has_frames);
  EXPECT_FALSE(link()->connected);
  EXPECT_TRUE(named("f1_connected").empty());

  // The same packet kind as the first one above, now with a session uid that is not zero, is
  // accepted and connects the link.
  deliver(encoded(2026, 2, 5));
  EXPECT_EQ(named("f1_connected"), std::vector<std::string>{R"({"format":2026})"});
  EXPECT_TRUE(link()->connected);
}

TEST_F(F1SourceTest, stray_and_oversize_datagrams_are_dropped_and_the_socket_kept) {
  const std::uint16_t p = free_ports(1);
  start(p, false);
  pass();
  // Preset so that the reset to 0 becomes visible: a datagram too large to use still shows that
  // the socket works, and so ends the row of errors.
  state_.f1.hiccups = 7;
  const std::vector<std::byte> oversize(3000, std::byte{0x5a});
  deliver(oversize);
  EXPECT_EQ(state_.f1.hiccups, 0u);
  deliver(std::vector<std::byte>(40, std::byte{1}));
  EXPECT_TRUE(state_.f1.socket);
  EXPECT_FALSE(state_.f1.last_data);
  EXPECT_EQ(events().size(), 1u) << "only f1_listening";

  // A valid packet through the same socket shows that the dropped ones did no harm to it.
  deliver(encoded(2025, 6, 9));
  EXPECT_TRUE(state_.f1.last_data);
}

// ---- receive errors ----

TEST_F(F1SourceTest, fifty_tolerated_errors_make_one_hiccup_and_the_fifty_first_closes) {
  const std::uint16_t p = free_ports(1);
  start(p, false);
  pass();
  // Tolerated errors are those a UDP socket survives, so the source counts them instead of closing
  // straight away.
  const UdpReceiveError reset{UdpErrorClass::tolerated, ECONNRESET, "Connection reset by peer"};
  for (int i = 0; i < 50; ++i) take(reset);
  // Only the first error of a row is written, so a burst cannot flood the timeline.
  EXPECT_EQ(named("f1_socket_hiccup"),
            std::vector<std::string>{R"({"error":"Connection reset by peer"})"});
  EXPECT_TRUE(state_.f1.socket);
  EXPECT_EQ(state_.f1.hiccups, 50u);

  // The limit is 50 in a row: the count stands at 50 with the socket open, and one more closes it
  // and starts the count again at 0.
  take(reset);
  EXPECT_EQ(named("f1_socket_error"),
            std::vector<std::string>{R"({"error":"Connection reset by peer"})"});
  EXPECT_FALSE(state_.f1.socket);
  EXPECT_EQ(state_.f1.hiccups, 0u);
  // Closing stamps the bind time, which is what makes the next pass wait instead of binding again
  // at once.
  ASSERT_TRUE(state_.f1.last_bind);

  pass();
  EXPECT_FALSE(state_.f1.socket) << "the rebind waits 5 s";
  state_.f1.last_bind = LoopClock::now() - 5s;
  pass();
  EXPECT_TRUE(state_.f1.socket);
  EXPECT_EQ(named("f1_listening").size(), 2u);
}

TEST_F(F1SourceTest, a_datagram_ends_a_row_of_hiccups_and_other_errors_close_at_once) {
  const std::uint16_t p = free_ports(1);
  start(p, false);
  pass();
  const UdpReceiveError interrupted{UdpErrorClass::tolerated, EINTR, "Interrupted system call"};
  take(interrupted);
  take(interrupted);
  take(UdpReceiveError{UdpErrorClass::timeout, EAGAIN, "Resource temporarily unavailable"});
  EXPECT_EQ(state_.f1.hiccups, 2u) << "a time-out neither counts nor ends the row";
  // Ten zero bytes are no F1 packet, yet receiving them is enough to end the row.
  const std::vector<std::byte> junk(10, std::byte{0});
  take(UdpDatagram{junk.size()}, junk);
  take(interrupted);
  // The error after the datagram opens a new row and is written again, which makes two. Without
  // the reset it would only have been the third of the first row.
  EXPECT_EQ(named("f1_socket_hiccup").size(), 2u);
  EXPECT_TRUE(state_.f1.socket);

  // An error of any other class closes the socket the first time it occurs, without counting.
  take(UdpReceiveError{UdpErrorClass::other, EBADF, "Bad file descriptor"});
  EXPECT_EQ(named("f1_socket_error"),
            std::vector<std::string>{R"({"error":"Bad file descriptor"})"});
  EXPECT_FALSE(state_.f1.socket);
}

TEST_F(F1SourceTest, a_refusal_reported_by_the_socket_is_a_hiccup) {
  // The second port stays unbound and serves as the closed one that refuses the datagram.
  const std::uint16_t p = free_ports(2);
  start(p, false);
  pass();
  ASSERT_TRUE(state_.f1.socket);
  // A send from the source's own socket to a closed port comes back as a
  // refusal on its next receive, as the game's resets do.
  sockaddr_in closed{};
  closed.sin_family = AF_INET;
  closed.sin_port = htons(static_cast<std::uint16_t>(p + 1));
  closed.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int fd = state_.f1.socket->fd();
  // Linux reports a refusal to a UDP socket only when the socket is connected, so the send alone
  // would go unnoticed.
  ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&closed), sizeof closed), 0);
  ASSERT_EQ(::send(fd, "x", 1, 0), 1);
  pass();
  EXPECT_EQ(named("f1_socket_hiccup"),
            std::vector<std::string>{R"({"error":"Connection refused"})"});
  EXPECT_TRUE(state_.f1.socket);
}

// ---- the silence test ----

TEST_F(F1SourceTest, silence_limits_follow_the_game_state) {
  // One game state with a length of silence, and whether the link must then count as gone.
  struct Row {
    const char* name;
    std::optional<bool> running;  // the f1_25 entry; none: no entry
    bool paused = false;
    bool network_paused = false;
    bool other_car_paused = false;
    bool session_ended = false;
    bool lap_data = true;
    int silence_s = 0;
    bool gone = false;
  };
  // The limits, each reached at the exact second: 5 s with the game closed, 600 s while the game
  // or the player's network is paused, 15 s after the session's end or without lap data, else 30
  // s. They are tried in that order, so a closed game ends a paused session after 5 s. A missing
  // game entry is not the same as a closed game.
  const Row rows[] = {
      {"closed 4 s", false, false, false, false, false, true, 4, false},
      {"closed 5 s", false, false, false, false, false, true, 5, true},
      {"closed beats paused", false, true, false, false, false, true, 5, true},
      {"paused 599 s", true, true, false, false, false, true, 599, false},
      {"paused 600 s", true, true, false, false, false, true, 600, true},
      {"network pause 599 s", true, false, true, false, false, true, 599, false},
      {"network pause 600 s", true, false, true, false, false, true, 600, true},
      {"another car's pause", true, false, false, true, false, true, 30, true},
      {"session ended 14 s", true, false, false, false, true, true, 14, false},
      {"session ended 15 s", true, false, false, false, true, true, 15, true},
      {"no lap data 15 s", std::nullopt, false, false, false, false, false, 15, true},
      {"racing 29 s", true, false, false, false, false, true, 29, false},
      {"racing 30 s", true, false, false, false, false, true, 30, true},
      {"no game entry 30 s", std::nullopt, false, false, false, false, true, 30, true},
  };
  const std::uint16_t p = free_ports(1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts with an empty timeline; otherwise the f1_gone events of earlier rows would
    // be counted as well.
    SetUp();
    start(p, false);
    folder_->status->with([&](LiveStatus& s) {
      s.games.clear();
      if (row.running) s.games.push_back(GameEntry{"f1_25", "F1 25", true, true, *row.running});
    });
    f1::F1State& st = state_.f1.state;
    // Car 3 is the player, so a network pause counts in record 3 and must be ignored in record 1.
    st.player_car_index = 3;
    if (row.paused) {
      st.session = f1::F1Session{};
      st.session->game_paused = true;
    }
    // Five records, so that indexes 1 and 3 both exist.
    for (int i = 0; i < 5; ++i) st.status_records.push_back(f1::F1CarStatusData{});
    st.status_records[3].network_paused = row.network_paused;
    st.status_records[1].network_paused = row.other_car_paused;
    st.session_ended = row.session_ended;
    if (row.lap_data) st.lap_records.push_back(f1::F1CarLapData{});
    state_.f1.last_data = LoopClock::now() - std::chrono::seconds(row.silence_s);

    // The silence test runs when a receive times out. Handing the time-out over directly means no
    // row needs a bound socket or a real wait.
    take(UdpReceiveError{UdpErrorClass::timeout, EAGAIN, "Resource temporarily unavailable"});
    EXPECT_EQ(named("f1_gone").size(), row.gone ? 1u : 0u);
    // Declaring the link gone clears the time of the last data, so the next time-out cannot
    // declare it a second time.
    EXPECT_EQ(state_.f1.last_data.has_value(), !row.gone);
  }
}

TEST_F(F1SourceTest, a_gone_link_keeps_the_port_and_the_verdict) {
  const std::uint16_t p = free_ports(1);
  start(p, true);
  pass();
  deliver(encoded(2025, 2, 11));
  ASSERT_TRUE(link()->connected);
  // 30 s is the limit for a session with lap data and no pause, so the next empty receive ends the
  // link.
  state_.f1.last_data = LoopClock::now() - 30s;
  pass();
  EXPECT_EQ(named("f1_gone"), std::vector<std::string>{"{}"});
  std::optional<F1Link> f1 = link();
  ASSERT_TRUE(f1);
  // Only the connected state falls back. Port and verdict describe the listening side, which goes
  // on unchanged.
  EXPECT_FALSE(f1->connected);
  EXPECT_EQ(f1->port, p);
  EXPECT_EQ(json::write_compact(f1_setup_to_value(f1->setup)), R"({"state":"not_found"})");
  EXPECT_TRUE(state_.f1.socket) << "back to listening";

  deliver(encoded(2025, 2, 11));
  EXPECT_EQ(named("f1_connected").size(), 2u) << "the next packet connects again";
}

// ---- switched off ----

TEST_F(F1SourceTest, switching_off_drops_the_link_and_the_socket) {
  const std::uint16_t p = free_ports(1);
  start(p, false);
  pass();
  deliver(encoded(2025, 2, 12));
  ASSERT_TRUE(f1_source_off(state_, *folder_));
  EXPECT_EQ(named("f1_gone").size(), 1u);
  EXPECT_FALSE(state_.f1.socket);
  // Switched off, the status has no F1 part at all, unlike a silent link, which stays listed as
  // not connected.
  EXPECT_FALSE(link());
  // The port is free again for other programs as soon as the call returns.
  EXPECT_TRUE(udp_port_free(p));

  // Switching off is repeated on every pass while the source is off, so a second call must not
  // report the link gone again.
  ASSERT_TRUE(f1_source_off(state_, *folder_));
  EXPECT_EQ(named("f1_gone").size(), 1u);
}

TEST_F(F1SourceTest, switching_off_after_a_bind_failure_clears_the_retry) {
  const std::uint16_t p = free_ports(1);
  UdpSocket other = hold(p);
  start(p, false);
  pass();
  ASSERT_TRUE(link());
  ASSERT_TRUE(f1_source_off(state_, *folder_));
  // With the time of the failed bind cleared, a source switched on again has no rest of the 5 s
  // wait to sit out.
  EXPECT_FALSE(state_.f1.last_bind);
  EXPECT_FALSE(link());
}

}  // namespace
}  // namespace wendivalo::collector
