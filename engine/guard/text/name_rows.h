// The rows of a name list as the guard reads them (`drivers`, `rivals`): each
// line with its first word and surname, their lower-case forms, and the words
// of the list. Views of the list's text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wendivalo::engine {

// One line of a name list (`drivers`, `rivals`).
struct NameRow {
  std::string_view piece;         // the text between line feeds, as written
  std::string_view line;          // the piece with a "\r" before its feed cut (any_text_line)
  std::string_view surname;       // last_white_space_word(line); empty for a blank line
  std::size_t surname_chars = 0;  // text_char_count(surname)
  std::string_view first;         // first_white_space_word(line)
  std::size_t first_chars = 0;    // text_char_count(first)
  bool ascii = false;             // the line is plain ASCII
};

// The lower-case forms of a row's surname.
struct LoweredSurname {
  std::string lower;  // base::to_lower(row.surname)
  // lowercase_same_length(row.surname) where it is not `lower` (a row that is
  // not plain ASCII); read it with surname_same_length.
  std::string other_same_length;
  std::size_t lower_chars = 0;  // text_char_count(lower)
};

inline const std::string& surname_same_length(const LoweredSurname& surname) {
  return surname.other_same_length.empty() ? surname.lower : surname.other_same_length;
}

// A line of `drivers` of two words or more whose surname (the text after its
// last space, the line trimmed) is three or four characters long, as the name
// mending stretches it back to the full name.
struct ShortSurname {
  std::string_view full_name;  // the line, trimmed
  std::string_view surname;    // after the last space
  std::string surname_lower;   // base::to_lower(surname)
};

// The words of `drivers` longer than four characters, the words a bent name
// is mended towards, and their lower-cased code points, each made at its
// first use.
struct LongNameWords {
  std::vector<std::string_view> words;
  std::vector<bool> ascii;                      // the word is plain ASCII
  mutable std::vector<std::u32string> lower{};  // empty until asked for
};

// The words of the `drivers` fact (base::split_white_space of its text), and
// where the words of each line of two words or more are.
struct DriverWords {
  std::vector<std::string_view> words;
  std::vector<std::pair<std::size_t, std::size_t>> named;  // [begin, end) in `words`
};

}  // namespace wendivalo::engine
