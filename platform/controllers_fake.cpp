#include "platform/controllers_fake.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace wendivalo::platform {

struct FakeControllers::State {
  std::mutex mutex;
  std::optional<std::string> failure;
  std::vector<ControllerInfo> connected;
  std::int32_t next_id = 0;
  Subscribers<ControllerEvent> subscribers;

  std::optional<ControllerInfo> find(std::int32_t id) {
    std::lock_guard<std::mutex> lock(mutex);
    for (const ControllerInfo& c : connected) {
      if (c.id == id) return c;
    }
    return std::nullopt;
  }
};

FakeControllers::FakeControllers() : state_(std::make_shared<State>()) {}

ControllersOpen FakeControllers::opener() const {
  return [state = state_]() -> base::Result<ControllerInput> {
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      if (state->failure) return base::fail(*state->failure);
    }
    ControllerInput input;
    input.events = state->subscribers.add();
    input.connected = [weak = std::weak_ptr<State>(state)]() {
      std::vector<ControllerInfo> out;
      if (std::shared_ptr<State> s = weak.lock()) {
        std::lock_guard<std::mutex> lock(s->mutex);
        out = s->connected;
      }
      return out;
    };
    return input;
  };
}

void FakeControllers::fail_with(std::optional<std::string> text) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->failure = std::move(text);
}

std::int32_t FakeControllers::connect(ControllerInfo controller) {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    controller.id = state_->next_id++;
    state_->connected.push_back(controller);
  }
  state_->subscribers.send(ControllerConnected{controller});
  return controller.id;
}

void FakeControllers::disconnect(std::int32_t id) {
  std::optional<ControllerInfo> gone = state_->find(id);
  if (!gone) return;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    std::erase_if(state_->connected, [&](const ControllerInfo& c) { return c.id == id; });
  }
  state_->subscribers.send(ControllerDisconnected{*gone});
}

void FakeControllers::press(std::int32_t id, std::string name, std::uint32_t code) {
  if (std::optional<ControllerInfo> c = state_->find(id)) {
    state_->subscribers.send(ControllerButton{*c, std::move(name), code, true});
  }
}

void FakeControllers::release(std::int32_t id, std::string name, std::uint32_t code) {
  if (std::optional<ControllerInfo> c = state_->find(id)) {
    state_->subscribers.send(ControllerButton{*c, std::move(name), code, false});
  }
}

}  // namespace wendivalo::platform
