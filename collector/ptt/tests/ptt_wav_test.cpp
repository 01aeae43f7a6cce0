/*
 * Checks how float samples become a 16-bit mono WAV clip, how a take's file is named, and how the
 * clip is saved. One short clip is compared byte for byte, which pins the layout and the byte
 * order. A longer one is parsed by a helper and compared field by field, and single samples go
 * through a table of edge values. The saving test reads the file back and compares it with the
 * clip in memory.
 */
#include "collector/ptt/ptt_wav.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "collector/ptt/tests/riff_clip.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::collector {
namespace {

using namespace std::chrono_literals;

std::vector<std::byte> bytes_of(std::initializer_list<int> values) {
  std::vector<std::byte> out;
  for (int v : values) out.push_back(static_cast<std::byte>(v));
  return out;
}

TEST(ptt_wav_clip, a_three_sample_clip_byte_for_byte) {
  const std::vector<float> samples = {0.5f, -1.0f, 1.0f};
  // 0.5 x 32767 = 16383.5, truncated to 16383 (0x3fff); -1.0 gives -32767 (0x8001).
  const std::vector<std::byte> golden = bytes_of({
      'R',  'I',  'F',  'F',  42,   0,    0,    0, 'W', 'A', 'V', 'E',  //
      'f',  'm',  't',  ' ',  16,   0,    0,    0, 1,   0,   1,   0,    //
      0x80, 0xbb, 0,    0,    0x00, 0x77, 0x01, 0, 2,   0,   16,  0,    // 48000, 96000
      'd',  'a',  't',  'a',  6,    0,    0,    0,                      //
      0xff, 0x3f, 0x01, 0x80, 0xff, 0x7f,                               //
  });
  EXPECT_EQ(ptt_wav_clip(samples, 48000), golden);
}

TEST(ptt_wav_clip, the_header_field_by_field) {
  const std::vector<float> samples(1600, 0.25f);
  const auto clip = read_riff_clip(ptt_wav_clip(samples, 16000));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->riff, "RIFF");
  EXPECT_EQ(clip->riff_size, 36u + 3200u);
  EXPECT_EQ(clip->wave, "WAVE");
  EXPECT_EQ(clip->fmt, "fmt ");
  EXPECT_EQ(clip->fmt_size, 16u);
  EXPECT_EQ(clip->pcm, 1u);
  EXPECT_EQ(clip->channels, 1u);
  EXPECT_EQ(clip->rate, 16000u);
  // Bytes a second: 16000 samples of 2 bytes on one channel.
  EXPECT_EQ(clip->byte_rate, 32000u);
  EXPECT_EQ(clip->block, 2u);
  EXPECT_EQ(clip->bits, 16u);
  EXPECT_EQ(clip->data, "data");
  EXPECT_EQ(clip->data_size, 3200u);
  ASSERT_EQ(clip->samples.size(), 1600u);
  // 0.25 x 32767 = 8191.75, truncated to 8191.
  EXPECT_EQ(clip->samples.front(), 8191);
}

TEST(ptt_wav_sample, clamps_scales_and_truncates) {
  struct Row {
    float in;
    std::int16_t out;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Scaling is by 32767 on both sides, so full scale is symmetric and -32768 is never the result
  // for values clamped to -1.0. Infinities clamp like other large values, while NaN has no integer
  // value and must become 0 before the cast.
  const Row rows[] = {
      {0.0f, 0},
      {-32768.0f / 32767.0f, -32767},  // a 16-bit -32768 read back lies below -1.0
      {1.5f, 32767},
      {-inf, -32767},
      {inf, 32767},
      {std::nanf(""), 0},
      {-std::nanf(""), 0},
      {0.99999f, 32766},  // 32766.67 truncated toward zero
      {-0.99999f, -32766},
      {1e-40f, 0},  // a denormal
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    EXPECT_EQ(ptt_wav_sample(r.in), r.out);
  }
}

TEST(ptt_take_file_name, is_the_wall_clock_in_epoch_milliseconds) {
  using std::chrono::system_clock;
  EXPECT_EQ(ptt_take_file_name(system_clock::time_point(1'700'000'000'123ms)), "1700000000123.wav");
  // A clock set before 1970 gives 0, not a name with a minus sign.
  EXPECT_EQ(ptt_take_file_name(system_clock::time_point(-5s)), "0.wav");
}

TEST(ptt_save_take, writes_the_clip_into_a_folder_it_makes) {
  testing::TempFolder tmp;
  const std::vector<std::byte> clip = ptt_wav_clip(std::vector<float>{0.1f, 0.2f}, 16000);
  const auto wall = std::chrono::system_clock::time_point(1'700'000'000'123ms);
  // Neither "app" nor "questions" exists yet, so both levels have to be made.
  ASSERT_TRUE(ptt_save_take(tmp / "app" / "questions", clip, wall));
  std::ifstream in(tmp / "app" / "questions" / "1700000000123.wav", std::ios::binary);
  // Stream buffer iterators read raw bytes. Formatted reading would skip those that look like
  // white space.
  const std::vector<char> read((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(read.size(), clip.size());
  EXPECT_EQ(std::memcmp(read.data(), clip.data(), clip.size()), 0);

  { std::ofstream blocker(tmp / "file"); }
  // "file" is a regular file, so no folder can be made beneath it. The failure comes back as a
  // false result.
  EXPECT_FALSE(ptt_save_take(tmp / "file" / "questions", clip, wall));
}

}  // namespace
}  // namespace wendivalo::collector
