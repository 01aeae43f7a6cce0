/*
 * Drives ui_log and its report worker against a local stub server, then compares the requests
 * received with the lines in the app log. Every test gives the worker an inner scope and, where a
 * report is expected, waits for its request before that scope closes: the destructor empties the
 * queue, so a report not yet taken would be lost. The join then settles the counts checked
 * afterwards. The app log is shared by the process, so messages differ from test to test.
 */
#include "app/shell/ui_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/app_invoke_handler.h"
#include "app/commands/call.h"
#include "app/commands/command_table.h"
#include "app/shell/tests/shell_test_support.h"
#include "app/version.h"
#include "base/json.h"
#include "collector/status/app_version.h"
#include "collector/testing/stub_server.h"

namespace wendivalo::app {
namespace {

using namespace std::chrono_literals;
using collector::Backend;
using collector::testing::StubReply;
using collector::testing::StubRequest;
using collector::testing::StubServer;

// Captures the address and token by value, so the source keeps no reference to the server. ui_log
// calls it once per message; an empty token makes the account count as signed out.
AccountSource ui_account(const StubServer& server, std::string token) {
  return [url = server.url(), token] { return Backend{url, token, "en", "d@example.com"}; };
}

// Reads word by word up to the label, whose next word is the number; -1 when the label never turns
// up.
long ui_thread_count() {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "Threads:") {
      long n = 0;
      in >> n;
      return n;
    }
  }
  return -1;
}

TEST(ui_log, logs_the_message_and_reports_it_only_signed_in) {
  collector::app_version_register(kAppVersion);
  struct Row {
    std::string token;
    std::string message;
  };
  for (const Row& row : {Row{"", "uilog-out"}, Row{"tok-ui", "uilog-in"}, Row{"tok-ui", ""}}) {
    StubServer server;
    server.on("POST", "/v1/app/errors", StubReply::json("{}"));
    // Counted first because the empty message leaves a bare "[ui] " as prefix, which also matches
    // the lines of earlier rows; only the growth by one tells anything.
    const std::size_t before = shell_log_lines("[ui] " + row.message).size();
    {
      UiReportWorker reports;
      ui_log(ui_account(server, row.token), reports, row.message);
      if (!row.token.empty()) {
        EXPECT_TRUE(server.wait_for_requests(1, 5s));
      }
    }
    EXPECT_EQ(shell_log_lines("[ui] " + row.message).size(), before + 1) << row.message;
    EXPECT_EQ(shell_log_lines("[ui] " + row.message).back(), "[ui] " + row.message);
    if (row.token.empty()) {
      EXPECT_EQ(server.request_count(), 0u);
      continue;
    }
    ASSERT_EQ(server.request_count(), 1u) << row.message;
    auto body = base::json::parse(server.requests()[0].body);
    ASSERT_TRUE(body) << server.requests()[0].body;
    EXPECT_EQ(body->find("source")->text, "ui");
    EXPECT_EQ(body->find("message")->text, row.message);
    EXPECT_EQ(body->find("version")->text, "0.13.8");
    EXPECT_EQ(body->find("os")->text, "linux");
    EXPECT_EQ(body->find("session")->text, "app");
    EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer tok-ui");
  }
}

TEST(ui_log, a_refused_report_is_logged_once_and_not_tried_again) {
  StubServer server;
  server.on("POST", "/v1/app/errors", StubReply::text("broken", 500));
  {
    UiReportWorker reports;
    ui_log(ui_account(server, "tok-ui"), reports, "uilog-500");
    EXPECT_TRUE(server.wait_for_requests(1, 5s));
  }  // the report in flight is done before the worker ends
  EXPECT_EQ(server.request_count(), 1u);
  const std::string text = server.url() + "/v1/app/errors: backend 500: broken";
  EXPECT_EQ(shell_log_lines("[ui] error report not sent: " + server.url()),
            std::vector<std::string>{"[ui] error report not sent: " + text});
}

