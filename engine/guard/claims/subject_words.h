// Radio sentences written like notes under a heading ("Tyres: fronts are
// hot") are reworded before they are said: a topic heading goes, a name, a
// corner or a call keeps its place with a comma, anything else stays.
//
//   claims_subject_words("Tyres: fronts are hot.", {})      -> "Fronts are hot."
//   claims_subject_words("Jonas: 2.4 ahead", {"jonas"})     -> "Jonas, 2.4 ahead"
//   claims_subject_words("Turn 3: brake later", {})         -> "Turn 3, brake later"
//   claims_subject_words("Note: pit soon", {})              -> "Note: pit soon"
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace wendivalo::engine {

// The heading is what comes before the first ": ". It counts when it is one
// to three words of letters, "-" and "'" (the last may be ASCII digits
// instead) with something after it, or a "{driver_...}" placeholder. It stays
// with ", " when it is the placeholder, a known name (lower-cased, as given),
// at least four characters and the first word of a known name, a heading
// ending in digits, or one of the attack and defend calls; a single topic
// word (tyres, fuel, pace, ...) is dropped and what follows starts with a
// capital. Any other sentence comes back as it is.
std::string claims_subject_words(std::string_view sentence,
                                 std::span<const std::string> known_names);

}  // namespace wendivalo::engine
