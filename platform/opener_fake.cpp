/*
 * Keeps the recorded targets and the failure text in one mutex-guarded State, shared by the fake
 * and its openers.
 */
#include "platform/opener_fake.h"

#include <mutex>
#include <utility>

namespace wendivalo::platform {

struct FakeOpener::State {
  mutable std::mutex mutex;
  std::optional<std::string> failure;
  std::vector<std::string> opened;
};

FakeOpener::FakeOpener() : state_(std::make_shared<State>()) {}

Opener FakeOpener::opener() const {
  // Captures the shared state, not this, so an Opener may outlive its FakeOpener.
  return Opener{[s = state_](const std::string& target) -> base::Result<void> {
    std::lock_guard<std::mutex> lock(s->mutex);
    if (s->failure) return base::fail(*s->failure);
    s->opened.push_back(target);
    return base::ok();
  }};
}

// Holds for later opens until changed; nullopt makes them succeed again.
void FakeOpener::fail_with(std::optional<std::string> text) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->failure = std::move(text);
}

std::vector<std::string> FakeOpener::opened() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->opened;
}

}  // namespace wendivalo::platform
