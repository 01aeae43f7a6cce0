// The updater through the bridge, as the pages call it: the checker finds
// the offer on a loopback HTTPS server that WENDIVALO_UPDATE_URL names and
// whose certificate the bridge trusts through --update-ca, and `update_now`
// downloads, verifies and tries to install it.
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
#include <future>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/testing/tests/bridge_child.h"
#include "app/testing/ui_bridge.h"
#include "app/update/tests/update_fixtures.h"
#include "base/json.h"
#include "base/testing/test_paths.h"
#include "collector/testing/stub_server.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::app {
namespace {

// The bridge with the update server's address and certificate.
struct UpdateBridge {
  collector::testing::TempFolder ca_folder;  // made before the bridge starts
  // Members are initialised in the order they are declared. Building `child` writes the
  // certificate into `ca_folder`, and `home` and `port` are then taken from `child`, so these four
  // have to keep this order.
  BridgeChild child;
  const collector::testing::TempFolder& home = child.home;
  int port = child.port;

  // The options are given by position and must follow the order of the fields in
  // BridgeChildOptions. update_ca_file runs while that list is built, so the certificate is on
  // disk before the child that gets its path is started.
  UpdateBridge(const std::string& update_url, const std::string& ca_pem, const std::string& key)
      : child(BridgeChildOptions{
            {},
            true,
            std::nullopt,
            {"WENDIVALO_UPDATE_URL=" + update_url},
            {},
            {"--update-ca", update_ca_file(ca_folder, ca_pem), "--update-key", key}}) {}

  static std::string update_ca_file(const collector::testing::TempFolder& folder,
                                    const std::string& pem) {
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // when its path is returned.
    std::ofstream(folder / "ca.pem") << pem;
    return (folder / "ca.pem").string();
  }

  // The envelope of one call ({"ok": ...} or {"err": ...}).
  std::string invoke(const std::string& name) const { return child.envelope(name); }

  // The `update` entry of the status reply as JSON text ("null" without an offer).
  std::string status_update() const {
    // Parsing tells whether there is an entry and whether it is null. The entry itself is cut out
    // of the raw reply, so the tests see the order of members and the form of numbers just as a
    // page gets them.
    const std::string envelope = invoke("status");
    auto doc = base::json::parse(envelope);
    // Failures are returned as readable text and not as an empty string, so the caller's
    // comparison fails and prints the reason.
    if (!doc) return "(not JSON) " + envelope;
    const base::json::Value* ok = doc->find("ok");
    if (ok == nullptr) return envelope;
    const base::json::Value* update = ok->find("update");
    if (update == nullptr) return "(no update entry)";
    if (update->kind == base::json::Kind::null) return "null";
    const std::size_t at = envelope.find("\"update\":");
    if (at == std::string::npos) return "(no update entry)";
    // Takes the first closing brace, which is right as long as the entry holds no nested object
    // and no brace in its texts.
    const std::size_t end = envelope.find('}', at);
    // The searched key is 9 characters long with its quotes and colon, and the length includes the
    // brace. With `at` 100 and `end` 150 this takes 42 characters from 109 up to and including
    // 150.
    return envelope.substr(at + 9, end - at - 8);
  }

  std::string stderr_text() const { return child.stderr_text(); }

  // update_now once the checker's offer is there (its first check runs at start).
  std::string update_now_after_the_check() const {
    std::string out;
    // At most 200 rounds of 50 ms, about 10 seconds besides the calls themselves.
    for (int i = 0; i < 200; ++i) {
      out = invoke("update_now");
      // This answer alone means that there is no offer yet. Any other one, a failure included, is
      // the result of a real run and ends the loop, so a failed update is not started twice.
      if (out != R"({"err":"no update"})") return out;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Past the limit this is still the "no update" envelope, which the caller's check then shows.
    return out;
  }
};

struct UpdateServer {
  collector::testing::StubServer server{collector::testing::StubScheme::https};
  // A new key pair for each server. The tests sign with it and hand its public half to the bridge,
  // so a signature made with another key would not match.
  TestKey key = TestKey::make();
  std::string package = tar_gz(good_package_entries("0.13.9"));

