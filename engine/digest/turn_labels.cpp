/*
 * Collects turn labels by cutting text into runs of ASCII letters and digits and keeping the runs
 * that is_turn_label accepts. Both public functions share that scan; the second also adds labels
 * made from corners whose turn text is a plain number, after those from the notes.
 */
#include "engine/digest/turn_labels.h"

#include <algorithm>
#include <cstddef>

#include "engine/verdicts/corner_lookups.h"

namespace wendivalo::engine {
namespace {

bool ascii_alnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The empty check is needed because all_of is true for an empty range, which would turn a corner
// without turn text into a bare "T".
bool all_ascii_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void append_turn_labels(std::string_view text, std::vector<std::string>& labels) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (!ascii_alnum(text[i])) {
      ++i;
      continue;
    }
    // `end` stops one past the run, so "T4/T5" yields "T4" and then "T5", and a longer run is
    // judged whole, never by its first characters.
    std::size_t end = i;
    while (end < text.size() && ascii_alnum(text[end])) ++end;
    const std::string_view piece = text.substr(i, end - i);
    if (is_turn_label(piece)) labels.emplace_back(piece);
    i = end;
  }
}

}  // namespace

std::vector<std::string> turn_labels_next(std::string_view text) {
  std::vector<std::string> labels;
  append_turn_labels(text, labels);
  return labels;
}

std::vector<std::string> flattened_items_next(std::span<const std::string> notes,
                                              std::span<const GuideCorner> corners) {
  std::vector<std::string> labels;
  for (const std::string& note : notes) append_turn_labels(note, labels);
  for (const GuideCorner& corner : corners)
    if (all_ascii_digits(corner.turns)) labels.push_back("T" + corner.turns);
  return labels;
}

}  // namespace wendivalo::engine
