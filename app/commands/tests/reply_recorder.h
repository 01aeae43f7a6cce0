// A reply that a test can wait on: the outcome of one call, the thread that
// settled it and how often it was settled.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>

#include "app/commands/call.h"

namespace {

struct RecordedReply {
  std::mutex mutex;
  std::condition_variable settled;
  std::optional<wendivalo::app::ReplyOutcome> outcome;
  std::thread::id thread;
  int settlements = 0;
};

struct ReplyRecorder {
  std::shared_ptr<RecordedReply> state = std::make_shared<RecordedReply>();

  wendivalo::app::Reply reply() const {
    return wendivalo::app::Reply([s = state](wendivalo::app::ReplyOutcome o) {
      std::lock_guard<std::mutex> lock(s->mutex);
      s->outcome = std::move(o);
      s->thread = std::this_thread::get_id();
      ++s->settlements;
      s->settled.notify_all();
    });
  }

  // The outcome, waiting up to 10 s for it.
  std::optional<wendivalo::app::ReplyOutcome> wait() const {
    std::unique_lock<std::mutex> lock(state->mutex);
    state->settled.wait_for(lock, std::chrono::seconds(10),
                            [&] { return state->outcome.has_value(); });
    return state->outcome;
  }
  std::optional<wendivalo::app::ReplyOutcome> now() const {
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->outcome;
  }
  std::thread::id thread() const {
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->thread;
  }
  int settlements() const {
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->settlements;
  }
};

// The text of an outcome, marked by its kind: "ok:" JSON, "err:" text, "bytes:" count.
inline std::string outcome_text(const std::optional<wendivalo::app::ReplyOutcome>& o) {
  if (!o) return "(none)";
  if (const auto* j = std::get_if<wendivalo::app::ReplyJson>(&*o)) return "ok:" + j->json;
  if (const auto* e = std::get_if<wendivalo::app::ReplyError>(&*o)) return "err:" + e->text;
  return "bytes:" + std::to_string(std::get<wendivalo::app::ReplyBytes>(*o).bytes.size());
}

}  // namespace
