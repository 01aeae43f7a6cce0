// The sentences of a line that ask the driver whether he is all right (after
// a crash the radio may ask; elsewhere the guard strips these).
//
//   claims_are_you_ok_question({"Box this lap.", "You good?"}, {}) -> {"You good?"}
//   check_in_sentences("Box this lap. You OK?", false)              -> "You OK?"
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {

// In order, the sentences whose lower-cased text holds one of `check_in_words`
// (the session language's) or one of the phrases both languages always use.
// The caller joins them with " "; none kept means the line has none.
std::vector<std::string> claims_are_you_ok_question(
    std::span<const std::string> sentences, std::span<const std::string_view> check_in_words);

// The check-in sentences of a line, with the book's `check_in` phrases of the
// language, joined with one blank; none when the line has none.
std::optional<std::string> check_in_sentences(std::string_view text, bool portuguese);

// Whether check_in_sentences finds any, without building them.
bool text_checks_on_driver(std::string_view text, bool portuguese);

}  // namespace wendivalo::engine
