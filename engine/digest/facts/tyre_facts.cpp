/*
 * Turns the player's wheel readings into tyre facts: compound, temperatures, bands, tread and the
 * laps the tyres have left. facts_tyres drives it all and adds nothing without a player; axle_mean
 * condenses the wheels into a front and a rear mean, and band_facts runs only when both exist.
 * Temperatures pass through reads first, so a wheel without a reading neither lowers a mean nor
 * counts as the hottest. The readings come from the snapshot, while the held band words and the
 * tread used a lap come from the digest.
 */
#include "engine/digest/facts/tyre_facts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "base/unicode.h"
#include "engine/digest/facts/fact_values.h"
#include "engine/digest/tick_laps.h"
#include "engine/features/feature_registry.h"
#include "engine/records/tyre_band.h"

namespace wendivalo::engine {

namespace {

// -100 and below is the games' mark for no reading; NaN is none either.
bool reads(double temperature_c) { return temperature_c > -100; }

// Below this a lap's tread use is noise.
constexpr double kTreadPerLapMin = 0.005;

// Indexed by wheel number: both fronts first, then both rears. The axle means rely on the same
// order, starting at 0 and 2.
constexpr std::array<std::string_view, 4> kWheelBandKeys = {"fl_tyre_band", "fr_tyre_band",
                                                            "rl_tyre_band", "rr_tyre_band"};
constexpr std::array<std::string_view, 4> kWheelTempKeys = {"fl_tyre_c", "fr_tyre_c", "rl_tyre_c",
                                                            "rr_tyre_c"};

// One matching wheel is enough, and the word may sit anywhere in the name: "Intermediate" matches
// through "inter".
bool on_wet_compound(const snapshot::PlayerSnapshot& player) {
  for (const snapshot::WheelSnapshot& wheel : player.wheels) {
    const std::string name = base::to_lower(wheel.compound);
    for (std::string_view word : {"wet", "rain", "chuva", "inter"})
      if (name.find(word) != std::string::npos) return true;
  }
  return false;
}

// The mean of the axle's wheels that read; absent when neither does.
std::optional<double> axle_mean(const snapshot::PlayerSnapshot& player, std::size_t first) {
  double sum = 0;
  int count = 0;
  for (std::size_t w = first; w < first + 2; ++w) {
    // With 92 on one wheel and -273 on the other the mean is 92, not a figure dragged down by the
    // missing one.
    if (!reads(player.wheels[w].carcass_temp_c)) continue;
    sum += player.wheels[w].carcass_temp_c;
    ++count;
  }
  if (count == 0) return std::nullopt;
  return sum / count;
}

// The band words have two sources. The digest's held verdict wins when it has a front word and its
// feature is on; otherwise the words are worked out from the two means passed in.
void band_facts(const FactsFrame& frame, const snapshot::PlayerSnapshot& player, double front_c,
                double rear_c, const FactsOut& facts) {
  const double optimal_c = tyre_optimal_temp(player);
  const bool window = feature_on("s4.tyre_window");
  const TyreVerdict& held = frame.digest.tyre_verdict.verdict;
  // The held words do not flicker from one reading to the next.
  if (held.front && feature_on("pe.tyre_state")) {
    // The front word can be held while the car word is not, so this one is checked on its own.
    if (held.car) fact_set(facts, "tyre_band", std::string(*held.car));
    bool hot = false;
    for (std::size_t w = 0; w < held.wheels.size(); ++w) {
      if (!held.wheels[w]) continue;
      fact_set(facts, kWheelBandKeys[w], std::string(*held.wheels[w]));
      hot = hot || *held.wheels[w] == "hot";
    }
    // One hot wheel is enough, whatever the word for the whole car says.
    if (hot) fact_yes(facts, "tyre_hot");
    if (window) {
      fact_set(facts, "front_tyre_band", std::string(*held.front));
      fact_set(facts, "rear_tyre_band", std::string(held.rear));
      fact_fixed(facts, "optimal_tyre_c", optimal_c, 0);
    }
    // Leaving here keeps the fresh words below from being written as well as the held ones.
    return;
  }
  fact_set(facts, "tyre_band",
           std::string(tyre_band_word(axle_tyre_band(front_c, rear_c, optimal_c))));
  if (window) {
    // The difference is signed: a front mean of 95 against an optimum of 90 gives 5, a colder one
    // a negative number.
    fact_set(facts, "front_tyre_band",
             std::string(tyre_band_word(tyre_band_for_difference(front_c - optimal_c))));
    fact_set(facts, "rear_tyre_band",
             std::string(tyre_band_word(tyre_band_for_difference(rear_c - optimal_c))));
    fact_fixed(facts, "optimal_tyre_c", optimal_c, 0);
  }
}

}  // namespace

void facts_tyres(const FactsFrame& frame, const FactsOut& facts) {
  if (!frame.snapshot.player) return;
  const snapshot::PlayerSnapshot& player = *frame.snapshot.player;

  if (on_wet_compound(player)) fact_yes(facts, "on_wets");

  // Starts empty rather than at zero, so that readings below zero can still be the hottest.
  std::optional<double> hottest;
  for (const snapshot::WheelSnapshot& wheel : player.wheels)
    if (reads(wheel.carcass_temp_c) && (!hottest || wheel.carcass_temp_c > *hottest))
      hottest = wheel.carcass_temp_c;
  if (hottest) fact_fixed(facts, "hottest_tyre_c", *hottest, 0);

  // A game that gives no wear at all would otherwise read as new tyres.
  const bool tread_reads = std::any_of(player.wheels.begin(), player.wheels.end(),
                                       [](const auto& wheel) { return !std::isnan(wheel.wear); });
  const double worst = worst_tread(player);
  // Tread goes out under one of two keys, never both, so a reader can tell tyres from the stop
  // from those in use.
  if (player.tyres_from_stop) {
    fact_yes(facts, "tyres_from_stop");
    if (tread_reads) fact_fixed(facts, "tread_at_stop_pct", worst * 100, 0);
  } else if (tread_reads) {
    fact_fixed(facts, "tread_pct", worst * 100, 0);
  }

  const std::optional<double> per_lap = frame.digest.tread_per_lap;
  // Besides dropping noise, the minimum keeps the division for tyre_laps away from zero.
  const bool wear_known = per_lap && *per_lap >= kTreadPerLapMin;
  if (wear_known) fact_fixed(facts, "wear_pct", *per_lap * 100, 0);

  const std::optional<double> front_c = axle_mean(player, 0);
  const std::optional<double> rear_c = axle_mean(player, 2);
  if (front_c && rear_c) {
    fact_fixed(facts, "front_tyre_c", *front_c, 0);
    fact_fixed(facts, "rear_tyre_c", *rear_c, 0);
    band_facts(frame, player, *front_c, *rear_c, facts);
  }

  // Told wheel by wheel, so a single reading still shows when its axle partner or the other axle
  // has none.
  for (std::size_t w = 0; w < player.wheels.size(); ++w)
    if (reads(player.wheels[w].carcass_temp_c))
      fact_fixed(facts, kWheelTempKeys[w], player.wheels[w].carcass_temp_c, 0);

  if (wear_known) {
    // The tread at which the tyres count as finished.
    const double floor_tread = frame.snapshot.sim == snapshot::Sim::f1 ? 0.5 : 0.3;
    // With 0.63 tread left and 0.04 used a lap, 0.33 / 0.04 = 8.25 gives 8 laps; with the f1
    // floor, 0.13 / 0.04 = 3.25 gives 3. Tread already under the floor gives 0, not a negative
    // count.
    fact_fixed(facts, "tyre_laps", std::floor(std::max(0.0, (worst - floor_tread) / *per_lap)), 0);
  }
}

}  // namespace wendivalo::engine
