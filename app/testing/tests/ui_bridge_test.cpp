// The bridge as the later checks use it: a child process driven over HTTP
// on loopback, and the pieces it is made of.
#include "app/testing/ui_bridge.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/testing/tests/bridge_child.h"
#include "base/json.h"
#include "base/testing/test_paths.h"
#include "collector/testing/saved_session_fixtures.h"
#include "collector/testing/stub_server.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::app {
namespace {

using collector::testing::StubReply;
using collector::testing::StubRequest;
using collector::testing::StubServer;
using collector::testing::TempFolder;

// The set-up step ran in the temp home: a first start, so not `updated`.
constexpr const char* kFirstStartAppVersion = R"({"ok":["0.13.8",false]})";

// Makes five calls, good and bad, and then reads the call log, whose entries are picked by their
// position. A call added in between shifts the indexes and the count below.
TEST(ui_bridge, prints_its_port_once_ready_and_carries_calls_to_the_dispatcher) {
  BridgeChild bridge;
  ASSERT_GT(bridge.port, 0) << bridge.first_line;
  // The whole line is compared with its newline, since whoever starts the bridge reads the port
  // from it.
  EXPECT_EQ(bridge.first_line, "listening on 127.0.0.1:" + std::to_string(bridge.port) + "\n");

  httplib::Result reply = bridge.invoke("app_version", "{}", bridge.headers());
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->body, kFirstStartAppVersion);
  // No arguments at all, as from a page that passes none; the name as sent.
  reply = bridge.invoke("app_version", "", bridge.headers());
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, kFirstStartAppVersion);
  // Names are matched with their case: `status` exists, `Status` does not.
  reply = bridge.invoke("Status", "{}", bridge.headers());
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, R"({"err":"Command Status not found"})");
  // The path is decoded but not trimmed. "status%20" becomes "status " with a blank at its end,
  // which is another name, and so the message shows two blanks in a row.
  reply = bridge.invoke("status%20", "{}", bridge.headers());
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, R"({"err":"Command status  not found"})");
  // An array cut off in the middle. The command exists, so the failure is about its arguments.
  // Only the start of the message is compared, as the rest is the JSON parser's own wording.
  reply = bridge.invoke("radio_since", "[1,", bridge.headers());
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->body.starts_with(
      R"({"err":"invalid args for command `radio_since`: the arguments are not JSON: )"))
      << reply->body;

  // A first start in the temp home: the set-up step saved the settings there.
  EXPECT_TRUE(
      std::filesystem::exists(bridge.home / "config" / "com.wendivalo.app" / "settings.json"));

  // One line for each call in the order they were made, the failed ones included, so index 2 is
  // the call to `Status`.
  const std::vector<std::string> calls = bridge.call_log();
  ASSERT_EQ(calls.size(), 5u);
  auto first = base::json::parse(calls[0]);
  ASSERT_TRUE(first) << calls[0];
  EXPECT_EQ(first->find("name")->text, "app_version");
  EXPECT_EQ(first->find("outcome")->text, "ok");
  // The time differs with each run, so only its kind is checked.
  EXPECT_TRUE(first->find("t_ms")->is_number());
  EXPECT_EQ(first->find("args")->kind, base::json::Kind::object);
  auto third = base::json::parse(calls[2]);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->find("name")->text, "Status");
  // A failed call is logged with the same text that its caller got.
  EXPECT_EQ(third->find("err")->text, "Command Status not found");

  EXPECT_EQ(bridge.stop(), 0);
}

