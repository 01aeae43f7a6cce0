// The track briefing: what the track knowledge holds for the current track,
// the player's car class, the weather and the fuel, as short English radio
// lines in a fixed order (summary and class notes, first-lap dangers, the pit
// lane's cost, weather notes, fuel, the next key corner and its braking zone).
// Each line says whether this moment fits saying it unasked. Lines keep their
// {fact} placeholders; they are filled when a line is used.
//
// The catalogue entry `track_knowledge` hands the whole list on; the knowledge
// offer picks at most one line of it for the radio.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/knowledge/entry_context.h"
#include "engine/knowledge/track_library.h"
#include "engine/records/corner_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

enum class BriefingKind {
  track,  // summary and class notes
  first_lap,
  pit_lane,
  weather,
  fuel,
  next_corner,
  braking_zone,
};

struct BriefingLine {
  std::string text;
  BriefingKind kind = BriefingKind::track;
  bool lost_here = false;  // next_corner only: the last lap lost time there
  double distance_m = 0;   // next_corner only: how far ahead the corner is
  bool offer = false;      // the moment fits saying it unasked

  bool operator==(const BriefingLine&) const = default;
};

// Empty when the track context gives nothing (no player car, unknown track).
// `last_lap_loss` is the digest's costliest corner of the last lap
// (track_corner_losses of its corner book), or nothing.
std::vector<BriefingLine> track_briefing(const TrackLibrary& library,
                                         const EntryContext& context,
                                         const std::optional<CornerLoss>& last_lap_loss);

// The entry: the briefing of the library in use, one catalogue line per line.
std::vector<SkillNote> track_knowledge_entry(const EntryContext& context,
                                                 const std::optional<CornerLoss>& last_lap_loss);
// The same with no last-lap loss known: the corner book keeps no corner times
// yet, so the nearest key corner is the next one.
std::vector<SkillNote> track_knowledge_entry(const EntryContext& context);

}  // namespace wendivalo::engine
