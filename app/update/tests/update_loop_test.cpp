#include "app/update/update_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/update/minisign.h"
#include "collector/testing/temp_folder.h"
#include "platform/installer.h"

namespace wendivalo::app {
namespace {

using namespace std::chrono_literals;

// The checker's passes on a clock of the test's: each pass then 5 s of
// sleep; every check, notice and install is written down with its time.
struct LoopRig {
  std::chrono::steady_clock::time_point t0{};
  std::chrono::seconds at{0};
  bool live = false;
  std::vector<bool> check_results;  // taken in order; true once they run out
  std::size_t checks_done = 0;
  std::vector<std::string> events;
  Updates updates;
  UpdateLoopState state;
  UpdateLoopDeps deps;
  std::function<void()> on_check;

  LoopRig() {
    state.next_check = t0;
    deps.now = [this] { return t0 + at; };
    deps.session_live = [this] { return live; };
    deps.check = [this]() -> base::Result<void> {
      events.push_back("check " + std::to_string(at.count()));
      if (on_check) on_check();
      const bool ok = checks_done < check_results.size() ? check_results[checks_done] : true;
      ++checks_done;
      if (!ok) return base::fail("update manifest request failed: down");
      return base::Result<void>();
    };
    deps.notify = [this] { events.push_back("notify " + std::to_string(at.count())); };
    deps.install = [this] {
      events.push_back("install " + std::to_string(at.count()));
      update_set_state(updates, "installing", 1, std::nullopt);
    };
    deps.log = [this](const std::string& line) { events.push_back(line); };
  }

  // Not inlined: GCC's flow analysis otherwise takes the fresh optional for
  // one read before it was set.
  [[gnu::noinline]] void give_offer(UpdateOffer offer) { updates.offer.offer = std::move(offer); }

  // Passes until `until` seconds; the times of the checks made.
  std::vector<long> checks_until(long until) {
    std::vector<long> out;
    while (at.count() < until) {
      const std::size_t before = checks_done;
      update_check_pass(state, updates, deps);
      if (checks_done > before) out.push_back(static_cast<long>(at.count()));
      at += 5s;
    }
    return out;
  }
};

TEST(update_check_pass, checks_at_once_then_every_600_s_and_300_s_after_a_failure) {
  LoopRig rig;
  EXPECT_EQ(rig.checks_until(1300), (std::vector<long>{0, 600, 1200}));
  LoopRig failing;
  failing.check_results = {false, true, false, true};
  EXPECT_EQ(failing.checks_until(1700), (std::vector<long>{0, 300, 900, 1200}));
  EXPECT_EQ(failing.events.at(1), "[update] check failed: update manifest request failed: down");
}

TEST(update_check_pass, the_period_counts_from_the_start_of_a_slow_check) {
  LoopRig rig;
  rig.on_check = [&] { rig.at += 100s; };  // the check itself takes 100 s
  // Each pass's check ends 100 s after it began; they began at 0, 600 and 1200.
  EXPECT_EQ(rig.checks_until(1400), (std::vector<long>{100, 700, 1300}));
  EXPECT_EQ(rig.events.at(0), "check 0");
}

TEST(update_check_pass, a_live_session_holds_checks_and_notices_until_it_ends) {
  LoopRig rig;
  rig.live = true;
  EXPECT_TRUE(rig.checks_until(100).empty());
  EXPECT_TRUE(rig.events.empty());
  rig.live = false;
  EXPECT_EQ(rig.checks_until(110), (std::vector<long>{100}));
  EXPECT_EQ(rig.events, (std::vector<std::string>{"check 100", "notify 100", "notify 105"}));
  // A session that ends 200 s after a check: checked at once, though younger than 600 s.
  rig.events.clear();
  EXPECT_TRUE(rig.checks_until(300).empty());
  rig.live = true;
  EXPECT_TRUE(rig.checks_until(320).empty());
  rig.live = false;
  EXPECT_EQ(rig.checks_until(330), (std::vector<long>{320}));
  // ... and the period starts again from there.
  EXPECT_EQ(rig.checks_until(930), (std::vector<long>{920}));
}

TEST(update_check_pass, a_mandatory_release_found_installs_in_the_same_pass) {
  LoopRig rig;
  rig.on_check = [&] { rig.give_offer(UpdateOffer{"0.13.9", true, "waiting", 0, std::nullopt}); };
  rig.checks_until(5);
  EXPECT_EQ(rig.events, (std::vector<std::string>{"check 0", "notify 0", "install 0"}));
}

TEST(update_check_pass, a_waiting_offer_installs_at_the_first_pass_without_a_session) {
  LoopRig rig;
  rig.give_offer(UpdateOffer{"0.13.9", true, "waiting", 0, std::nullopt});
  rig.live = true;
  rig.checks_until(50);
  EXPECT_TRUE(rig.events.empty());
  rig.live = false;
  rig.checks_until(55);
  EXPECT_EQ(rig.events, (std::vector<std::string>{"check 50", "notify 50", "install 50"}));
  // An offer in any other state is left to the driver.
  LoopRig asking;
  asking.give_offer(UpdateOffer{"0.13.9", false, "ask", 0, std::nullopt});
  asking.checks_until(20);
  for (const std::string& e : asking.events) EXPECT_FALSE(e.starts_with("install")) << e;
}

TEST(update_check_pass, a_session_that_begins_during_the_check_keeps_the_install_back) {
  LoopRig rig;
  rig.on_check = [&] {
    rig.give_offer(UpdateOffer{"0.13.9", true, "waiting", 0, std::nullopt});
    rig.live = true;
  };
  rig.checks_until(5);
  EXPECT_EQ(rig.events, (std::vector<std::string>{"check 0", "notify 0"}));
}

// The key a signed package carries: only beside a program in an install
// root, and only when the package holds the file.
TEST(update_package_key_read, takes_the_key_file_of_an_installed_copy_only) {
  namespace fs = std::filesystem;
  const std::string key_file = "untrusted comment: minisign public key 0123\nRWQ...\n";
  struct Case {
    const char* name;
    bool marker;
    bool key;
    bool expected;
  };
  const Case cases[] = {
      {"installed, with the key", true, true, true},
      {"installed, no key file", true, false, false},
      {"not an install root", false, true, false},
  };
  for (const Case& c : cases) {
    collector::testing::TempFolder dir;
    const fs::path version = dir.path() / "versions" / "0.13.8";
    fs::create_directories(version / "bin");
    fs::create_directories(version / "share" / "wendivalo");
    if (c.marker) std::ofstream(dir.path() / platform::kInstallMarker) << "";
    if (c.key) std::ofstream(version / kPackageKeyFile) << key_file;
    const auto read = update_package_key_read(version / "bin" / "wendivalo");
    EXPECT_EQ(read.has_value(), c.expected) << c.name;
    if (read) {
      EXPECT_EQ(*read, base64_encode(key_file)) << c.name;
    }
  }
}

}  // namespace
}  // namespace wendivalo::app
