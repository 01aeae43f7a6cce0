// Verdicts on whether a car ahead can be caught, held to the race maths of
// the role that car holds; the race-math sentence said instead of a wrong
// verdict; and the trim of catching phrases the race can no longer back.
//
//   facts leader_gain "0.4", leader_pace "0.6", leader_quicker "yes"
//   claims_reach_words_check("The leader is out of reach.", "", "", facts, false)
//     -> ReachReplace{"P{leader_place}: last lap you were {leader_pace} quicker and ..."}
//   claims_reach_words_trim("Varnell 8.3 ahead, tá chegando nele",
//                           {{"reach_ahead", "out_of_reach"}})  -> "Varnell 8.3 ahead"
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// No verdict in the sentence, or the race maths back it.
struct ReachKeep {
  bool operator==(const ReachKeep&) const = default;
};

// The verdict is wrong and no race maths can be said instead.
struct ReachCut {
  bool operator==(const ReachCut&) const = default;
};

// The verdict is wrong; `line` (placeholders unfilled) is said instead.
struct ReachReplace {
  std::string line;
  bool operator==(const ReachReplace&) const = default;
};

using ReachWordsVerdict = std::variant<ReachKeep, ReachCut, ReachReplace>;

// Whom a sentence is about.
struct ReachNobody {
  bool operator==(const ReachNobody&) const = default;
};
// The car of a race-math role; `role` points into `kRaceMathRoles`.
struct ReachRole {
  std::string_view role;
  bool operator==(const ReachRole&) const = default;
};
// A car that holds no role the text names.
struct ReachOtherCar {
  bool operator==(const ReachOtherCar&) const = default;
};

using ReachRival = std::variant<ReachNobody, ReachRole, ReachOtherCar>;

// The words the field's drivers are called by, lower-cased, from `drivers`
// (one driver a line): each surname of 3 characters or more, and each first
// name of 4 or more that is followed by another word and is no other word of
// any driver line.
std::vector<std::string> claims_driver_said_names(const Facts& facts);

// The one role the text names; else another car when it names a driver of
// the field, holds a "{driver_" placeholder or says a place such as "p3";
// else nobody.
ReachRival claims_reach_rival(std::string_view text, const Facts& facts);

// Holds a reach verdict ("out of reach", "não basta", "that does it") to the
// race maths of the rival the sentence, else the latest of `earlier`'s
// sentences that names one, else `question`, is about. Only a role's car is
// held; a wrong verdict is replaced by the race-math line in the session's
// language, or cut when the role has no pace number to say.
ReachWordsVerdict claims_reach_words_check(std::string_view sentence, std::string_view earlier,
                                           std::string_view question, const Facts& facts,
                                           bool portuguese);

// The race maths of a role said whole: place, the surname of its driver, gap,
// lap time and gain needed, and with its pace fact the verdict at this pace.
// Placeholders are left for the caller to fill.
std::string claims_race_math_sentence(std::string_view role, const Facts& facts, bool portuguese);

// The line without its won't-catch phrases and, when the car ahead cannot be
// caught, without its catching phrases; nothing when nothing went or with
// s3.reach_words off.
std::optional<std::string> claims_reach_words_trim(std::string_view text, const Facts& facts);

}  // namespace wendivalo::engine
