// What the knowledge offer and the track briefing ask of the session digest:
// the facts of a moment, its situation word and the last lap's costliest
// corner. The digest passes its own functions; tests pass prepared answers.
// A member left empty answers as the digest does when it knows nothing: no
// facts, no situation word, no corner loss. The corner loss needs nothing but
// the corner book, so it is the book's own answer unless a test replaces it.
#pragma once

#include <functional>
#include <optional>

#include "engine/digest/corner_book.h"
#include "engine/digest/facts.h"
#include "engine/digest/situation.h"
#include "engine/verdicts/corner_losses.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

struct DigestServices {
  // digest_build_facts: a new facts map for this moment.
  std::function<Facts(const DigestState&, const snapshot::GameSnapshot&)> build_facts;
  // digest_situation: the situation of this moment.
  std::function<Situation(const DigestState&, const snapshot::GameSnapshot&, const Facts&)>
      situation;
  // track_corner_losses: the corner of the last lap that lost the most.
  std::function<std::optional<CornerLoss>(const CornerBook&)> corner_losses = track_corner_losses;
};

}  // namespace wendivalo::engine
