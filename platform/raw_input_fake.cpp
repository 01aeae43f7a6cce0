/*
 * Keeps a failure text and the subscribers in one shared state, which the functions given out by
 * subscriber() read at each call, so fail_with also reaches functions handed out earlier.
 */
#include "platform/raw_input_fake.h"

#include <mutex>
#include <utility>

namespace wendivalo::platform {

struct FakeRawInput::State {
  std::mutex mutex;
  std::optional<std::string> failure;
  Subscribers<RawPress> subscribers;
};

FakeRawInput::FakeRawInput() : state_(std::make_shared<State>()) {}

RawInputSubscribe FakeRawInput::subscriber() const {
  // Holding the shared state instead of `this` lets the function outlive the fake.
  return [state = state_]() -> base::Result<RawPressChannel> {
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      if (state->failure) return base::fail(*state->failure);
    }
    return state->subscribers.add();
  };
}

void FakeRawInput::fail_with(std::optional<std::string> text) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->failure = std::move(text);
}

void FakeRawInput::press(const RawPress& press) { state_->subscribers.send(press); }

std::size_t FakeRawInput::subscribers() const { return state_->subscribers.prune(); }

}  // namespace wendivalo::platform
