// Kills a process that saves changing settings from two threads, at random
// moments, and reads what it left: always whole settings it saved, at least
// as new as the last save that had returned, with no token in the clear.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "app/settings/settings.h"
#include "app/settings/settings_file.h"
#include "app/settings/tests/settings_child_settings.h"
#include "base/testing/test_paths.h"
#include "collector/testing/saving_child.h"
#include "collector/testing/temp_folder.h"
#include "platform/secret_store.h"

namespace wendivalo::app {
namespace {

using KillClock = std::chrono::steady_clock;

// The saving child and what it printed, read as it comes so it never blocks.
class SettingsChild {
 public:
  explicit SettingsChild(const std::filesystem::path& folder)
      : child_(wendivalo::test_paths::settings_child, folder) {}
  bool started() const { return child_.started(); }

  // Reads until `wait` has passed, or until the first save when `first_only`.
  void read_for(std::chrono::microseconds wait, bool first_only = false) {
    const auto until = KillClock::now() + wait;
    for (;;) {
      if (first_only && last_saved()) return;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - KillClock::now());
      pollfd p{child_.out(), POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0))) <= 0) return;
      char buf[4096];
      const ssize_t n = ::read(child_.out(), buf, sizeof buf);
      if (n <= 0) return;
      text_.append(buf, static_cast<std::size_t>(n));
      if (left.count() <= 0) return;
    }
  }

  // The newest change whose save had returned, once one had.
  std::optional<std::uint64_t> last_saved() const {
    std::optional<std::uint64_t> newest;
    std::istringstream lines(text_);
    std::string word;
    std::uint64_t n = 0;
    while (lines >> word >> n) newest = std::max(newest.value_or(0), n);
    return newest;
  }

  int kill_and_wait() {
    const int status = child_.kill_and_wait();
    // What it printed before the kill still counts.
    read_for(std::chrono::microseconds(0));
    return status;
  }

 private:
  collector::testing::SavingChild child_;
  std::string text_;
};

std::string kill_file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

unsigned kill_file_mode(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

TEST(killed_settings_save, leaves_whole_settings_at_least_as_new_as_the_last_save) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_us(0, 150'000);
  for (int kill = 0; kill < 8; ++kill) {
    const int delay = kill == 0 ? 0 : delay_us(random);
    SCOPED_TRACE("killed " + std::to_string(delay) + " us after the first save");
    collector::testing::TempFolder tmp;
    const std::filesystem::path folder = tmp / "com.wendivalo.app";
    std::optional<std::uint64_t> saved;
    {
      SettingsChild child(folder);
      ASSERT_TRUE(child.started());
      child.read_for(std::chrono::seconds(20), true);
      ASSERT_TRUE(child.last_saved()) << "the child never saved";
      child.read_for(std::chrono::microseconds(delay));
      const int status = child.kill_and_wait();
      ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
      saved = child.last_saved();
    }

    // Every file left behind, a temporary one included, holds the tokens
    // only protected.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string text = kill_file_text(entry.path());
      EXPECT_EQ(text.find(testing::kChildTokenMark), std::string::npos)
          << entry.path().filename() << " holds a token in the clear";
    }
    EXPECT_EQ(kill_file_mode(folder), 0700u);
    EXPECT_EQ(kill_file_mode(folder / "settings.json"), 0600u);
    EXPECT_EQ(kill_file_mode(folder / "token.key"), 0600u);

    // The next start reads it whole through the same key.
    SettingsFile file{folder / "settings.json",
                      platform::secret_store_key_file(folder / "token.key")};
    auto back = settings_file_read(file);
    ASSERT_TRUE(back) << "settings.json did not read: " << file.rejected.value_or("missing");
    ASSERT_TRUE(back->last_version);
    const std::uint64_t n = std::stoull(*back->last_version);
    EXPECT_GE(n, *saved) << "a save that had returned was lost";
    EXPECT_EQ(*back, testing::child_settings(n)) << "change " << n << " is not whole";
  }
}

}  // namespace
}  // namespace wendivalo::app
