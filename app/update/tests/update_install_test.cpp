/*
 * Drives update_install from a stored, signed update to the installer call, without a network or a
 * real install. InstallRig holds the shared Updates state and supplies a download that reads an
 * in-memory reply and verifies it, a fake installer and a log. A test changes the rig, calls run,
 * and reads the outcome from the events, the offer and the recorded installer calls. The last
 * tests hold a download open to overlap two runs, and call update_download_read directly for the
 * size cap.
 */
#include "app/update/update_install.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/update/tests/update_fixtures.h"

namespace wendivalo::app {
namespace {

// A run's world: the stored update signed by the configured key, a package
// served from memory in pieces, the fake installer, and every offer state
// and line in order.
struct InstallRig {
  TestKey key = TestKey::make();
  // 1000 bytes in pieces of 400 arrive as 400, 400 and 200, so with the length header the progress
  // goes 0.4, 0.8, 1. The header is a fixed text: a test that changes the package's size has to
  // change it too.
  std::string package = std::string(1000, 'p');
  std::vector<platform::HttpHeader> headers{{"Content-Length", "1000"}};
  std::uint16_t status = 200;
  std::string reason;
  std::size_t piece = 400;
  Updates updates;
  platform::FakeInstaller installer;
  std::vector<std::string> events;  // "state progress error" and "log: ..." in order
  bool session = false;
  int session_asked = 0;

  // The signature is made here, over the package as it is now. Changing package afterwards makes
  // it stale, which the bad-signature tests use. No offer is set: that takes a call to offer().
  InstallRig() {
    PendingUpdate p;
    p.running_version = "0.13.8";
    p.version = "0.13.9";
    p.url = "https://127.0.0.1/pkg";
    auto config = std::make_shared<UpdaterConfig>();
    config->public_key = key.public_key();
    p.config = config;
    p.signature = sign_package(key, package, version_comment("0.13.9"));
    updates.pending.update = p;
  }

  void offer(bool mandatory, std::string state = "ask") {
    updates.offer.offer = UpdateOffer{"0.13.9", mandatory, std::move(state), 0, std::nullopt};
  }

  // std::to_string gives six decimals, so the zeros at the end are cut and then a bare point:
  // 0.400000 becomes 0.4, and 1.000000 becomes "1." and then 1. The offer's error, if there is
  // one, follows the progress.
  std::string state_now() {
    auto o = update_offer_copy(updates);
    if (!o) return "none";
    std::string p = std::to_string(o->progress);
    p.erase(p.find_last_not_of('0') + 1);
    if (p.back() == '.') p.pop_back();
    return o->state + " " + p + (o->error ? " " + *o->error : "");
  }

