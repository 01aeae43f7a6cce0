#include "snapshot/session_snapshot.h"

namespace wendivalo::snapshot {

bool session_is_night(const SessionSnapshot& session) {
  // In single precision, as the game gives the clock.
  const float hours = session.time_of_day_s / 3600.0f;
  return hours > 0.0f && (hours < 6.5f || hours >= 19.5f);
}

}  // namespace wendivalo::snapshot
