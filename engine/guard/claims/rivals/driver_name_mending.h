// Names the language model bent, read back as the drivers they stand for,
// before the line's drivers are put in their radio form.
//
//   drivers "Teodor Vask":
//   claims_mend_driver_names("Vaskel is close", drivers, "")  -> "Teodor Vask is close"
//   claims_mend_driver_names("Vask Vask again", drivers, "")  -> "Teodor Vask again"
//   drivers "Ilse Brenholt":
//   claims_mend_driver_names("Branhold pits", drivers, "")    -> "Brenholt pits"
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace wendivalo::engine {

struct DerivedFacts;

// A mended copy of `text`: lower-case name words of `drivers` capitalised, a
// stretched or doubled short surname (3 or 4 characters) made the full name,
// and a capitalised word one or two edits off a long name word made that
// word. The first two need "s3.short_names"; `classes` words are never mended.
std::string claims_mend_driver_names(std::string_view text, std::string_view drivers,
                                     std::string_view classes);
// The same over the `drivers` and `classes` facts, their words read once.
std::string claims_mend_driver_names(std::string_view text, const DerivedFacts& derived);

// Whether a piece of a mended line (a clause or a sentence) still holds a
// name bent beyond mending: a word all capitals or after the piece's first,
// of five characters or more with a capital first, that is no name word,
// class word or radio word, and is one edit further off a long name word
// than the mending reads back ("Tnaaak" near "Tanaka"). No car has that name,
// and it is never said.
bool claims_piece_has_bent_name(std::string_view piece, const DerivedFacts& derived);

// One word, mended to the nearest long name word or as it was. A trailing
// "'s" is kept; radio words are spared while "s3.name_fix_words" is on.
std::string claims_mend_name_word(std::string_view word,
                                  std::span<const std::string_view> long_name_words,
                                  std::span<const std::string> class_words);

// The edit distance between the two texts lower-cased, in characters: an
// insertion, a deletion, a substitution or a swap of two neighbouring
// characters is one edit (each character edited once at most).
std::size_t claims_name_distance(std::string_view a, std::string_view b);

// The long name word nearest `base` within 2 edits (1 for 6 characters or
// fewer); the first found wins among equal distances.
std::optional<std::string_view> claims_nearest_name_word(
    std::string_view base, std::span<const std::string_view> long_name_words);

}  // namespace wendivalo::engine
