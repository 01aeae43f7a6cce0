// Kills a process that writes a recording, an answer log and a saved file in a
// loop, at several moments, and reads what it left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "base/files.h"
#include "base/json.h"
#include "base/testing/test_paths.h"
#include "collector/recording/ktf_reader.h"
#include "collector/recording/lz4_file_reader.h"
#include "collector/testing/temp_folder.h"
#include "collector/tests/lz4_tool.h"
#include "collector/tests/recording_child_images.h"

// Starts a child that writes into a temporary folder, waits for its first report of a flush, lets
// it run on for a set delay, kills it with SIGKILL and checks the three files left behind. The
// child's piped output gives the index of the last flushed frame, which the recording and log
// checks take as the least that must be on disk. Expected contents are recomputed from an index,
// so nothing has to be kept from the child. The files are read only after the child has been
// reaped, when it can no longer write to them.
extern char** environ;

namespace wendivalo::collector {
namespace {

using Clock = std::chrono::steady_clock;

// The child's standard output, read as it comes.
class Child {
 public:
  explicit Child(const std::filesystem::path& folder) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string program = wendivalo::test_paths::recording_child;
    const std::string arg = folder.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(arg.c_str()), nullptr};
    // A failed spawn leaves no usable pid; -1 is what started() and the destructor read as no
    // child.
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent's write end is closed by now, so the child's death can end the pipe and read_for
    // need not wait out its time.
    out_ = fds[0];
  }
  ~Child() {
    // Reached when a failed assertion leaves the test early; after a normal kill pid_ is already
    // -1, so the pid is not signalled twice.
    if (pid_ > 0) kill_and_wait();
    if (out_ >= 0) ::close(out_);
  }
  bool started() const { return pid_ > 0; }

  // Reads what the child printed within `wait`.
  void read_for(std::chrono::milliseconds wait) {
    const auto until = Clock::now() + wait;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      pollfd p{out_, POLLIN, 0};
      // Clamped at 0 because a negative timeout makes poll wait without end; a wait of 0 still
      // takes what is ready.
      if (::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0))) <= 0) return;
      char buf[4096];
      const ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) return;
      text_.append(buf, static_cast<std::size_t>(n));
      if (left.count() <= 0) return;
    }
  }

  // The last frame a flush covered, once the child reported one.
  std::optional<std::uint64_t> last_flushed() const {
    const std::size_t at = text_.rfind("flushed ");
    if (at == std::string::npos) return std::nullopt;
    const std::size_t end = text_.find('\n', at);
    // Without the newline the number may be cut short: "flushed 12" could be the start of "flushed
    // 128".
    if (end == std::string::npos) return std::nullopt;
    return std::stoull(text_.substr(at + 8, end - at - 8));
  }

  int kill_and_wait() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // The pipe still holds what the child printed before it died, which may move last_flushed()
    // on.
    read_for(std::chrono::milliseconds(0));
    return status;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string text_;
};

void check_recording(const std::filesystem::path& file, std::uint64_t last_flushed) {
  auto reader = ktf_reader_open(file);
  ASSERT_TRUE(reader) << reader.error();
  std::uint64_t i = 0;
  for (;; ++i) {
    auto frame = ktf_next_frame(*reader);
    ASSERT_TRUE(frame) << frame.error();
    if (!*frame) break;
    const auto* image = std::get_if<KtfImage>(&**frame);
    ASSERT_NE(image, nullptr);
    // Time and image both follow from the index, so a lost, repeated or swapped frame fails here.
    ASSERT_EQ(image->time_us, i * testing::kChildFrameUs);
    ASSERT_TRUE(image->bytes == testing::child_image(i)) << "frame " << i;
  }
  // Frames count from 0: with frame 41 flushed, at least 42 must be read. More may have reached
  // the file.
  EXPECT_GE(i, last_flushed + 1) << "every flushed frame is in the file";
}

void check_api_log(const std::filesystem::path& file, std::uint64_t last_flushed) {
  auto reader = lz4_file_open(file);
  ASSERT_TRUE(reader) << reader.error();
  std::string content;
  std::vector<std::byte> chunk(4096);
  for (;;) {
    auto r = reader->read_exact(std::span<std::byte>(chunk.data(), 1));
    ASSERT_TRUE(r);
    if (*r == Lz4Read::ended) break;
    content.push_back(static_cast<char>(chunk[0]));
  }
  std::string want;
  // Whole lines are added until they cover the content, then cut to its length, so the log may end
  // in mid-line.
  for (std::uint64_t i = 0; want.size() < content.size(); ++i) want += testing::child_api_line(i);
  EXPECT_EQ(content, want.substr(0, content.size())) << "the log holds a prefix of its lines";
  EXPECT_NE(content.find(testing::child_api_line(last_flushed)), std::string::npos);
}

void check_saved_file(const std::filesystem::path& file) {
  auto text = base::read_file(file);
  ASSERT_TRUE(text) << text.error();
  auto doc = base::json::parse(*text);
  ASSERT_TRUE(doc) << "a saved file is whole: " << doc.error();
  const base::json::Value* i = doc->find("i");
  ASSERT_NE(i, nullptr);
  // The file names its own index, so any save may be the last one, but its text must match that
  // index entirely.
  EXPECT_EQ(*text, testing::child_saved_text(i->unsigned_integer));
}

TEST(killed_writer, leaves_whole_records_and_whole_saved_files) {
  const bool lz4_tool = testing::lz4_tool_present();
  for (int delay_ms : {0, 7, 23, 61, 140, 330}) {
    SCOPED_TRACE(delay_ms);
    testing::TempFolder tmp;
    std::optional<std::uint64_t> flushed;
    {
      Child child(tmp.path());
      ASSERT_TRUE(child.started());
      // Up to 300 waits of 20 ms, about 6 s, for the first report.
      for (int tries = 0; tries < 300 && !child.last_flushed(); ++tries) {
        child.read_for(std::chrono::milliseconds(20));
      }
      ASSERT_TRUE(child.last_flushed()) << "the child never flushed";
      child.read_for(std::chrono::milliseconds(delay_ms));
      const int status = child.kill_and_wait();
      ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
      flushed = child.last_flushed();
    }
    check_recording(tmp / "shm.ktf", *flushed);
    check_api_log(tmp / "api.jsonl.lz4", *flushed);
    check_saved_file(tmp / "session.json");
    if (lz4_tool) {
      EXPECT_TRUE(testing::lz4_tool_accepts(tmp / "shm.ktf"));
      EXPECT_TRUE(testing::lz4_tool_accepts(tmp / "api.jsonl.lz4"));
    }
  }
  // Skipped only after the other checks have run for each delay.
  if (!lz4_tool)
    GTEST_SKIP() << "the lz4 command-line tool is not installed: frames checked by our reader only";
}

}  // namespace
}  // namespace wendivalo::collector