  // Has to be called before the bridge starts, as its first check runs at once and would not find
  // update.json.
  void serve(const std::string& signature, collector::testing::StubReply package_reply) {
    // The same path goes into the offer and onto the server, so the address in the offer leads to
    // the package served here.
    const std::string path = "/download/wendivalo-0.13.9-linux-x86_64.tar.gz";
    server.on("GET", "/download/update.json",
              collector::testing::StubReply::json(
                  R"({"version":"0.13.9","platforms":{"linux-x86_64":{"url":")" + server.url() +
                  path + R"(","signature":")" + signature + R"("}}})"));
    server.on("GET", path, std::move(package_reply));
  }
};

TEST(ui_bridge_update, update_now_rejects_with_the_failure_text_of_the_run) {
  struct Case {
    const char* name;
    bool good_signature;
    int package_status;
    std::string rejection_start;
  };
  // The first rejection goes on with a path that depends on the machine, so only the start of each
  // text is compared.
  const Case cases[] = {
      // Downloaded and verified; the bridge is no installed copy.
      {"signed", true, 200, R"({"err":"this copy was not installed from an update package: /)"},
      {"badly signed", false, 200, R"({"err":"the update signature does not match the package"})"},
      {"a 404", true, 404, R"({"err":"Download request failed with status: 404 Not Found"})"},
  };
  for (const Case& c : cases) {
    // Each case gets its own server, key and bridge, so the failed state of one run does not reach
    // the next.
    UpdateServer update;
    // The bad signature is a proper one, made with the right key and version comment but over a
    // package one byte longer. Only the content fails to match.
    const std::string signature =
        c.good_signature
            ? sign_package(update.key, update.package, version_comment("0.13.9"))
            : sign_package(update.key, update.package + "x", version_comment("0.13.9"));
    // The 404 carries the real package and a good signature too, so it is the status alone that
    // makes the run fail.
    update.serve(signature, collector::testing::StubReply::text(update.package, c.package_status,
                                                                "application/gzip"));
    UpdateBridge bridge(update.server.url() + "/download/update.json",
                        update.server.certificate_pem(), update.key.public_key());
    ASSERT_GT(bridge.port, 0) << c.name;
    const std::string got = bridge.update_now_after_the_check();
    EXPECT_TRUE(got.starts_with(c.rejection_start)) << c.name << ": " << got;
    const std::string log = bridge.stderr_text();
    EXPECT_NE(log.find("[update] 0.13.8 → 0.13.9 offered (mandatory: false)"), std::string::npos)
        << log;
    // Holds for the first case as well: its package passes the signature check, but the run still
    // ends in a failure because this copy cannot be replaced.
    EXPECT_NE(log.find("[update] 0.13.9 failed: "), std::string::npos) << log;
  }
}

