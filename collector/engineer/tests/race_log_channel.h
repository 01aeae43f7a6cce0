// A race log whose channel the test reads instead of a sender thread, for
// the engineer's tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "collector/server/event_channel.h"
#include "collector/server/race_log.h"

namespace wendivalo::collector {
namespace {

struct ChannelRaceLog {
  RaceLog log;
  EventReceiver sent;
};

inline ChannelRaceLog channel_race_log() {
  auto [to, from] = event_channel();
  ChannelRaceLog out;
  out.log.sender = std::move(to);
  out.sent = std::move(from);
  return out;
}

// Every event sent so far, as "{race}/{seq} {kind}".
inline std::vector<std::string> channel_events(EventReceiver& channel) {
  std::vector<std::string> out;
  SharedEvent v;
  while (channel.try_receive(v) == EventWait::got) {
    const base::json::Value* race = v->find("race");
    const base::json::Value* seq = v->find("seq");
    const base::json::Value* kind = v->find("kind");
    out.push_back((race ? race->text : "?") + "/" +
                  (seq ? std::to_string(seq->unsigned_integer) : "?") + " " +
                  (kind ? kind->text : "?"));
  }
  return out;
}

}  // namespace
}  // namespace wendivalo::collector
