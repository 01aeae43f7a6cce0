/*
 * Settles a page's promise once, however many copies of its Reply exist. The copies share one
 * State, whose atomic flag picks the first settlement, and whose destructor rejects when none
 * came.
 */
#include "app/commands/call.h"

#include <atomic>
#include <utility>

#include "base/json_writer.h"

namespace wendivalo::app {

struct Reply::State {
  explicit State(std::function<void(ReplyOutcome)> f) : settle(std::move(f)) {}
  ~State() {
    if (!done.exchange(true) && settle) settle(ReplyError{kNoReplyText});
  }
  std::function<void(ReplyOutcome)> settle;
  std::atomic<bool> done{false};
};

Reply::Reply(std::function<void(ReplyOutcome)> settle)
    : state_(std::make_shared<State>(std::move(settle))) {}

bool Reply::settle(ReplyOutcome outcome) {
  // The exchange sets the flag and reads the old value in one step, so of two racing threads one
  // sees false and calls the callback.
  if (!state_ || state_->done.exchange(true)) return false;
  if (state_->settle) state_->settle(std::move(outcome));
  return true;
}

void Reply::resolve(const base::json::Value& value) {
  settle(ReplyJson{base::json::write_compact(value)});
}

void Reply::resolve_null() { settle(ReplyJson{"null"}); }

void Reply::resolve_bytes(std::vector<std::uint8_t> bytes) { settle(ReplyBytes{std::move(bytes)}); }

void Reply::reject(std::string text) { settle(ReplyError{std::move(text)}); }

bool Reply::settled() const { return state_ && state_->done.load(); }

}  // namespace wendivalo::app
