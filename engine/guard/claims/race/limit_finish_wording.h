// Small text checks on answers and lines: the TC called at its limit when it
// is not, "last lap" meant as the lap just done, our corner times said as a
// rival's, and talk of the race being over.
//
//   claims_tc_limit_said("TC is at its limit", {{"tc", "6"}, {"tc_max", "11"}}) -> true
//   claims_last_lap_as_previous("Last lap, good job.", book) -> "Previous lap, good job."
//   claims_mentions_finish("push to the chequered flag", book)      -> false
#pragma once

#include <string>
#include <string_view>

#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// True when the sentence says the TC is at its limit while `tc` is below
// `tc_max` (a setting is at its limit only at its top): the sentence is cut.
bool claims_tc_limit_said(std::string_view sentence, const Facts& facts);

// The text with "last lap" renamed the previous lap in every sentence that
// speaks of the lap just done and not of the race's final lap; the sentences
// joined with single spaces.
std::string claims_last_lap_as_previous(std::string_view text, const PhraseBook& book);

// True when a clause compares a corner of ours ("{corner...}") with a rival
// of `field_gaps` by name: the corner figures are ours, so the text is cut.
bool claims_corner_time_as_rival(std::string_view text, const Facts& facts, const PhraseBook& book);

// Whether the line speaks of the race being over, or of the result from the
// start ("{start_class_place}"); "to the flag" and the like do not count.
bool claims_mentions_finish(std::string_view text, const PhraseBook& book);

}  // namespace wendivalo::engine
