// How the guard's fuzz targets read their input: the first byte picks the
// form (bit 0: valid UTF-8 or the raw bytes) and the book (bit 1:
// Portuguese); the rest is the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/utf.h"
#include "engine/guard/text/phrase_book.h"

namespace wendivalo::engine::fuzzing {

struct FuzzLine {
  std::uint8_t pick = 0;
  bool valid = false;
  const PhraseBook* book = nullptr;
  std::string text;
};

inline std::optional<FuzzLine> fuzz_line(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return std::nullopt;
  FuzzLine line;
  line.pick = data[0];
  line.valid = (line.pick & 1) != 0;
  line.book = (line.pick & 2) != 0 ? &kPhraseBookPortuguese : &kPhraseBookEnglish;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  line.text = line.valid ? base::utf8_lossy(bytes) : std::string(bytes);
  return line;
}

}  // namespace wendivalo::engine::fuzzing
