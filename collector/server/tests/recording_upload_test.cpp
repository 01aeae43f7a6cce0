/*
 * Runs uploads of recording folders against two stub servers, the backend and the storage its URLs
 * point at. An upload asks the backend first; the answer leads to one PUT per file to storage and
 * then a done call, to PUTs straight to the backend after a 503, or to no transfer at all after a
 * skip. Success and skip each leave a marker file with the folder's fingerprint, which the next
 * attempt compares before it asks again. UploadRig joins the servers, folders and status map of
 * one test, and files are given ages so that no test waits for a folder to grow quiet.
 */
#include "collector/server/recording_upload.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/files.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "collector/server/recording_files.h"
#include "collector/server/tests/server_test_support.h"
#include "collector/server/tests/upload_folders.h"
#include "collector/server/upload_status.h"
#include "collector/testing/stub_server.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::collector {
namespace {

namespace fs = std::filesystem;
namespace json = base::json;
using namespace std::chrono_literals;
using testing::StubReply;
using testing::StubRequest;
using testing::StubServer;
using testing::TempFolder;

// The server, the storage its "urls" point at, the recordings folder and the
// upload state map of one test.
struct UploadRig {
  StubServer server;
  StubServer storage;
  TempFolder root;
  UploadStatusMap statuses;

  Backend account() const { return account_on(server, "tok-upload-1"); }
  // The options point at this rig's own map, so the rig has to outlive the uploads started with
  // them.
  UploadOptions options() { return UploadOptions{.now = upload_now, .statuses = &statuses}; }

  // A recording folder of `files` (relative path -> bytes), every file aged `age`.
  fs::path folder(const std::string& name, const std::map<std::string, std::string>& files,
                  std::chrono::milliseconds age = 600s) {
    // The default age of 600 s is well past the 120 s of quiet an upload asks for, so a folder
    // goes out unless the test makes a file younger.
    const fs::path dir = root / name;
    fs::create_directories(dir);
    for (const auto& [path, bytes] : files) file_put(dir / path, bytes);
    // Done after the last write, since writing a file renews its time.
    ages_set(dir, age);
    return dir;
  }

  // The server answers the upload request of `name` with a storage URL for
  // each of `paths`, "/s/0", "/s/1", ... in order, and storage takes them all.
  void storage_for(const std::string& name, const std::vector<std::string>& paths) {
    // The numbers follow the order of `paths`, not the order of sending, so a test can tell a URL
    // chosen by name from one chosen by position.
    std::vector<json::Member> urls;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const std::string at = "/s/" + std::to_string(i);
      urls.emplace_back(paths[i], json::make_text(storage.url() + at));
      storage.on("PUT", at, StubReply::status_only(200));
    }
    // The stub matches paths in the encoded form in which requests carry them: "rec 1" is
    // registered as "rec%201".
    const std::string id = backend_path_value(name);
    server.on("POST", "/v1/recordings/" + id + "/upload",
              StubReply::json(json::write_compact(
                  json::make_object({{"urls", json::make_object(std::move(urls))}}))));
    server.on("POST", "/v1/recordings/" + id + "/done", StubReply::json("{}"));
  }

  BackendResult<void> upload(const fs::path& dir) {
    return upload_recording_folder(account(), dir, options());
  }

  UploadStatus status(const std::string& name) {
    for (const UploadStatus& s : upload_status_list(statuses)) {
      if (s.name == name) return s;
    }
    // A folder without an entry gives a default UploadStatus, so a missing entry shows up as a
    // failed comparison.
    return UploadStatus{};
  }

  std::vector<std::string> paths_asked(const StubServer& of) const {
    std::vector<std::string> out;
    for (const StubRequest& r : of.requests()) out.push_back(r.method + " " + r.path);
    return out;
  }
};

std::string marker_text(const fs::path& marker) {
  auto text = base::read_file(marker);
  // A missing marker reads as a text that no fingerprint here equals, so the comparison fails with
  // something readable.
  return text ? *text : "(none)";
}

std::string error_of(const BackendResult<void>& r) {
  // Turning success into "ok" lets one EXPECT_EQ check both outcomes and print the error text when
  // it fails.
  return r ? "ok" : backend_error_text(r.error());
}

