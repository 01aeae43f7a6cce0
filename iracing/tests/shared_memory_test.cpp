/*
 * Tests the wait that turns live shared memory into one compact frame per new tick, first over
 * real POSIX shared memory and semaphores, then over in-memory fakes. A test encodes an image,
 * copies it into the memory, signals the event, waits, and reads Speed back to learn which buffer
 * the frame came from. The memory record carries last_tick from one wait to the next, so the order
 * of publishes within a test matters.
 */
#include "iracing/shared_memory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "iracing/image.h"
#include "iracing/testing/image_encoder.h"
#include "platform/shared_memory_fake.h"

namespace wendivalo::iracing {
namespace {

using namespace std::chrono_literals;

// The process id keeps parallel runs apart and the counter keeps calls within one run apart, so
// creation with O_EXCL does not collide.
std::string unique_name(std::string_view what) {
  static int counter = 0;
  return "wendivalo-test-" + std::to_string(::getpid()) + "-" + std::string(what) + "-" +
         std::to_string(++counter);
}

// A telemetry image with one row per tick; row i carries Speed = 10 x (i + 1).
std::vector<std::byte> image_with(std::vector<std::int32_t> ticks, std::int32_t status = 1) {
  ImageSpec spec;
  spec.status = status;
  ImageVariable speed;
  speed.name = "Speed";  // Float
  ImageVariable gear;
  gear.name = "Gear";
  gear.type = 2;
  spec.variables = {speed, gear};
  // Packing comes before the loop because blank_row and set_value both work from the finished
  // spec.
  spec.row_length = pack_variables(spec.variables);
  spec.session_info = "WeekendInfo:\n TrackName: spielberg gp\n";
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    std::vector<std::byte> row = blank_row(spec);
    // Distinct speeds identify the buffer: ticks {20, 22} give rows of 10 and 20, so a frame
    // reading 20 came from the second one.
    set_value(spec, row, "Speed", 0, 10.0 * static_cast<double>(i + 1));
    spec.buffers.push_back(ImageBuffer{ticks[i], row});
  }
  return encode_image(spec);
}

// Room for any image above: the four-buffer layout is the largest.
const std::size_t kMemorySize = image_with({0, 0, 0, 0}).size();

// Bytes past the end of a shorter image keep their old content. A failed ASSERT_LE returns from
// this helper only, so the calling test goes on with the memory unchanged.
void put(std::span<std::byte> live, const std::vector<std::byte>& image) {
  ASSERT_LE(image.size(), live.size());
  std::memcpy(live.data(), image.data(), image.size());
}

// An image that does not parse or has no Speed gives nullopt, which makes a comparison with a
// number fail instead of crashing the test.
std::optional<double> speed_of(const std::vector<std::byte>& frame) {
  auto view = iracing_parse_image(frame);
  if (!view) return std::nullopt;
  auto v = iracing_read_value(*view, "Speed", 0);
  if (!v) return std::nullopt;
  return iracing_value_f64(*v);
}

// The game's side of a real /dev/shm object and semaphore, removed at the end.
class GameSide {
 public:
  explicit GameSide(bool with_semaphore) : name_(unique_name("irsdk")) {
    const int fd = ::shm_open(("/" + name_).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    EXPECT_GE(fd, 0);
    // A new shared memory object has length zero, so it must be sized before it is mapped; the
    // added bytes read as zero.
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(kMemorySize)), 0);
    ::close(fd);
    if (with_semaphore) {
      // The count starts at 0, so a wait before the first publish finds nothing signalled.
      sem_t* sem = ::sem_open(("/" + name_ + "-event").c_str(), O_CREAT | O_EXCL, 0600, 0);
      EXPECT_NE(sem, SEM_FAILED);
      ::sem_close(sem);
    }
    if (auto m = platform::shm_open_mapping(mapping_name(), true)) memory_ = std::move(*m);
    if (auto e = platform::shm_open_event(event_name(), true)) event_ = std::move(*e);
  }
  // The destructor unlinks the names, so a copy would remove them while the other object still
  // needed them.
  GameSide(const GameSide&) = delete;
  GameSide& operator=(const GameSide&) = delete;
  ~GameSide() {
    ::shm_unlink(("/" + name_).c_str());
    ::sem_unlink(("/" + name_ + "-event").c_str());
  }
  // The objects are created under "/" plus the name but opened with the "Local\" prefix; the tests
  // rely on the platform calls matching the two forms.
  std::string mapping_name() const { return "Local\\" + name_; }
  std::string event_name() const { return "Local\\" + name_ + "-event"; }
  // The image is written before the event is set; the other way round, a woken reader could copy
  // the old memory.
  void publish(const std::vector<std::byte>& image) {
    put(memory_.writable_bytes(), image);
    EXPECT_TRUE(platform::shm_set_event(event_));
  }

