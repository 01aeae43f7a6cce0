// Feeds arbitrary bytes, or the same bytes made valid UTF-8, as a radio line
// and as the values of the facts that grounding by meaning reads. Nothing may
// crash or read out of bounds; a line without digits, or with no facts to
// back its numbers, comes back unchanged; valid text stays valid; taking the
// labels out never makes a line longer; the label texts hold a digit each and
// come longest first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf.h"
#include "engine/guard/grounding/label_texts.h"
#include "engine/guard/grounding/meaning_grounding.h"
#include "engine/guard/text/fuzz/fuzz_line.h"
#include "engine/guard/text/phrase_book.h"

namespace {

namespace base = wendivalo::base;
namespace engine = wendivalo::engine;

void require(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr std::string_view kKeys[] = {
    "gap_ahead",    "last_lap", "best_lap_ahead", "laps_left", "laps_done",
    "sector_no",    "corners",  "classes",        "drivers",   "rivals",
    "driver_ahead", "tc",       "front_tyre_c",   "penalty_s", "local_yellow_sectors"};

bool holds_digit(std::string_view text) {
  for (const char c : text)
    if (c >= '0' && c <= '9') return true;
  return false;
}

// The line is everything before the first "|"; each later piece is the value
// of the next key.
engine::Facts facts_of(std::string_view pieces) {
  engine::Facts facts;
  std::size_t key = 0;
  while (!pieces.empty() && key < std::size(kKeys)) {
    const std::size_t cut = pieces.find('|');
    facts.emplace(std::string(kKeys[key++]), std::string(pieces.substr(0, cut)));
    pieces.remove_prefix(cut == std::string_view::npos ? pieces.size() : cut + 1);
  }
  return facts;
}

void check(std::string_view input, const engine::PhraseBook& book, bool valid) {
  const std::size_t cut = input.find('|');
  const std::string_view line = input.substr(0, cut);
  const engine::Facts facts =
      facts_of(cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1));

  const std::string grounded = engine::ground_numbers_by_meaning(line, facts, book);
  if (!holds_digit(line)) require(grounded == line);
  if (valid) require(base::utf8_valid(grounded));
  require(engine::ground_numbers_by_meaning(line, {}, book) == line);

  const std::vector<std::string_view> labels = engine::label_texts_of_facts(facts);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    require(holds_digit(labels[i]));
    if (i > 0) require(labels[i - 1].size() >= labels[i].size());
  }
  const std::string without = engine::text_without_labels(line, facts);
  require(without.size() <= line.size());
  if (valid) require(base::utf8_valid(without));

  if (const auto lap = engine::seconds_as_lap_time(line.substr(0, 16)))
    require(lap->find(':') != std::string::npos);
  (void)engine::text_ends_with_turn_word(line);
  (void)engine::text_starts_with_unit_word(line, book.seconds_word);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<engine::fuzzing::FuzzLine> line = engine::fuzzing::fuzz_line(data, size);
  if (!line) return 0;
  check(line->text, *line->book, line->valid);
  return 0;
}
