/*
 * Both bodies copy the device services they need, run the slow device work on the blocking pool
 * and wait on the calling thread for its result. Picking a button then keeps a strict order of
 * save, stop, start and reply, so the page hears of the button only after the restart.
 */
#include "app/commands/ptt_commands.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/commands/local_services.h"
#include "app/shell/collector_control.h"
#include "app/shell/engine.h"
#include "app/shell/settings_changes.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "collector/ptt/ptt_microphone.h"
#include "collector/ptt/ptt_picker.h"
#include "collector/ptt/ptt_saved.h"

namespace wendivalo::app {
namespace {

// The level as its shortest single-precision text reads, so 0.3f is 0.3.
double level_number(float level) {
  // Widening 0.3f directly would give 0.30000001192092896. A float's shortest text is well under
  // 31 characters, so it fits, and the last byte is held back for the terminator strtod needs.
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text - 1, level);
  *end = '\0';
  return std::strtod(text, nullptr);
}

}  // namespace

void pick_ptt_button_body(CommandCall& call) {
  Engine& engine = *call.decoded.engine;
  const collector::PttInputBackends inputs = local_services().ptt_inputs;
  auto picked =
      call.commands.pools
          ->blocking([inputs] { return collector::ptt_pick_button(kPttPickLimit, inputs); })
          .get();
  if (!picked) {
    call.reply.reject(picked.error());
    return;
  }
  // An empty inner value is not an error: the time ran out without a press. Past this test
  // **picked is a button.
  if (!*picked) {
    call.reply.resolve_null();
    return;
  }
  // Must come before the restart, so that the collector starts with the new button already kept.
  if (auto kept = settings_store_ptt_button(engine, **picked); !kept) {
    call.reply.reject(kept.error());
    return;
  }
  // On this task thread: the collector's push-to-talk worker takes the new button.
  collector_stop(engine);
  collector_start(engine);
  call.reply.resolve(collector::saved_button_to_value(**picked));
}

void mic_level_body(CommandCall& call) {
  // Read afresh from the settings on each call, so a newly chosen microphone is measured without a
  // restart.
  const std::optional<std::string> microphone = settings_copy(*call.decoded.engine).ptt.microphone;
  const platform::AudioSystem audio = local_services().audio;
  auto level = call.commands.pools
                   ->blocking([audio, microphone] {
                     return collector::ptt_mic_level(audio, microphone, kMicLevelWindow);
                   })
                   .get();
  if (!level) {
    call.reply.reject(level.error());
    return;
  }
  call.reply.resolve(base::json::make_float(level_number(*level)));
}

}  // namespace wendivalo::app