TEST(upload_recording_folder, waits_until_the_folder_has_been_quiet_for_120_s) {
  struct Row {
    std::chrono::milliseconds age;
    std::string state;
  };
  // The limit is inclusive: 119,999 ms is still too young and 120 s is enough. A file dated 5 s
  // ahead has a negative age and counts as still being written.
  const std::vector<Row> rows{
      {119s, "recording"},
      {119'999ms, "recording"},
      {120s, "sent"},
      {-5s, "recording"},  // in the future
  };
  UploadRig rig;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string name = "quiet" + std::to_string(i);
    rig.storage_for(name, {"meta.json", "shm.ktf"});
    const fs::path dir = rig.folder(name, {{"shm.ktf", bytes_of(40)}, {"meta.json", "{}"}}, 600s);
    age_set(dir / "meta.json", rows[i].age);  // the newest file decides
    rig.server.forget_requests();
    EXPECT_EQ(error_of(rig.upload(dir)), "ok");
    // 42 is 40 bytes of shm.ktf and the 2 of "{}". A folder still recording already shows that
    // total, with 0 sent.
    EXPECT_EQ(rig.status(name),
              (UploadStatus{name, rows[i].state, rows[i].state == "sent" ? 42u : 0u, 42, {}}))
        << rows[i].age.count();
    // The upload request and the done call make 2; a folder that is not yet quiet does not contact
    // the server at all.
    EXPECT_EQ(rig.server.request_count(), rows[i].state == "sent" ? 2u : 0u);
    EXPECT_EQ(fs::exists(dir / ".uploaded"), rows[i].state == "sent");
  }
}

TEST(upload_recording_folder, sends_to_storage_then_done_and_leaves_the_fingerprint) {
  UploadRig rig;
  // The subfolder's file is second here but third in sending order, so it owns "/s/1" while
  // shm.ktf owns "/s/2". URLs handed out by position would swap the two bodies.
  rig.storage_for("r1", {"meta.json", "sub/lap 1.json", "shm.ktf"});
  const fs::path dir = rig.folder(
      "r1", {{"shm.ktf", bytes_of(1000)}, {"meta.json", bytes_of(200)}, {"sub/lap 1.json", "[]"}});
  ASSERT_EQ(error_of(rig.upload(dir)), "ok");

  const std::string files =
      R"({"files":[{"path":"meta.json","size":200},{"path":"shm.ktf","size":1000},)"
      R"({"path":"sub/lap 1.json","size":2}]})";
  const std::vector<StubRequest> asked = rig.server.requests();
  ASSERT_EQ(rig.paths_asked(rig.server), (std::vector<std::string>{"POST /v1/recordings/r1/upload",
                                                                   "POST /v1/recordings/r1/done"}));
  EXPECT_EQ(asked[0].body, files);
  // The done call repeats the same file list as the upload request.
  EXPECT_EQ(asked[1].body, files);
  EXPECT_EQ(asked[0].header("Authorization"), "Bearer tok-upload-1");

  // Each file to the URL of its own path, its bytes whole, no token along.
  const std::vector<StubRequest> stored = rig.storage.requests();
  ASSERT_EQ(rig.paths_asked(rig.storage),
            (std::vector<std::string>{"PUT /s/0", "PUT /s/2", "PUT /s/1"}));
  EXPECT_EQ(stored[0].body, bytes_of(200));
  EXPECT_EQ(stored[1].body, bytes_of(1000));
  EXPECT_EQ(stored[2].body, "[]");
  EXPECT_EQ(stored[1].header("Content-Length"), "1000");
  for (const StubRequest& r : stored) EXPECT_FALSE(r.header("Authorization"));

  EXPECT_EQ(marker_text(dir / ".uploaded"), "meta.json:200\nshm.ktf:1000\nsub/lap 1.json:2\n");
  EXPECT_FALSE(fs::exists(dir / ".not-sent"));
  // 200 + 1000 + 2 = 1202 bytes.
  EXPECT_EQ(rig.status("r1"), (UploadStatus{"r1", "sent", 1202, 1202, {}}));
  const auto logged = app_log_lines("[upload] r1: ");
  ASSERT_FALSE(logged.empty());
  // The newest matching line is the one to read, as earlier uploads under the same folder name may
  // have left lines with this prefix.
  EXPECT_EQ(logged.back(), "[upload] r1: 3 files to storage");
}

TEST(upload_recording_folder, a_matching_marker_sends_nothing_until_a_file_is_added_or_grows) {
  UploadRig rig;
  // added.txt gets a URL now although the file comes later, so that the second round can send it.
  rig.storage_for("m", {"added.txt", "meta.json", "shm.ktf"});
  const fs::path dir = rig.folder("m", {{"shm.ktf", bytes_of(30)}, {"meta.json", "{}"}});
  ASSERT_EQ(error_of(rig.upload(dir)), "ok");
  ASSERT_EQ(rig.server.request_count(), 2u);

  rig.server.forget_requests();
  rig.storage.forget_requests();
  // Plants a wrong state, so that the "sent" read below must come from the check of the marker.
  upload_status_set(rig.statuses, "m", "failed", 0, 0, "earlier");
  ASSERT_EQ(error_of(rig.upload(dir)), "ok");
  EXPECT_EQ(rig.server.request_count(), 0u);
  EXPECT_EQ(rig.status("m"), (UploadStatus{"m", "sent", 32, 32, {}}));

  file_put(dir / "added.txt", "new");
  // Without an old date the new file would make the folder count as still recording, and nothing
  // would be sent.
  age_set(dir / "added.txt", 600s);
  ASSERT_EQ(error_of(rig.upload(dir)), "ok");
  EXPECT_EQ(rig.server.request_count(), 2u);
  EXPECT_EQ(rig.storage.request_count(), 3u);  // every file again, not only the new one

  rig.server.forget_requests();
  ASSERT_EQ(error_of(rig.upload(dir)), "ok");
  EXPECT_EQ(rig.server.request_count(), 0u);
  // The set of names stays the same here; one more byte turns the line shm.ktf:30 into shm.ktf:31,
  // and that is enough to send again.
  file_put(dir / "shm.ktf", bytes_of(31));
  age_set(dir / "shm.ktf", 600s);
  ASSERT_EQ(error_of(rig.upload(dir)), "ok");
  EXPECT_EQ(rig.server.request_count(), 2u);
  EXPECT_EQ(marker_text(dir / ".uploaded"), "added.txt:3\nmeta.json:2\nshm.ktf:31\n");
}

