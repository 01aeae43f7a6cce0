/*
 * Pushes one event to the log engineer_race_log returns; when that is null it pushes nothing and
 * returns false.
 */
#include "collector/engineer/engineer_log.h"

#include "collector/server/race_log.h"

namespace wendivalo::collector {

bool engineer_log(EngineerState& state, double t, std::string_view kind,
                  const base::json::Value& data) {
  RaceLog* log = engineer_race_log(state, t);
  if (!log) return false;
  (void)racelog_push(*log, t, kind, data);
  return true;
}

}  // namespace wendivalo::collector
