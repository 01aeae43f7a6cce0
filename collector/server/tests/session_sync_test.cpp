/*
 * Runs session sending, deleting and marker handling against a stub HTTP server and a temporary
 * folder, then compares the requests the stub recorded with what is left on disk. Sending PUTs the
 * session and then its samples, and writes a `.synced` marker of both files' sizes and checksum;
 * later calls skip a folder whose marker still matches, and deleting consults the marker too. The
 * sync status notes and the app log belong to the process and outlive a test, so the tests use
 * different session ids. Where a test counts a later call's requests alone, forget_requests() has
 * to run just before that call.
 */
#include "collector/server/session_sync.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/json.h"
#include "collector/records/session_record_json.h"
#include "collector/records/small_files.h"
#include "collector/server/tests/server_test_support.h"
#include "collector/status/app_log.h"
#include "collector/testing/saved_session_fixtures.h"
#include "collector/testing/stub_server.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::collector {
namespace {

using engine::SessionStatus;
using testing::saved_folder_put;
using testing::saved_record;
using testing::StubReply;
using testing::StubServer;
using testing::TempFolder;

// The marker written independently of the code under test.
std::string sync_expected_marker(const std::string& session, const std::string& samples) {
  // The checksum covers the session bytes followed directly by the sample bytes, so the order of
  // the two matters. For a 54-byte session and samples of "[]" the marker reads "54:2:" and then
  // the checksum in hex.
  const std::string both = session + samples;
  const uLong crc =
      ::crc32(0, reinterpret_cast<const Bytef*>(both.data()), static_cast<uInt>(both.size()));
  // A CRC-32 fits in 32 bits, so %08lx writes exactly eight lowercase digits, padded with zeros.
  // With the terminator that takes nine of the sixteen bytes.
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08lx", crc);
  return std::to_string(session.size()) + ":" + std::to_string(samples.size()) + ":" + hex;
}

// Makes the parent folders, then replaces whatever the file held. The stream is a temporary that
// closes at the end of its statement, so the code called next reads the new bytes and not a buffer
// still waiting to be flushed.
void sync_write(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Both values go in without JSON escaping, so callers pass text that needs none. Tests compare
// this text byte for byte and count its length, so a changed key or an added space shows up in
// their expectations.
std::string sync_session_text(const std::string& id, const std::string& status) {
  return R"({"id":")" + id + R"(","status":")" + status + R"(","kind":"race"})";
}

// A stub that takes every session and its samples.
void sync_accept_all(StubServer& server, const std::vector<std::string>& ids) {
  // Ids go into the route as they are, which fits ids that read the same inside a URL. The test
  // whose id holds a space registers its %20 routes itself.
  for (const std::string& id : ids) {
    server.on("PUT", "/v1/sessions/" + id, StubReply::json("{}"));
    server.on("PUT", "/v1/sessions/" + id + "/samples", StubReply::json("{}"));
  }
}

// Keeps the stub's order and the still encoded target, so one vector comparison checks the number
// of requests, their order and the percent-encoding together.
std::vector<std::string> sync_request_lines(const StubServer& server) {
  std::vector<std::string> lines;
  for (const auto& r : server.requests()) lines.push_back(r.method + " " + r.target);
  return lines;
}

// Looks for an entry of the last 600 seconds whose text equals `line` in full; entries without a
// "line" member are passed over. Lines from tests run earlier in the same process can still be
// there, so a match means something only for an id that no other test logs.
bool sync_logged(const std::string& line) {
  const base::json::Value recent = applog_since(600.0);
  return std::any_of(recent.items.begin(), recent.items.end(), [&line](const base::json::Value& l) {
    const base::json::Value* text = l.find("line");
    return text != nullptr && text->text == line;
  });
}

// A folder without samples.json is still sent in two requests, the second with an empty array. The
// marker then counts those two bytes as the samples' size, although no such file exists.
TEST(sync_send_session, sends_a_finished_session_once_with_empty_samples_when_there_are_none) {
  TempFolder tmp;
  StubServer server;
  sync_accept_all(server, {"s-nosamples"});
  const BackendClient client = backend_client_new(account_on(server));
  const std::string text = sync_session_text("s-nosamples", "finished");
  sync_write(tmp / "s-nosamples" / "session.json", text);

  auto sent = sync_send_session(client, tmp / "s-nosamples");
  ASSERT_TRUE(sent) << backend_error_text(sent.error());
  EXPECT_TRUE(*sent);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method + " " + requests[0].path, "PUT /v1/sessions/s-nosamples");
  EXPECT_EQ(requests[0].body, text);
  EXPECT_EQ(requests[1].path, "/v1/sessions/s-nosamples/samples");
  EXPECT_EQ(requests[1].body, "[]");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer tok-1");
  const std::string marker = base::read_file(tmp / "s-nosamples" / ".synced").value();
  EXPECT_EQ(marker, sync_expected_marker(text, "[]"));
  // Cutting at the last colon drops the checksum and leaves the two sizes, here "54:2". This pins
  // the sizes without going through the helper that builds the expected marker.
  EXPECT_EQ(marker.substr(0, marker.rfind(':')), std::to_string(text.size()) + ":2");
  EXPECT_FALSE(std::filesystem::exists(tmp / "s-nosamples" / ".synced.tmp"));
  EXPECT_TRUE(sync_logged("[sync] s-nosamples: sent"));

  server.forget_requests();
  // Skipping is a success with the value false, not an error, so the result and its value are
  // checked separately. The request count of zero shows that the marker alone settled it.
  sent = sync_send_session(client, tmp / "s-nosamples");
  ASSERT_TRUE(sent);
  EXPECT_FALSE(*sent);
  EXPECT_EQ(server.request_count(), 0u);
}

// The steps share one folder, and each starts from the files and the marker the one before it
// left, so their order is part of the test. The call before the table writes the first marker.
TEST(sync_send_session, sends_again_when_either_file_changes_even_at_the_same_length) {
  TempFolder tmp;
  StubServer server;
  sync_accept_all(server, {"s-change"});
  const BackendClient client = backend_client_new(account_on(server));
  const std::filesystem::path folder = tmp / "s-change";
  sync_write(folder / "session.json", sync_session_text("s-change", "restarted"));
  sync_write(folder / "samples.json", "[[]]");
  ASSERT_TRUE(sync_send_session(client, folder).value());

  struct Step {
    std::string name;
    std::string session;  // empty: unchanged
    std::string samples;  // empty: unchanged
    std::string marker;   // empty: what the code writes; else put in place first
    bool sent;
  };
  // "restarted" and "abandoned" both give a 52-byte session, so the sizes stay 52 and 4 in the
  // first changed step and nothing but the checksum can reveal the change. The samples step does
  // the same with "[[ ]", four bytes like "[[]]"; it is not complete JSON and is still expected to
  // go out.
  const std::string same_length = sync_session_text("s-change", "abandoned");  // 9 letters too
  const Step steps[] = {
      {"nothing changed", "", "", "", false},
      {"session same length", same_length, "", "", true},
      {"session one byte more", same_length + " ", "", "", true},
      {"samples same length", "", "[[ ]", "", true},
      {"older two-number marker", "", "", std::to_string(same_length.size() + 1) + ":4", true},
      {"sent again already", "", "", "", false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (!step.session.empty()) sync_write(folder / "session.json", step.session);
    if (!step.samples.empty()) sync_write(folder / "samples.json", step.samples);
    // The marker put in place here is "53:4", the true sizes of the two files at that step but
    // with no checksum. It must not count as a match, or a folder marked that way would never be
    // compared by content.
    if (!step.marker.empty()) sync_write(folder / ".synced", step.marker);
    server.forget_requests();
    auto sent = sync_send_session(client, folder);
    ASSERT_TRUE(sent) << backend_error_text(sent.error());
    EXPECT_EQ(*sent, step.sent);
    EXPECT_EQ(server.request_count(), step.sent ? 2u : 0u);
    const std::string session = base::read_file(folder / "session.json").value();
    const std::string samples = base::read_file(folder / "samples.json").value();
    // Holds after skipped steps as well: the files have not changed since the marker was written,
    // so it still describes them. After the "53:4" step it shows that the short marker was
    // replaced by a full one.
    EXPECT_EQ(base::read_file(folder / ".synced").value(), sync_expected_marker(session, samples));
  }
}

// Only the string "in_progress" holds a session back. A status that is a number, or no status at
// all, counts as no longer running, so such a record is sent and not left waiting forever.
TEST(sync_send_session, sends_only_sessions_that_are_no_longer_in_progress) {
  struct Row {
    std::string status_json;  // the `status` member as written, or none
    bool sent;
  };
  const Row rows[] = {
      {R"("in_progress")", false},
      {R"("finished")", true},
      {R"("restarted")", true},
      {R"("abandoned")", true},
      {"1", true},
      {"", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.status_json);
    // A new folder and stub for each row keep the marker of one row from making the next, with the
    // same id, look already sent.
    TempFolder tmp;
    StubServer server;
    sync_accept_all(server, {"s-status"});
    // The status goes in as raw JSON, quotes included, which is how the row "1" becomes a number
    // and the empty row leaves the member out.
    const std::string text = row.status_json.empty()
                                 ? R"({"id":"s-status"})"
                                 : R"({"id":"s-status","status":)" + row.status_json + "}";
    sync_write(tmp / "s-status" / "session.json", text);
    auto sent = sync_send_session(backend_client_new(account_on(server)), tmp / "s-status");
    ASSERT_TRUE(sent) << backend_error_text(sent.error());
    EXPECT_EQ(*sent, row.sent);
    EXPECT_EQ(server.request_count(), row.sent ? 2u : 0u);
    EXPECT_EQ(std::filesystem::exists(tmp / "s-status" / ".synced"), row.sent);
  }
}

TEST(sync_send_session, reads_nothing_it_cannot_send) {
  TempFolder tmp;
  StubServer server;
  // Answers any request with success, so a request that should not have been made shows up in the
  // final count and not as an error that could pass for the expected refusal.
  server.otherwise(StubReply::json("{}"));
  const BackendClient client = backend_client_new(account_on(server));

  sync_write(tmp / "bad-json" / "session.json", R"({"status":"finished",)");
  auto bad = sync_send_session(client, tmp / "bad-json");
  ASSERT_FALSE(bad);
  // Compared with the parser's own error for the same text, so the test holds the message to being
  // passed on unchanged without fixing its wording.
  EXPECT_EQ(bad.error().root, json_text_to_value(R"({"status":"finished",)").error());

  // Neither a folder without session.json nor one whose name is not UTF-8 is an error.
  std::filesystem::create_directories(tmp / "empty");
  auto empty = sync_send_session(client, tmp / "empty");
  ASSERT_TRUE(empty);
  EXPECT_FALSE(*empty);
  // The byte 0xff cannot occur in UTF-8, so this folder name cannot serve as an id. The session
  // inside is finished and well formed, which leaves the name as the only reason to skip it.
  sync_write(tmp / "bad\xff" / "session.json", sync_session_text("x", "finished"));
  auto badname = sync_send_session(client, tmp / "bad\xff");
  ASSERT_TRUE(badname);
  EXPECT_FALSE(*badname);

  EXPECT_EQ(server.request_count(), 0u);
  EXPECT_FALSE(std::filesystem::exists(tmp / "bad-json" / ".synced"));
}

// The marker may be written only after both PUTs succeed. If it appeared after the first, the next
// call would skip the folder and the samples would never arrive.
TEST(sync_send_session, a_failed_samples_put_leaves_no_marker_and_the_path_is_encoded) {
  TempFolder tmp;
  StubServer server;
  server.on("PUT", "/v1/sessions/s%20one", StubReply::json("{}"));
  server.on("PUT", "/v1/sessions/s%20one/samples",
            {StubReply::text("full", 507), StubReply::json("{}")});
  const BackendClient client = backend_client_new(account_on(server));
  sync_write(tmp / "s one" / "session.json", sync_session_text("s one", "finished"));

  auto failed = sync_send_session(client, tmp / "s one");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().root, "backend 507: full");
  EXPECT_FALSE(std::filesystem::exists(tmp / "s one" / ".synced"));

  auto sent = sync_send_session(client, tmp / "s one");
  ASSERT_TRUE(sent) << backend_error_text(sent.error());
  EXPECT_TRUE(*sent);
  // Two calls with two requests each: the retry repeats the session PUT although the server had
  // already accepted it, because nothing on disk records a half-finished send.
  EXPECT_EQ(server.request_count(), 4u);
}

TEST(sync_delete_session, refuses_a_bad_id_before_any_file_or_request) {
  TempFolder tmp;
  StubServer server;
  server.otherwise(StubReply::json("{}"));
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("a", "race", 1, 1000.0)));
  // A real session sits at a/b, so the id "a/b" would reach an existing folder if separators were
  // let through. The check at the end that it is still there depends on this.
  const std::filesystem::path inner = tmp / "a" / "b";
  ASSERT_TRUE(saved_folder_put(tmp / "a", saved_record("b", "race", 1, 1000.0)));
  // The explicit length 3 keeps the embedded null; without it the string would end at "a", which
  // is a good id here.
  for (const std::string& id : {std::string(), std::string(".."), std::string("."),
                                std::string("a/b"), std::string("a\\b"), std::string("a\0b", 3)}) {
    SCOPED_TRACE(id);
    // Signed in and signed out must give the same message, which puts the id check ahead of the
    // sign-in check.
    for (const Backend& account : {account_on(server), account_on(server, "")}) {
      auto deleted = sync_delete_session(account, tmp.path(), id);
      ASSERT_FALSE(deleted);
      EXPECT_EQ(deleted.error().root, "bad session id");
    }
  }
  EXPECT_EQ(server.request_count(), 0u);
  EXPECT_TRUE(std::filesystem::exists(tmp / "a" / "session.json"));
  EXPECT_TRUE(std::filesystem::exists(inner / "session.json"));
}

