/*
 * Builds the notes on the cars just ahead and behind from the facts and the digest's gap samples.
 * digest_fight_notes runs one helper per kind of note and collects what they return, so the order
 * of its calls is the order of the notes. Helpers that serve both directions take a Side, a table
 * of fact keys and texts, which keeps their logic in one place. A helper returns nothing when its
 * facts are missing or the matter is too small; otherwise the note's flag tells whether it is news
 * or only kept.
 */
#include "engine/digest/fight_notes.h"

#include <optional>
#include <string>
#include <string_view>

#include "base/numbers.h"
#include "base/utf.h"
#include "engine/digest/digest_gaps.h"
#include "engine/digest/news_gate.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/gap_trend.h"

namespace wendivalo::engine {
namespace {

// The keys and words of one side of the fight.
struct Side {
  // From here down to `off` the members are fact keys to look up; the texts after them name the
  // same facts in their placeholders, so a renamed key must change in both.
  std::string_view close_rate;
  std::string_view catch_laps;
  std::string_view catch_lo;
  std::string_view catch_hi;
  std::string_view driver;
  std::string_view gap;
  std::string_view gap_change;
  std::string_view gap_moved;
  std::string_view lap_lost;
  std::string_view off;
  // Texts.
  std::string_view range_lead;
  std::string_view catch_in_time;
  std::string_view catch_too_late;
  std::string_view gap_line;
  // Starts with a space because it is appended straight after the word from `gap_moved`.
  std::string_view moved_tail;
  std::string_view attack;
  std::string_view lap_lost_text;
  std::string_view lap_gained_text;
  std::string_view went_off;
};

// The values are matched to the members of Side by position. They all have the same type, so a
// swapped pair would still compile and put the wrong key or text in a note.
constexpr Side kAhead{
    "close_rate_ahead",
    "catch_laps_ahead",
    "catch_laps_lo_ahead",
    "catch_laps_hi_ahead",
    "driver_ahead",
    "gap_ahead",
    "gap_change_ahead",
    "gap_moved_ahead",
    "lap_lost_ahead",
    "off_ahead",
    "gaining {close_rate_ahead} s a lap on {driver_ahead}: on him in {catch_laps_lo_ahead} to "
    "{catch_laps_hi_ahead} laps",
    "gaining {close_rate_ahead} s a lap on {driver_ahead}: on him in about {catch_laps_ahead} "
    "laps, before the flag",
    "gaining {close_rate_ahead} s a lap on {driver_ahead}, but {catch_laps_ahead} laps to catch "
    "and only {laps_left} left: not this race at this rate",
    "{driver_ahead} {gap_ahead} ahead",
    " by {gap_change_ahead} s over {gap_laps_ahead} laps (said as what happened, never as where "
    "it is going)",
    ", close enough to attack",
    "if asked: on the last lap you lost {lap_gap_ahead} s to {driver_ahead}",
    "if asked: on the last lap you gained {lap_gap_ahead} s on {driver_ahead}",
    "{driver_ahead} just went off the track",
};

// Same positions as kAhead, seen from the car being chased: here the other driver does the
// gaining.
constexpr Side kBehind{
    "close_rate_behind",
    "catch_laps_behind",
    "catch_laps_lo_behind",
    "catch_laps_hi_behind",
    "driver_behind",
    "gap_behind",
    "gap_change_behind",
    "gap_moved_behind",
    "lap_lost_behind",
    "off_behind",
    "{driver_behind} gaining {close_rate_behind} s a lap: on you in {catch_laps_lo_behind} to "
    "{catch_laps_hi_behind} laps",
    "{driver_behind} gaining {close_rate_behind} s a lap: on you in about {catch_laps_behind} "
    "laps, plan your defence",
    "{driver_behind} gaining {close_rate_behind} s a lap but can't reach you before the flag",
    "{driver_behind} {gap_behind} behind",
    " by {gap_change_behind} s over {gap_laps_behind} laps (said as what happened, never as "
    "where it is going)",
    ", under attack: defend",
    "if asked: on the last lap you lost {lap_gap_behind} s to {driver_behind}",
    "if asked: on the last lap you gained {lap_gap_behind} s on {driver_behind}",
    "{driver_behind} just went off the track",
};

// A: when the car of `side` and the player meet, against the laps left.
std::optional<SkillNote> catch_note(const Facts& facts, const Side& side,
                                    std::optional<double> laps_left) {
  // The range is preferred to the single figure. For a catch in 4 to 7 laps, 8 laps left reads
  // "before the flag", 5 reads "maybe before the flag", and 3 reads "not this race" and is not
  // flagged as news.
  const auto lo = facts_number(facts, side.catch_lo);
  const auto hi = facts_number(facts, side.catch_hi);
  if (lo && hi) {
    // A catch less than two laps away ends here; it does not fall through to the single figure.
    if (*hi < 2) return std::nullopt;
    std::string text(side.range_lead);
    if (laps_left) {
      text += ", ";
      if (*laps_left >= *hi) {
        text += "before the flag";
      } else if (*laps_left >= *lo) {
        text += "maybe before the flag, if the pace holds at its best";
      } else {
        text += "not this race at this pace";
      }
    }
    // Unknown laps left count as enough, so the note is still news, only without a word about the
    // flag.
    return SkillNote{!laps_left || *laps_left >= *lo, std::move(text)};
  }
  const auto laps = facts_number(facts, side.catch_laps);
  // Written as a negated comparison so that a NaN is dropped too.
  if (!laps || !(*laps >= 2)) return std::nullopt;
  // Catching in 6 laps with 6 left is in time, with 5 left too late. Unknown laps left take the
  // in-time text.
  if (!laps_left || *laps_left >= *laps) return SkillNote{true, std::string(side.catch_in_time)};
  return SkillNote{false, std::string(side.catch_too_late)};
}

// B: what it takes to be on the car ahead by the flag.
std::optional<SkillNote> process_target(const Facts& facts, bool gate_news, double now_s) {
  const auto need = facts_number(facts, "need_rate_ahead");
  // A car ahead that must still stop makes the target moot, so no note is made.
  if (!need || fact_present(facts, "must_stop_ahead")) return std::nullopt;
  std::string_view tail = "; the gap is not closing at a measured rate yet";
  if (const auto rate = facts_number(facts, "close_rate_ahead")) {
    // The rate needed must beat the present one by more than 0.05: needing 0.40 while taking 0.38
    // gives no note, while taking 0.30 does.
    if (!(*need > *rate + 0.05)) return std::nullopt;
    tail = "; you are taking {close_rate_ahead} a lap";
  }
  std::string text =
      "process target: to be on {driver_ahead} by the flag takes {need_rate_ahead} s a lap off "
      "the gap of {gap_ahead}, {laps_left} laps left";
  text += tail;
  // The gate is asked last, and only if the caller wants it, so a note dropped above never uses up
  // its turn.
  const bool say = !gate_news || digest_news_gate("process_target", now_s, 150);
  return SkillNote{say, std::move(text)};
}

// C: the car ahead slower than its own earlier laps.
std::optional<SkillNote> rival_fade(const Facts& facts, std::optional<double> laps_left,
                                    bool gate_news, double now_s) {
  if (!fact_present(facts, "gap_ahead") || !fact_present(facts, "fade_ahead")) return std::nullopt;
  // Under two known laps left there is no note; unknown laps left let it through.
  if (laps_left && !(*laps_left >= 2)) return std::nullopt;
  constexpr std::string_view kText =
      "{driver_ahead} is losing about {fade_ahead} s a lap against his own earlier laps this "
      "stint: keep the pressure on, it comes to you";
  // With the feature off the sentence stays available as an answer, and the news gate is not
  // asked.
  if (!feature_on("sk.rival_fade")) return SkillNote{false, "if asked: " + std::string(kText)};
  const bool say = !gate_news || digest_news_gate("rival_fade", now_s, 300);
  return SkillNote{say, std::string(kText)};
}

// D: the gap to the car of `side` now, with its trend or its recent move.
std::optional<SkillNote> gap_line(const DigestState& digest, const Facts& facts, const Side& side) {
  const auto driver = fact_text(facts, side.driver);
  const auto gap_text = fact_text(facts, side.gap);
  if (!driver || !gap_text) return std::nullopt;
  const auto gap = base::parse_double(base::trim_white_space(*gap_text));
  // A gap that is not a number, or is 10 or more, gets no line.
  if (!gap || !(*gap < 10)) return std::nullopt;

  std::string text(side.gap_line);
  std::optional<double> rate;
  // The samples are kept by car, so the driver's name is first turned into its car. A miss at
  // either step leaves the rate empty, and the gap's recent move is used instead.
  if (auto car = digest.driver_names.find(std::string(*driver)); car != digest.driver_names.end()) {
    if (auto samples = digest.gap_samples.find(car->second); samples != digest.gap_samples.end()) {
      rate = digest_gap_trend_per_min(newest_recent_lap(digest), samples->second);
    }
  }
  if (rate) {
    // A rate of -0.5 reads closing, 0.5 opening; from -0.2 to 0.2, both ends included, the gap is
    // steady.
    text += *rate < -0.2 ? ", gap closing" : *rate > 0.2 ? ", gap opening" : ", gap steady";
  } else if (fact_present(facts, side.gap_change)) {
    text += ", the gap ";
    text += fact_text(facts, side.gap_moved).value_or("");
    text += side.moved_tail;
  }
  // Added after the trend or move, whichever was written: a gap of 0.6 gets the attack or defend
  // words, 1.0 does not.
  if (const auto raw = facts_number(facts, side.gap); raw && *raw < 1) text += side.attack;
  return SkillNote{true, std::move(text)};
}

// E: what the last lap gained or lost against the car of `side`.
std::optional<SkillNote> last_lap_swing(const Facts& facts, const Side& side) {
  // The fact holds a word, not a number; anything but "lost" or "gained" gives no note. Both texts
  // are for answers, so neither is flagged as news.
  if (fact_is(facts, side.lap_lost, "lost"))
    return SkillNote{false, std::string(side.lap_lost_text)};
  if (fact_is(facts, side.lap_lost, "gained")) {
    return SkillNote{false, std::string(side.lap_gained_text)};
  }
  return std::nullopt;
}

// F: the car of `side` just left the track, and where when known.
std::optional<SkillNote> went_off(const Facts& facts, const Side& side) {
  const auto where = fact_text(facts, side.off);
  if (!where) return std::nullopt;
  std::string text(side.went_off);
  // The fact may be present but empty: the car went off at an unnamed place, and the note then
  // stops before " at ".
  if (!where->empty()) {
    text += " at ";
    text += *where;
  }
  return SkillNote{true, std::move(text)};
}

}  // namespace

std::vector<SkillNote> digest_fight_notes(const DigestState& digest, const Facts& facts,
                                          bool gate_news) {
  // Read once, so that every note of this call judges against the same laps left and the same
  // moment.
  const std::optional<double> laps_left = facts_number(facts, "laps_left");
  const double now_s = digest.last_tick_at;
  std::vector<SkillNote> notes;
  const auto add = [&notes](std::optional<SkillNote> note) {
    if (note) notes.push_back(std::move(*note));
  };
  for (const Side* side : {&kAhead, &kBehind}) add(catch_note(facts, *side, laps_left));
  // These two look only at the car ahead, so they have no loop over the sides.
  add(process_target(facts, gate_news, now_s));
  add(rival_fade(facts, laps_left, gate_news, now_s));
  for (const Side* side : {&kAhead, &kBehind}) add(gap_line(digest, facts, *side));
  for (const Side* side : {&kAhead, &kBehind}) add(last_lap_swing(facts, *side));
  for (const Side* side : {&kAhead, &kBehind}) add(went_off(facts, *side));
  if (fact_present(facts, "clear_behind")) {
    add(SkillNote{false,
                  "{driver_behind} is far behind, out of reach: no threat and no gap to give "
                  "(never a number for it)"});
  }
  return notes;
}

}  // namespace wendivalo::engine
