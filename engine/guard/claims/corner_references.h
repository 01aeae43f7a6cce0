// Which corners of the track the findings and a radio line talk about: the
// corner-fix list read from `corner_fixes` (and, with nr.speak_recheck, the
// other `corners` behind it), the names a sentence may use for a corner, the
// corners a text names and the drivers' surnames.
//
//   claims_corner_fix_line("Harbour Hairpin\t1\tbrake_later,exit")
//     -> {"Harbour Hairpin", {"harbour hairpin", "curva 1", "turn 1", "t1"}, {brake_later, exit}}
//   claims_corner_match_names("Curva del Faro")  -> {"curva del faro", "faro"}
//   claims_corners_named("Lose {corner_3_delta} in turn 1", list)  -> {0, 2}
//   claims_collect_named_items("Ana Souza\nMax Ng")  -> {"souza"}
//
// A corner with an empty name is named only by its turns or its placeholders:
// an empty name would match every text.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/facts.h"
#include "engine/verdicts/fix_kinds.h"

namespace wendivalo::engine {

// The fixes a corner's finding asks for and a sentence advises are the same
// codes, so they compare code by code.
using CornerFixKind = FixKind;

// One corner of the corner-fix list. Its position in the list is the number
// of its `{corner_N_loss}` and `{corner_N_delta}` placeholders, less one.
struct CornerFix {
  std::string name;                      // as the fact line writes it
  std::vector<std::string> match_names;  // lower case
  std::vector<CornerFixKind> fixes;      // empty for a corner without a finding

  bool operator==(const CornerFix&) const = default;
};

// The placeholders stand for the first twelve corners only.
inline constexpr std::size_t kCornerPlaceholderCorners = 12;

// One entry per line of `corner_fixes`, in order; with nr.speak_recheck and at
// least one such line, the `corners` lines that are none of them follow
// (a line under 4 characters or opening with "T" is no corner name).
std::vector<CornerFix> claims_corner_fix_list(const Facts& facts);

// The same list, built again only when `corner_fixes`, `corners` or a switch
// it reads has changed since the last call on this thread: the checks of one
// step ask for it many times.
std::shared_ptr<const std::vector<CornerFix>> claims_corner_fix_list_kept(const Facts& facts);

// "name<TAB>turns<TAB>fix words": the name (the whole line without a tab),
// the fixes known by their words, and after the name's match names "curva N",
// "turn N" and "tN" for every turn N of the range (with ptt.read_the_data
// also "curvas N" and "turns N").
CornerFix claims_corner_fix_line(std::string_view line);

// The lower-cased name, and the name without its generic words ("del",
// "della", "curva", "corner", "chicane", "variante") when that differs and
// is not empty. Nothing for a blank name.
std::vector<std::string> claims_corner_match_names(std::string_view name);

// The positions of the corners the text names by a match name at word bounds,
// in list order, then those among the first twelve it names only by a loss
// or delta placeholder; no repeats.
std::vector<std::size_t> claims_corners_named(std::string_view text,
                                              const std::vector<CornerFix>& list);

// The same for a list that claims_corner_fix_list_kept (or one like it)
// shares: the answers are kept on this thread per text while the list stays,
// as a race says the same lines over and over.
std::vector<std::size_t> claims_corners_named_kept(
    std::string_view text, const std::shared_ptr<const std::vector<CornerFix>>& list);

// The last white-space word of each line, lower-cased, when it has at least
// `least_chars` characters (a shorter one gives nothing for its line).
std::vector<std::string> claims_collect_named_items(std::string_view drivers,
                                                    std::size_t least_chars = 3);

// The same items, made again only when `drivers` or `least_chars` differs
// from the last call's for that `least_chars` on this thread: the checks of
// one line read the surnames many times, and the field seldom changes.
std::shared_ptr<const std::vector<std::string>> claims_named_items_kept(std::string_view drivers,
                                                                        std::size_t least_chars = 3);

}  // namespace wendivalo::engine