  // Builds the callbacks anew but keeps updates, installer and events, so a second run starts from
  // the state the first one left. The start event is recorded before update_install, so the event
  // after it is the first that the run itself caused.
  base::Result<void> run() {
    UpdateInstallDeps deps;
    deps.installer = platform::installer_fake(installer);
    deps.download = [this](const PendingUpdate& u,
                           const UpdateChunk& on_chunk) -> base::Result<std::string> {
      auto wrapped = [&](std::uint64_t n, std::optional<std::uint64_t> total) {
        // The install's own callback goes first, so the recorded state already includes this
        // piece.
        on_chunk(n, total);
        events.push_back(state_now());
      };
      platform::HttpReply reply = platform::http_reply_in_memory(status, headers, package, piece);
      reply.reason = reason;
      auto bytes = update_download_read(reply, kUpdatePackageMaxBytes, wrapped);
      if (!bytes) return bytes;
      if (auto ok = update_package_verify(u, *bytes); !ok) return base::fail(ok.error());
      return bytes;
    };
    auto test = [this] {
      ++session_asked;
      return session;
    };
    // The state is taken at the moment of the line, which lets tests see whether a line came
    // before or after a state change.
    auto log = [this](const std::string& line) { events.push_back(state_now() + " | " + line); };
    auto first = [this] { events.push_back("start " + state_now()); };
    first();
    return update_install(updates, test, deps, log);
  }
};

TEST(update_install, no_stored_update_fails_with_no_update_and_touches_nothing) {
  InstallRig rig;
  rig.updates.pending.update.reset();
  rig.offer(false, "failed");
  rig.updates.offer.offer->error = "old";
  auto r = rig.run();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "no update");
  // The old state and error survive, so a run without a stored update must end before it changes
  // the offer.
  EXPECT_EQ(rig.state_now(), "failed 0 old");
  EXPECT_EQ(rig.events, std::vector<std::string>{"start failed 0 old"});
}

TEST(update_install, reports_progress_per_piece_then_installs) {
  InstallRig rig;
  rig.offer(false);
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.events, (std::vector<std::string>{"start ask 0", "downloading 0.4",
                                                  "downloading 0.8", "downloading 1",
                                                  "installing 1 | [update] installing 0.13.9"}));
  ASSERT_EQ(rig.installer.calls.size(), 1u);
  EXPECT_EQ(rig.installer.calls[0].version, "0.13.9");
  EXPECT_EQ(rig.installer.calls[0].package, rig.package);
  EXPECT_EQ(rig.state_now(), "installing 1");
  EXPECT_EQ(rig.session_asked, 0);  // not mandatory: never asked
}

TEST(update_install, without_a_length_stays_at_zero_until_installing) {
  InstallRig rig;
  rig.offer(false);
  rig.headers.clear();
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.events, (std::vector<std::string>{"start ask 0", "downloading 0", "downloading 0",
                                                  "downloading 0",
                                                  "installing 1 | [update] installing 0.13.9"}));
  // An unreadable length counts as none.
  InstallRig odd;
  odd.offer(false);
  // The whole header value has to be a number. Reading just the leading digits would give a total
  // of 1000 and a first event of 0.4.
  odd.headers = {{"Content-Length", "1000x"}};
  ASSERT_TRUE(odd.run());
  EXPECT_EQ(odd.events.at(1), "downloading 0");
}

TEST(update_install, a_404_fails_with_the_status_line_and_logs_before_the_state) {
  InstallRig rig;
  rig.offer(false);
  rig.status = 404;
  auto r = rig.run();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Download request failed with status: 404 Not Found");
  // No piece is reported for an error status, and the failure line still shows downloading 0: the
  // log comes first, then the change to failed.
  EXPECT_EQ(rig.events,
            (std::vector<std::string>{"start ask 0",
                                      "downloading 0 | [update] 0.13.9 failed: Download request "
                                      "failed with status: 404 Not Found"}));
  EXPECT_EQ(rig.state_now(), "failed 0 Download request failed with status: 404 Not Found");
  EXPECT_TRUE(rig.installer.calls.empty());
  // The reply's own phrase wins over the standard one.
  InstallRig own;
  own.offer(false);
  own.status = 404;
  own.reason = "Nothing Here";
  EXPECT_EQ(own.run().error(), "Download request failed with status: 404 Nothing Here");
  InstallRig unknown;
  unknown.offer(false);
  unknown.status = 599;
  EXPECT_EQ(unknown.run().error(), "Download request failed with status: 599");
}

TEST(update_install, a_mandatory_offer_waits_when_a_session_began_and_downloads_again_next_time) {
  InstallRig rig;
  rig.offer(true, "waiting");
  rig.session = true;
  ASSERT_TRUE(rig.run());
  // Here the state changes before the line is logged, the reverse of a failure. Waiting is not an
  // error: run succeeds, though nothing is installed.
  EXPECT_EQ(rig.events.back(),
            "waiting 0 | [update] 0.13.9 waits: a session began while it downloaded");
  EXPECT_EQ(rig.state_now(), "waiting 0");
  EXPECT_TRUE(rig.installer.calls.empty());
  EXPECT_EQ(rig.session_asked, 1);
  ASSERT_TRUE(rig.updates.pending.update);  // kept
  rig.session = false;
  rig.events.clear();
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.events.at(1), "downloading 0.4");  // downloaded again
  EXPECT_EQ(rig.installer.calls.size(), 1u);
}