 private:
  std::string name_;
  platform::SharedMapping memory_;
  platform::NamedEvent event_;
};

std::optional<IracingSharedMemory> attach(const GameSide& game) {
  auto mapping = platform::shm_open_mapping(game.mapping_name(), false);
  auto event = platform::shm_open_event(game.event_name(), false);
  if (!mapping || !event) return std::nullopt;
  return iracing_shared_memory_from(std::move(*mapping), std::move(*event));
}

TEST(iracing_wait_for_data, hands_out_the_newest_row_of_the_live_memory_once_per_tick) {
  GameSide game(true);
  auto memory = attach(game);
  ASSERT_TRUE(memory);
  EXPECT_FALSE(memory->event.is_stand_in());
  // The copy buffer already has the full size of the mapping, zero-filled, before any wait.
  EXPECT_EQ(memory->copy, std::vector<std::byte>(kMemorySize));
  EXPECT_FALSE(memory->last_tick);
  EXPECT_FALSE(iracing_wait_for_data(*memory, 0ms));  // nothing signalled

  const std::vector<std::byte> image = image_with({10, 12, 12});
  game.publish(image);
  auto frame = iracing_wait_for_data(*memory, 10ms);
  ASSERT_TRUE(frame);
  EXPECT_EQ(speed_of(*frame), 30.0);  // equal ticks: the later buffer
  auto header = iracing_parse_header(*frame);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->buffer_count, 1u);
  EXPECT_EQ(header->buffers[0].tick_count, 12);
  EXPECT_EQ(memory->last_tick, 12);
  // The frame is the compact image of what the game published.
  std::vector<std::byte> whole(kMemorySize);
  // The expected frame is compacted from a zero-padded buffer of the full mapping size, which is
  // what the live memory holds after this first publish.
  put(whole, image);
  EXPECT_EQ(*frame, *iracing_compact_image(whole));

  game.publish(image);  // the same tick signalled twice
  EXPECT_FALSE(iracing_wait_for_data(*memory, 10ms));

  // Now the first buffer has the highest tick, so the choice goes by tick and not by position: 13
  // beats 12 and Speed reads 10.
  game.publish(image_with({13, 12, 12}));
  auto next = iracing_wait_for_data(*memory, 10ms);
  ASSERT_TRUE(next);
  EXPECT_EQ(speed_of(*next), 10.0);
  iracing_close_shared_memory(std::move(*memory));
}

TEST(iracing_wait_for_data, polls_the_memory_when_the_game_offers_no_semaphore) {
  GameSide game(false);
  auto memory = attach(game);
  ASSERT_TRUE(memory);
  EXPECT_TRUE(memory->event.is_stand_in());
  game.publish(image_with({7}));
  auto frame = iracing_wait_for_data(*memory, 1ms);
  ASSERT_TRUE(frame);
  EXPECT_EQ(speed_of(*frame), 10.0);
  // The memory still holds tick 7, which was already handed out, so polling alone does not repeat
  // a frame.
  EXPECT_FALSE(iracing_wait_for_data(*memory, 1ms));
}

TEST(iracing_open_shared_memory, gives_none_without_a_mapping_or_an_event) {
  // With the real mapping present, the open below could succeed and the expectation would not
  // hold.
  if (platform::shm_open_mapping(kIracingMappingName, false))
    GTEST_SKIP() << "a real iRacing mapping is present on this machine";
  EXPECT_FALSE(iracing_open_shared_memory());

  platform::FakeMapping game(kMemorySize);
  platform::FakeEvent event;
  // Each of these three calls spoils one thing: no mapping, no event, then a mapping of zero
  // bytes.
  EXPECT_FALSE(iracing_shared_memory_from(platform::SharedMapping{}, event.open(false)));
  EXPECT_FALSE(iracing_shared_memory_from(game.open(false), platform::NamedEvent{}));
  EXPECT_FALSE(iracing_shared_memory_from(platform::FakeMapping(0).open(false), event.open(false)));
}

