/*
 * Checks the upload status map and the reporting of its list to the server, using a stub that
 * records what arrives. Entries are set or advanced in the map, listed by name, and sent as one
 * PUT by the report step. An UploadReport carries the memory between steps, so the same list goes
 * again only after a failure or when the token or address differs. The worker test joins the
 * parts, with a sleeper that changes the map between rounds.
 */
#include "collector/server/upload_status.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/json_writer.h"
#include "collector/server/backend_client.h"
#include "collector/server/tests/server_test_support.h"
#include "collector/server/tests/upload_folders.h"
#include "collector/testing/stub_server.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using testing::StubReply;
using testing::StubServer;

// Other requests are left out, so the size of the result is the number of reports that reached the
// stub, including those it answered with an error.
std::vector<std::string> report_bodies(const StubServer& server) {
  std::vector<std::string> out;
  for (const testing::StubRequest& r : server.requests()) {
    if (r.method == "PUT" && r.path == "/v1/uploads") out.push_back(r.body);
  }
  return out;
}

TEST(upload_status_map, entries_replaced_whole_and_listed_by_name) {
  UploadStatusMap map;
  upload_status_set(map, "b", "failed", 0, 9, "boom");
  upload_status_set(map, "a", "recording", 0, 5, std::nullopt);
  // Setting replaces the whole entry, so the earlier "boom" is gone from the list below. Progress
  // instead keeps the state and updates the two counts, taking b from 0 of 9 to 4 of 10.
  upload_status_set(map, "b", "uploading", 0, 9, std::nullopt);
  upload_status_progress(map, "b", 4, 10);
  upload_status_progress(map, "c", 1, 2);  // not seen yet: uploading
  EXPECT_EQ(upload_status_list(map), (std::vector<UploadStatus>{{"a", "recording", 0, 5, {}},
                                                                {"b", "uploading", 4, 10, {}},
                                                                {"c", "uploading", 1, 2, {}}}));
  EXPECT_EQ(upload_status_total(map, "b"), 10u);
  EXPECT_EQ(upload_status_total(map, "z"), std::nullopt);
  EXPECT_EQ(json::write_compact(upload_statuses_to_value(upload_status_list(map))).substr(0, 60),
            R"([{"error":null,"name":"a","sent":0,"state":"recording","tota)");

  // The process's own map behind the short forms.
  upload_status_set("upload-status-test-only", "off", 0, 3, std::nullopt);
  // This map is shared by the whole process and may hold other entries, so the test searches for
  // its own and does not compare the whole list.
  bool found = false;
  for (const UploadStatus& s : upload_status_list()) {
    found = found || s == UploadStatus{"upload-status-test-only", "off", 0, 3, {}};
  }
  EXPECT_TRUE(found);
}

TEST(upload_report_step, reports_only_a_list_that_changed_to_a_signed_in_account) {
  StubServer server;
  StubServer other;
  server.on("PUT", "/v1/uploads", StubReply::json("{}"));
  other.on("PUT", "/v1/uploads", StubReply::json("{}"));
  UploadReport report;
  std::vector<UploadStatus> list{{"r1", "uploading", 10, 100, {}}};

  // Three cases with nothing to send: an empty list, no token, and an address of blanks only. None
  // may mark the list as reported, or the first real call below would return false.
  EXPECT_FALSE(upload_report_step(report, account_on(server), {}));
  EXPECT_FALSE(upload_report_step(report, account_on(server, ""), list));
  EXPECT_FALSE(upload_report_step(report, Backend{" \t", "tok-1", "en", ""}, list));
  EXPECT_EQ(server.request_count(), 0u);

  EXPECT_TRUE(upload_report_step(report, account_on(server), list));
  EXPECT_FALSE(upload_report_step(report, account_on(server), list));
  ASSERT_EQ(report_bodies(server).size(), 1u);
  EXPECT_EQ(
      report_bodies(server)[0],
      R"({"device":")" + driver_identity() +
          R"(","uploads":[{"error":null,"name":"r1","sent":10,"state":"uploading","total":100}]})");
  EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer tok-1");

  list[0].sent = 20;  // a sent count
  EXPECT_TRUE(upload_report_step(report, account_on(server), list));
  list[0].state = "sent";  // a state
  EXPECT_TRUE(upload_report_step(report, account_on(server), list));
  EXPECT_TRUE(upload_report_step(report, account_on(server, "tok-2"), list));  // the token
  EXPECT_FALSE(upload_report_step(report, account_on(server, "tok-2"), list));
  // Four reports reached this stub: sent at 10, sent at 20, the state "sent", and the same list
  // under tok-2. The repeated calls in between added none.
  EXPECT_EQ(report_bodies(server).size(), 4u);
  EXPECT_TRUE(upload_report_step(report, account_on(other, "tok-2"), list));  // the address
  EXPECT_EQ(report_bodies(other).size(), 1u);
}

TEST(upload_report_step, a_failed_report_is_logged_and_goes_again) {
  StubServer server;
  server.on("PUT", "/v1/uploads", {StubReply::text("later", 500), StubReply::json("{}")});
  UploadReport report;
  const std::vector<UploadStatus> list{{"r", "sent", 1, 1, {}}};
  // A failed step returns false and must not remember the list as reported. That lets the same
  // list go again below, and the third call is quiet because the second succeeded.
  EXPECT_FALSE(upload_report_step(report, account_on(server), list));
  const auto logged = app_log_lines("[upload] report: ");
  ASSERT_FALSE(logged.empty());
  // The log may hold report lines from earlier in the process, so the newest is compared.
  EXPECT_EQ(logged.back(), "[upload] report: " + server.url() + "/v1/uploads: backend 500: later");
  EXPECT_TRUE(upload_report_step(report, account_on(server), list));
  EXPECT_FALSE(upload_report_step(report, account_on(server), list));
  EXPECT_EQ(report_bodies(server).size(), 2u);
}

TEST(upload_report_worker, wakes_reads_the_account_and_the_map_and_reports_changes) {
  StubServer server;
  server.on("PUT", "/v1/uploads", StubReply::json("{}"));
  UploadStatusMap map;
  int wakes = 0;
  int accounts = 0;
  // The sleeper stands for the 5 s waits: between them the map changes.
  const std::function<bool()> sleep = [&] {
    // Wake 1 finds the map empty, wakes 2 and 4 change it, and wakes 3 and 5 find the list already
    // reported. Wake 6 returns false, which ends the worker before it asks for the account again.
    ++wakes;
    if (wakes == 2) upload_status_set(map, "r", "recording", 0, 7, std::nullopt);
    if (wakes == 4) upload_status_set(map, "r", "uploading", 3, 7, std::nullopt);
    return wakes <= 5;
  };
  // The call returns only once the sleeper says stop, so the counters and the stub can be read
  // right after it.
  upload_report_worker(
      [&] {
        ++accounts;
        return account_on(server);
      },
      sleep, map);
  EXPECT_EQ(wakes, 6);
  EXPECT_EQ(accounts, 5);  // after each wake but the last
  const std::vector<std::string> bodies = report_bodies(server);
  ASSERT_EQ(bodies.size(), 2u);  // nothing for the empty map, once per change
  EXPECT_NE(bodies[0].find(R"("state":"recording")"), std::string::npos);
  EXPECT_NE(bodies[1].find(R"("sent":3,"state":"uploading")"), std::string::npos);
}

}  // namespace
}  // namespace wendivalo::collector