TEST(upload_recording_folder, markers_and_the_replay_file_in_a_subfolder_stay_behind) {
  UploadRig rig;
  // Only the two files that should go have a URL, so an attempt to send a marker or the replay
  // file would fail the upload as well.
  rig.storage_for("sub", {"shm.ktf", "x/kept.txt"});
  const fs::path dir = rig.folder("sub", {{"shm.ktf", "s"},
                                          {"x/kept.txt", "k"},
                                          {"x/.uploaded", "u"},
                                          {"x/.not-sent", "n"},
                                          {"x/y/engineer-replay.json", "{}"},
                                          {"engineer-replay.json", "{}"}});
  ASSERT_EQ(error_of(rig.upload(dir)), "ok");
  EXPECT_EQ(rig.server.requests().at(0).body,
            R"({"files":[{"path":"shm.ktf","size":1},{"path":"x/kept.txt","size":1}]})");
  EXPECT_EQ(rig.storage.request_count(), 2u);
  EXPECT_EQ(marker_text(dir / ".uploaded"), "shm.ktf:1\nx/kept.txt:1\n");
  // Left where they were.
  EXPECT_EQ(marker_text(dir / "x" / ".uploaded"), "u");
}

TEST(upload_recording_folder, neither_walks_a_link_loop_nor_sends_a_file_outside_the_folder) {
  UploadRig rig;
  TempFolder outside;
  file_put(outside / "secret.txt", "do not send");
  rig.storage_for("links", {"shm.ktf"});
  const fs::path dir = rig.folder("links", {{"shm.ktf", bytes_of(9)}});
  // Three links that must not be followed: one back to the folder itself, one to a file outside
  // and one to a folder outside.
  fs::create_directory_symlink(dir, dir / "loop");
  fs::create_symlink(outside / "secret.txt", dir / "secret.txt");
  fs::create_directory_symlink(outside.path(), dir / "out");
  ASSERT_EQ(error_of(rig.upload(dir)), "ok");
  EXPECT_EQ(rig.server.requests().at(0).body, R"({"files":[{"path":"shm.ktf","size":9}]})");
  ASSERT_EQ(rig.storage.request_count(), 1u);
  EXPECT_EQ(rig.storage.requests()[0].body, bytes_of(9));
  EXPECT_EQ(marker_text(dir / ".uploaded"), "shm.ktf:9\n");
}

