// The administrators' commands through the dispatcher against a loopback
// stand-in of the server: the refusal while signed out, the whole error
// texts, and download_bundle's file under Documents/Wendivalo/bundles.
#include "app/commands/review_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/commands/tests/server_rig.h"
#include "collector/server/endpoints_admin.h"

namespace wendivalo::app {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so that gzip bytes and zeros compare unchanged. A file that cannot be opened
// gives an empty text, which then fails the comparison with the expected bytes.
std::string review_file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The arguments are valid for each command, so the missing server is the only reason left to
// refuse. No request goes out and not even the documents folder is created, so the check has to
// come before any other work.
TEST(review_commands, signed_out_every_one_is_refused_and_nothing_is_made) {
  ServerRig rig("");
  const std::pair<const char*, const char*> rows[] = {
      {"race_reviews", R"({"driver":null,"race":null})"},
      {"race_log", R"({"driver":"d","race":"r"})"},
      {"download_bundle", R"({"driver":"d","race":"r","seq":1})"},
      {"online_now", "{}"},
  };
  for (const auto& [name, args] : rows) {
    EXPECT_EQ(rig.invoke(name, args), "err:No AI engineer server set") << name;
  }
  EXPECT_EQ(rig.server.request_count(), 0u);
  EXPECT_FALSE(fs::exists(rig.engine.documents_dir));
}

TEST(review_commands, ask_their_paths_and_give_failures_whole) {
  ServerRig rig;
  rig.server.otherwise(StubReply::json(R"({"online":[],"you":"a"})"));
  struct Row {
    const char* name;
    const char* args;
    const char* target;
  };
  // The reviews narrow to one race only when both driver and race are given; with one of them the
  // whole list is asked for. Names are percent-encoded as single path segments: "r/1" becomes
  // r%2F1, so its slash cannot split the path, and the # of "r#1" cannot cut off the query.
  const Row rows[] = {
      {"race_reviews", R"({"driver":null,"race":null})", "/v1/admin/reviews"},
      {"race_reviews", R"({"driver":"ana"})", "/v1/admin/reviews"},
      {"race_reviews", R"({"race":"r1"})", "/v1/admin/reviews"},
      {"race_reviews", R"({"driver":"ana b","race":"r/1"})", "/v1/admin/reviews/ana%20b/r%2F1"},
      {"race_log", R"({"driver":"ana","race":"r#1"})",
       "/v1/admin/races/ana/r%231/events?kinds=race_started,digest,radio_line,guard,moment_mark,"
       "spotter_event,driver_question,brain_decision,brain_error"},
      {"online_now", "{}", "/v1/admin/online"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + row.args);
    // Clears the requests of the row before, so that the count of 1 and the index 0 below refer to
    // this row's call.
    rig.server.forget_requests();
    EXPECT_EQ(rig.invoke(row.name, row.args), R"(ok:{"online":[],"you":"a"})");
    ASSERT_EQ(rig.server.request_count(), 1u);
    EXPECT_EQ(rig.server.requests()[0].target, row.target);
  }
  // A refusal reaches the page whole, not cut to its detail.
  rig.server.on("GET", "/v1/admin/races/ana/r1/events",
                StubReply::json(R"({"detail":"Admins only"})", 403));
  // The error is the full address with its query, then the status, then the body as it was sent.
  // The stub's route is given without the query and still answers this request.
  EXPECT_EQ(rig.invoke("race_log", R"({"driver":"ana","race":"r1"})"),
            "err:" + rig.server.url() + "/v1/admin/races/ana/r1/events?kinds=" +
                "race_started,digest,radio_line,guard,moment_mark,spotter_event,driver_question,"
                "brain_decision,brain_error" +
                R"(: backend 403: {"detail":"Admins only"})");
}

TEST(review_download_bundle, saves_the_bytes_under_a_clean_name_and_replaces_them_whole) {
  ServerRig rig;
  // The length 4 is given because the text contains a zero byte, at which a plain C string would
  // end.
  const std::string first = std::string("\x1f\x8b\x08\0", 4) + "first bundle, longer than the next";
  rig.server.on(
      "GET", "/v1/admin/races/d/a%2Fb%3Ac%20d.e_f-g/bundles/7",
      std::vector<StubReply>{StubReply::text(first, 200, "application/gzip"),
                             StubReply::text("\x1f\x8b second", 200, "application/gzip")});
  const fs::path folder = rig.engine.documents_dir / "Wendivalo" / "bundles";
  // The name on disk is cleaned, the request path is encoded: in "a/b:c d.e_f-g" the slash, colon
  // and space each become "_" here, but %2F, %3A and %20 in the route above.
  const fs::path file = folder / "moment-a_b_c_d.e_f-g-7.json.gz";
  const std::string args = R"({"driver":"d","race":"a/b:c d.e_f-g","seq":7})";
  EXPECT_EQ(rig.invoke("download_bundle", args), "ok:\"" + file.string() + "\"");
  EXPECT_EQ(review_file_text(file), first);
  EXPECT_EQ(rig.invoke("download_bundle", args), "ok:\"" + file.string() + "\"");
  // The second body is shorter than the first, so writing over the old file without cutting it
  // would leave the tail of the first bundle behind.
  EXPECT_EQ(review_file_text(file), "\x1f\x8b second");
  // Only the bundle: no temporary file left beside it.
  std::size_t entries = 0;
  for (const auto& e : fs::directory_iterator(folder)) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1u);
}

