// flags, notices, notices_read and set_radio_levels through the dispatcher
// against a loopback stand-in of the server: what each sends, what a
// failure gives, and which radio levels the engineer ends up with.
#include "app/commands/notice_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>

#include "app/commands/tests/server_rig.h"
#include "engine/guard/review/radio_levels.h"

namespace wendivalo::app {
namespace {

using namespace std::chrono_literals;

// Requests to this address are expected to fail to connect, which lets a test tell a transport
// failure from an error the server answers with.
std::string notice_unreachable_url() {
  return "http://127.0.0.1:" + std::to_string(collector::testing::closed_loopback_port());
}

// Expected values go through the same wire conversion with just `overall` set, so a comparison
// also covers whatever the conversion makes of the unset topics.
engine::RadioLevels notice_levels(engine::Level overall) {
  engine::LevelsWire wire;
  wire.overall = overall;
  return engine::radio_levels_from_wire(wire);
}

// Returns a copy: the return value is built before `hold` is destroyed, so the levels are read
// under the shared lock and can be compared after it is released.
engine::RadioLevels notice_shared(const Engine& engine) {
  std::shared_lock hold(engine.radio_levels->lock);
  return engine.radio_levels->levels;
}

TEST(notices_flags, signed_out_asks_nothing_signed_in_sends_no_credentials_and_gives_up_at_3_s) {
  {
    ServerRig rig("");
    EXPECT_EQ(rig.invoke("flags"), "ok:null");
    EXPECT_EQ(rig.invoke("notices"), "ok:null");
    // Zero requests shows that both nulls came from the client itself and not from a failed call.
    EXPECT_EQ(rig.server.request_count(), 0u);
  }
  ServerRig rig;
  rig.server.on("GET", "/v1/flags", StubReply::json(R"({"beta":true})"));
  EXPECT_EQ(rig.invoke("flags"), R"(ok:{"beta":true})");
  // A fatal check, because the next lines index the first request and would read past the end if
  // none had arrived.
  ASSERT_EQ(rig.server.request_count(), 1u);
  // This rig is signed in, so the missing headers show that the command leaves the credentials
  // out, not that it had none to send.
  EXPECT_FALSE(rig.server.requests()[0].header("Authorization"));
  EXPECT_FALSE(rig.server.requests()[0].header("X-Wendivalo-Driver"));

  StubReply slow = StubReply::json("{}");
  // The delay lies far beyond the limit. Had the command waited for this reply it would have
  // answered `ok:{}`, so the null below can only come from giving up.
  slow.delay = 10s;
  rig.server.on("GET", "/v1/flags", slow);
  // The steady clock cannot be set back or forward during the wait, so the measured time holds
  // even if the system time changes.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(rig.invoke("flags"), "ok:null");
  const auto took = std::chrono::steady_clock::now() - started;
  // The lower bound leaves 100 ms of slack under the 3 s limit and shows that the command did
  // wait. The upper bound stays well below the 10 s delay, with room for a slow machine.
  EXPECT_GE(took, 2900ms);
  EXPECT_LT(took, 6s);
}

TEST(notices_read, sends_the_ids_as_given_and_rejects_a_failure_that_notices_swallows) {
  struct Row {
    const char* args;
    const char* body;
  };
  // A missing `ids` and a null one both go out as an explicit null, while an empty list stays an
  // empty list. Negative numbers pass through.
  const Row rows[] = {
      {R"({"ids":[3,-4]})", R"({"ids":[3,-4]})"},
      {"{}", R"({"ids":null})"},
      {R"({"ids":null})", R"({"ids":null})"},
      {R"({"ids":[]})", R"({"ids":[]})"},
  };
  ServerRig rig;
  // The body is not JSON on purpose: with a 200 the command has to answer null without needing to
  // read it.
  rig.server.on("POST", "/v1/me/notices/read", StubReply::text("not json", 200));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args);
    // Without this the count and the index below would also cover the requests of earlier rows.
    rig.server.forget_requests();
    EXPECT_EQ(rig.invoke("notices_read", row.args), "ok:null");
    ASSERT_EQ(rig.server.request_count(), 1u);
    EXPECT_EQ(rig.server.requests()[0].body, row.body);
  }
  // The message ends with the refused value as JSON text, so for `[1.5]` it closes with "found
  // [1.5]" and for a bare string the quotes are kept.
  for (const char* ids : {"[1.5]", R"(["3"])", R"("3")"}) {
    EXPECT_EQ(rig.invoke("notices_read", std::string(R"({"ids":)") + ids + "}"),
              std::string("err:invalid args `ids` for command `notices_read`: expected an array "
                          "of whole numbers or null, found ") +
                  ids);
  }

  // From here the same connection failure meets both commands: `notices` turns it into null,
  // `notices_read` into an error.
  rig.engine.settings->settings.dev_server = DevServer{notice_unreachable_url(), "tok-1"};
  EXPECT_EQ(rig.invoke("notices"), "ok:null");
  const std::string refused = rig.invoke("notices_read", R"({"ids":[1]})");
  // `rfind` with position 0 can match only at the start, so this is a prefix test. The text after
  // the prefix is left open.
  EXPECT_EQ(refused.rfind("err:backend unreachable: ", 0), 0u) << refused;
}

