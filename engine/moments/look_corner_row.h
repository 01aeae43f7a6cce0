// The closer look at one corner that the server asked for by name or turn
// ("corner: Eau Rouge", "corner: t1"): the corner's loss on the last lap, its
// corner-book comparison, the fix the track facts suggest there.
//
//   look_corner_row(digest, "t1", facts)->note
//     -> "looking closer at La Source (turn 1), your last lap there: ..."
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/moments/finding.h"
#include "engine/records/corner_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct DigestState;

// The book's first corner, in lap order, that the asked text names: its
// whole name, a part of its name of at least 4 characters, or one of its
// turns ("turn 3", "curva 3", "t3"; the label "2-3" holds turns 2 and 3).
// Case does not matter. None when no corner matches.
std::optional<std::size_t> look_corner_find(const CornerBook& book, std::string_view asked);

// The "track" finding of the asked corner; none when no corner matches.
std::optional<Finding> look_corner_row(const DigestState& digest, std::string_view asked,
                                       const Facts& facts);

}  // namespace wendivalo::engine