TEST(sync_delete_session, signed_out_removes_only_what_never_reached_the_server) {
  TempFolder tmp;
  StubServer server;
  const Backend signed_out = account_on(server, "");
  // One game session saved twice, never sent; another sent once.
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("d-local", "race", 1, 1000.0)));
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("d-local2", "race", 1, 1002.0)));
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("d-sent", "race", 1, 5000.0)));
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("d-sent2", "race", 1, 5001.0)));
  // Only d-sent2 gets a marker, yet deleting d-sent is refused below: a marker in any folder of
  // the same game session means the server may hold it.
  sync_write(tmp / "d-sent2" / ".synced", "1:2:00000000");

  auto local = sync_delete_session(signed_out, tmp.path(), "d-local");
  ASSERT_TRUE(local) << backend_error_text(local.error());
  EXPECT_EQ(*local, 2u);
  EXPECT_FALSE(std::filesystem::exists(tmp / "d-local"));
  EXPECT_FALSE(std::filesystem::exists(tmp / "d-local2"));
  EXPECT_TRUE(sync_logged("[sync] d-local: deleted (2 folders here)"));

  // The second id has no folder here at all. It is refused too, since signed out there is no local
  // copy to remove and no way to ask the server.
  for (const std::string id : {"d-sent", "d-nowhere"}) {
    auto refused = sync_delete_session(signed_out, tmp.path(), id);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().root, "sign in to delete it from the server too");
  }
  EXPECT_TRUE(std::filesystem::exists(tmp / "d-sent" / "session.json"));
  EXPECT_TRUE(std::filesystem::exists(tmp / "d-sent2" / "session.json"));
  EXPECT_EQ(server.request_count(), 0u);
}