TEST(upload_recording_folder, storage_gets_exactly_the_bytes_the_counting_reader_reported) {
  UploadRig rig;
  // 70,000 + 1 + 300,000 + 0 = 370,001 bytes. The empty file adds nothing to the count but still
  // gets its own PUT.
  const std::vector<std::size_t> sizes{70'000, 1, 300'000, 0};
  std::map<std::string, std::string> files;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    paths.push_back("f" + std::to_string(i));
    files[paths.back()] = bytes_of(sizes[i], static_cast<char>('a' + i));
  }
  rig.storage_for("count", paths);
  // At each PUT, once its body is in: the bytes storage has had so far and
  // what the upload state says was sent.
  std::mutex seen_mutex;
  std::vector<std::pair<std::uint64_t, UploadStatus>> seen;
  std::uint64_t received = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // Takes the place of the plain answers set by storage_for. The lock guards received and seen,
    // which the handler writes and the test body reads after the upload.
    rig.storage.on("PUT", "/s/" + std::to_string(i), [&](const StubRequest& r) {
      std::lock_guard lock(seen_mutex);
      received += r.body.size();
      seen.emplace_back(received, upload_status_list(rig.statuses).at(0));
      // 201 is accepted as success just like the 200 used elsewhere.
      return StubReply::status_only(201);
    });
  }
  const fs::path dir = rig.folder("count", files);
  ASSERT_EQ(error_of(rig.upload(dir)), "ok");
  std::lock_guard lock(seen_mutex);
  ASSERT_EQ(seen.size(), sizes.size());
  std::uint64_t expected = 0;
  // Expected after each PUT: 70,000, then 70,001, then 370,001 twice. The sent count in the state
  // must match what storage has received, and the state stays "uploading" even when every byte is
  // out.
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    expected += sizes[i];
    EXPECT_EQ(seen[i].first, expected);
    EXPECT_EQ(seen[i].second, (UploadStatus{"count", "uploading", expected, 370'001, {}}));
  }
  EXPECT_EQ(rig.status("count"), (UploadStatus{"count", "sent", 370'001, 370'001, {}}));
}

TEST(upload_recording_folder, a_path_with_spaces_is_the_urls_key_unchanged) {
  UploadRig rig;
  rig.storage_for("rec 1", {"lap 1/a b.json"});
  const fs::path dir = rig.folder("rec 1", {{"lap 1/a b.json", "12345"}});
  ASSERT_EQ(error_of(rig.upload(dir)), "ok") << rig.paths_asked(rig.server).size();
  // The folder name is encoded in the request path, while the file's path keeps its spaces in the
  // body and as the key of "urls".
  EXPECT_EQ(rig.paths_asked(rig.server),
            (std::vector<std::string>{"POST /v1/recordings/rec%201/upload",
                                      "POST /v1/recordings/rec%201/done"}));
  EXPECT_EQ(rig.server.requests()[0].body, R"({"files":[{"path":"lap 1/a b.json","size":5}]})");
  ASSERT_EQ(rig.storage.request_count(), 1u);
  EXPECT_EQ(rig.storage.requests()[0].body, "12345");
}

TEST(upload_recording_folder, unavailable_sends_each_file_straight_to_the_server) {
  UploadRig rig;
  // Both spellings of the path answer 503, so the change to direct sending does not hang on the
  // encoding; the comparison of the paths below checks that.
  rig.server.on("POST", "/v1/recordings/rec 1/upload", StubReply::status_only(503));
  rig.server.on("POST", "/v1/recordings/rec%201/upload", StubReply::text("busy", 503));
  const std::string direct = "/v1/recordings/rec%201/";
  // Left plain, "#" and "?" would end the path of a URL and "%" would start an escape, so
  // x#y?z%.txt has to arrive as x%23y%3Fz%25.txt.
  for (const char* at : {"lap%201/a%20b.json", "x%23y%3Fz%25.txt"}) {
    rig.server.on("PUT", direct + at, StubReply::status_only(200));
  }
  const fs::path dir = rig.folder("rec 1", {{"lap 1/a b.json", "12345"}, {"x#y?z%.txt", "q"}});
  ASSERT_EQ(error_of(rig.upload(dir)), "ok");
  // One refused upload request, then one PUT for each file, with no done call after them.
  EXPECT_EQ(rig.paths_asked(rig.server),
            (std::vector<std::string>{"POST /v1/recordings/rec%201/upload",
                                      "PUT " + direct + "lap%201/a%20b.json",
                                      "PUT " + direct + "x%23y%3Fz%25.txt"}));
  const StubRequest put = rig.server.requests().at(1);
  EXPECT_EQ(put.body, "12345");
  // These PUTs go to the backend itself, so unlike those to storage they carry the token, and the
  // driver header with it.
  EXPECT_EQ(put.header("Authorization"), "Bearer tok-upload-1");
  EXPECT_EQ(put.header("X-Wendivalo-Driver"), driver_identity());
  EXPECT_EQ(put.header("Content-Length"), "5");
  EXPECT_EQ(marker_text(dir / ".uploaded"), "lap 1/a b.json:5\nx#y?z%.txt:1\n");
  EXPECT_EQ(rig.status("rec 1"), (UploadStatus{"rec 1", "sent", 6, 6, {}}));
  const auto logged = app_log_lines("[upload] rec 1: ");
  ASSERT_FALSE(logged.empty());
  // The wording tells the two ways apart: "files sent" for direct, "files to storage" for the
  // other.
  EXPECT_EQ(logged.back(), "[upload] rec 1: 2 files sent");
}

TEST(upload_recording_folder, a_missing_url_stops_after_the_files_before_it) {
  UploadRig rig;
  // "z z.bin" has no URL and sorts last, so a.bin and f1.ktf are already in storage when its
  // lookup fails.
  rig.storage_for("three", {"a.bin", "f1.ktf"});
  const fs::path dir =
      rig.folder("three", {{"a.bin", bytes_of(10)}, {"f1.ktf", bytes_of(20)}, {"z z.bin", "3"}});
  const BackendResult<void> sent = rig.upload(dir);
  ASSERT_FALSE(sent);
  EXPECT_EQ(backend_error_text(sent.error()), "no upload URL for z z.bin");
  EXPECT_EQ(rig.storage.request_count(), 2u);
  EXPECT_EQ(rig.paths_asked(rig.server),
            (std::vector<std::string>{"POST /v1/recordings/three/upload"}));  // no done
  EXPECT_FALSE(fs::exists(dir / ".uploaded"));

  // The scan loop's pass records it "failed" with the total it had.
  rig.server.forget_requests();
  upload_scan_pass(rig.account(), rig.root.path(), rig.options());
  // The total is 10 + 20 + 1 = 31. The sent count is back at 0 although 30 bytes reached storage,
  // and with no marker a later attempt starts over.
  EXPECT_EQ(rig.status("three"),
            (UploadStatus{"three", "failed", 0, 31, "no upload URL for z z.bin"}));
  const auto logged = app_log_lines("[upload] " + dir.string() + ": ");
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(logged.back(), "[upload] " + dir.string() + ": no upload URL for z z.bin");
  EXPECT_FALSE(fs::exists(dir / ".uploaded"));
}

TEST(upload_recording_folder, a_failed_transfer_ends_the_attempt_with_its_context) {
  UploadRig rig;
  // An attempt can fail in three places, and each error has its own context: the PUT to storage
  // names the file, the direct PUT names its method and URL, and the upload request names its URL
  // alone.
  rig.storage_for("bad", {"shm.ktf"});
  rig.storage.on("PUT", "/s/0", StubReply::text("nope", 500));
  const fs::path dir = rig.folder("bad", {{"shm.ktf", "1"}});
  EXPECT_EQ(error_of(rig.upload(dir)), "upload shm.ktf: backend 500: nope");
  // Just the upload request: a failed PUT must not be followed by done, which would report files
  // that storage does not have.
  EXPECT_EQ(rig.server.request_count(), 1u);

  UploadRig direct;
  direct.server.on("POST", "/v1/recordings/bad/upload", StubReply::status_only(503));
  direct.server.on("PUT", "/v1/recordings/bad/shm.ktf", StubReply::text("full", 507));
  const fs::path dir2 = direct.folder("bad", {{"shm.ktf", "1"}});
  EXPECT_EQ(error_of(direct.upload(dir2)),
            "PUT " + direct.server.url() + "/v1/recordings/bad/shm.ktf: backend 507: full");
  EXPECT_FALSE(fs::exists(dir2 / ".uploaded"));

  UploadRig refused;
  refused.server.on("POST", "/v1/recordings/bad/upload", StubReply::text("no", 403));
  const fs::path dir3 = refused.folder("bad", {{"shm.ktf", "1"}});
  EXPECT_EQ(error_of(refused.upload(dir3)),
            refused.server.url() + "/v1/recordings/bad/upload: backend 403: no");
  // The upload itself does not record its failure, so the state stays "uploading"; it is the scan
  // pass that turns an error into "failed".
  EXPECT_EQ(refused.status("bad"), (UploadStatus{"bad", "uploading", 0, 1, {}}));
}

TEST(upload_recording_folder, the_direct_path_carries_the_token_only_where_the_client_would) {
  // A redirect of the direct PUT to plain http on another host is refused
  // before anything is sent there, as for every request with the token.
  UploadRig rig;
  rig.server.on("POST", "/v1/recordings/r/upload", StubReply::status_only(503));
  // A 307 keeps method and body, so following it would repeat the PUT with the file's bytes at the
  // new place.
  rig.server.on("PUT", "/v1/recordings/r/shm.ktf",
                StubReply::redirect("http://203.0.113.9/v1/recordings/r/shm.ktf", 307));
  const fs::path dir = rig.folder("r", {{"shm.ktf", "1"}});
  const std::string error = error_of(rig.upload(dir));
  EXPECT_TRUE(error.starts_with("PUT " + rig.server.url() + "/v1/recordings/r/shm.ktf: ")) << error;
  EXPECT_NE(error.find("plain http is allowed only to this computer (203.0.113.9)"),
            std::string::npos)
      << error;
  EXPECT_FALSE(fs::exists(dir / ".uploaded"));
}

TEST(upload_recording_folder, a_skip_keeps_the_folder_here_until_the_markers_are_forgotten) {
  UploadRig rig;
  rig.server.on("POST", "/v1/recordings/kept/upload", StubReply::json(R"({"skip": "off"})"));
  const fs::path dir = rig.folder("kept", {{"shm.ktf", bytes_of(8)}}, 3600s);
  ASSERT_EQ(error_of(rig.upload(dir)), "ok");
  // A skip counts as success and is remembered like a finished upload, by the fingerprint, but in
  // a marker of its own.
  EXPECT_EQ(marker_text(dir / ".not-sent"), "shm.ktf:8\n");
  EXPECT_FALSE(fs::exists(dir / ".uploaded"));
  EXPECT_EQ(rig.status("kept"), (UploadStatus{"kept", "off", 0, 8, {}}));
  EXPECT_EQ(rig.storage.request_count(), 0u);
  const auto logged = app_log_lines("[upload] kept: ");
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(logged.back(), "[upload] kept: kept on this PC (sending recordings is off)");

  rig.server.forget_requests();
  // Again a planted state: the repeat must put "off" back from the marker, without a request.
  upload_status_set(rig.statuses, "kept", "failed", 0, 0, "x");
  ASSERT_EQ(error_of(rig.upload(dir)), "ok");
  EXPECT_EQ(rig.server.request_count(), 0u);
  EXPECT_EQ(rig.status("kept"), (UploadStatus{"kept", "off", 0, 8, {}}));

  // Returns the number of folders cleared. The recording is one hour old, well inside the 7 days.
  EXPECT_EQ(upload_forget_sent(rig.root.path(), upload_now), 1u);
  EXPECT_FALSE(fs::exists(dir / ".not-sent"));
  ASSERT_EQ(error_of(rig.upload(dir)), "ok");
  // With the marker gone the server is asked again; the answer is still a skip, so this remains
  // the only request.
  EXPECT_EQ(rig.server.request_count(), 1u);
}

TEST(upload_recording_folder, a_folder_of_markers_alone_goes_as_an_empty_list) {
  UploadRig rig;
  rig.storage_for("empty", {});
  // Markers are not files to send, so the list is empty. The text "stale" is not this folder's
  // fingerprint, so the old .not-sent does not hold the upload back.
  const fs::path dir = rig.folder("empty", {{".not-sent", "stale"}, {"x/.uploaded", "old"}});
  ASSERT_EQ(error_of(rig.upload(dir)), "ok");
  const std::vector<StubRequest> asked = rig.server.requests();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].body, R"({"files":[]})");
  EXPECT_EQ(asked[1].path, "/v1/recordings/empty/done");
  // An empty list still goes through both calls, upload and done.
  EXPECT_EQ(asked[1].body, R"({"files":[]})");
  EXPECT_EQ(marker_text(dir / ".uploaded"), "");
  EXPECT_EQ(rig.status("empty"), (UploadStatus{"empty", "sent", 0, 0, {}}));
  const auto logged = app_log_lines("[upload] empty: ");
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(logged.back(), "[upload] empty: 0 files to storage");

  UploadRig direct;
  direct.server.on("POST", "/v1/recordings/empty/upload", StubReply::status_only(503));
  const fs::path dir2 = direct.folder("empty", {{".not-sent", "stale"}});
  ASSERT_EQ(error_of(direct.upload(dir2)), "ok");
  EXPECT_EQ(direct.server.request_count(), 1u);  // no done on the direct path
  EXPECT_EQ(marker_text(dir2 / ".uploaded"), "");
  EXPECT_EQ(app_log_lines("[upload] empty: ").back(), "[upload] empty: 0 files sent");
}