// The same wait on in-memory fakes, where a test can script the event and
// rewrite the memory in the middle of a wait.
class fake_iracing : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = iracing_shared_memory_from(game_.open(false), event_.open(false));
    ASSERT_TRUE(opened);
    memory_ = std::move(*opened);
  }
  std::optional<std::vector<std::byte>> publish_and_wait(const std::vector<std::byte>& image) {
    put(game_.bytes(), image);
    event_.signal();
    return iracing_wait_for_data(memory_, 10ms);
  }
  platform::FakeMapping game_{kMemorySize};
  platform::FakeEvent event_;
  // Declared last, so it is destroyed before the fakes it was opened from.
  IracingSharedMemory memory_;
};

TEST_F(fake_iracing, waits_the_time_out_in_whole_milliseconds_up_to_the_endless_wait) {
  struct Row {
    std::chrono::nanoseconds timeout;
    std::uint32_t want_ms;
  };
  // The last row is 5'000'000'000 ms, more than 32 bits can hold, so it is capped at
  // 4'294'967'295, the value for an endless wait. A negative time-out becomes 0 instead of
  // wrapping round to a huge one.
  const Row rows[] = {
      {10ms, 10},
      {1'999'999ns, 1},  // rounded down
      {0ns, 0},
      {-5ms, 0},
      {4'294'967'294ms, 4'294'967'294u},
      {4'294'967'295ms, 4'294'967'295u},
      {std::chrono::seconds(5'000'000), 4'294'967'295u},
  };
  std::vector<std::uint32_t> want;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.timeout.count());
    EXPECT_FALSE(iracing_wait_for_data(memory_, row.timeout));
    want.push_back(row.want_ms);
  }
  EXPECT_EQ(event_.wait_time_outs(), want);
}

TEST_F(fake_iracing, after_a_disconnect_the_same_tick_is_handed_out_again) {
  ASSERT_TRUE(publish_and_wait(image_with({5, 4})));
  EXPECT_FALSE(publish_and_wait(image_with({5, 4})));
  EXPECT_FALSE(publish_and_wait(image_with({5, 4}, 0)));  // the game left
  // The disconnected image clears last_tick; without that, tick 5 would still count as handed out
  // and the next wait would give nothing.
  EXPECT_FALSE(memory_.last_tick);
  auto back = publish_and_wait(image_with({5, 4}));
  ASSERT_TRUE(back);
  EXPECT_EQ(speed_of(*back), 10.0);
  EXPECT_EQ(memory_.last_tick, 5);
}

TEST_F(fake_iracing, drops_a_copy_whose_row_the_game_rewrote_meanwhile) {
  ASSERT_TRUE(publish_and_wait(image_with({20, 21})));
  // The hook runs once the copy is taken and raises the second buffer's tick in the live memory
  // from 22 to 23, so copy and memory no longer agree on that row.
  game_.after_copy([](std::span<std::byte> live) { put_i32(live, kAtBuffers + 16, 23); });
  EXPECT_FALSE(publish_and_wait(image_with({20, 22})));
  EXPECT_EQ(memory_.last_tick, 21);  // unchanged by the torn copy

  game_.after_copy({});
  event_.signal();
  auto clean = iracing_wait_for_data(memory_, 10ms);  // the rewritten memory, copied whole
  ASSERT_TRUE(clean);
  EXPECT_EQ(speed_of(*clean), 20.0);
  EXPECT_EQ(memory_.last_tick, 23);
}

TEST_F(fake_iracing, gives_none_for_a_failed_wait_or_a_header_that_fails_its_checks) {
  std::vector<std::byte> bad = image_with({30});
  put_i32(bad, kAtVersion, 3);
  EXPECT_FALSE(publish_and_wait(bad));
  // The version is put right again so that the buffer count of 0 is the only thing wrong.
  put_i32(bad, kAtVersion, 2);
  put_i32(bad, kAtBufferCount, 0);
  EXPECT_FALSE(publish_and_wait(bad));
  EXPECT_FALSE(memory_.last_tick);

  put(game_.bytes(), image_with({30}));
  event_.answer_waits([](std::uint32_t) { return platform::WaitResult::failed; });
  EXPECT_FALSE(iracing_wait_for_data(memory_, 10ms));
  // The same memory now yields a frame, so the none before it came from the failed wait and not
  // from the image.
  event_.answer_waits([](std::uint32_t) { return platform::WaitResult::signalled; });
  EXPECT_TRUE(iracing_wait_for_data(memory_, 10ms));
}

}  // namespace
}  // namespace wendivalo::iracing