TEST(sync_delete_session, signed_in_deletes_each_folder_on_the_server_then_here) {
  TempFolder tmp;
  StubServer server;
  server.on("DELETE", "/v1/me/sessions/e-b", StubReply::json("{}"));
  // A 404 with this text means the server has nothing left to delete, so it counts as done and the
  // local folder still goes.
  server.on("DELETE", "/v1/me/sessions/e-a", StubReply::text("No such session", 404));
  server.on("DELETE", "/v1/me/sessions/e%20gone", StubReply::json("{}"));
  const Backend account = account_on(server);
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("e-b", "race", 1, 1000.0)));
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("e-a", "race", 1, 1004.0)));
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("e-c", "race", 1, 1010.0)));
  sync_status_note("e-a", std::string("backend 500: earlier"));
  sync_status_note("e-b", std::string("backend 500: earlier"));

  auto deleted = sync_delete_session(account, tmp.path(), "e-b");
  ASSERT_TRUE(deleted) << backend_error_text(deleted.error());
  EXPECT_EQ(*deleted, 2u);
  // Asking for e-b also deletes e-a, whose time is 4 later, while e-c at 10 later is a session of
  // its own and stays. The request for e-a comes first although e-b was named.
  EXPECT_EQ(sync_request_lines(server),
            (std::vector<std::string>{"DELETE /v1/me/sessions/e-a", "DELETE /v1/me/sessions/e-b"}));
  EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer tok-1");
  EXPECT_FALSE(std::filesystem::exists(tmp / "e-a"));
  EXPECT_FALSE(std::filesystem::exists(tmp / "e-b"));
  EXPECT_TRUE(std::filesystem::exists(tmp / "e-c"));
  // Notes about a deleted session must go with it, or the status would keep showing a failure for
  // a folder that no longer exists.
  const auto status = sync_status_snapshot();
  EXPECT_EQ(status.count("e-a"), 0u);
  EXPECT_EQ(status.count("e-b"), 0u);

  // Without local folders the id itself goes to the server.
  server.forget_requests();
  auto remote = sync_delete_session(account, tmp.path(), "e gone");
  ASSERT_TRUE(remote) << backend_error_text(remote.error());
  // The value counts folders removed here, so zero is still a success: the server's copy was
  // deleted.
  EXPECT_EQ(*remote, 0u);
  EXPECT_EQ(sync_request_lines(server),
            (std::vector<std::string>{"DELETE /v1/me/sessions/e%20gone"}));
}

