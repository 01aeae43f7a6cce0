// The situation word of a moment: what the driver is doing right now
// (waiting for the start, in the garage or the pits, fighting, recovering, in
// the last laps, under caution, after an incident, or running clear). The
// topics of a moment and the catalogue entries' occasions are chosen by it.
//
//   const Situation now = digest_situation(digest, snapshot, facts);
//   knowledge_offers_for(situation_word(now));
#pragma once

#include <optional>
#include <string_view>

#include "engine/records/facts.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

enum class Situation {
  pre_race,
  garage,
  finish,
  last_laps,
  caution,
  pit,
  incident,
  practice,
  qualifying,
  gap_ahead,
  fight,
  start,
  gap_behind,
  recovery,
  clear,
};

std::string_view situation_word(Situation s);
std::optional<Situation> situation_from_word(std::string_view word);

// The first test that decides gives the word: no player car or part, the
// caution phase, the flag, then in the green the garage, the pit lane, an
// incident (more than 2 class places lost lately, or a hit under 30 s ago),
// and by session kind. "Now" is the digest's last tick. Never gives
// `gap_ahead` or `gap_behind`.
Situation digest_situation(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
                           const Facts& facts);

}  // namespace wendivalo::engine