TEST(upload_recording_folder, a_folder_name_that_is_not_text_fails) {
  UploadRig rig;
  // The byte FF makes the name invalid as UTF-8, and the name is needed as text for both the URL
  // and the status entry.
  const fs::path dir = rig.folder("rec\xff", {{"shm.ktf", "1"}});
  EXPECT_EQ(error_of(rig.upload(dir)), "recording folder name");
  upload_scan_pass(rig.account(), rig.root.path(), rig.options());
  // The failure leaves no status entry even through the scan pass, since entries are listed by
  // name.
  EXPECT_TRUE(upload_status_list(rig.statuses).empty());
  EXPECT_EQ(rig.server.request_count(), 0u);
}

TEST(upload_scan_pass, tries_each_recording_folder_and_skips_the_rest) {
  UploadRig rig;
  rig.storage_for("b-ok", {"f1.ktf"});
  // One folder's failure must not keep the pass from trying the others: b-ok still has to end as
  // "sent".
  rig.server.on("POST", "/v1/recordings/a-fails/upload", StubReply::text("down", 500));
  rig.folder("a-fails", {{"iracing.ktf", "1"}});
  rig.folder("b-ok", {{"f1.ktf", "22"}});
  rig.folder("c-no-recording", {{"meta.json", "{}"}});
  file_put(rig.root / "d-file.ktf", "not a folder");
  // A leftover total of 900 from before. The attempt sets the total to 1 before it fails, so the
  // failed entry below shows 1.
  upload_status_set(rig.statuses, "a-fails", "sent", 900, 900, std::nullopt);

  upload_scan_pass(Backend{rig.server.url(), "", "en", ""}, rig.root.path(), rig.options());
  EXPECT_EQ(rig.server.request_count(), 0u);  // signed out

  upload_scan_pass(rig.account(), rig.root.path(), rig.options());
  const std::vector<UploadStatus> list = upload_status_list(rig.statuses);
  // A folder without a frame recording and a loose file get no entry at all, not even a failed
  // one.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0],
            (UploadStatus{"a-fails", "failed", 0, 1,
                          rig.server.url() + "/v1/recordings/a-fails/upload: backend 500: down"}));
  EXPECT_EQ(list[1], (UploadStatus{"b-ok", "sent", 2, 2, {}}));

  // A folder never seen before fails with total 0.
  UploadStatusMap fresh;
  // No attempt has set a total here, so upload_folder_failed can only take it from the map, where
  // this folder has no entry yet.
  upload_folder_failed(rig.root / "new", backend_error("boom"), fresh);
  EXPECT_EQ(upload_status_list(fresh),
            (std::vector<UploadStatus>{{"new", "failed", 0, 0, "boom"}}));
  // The previous total, whatever the state was.
  upload_status_set(fresh, "new", "recording", 0, 900, std::nullopt);
  upload_folder_failed(rig.root / "new", backend_error("again"), fresh);
  EXPECT_EQ(upload_status_list(fresh),
            (std::vector<UploadStatus>{{"new", "failed", 0, 900, "again"}}));
}

