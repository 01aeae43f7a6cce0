// Signs an engineer in to a server it never reaches: the client's address is
// a closed loopback port, every server thread is replaced by one that starts
// nothing, and the error reports go to `on_report` as (kind, text).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "collector/engineer/engineer_state.h"
#include "collector/server/backend_client.h"
#include "collector/testing/stub_server.h"

namespace wendivalo::collector {

inline void engineer_sign_in_offline(
    EngineerState& state,
    std::function<void(const std::string& kind, const std::string& text)> on_report = {}) {
  state.client = std::make_shared<const BackendClient>(backend_client_new(
      Backend{"http://127.0.0.1:" + std::to_string(testing::closed_loopback_port()),
              "offline-token", "en", ""}));
  state.threads.decide = [](DecideCall) {};
  state.threads.ask = [](AskCall) {};
  state.threads.ask_again = [](AskAgainCall) {};
  state.threads.voice_warm = [](VoiceWarmCall) {};
  state.threads.app_error = [report = std::move(on_report)](AppErrorReportCall call) {
    if (report) report(call.source, call.message);
  };
}

}  // namespace wendivalo::collector