TEST(review_download_bundle, a_refusal_or_an_oversized_body_writes_nothing) {
  ServerRig rig;
  rig.server.on("GET", "/v1/admin/races/d/r/bundles/1", StubReply::text("no bundle", 404));
  EXPECT_EQ(rig.invoke("download_bundle", R"({"driver":"d","race":"r","seq":1})"),
            "err:" + rig.server.url() + "/v1/admin/races/d/r/bundles/1: backend 404: no bundle");
  // 17 MiB are 17825792 bytes, above the limit of 16777216 that the error names.
  rig.server.on("GET", "/v1/admin/races/d/r/bundles/2",
                StubReply::text(std::string(17 * 1024 * 1024, 'x'), 200, "application/gzip"));
  EXPECT_EQ(rig.invoke("download_bundle", R"({"driver":"d","race":"r","seq":2})"),
            "err:the bundle is larger than 16777216 bytes");
  // Has to stand before the download below, which succeeds and creates the folder.
  EXPECT_FALSE(fs::exists(rig.engine.documents_dir));
  // At the cap exactly it is a bundle.
  rig.server.on(
      "GET", "/v1/admin/races/d/r/bundles/3",
      StubReply::text(std::string(collector::kBundleMaxBytes, 'y'), 200, "application/gzip"));
  const std::string saved = rig.invoke("download_bundle", R"({"driver":"d","race":"r","seq":3})");
  // Searching backwards from position 0 can match only at the start. The cut to 200 characters
  // keeps a failure message short.
  EXPECT_EQ(saved.rfind("ok:", 0), 0u) << saved.substr(0, 200);

  // The number must be a whole one without a sign, up to the largest unsigned 64-bit value. The
  // error repeats the argument as JSON, so the string "7" appears with its quotes.
  for (const char* seq : {"-1", "2.5", R"("7")"}) {
    EXPECT_EQ(rig.invoke("download_bundle",
                         std::string(R"({"driver":"d","race":"r","seq":)") + seq + "}"),
              std::string("err:invalid args `seq` for command `download_bundle`: expected a whole "
                          "number from 0 to 18446744073709551615, found ") +
                  seq);
  }
}

TEST(bundle_file_name, keeps_letters_digits_dash_dot_and_underscore_only) {
  EXPECT_EQ(bundle_file_name("Ab9-._", 0), "moment-Ab9-._-0.json.gz");
  // A replaced byte is never dropped, so the cleaned part keeps its length: slash, backslash,
  // colon and space become four underscores. The number is the largest that fits 64 bits and is
  // written out in full.
  EXPECT_EQ(bundle_file_name("a/b\\c:d e", 18446744073709551615u),
            "moment-a_b_c_d_e-18446744073709551615.json.gz");
  // Each byte of a character beyond ASCII is one "_".
  EXPECT_EQ(bundle_file_name("é", 1), "moment-__-1.json.gz");
  EXPECT_EQ(bundle_file_name("", 2), "moment--2.json.gz");
}

}  // namespace
}  // namespace wendivalo::app
