/*
 * Turns the player's wheel readings and the tyre facts into advice lines, each marked as news or
 * as a hint. The hottest valid core decides whether there is a temperature line at all; its
 * wording comes from the axle bands when both are usable, else from degrees against the optimum.
 * The sliding, slip and tread helpers then append to the same vector in a fixed order, each
 * judging for itself, so a missing temperature does not silence the slip or tread advice.
 */
#include "engine/knowledge/tyres_entry.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/features/feature_registry.h"
#include "engine/records/tyre_band.h"

namespace wendivalo::engine {
namespace {

constexpr std::string_view kComingIn = "still coming in";
constexpr std::string_view kLittleUnder = "a little under LMU's optimal";
constexpr std::string_view kInWindow = "in the working window";

// Axle words by the distance to the optimum; the overheating case is caught
// before these words are wanted, so "hot" reads as the window.
std::string_view axle_words(double d) {
  // With an optimum of 90 C, 75 C (-15) is still coming in, 76 C (-14) is a little under and 85 C
  // (-5) already counts as the window. Both bounds are strict.
  if (d < -14) return kComingIn;
  if (d < -5) return kLittleUnder;
  return kInWindow;
}

std::string_view axle_words(TyreBand band) {
  switch (band) {
    case TyreBand::cold:
    case TyreBand::coming_in:
      return kComingIn;
    case TyreBand::little_under:
      return kLittleUnder;
    case TyreBand::window:
    case TyreBand::hot:
      return kInWindow;
  }
  // Reached only by a value outside the enumerators; it gives the function a result on that path
  // too.
  return kInWindow;
}

std::optional<TyreBand> band_fact(const Facts& facts, std::string_view key) {
  const auto word = fact_text(facts, key);
  return word ? tyre_band_from_word(*word) : std::nullopt;
}

// The temperature line without its overheating and cold cases.
std::string window_line(const Facts& facts, double optimum, double hottest,
                        std::optional<TyreBand> front_band, std::optional<TyreBand> rear_band) {
  const auto front_c = facts_number(facts, "front_tyre_c");
  const auto rear_c = facts_number(facts, "rear_tyre_c");
  std::string line;
  if (front_c && rear_c) {
    // Each axle picks its own source, the band if there is one, else its distance in degrees. The
    // caller passes both bands or neither, so the two axles are judged by the same measure.
    const std::string_view front =
        front_band ? axle_words(*front_band) : axle_words(*front_c - optimum);
    const std::string_view rear = rear_band ? axle_words(*rear_band) : axle_words(*rear_c - optimum);
    // The doubled braces come out of fmt as single ones, which leaves {front_tyre_c} in the text
    // as a placeholder to be filled later.
    line = front == rear
               ? fmt::format("tyres {}: fronts {{front_tyre_c}} C, rears {{rear_tyre_c}} C", front)
               : fmt::format("fronts {} at {{front_tyre_c}} C, rears {} at {{rear_tyre_c}} C",
                             front, rear);
  } else {
    line = fmt::format("tyres {}, hottest {{hottest_tyre_c}} C", axle_words(hottest - optimum));
  }
  if (fact_present(facts, "optimal_tyre_c")) {
    // The earlier text goes in as an argument, not as the format string, so fmt leaves its
    // placeholders alone.
    line = fmt::format("{} (LMU's optimal {{optimal_tyre_c}} C)", line);
  }
  return line;
}

void add_sliding_line(const Facts& facts, double optimum, std::vector<SkillNote>& lines) {
  const auto front_c = facts_number(facts, "front_tyre_c");
  const auto rear_c = facts_number(facts, "rear_tyre_c");
  if (!front_c || !rear_c) return;
  const double f = *front_c;
  const double r = *rear_c;
  // Both axles must be within 14 degrees below the optimum or above it. On a colder axle a gap
  // between the ends says more about warming up than about sliding.
  if (!(std::min(f, r) >= optimum - 14)) return;
  // After the test above, a gap of 10 or more puts the hotter axle no lower than 4 under the
  // optimum. With an optimum of 90, fronts at 92 and rears at 80 give this hint; fronts at 96 and
  // rears at 84 go on to the sliding advice. With the switch off, both cases do.
  if (feature_on("s4.tyre_window") && std::abs(f - r) >= 10 && std::max(f, r) < optimum + 5) {
    // The hotter axle is at the optimum: the colder one is simply not up to
    // temperature, which is no slide.
    lines.push_back({false, f > r ? "fronts at LMU's optimal ({front_tyre_c} C against "
                                    "{optimal_tyre_c}), rears under it at {rear_tyre_c} C: "
                                    "the rears aren't up to temperature, nothing is sliding"
                                  : "rears at LMU's optimal ({rear_tyre_c} C against "
                                    "{optimal_tyre_c}), fronts under it at {front_tyre_c} C: "
                                    "the fronts aren't up to temperature, nothing is sliding"});
    return;
  }
  if (f - r >= 10) {
    lines.push_back({true,
                     "fronts {front_tyre_c} C against rears {rear_tyre_c} C: the front is sliding "
                     "(understeer), slower in, don't overdrive the front"});
  } else if (r - f >= 10) {
    lines.push_back({true,
                     "rears {rear_tyre_c} C against fronts {front_tyre_c} C: the rear is sliding, "
                     "smoother on the throttle out of the corners"});
  }
}

void add_slip_line(const Facts& facts, std::vector<SkillNote>& lines) {
  const auto kind = fact_text(facts, "slip_kind");
  if (!kind) return;
  const bool again = fact_present(facts, "slip_again");
  const auto seconds = facts_number(facts, "slip_s");
  if (*kind == "lock") {
    // A repeat at the same place is news however short it was; a first lock needs 0.6 s. Without a
    // duration the line is still added, as a hint.
    lines.push_back({again || (seconds && *seconds >= 0.6),
                     "{slip_what} last lap, {slip_s} s locked: lighter on the first hit of the "
                     "brake, then build it"});
    return;
  }
  // Any kind other than "lock" is worded as wheelspin.
  std::string text =
      "{slip_what} last lap, {slip_s} s of wheelspin: feed the throttle in until the wheel is "
      "straight";
  // No tc_way fact means no word about TC. Any value but "up" is read as the dial being at its
  // top.
  if (const auto way = fact_text(facts, "tc_way")) {
    text += *way == "up" ? ", or TC one click up (a higher number is more TC; now {tc})"
                         : "; TC is already at its top ({tc}), so the throttle is the fix";
  }
  // Wheelspin has to last 1.0 s to be news the first time, longer than the 0.6 s for a lock.
  lines.push_back({again || (seconds && *seconds >= 1.0), std::move(text)});
}

void add_tread_line(const Facts& facts, const snapshot::PlayerSnapshot& player,
                    std::vector<SkillNote>& lines) {
  // Exactly one tread line is added per call, from the first source that has something: the lap
  // forecast, the figure from the last stop, then the live tread.
  const auto tyre_laps = facts_number(facts, "tyre_laps");
  const auto laps_left = facts_number(facts, "laps_left");
  if (tyre_laps && laps_left) {
    // Equal figures count as lasting: 12 laps of tread with 12 to go is the calm hint, with 13 to
    // go it is news.
    if (*laps_left <= *tyre_laps) {
      lines.push_back({false, "tyres will last to the flag at this wear"});
    } else {
      lines.push_back({true,
                       "tyres have about {tyre_laps} laps of tread left at this wear, {laps_left} "
                       "to go: manage them, fewer slides"});
    }
    return;
  }
  if (fact_present(facts, "tread_at_stop_pct")) {
    lines.push_back({false,
                     "tyres as at the last stop: worst {tread_at_stop_pct} percent tread (iRacing "
                     "shows them only in the pit box)"});
    return;
  }
  // Wear is the share of tread left, 1.0 being full. It only decides whether the line is news
  // (under half left); the percentage in the text comes from the facts.
  double worst = 1.0;
  for (const snapshot::WheelSnapshot& wheel : player.wheels) {
    if (wheel.wear < worst) worst = wheel.wear;  // NaN never compares below
  }
  std::string text = "worst tyre has {tread_pct} percent tread left";
  if (fact_present(facts, "wear_pct")) text += ", losing {wear_pct} percent a lap";
  lines.push_back({worst < 0.5, std::move(text)});
}

}  // namespace

std::vector<SkillNote> tyres_entry(const EntryContext& context) {
  std::vector<SkillNote> lines;
  if (!context.snapshot.player) return lines;
  const snapshot::PlayerSnapshot& player = *context.snapshot.player;
  const Facts& facts = context.facts;

  const double optimum = tyre_optimal_temp(player);
  std::optional<double> hottest;
  for (const snapshot::WheelSnapshot& wheel : player.wheels) {
    // -100 and below is the games' mark for no reading; NaN is none either.
    if (!(wheel.carcass_temp_c > -100)) continue;
    if (!hottest || wheel.carcass_temp_c > *hottest) hottest = wheel.carcass_temp_c;
  }

  // Without one valid reading there is no temperature line, and {hottest_tyre_c} is not used.
  if (hottest) {
    std::optional<TyreBand> front_band = band_fact(facts, "front_tyre_band");
    std::optional<TyreBand> rear_band = band_fact(facts, "rear_tyre_band");
    bool hot = false;
    bool cold = false;
    // Bands count only as a pair. One hot axle is enough to warn of overheating, while the cold
    // warning needs both axles cold.
    if (front_band && rear_band && feature_on("pe.tyre_state")) {
      hot = *front_band == TyreBand::hot || *rear_band == TyreBand::hot ||
            fact_present(facts, "tyre_hot");
      cold = *front_band == TyreBand::cold && *rear_band == TyreBand::cold;
    } else {
      // A lone band, or a pair with the switch off, is dropped here so that window_line words both
      // axles by degrees, in step with the single band taken from the hottest core.
      front_band.reset();
      rear_band.reset();
      const TyreBand band = tyre_temp_band(player, *hottest);
      hot = band == TyreBand::hot;
      cold = band == TyreBand::cold;
    }
    if (hot) {
      lines.push_back({true, "tyres overheating at {hottest_tyre_c} C: ease the slides"});
    } else if (cold && !player.in_pit_lane) {
      // In the pit lane a cold set gets the ordinary temperature line as a hint, not this warning.
      lines.push_back({true, "tyres still cold at {hottest_tyre_c} C: careful until they come in"});
    } else {
      lines.push_back({false, window_line(facts, optimum, *hottest, front_band, rear_band)});
    }
  }

  if (fact_present(facts, "f1_fresh_sets")) {
    lines.push_back({false, "if asked: fresh tyre sets in the garage: {f1_fresh_sets}"});
  }
  add_sliding_line(facts, optimum, lines);
  add_slip_line(facts, lines);
  add_tread_line(facts, player, lines);
  return lines;
}

}  // namespace wendivalo::engine