// The offer as the page reads it while update_now downloads: the entry's
// members in their order, the progress rising piece by piece, then the
// failure of this copy (the bridge is no installed copy).
TEST(ui_bridge_update, status_shows_the_offer_rising_while_update_now_downloads) {
  UpdateServer update;
  // Plain filler is enough, as the signature is made over these very bytes and the run ends with
  // the failure of the copy.
  const std::string package(40000, 'k');
  collector::testing::StubReply slow =
      collector::testing::StubReply::text("", 200, "application/gzip");
  // Four pieces of 10000 bytes, each a quarter of the announced 40000. The last substr has no
  // length and takes the rest.
  slow.pieces = {package.substr(0, 10000), package.substr(10000, 10000),
                 package.substr(20000, 10000), package.substr(30000)};
  // Much longer than the 30 ms between two polls below, so each step of the progress stays visible
  // for several of them.
  slow.piece_delay = std::chrono::milliseconds(400);
  // The length announced beside the chunks, so the progress has a total.
  slow.headers = {{"Content-Length", "40000"}};
  update.serve(sign_package(update.key, package, version_comment("0.13.9")), slow);
  UpdateBridge bridge(update.server.url() + "/download/update.json",
                      update.server.certificate_pem(), update.key.public_key());
  ASSERT_GT(bridge.port, 0);
  std::string before;
  // The condition also fetches the entry: "null" means that the checker has no offer yet, and any
  // other text ends the loop and is compared below.
  for (int i = 0; i < 200 && (before = bridge.status_update()) == "null"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(before,
            R"({"version":"0.13.9","mandatory":false,"state":"ask","progress":0.0,"error":null,)"
            R"("failure":null})");
  // update_now answers only when its run is over, so it gets a thread of its own while this one
  // keeps asking for the status.
  auto run = std::async(std::launch::async, [&] { return bridge.invoke("update_now"); });
  std::vector<std::string> seen;
  // The wait is also the pause between two polls.
  while (run.wait_for(std::chrono::milliseconds(30)) != std::future_status::ready) {
    const std::string entry = bridge.status_update();
    // Only changes are kept. Without that, two polls within one piece would give the same progress
    // twice and break the strictly rising check below.
    if (seen.empty() || seen.back() != entry) seen.push_back(entry);
  }
  const std::string result = run.get();
  EXPECT_TRUE(
      result.starts_with(R"({"err":"this copy was not installed from an update package: /)"))
      << result;
  std::vector<double> progress;
  for (const std::string& entry : seen) {
    // Polls just before the download starts or after it ends may show another state, and those say
    // nothing about the progress.
    if (entry.find(R"("state":"downloading")") == std::string::npos) continue;
    EXPECT_TRUE(entry.starts_with(
        R"({"version":"0.13.9","mandatory":false,"state":"downloading","progress":)"))
        << entry;
    EXPECT_TRUE(entry.ends_with(R"(,"error":null,"failure":null})")) << entry;
    // 11 is the length of the searched key with its quotes and colon. stod reads the number from
    // there and stops at the comma.
    const std::size_t at = entry.find("\"progress\":") + 11;
    progress.push_back(std::stod(entry.substr(at)));
  }
  // Fewer than the steps there are, since a poll may miss the first or the last of them.
  ASSERT_GE(progress.size(), 3u) << ::testing::PrintToString(seen);
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
  const std::string last = bridge.status_update();
  // After the failure the progress is back at 0.0, and the entry stays with the reason in `error`
  // and a short code in `failure`.
  EXPECT_TRUE(last.starts_with(
      R"({"version":"0.13.9","mandatory":false,"state":"failed","progress":0.0,"error":"this copy was not installed)"))
      << last;
  EXPECT_TRUE(last.ends_with(R"(,"failure":"copy"})")) << last;
}

TEST(ui_bridge_update, an_http_override_fails_every_check_without_a_request) {
  // Supplies a valid certificate and key here, so the address is the only setting that is wrong.
  UpdateServer update;
  UpdateBridge bridge("http://127.0.0.1:9/x", update.server.certificate_pem(),
                      update.key.public_key());
  ASSERT_GT(bridge.port, 0);
  // No offer can come from a failed check, so this is the lasting answer and needs no waiting
  // loop.
  EXPECT_EQ(bridge.invoke("update_now"), R"({"err":"no update"})");
  // The check runs on its own inside the child, so its line may come later than the first call.
  // The log is read again for up to 5 seconds.
  for (int i = 0;
       i < 100 && bridge.stderr_text().find("[update] check failed") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_NE(bridge.stderr_text().find(
                "[update] check failed: the update endpoint must be an https address"),
            std::string::npos)
      << bridge.stderr_text();
  EXPECT_EQ(update.server.request_count(), 0u);
}

TEST(bridge_options_parse, reads_the_update_settings_of_a_test) {
  const std::vector<std::string_view> args = {"--update-ca", "/tmp/ca.pem", "--update-key", "S0VZ"};
  auto options = bridge_options_parse(args);
  ASSERT_TRUE(options) << options.error();
  EXPECT_EQ(options->update_ca, std::filesystem::path("/tmp/ca.pem"));
  // The parser keeps the key as the text it was given.
  EXPECT_EQ(options->update_key, "S0VZ");
  // The flag is the last word, so there is nothing left to take as its value.
  const std::vector<std::string_view> missing = {"--update-ca"};
  EXPECT_EQ(bridge_options_parse(missing).error(), "--update-ca needs a value");
}

}  // namespace
}  // namespace wendivalo::app