// Whether the stand-in got a request for the path within the limit.
bool bridge_wait_for(const StubServer& server, const std::string& method, const std::string& path,
                     std::chrono::seconds limit) {
  // The steady clock keeps the limit true when the system time is changed meanwhile.
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    // Each round goes through all requests received so far, so one that came in before this
    // function was called counts as well. The callers depend on that, as the bridge may send at
    // any moment after its start.
    for (const StubRequest& r : server.requests()) {
      if (r.method == method && r.path == path) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(ui_bridge, runs_the_set_up_step_in_its_home_with_the_loops_and_ui_log) {
  // Declared before the bridge, so it outlives the child that sends to it. The replies are
  // registered before the child starts too, because its loops may send their first request at
  // once.
  StubServer server;
  server.on("POST", "/v1/app/errors", StubReply::json("{}"));
  server.on("PUT", "/v1/sessions/bridge-race", StubReply::json("{}"));
  server.on("PUT", "/v1/sessions/bridge-race/samples", StubReply::json("{}"));
  // Signed in on a dev server (the stand-in), with one saved session to sync.
  BridgeChild bridge([&](const TempFolder& home) {
    const std::filesystem::path config = home / "config" / "com.wendivalo.app";
    std::filesystem::create_directories(config);
    std::ofstream(config / "settings.json")
        << R"({"last_version": "0.13.8", "dev_server": {"url": ")" << server.url()
        << R"(", "token": "tok-bridge"}})";
    // The record's name becomes the last part of the path that the sync loop sends to,
    // "/v1/sessions/bridge-race". A failed ASSERT leaves this lambda only, which is possible
    // because it returns nothing.
    ASSERT_TRUE(collector::testing::saved_folder_put(
        home / "docs" / "Wendivalo" / "sessions",
        collector::testing::saved_record("bridge-race", "race", 1, 1000.0, 300.0)));
  });
  ASSERT_GT(bridge.port, 0) << bridge.first_line;
  httplib::Result reply = bridge.invoke("app_version", "{}", bridge.headers());
  ASSERT_TRUE(reply);
  // This home has settings already, yet the reply is that of a first start: `last_version` equals
  // the running 0.13.8, so the second value is false here too.
  EXPECT_EQ(reply->body, kFirstStartAppVersion);
  // The history sync loop the set-up started sends the saved session.
  EXPECT_TRUE(bridge_wait_for(server, "PUT", "/v1/sessions/bridge-race", std::chrono::seconds(10)));

  reply = bridge.invoke("ui_log", R"({"message":"bridge-uilog"})", bridge.headers());
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, R"({"ok":null})");
  // One ui_log call goes two ways, to the server as an error report and to the child's stderr as
  // an "[ui]" line. Both are checked, the second after the stop.
  EXPECT_TRUE(bridge_wait_for(server, "POST", "/v1/app/errors", std::chrono::seconds(10)));
  // Goes through whatever was sent so far, the session uploads as well as the report, so a request
  // without the token fails with its path shown.
  for (const StubRequest& sent : server.requests()) {
    EXPECT_EQ(sent.header("Authorization"), "Bearer tok-bridge") << sent.path;
    if (sent.path == "/v1/app/errors") {
      EXPECT_EQ(base::json::parse(sent.body)->find("message")->text, "bridge-uilog");
    }
  }
  EXPECT_EQ(bridge.stop(), 0);
  const std::string log = bridge.stderr_text();
  EXPECT_NE(log.find("[app] starting\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[ui] bridge-uilog\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[app] in-game box: no display\n"), std::string::npos) << log;
}

TEST(ui_bridge, a_set_up_without_a_home_ends_it_with_status_1) {
  BridgeChild bridge({}, false);
  // The port is printed even though the set-up fails, so a printed port does not mean that the
  // set-up has succeeded.
  ASSERT_GT(bridge.port, 0) << bridge.first_line;
  // Waits for the child to end by itself. stop() would not show that the failed set-up is what
  // ended it.
  EXPECT_EQ(bridge.wait_exit(), 1);
  EXPECT_NE(bridge.stderr_text().find(
                "failed to set up Wendivalo: no configuration folder: HOME is not set\n"),
            std::string::npos)
      << bridge.stderr_text();
}

