/*
 * Maps verdict facts to ready sentences, one helper for each kind of rival stop. A helper returns
 * nothing when its verdict fact is absent, and otherwise picks the text by the verdict word. The
 * helpers are independent but for one link: the pitting-rival note looks at the cover verdict to
 * decide whether it is news.
 */
#include "engine/skills/rival_stops.h"

#include <optional>
#include <string>
#include <utility>

namespace wendivalo::engine {
namespace {

constexpr std::string_view kPushNow = "push now, these laps count: ";

// The rejoin verdict has three worded outcomes: ahead, behind, and any other value, which reads as
// alongside. Without the verdict the note falls back to the slow out-lap. With `cover` at "box"
// the text is still returned, but as a hint.
std::optional<SkillNote> pitting_rival_note(const Facts& facts) {
  if (!fact_present(facts, "pitting")) return std::nullopt;
  std::string text(kPushNow);
  if (!fact_present(facts, "pitting_rejoin")) {
    text += "{pitting} is in the pit lane and their out-lap is slow";
  } else if (fact_is(facts, "pitting_rejoin", "ahead")) {
    text += "{pitting} pits and rejoins {pitting_rejoin_gap} ahead";
  } else if (fact_is(facts, "pitting_rejoin", "behind")) {
    text += "{pitting} pits and rejoins {pitting_rejoin_gap} behind";
  } else {
    text += "{pitting} pits and rejoins right alongside";
  }
  // When covering him is the call, the cover note carries the news.
  return SkillNote{!fact_is(facts, "cover", "box"), std::move(text)};
}

// Any verdict other than "on" gives the hint, whose text also tells the speaker how to hedge it.
std::optional<SkillNote> undercut_note(const Facts& facts) {
  if (!fact_present(facts, "undercut_ahead")) return std::nullopt;
  if (fact_is(facts, "undercut_ahead", "on")) {
    return SkillNote{true,
                     "box this lap to undercut {driver_ahead}: fresh tyres gain {tyre_gain_s} s a "
                     "lap, the gap is only {gap_ahead}"};
  }
  return SkillNote{
      false,
      "an undercut on {driver_ahead} is close and not proven: fresh tyres gain about "
      "{tyre_gain_s} s a lap against a gap of {gap_ahead}; if said, say it is close and "
      "his call, never that it works"};
}

// The tests run from the strongest call to the weakest. "box" is the one outcome that is news;
// "close" is a hedged hint. For any other verdict, `cover_laps` decides between a count of laps to
// stay out and the statement that fresh tyres gain nothing.
std::optional<SkillNote> cover_note(const Facts& facts) {
  if (!fact_present(facts, "cover")) return std::nullopt;
  if (fact_is(facts, "cover", "box")) {
    return SkillNote{true,
                     "box this lap to cover {driver_behind}, who is pitting: fresh tyres gain "
                     "{tyre_gain_s} s a lap and the gap was only {pitting_gap}"};
  }
  if (fact_is(facts, "cover", "close")) {
    return SkillNote{
        false,
        "covering {driver_behind}, who is pitting, is close and not proven: his fresh "
        "tyres gain about {tyre_gain_s} s a lap against the room we have; if said, say "
        "it is close and his call"};
  }
  if (fact_present(facts, "cover_laps")) {
    return SkillNote{false,
                     "{driver_behind}'s fresh tyres gain {tyre_gain_s} s a lap: you can stay out "
                     "about {cover_laps} more laps"};
  }
  return SkillNote{false, "fresh tyres gain nothing here: no need to cover {driver_behind}"};
}

// "stay" is the one verdict that speaks for staying out; every other value reads as a loss per lap
// and a call to box soon.
std::optional<SkillNote> overcut_note(const Facts& facts) {
  if (!fact_present(facts, "overcut")) return std::nullopt;
  if (fact_is(facts, "overcut", "stay")) {
    return SkillNote{true,
                     "stay out and push: {driver_ahead} pitted and fresh tyres gain nothing here, "
                     "the overcut can work"};
  }
  return SkillNote{false,
                   "{driver_ahead} pitted: every lap you stay out loses {tyre_gain_s} s to their "
                   "fresh tyres, box soon"};
}

}  // namespace

std::vector<SkillNote> rival_stop_notes(const Facts& facts) {
  std::vector<SkillNote> notes;
  // The elements of an initializer list are const, so each is copied into `note` and the move
  // below takes from that copy. The order in the braces is the order of the returned notes.
  for (auto note :
       {pitting_rival_note(facts), undercut_note(facts), cover_note(facts), overcut_note(facts)}) {
    if (note) notes.push_back(std::move(*note));
  }
  return notes;
}

}  // namespace wendivalo::engine
