/*
 * Writes rain, sky, brake, penalty and tyre facts from the stored REST answers and the session's
 * own forecast samples. The order matters because both sources use the same keys: the REST
 * forecast goes first and the game's peak then takes over its rain and sky entries, while the REST
 * figure for rain now is written after the game's. A missing, zero or non-finite reading mostly
 * means no fact.
 */
#include "engine/digest/facts/rest_facts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "engine/digest/facts/fact_values.h"
#include "engine/digest/rest_ingest.h"
#include "snapshot/words.h"

namespace wendivalo::engine {
namespace {

// Forecast samples further ahead than this are too vague to talk about.
constexpr int kForecastAheadMin = 60;

void rest_forecast(const RestState& rest, const snapshot::SessionSnapshot& session,
                   const FactsOut& facts) {
  const double length = session.end_time_s;
  if (!(length > 0)) return;
  // Forecast nodes are placed by share of the session, so the clock becomes a share too; a clock
  // past the end counts as 1.
  const double f = std::clamp(session.time_s / length, 0.0, 1.0);
  const auto node =
      rest_rain_peak_ahead(rest, snapshot::session_kind_word(session.session_kind), f);
  if (!node || !(node->rain_chance > 0)) return;
  fact_fixed(facts, "rain_chance_pct", node->rain_chance, 0);
  // In a 7200 s session at 0.25, a node at 0.5 is 7200 * 0.25 / 60 = 30 minutes away.
  const double in_min = length * (node->position - f) / 60;
  fact_fixed(facts, "rain_in_min", in_min > 0 ? in_min : 0.0, 0);
  if (!node->sky.empty()) fact_set(facts, "sky_later", node->sky);
}

void game_forecast(const std::vector<snapshot::F1ForecastSample>& samples, const FactsOut& facts) {
  const snapshot::F1ForecastSample* peak = nullptr;
  for (const snapshot::F1ForecastSample& s : samples) {
    if (s.time_offset_min < 1 || s.time_offset_min > kForecastAheadMin) continue;
    // The later sample wins a tie: 40% at both 15 and 30 minutes gives 30.
    if (!peak || s.rain_pct >= peak->rain_pct) peak = &s;
  }
  // A dry peak writes nothing, so whatever the REST forecast wrote stays.
  if (peak && peak->rain_pct != 0) {
    fact_whole(facts, "rain_chance_pct", peak->rain_pct);
    fact_whole(facts, "rain_in_min", peak->time_offset_min);
    // An unknown sky is left out rather than mixed with the REST forecast's.
    if (peak->weather == snapshot::F1Weather::unknown) {
      fact_erase(facts, "sky_later");
    } else {
      std::string sky(snapshot::f1_weather_word(peak->weather));
      std::replace(sky.begin(), sky.end(), '_', ' ');
      fact_set(facts, "sky_later", std::move(sky));
    }
  }
  // Only a sample with offset 0 describes the present; the peak search above starts at 1 minute.
  const auto now = std::find_if(samples.begin(), samples.end(),
                                [](const auto& s) { return s.time_offset_min == 0; });
  if (now != samples.end() && now->rain_pct != 0) fact_whole(facts, "rain_now_pct", now->rain_pct);
}

}  // namespace

void digest_rest_facts(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
                       const FactsOut& facts, bool with_penalty) {
  const RestState& rest = digest.car_condition;
  rest_forecast(rest, snapshot.session, facts);
  if (!snapshot.session.forecast.empty()) game_forecast(snapshot.session.forecast, facts);

  if (rest.rain_chance_now && *rest.rain_chance_now > 0)
    fact_fixed(facts, "rain_now_pct", *rest.rain_chance_now, 0);
  // The condition is stored as a share: 0.8 is written as 80.
  if (rest.brake_condition && std::isfinite(*rest.brake_condition))
    fact_fixed(facts, "brakes_pct", *rest.brake_condition * 100, 0);
  if (with_penalty && rest.penalties_s && *rest.penalties_s > 0 && std::isfinite(*rest.penalties_s))
    fact_fixed(facts, "penalty_s", *rest.penalties_s, 0);
  if (rest.tyre_condition) {
    // The lowest reading stands for the whole set. Starting from NaN means that without a finite
    // reading no fact is written.
    double worst = std::numeric_limits<double>::quiet_NaN();
    for (const double c : *rest.tyre_condition) worst = base::nan_min(worst, c);
    if (std::isfinite(worst)) fact_fixed(facts, "tyre_condition_pct", 100 * worst, 0);
  }
}

}  // namespace wendivalo::engine
