#include "collector/server/race_log.h"

#include <cmath>
#include <utility>

#include "base/json_writer.h"
#include "collector/server/moment_bundle_thread.h"
#include "collector/server/race_log_sender.h"

namespace wendivalo::collector {
namespace json = base::json;

namespace {

// An event's t_s for the trim: null, missing or no number counts as 0.
double queued_t(const json::Value& event) {
  const json::Value* t = event.find("t_s");
  return t && t->is_number() ? t->floating : 0.0;
}

}  // namespace

std::optional<double> racelog_round_t(double t) {
  if (!std::isfinite(t)) return std::nullopt;
  return std::round(t * 10.0) / 10.0;  // std::round takes halves away from zero
}

json::Value racelog_event_to_value(RaceLogEvent event) {
  const std::optional<double> t_s = racelog_round_t(event.t);
  // Built member by member: an initializer list would copy the data.
  json::Value out = json::make_object();
  out.members.reserve(5);
  out.members.push_back({"data", std::move(event.data)});
  out.members.push_back({"kind", json::make_text(std::move(event.kind))});
  out.members.push_back({"race", json::make_text(std::move(event.race))});
  out.members.push_back({"seq", json::make_unsigned(event.seq)});
  out.members.push_back({"t_s", t_s ? json::make_float(*t_s) : json::make_null()});
  return out;
}

RaceLog racelog_start_sender(std::shared_ptr<const BackendClient> client) {
  return racelog_start_sender(std::move(client), sender_clock_steady());
}

void racelog_begin_race(RaceLog& log, double t, std::string race, const json::Value& data) {
  log.race = std::move(race);
  log.seq = 0;
  log.recent.clear();
  racelog_push(log, t, kRaceStarted, data);
}

std::uint64_t racelog_push(RaceLog& log, double t, std::string_view kind, const json::Value& data) {
  if (log.race.empty()) return 0;
  ++log.seq;
  // One copy of the data, shared by the recent queue and the channel.
  auto event = std::make_shared<const json::Value>(racelog_event_to_value(
      RaceLogEvent{log.race, log.seq, t, std::string(kind), json::generic(data)}));
  // Everything older than 180 s before this event; comparisons with a t that
  // is not finite are false, so such a push trims nothing.
  const double keep_from = t - kRaceLogWindowS;
  while (!log.recent.empty() && queued_t(*log.recent.front()) < keep_from) log.recent.pop_front();
  log.recent.push_back(event);
  log.sender.send(std::move(event));  // a sender thread that is gone drops it
  return log.seq;
}

void racelog_mark_moment(RaceLog& log, double t, json::Value data, MomentContext context) {
  if (data.kind != json::Kind::object) data = json::make_object();
  bool set = false;
  for (json::Member& m : data.members) {
    if (m.key == "bundle") {
      m.value = json::make_bool(true);
      set = true;
    }
  }
  if (!set) data.members.push_back({"bundle", json::make_bool(true)});
  const std::uint64_t seq = racelog_push(log, t, kMomentMark, data);
  if (seq == 0) return;
  moment_bundle_thread_start(MomentBundleCall{
      .race = log.race,
      .events = std::vector<SharedEvent>(log.recent.begin(), log.recent.end()),
      .context = std::move(context),
      .moment = seq,
      .t_s = t,
      .client = log.client,
      .sleep = log.bundle_sleep,
  });
}

}  // namespace wendivalo::collector