TEST(update_install, an_optional_offer_installs_during_a_session_and_no_offer_skips_every_state) {
  InstallRig rig;
  rig.offer(false, "later");
  rig.session = true;
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.installer.calls.size(), 1u);
  EXPECT_EQ(rig.session_asked, 0);

  InstallRig none;
  none.session = true;
  ASSERT_TRUE(none.run());
  // The update installs from the pending slot alone. Without an offer there is no state to set and
  // no mandatory flag, so the session question is not asked.
  EXPECT_EQ(none.installer.calls.size(), 1u);
  EXPECT_EQ(none.session_asked, 0);
  EXPECT_EQ(none.state_now(), "none");
}

TEST(update_install, an_install_failure_falls_from_one_to_zero_and_the_next_run_clears_the_error) {
  InstallRig rig;
  rig.offer(false);
  rig.installer.result = base::fail("cannot start the new version: No such file or directory");
  auto r = rig.run();
  ASSERT_FALSE(r);
  EXPECT_EQ(rig.events.back(),
            "installing 1 | [update] 0.13.9 failed: cannot start the new version: No such file or "
            "directory");
  EXPECT_EQ(rig.state_now(), "failed 0 cannot start the new version: No such file or directory");
  ASSERT_TRUE(rig.updates.pending.update);
  rig.installer.result = base::Result<void>();
  rig.events.clear();
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.events.at(1), "downloading 0.4");  // the error went with the first change
}

TEST(update_install, refuses_a_bad_signature_before_the_installer_with_its_text) {
  struct Case {
    const char* name;
    std::function<void(InstallRig&)> spoil;
    std::string error;
  };
  const Case cases[] = {
      {"one changed byte", [](InstallRig& r) { r.package[10] = 'q'; }, kSignatureBadPackage},
      {"another key",
       [](InstallRig& r) {
         r.updates.pending.update->signature =
             sign_package(TestKey::make(), r.package, version_comment("0.13.9"));
       },
       kSignatureOtherKey},
      {"another version",
       [](InstallRig& r) {
         // The key and the bytes are right; the version in the signed comment alone is wrong. A
         // correctly signed package of another version must not pass as 0.13.9.
         r.updates.pending.update->signature =
             sign_package(r.key, r.package, version_comment("0.13.7"));
       },
       "the update signature is for version 0.13.7, not 0.13.9"},
      {"not Base64", [](InstallRig& r) { r.updates.pending.update->signature = "%%%"; },
       kSignatureNotMinisign},
  };
  for (const Case& c : cases) {
    InstallRig rig;
    rig.offer(false);
    c.spoil(rig);
    auto r = rig.run();
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error(), c.error) << c.name;
    EXPECT_EQ(rig.state_now(), "failed 0 " + c.error) << c.name;
    EXPECT_TRUE(rig.installer.calls.empty()) << c.name;
  }
}

