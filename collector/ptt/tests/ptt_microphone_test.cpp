/*
 * Drives the microphone code against a fake audio system: choosing a device, turning its samples
 * into mono floats, capturing into a shared buffer and measuring a peak level. The fake hands over
 * samples and errors when the test says so, so no sound card is needed. The capture writes to a
 * PttSamples that the test also holds, which is why it is read under its mutex.
 */
#include "collector/ptt/ptt_microphone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collector/status/app_log.h"
#include "platform/audio_capture_fake.h"

namespace wendivalo::collector {
namespace {

using platform::AudioFormat;

// The default moves to the front although the system lists it last. A failed listing gives an
// empty list, not an error, so a caller can't tell it from a machine without microphones.
TEST(ptt_list_microphones, puts_the_default_first_and_lists_a_repeated_name_once) {
  platform::FakeAudio audio;
  const AudioFormat mono{48000, 1, "I16"};
  audio.set_devices({{"USB Mic", mono}, {"USB Mic", mono}, {"Webcam", mono}, {"default", mono}},
                    "default");
  EXPECT_EQ(ptt_list_microphones(audio.system()),
            (std::vector<std::string>{"default", "USB Mic", "Webcam"}));
  audio.fail_listing("no sound card");
  EXPECT_TRUE(ptt_list_microphones(audio.system()).empty());
}

// A chosen device that is gone is replaced by the default without a notice. With no default the
// open fails, even though another device (USB Mic) is present: none is picked at random.
TEST(ptt_open_microphone, falls_back_to_the_default_and_fails_without_one) {
  platform::FakeAudio audio;
  const AudioFormat mono{48000, 1, "I16"};
  audio.set_devices({{"USB Mic", mono}, {"default", mono}}, "default");
  EXPECT_EQ(*ptt_open_microphone(audio.system(), std::string("USB Mic")), "USB Mic");
  EXPECT_EQ(*ptt_open_microphone(audio.system(), std::string("Gone")), "default");
  EXPECT_EQ(*ptt_open_microphone(audio.system(), std::nullopt), "default");
  audio.set_devices({{"USB Mic", mono}}, std::nullopt);
  auto none = ptt_open_microphone(audio.system(), std::string("Gone"));
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "no microphone found");
}

// A frame becomes the mean of its channels: 0.5 and -0.5 give 0. Integers are divided by 32767, so
// full positive scale is exactly 1 while -32768 lands slightly below -1; the conversion doesn't
// clamp. In each row the filled vector decides which sample type is passed.
TEST(ptt_append_mono_samples, converts_and_mixes_each_frame) {
  struct Row {
    std::vector<float> f32;
    std::vector<std::int16_t> i16;
    std::uint16_t channels;
    std::vector<float> mono;
  };
  const Row rows[] = {
      {{0.5f, -0.5f}, {}, 2, {0.0f}},
      {{0.5f, -0.5f, 0.25f}, {}, 2, {0.0f, 0.25f}},  // the lone last sample is kept as itself
      {{}, {32767, -32768}, 1, {1.0f, -32768.0f / 32767.0f}},
      {{}, {32767, 32767, 0, 0}, 2, {1.0f, 0.0f}},
  };
  for (const Row& r : rows) {
    std::vector<float> out;
    if (!r.f32.empty()) {
      ptt_append_mono_samples(out, platform::AudioSamples{std::span<const float>(r.f32)},
                              r.channels, 100);
    } else {
      ptt_append_mono_samples(out, platform::AudioSamples{std::span<const std::int16_t>(r.i16)},
                              r.channels, 100);
    }
    EXPECT_EQ(out, r.mono);
  }
  EXPECT_LT(-32768.0f / 32767.0f, -1.0f);
  std::vector<float> capped;
  const std::vector<float> many(10, 0.1f);
  // The last argument bounds the total length of the output, here 4 of the 10 samples offered.
  ptt_append_mono_samples(capped, platform::AudioSamples{std::span<const float>(many)}, 1, 4);
  EXPECT_EQ(capped.size(), 4u);
}

// An unsupported format is refused before anything is captured, with the same text from the stream
// and from the level meter. Errors of a running stream are different: they are logged, repeats
// included, and the capture goes on.
TEST(ptt_capture_stream, refuses_formats_it_cannot_capture_and_logs_each_running_error) {
  platform::FakeAudio audio;
  audio.set_devices({{"Old", {8000, 1, "U8"}}, {"Stereo", {48000, 2, "F32"}}}, "Stereo");
  auto samples = std::make_shared<PttSamples>();
  auto refused = ptt_capture_stream(audio.system(), "Old", samples);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "microphone sample format U8 not supported");
  auto level = ptt_mic_level(audio.system(), std::string("Old"), std::chrono::milliseconds(0));
  ASSERT_FALSE(level);
  EXPECT_EQ(level.error(), "microphone sample format U8 not supported");

  auto stream = ptt_capture_stream(audio.system(), "Stereo", samples);
  ASSERT_TRUE(stream) << stream.error();
  ASSERT_TRUE(stream->start());
  EXPECT_EQ(samples->rate, 48000u);
  // The cap is 10 s at the device's rate: 48000 * 10.
  EXPECT_EQ(samples->cap, 480000u);
  audio.deliver(std::vector<float>{0.5f, -0.5f, 0.2f, 0.4f});
  const double before = applog_clock_now() - 1;
  testing::internal::CaptureStderr();
  audio.report_error("Input/output error");
  audio.report_error("Input/output error");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "microphone: Input/output error\nmicrophone: Input/output error\n");
  int logged = 0;
  // The argument is the time since `before` plus one more, so the window surely reaches back past
  // both errors. It may also take in earlier lines, hence at least two below.
  for (const auto& line : applog_since(applog_clock_now() - before + 1).items) {
    const base::json::Value* text = line.find("line");
    if (text != nullptr && text->text == "microphone: Input/output error") ++logged;
  }
  EXPECT_GE(logged, 2);
  audio.deliver(std::vector<float>{1.0f, 1.0f});
  stream->close();
  audio.deliver(std::vector<float>{0.7f, 0.7f});  // after the close: lost
  std::lock_guard<std::mutex> lock(samples->mutex);
  // Two stereo frames before the errors and one after them make three mono samples.
  ASSERT_EQ(samples->samples.size(), 3u) << "the errors did not end the capture";
  EXPECT_FLOAT_EQ(samples->samples[0], 0.0f);
  EXPECT_FLOAT_EQ(samples->samples[1], 0.3f);
  EXPECT_FLOAT_EQ(samples->samples[2], 1.0f);
}

TEST(ptt_mic_level, gives_the_peak_limited_to_one_and_zero_when_nothing_arrives) {
  platform::FakeAudio audio;
  audio.set_devices({{"default", {48000, 1, "I16"}}}, "default");
  auto quiet = ptt_mic_level(audio.system(), std::nullopt, std::chrono::milliseconds(1));
  ASSERT_TRUE(quiet);
  EXPECT_EQ(*quiet, 0.0f);
  audio.deliver_at_start({1000, -32768, 200});
  auto clipping = ptt_mic_level(audio.system(), std::nullopt, std::chrono::milliseconds(1));
  ASSERT_TRUE(clipping);
  EXPECT_EQ(*clipping, 1.0f);
}

}  // namespace
}  // namespace wendivalo::collector
