/*
 * Tests the reply on syncing and uploads in two ways: hand-made states are compared with exact
 * JSON, and pipeline_state_now is compared with the records that the collector keeps for the whole
 * process. The second test writes to those shared records, so it uses names of its own and looks
 * for its own entries.
 */
#include "app/records/pipeline_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collector/server/backend_client.h"
#include "collector/server/session_sync.h"
#include "collector/server/upload_status.h"

namespace wendivalo::app {
namespace {

using collector::UploadStatus;

TEST(pipeline_state_to_json, goldens) {
  struct Row {
    const char* what;
    PipelineState state;
    std::string json;
  };
  // An upload is given as name, state, sent, total, error, but its keys are written in
  // alphabetical order, from error to total. The sync errors are ordered by byte, so the capital
  // in "B-race2" puts it before "a", and "b-race1" comes last. The largest counts must keep all
  // their digits, which a double could not hold.
  const std::vector<Row> rows{
      {"nothing seen, nothing failed",
       {"RIG-1", {}, {}},
       R"({"device":"RIG-1","sync_errors":{},"uploads":[]})"},
      {"a recording being written",
       {"RIG-1", {}, {{"1718000000-lmu", "recording", 0, 4096, {}}}},
       R"({"device":"RIG-1","sync_errors":{},"uploads":[{"error":null,"name":"1718000000-lmu",)"
       R"("sent":0,"state":"recording","total":4096}]})"},
      {"uploading, sent and failed, in name order",
       {"RIG-1",
        {},
        {{"a", "uploading", 10, 4096, {}},
         {"b", "sent", 9, 9, {}},
         {"c", "failed", 0, 0, "no upload URL for shm.ktf"}}},
       R"({"device":"RIG-1","sync_errors":{},"uploads":[)"
       R"({"error":null,"name":"a","sent":10,"state":"uploading","total":4096},)"
       R"({"error":null,"name":"b","sent":9,"state":"sent","total":9},)"
       R"({"error":"no upload URL for shm.ktf","name":"c","sent":0,"state":"failed","total":0}]})"},
      {"sync errors by id in byte order, texts escaped",
       {"pc \"2\"",
        {{"b-race1", "backend 500: \"down\"\nnow"}, {"B-race2", "x"}, {"a", "não"}},
        {}},
       R"({"device":"pc \"2\"","sync_errors":{"B-race2":"x","a":"não",)"
       R"("b-race1":"backend 500: \"down\"\nnow"},"uploads":[]})"},
      {"the largest counts",
       {"d", {}, {{"n", "sent", 18446744073709551615u, 18446744073709551615u, {}}}},
       R"({"device":"d","sync_errors":{},"uploads":[{"error":null,"name":"n",)"
       R"("sent":18446744073709551615,"state":"sent","total":18446744073709551615}]})"},
  };
  for (const Row& row : rows) EXPECT_EQ(pipeline_state_to_json(row.state), row.json) << row.what;
}

TEST(pipeline_state_now, the_device_the_sync_errors_and_the_upload_states_of_the_process) {
  collector::upload_status_set("pipeline-reply-test-folder", "off", 0, 12, std::nullopt);
  collector::sync_status_note("pipeline-reply-test-session", "backend 500: down");
  // A copy taken at this moment. The comparisons below hold as long as nothing else changes the
  // records between the calls.
  PipelineState state = pipeline_state_now();
  EXPECT_EQ(state.device, collector::driver_identity());
  EXPECT_EQ(state.sync_errors, collector::sync_status_snapshot());
  EXPECT_EQ(state.sync_errors.at("pipeline-reply-test-session"), "backend 500: down");
  EXPECT_EQ(state.uploads, collector::upload_status_list());
  // A session sent since is no longer listed.
  collector::sync_status_note("pipeline-reply-test-session", std::nullopt);
  // Needs a fresh state, since the one above still has the error.
  EXPECT_FALSE(pipeline_state_now().sync_errors.contains("pipeline-reply-test-session"));
  bool found = false;
  // Searches the list because uploads noted elsewhere in the process may be in it too.
  for (const UploadStatus& s : state.uploads) {
    found = found || s == UploadStatus{"pipeline-reply-test-folder", "off", 0, 12, {}};
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace wendivalo::app