// The kind beside the error is what the pages word for the driver; any
// later state clears it with the error.
TEST(update_install, a_failure_names_what_failed) {
  struct Case {
    const char* name;
    std::function<void(InstallRig&)> spoil;
    std::string failure;
  };
  // The last two rows both fail in the installer and differ in the text alone: the error that
  // begins with kNotInstalledCopy becomes copy, the other becomes install.
  const Case cases[] = {
      {"a 404", [](InstallRig& r) { r.status = 404; }, "download"},
      {"a changed byte", [](InstallRig& r) { r.package[10] = 'q'; }, "check"},
      {"another key",
       [](InstallRig& r) {
         r.updates.pending.update->signature =
             sign_package(TestKey::make(), r.package, version_comment("0.13.9"));
       },
       "check"},
      {"a copy that was not installed",
       [](InstallRig& r) {
         r.installer.result = base::fail(std::string(platform::kNotInstalledCopy) + ": /opt/w");
       },
       "copy"},
      {"a new version that does not start",
       [](InstallRig& r) {
         r.installer.result = base::fail("cannot start the new version: No such file or directory");
       },
       "install"},
  };
  for (const Case& c : cases) {
    InstallRig rig;
    rig.offer(false);
    c.spoil(rig);
    ASSERT_FALSE(rig.run()) << c.name;
    const std::optional<UpdateOffer> offer = update_offer_copy(rig.updates);
    ASSERT_TRUE(offer && offer->error) << c.name;
    EXPECT_EQ(offer->failure, c.failure) << c.name << ": " << *offer->error;
    update_set_state(rig.updates, "downloading", 0, std::nullopt);
    EXPECT_FALSE(update_offer_copy(rig.updates)->failure) << c.name;
  }
}

TEST(update_install, a_second_run_during_a_download_is_refused_and_leaves_the_offer) {
  InstallRig rig;
  rig.offer(false);
  // in_download tells the test that the first run is inside its download; go_on holds it there
  // until the second run has been tried.
  std::promise<void> in_download;
  std::promise<void> go_on;
  UpdateInstallDeps deps;
  deps.installer = platform::installer_fake(rig.installer);
  deps.download = [&](const PendingUpdate&,
                      const UpdateChunk& on_chunk) -> base::Result<std::string> {
    on_chunk(400, 1000);
    in_download.set_value();
    go_on.get_future().wait();
    return rig.package;
  };
  // std::launch::async forces a thread. A deferred task would not start before first.get(), so the
  // wait for in_download would hang.
  auto first =
      std::async(std::launch::async, [&] { return update_install(rig.updates, {}, deps, {}); });
  in_download.get_future().wait();
  // The second run has to be refused at once and not queued: the first is still held, so a call
  // that waited for it would not return.
  auto second = update_install(rig.updates, {}, deps, {});
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), "an update is already running");
  EXPECT_EQ(rig.state_now(), "downloading 0.4");
  go_on.set_value();
  EXPECT_TRUE(first.get());
  EXPECT_EQ(rig.installer.calls.size(), 1u);
  // Once the first ended, a run goes again.
  go_on = std::promise<void>();
  // A promise can be set and give its future just once, so both are replaced for this run. go_on
  // is set ahead, since nothing else would release the download.
  go_on.set_value();
  in_download = std::promise<void>();
  EXPECT_TRUE(update_install(rig.updates, {}, deps, {}));
  EXPECT_EQ(rig.installer.calls.size(), 2u);
}

TEST(update_download_read, caps_the_package_size) {
  platform::HttpReply announced =
      platform::http_reply_in_memory(200, {{"Content-Length", "11"}}, std::string(11, 'x'));
  auto r = update_download_read(announced, 10, {});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "the update package is larger than 10 bytes");
  // With no length to check up front, the cap has to be applied while reading: pieces of 4, 4 and
  // 3 bytes reach 11 and pass the limit of 10 on the third.
  platform::HttpReply unannounced =
      platform::http_reply_in_memory(200, {}, std::string(11, 'x'), 4);
  EXPECT_EQ(update_download_read(unannounced, 10, {}).error(),
            "the update package is larger than 10 bytes");
  // Three bytes fit under the cap, so the error is the broken connection's own, and the bytes read
  // before it are not returned as a package.
  platform::HttpReply broken =
      platform::http_reply_in_memory(200, {}, "abc", 2, "the connection broke");
  EXPECT_EQ(update_download_read(broken, 10, {}).error(), "the connection broke");
}

}  // namespace
}  // namespace wendivalo::app