// Unlike "No such session", the 404 "No such driver" is an error, so the status code alone does
// not decide.
TEST(sync_delete_session, stops_at_a_server_error_or_a_session_still_going) {
  TempFolder tmp;
  StubServer server;
  server.on("DELETE", "/v1/me/sessions/f-a", StubReply::json("{}"));
  server.on("DELETE", "/v1/me/sessions/f-b", StubReply::text("No such driver", 404));
  const Backend account = account_on(server);
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("f-a", "race", 1, 1000.0)));
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("f-b", "race", 1, 1001.0)));
  ASSERT_TRUE(saved_folder_put(
      tmp.path(), saved_record("g-live", "race", 1, 3000.0, 0, SessionStatus::in_progress)));
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("g-old", "race", 1, 3001.0)));

  auto stopped = sync_delete_session(account, tmp.path(), "f-a");
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().root, "backend 404: No such driver");
  EXPECT_EQ(server.request_count(), 2u);
  // The server had already deleted f-a, yet its folder is still here: local removal waits until
  // the server has answered for the whole group. A later call can then try the group again.
  EXPECT_TRUE(std::filesystem::exists(tmp / "f-a" / "session.json"));
  EXPECT_TRUE(std::filesystem::exists(tmp / "f-b" / "session.json"));

  server.forget_requests();
  // g-old itself is not in progress, but g-live belongs to the same game session and is. One
  // running folder blocks the group before any request goes out.
  auto going = sync_delete_session(account, tmp.path(), "g-old");
  ASSERT_FALSE(going);
  EXPECT_EQ(going.error().root, "this session is still going");
  EXPECT_EQ(server.request_count(), 0u);
  EXPECT_TRUE(std::filesystem::exists(tmp / "g-old" / "session.json"));
}

