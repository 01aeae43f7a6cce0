// The check and the download against a real HTTPS server on 127.0.0.1 whose
// certificate is made when it starts; the updater trusts it as a root
// besides the system's, so TLS stays verified.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/update/tests/update_fixtures.h"
#include "app/update/update_check.h"
#include "app/update/update_install.h"
#include "app/update/update_manifest.h"
#include "collector/testing/stub_server.h"

namespace wendivalo::app {
namespace {

using collector::testing::StubReply;
using collector::testing::StubScheme;
using collector::testing::StubServer;

struct LoopbackRig {
  StubServer server{StubScheme::https};
  TestKey key = TestKey::make();
  std::shared_ptr<UpdaterConfig> config = std::make_shared<UpdaterConfig>();
  Updates updates;
  std::vector<std::string> lines;

  LoopbackRig() {
    config->public_key = key.public_key();
    config->extra_trust_pem = server.certificate_pem();
    config->endpoint = "https://update.wendivalo.invalid/download/update.json";
  }

  UpdateCheckInputs inputs(std::optional<std::string> override_url) {
    UpdateCheckInputs in;
    in.config = config;
    in.override_url = std::move(override_url);
    in.running_version = "0.13.8";
    in.bundle_type = "tar";
    return in;
  }

  base::Result<void> check(std::optional<std::string> override_url) {
    return update_check_offer(updates, inputs(std::move(override_url)),
                              [this](const std::string& l) { lines.push_back(l); });
  }

  std::string manifest(const std::string& version, const std::string& package_path,
                       const std::string& signature) {
    return R"({"version":")" + version +
           R"(","pub_date":"2026-12-28T14:00:00Z","platforms":{"linux-x86_64":{"url":")" +
           server.url() + package_path + R"(","signature":")" + signature + R"("}}})";
  }
};

TEST(update_check_loopback, offers_what_the_manifest_announces_with_the_variables_replaced) {
  LoopbackRig rig;
  const std::string package = "pkg";
  rig.server.on("GET", "/m/linux/x86_64/0.13.8/tar",
                StubReply::json(rig.manifest(
                    "v0.13.9", "/pkg", sign_package(rig.key, package, version_comment("0.13.9")))));
  ASSERT_TRUE(rig.check(rig.server.url() +
                        "/m/{{target}}/%7B%7Barch%7D%7D/{{current_version}}/{{bundle_type}}"));
  auto offer = update_offer_copy(rig.updates);
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->version, "0.13.9");
  EXPECT_EQ(offer->state, "ask");
  EXPECT_EQ(rig.lines,
            std::vector<std::string>{"[update] 0.13.8 → 0.13.9 offered (mandatory: false)"});
  ASSERT_EQ(rig.server.request_count(), 1u);
  const auto sent = rig.server.requests()[0];
  // No header of the program's own.
  EXPECT_FALSE(sent.header("Authorization"));
  EXPECT_FALSE(sent.header("X-Wendivalo-App"));
  EXPECT_FALSE(sent.header("X-Wendivalo-Driver"));
}

