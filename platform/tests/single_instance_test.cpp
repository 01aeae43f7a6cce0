#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/tests/wait_until.h"

namespace wendivalo::platform {
namespace {

namespace fs = std::filesystem;

class single_instance : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "wendivalo-inst-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    folder_ = root_ / "run" / "com.wendivalo.app";
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
  fs::path folder_;
};

TEST_F(single_instance, a_second_claim_tells_the_first_to_show_and_takes_nothing) {
  auto first = instance_claim(folder_);
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(first->has_value());
  struct stat info {};
  ASSERT_EQ(::stat(folder_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  auto shown = std::make_shared<std::atomic<int>>(0);
  instance_listen(**first, [shown] { ++*shown; });

  auto second = instance_claim(folder_);
  ASSERT_TRUE(second) << second.error();
  EXPECT_FALSE(second->has_value());
  EXPECT_TRUE(wait_until([&] { return shown->load() == 1; }));
  auto third = instance_claim(folder_);
  ASSERT_TRUE(third);
  EXPECT_FALSE(third->has_value());
  EXPECT_TRUE(wait_until([&] { return shown->load() == 2; }));
}

TEST_F(single_instance, a_socket_left_by_a_killed_instance_does_not_stop_the_next_start) {
  fs::create_directories(folder_);
  // A socket file nobody listens on, as a killed instance leaves it.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (folder_ / "instance.sock").string();
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);
  ASSERT_TRUE(fs::exists(folder_ / "instance.sock"));

  auto claim = instance_claim(folder_);
  ASSERT_TRUE(claim) << claim.error();
  ASSERT_TRUE(claim->has_value());
  auto shown = std::make_shared<std::atomic<int>>(0);
  instance_listen(**claim, [shown] { ++*shown; });
  auto next = instance_claim(folder_);
  ASSERT_TRUE(next);
  EXPECT_FALSE(next->has_value());
  EXPECT_TRUE(wait_until([&] { return shown->load() == 1; }));
}

TEST_F(single_instance, the_folder_is_the_runtime_one_else_the_configuration_one) {
  const char* before = std::getenv("XDG_RUNTIME_DIR");
  const std::string kept = before ? before : "";
  ::setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
  EXPECT_EQ(instance_folder(fs::path("/home/d/.config/com.wendivalo.app")),
            fs::path("/run/user/1000/com.wendivalo.app"));
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(instance_folder(fs::path("/home/d/.config/com.wendivalo.app")),
            fs::path("/home/d/.config/com.wendivalo.app"));
  EXPECT_EQ(instance_folder(std::nullopt), std::nullopt);
  if (before) ::setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
}

}  // namespace
}  // namespace wendivalo::platform
