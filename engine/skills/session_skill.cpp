/*
 * Runs one helper per subject and appends the notes that come back, so the order of calls is the
 * order of the result. The helpers share no state; each reads the facts and returns nothing when
 * what it needs is absent. The main choice lies in the time left, where a lap count is preferred
 * to hours, and hours to minutes. The leader's flag replaces that whole subject with the last-lap
 * note.
 */
#include "engine/skills/session_skill.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace wendivalo::engine {
namespace {

// The laps that can still be started, when the lap kind is known.
std::optional<SkillNote> timed_laps_note(const Facts& facts) {
  if (!fact_present(facts, "lap_kind")) return std::nullopt;
  // A lap kind without a readable count gives nothing here, and the caller falls back to the
  // clock.
  const std::optional<std::int32_t> n = fact_i32(facts, "timed_laps");
  if (!n) return std::nullopt;
  if (fact_is(facts, "lap_kind", "push")) {
    // The count leaves out the lap being driven, so 0 on a push lap means this one still counts
    // but no other follows. On any other kind of lap, 0 means that no new lap can be started. The
    // push-lap text is news in qualifying alone.
    if (*n == 0) {
      return SkillNote{fact_is(facts, "session_kind", "qualifying"),
                       "this is your last timed lap: the flag falls before another, make it count"};
    }
    // With more laps to come, a push lap gets the plain clock and as a hint, so it isn't
    // interrupted.
    return SkillNote{false, "{time_left_min} minutes left"};
  }
  // In the pit lane the driver has the clock in front of him already.
  const bool news = !fact_present(facts, "in_pit_lane");
  if (*n == 0) {
    return SkillNote{news,
                     "no time to start another lap: the session ends before you reach the line"};
  }
  if (*n == 1) {
    return SkillNote{news,
                     "one more lap after this one: you start it with about {line_margin_s} s on "
                     "the clock, make it count"};
  }
  return SkillNote{news,
                   "{time_left_min} minutes left: time for {timed_laps} more laps after this one"};
}

// The first source that yields a note wins, even if that note is a hint. On a push lap with
// timed_laps 3 and time_left_min 15 the answer is the hint from the lap count, though 15 is a
// round mark.
std::optional<SkillNote> time_left_note(const Facts& facts) {
  if (std::optional<SkillNote> laps = timed_laps_note(facts)) return laps;
  if (fact_present(facts, "time_left_h")) return SkillNote{true, "{time_left_h} hours left"};
  if (const std::optional<double> m = facts_number(facts, "time_left_min")) {
    // Only the round marks are worth saying unasked.
    constexpr std::array<double, 7> kMarks{30, 20, 15, 10, 5, 3, 2};
    // The match is exact: 15 is news, while 14 or 15.5 gives the same text as a hint.
    const bool mark = std::find(kMarks.begin(), kMarks.end(), *m) != kMarks.end();
    return SkillNote{mark, "{time_left_min} minutes left"};
  }
  return std::nullopt;
}

// Our own lap is tested first, so it wins if both facts are present.
std::optional<SkillNote> fastest_lap_note(const Facts& facts) {
  if (fact_present(facts, "f1_fastest_ours")) {
    return SkillNote{true, "you hold the fastest lap, {f1_fastest_lap}"};
  }
  if (fact_present(facts, "f1_fastest_driver")) {
    return SkillNote{false, "the fastest lap is {f1_fastest_driver}'s, {f1_fastest_lap}"};
  }
  return std::nullopt;
}

std::optional<SkillNote> conditions_note(const Facts& facts) {
  if (!fact_present(facts, "track_c")) return std::nullopt;
  std::string text = "conditions: track {track_c} C, air {air_c} C";
  if (fact_present(facts, "track_change_c")) {
    text += ", the track {track_change_c} C {track_trend} than at the green";
    // The advice hangs on the exact word "cooler"; any other trend gets the advice for a hotter
    // track.
    text += fact_is(facts, "track_trend", "cooler")
                ? " (tyres take longer to come in, grip can rise)"
                : " (tyres overheat sooner, less grip)";
  }
  if (fact_present(facts, "night")) text += ", night (track cooling)";
  return SkillNote{false, std::move(text)};
}

std::optional<SkillNote> wet_note(const Facts& facts) {
  const std::optional<double> w = facts_number(facts, "wet_pct");
  if (!w) return std::nullopt;
  // Exactly 50 counts as wet. Below that there is no lower limit: any number that fails this test
  // gets the damp text.
  if (*w >= 50) {
    return SkillNote{true,
                     "track wet (the racing line {wet_pct} percent wet): grip down everywhere, "
                     "brake earlier, smooth on the throttle, off the painted lines"};
  }
  return SkillNote{true,
                   "racing line damp ({wet_pct} percent wet): less grip, brake earlier and be "
                   "gentle on the throttle"};
}

// The band is compared as exact text, so these strings must match the words the fact is written
// with. A band not named here is spoken as it stands, followed by the advice to push harder on the
// warm-up.
std::optional<SkillNote> run_peak_note(const Facts& facts) {
  const std::optional<std::string_view> band = fact_text(facts, "run_peak_band");
  if (!band) return std::nullopt;
  if (*band == "overheating") {
    return SkillNote{true,
                     "back in: the {run_peak_tyre} tyre peaked at {run_peak_c} C on that run, too "
                     "hot: next run, smoother entries and less sliding to keep it in the window"};
  }
  if (*band == "in the working window") {
    return SkillNote{true, "back in: tyres peaked at {run_peak_c} C on that run, in the window"};
  }
  // The other bands lie below the window; their own words say how far.
  return SkillNote{true, "back in: tyres peaked at {run_peak_c} C on that run, " +
                             std::string(*band) + ": push harder on the warm-up next run"};
}

void add(std::vector<SkillNote>& notes, std::optional<SkillNote> note) {
  if (note) notes.push_back(std::move(*note));
}

}  // namespace

std::vector<SkillNote> skill_session(const Facts& facts, bool leader_flag) {
  std::vector<SkillNote> notes;
  // Comes before the test for empty facts, because the last lap must be told even when nothing
  // else is known.
  if (leader_flag) notes.push_back(SkillNote{true, "this is the last lap"});
  if (facts.empty()) return notes;
  // Time or laps left would contradict the last-lap note, so they are skipped under the flag. The
  // other notes still follow.
  if (!leader_flag) add(notes, time_left_note(facts));
  add(notes, fastest_lap_note(facts));
  add(notes, conditions_note(facts));
  add(notes, wet_note(facts));
  if (fact_present(facts, "tyres_cold")) {
    notes.push_back(
        SkillNote{true, "tyres still cold ({hottest_tyre_c} C): warm them up before pushing"});
  }
  add(notes, run_peak_note(facts));
  if (fact_present(facts, "run_laps")) {
    notes.push_back(
        SkillNote{true,
                  "stint: best {run_best}, average {run_avg}, tyres lost {run_wear_pct} "
                  "percent tread over {run_laps} laps"});
    // Nested, so the fuel line appears only after the stint summary it refers to with "that
    // stint".
    if (fact_present(facts, "run_fuel_lap")) {
      notes.push_back(SkillNote{false, "fuel used on that stint: {run_fuel_lap} litres a lap"});
    }
  }
  return notes;
}

}  // namespace wendivalo::engine
