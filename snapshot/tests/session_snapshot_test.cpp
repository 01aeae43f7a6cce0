/*
 * Pins both edges of session_is_night with a table of times in seconds.
 */
#include "snapshot/session_snapshot.h"

#include <gtest/gtest.h>

namespace wendivalo::snapshot {
namespace {

TEST(session_is_night, is_before_six_thirty_or_from_half_past_seven) {
  struct Row {
    float time_of_day_s;
    bool night;
  };
  // 6.5 h is 23400 s and already day, 19.5 h is 70200 s and already night; 6.49 h and 19.49 h fall
  // just before each switch.
  const Row rows[] = {
      {0.0f, false},  // unknown, never night
      {1.0f, true},   // just after midnight
      {6.49f * 3600.0f, true},
      {6.5f * 3600.0f, false},
      {12.0f * 3600.0f, false},
      {19.49f * 3600.0f, false},
      {19.5f * 3600.0f, true},
      {23.9f * 3600.0f, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.time_of_day_s);
    SessionSnapshot session;
    session.time_of_day_s = row.time_of_day_s;
    EXPECT_EQ(session_is_night(session), row.night);
  }
}

}  // namespace
}  // namespace wendivalo::snapshot
