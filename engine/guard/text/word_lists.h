// The white-space words of a text gathered into lists: lower-cased, trimmed
// to letters and digits, or without the words of a list.
//
//   words_lower_collect("Box NOW")                       -> {"box", "now"}
//   words_trimmed_lower_collect("Alpha, (Bravo)! --")    -> {"alpha", "bravo"}
//   words_not_listed_collect("puncture Bravo bravo", {"Bravo"}) -> {"puncture", "bravo"}
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {

// Words cut at Unicode white space, lower-cased (full mapping), in order.
std::vector<std::string> words_lower_collect(std::string_view text);

// The same words cut to their first and last letter or digit, then
// lower-cased; words that are left empty are skipped.
std::vector<std::string> words_trimmed_lower_collect(std::string_view text);

// The words, as views into `text`, that equal no entry of `listed` byte for
// byte (so case matters), in order.
std::vector<std::string_view> words_not_listed_collect(std::string_view text,
                                                       std::span<const std::string> listed);
std::vector<std::string_view> words_not_listed_collect(std::string_view text,
                                                       std::span<const std::string_view> listed);

}  // namespace wendivalo::engine
