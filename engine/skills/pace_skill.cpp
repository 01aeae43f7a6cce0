/*
 * Builds the pace notes in a fixed order: traffic, the last lap, the best laps compared, who is
 * closing, and the weakest sector. skill_pace does the sequence and leaves the lap wording to
 * lap_note and the news rule for comparisons to reference_is_news. Lap times arrive as text and
 * are parsed just to decide who is quicker; the notes themselves keep placeholders. `lap_event`
 * makes the traffic and lap notes news, so the same facts between laps give hints.
 */
#include "engine/skills/pace_skill.h"

#include <string>

#include "engine/features/feature_registry.h"
#include "engine/guard/text/minutes_seconds.h"
#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {
namespace {

// The keys of one side of the best-lap comparison.
struct Side {
  std::string_view delta_key;
  std::string_view driver_key;
  std::string_view best_lap_key;
};

constexpr Side kSides[] = {
    {"best_delta_ahead", "driver_ahead", "best_lap_ahead"},
    {"best_delta_behind", "driver_behind", "best_lap_behind"},
};

// The standing in qualifying; empty elsewhere or when it is not known.
std::string qualifying_prefix(const Facts& facts) {
  if (!fact_is(facts, "session_kind", "qualifying")) return {};
  // Pole is tested first, so a gap to pole given alongside it is ignored.
  if (fact_present(facts, "on_pole")) return "P{class_place}, provisional pole";
  if (fact_present(facts, "pole_gap")) return "P{class_place}, {pole_gap} s off pole";
  return {};
}

// Returns the first that applies: a new best, a first time, the gap to the best, then the standing
// alone. A new best in qualifying with a gap to pole reads "new best {best_lap}, {best_gain} s
// quicker: P{class_place}, {pole_gap} s off pole".
std::optional<SkillNote> lap_note(const Facts& facts, bool lap_event) {
  const std::string prefix = qualifying_prefix(facts);
  // Despite its name the prefix goes at the end, after `joint`. Outside qualifying it is empty and
  // the joint is dropped with it, so no loose colon or comma remains.
  const auto with_prefix = [&prefix](std::string text, std::string_view joint) {
    if (!prefix.empty()) text += std::string(joint) + prefix;
    return text;
  };
  if (fact_present(facts, "best_gain")) {
    return SkillNote{lap_event, with_prefix("new best {best_lap}, {best_gain} s quicker", ": ")};
  }
  if (fact_present(facts, "first_time")) {
    return SkillNote{lap_event, with_prefix("first time on the board, {best_lap}", ": ")};
  }
  // An out lap is slow by nature; its gap to the best says nothing.
  if (fact_present(facts, "last_off_best") && !fact_is(facts, "lap_kind", "out")) {
    return SkillNote{lap_event, with_prefix("{last_lap}, {last_off_best} s off your best", ", ")};
  }
  // An out lap can still end up here, as can a lap with no gap given. It repeats a known standing,
  // so it isn't news even on a lap event.
  if (fact_present(facts, "best_lap") && !prefix.empty()) {
    return SkillNote{false, "your best {best_lap}: " + prefix};
  }
  return std::nullopt;
}

// Outside races, comparisons with the cars around are for the driver's question.
bool reference_is_news(const Facts& facts) {
  // With the feature off, comparisons are news in any session. With it on, a missing session kind
  // is treated like a race.
  if (!feature_on("s3.session_reference")) return true;
  const std::optional<std::string_view> kind = fact_text(facts, "session_kind");
  return !kind || *kind == "race";
}

}  // namespace

std::optional<double> lap_time_seconds(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return parse_minutes_seconds(*text);
}

std::vector<SkillNote> skill_pace(const Facts& facts, bool lap_event) {
  std::vector<SkillNote> notes;
  if (facts.empty()) return notes;

  if (fact_present(facts, "traffic_loss_s")) {
    const std::string text =
        "the last lap lost about {traffic_loss_s} s to traffic ({traffic_cars} other-class cars "
        "met), over the laps before it: traffic, not pace";
    // With the feature off the finding is kept as a hint, even when a lap has just been completed.
    if (feature_on("sk.traffic_cost")) {
      notes.push_back({lap_event, text});
    } else {
      notes.push_back({false, "if asked: " + text});
    }
  }

  // `lap_kind` decides which code speaks about the last lap: lap_note when it is present, the
  // `last_vs_best` note further down when it is absent. That keeps the gap to the best from being
  // told twice.
  if (fact_present(facts, "lap_kind")) {
    if (std::optional<SkillNote> note = lap_note(facts, lap_event)) notes.push_back(*note);
  }

  const bool reference_news = reference_is_news(facts);
  const std::optional<double> own_best = lap_time_seconds(fact_text(facts, "best_lap"));
  for (const Side& side : kSides) {
    // The comparison needs both best times readable as well as the delta and the name. A side
    // lacking one of them is skipped without affecting the other.
    if (!own_best || !fact_present(facts, side.delta_key) ||
        !fact_present(facts, side.driver_key)) {
      continue;
    }
    const std::optional<double> their_best = lap_time_seconds(fact_text(facts, side.best_lap_key));
    if (!their_best) continue;
    // The size of the gap comes from the delta fact, its direction from the parsed times. An own
    // best of 1:42.315 against 1:42.800 is 102.315 against 102.8, so the player's is "quicker".
    const char* word = *their_best > *own_best ? "quicker" : "slower";
    notes.push_back({reference_news, "your best {best_lap} is " + fact_placeholder(side.delta_key) +
                                         " s " + word + " than " +
                                         fact_placeholder(side.driver_key) + "'s best " +
                                         fact_placeholder(side.best_lap_key)});
  }

  if (fact_present(facts, "driver_ahead")) {
    // A closing rate wins over the trend word, so the car ahead is never described as both caught
    // and pulling away.
    if (fact_present(facts, "close_rate_ahead")) {
      notes.push_back(
          {false,
           "right now you're quicker than {driver_ahead}: gaining {close_rate_ahead} s a lap"});
    } else if (fact_is(facts, "trend_ahead", "opening")) {
      notes.push_back({false, "right now {driver_ahead} is quicker: pulling away"});
    }
  }

  if (fact_present(facts, "close_rate_behind") && fact_present(facts, "driver_behind")) {
    notes.push_back(
        {false,
         "right now {driver_behind} is quicker: gaining {close_rate_behind} s a lap on you"});
  }

  if (fact_present(facts, "last_vs_best") && !fact_present(facts, "lap_kind")) {
    notes.push_back({true, "last lap {last_lap} is {last_vs_best} s off your best"});
  }

  // Wants a fact that the lap was off the best, from either source, because the text measures the
  // sector against the best lap. It stays a hint even though it needs a lap event.
  if (lap_event && fact_present(facts, "sector_loss") &&
      (fact_present(facts, "last_vs_best") || fact_present(facts, "last_off_best"))) {
    notes.push_back(
        {false,
         "the last lap lost most in sector {sector_no}: {sector_loss} s off your best lap there"});
  }
  return notes;
}

}  // namespace wendivalo::engine
