// Which of ALSA's name hints a driver can pick as a microphone, and under
// which name. ALSA lists every plug-in of its configuration ("null", "jack",
// "pulse", "upmix" ...) beside the sound cards; a driver picks a card, so a
// card's capture device is listed once, by the card's own name
// ("HDA Intel PCH, ALC892 Analog"), and opened through its converting
// device. The system's default comes first; devices of the user's own
// configuration stay under their ALSA names.
//
//   std::vector<AlsaInput> inputs = alsa_inputs(hints);   // hints from snd_device_name_hint
//   std::string pcm = alsa_input_pcm(inputs, "HDA Intel PCH, ALC892 Analog");
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::platform {

struct AlsaHint {
  std::string name;                 // NAME: "plughw:CARD=PCH,DEV=0"
  std::string description;          // DESC, its lines joined by '\n'
  std::optional<std::string> io;    // IOID: "Input", "Output"; none for both
};

struct AlsaInput {
  std::string label;  // what the driver sees and the settings keep
  std::string pcm;    // what ALSA opens
};

std::vector<AlsaInput> alsa_inputs(const std::vector<AlsaHint>& hints);

// The device ALSA opens for `label`: a listed input's own, else the label
// itself (a name kept from before, or one ALSA knows without a hint).
std::string alsa_input_pcm(const std::vector<AlsaInput>& inputs, std::string_view label);

}  // namespace wendivalo::platform
