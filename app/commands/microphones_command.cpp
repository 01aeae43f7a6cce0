/*
 * Asks the replaceable audio host for its microphones on the calling thread and replies with their
 * names.
 */
#include "app/commands/microphones_command.h"

#include "app/commands/local_services.h"
#include "base/json_writer.h"
#include "collector/ptt/ptt_microphone.h"

namespace wendivalo::app {

void microphones_body(CommandCall& call) {
  call.reply.resolve(
      base::json::make_texts(collector::ptt_list_microphones(local_services().audio)));
}

}  // namespace wendivalo::app
