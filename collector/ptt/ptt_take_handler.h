// What the collector does with each take the push-to-talk worker finishes:
// the timeline event `ptt_clip` {"ended", "seconds", "speech"} for every take,
// and for a take with speech one question queued for the next tick.
//
//   ptt_take_handler(*folder, take);
#pragma once

#include "base/json.h"
#include "collector/ptt/ptt_take.h"
#include "collector/session/session_folder.h"

namespace wendivalo::collector {

// The data of the take's `ptt_clip` event, keys in byte order.
base::json::Value ptt_clip_event_data(const PttTake& take);

// Never fails: a timeline that cannot be written loses the event only.
void ptt_take_handler(SessionFolder& folder, const PttTake& take);

}  // namespace wendivalo::collector
