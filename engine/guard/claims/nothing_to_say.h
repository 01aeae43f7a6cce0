// Whether what is left of a line after its cuts still says anything: a line
// of nothing but acknowledgements, filler words and joiners ("Okay.",
// "Beleza.", "Right, so.") holds no claim and is not worth the driver's ear.
//
//   claims_says_nothing("Okay.", false, "")                    -> true
//   claims_says_nothing("Copy that, mate!", false, "")         -> true
//   claims_says_nothing("Nice.", false, "")                    -> true
//   claims_says_nothing("Nice move.", false, "")               -> false (praise of a move)
//   claims_says_nothing("Okay, 1.4 to Dahl.", false, "")       -> false
//   claims_says_nothing("Beleza, Dahl.", true, "Sven Dahl")    -> true
#pragma once

#include <string_view>

namespace wendivalo::engine {

// The reason a line is dropped with when its cuts leave it nothing to say.
inline constexpr std::string_view kNothingLeftToSay = "dropped: nothing left to say";

// True when every word of the text is an acknowledgement ("okay", "copy",
// "understood", "beleza", "entendido" ...), a filler word or bare
// interjection ("nice", "good", "boa", "keep pushing", "segue firme" ...), a
// joiner ("and", "so", "e", "então" ...) of the session's language, or a
// word of a name in `drivers` (the fact's lines). A digit or a
// placeholder is always a claim. Praise that names what it praises ("nice
// move", "good job", "boa ultrapassagem") is a claim, for the praise rules
// to judge. A text with no word at all says nothing.
bool claims_says_nothing(std::string_view text, bool portuguese, std::string_view drivers);

}  // namespace wendivalo::engine
