// The race context of one server call of the engineer, as the digest builds
// it: the session, the driver, the cars around, the situation with the
// findings worth having in mind and every topic's notes, the candidate lines
// and what was said lately. The engineer adds `waiting`, `driver_asked` and
// `radio`. A `DigestMoment` of none means there is nothing to send.
//
//   if (DigestMoment m = digest_routine_moment(digest, t, snap, said)) send(*m);
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/digest/class_rivals.h"
#include "engine/digest/digest_parts.h"
#include "engine/digest/rivals_around.h"
#include "engine/digest/traffic_cars.h"
#include "engine/guard/review/radio_levels.h"
#include "engine/moments/context_records.h"
#include "engine/moments/finding.h"
#include "engine/records/field_readings.h"

namespace wendivalo::engine {

// Members in the order the server call writes them; `class_drivers` is kept
// beside them and never sent.
struct EngineerContext {
  double t_s = 0;
  SessionInfo session;
  You you;
  std::vector<ClassRival> around;
  std::vector<TrafficCar> traffic;
  std::vector<RivalRow> field;  // sent only when not empty
  std::optional<std::vector<FieldEntry>> race;
  std::string situation;
  std::vector<Finding> findings;
  std::map<std::string, std::vector<Finding>> skills;  // by group name, byte order
  std::vector<MomentEvent> candidates;
  std::vector<std::string> said_recently;
  std::vector<std::string> waiting;
  std::vector<std::string> driver_asked;  // sent only when not empty
  std::optional<RadioLevels> radio;
  bool traffic_called = true;
  std::optional<std::string> routine;
  std::vector<Finding> look;               // sent only when not empty
  std::vector<std::string> class_drivers;  // the other drivers of the player's class

  bool operator==(const EngineerContext&) const = default;
};

using DigestMoment = std::optional<EngineerContext>;

}  // namespace wendivalo::engine