TEST(ui_bridge, refuses_a_foreign_host_origin_page_or_secret_and_runs_nothing) {
  BridgeChild bridge;
  ASSERT_GT(bridge.port, 0) << bridge.first_line;
  const std::string host = bridge.host();
  const std::string port = std::to_string(bridge.port);
  // Each row departs from a good request in one thing only, so its refusal can be put down to
  // that. The host is compared as text: "localhost" is refused although it usually leads to the
  // same address.
  const std::vector<std::pair<std::string, httplib::Headers>> rows = {
      {"no secret", {{"Host", host}}},
      {"another secret", {{"Host", host}, {"X-Wendivalo-Bridge", "guess"}}},
      {"an empty secret", {{"Host", host}, {"X-Wendivalo-Bridge", ""}}},
      {"host by name", {{"Host", "localhost:" + port}, {"X-Wendivalo-Bridge", kTestSecret}}},
      {"another port", {{"Host", "127.0.0.1:1"}, {"X-Wendivalo-Bridge", kTestSecret}}},
      {"foreign origin",
       {{"Host", host}, {"X-Wendivalo-Bridge", kTestSecret}, {"Origin", "http://evil.example"}}},
      {"origin by name",
       {{"Host", host},
        {"X-Wendivalo-Bridge", kTestSecret},
        {"Origin", "http://localhost:" + port}}},
      {"another page",
       {{"Host", host}, {"X-Wendivalo-Bridge", kTestSecret}, {"X-Wendivalo-Page", "settings"}}},
  };
  for (const auto& [what, headers] : rows) {
    // The same headers go to both entries, the call and the event stream, so neither can be opened
    // by a request that the other refuses.
    httplib::Result reply = bridge.invoke("app_version", "{}", headers);
    ASSERT_TRUE(reply) << what;
    EXPECT_EQ(reply->status, 403) << what;
    EXPECT_EQ(reply->body, "") << what;
    httplib::Client client("127.0.0.1", bridge.port);
    // Get without a receiver returns when the whole body has come. That is fine for a refusal,
    // which ends at once; the test of an open stream further down has to read in a thread.
    httplib::Result events = client.Get("/__bridge/events", headers);
    ASSERT_TRUE(events) << what;
    EXPECT_EQ(events->status, 403) << what;
  }
  // The one origin that may call, and the overlay's page.
  httplib::Headers own = bridge.headers();
  // The counterpart to the rows: a bridge that refused everything would pass them all, so one
  // request with an allowed origin and page has to succeed.
  own.emplace("Origin", "http://" + host);
  own.emplace("X-Wendivalo-Page", "overlay");
  httplib::Result reply = bridge.invoke("app_version", "{}", own);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->body, kFirstStartAppVersion);
  EXPECT_EQ(bridge.call_log().size(), 1u);  // no refused request reached the dispatcher
  EXPECT_EQ(bridge.stop(), 0);
}

