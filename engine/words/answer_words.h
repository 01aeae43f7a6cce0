// The words of a text in lower case, for comparing the server's answer with
// the driver's question. The two splitters differ only in what a word is.
//
//   echo_word_list("P3 now")    -> {"p3", "now"}
//   answer_word_list("P3 now")  -> {"p", "now"}   (digits split and drop)
//   answer_word_list("Você está ótimo") -> {"você", "está", "ótimo"}
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {

// Runs of Unicode letters and digits (Alphabetic or Numeric), each with the
// full lower-case mapping, in text order, repeats kept.
std::vector<std::string> echo_word_list(std::string_view text);

// Runs of Unicode letters (Alphabetic) only, lower-cased the same way.
std::vector<std::string> answer_word_list(std::string_view text);

}  // namespace wendivalo::engine
