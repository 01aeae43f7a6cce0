// The environment of a replay run: WENDIVALO_REPLAY names the recording folder
// and, after its last "@", the speed ("/rec/1700000000-lmu@2");
// WENDIVALO_REPLAY_UNTIL the recording time in seconds after which the run
// ends; WENDIVALO_PRESSES the push-to-talk presses to inject, as comma
// separated "start-end" or "start-end=file.wav" items in recording seconds.
//
//   ReplayConfig replay = replay_config_parse("/rec/run@2");  // speed 2
//   std::vector<ReplayPress> presses = replay_presses_parse("12-15=q.wav, 40-41");
//
// The parse functions take the texts; the readers below them look the
// variables up.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "collector/loop/collector_config.h"

namespace wendivalo::collector {

// A push-to-talk press injected into a replay, in recording seconds.
struct ReplayPress {
  double start = 0;
  double end = 0;
  std::optional<std::filesystem::path> file;  // the recorded question, read whole at the release
};

// The folder is the text before the last "@" (all of it without one). A speed
// that does not read as a number, or reads as zero, negative or not finite,
// is 1.0.
ReplayConfig replay_config_parse(std::string_view text);

// Nothing when the text is not a number.
std::optional<double> replay_until_parse(std::string_view text);

// The items that read as "start-end[=file]" in the order given; the others
// are skipped without a word.
std::vector<ReplayPress> replay_presses_parse(std::string_view text);

// Nothing when WENDIVALO_REPLAY is not set.
std::optional<ReplayConfig> replay_config_from_env();
std::optional<double> replay_until_from_env();
std::vector<ReplayPress> replay_presses_from_env();

}  // namespace wendivalo::collector
