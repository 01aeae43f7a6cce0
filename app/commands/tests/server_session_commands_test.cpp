// The server session commands through the dispatcher, against a loopback
// stand-in of the server, and delete_race on real saved-session folders
// written as the collector writes them.
#include "app/commands/server_session_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/commands/tests/server_rig.h"
#include "collector/testing/saved_session_fixtures.h"

namespace wendivalo::app {
namespace {

namespace fs = std::filesystem;
using collector::testing::saved_folder_put;
using collector::testing::saved_record;

TEST(races_server, signed_out_lists_nothing_without_asking) {
  ServerRig rig("");
  EXPECT_EQ(rig.invoke("server_sessions"), "ok:[]");
  EXPECT_EQ(rig.invoke("server_pipeline"), "ok:{}");
  EXPECT_EQ(rig.server.request_count(), 0u);
}

TEST(races_server, passes_the_replies_and_gives_failures_their_text) {
  ServerRig rig;
  rig.server.on("GET", "/v1/sessions", StubReply::json(R"([{"id":"a","x":[1,2]}])"));
  rig.server.on("GET", "/v1/sessions/status", StubReply::json(R"({"a":{"uploads":[]}})"));
  EXPECT_EQ(rig.invoke("server_sessions"), R"(ok:[{"id":"a","x":[1,2]}])");
  EXPECT_EQ(rig.invoke("server_pipeline"), R"(ok:{"a":{"uploads":[]}})");
  // A later reply for the same method and path replaces the earlier one, which lets one rig go
  // through success, 401 and 503 in turn.
  rig.server.on("GET", "/v1/sessions", StubReply::json(R"({"detail":"Token expired"})", 401));
  EXPECT_EQ(rig.invoke("server_sessions"), "err:Token expired");
  // The HTML body does not reach the page: a fixed sentence takes its place after the status.
  rig.server.on("GET", "/v1/sessions", StubReply::text("<!doctype html>", 503, "text/html"));
  EXPECT_EQ(rig.invoke("server_sessions"),
            "err:" + rig.server.url() +
                "/v1/sessions: backend 503: the server is unavailable for a moment (restarting)");
}

TEST(races_server_session, answers_the_record_and_its_samples_and_nothing_less) {
  ServerRig rig;
  // The record is a bare string and the samples hold a null, to show that both replies are passed
  // on as they came, whatever their shape.
  rig.server.on("GET", "/v1/sessions/r1", StubReply::json(R"("just a text")"));
  rig.server.on("GET", "/v1/sessions/r1/samples", StubReply::json("[[1,2],null]"));
  EXPECT_EQ(rig.invoke("server_session", R"({"id":"r1"})"),
            R"(ok:{"record":"just a text","samples":[[1,2],null]})");

  // The record arrives but the samples fail, and the whole call fails with the error of the
  // samples; no half answer is given.
  rig.server.on("GET", "/v1/sessions/r2", StubReply::json(R"({"id":"r2"})"));
  rig.server.on("GET", "/v1/sessions/r2/samples", StubReply::text("no samples", 500));
  EXPECT_EQ(rig.invoke("server_session", R"({"id":"r2"})"),
            "err:" + rig.server.url() + "/v1/sessions/r2/samples: backend 500: no samples");

  // A page id that would reach another path goes percent-encoded.
  rig.server.forget_requests();
  // rfind with position 0 can match at the start alone, so this tests for the prefix "err:". The
  // rest of the text is left open.
  EXPECT_EQ(rig.invoke("server_session", R"({"id":"../me?x#y"})").rfind("err:", 0), 0u);
  // One request, not two: the record is asked for first, and its failure ends the call before the
  // samples are requested.
  ASSERT_EQ(rig.server.request_count(), 1u);
  // The slash becomes %2F, the question mark %3F and the hash %23, so the id stays one path
  // segment under /v1/sessions/ and starts neither a query nor a fragment.
  EXPECT_EQ(rig.server.requests()[0].target, "/v1/sessions/..%2Fme%3Fx%23y");
}

TEST(races_server_session, signed_out_still_asks_and_gives_the_refusal) {
  ServerRig rig("");
  rig.server.on("GET", "/v1/sessions/r1", StubReply::json(R"({"detail":"Sign in"})", 401));
  EXPECT_EQ(rig.invoke("server_session", R"({"id":"r1"})"), "err:Sign in");
  ASSERT_EQ(rig.server.request_count(), 1u);
  // "Bearer " with nothing after it, as the stand-in trims it.
  EXPECT_EQ(rig.server.requests()[0].header("Authorization"), "Bearer");
}

// A race of two copies (a live one and its import, a second apart) and a
// single race already sent to the server.
struct RacesFolders {
  // The first two records differ in id and start alone, 1000 against 1001, and the delete tests
  // rely on their being taken as one race.
  explicit RacesFolders(const fs::path& root) {
    saved_folder_put(root, saved_record("d-live", "race", 3, 1000.0, 300.0));
    saved_folder_put(root, saved_record("d-import", "race", 3, 1001.0, 300.0));
    saved_folder_put(root, saved_record("d-sent", "race", 4, 5000.0, 300.0));
    // The .synced file marks the race as one that reached the server; a signed-out delete refuses
    // it for that. The folder must exist first, so this follows saved_folder_put.
    std::ofstream(root / "d-sent" / ".synced") << "x";
    saved_folder_put(
        root, saved_record("d-going", "race", 5, 9000.0, 10.0, engine::SessionStatus::in_progress));
  }
};

// Each token gets a rig and folders of its own. The refusals must be the same for both, and no
// request may go out even when signed in.
TEST(races_delete, refuses_bad_ids_and_a_race_still_going_whoever_asks) {
  for (const char* token : {"", "tok-1"}) {
    SCOPED_TRACE(token);
    ServerRig rig(token);
    RacesFolders folders(rig.engine.sessions_root);
    // In the raw string the two backslashes are a JSON escape, so the command sees a single one:
    // a\b.
    for (const char* id : {"", "..", "a/b", R"(a\\b)"}) {
      EXPECT_EQ(rig.invoke("delete_race", std::string(R"({"id":")") + id + "\"}"),
                "err:bad session id")
          << id;
    }
    EXPECT_EQ(rig.invoke("delete_race", R"({"id":"d-going"})"), "err:this session is still going");
    EXPECT_EQ(rig.server.request_count(), 0u);
    EXPECT_TRUE(fs::exists(rig.engine.sessions_root / "d-going"));
  }
}

TEST(races_delete, signed_out_removes_only_a_race_that_never_reached_the_server) {
  ServerRig rig("");
  RacesFolders folders(rig.engine.sessions_root);
  // Both need the server: the first was sent there, and the second has no folder here.
  EXPECT_EQ(rig.invoke("delete_race", R"({"id":"d-sent"})"), "err:sign_in");
  EXPECT_EQ(rig.invoke("delete_race", R"({"id":"nowhere"})"), "err:sign_in");
  EXPECT_TRUE(fs::exists(rig.engine.sessions_root / "d-sent"));
  // Neither copy has a .synced file, so no sign-in is needed. Naming one copy removes both
  // folders.
  EXPECT_EQ(rig.invoke("delete_race", R"({"id":"d-live"})"), "ok:null");
  EXPECT_FALSE(fs::exists(rig.engine.sessions_root / "d-live"));
  EXPECT_FALSE(fs::exists(rig.engine.sessions_root / "d-import"));
  EXPECT_EQ(rig.server.request_count(), 0u);
}

TEST(races_delete, signed_in_deletes_every_copy_on_the_server_then_here) {
  ServerRig rig;
  RacesFolders folders(rig.engine.sessions_root);
  // The app log belongs to the process, not to the rig, so it may already hold such a line. The
  // count is taken before the call and must grow by exactly one.
  const std::size_t two = server_rig_log_count("[sync] d-live: deleted (2 folders here)");
  rig.server.on("DELETE", "/v1/me/sessions/d-live", StubReply::status_only(204));
  // One copy is deleted and the other is unknown to the server. A 404 with this detail counts as
  // already gone, so the delete goes on and both folders are removed.
  rig.server.on("DELETE", "/v1/me/sessions/d-import",
                StubReply::json(R"({"detail":"No such session"})", 404));
  EXPECT_EQ(rig.invoke("delete_race", R"({"id":"d-live"})"), "ok:null");
  EXPECT_EQ(rig.server.request_count(), 2u);
  EXPECT_FALSE(fs::exists(rig.engine.sessions_root / "d-live"));
  EXPECT_FALSE(fs::exists(rig.engine.sessions_root / "d-import"));
  EXPECT_EQ(server_rig_log_count("[sync] d-live: deleted (2 folders here)"), two + 1);

  // A 404 of another kind stops it, and the folder stays.
  rig.server.on("DELETE", "/v1/me/sessions/d-sent", StubReply::text("nope", 404));
  // The folder is removed after the server has agreed, so an error there leaves the race here and
  // the delete can be tried again.
  EXPECT_EQ(rig.invoke("delete_race", R"({"id":"d-sent"})"), "err:backend 404: nope");
  EXPECT_TRUE(fs::exists(rig.engine.sessions_root / "d-sent"));

  // Only on the server: one DELETE of the id itself, percent-encoded.
  rig.server.forget_requests();
  const std::size_t none = server_rig_log_count("[sync] x?y#z: deleted (0 folders here)");
  rig.server.on("DELETE", "/v1/me/sessions/x%3Fy%23z", StubReply::status_only(204));
  // The question mark and the hash pass the id check that refuses slashes, so the encoding has to
  // keep them inside the path. The log line shows the id as the page gave it.
  EXPECT_EQ(rig.invoke("delete_race", R"({"id":"x?y#z"})"), "ok:null");
  ASSERT_EQ(rig.server.request_count(), 1u);
  EXPECT_EQ(rig.server.requests()[0].target, "/v1/me/sessions/x%3Fy%23z");
  EXPECT_EQ(server_rig_log_count("[sync] x?y#z: deleted (0 folders here)"), none + 1);
}

}  // namespace
}  // namespace wendivalo::app
