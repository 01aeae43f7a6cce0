/*
 * Checks how ALSA name hints are turned into a list of inputs, and how a chosen name is turned
 * back into a device, on fixed data without sound hardware. The hints go through alsa_inputs, and
 * alsa_input_pcm then looks names up in the list it returned.
 */
#include "platform/alsa_inputs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendivalo::platform {
namespace {

// What ALSA's name hints give on a desktop with one built-in card and a USB
// microphone (as `arecord -L` lists them), with the user's own device last.
const std::vector<AlsaHint> kDesktop = {
    {"null", "Discard all samples (playback) or generate zero samples (capture)", std::nullopt},
    {"jack", "JACK Audio Connection Kit", std::nullopt},
    {"oss", "Open Sound System", std::nullopt},
    {"pulse", "PulseAudio Sound Server", std::nullopt},
    {"upmix", "Plugin for channel upmix (4,6,8)", std::nullopt},
    {"vdownmix", "Plugin for channel downmix (stereo) with a simple spacialization", std::nullopt},
    {"samplerate", "Rate Converter Plugin Using Samplerate Library", std::nullopt},
    {"default", "Default ALSA Output (currently PulseAudio Sound Server)", std::nullopt},
    {"hw:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog\nDirect hardware device without any conversions", std::nullopt},
    {"plughw:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog\nHardware device with all software conversions", std::nullopt},
    {"sysdefault:CARD=PCH", "HDA Intel PCH, ALC892 Analog\nDefault Audio Device", std::nullopt},
    {"front:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog\nFront output / input", std::nullopt},
    {"surround51:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog\n5.1 Surround output to Front, Center, Rear and Subwoofer speakers", "Output"},
    {"dmix:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog\nDirect sample mixing device", "Output"},
    {"dsnoop:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog\nDirect sample snooping device", "Input"},
    {"plughw:CARD=PCH,DEV=3", "HDA Intel PCH, HDMI 0\nHardware device with all software conversions", "Output"},
    {"plughw:CARD=Snowball,DEV=0", "Blue Snowball, USB Audio\nHardware device with all software conversions", std::nullopt},
    {"plughw:CARD=Snowball,DEV=1", "Blue Snowball, USB Audio\nHardware device with all software conversions", std::nullopt},
    {"usbstream:CARD=Snowball", "Blue Snowball\nUSB Stream Output", std::nullopt},
    {"my_mic", "Wendivalo test microphone", std::nullopt},
};

// Twenty hints come down to five inputs. Of the names for one card's device only the plughw one
// stays: dsnoop is left out although it is marked "Input", and the HDMI plughw because it is
// marked "Output". The label is the first line of the description, so "HDA Intel PCH, ALC892
// Analog" loses the text after its line break.
TEST(alsa_inputs, lists_the_default_then_each_cards_capture_device_by_its_name) {
  const std::vector<AlsaInput> got = alsa_inputs(kDesktop);
  // Comparing label and device as pairs in one vector also checks their order and that nothing
  // else is listed.
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const AlsaInput& in : got) pairs.emplace_back(in.label, in.pcm);
  EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{
                       {"default", "default"},
                       {"HDA Intel PCH, ALC892 Analog", "plughw:CARD=PCH,DEV=0"},
                       {"Blue Snowball, USB Audio", "plughw:CARD=Snowball,DEV=0"},
                       // A second device of the same name keeps its ALSA name.
                       {"plughw:CARD=Snowball,DEV=1", "plughw:CARD=Snowball,DEV=1"},
                       {"my_mic", "my_mic"},
                   }));
}

// The "null" device has no direction here, yet it is dropped, so a missing direction alone does
// not let a hint in.
TEST(alsa_inputs, without_a_default_in_the_hints_none_is_made_up) {
  const std::vector<AlsaInput> got = alsa_inputs({{"null", "", std::nullopt}, {"my_mic", "", "Input"}});
  // Stops the test on an empty list, before got[0] is read.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].label, "my_mic");
}

TEST(alsa_inputs, a_listed_name_opens_its_device_and_any_other_goes_as_it_is) {
  const std::vector<AlsaInput> listed = alsa_inputs(kDesktop);
  // The one case here where label and device differ, so it fails if the name is merely handed
  // back.
  EXPECT_EQ(alsa_input_pcm(listed, "Blue Snowball, USB Audio"), "plughw:CARD=Snowball,DEV=0");
  EXPECT_EQ(alsa_input_pcm(listed, "default"), "default");
  // A name saved before the list named cards, and a device without a hint.
  EXPECT_EQ(alsa_input_pcm(listed, "sysdefault:CARD=PCH"), "sysdefault:CARD=PCH");
  // This name is in no hint at all, while the one above is in the hints but was left out of the
  // list; both come back unchanged.
  EXPECT_EQ(alsa_input_pcm(listed, "hw:1,0"), "hw:1,0");
}

}  // namespace
}  // namespace wendivalo::platform