TEST(ui_bridge, the_call_log_never_holds_a_password_or_token) {
  BridgeChild bridge;
  ASSERT_GT(bridge.port, 0) << bridge.first_line;
  // Each secret contains the same word, so one search covers them all, and ends in its own number,
  // so a failure shows which field got through. They stand under different keys and, in the last
  // row, one level deeper.
  const std::vector<std::pair<std::string, std::string>> calls = {
      {"sign_in", R"({"email":"d@example.com","password":"pw-SECRET-1","uiLanguage":"en"})"},
      {"change_password", R"({"current":"pw-SECRET-2","new":"pw-SECRET-3","uiLanguage":"en"})"},
      {"set_backend", R"({"url":"http://127.0.0.1:9","token":"tok-SECRET-4"})"},
      {"register", R"({"account":{"email":"e","password":"pw-SECRET-5"},"uiLanguage":"en"})"},
  };
  // Only a reply is needed here, not success: a call is logged whatever comes of it.
  for (const auto& [name, body] : calls) ASSERT_TRUE(bridge.invoke(name, body, bridge.headers()));
  // Text that is not JSON has no keys by which a password could be found, so the log must not
  // repeat such a body at all. The next call sends one with another content type.
  ASSERT_TRUE(bridge.invoke("sign_in", "pw-SECRET-6 not json", bridge.headers()));
  ASSERT_TRUE(
      bridge.invoke("sign_in", "pw-SECRET-7", bridge.headers(), "application/octet-stream"));

  const std::vector<std::string> lines = bridge.call_log();
  // Four calls from the table and the two with an unreadable body: those are logged as well,
  // without their text.
  ASSERT_EQ(lines.size(), 6u);
  for (const std::string& line : lines) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
  auto sign_in = base::json::parse(lines[0]);
  ASSERT_TRUE(sign_in);
  // Points into `sign_in`, which has to stay alive as long as `args` is used.
  const base::json::Value* args = sign_in->find("args");
  ASSERT_NE(args, nullptr);
  // The key stays and only its value is replaced, while the email beside it is logged as sent.
  EXPECT_EQ(args->find("password")->text, "***");
  EXPECT_EQ(args->find("email")->text, "d@example.com");
  // The password sits inside `account`, so the masking has to go down into nested objects.
  EXPECT_EQ(base::json::parse(lines[3])->find("args")->find("account")->find("password")->text,
            "***");
  EXPECT_EQ(bridge.stop(), 0);
}

TEST(ui_bridge, an_open_event_stream_does_not_hold_up_the_stop) {
  BridgeChild bridge;
  ASSERT_GT(bridge.port, 0) << bridge.first_line;
  // Carries the stream's status from the reading thread to the test, which otherwise could not
  // tell when the stream is open.
  std::promise<int> head;
  std::thread listening([&] {
    httplib::Client client("127.0.0.1", bridge.port);
    // Longer than the 10 seconds the test waits for the status, so the client does not give up
    // first.
    client.set_read_timeout(20, 0);
    // A promise takes one value only and a second set_value throws. The flag keeps the fallback
    // below from setting it again.
    bool told = false;
    httplib::Headers headers = bridge.headers();
    headers.emplace("X-Wendivalo-Page", "main");
    client.Get(
        "/__bridge/events", headers,
        [&](const httplib::Response& response) {
          // Runs when the headers are in and before any of the body, so the test goes on while Get
          // is still reading.
          head.set_value(response.status);
          told = true;
          return true;
        },
        [](const char*, std::size_t) { return true; });
    // When no headers came, the waiting test gets -1 at once and does not run into its time limit.
    if (!told) head.set_value(-1);
  });
  std::future<int> status = head.get_future();
  ASSERT_EQ(status.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(status.get(), 200);
  // Called while the other thread still holds the stream open, which is the case under test.
  EXPECT_EQ(bridge.stop(), 0);
  // Get returns when the stream ends, and the stop is what ends it. Joining before the stop would
  // wait for the read timeout.
  listening.join();
}

TEST(bridge_options_parse, reads_the_flags_and_names_a_wrong_one) {
  // `--print-port` takes no value, so the word after it has to be read as the next flag.
  const std::vector<std::string_view> good = {"--port",       "4100",        "--secret",    "x",
                                              "--print-port", "--log-calls", "/tmp/c.jsonl"};
  auto options = bridge_options_parse(good);
  ASSERT_TRUE(options) << options.error();
  EXPECT_EQ(options->port, 4100);
  EXPECT_EQ(options->secret, "x");
  EXPECT_TRUE(options->print_port);
  EXPECT_EQ(options->log_calls, std::filesystem::path("/tmp/c.jsonl"));

  // 65535 is the largest port and 65536 the first one past it. "80x" shows that the whole text
  // must be a number, not just its start. A flag at the end of the line and a flag with an empty
  // value get different messages.
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> bad = {
      {{"--port", "65536"}, "--port takes a port from 0 to 65535, not 65536"},
      {{"--port", "-1"}, "--port takes a port from 0 to 65535, not -1"},
      {{"--port", "80x"}, "--port takes a port from 0 to 65535, not 80x"},
      {{"--port"}, "--port needs a value"},
      {{"--secret", ""}, "--secret needs a text"},
      {{"--inject"}, "unknown argument --inject"},
  };
  for (const auto& [args, error] : bad) {
    auto parsed = bridge_options_parse(args);
    ASSERT_FALSE(parsed) << error;
    EXPECT_EQ(parsed.error(), error);
  }
}

}  // namespace
}  // namespace wendivalo::app