// The result comes from the reply and not from the value asked for: true is sent in every row, and
// only a JSON true comes back as true. A missing member, a string or a body that is not JSON reads
// as false without an error.
TEST(backend_sharing_set, returns_what_the_server_reports) {
  struct Row {
    std::string reply;
    bool want;
  };
  const Row rows[] = {
      {R"({"share_laps":true})", true},
      {R"({"share_laps":false})", false},
      {R"({"other":true})", false},
      {R"({"share_laps":"yes"})", false},
      {"not json", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reply);
    StubServer server;
    server.on("PUT", "/v1/me/sharing", StubReply::json(row.reply));
    server.on("GET", "/v1/me/sharing", StubReply::json(row.reply));
    auto set = backend_sharing_set(account_on(server), true);
    ASSERT_TRUE(set) << backend_error_text(set.error());
    EXPECT_EQ(*set, row.want);
    auto got = backend_sharing(account_on(server));
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, row.want);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body, R"({"share_laps":true})");
    EXPECT_EQ(requests[1].method, "GET");
  }
  StubServer failing;
  failing.on("PUT", "/v1/me/sharing", StubReply::text("nope", 500));
  auto failed = backend_sharing_set(account_on(failing), false);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().root, "backend 500: nope");
}

TEST(sync_forget_sent, removes_every_marker_and_the_next_pass_sends_again) {
  TempFolder tmp;
  StubServer server;
  sync_accept_all(server, {"h-1", "h-2", "h-3"});
  const BackendClient client = backend_client_new(account_on(server));
  for (const std::string id : {"h-1", "h-2", "h-3"}) {
    ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record(id, "race", 1, 1000.0)));
  }
  // A plain file among the session folders, which both the sending pass and the removal of markers
  // have to step over.
  std::ofstream(tmp / "loose") << "x";

  SyncPass first = sync_send_all(client, tmp.path());
  EXPECT_EQ(first.sent, 3u);
  EXPECT_FALSE(first.unavailable);
  EXPECT_EQ(sync_send_all(client, tmp.path()).sent, 0u);

  // The value is the number of markers removed, so a second call finds none, and a missing folder
  // gives zero too.
  EXPECT_EQ(sync_forget_sent(tmp.path()), 3u);
  EXPECT_EQ(sync_forget_sent(tmp.path()), 0u);
  EXPECT_EQ(sync_forget_sent(tmp / "missing"), 0u);
  server.forget_requests();
  EXPECT_EQ(sync_send_all(client, tmp.path()).sent, 3u);
  EXPECT_EQ(server.request_count(), 6u);
}

