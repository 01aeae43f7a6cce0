#include "engine/digest/facts/session_facts.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/numbers.h"
#include "engine/digest/facts/fact_values.h"
#include "engine/features/feature_registry.h"
#include "snapshot/words.h"

namespace wendivalo::engine {

namespace {

// A track reading at or below this is the games' mark for no reading.
constexpr double kTrackReadingFloorC = -50;
// How old a remembered temperature may be, by the session clock.
constexpr double kRememberedTempMaxAgeS = 600;
constexpr double kTrackChangeMinC = 4;
// A time left this large without a session length is a lap race's filler.
constexpr float kTimedSessionLeftMaxS = 21600.0f;

void yellow_facts(const snapshot::SessionSnapshot& session, std::uint8_t player_sector,
                  const FactsOut& facts) {
  if (session.phase != snapshot::SessionPhase::green) return;
  std::string sectors;
  for (std::size_t i = 0; i < session.sector_flags.size(); ++i) {
    if (session.sector_flags[i] != 1) continue;
    if (!sectors.empty()) sectors += ", ";
    sectors += std::to_string(i + 1);
  }
  if (sectors.empty()) return;
  fact_set(facts, "local_yellow_sectors", std::move(sectors));

  const auto yellow = [&](unsigned sector) { return session.sector_flags[sector - 1] == 1; };
  // The player's own sector, else the one they drive into next (an unknown
  // sector 0 looks at sector 1).
  const unsigned s = player_sector;
  const bool near = (s >= 1 && s <= 3 && yellow(s)) || yellow(s % 3 + 1);
  if (near) fact_yes(facts, "yellow_near");
}

// The clock's time left in a timed session, when above 0. The clock is
// single precision in the games, so the limits are judged there.
std::optional<float> clock_left_s(const snapshot::SessionSnapshot& session) {
  const float left = session.time_left_s;
  const bool timed = session.end_time_s > 0 || left < kTimedSessionLeftMaxS;
  if (!timed || !(left > 0.0f) || !std::isfinite(left)) return std::nullopt;
  return left;
}

void clock_facts(const snapshot::SessionSnapshot& session, const FactsOut& facts) {
  facts_time_left_min(session, facts);
  const std::optional<float> clock = clock_left_s(session);
  if (!clock) return;
  const float left = *clock;
  // Only in the first minute after each whole hour.
  const float hours = std::floor(left / 3600.0f);
  if (hours >= 1.0f && left - 3600.0f * hours < 60.0f) fact_fixed(facts, "time_left_h", hours, 0);
}

void temperature_facts(const FactsFrame& frame, const FactsOut& facts) {
  const snapshot::SessionSnapshot& session = frame.snapshot.session;
  double track_c = session.track_temp_c;
  double air_c = session.air_temp_c;
  const LatestTemps& latest = frame.digest.latest_temps;
  // A memory never filled has an empty kind, which no session's kind matches.
  if (!(track_c > kTrackReadingFloorC) && feature_on("s3.temp_last_known")) {
    const double age = session.time_s - latest.clock_s;
    const bool same_session = latest.kind == snapshot::session_kind_word(session.session_kind) &&
                              latest.number == static_cast<std::uint32_t>(session.session_number);
    if (same_session && age >= 0 && age <= kRememberedTempMaxAgeS) {
      track_c = latest.track_c;
      air_c = latest.air_c;
    }
  }
  if (!(track_c > kTrackReadingFloorC)) return;
  fact_fixed(facts, "track_c", track_c, 0);
  // The air reading is not range-checked, but "NaN" is no temperature.
  if (std::isfinite(air_c)) fact_fixed(facts, "air_c", air_c, 0);

  if (!frame.digest.green_track_c) return;
  const double d = track_c - frame.digest.green_track_c->track_c;
  if (!(std::abs(d) >= kTrackChangeMinC)) return;
  fact_fixed(facts, "track_change_c", std::abs(d), 0);
  fact_set(facts, "track_trend", d < 0 ? "cooler" : "hotter");
}

}  // namespace

void facts_time_left_min(const snapshot::SessionSnapshot& session, const FactsOut& facts) {
  const std::optional<float> left = clock_left_s(session);
  if (!left) return;
  const float threshold = feature_on("s3.ground_by_meaning") ? 90.0f : 120.0f;
  if (*left >= threshold)
    fact_fixed(facts, "time_left_min", base::round_half_away(static_cast<double>(*left / 60.0f)), 0);
}

void facts_session(const FactsFrame& frame, const FactsOut& facts) {
  const snapshot::SessionSnapshot& session = frame.snapshot.session;
  fact_set(facts, "phase", std::string(snapshot::session_phase_word(session.phase)));
  fact_set(facts, "session_kind", std::string(snapshot::session_kind_word(session.session_kind)));
  if (std::isfinite(session.time_s)) fact_fixed(facts, "elapsed_s", session.time_s, 0);
  yellow_facts(session, frame.car.sector, facts);
  if (session.raining > 0) fact_fixed(facts, "rain_pct", session.raining * 100, 0);
  clock_facts(session, facts);
  if (frame.digest.leader_finished) fact_yes(facts, "leader_flag");

  std::int64_t in_class = 0;
  for (const snapshot::CarSnapshot& car : frame.snapshot.cars)
    if (car.class_ == frame.car.class_) ++in_class;
  fact_whole(facts, "cars_total", static_cast<std::int64_t>(frame.snapshot.cars.size()));
  fact_whole(facts, "cars_class", in_class);

  temperature_facts(frame, facts);
  if (session.wetness_avg >= 0.05) fact_fixed(facts, "wet_pct", session.wetness_avg * 100, 0);
  if (snapshot::session_is_night(session)) fact_yes(facts, "night");
  if (laps_left_usable(frame.laps_left)) fact_fixed(facts, "laps_left", *frame.laps_left, 0);
  if (frame.laps_left && *frame.laps_left >= 0.25)
    fact_fixed(facts, "laps_left_frac", *frame.laps_left, 2);
}

}  // namespace wendivalo::engine
