#include "platform/alsa_inputs.h"

#include <algorithm>
#include <array>

namespace wendivalo::platform {
namespace {

// The plug-ins of ALSA's own configuration and its packages that capture no
// microphone of their own: they discard, convert or route to another server.
constexpr std::array<std::string_view, 17> kNotMicrophones = {
    "null",       "jack",     "oss",       "pulse",   "pipewire", "upmix",
    "vdownmix",   "samplerate", "speexrate", "lavrate", "lavrate_higher",
    "lavrate_high", "lavrate_fast", "lavrate_faster", "a52", "speex", "usbstream",
};

// The kinds of a card's devices; only the converting one is listed, since
// it takes any rate and format the capture asks.
constexpr std::string_view kCardDevice = "plughw:";

std::string_view first_line(std::string_view text) {
  return text.substr(0, text.find('\n'));
}

}  // namespace

std::vector<AlsaInput> alsa_inputs(const std::vector<AlsaHint>& hints) {
  std::vector<AlsaInput> out;
  bool has_default = false;
  auto add = [&](std::string label, std::string pcm) {
    const bool taken = std::any_of(out.begin(), out.end(),
                                   [&](const AlsaInput& in) { return in.label == label; });
    // Two devices of one card with the same name: the later one by its ALSA name.
    if (taken) label = pcm;
    out.push_back({std::move(label), std::move(pcm)});
  };
  for (const AlsaHint& hint : hints) {
    if (hint.io && *hint.io != "Input") continue;
    const std::string_view name = hint.name;
    if (name == "default") {
      has_default = true;
      continue;
    }
    if (name == "sysdefault") continue;
    if (name.find("CARD=") != std::string_view::npos) {
      if (!name.starts_with(kCardDevice)) continue;
      const std::string_view label = first_line(hint.description);
      add(label.empty() ? hint.name : std::string(label), hint.name);
      continue;
    }
    // A name with arguments is one of the system's device kinds, not a device.
    if (name.find(':') != std::string_view::npos) continue;
    if (std::find(kNotMicrophones.begin(), kNotMicrophones.end(), name) != kNotMicrophones.end()) {
      continue;
    }
    add(hint.name, hint.name);
  }
  if (has_default) out.insert(out.begin(), AlsaInput{"default", "default"});
  return out;
}

std::string alsa_input_pcm(const std::vector<AlsaInput>& inputs, std::string_view label) {
  for (const AlsaInput& in : inputs) {
    if (in.label == label) return in.pcm;
  }
  return std::string(label);
}

}  // namespace wendivalo::platform