TEST(upload_forget_sent, clears_the_markers_of_recordings_younger_than_7_days) {
  struct Row {
    std::string name;
    std::map<std::string, std::string> files;
    std::chrono::milliseconds recording_age;
    bool cleared;
  };
  // Seven days are 604,800 s, and the limit itself is out: 604,799 s is cleared, 604,800 s is not.
  // A recording dated in the future keeps its marker, and so does a folder without a frame
  // recording.
  const std::vector<Row> rows{
      {"a-6d23h59m59s", {{"shm.ktf", "1"}, {".uploaded", "x"}}, 604'799s, true},
      {"b-7d", {{"shm.ktf", "1"}, {".uploaded", "x"}}, 604'800s, false},
      {"c-future", {{"f1.ktf", "1"}, {".uploaded", "x"}}, -2s, false},
      {"d-both", {{"iracing.ktf", "1"}, {".uploaded", "x"}, {".not-sent", "y"}}, 10s, true},
      {"e-not-sent", {{"shm.ktf", "1"}, {".not-sent", "y"}}, 10s, true},
      {"f-no-marker", {{"shm.ktf", "1"}}, 10s, false},
      {"g-no-recording", {{"meta.json", "1"}, {".uploaded", "x"}}, 10s, false},
  };
  UploadRig rig;
  for (const Row& row : rows) {
    // Every other file is old: only the frame recordings' times count.
    const fs::path dir = rig.folder(row.name, row.files, 30 * 24h);
    for (const char* rec : {"shm.ktf", "f1.ktf", "iracing.ktf"}) {
      if (fs::exists(dir / rec)) age_set(dir / rec, row.recording_age);
    }
  }
  file_put(rig.root / "loose-file", "x");
  // The folders a, d and e. d loses two markers but counts once.
  EXPECT_EQ(upload_forget_sent(rig.root.path(), upload_now), 3u);
  for (const Row& row : rows) {
    const bool has_marker = fs::exists(rig.root / row.name / ".uploaded") ||
                            fs::exists(rig.root / row.name / ".not-sent");
    // Rows without a marker from the start must not be read as cleared, so the expectation takes
    // in what the row was created with.
    const bool had_marker = row.files.contains(".uploaded") || row.files.contains(".not-sent");
    EXPECT_EQ(has_marker, had_marker && !row.cleared) << row.name;
  }
  // A recordings folder that does not exist counts as nothing to clear.
  EXPECT_EQ(upload_forget_sent(rig.root / "none", upload_now), 0u);

  // The newest of several recordings decides.
  const fs::path two =
      rig.folder("two", {{"shm.ktf", "1"}, {"f1.ktf", "1"}, {".uploaded", "x"}}, 30 * 24h);
  age_set(two / "f1.ktf", 1h);
  // The first argument is a running count, so 5 becomes 6 when this folder is cleared. The shm.ktf
  // of 30 days alone would have kept the marker; the f1.ktf of one hour decides.
  EXPECT_EQ(upload_marker_clear(5, two, upload_now), 6u);
}

TEST(counting_reader, counts_every_read_into_the_folder_and_stops_at_the_length) {
  TempFolder dir;
  file_put(dir / "a", bytes_of(100));
  file_put(dir / "b", bytes_of(50));
  UploadStatusMap statuses;
  upload_status_set(statuses, "rec", "uploading", 0, 150, std::nullopt);
  // Both readers add to this one counter, and each read writes it to the status as the folder's
  // progress: 64, then 64 + 50 = 114, then 114 + 36 = 150.
  std::atomic<std::uint64_t> counter{0};
  auto a = counting_reader_open(dir / "a", 100, counter, statuses, "rec", 150);
  auto b = counting_reader_open(dir / "b", 50, counter, statuses, "rec", 150);
  ASSERT_TRUE(a && b);
  char buf[64];
  auto n = counting_reader_read(*a, buf, 64);
  ASSERT_TRUE(n);
  EXPECT_EQ(*n, 64u);
  EXPECT_EQ(std::string(buf, 64), bytes_of(100).substr(0, 64));
  EXPECT_EQ(upload_status_list(statuses).at(0), (UploadStatus{"rec", "uploading", 64, 150, {}}));
  n = counting_reader_read(*b, buf, 64);  // the counter is the folder's
  ASSERT_TRUE(n);
  EXPECT_EQ(*n, 50u);
  EXPECT_EQ(counter.load(), 114u);
  n = counting_reader_read(*a, buf, 64);
  ASSERT_TRUE(n);
  EXPECT_EQ(*n, 36u);
  // All 100 announced bytes are out, so the next read gives 0 as a normal end.
  n = counting_reader_read(*a, buf, 64);
  ASSERT_TRUE(n);
  EXPECT_EQ(*n, 0u);
  EXPECT_EQ(upload_status_list(statuses).at(0), (UploadStatus{"rec", "uploading", 150, 150, {}}));
  counting_reader_close(*a);
  counting_reader_close(*b);

  // Never more than the length announced; a file that ends sooner fails.
  auto longer = counting_reader_open(dir / "a", 10, counter, statuses, "rec", 150);
  ASSERT_TRUE(longer);
  // The file holds 100 bytes but 10 were announced. A file that grew after its size was taken thus
  // cannot send more than the length given for it.
  EXPECT_EQ(*counting_reader_read(*longer, buf, 64), 10u);
  EXPECT_EQ(*counting_reader_read(*longer, buf, 64), 0u);
  counting_reader_close(*longer);
  auto shorter = counting_reader_open(dir / "b", 60, counter, statuses, "rec", 150);
  ASSERT_TRUE(shorter);
  EXPECT_EQ(*counting_reader_read(*shorter, buf, 64), 50u);
  // 50 of the 60 announced bytes exist. The next read has to be an error, since a 0 would look
  // like a normal end and hide the missing 10.
  auto ended = counting_reader_read(*shorter, buf, 64);
  ASSERT_FALSE(ended);
  EXPECT_EQ(ended.error(), (dir / "b").string() + ": the file ended after 50 of 60 bytes");
  counting_reader_close(*shorter);

  fs::create_symlink(dir / "a", dir / "link");
  // The link's target exists and has the right size, yet the open fails: the walk's rule against
  // links holds here too.
  EXPECT_FALSE(counting_reader_open(dir / "link", 100, counter, statuses, "rec", 150));
  EXPECT_FALSE(counting_reader_open(dir / "none", 1, counter, statuses, "rec", 150));
}

TEST(upload_direct_url, each_component_one_encoded_segment) {
  struct Row {
    std::string server;
    std::string folder;
    std::string path;
    std::string url;
  };
  // Trailing slashes of the server address are dropped, but a path of its own such as "/api"
  // stays. Slashes inside the relative path remain separators, and a ".." component goes as
  // %2E%2E, not as plain dots.
  const std::vector<Row> rows{
      {"https://h.example/", "rec", "shm.ktf", "https://h.example/v1/recordings/rec/shm.ktf"},
      {"https://h.example///", "rec 1", "lap 1/a b.json",
       "https://h.example/v1/recordings/rec%201/lap%201/a%20b.json"},
      {"https://h.example/api", "r", "a#b/c?d/100%",
       "https://h.example/api/v1/recordings/r/a%23b/c%3Fd/100%25"},
      {"https://h.example", "..", "../x", "https://h.example/v1/recordings/%2E%2E/%2E%2E/x"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(upload_direct_url(Backend{row.server, "t", "en", ""}, row.folder, row.path), row.url);
  }
}

TEST(upload_url_for, the_entry_of_the_path_as_it_is_when_it_is_text) {
  auto urls = json::parse(
      R"({"a b/c.txt": "https://s/1", "n": 5, "d": "https://s/first", "d": "https://s/last"})");
  ASSERT_TRUE(urls);
  EXPECT_EQ(upload_url_for(*urls, "a b/c.txt"), "https://s/1");
  // The lookup does not decode: a server that encoded its keys would match nothing here.
  EXPECT_EQ(upload_url_for(*urls, "a%20b/c.txt"), std::nullopt);
  EXPECT_EQ(upload_url_for(*urls, "n"), std::nullopt);
  EXPECT_EQ(upload_url_for(*urls, "missing"), std::nullopt);
  // Of two entries with the same key the last one counts.
  EXPECT_EQ(upload_url_for(*urls, "d"), "https://s/last");
  // A "urls" that is no object gives no URL instead of failing, so the caller meets it as a
  // missing URL.
  EXPECT_EQ(upload_url_for(json::make_null(), "a"), std::nullopt);
  EXPECT_EQ(upload_url_for(json::make_text("a"), "a"), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::collector