// A 422 concerns one session, so the pass notes it and goes on; a 503 concerns the server, so the
// pass ends there. The first pass therefore sends k-1, fails k-2, stops at k-3 and never reaches
// k-4.
TEST(sync_send_all, keeps_failures_in_the_status_and_ends_the_pass_on_503) {
  TempFolder tmp;
  StubServer server;
  sync_accept_all(server, {"k-1", "k-4"});
  server.on("PUT", "/v1/sessions/k-2", StubReply::text("bad", 422));
  server.on("PUT", "/v1/sessions/k-3", {StubReply::text("busy", 503), StubReply::json("{}")});
  server.on("PUT", "/v1/sessions/k-3/samples", StubReply::json("{}"));
  const BackendClient client = backend_client_new(account_on(server));
  for (const std::string id : {"k-1", "k-2", "k-3", "k-4"}) {
    ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record(id, "race", 1, 1000.0)));
  }
  sync_status_note("k-1", std::string("from an earlier pass"));

  SyncPass pass = sync_send_all(client, tmp.path());
  EXPECT_EQ(pass.sent, 1u);
  EXPECT_TRUE(pass.unavailable);
  auto status = sync_status_snapshot();
  EXPECT_EQ(status.count("k-1"), 0u);
  const std::string url = server.url();
  EXPECT_EQ(status["k-2"], url + "/v1/sessions/k-2: backend 422: bad");
  EXPECT_EQ(status["k-3"], url + "/v1/sessions/k-3: backend 503: busy");
  EXPECT_TRUE(sync_logged("[sync] k-2: " + status["k-2"]));
  // The 503 is kept in the status but not logged as a line for that session, unlike the 422 above.
  EXPECT_FALSE(sync_logged("[sync] k-3: " + status["k-3"]));
  EXPECT_FALSE(std::filesystem::exists(tmp / "k-4" / ".synced"));

  // k-1 is skipped by its marker, k-2 fails again and keeps its note, and k-3 gets its second
  // reply. With k-4 that makes two sent, and the success clears the note on k-3.
  pass = sync_send_all(client, tmp.path());
  EXPECT_EQ(pass.sent, 2u);
  EXPECT_FALSE(pass.unavailable);
  status = sync_status_snapshot();
  EXPECT_EQ(status.count("k-3"), 0u);
  EXPECT_EQ(status.count("k-2"), 1u);
}

}  // namespace
}  // namespace wendivalo::collector
