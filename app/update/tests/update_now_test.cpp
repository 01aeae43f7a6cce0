// The pages' `update_now` body on a real Engine: the session test reads the
// Engine's live status, and the download runs against a loopback server.
#include "app/update/update_now.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/commands/command_table.h"
#include "app/shell/engine.h"
#include "app/update/tests/update_fixtures.h"
#include "app/update/update_offer.h"
#include "base/json.h"
#include "collector/testing/stub_server.h"

namespace wendivalo::app {
namespace {

// Holds what one `update_now` call needs: the https stub server, a fresh signing key, a package
// and the engine whose live status answers the session test. Each test builds its own rig, so
// request counts and offers start from nothing.
struct NowRig {
  collector::testing::StubServer server{collector::testing::StubScheme::https};
  TestKey key = TestKey::make();
  // Larger than the 16384 bytes that update_download_read asks for at a time, so the reading loop
  // has more than one piece to collect.
  std::string package = std::string(50000, 'n');
  Engine engine;
  Updates updates;
  Commands commands = commands_make(ManagedState{}, nullptr, nullptr);

  // Puts the pending update and the offer in place directly, without a manifest check. The two
  // must agree on the version, and the signature's comment names 0.13.9 as well because
  // verification is given the update's version.
  void store(bool mandatory) {
    auto config = std::make_shared<UpdaterConfig>();
    config->public_key = key.public_key();
    // The server's own certificate is added to the trusted roots; without it the https download
    // from the stub would fail before any byte of the package came.
    config->extra_trust_pem = server.certificate_pem();
    PendingUpdate p;
    p.running_version = "0.13.8";
    p.version = "0.13.9";
    p.url = server.url() + "/pkg";
    p.signature = sign_package(key, package, version_comment("0.13.9"));
    p.config = config;
    updates.pending.update = p;
    updates.offer.offer =
        UpdateOffer{"0.13.9", mandatory, mandatory ? "waiting" : "ask", 0, std::nullopt};
    server.on("GET", "/pkg", collector::testing::StubReply::text(package, 200, "application/gzip"));
  }

  void driving() {
    auto state = base::json::parse(R"({"MultiStintState":"DRIVING","isReplayActive":false})");
    // Changes the status through with(), on the same engine object that the command receives in
    // call().
    engine.live->with([&](collector::LiveStatus& s) {
      s.game_state = std::make_shared<const base::json::Value>(*state);
    });
  }

  std::string call() {
    // Stays "(unsettled)" if no reply comes, so a command that forgets to answer fails the
    // comparison. The callback writes to this local by reference, so the reply has to arrive
    // before update_now_body returns.
    std::string out = "(unsettled)";
    CommandCall c{*command_find("update_now"), DecodedCall{&engine, &updates, nullptr, {}},
                  Reply([&](ReplyOutcome o) {
                    if (auto* j = std::get_if<ReplyJson>(&o)) out = "ok:" + j->json;
                    if (auto* e = std::get_if<ReplyError>(&o)) out = "err:" + e->text;
                  }),
                  commands, "main"};
    update_now_body(c);
    return out;
  }
};

TEST(update_now_body, a_mandatory_update_during_a_session_waits_and_resolves_null) {
  NowRig rig;
  rig.store(true);
  rig.driving();
  EXPECT_EQ(rig.call(), "ok:null");
  auto offer = update_offer_copy(rig.updates);
  EXPECT_EQ(offer->state, "waiting");
  EXPECT_EQ(offer->progress, 0);
  EXPECT_FALSE(offer->error);
  // One request shows that the package was fetched before the session made the run wait: the
  // session test comes after the download.
  EXPECT_EQ(rig.server.request_count(), 1u);
}

TEST(update_now_body, rejects_without_an_update_and_with_the_run_failure) {
  NowRig rig;
  EXPECT_EQ(rig.call(), "err:no update");
  // An optional update installs during a session too: here it meets a copy
  // that was not installed from a package (this test binary).
  rig.store(false);
  rig.driving();
  const std::string got = rig.call();
  // Only the start is compared, since the rest is a path that depends on where the test binary
  // lies.
  EXPECT_TRUE(got.starts_with("err:this copy was not installed from an update package: /")) << got;
  EXPECT_EQ(update_offer_copy(rig.updates)->state, "failed");
}

}  // namespace
}  // namespace wendivalo::app