TEST(ui_log, a_burst_waits_on_one_worker_and_drops_past_64_with_one_line_a_minute) {
  StubServer server;
  auto release = std::make_shared<std::atomic<bool>>(false);
  // The hold is capped at 2000 pauses of 5 ms, about ten seconds, so an assertion that leaves the
  // test early can't block the worker's join for good.
  server.on("POST", "/v1/app/errors", [release](const StubRequest&) {
    // The first report holds the worker until the test lets it go.
    for (int i = 0; i < 2000 && !release->load(); ++i) std::this_thread::sleep_for(5ms);
    return StubReply::json("{}");
  });
  auto now = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::hours(1));
  const AccountSource account = ui_account(server, "tok-ui");
  const std::size_t full_before = shell_log_lines(kUiReportsFullLine).size();
  {
    UiReportWorker reports([now] { return *now; });
    ui_log(account, reports, "uilog-burst-0");
    ASSERT_TRUE(server.wait_for_requests(1, 5s));  // the worker holds the first one
    // Taken once the first report is being served, so threads already started for it are in the
    // count.
    const long threads = ui_thread_count();
    // Call 0 is in flight, so calls 1 to 64 fill the queue and 65 to 99 are dropped: 35 drops but
    // one line, since the injected clock stands still.
    for (int i = 1; i < 100; ++i) ui_log(account, reports, "uilog-burst-" + std::to_string(i));
    EXPECT_EQ(ui_thread_count(), threads);
    EXPECT_EQ(shell_log_lines(kUiReportsFullLine).size(), full_before + 1);

    *now += 59s;
    // 59 s after the logged line is still under the 60 s limit, so this drop adds no line; one
    // second more reaches the limit and the next drop logs again.
    ui_log(account, reports, "uilog-burst-late");
    EXPECT_EQ(shell_log_lines(kUiReportsFullLine).size(), full_before + 1);
    *now += 1s;
    ui_log(account, reports, "uilog-burst-later");
    EXPECT_EQ(shell_log_lines(kUiReportsFullLine).size(), full_before + 2);
    release->store(true);
    EXPECT_TRUE(server.wait_for_requests(65, 10s));
  }
  // The one in flight and the 64 that waited, in the order of the calls.
  const std::vector<StubRequest> sent = server.requests();
  ASSERT_EQ(sent.size(), 65u);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(base::json::parse(sent[i].body)->find("message")->text,
              "uilog-burst-" + std::to_string(i));
  }
  // The 100 burst calls plus "late" and "later": ui_log writes its line before queueing, so
  // dropped reports are logged too.
  EXPECT_EQ(shell_log_lines("[ui] uilog-burst-").size(), 102u);
}

TEST(ui_log_command, logs_the_decoded_message_and_resolves_with_null) {
  StubServer server;
  server.on("POST", "/v1/app/errors", StubReply::json("{}"));
  // Only the address is used, to satisfy decoding. ui_log_body would read the Engine's settings
  // through it, so the test calls ui_log_command, which never touches the Engine.
  int engine_stand_in = 0;  // the body reaches the Engine only through the shell's account source
  const ManagedState state{reinterpret_cast<Engine*>(&engine_stand_in), nullptr, false};
  const CommandSpec* spec = command_find("ui_log");
  ASSERT_NE(spec, nullptr);
  // The raw string hands the decoder a six-character JSON escape; the expected values below hold
  // the decoded letter itself.
  base::Result<DecodedCall> decoded =
      command_decode(*spec, std::string(R"({"message":"uilog-command \u00e9"})"), state, nullptr);
  ASSERT_TRUE(decoded) << decoded.error();
  Commands commands = commands_make(state, nullptr, nullptr);
  std::optional<ReplyOutcome> outcome;
  CommandCall call{*spec, std::move(*decoded), Reply([&](ReplyOutcome o) { outcome = o; }),
                   commands, "main"};
  {
    UiReportWorker reports;
    ui_log_command(call, ui_account(server, "tok-ui"), reports);
    EXPECT_TRUE(server.wait_for_requests(1, 5s));
  }
  EXPECT_EQ(outcome, (std::optional<ReplyOutcome>(ReplyJson{"null"})));
  EXPECT_EQ(shell_log_lines("[ui] uilog-command"),
            std::vector<std::string>{"[ui] uilog-command \u00e9"});
  ASSERT_EQ(server.request_count(), 1u);
  EXPECT_EQ(base::json::parse(server.requests()[0].body)->find("message")->text,
            "uilog-command \u00e9");
}

}  // namespace
}  // namespace wendivalo::app
