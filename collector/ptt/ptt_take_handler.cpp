/*
 * Records a take on the session's timeline and, if it holds speech, queues it as a question in the
 * session folder. The event comes first, so a take without speech is recorded too.
 */
#include "collector/ptt/ptt_take_handler.h"

#include <charconv>
#include <mutex>
#include <utility>

#include "base/json_writer.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

// The double whose shortest text is the float's own (1.5, not 1.5000000...).
json::Value f32(float f) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  // The plain conversion is the fallback if no text can be made. For 0.1f it would show
  // 0.10000000149011612, while the way through "0.1" gives 0.1.
  double d = f;
  if (ec == std::errc()) std::from_chars(buf, end, d);
  return json::make_float(d);
}

}  // namespace

json::Value ptt_clip_event_data(const PttTake& take) {
  return json::make_object({
      {"ended", json::make_text(take.ended)},
      {"seconds", f32(take.seconds)},
      {"speech", json::make_bool(take.speech)},
  });
}

void ptt_take_handler(SessionFolder& folder, const PttTake& take) {
  (void)timeline_append(folder, "ptt_clip", ptt_clip_event_data(take));
  if (!take.speech) return;
  // Copied before the lock is taken, so the mutex is held only for a move and not while the clip
  // is duplicated.
  PttQuestion question{take.clip, take.heard, take.waiting};
  std::lock_guard<std::mutex> lock(folder.ptt_takes_mutex);
  folder.ptt_takes.push_back(std::move(question));
}

}  // namespace wendivalo::collector
