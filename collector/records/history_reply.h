// What the server knows of the driver at this track, asked for at the start of
// a session: the last and best visits, where time usually goes, repeated
// habits, preferences and a reference lap of other drivers.
//
//   auto history = history_from_reply(reply);
//   if (history) digest_set_history(state, history_drop_fast_visits(*history, layout_m));
//
// Every field of History may be missing (a server that knows nothing sends
// {}); the nested records have required fields, and one missing anywhere
// fails the whole reply. Each record also reads as an array of its values in
// declaration order. The program only reads these records.
#pragma once

#include "base/json.h"
#include "base/result.h"
#include "collector/records/reply_stream.h"
#include "engine/records/history.h"

namespace wendivalo::collector {

// The records themselves are the engine's, which keeps the history.
using engine::CornerPass;
using engine::History;
using engine::Loss;
using engine::Mistake;
using engine::Reference;
using engine::Visit;

// The whole body; only white space may follow the value.
base::Result<History> history_from_reply(ReplyStream& reply);
// The same from a value already read.
base::Result<History> history_read(const base::json::Value& v);

// Drops `last` and `best` when their lap is quicker than the layout driven at
// an average of 300 km/h (layout_m / (250/3) seconds): no real lap is, so the
// visit was recorded on another layout or is broken. A lap of exactly that
// time stays.
History history_drop_fast_visits(History history, double layout_m);

}  // namespace wendivalo::collector
