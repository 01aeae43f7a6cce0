// Pieces of a line and their lower-cased copies, kept so that the advice
// rules judging the line lower-case each piece once (advice_lowered).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <utility>

namespace wendivalo::engine {

// Pieces and their lower-cased copies, written side by side into bytes kept
// in place for as long as the pieces are; the pieces past the bytes go to a
// list, which also keeps its entries in place. Nothing is cleared or
// allocated while nothing is lowered.
struct AdviceLoweredPieces {
  // The bytes are written before they are read.
  AdviceLoweredPieces() {}  // NOLINT: nothing to clear

  // Written whole before it is read: no initializers, as a run may make one
  // of these for each rule and most lower few pieces.
  struct Entry {
    std::uint16_t at;  // the piece in `bytes`, its lower-cased copy right after it
    std::uint16_t size;
    std::uint16_t lower_size;
  };
  std::array<char, 2048> bytes;
  std::array<Entry, 32> entries;
  std::size_t used = 0;   // of `bytes`
  std::size_t count = 0;  // of `entries`
  std::list<std::pair<std::string, std::string>> more{};
};

}  // namespace wendivalo::engine
