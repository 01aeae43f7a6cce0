// Feeds arbitrary bytes, or the same bytes made valid UTF-8, to the grounding
// of a server line against one fixed race's facts, in either language.
// Nothing may crash or read out of bounds; valid text stays valid and keeps
// none of the guard's own marks; and in a line that came without braces,
// every placeholder the grounding wrote names a fact of the race.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf.h"
#include "engine/guard/grounding/line_grounding.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/text/fuzz/fuzz_line.h"
#include "engine/guard/text/phrase_book.h"

namespace {

namespace base = wendivalo::base;
namespace engine = wendivalo::engine;

void require(bool ok) {
  if (!ok) __builtin_trap();
}

const engine::Facts& race_facts() {
  static const engine::Facts facts{
      {"class_place", "3"},
      {"place", "7"},
      {"start_class_place", "5"},
      {"podium_place", "3"},
      {"podium_driver", "Lia Moss"},
      {"leader_place", "1"},
      {"leader_driver", "Ivo Bexley"},
      {"gap_ahead", "1.4"},
      {"gap_behind", "2.0"},
      {"last_lap", "1:35.3"},
      {"best_lap", "1:34.9"},
      {"laps_left", "12"},
      {"laps_done", "8"},
      {"energy_laps", "4"},
      {"front_tyre_c", "86.0"},
      {"hottest_tyre_c", "88.5"},
      {"front_brake_c", "420"},
      {"front_psi", "26.3"},
      {"tc", "4"},
      {"abs", "2"},
      {"motor_map", "1"},
      {"sector_no", "2"},
      {"time_left_min", "21"},
      {"driver_ahead", "Rui Tavares"},
      {"driver_behind", "Tom Quist"},
      {"rivals", "Rui Tavares\nTom Quist"},
      {"drivers", "Ivo Bexley 7\nLia Moss 12\nRui Tavares 31\nTom Quist\nAna Reis 4"},
      {"classes", "GT3\nGT3 Pro\nHypercar\nLMP2"},
      {"corners", "T1 La Source\nT3-5 Esses\nT10 Hairpin"},
      {"car_numbers", "#12\n#7\n#31"},
      {"track_turns", "Turn 1\nTurn 10"},
      {"field_gaps", "Rui Tavares\t1.4\t0\t2\t95.3\nTom Quist\t-2.0\t0\t4\t95.9"},
  };
  return facts;
}

// Every well-formed placeholder of the text names one of the facts.
void require_known_placeholders(std::string_view text, const engine::Facts& facts) {
  for (const std::string_view key : engine::template_placeholder_keys(text)) {
    if (!engine::is_placeholder_key(key)) continue;
    require(facts.contains(key));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<engine::fuzzing::FuzzLine> input = engine::fuzzing::fuzz_line(data, size);
  if (!input) return 0;
  const bool valid = input->valid;
  const engine::PhraseBook& book = *input->book;
  const engine::Facts& facts = race_facts();
  const std::string& line = input->text;

  const std::string grounded = engine::ground_line_numbers(line, facts, book);
  if (valid) {
    require(base::utf8_valid(grounded));
    for (std::size_t at = grounded.find("\xEE\x80"); at != std::string::npos;
         at = grounded.find("\xEE\x80", at + 1))
      require(at + 2 >= grounded.size() || static_cast<unsigned char>(grounded[at + 2]) > 0x8B);
  }

  std::string plain = line;
  std::erase_if(plain, [](char c) { return c == '{' || c == '}'; });
  require_known_placeholders(engine::ground_line_numbers(plain, facts, book), facts);
  (void)engine::ground_line_numbers(line, engine::Facts{}, book);
  return 0;
}