TEST(update_check_loopback, fails_or_finds_nothing_as_the_server_answers) {
  struct Case {
    const char* name;
    StubReply reply;
    std::string expected;  // "" for success
  };
  const Case cases[] = {
      {"204", StubReply::status_only(204), ""},
      {"same version", StubReply::json(R"({"version":"0.13.8","url":"https://x","signature":"s"})"),
       ""},
      {"404", StubReply::text("nothing", 404),
       "update manifest request failed with status: 404 Not Found"},
      {"503", StubReply::status_only(503),
       "update manifest request failed with status: 503 Service Unavailable"},
      {"not JSON", StubReply::text("<html>", 200), "the update manifest is not JSON: "},
      {"no linux entry", StubReply::json(R"({"version":"0.14.0","platforms":{}})"),
       "the update manifest has no package for linux-x86_64"},
      {"redirect to http", StubReply::redirect("http://127.0.0.1:9/m"),
       "update manifest request failed: only https addresses are allowed"},
  };
  for (const Case& c : cases) {
    LoopbackRig rig;
    rig.server.on("GET", "/m", c.reply);
    auto r = rig.check(rig.server.url() + "/m");
    if (c.expected.empty()) {
      EXPECT_TRUE(r) << c.name << ": " << r.error();
    } else {
      ASSERT_FALSE(r) << c.name;
      EXPECT_TRUE(r.error().starts_with(c.expected)) << c.name << ": " << r.error();
    }
    EXPECT_FALSE(update_offer_copy(rig.updates)) << c.name;
    EXPECT_TRUE(rig.lines.empty()) << c.name;
  }
}

TEST(update_check_loopback, follows_https_redirects_up_to_five) {
  LoopbackRig rig;
  for (int i = 0; i < 5; ++i) {
    rig.server.on("GET", "/r" + std::to_string(i),
                  StubReply::redirect(rig.server.url() + "/r" + std::to_string(i + 1)));
  }
  rig.server.on("GET", "/r5",
                StubReply::json(R"({"version":"0.13.9","url":"https://x","signature":"s"})"));
  rig.server.on("GET", "/r6", StubReply::redirect(rig.server.url() + "/r0"));
  EXPECT_TRUE(rig.check(rig.server.url() + "/r0"));
  auto too_many = rig.check(rig.server.url() + "/r6");
  ASSERT_FALSE(too_many);
  EXPECT_EQ(too_many.error(), "update manifest request failed: Maximum (5) redirects followed");
}

TEST(update_check_loopback, a_silent_server_ends_the_check_at_its_bound) {
  LoopbackRig rig;
  rig.config->manifest_overall = std::chrono::milliseconds(300);
  StubReply slow = StubReply::json("{}");
  slow.delay = std::chrono::milliseconds(5000);
  rig.server.on("GET", "/m", slow);
  const auto started = std::chrono::steady_clock::now();
  auto r = rig.check(rig.server.url() + "/m");
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().starts_with("update manifest request failed: ")) << r.error();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
}

TEST(update_check_loopback, an_http_or_empty_override_fails_without_the_configured_endpoint) {
  LoopbackRig rig;
  rig.config->endpoint = rig.server.url() + "/m";  // would answer if it were asked
  rig.server.on("GET", "/m",
                StubReply::json(R"({"version":"0.13.9","url":"https://x","signature":"s"})"));
  EXPECT_EQ(rig.check("http://127.0.0.1:9/x").error(), kUpdateEndpointNotHttps);
  EXPECT_EQ(rig.check("").error(), "the update endpoint is not an address: \"\"");
  EXPECT_EQ(rig.server.request_count(), 0u);
  rig.config->endpoint.clear();
  EXPECT_EQ(rig.check(std::nullopt).error(), kNoUpdateEndpoint);
  EXPECT_EQ(rig.server.request_count(), 0u);
}

// SSL_CERT_FILE's store replaces the system's roots: the loopback root alone
// reaches the server, a store without it does not.
TEST(update_check_loopback, a_trust_store_replaces_the_systems_roots) {
  for (const bool with_root : {true, false}) {
    LoopbackRig rig;
    rig.config->extra_trust_pem.reset();
    rig.config->trust_store_pem = with_root ? rig.server.certificate_pem() : std::string();
    rig.server.on("GET", "/m",
                  StubReply::json(R"({"version":"0.13.9","url":"https://x","signature":"s"})"));
    auto r = rig.check(rig.server.url() + "/m");
    EXPECT_EQ(static_cast<bool>(r), with_root) << (r ? "" : r.error());
    EXPECT_EQ(update_offer_copy(rig.updates).has_value(), with_root);
  }
}

struct DownloadRig : LoopbackRig {
  std::string package = std::string(300000, 'z');
  platform::FakeInstaller installer;
  std::vector<double> progress;

  void offer_package(const std::string& path, const std::string& version = "0.13.9") {
    PendingUpdate p;
    p.running_version = "0.13.8";
    p.version = version;
    p.url = server.url() + path;
    p.signature = sign_package(key, package, version_comment(version));
    p.config = config;
    updates.pending.update = p;
    updates.offer.offer = UpdateOffer{version, false, "ask", 0, std::nullopt};
  }

  base::Result<void> run() {
    UpdateInstallDeps deps;
    deps.installer = platform::installer_fake(installer);
    deps.download = [this](const PendingUpdate& u, const UpdateChunk& on_chunk) {
      return update_download(u, [&](std::uint64_t n, std::optional<std::uint64_t> total) {
        on_chunk(n, total);
        progress.push_back(update_offer_copy(updates)->progress);
      });
    };
    return update_install(updates, {}, deps, [this](const std::string& l) { lines.push_back(l); });
  }
};

TEST(update_download_loopback, downloads_with_rising_progress_and_installs_the_verified_bytes) {
  DownloadRig rig;
  rig.server.on("GET", "/pkg", StubReply::text(rig.package, 200, "application/gzip"));
  rig.offer_package("/pkg");
  ASSERT_TRUE(rig.run());
  ASSERT_FALSE(rig.progress.empty());
  for (std::size_t i = 1; i < rig.progress.size(); ++i)
    EXPECT_GT(rig.progress[i], rig.progress[i - 1]);
  EXPECT_DOUBLE_EQ(rig.progress.back(), 1.0);
  ASSERT_EQ(rig.installer.calls.size(), 1u);
  EXPECT_EQ(rig.installer.calls[0].package, rig.package);
}

TEST(update_download_loopback, a_package_named_relatively_is_fetched_beside_its_manifest) {
  struct Case {
    const char* url;
    const char* served_at;
  };
  const Case cases[] = {
      {"wendivalo-0.13.9-linux-x86_64.tar.gz", "/download/wendivalo-0.13.9-linux-x86_64.tar.gz"},
      {"../files/pkg.tar.gz", "/files/pkg.tar.gz"},
      {"/pkg.tar.gz", "/pkg.tar.gz"},
  };
  for (const Case& c : cases) {
    DownloadRig rig;
    rig.server.on("GET", "/download/update.json",
                  StubReply::json(R"({"version":"0.13.9","url":")" + std::string(c.url) +
                                  R"(","signature":")" +
                                  sign_package(rig.key, rig.package, version_comment("0.13.9")) +
                                  R"("})"));
    rig.server.on("GET", c.served_at, StubReply::text(rig.package, 200, "application/gzip"));
    ASSERT_TRUE(rig.check(rig.server.url() + "/download/update.json")) << c.url;
    ASSERT_TRUE(rig.updates.pending.update) << c.url;
    EXPECT_EQ(rig.updates.pending.update->url, rig.server.url() + c.served_at);
    const base::Result<void> installed = rig.run();
    ASSERT_TRUE(installed) << c.url << ": " << installed.error();
    ASSERT_EQ(rig.installer.calls.size(), 1u) << c.url;
    EXPECT_EQ(rig.installer.calls[0].package, rig.package) << c.url;
  }
}

TEST(update_download_loopback, a_chunked_body_without_length_stays_at_zero) {
  DownloadRig rig;
  StubReply chunked = StubReply::text("", 200, "application/gzip");
  chunked.pieces = {rig.package.substr(0, 100000), rig.package.substr(100000, 100000),
                    rig.package.substr(200000)};
  chunked.piece_delay = std::chrono::milliseconds(20);
  rig.server.on("GET", "/pkg", chunked);
  rig.offer_package("/pkg");
  ASSERT_TRUE(rig.run());
  ASSERT_FALSE(rig.progress.empty());
  for (double p : rig.progress) EXPECT_EQ(p, 0.0);
  EXPECT_EQ(update_offer_copy(rig.updates)->progress, 1.0);
}

TEST(update_download_loopback, refusals_fail_the_offer_and_reach_no_installer) {
  struct Case {
    const char* name;
    std::function<void(DownloadRig&)> set_up;
    std::string error;
  };
  const Case cases[] = {
      {"404", [](DownloadRig& r) { r.server.on("GET", "/pkg", StubReply::text("gone", 404)); },
       "Download request failed with status: 404 Not Found"},
      {"redirect to http",
       [](DownloadRig& r) {
         r.server.on("GET", "/pkg", StubReply::redirect("http://127.0.0.1:9/pkg"));
       },
       "Download request failed: only https addresses are allowed"},
      {"another package",
       [](DownloadRig& r) {
         r.server.on("GET", "/pkg", StubReply::text(r.package + "!", 200, "application/gzip"));
       },
       kSignatureBadPackage},
  };
  for (const Case& c : cases) {
    DownloadRig rig;
    c.set_up(rig);
    rig.offer_package("/pkg");
    auto r = rig.run();
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error(), c.error) << c.name;
    EXPECT_EQ(update_offer_copy(rig.updates)->state, "failed") << c.name;
    EXPECT_EQ(update_offer_copy(rig.updates)->error, c.error) << c.name;
    EXPECT_TRUE(rig.installer.calls.empty()) << c.name;
  }
}

TEST(update_download_loopback, a_stalled_body_ends_at_the_stall_bound) {
  DownloadRig rig;
  rig.config->download_stall = std::chrono::seconds(1);
  StubReply stalled = StubReply::text("", 200, "application/gzip");
  stalled.pieces = {"abc", "def"};
  stalled.piece_delay = std::chrono::milliseconds(4000);
  rig.server.on("GET", "/pkg", stalled);
  rig.offer_package("/pkg");
  const auto started = std::chrono::steady_clock::now();
  auto r = rig.run();
  ASSERT_FALSE(r);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(3900));
  EXPECT_EQ(update_offer_copy(rig.updates)->state, "failed");
}

}  // namespace
}  // namespace wendivalo::app
