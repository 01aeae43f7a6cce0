// The notebooks the notebook child saves, one for each turn of its loop, and
// what the kill test expects to find of them.
#pragma once

#include <cstdint>
#include <string>

#include "collector/engineer/notebook.h"
#include "collector/records/notebook_json.h"

namespace wendivalo::collector::testing {

inline constexpr double kChildSavedUnix = 1'750'000'000.5;

// Books of changing sizes, so a file cut short or mixed from two saves shows.
inline Notebook child_notebook(std::uint64_t i) {
  Notebook book;
  notebook_set_driving(book, static_cast<double>(i), Driving{"Spa", "race", 1, 10.0 * i});
  for (std::uint64_t q = 0; q < i % 12; ++q) {
    notebook_note_question(book, 30.0 * q,
                           "question " + std::to_string(i) + "." + std::to_string(q));
    notebook_note_answer(book, 30.0 * q + 1, std::string(1 + (i * 7919 + q) % 900, 'a' + q % 26));
  }
  notebook_update_notes(book, static_cast<double>(i),
                        {Note{"goal", "goal " + std::to_string(i), static_cast<double>(i % 300)}});
  book.knowledge.assign(i % 5, "tip " + std::to_string(i));
  book.briefed = i % 2 == 0;
  return book;
}

// What the child writes for turn `i`: saved at engineer time `i`.
inline std::string child_notebook_text(std::uint64_t i) {
  return notebook_on_disk_to_json(
      OnDisk{kChildSavedUnix, static_cast<double>(i), child_notebook(i)});
}

}  // namespace wendivalo::collector::testing