TEST(notices_radio_levels, sends_the_pages_levels_unchanged_once_they_read) {
  ServerRig rig;
  rig.server.on("POST", "/v1/me/radio", StubReply::json(R"({"levels":{"overall":"less"}})"));
  // An unknown level name, a list of the wrong kind and a bare number: these fail while the levels
  // are being read, before a request is made.
  for (const char* bad : {R"({"overall":"loud"})", R"({"topics":[1]})", "7"}) {
    SCOPED_TRACE(bad);
    const std::string got =
        rig.invoke("set_radio_levels", std::string(R"({"levels":)") + bad + "}");
    EXPECT_EQ(got.rfind("err:", 0), 0u) << got;
  }
  // The stub has a reply ready for this path, so the count would show a request if a refused value
  // had been sent.
  EXPECT_EQ(rig.server.request_count(), 0u);

  EXPECT_EQ(rig.invoke("set_radio_levels", R"({"levels":{"overall":"less","extra":1}})"),
            R"(ok:{"radio":{"levels":{"overall":"less"}}})");
  ASSERT_EQ(rig.server.request_count(), 1u);
  // The unknown key `extra` is no reason to refuse and still reaches the server. The comparison is
  // on text, so the key order counts: `extra` is written before `overall`, although the page sent
  // it after.
  EXPECT_EQ(rig.server.requests()[0].body, R"({"levels":{"extra":1,"overall":"less"}})");
  // The accepted levels must show in two places, the copy the engine shares and the settings file.
  EXPECT_EQ(notice_shared(rig.engine), notice_levels(engine::Level::less));
  ASSERT_TRUE(rig.on_disk());
  EXPECT_EQ(rig.on_disk()->radio_levels,
            std::optional<engine::RadioLevels>(notice_levels(engine::Level::less)));
}

TEST(notices_radio_levels, applies_the_servers_levels_not_the_pages) {
  ServerRig rig;
  // Other levels than asked: the server's win.
  rig.server.on("POST", "/v1/me/radio", StubReply::json(R"({"levels":{"overall":"more"}})"));
  // The page asks for `less` and the server answers `more`. Different values are needed here, as
  // equal ones could not show which of the two was applied.
  EXPECT_EQ(rig.invoke("set_radio_levels", R"({"levels":{"overall":"less"}})"),
            R"(ok:{"radio":{"levels":{"overall":"more"}}})");
  EXPECT_EQ(notice_shared(rig.engine), notice_levels(engine::Level::more));
  EXPECT_EQ(rig.settings().radio_levels,
            std::optional<engine::RadioLevels>(notice_levels(engine::Level::more)));

  // No levels in the reply: answered, nothing changes.
  rig.server.on("POST", "/v1/me/radio", StubReply::json(R"({"ok":true})"));
  // Asks for `less` while `more` is held, so falling back to the asked level when the reply has
  // none would show below.
  EXPECT_EQ(rig.invoke("set_radio_levels", R"({"levels":{"overall":"less"}})"),
            R"(ok:{"radio":{"ok":true}})");
  EXPECT_EQ(notice_shared(rig.engine), notice_levels(engine::Level::more));
  EXPECT_EQ(rig.settings().radio_levels,
            std::optional<engine::RadioLevels>(notice_levels(engine::Level::more)));
}

TEST(notices_radio_levels, without_a_token_the_refusal_rejects_and_nothing_changes) {
  ServerRig rig("");
  rig.server.on("POST", "/v1/me/radio", StubReply::json(R"({"detail":"Sign in first"})", 401));
  // Unlike the reading commands, this one sends its request without a token and passes on the
  // reply's `detail` as the error.
  EXPECT_EQ(rig.invoke("set_radio_levels", R"({"levels":{"overall":"less"}})"),
            "err:Sign in first");
  ASSERT_EQ(rig.server.request_count(), 1u);
  // With no token the header is still sent, holding just the scheme word.
  EXPECT_EQ(rig.server.requests()[0].header("Authorization"), "Bearer");
  // Default-constructed levels are what an engine holds before a reply has been applied.
  EXPECT_EQ(notice_shared(rig.engine), engine::RadioLevels{});
  EXPECT_FALSE(rig.on_disk());
}

TEST(notices_radio_levels, an_unwritable_settings_file_still_applies_and_logs) {
  ServerRig rig;
  // From here the settings cannot be written, so applying the levels and keeping them are tested
  // apart.
  rig.block_settings();
  rig.server.on("POST", "/v1/me/radio",
                StubReply::json(R"({"levels":{"overall":"only_important"}})"));
  // Counted beforehand because the log may already hold such lines. The check at the end looks at
  // the difference.
  const std::size_t logged = server_rig_log_count("[app] radio level not kept: ");
  EXPECT_EQ(rig.invoke("set_radio_levels", R"({"levels":{"overall":"only_important"}})"),
            R"(ok:{"radio":{"levels":{"overall":"only_important"}}})");
  EXPECT_EQ(notice_shared(rig.engine), notice_levels(engine::Level::only_important));
  // Exactly one more line: the failed save is reported in the log, while the page still gets its
  // ok.
  EXPECT_EQ(server_rig_log_count("[app] radio level not kept: "), logged + 1);
}

}  // namespace
}  // namespace wendivalo::app
