// Feeds a radio line and a set of facts, both made from the fuzz bytes, to
// the rival and corner rewriters and to the corner chain. Nothing may crash
// or read out of bounds; a valid UTF-8 line over valid UTF-8 facts stays
// valid UTF-8; no rewrite leaves an empty "()" the line did not have.
//
// Input: one byte of flags (bit 0 Portuguese, bit 1 made valid UTF-8, bit 2
// start from the made-up track and field, bit 3 the line is its own
// question), then facts as "key=value" lines with "|" for a newline inside a
// value, then a NUL byte, then the line. In both, a 0x01 byte and the byte
// after it stand for one of the words below, so the fuzzer reaches names,
// placeholders and numbers it would seldom spell.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf.h"
#include "engine/guard/claims/car/tyre_band_wording.h"
#include "engine/guard/claims/car/tyre_position_words.h"
#include "engine/guard/claims/corners/corner_advice_check.h"
#include "engine/guard/claims/corners/corner_loss_sentences.h"
#include "engine/guard/claims/corners/corner_names_in_lines.h"
#include "engine/guard/claims/corners/corner_number_words.h"
#include "engine/guard/claims/rivals/driver_name_mending.h"
#include "engine/guard/claims/rivals/driver_name_said.h"
#include "engine/guard/claims/rivals/line_car_grounding.h"
#include "engine/guard/claims/rivals/reach_words.h"
#include "engine/guard/claims/rivals/rival_numbers_check.h"
#include "engine/guard/claims/tests/corner_claims_chain.h"
#include "engine/guard/claims/tests/corner_facts_fixture.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/sentences.h"

namespace {

namespace base = wendivalo::base;
namespace engine = wendivalo::engine;

void require(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr std::array<std::string_view, 64> kWords{{
    "{driver_ahead}", "{driver_behind}", "{gap_ahead}", "{gap_behind}", "{fl_tyre_c}",
    "{rr_tyre_c}", "{fr_kpa}", "{rl_kpa}", "{corner_3_name}", "{corner_1_turns}",
    "{corner_loss}", "{corner_delta}", "{hottest_tyre_c}", "{run_peak_c}", "{best_lap}",
    "{leader_place}", "ẞ", "İ", "STRAẞE", "İlker", "Ω", "é", "\u00A0", "\uE001",
    "1:31.9", "1.4", "0,8", "2.5", "+1.2", "-0.30", "92.80", "18-19", "4-6", "P3",
    "Moinho", "Farol", "Harbour Hairpin", "Lesmo 1", "Junção", "Última", "turn 8",
    "curva 8", "(turn 18)", " - turn 8", ", curvas 18 e 19", "Teo Varnell", "Varnell", "Teo",
    "Ana Lind", "Lind", "Vaskel", "brake later", "brake earlier", "in the window",
    "the rears are overheating", "front left", "traseiro direito", "out of reach",
    "tá chegando nele", "you lose", "at the", "no", ". ", ", "}};

// The bytes with each 0x01 pair expanded to its word.
std::string expanded(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x01' && i + 1 < bytes.size()) {
      out += kWords[static_cast<std::uint8_t>(bytes[++i]) % kWords.size()];
    } else {
      out += bytes[i];
    }
  }
  return out;
}

// Drivers, field rows, gaps, lap times and tyre readings to go with the
// made-up track.
engine::Facts field_fixture() {
  engine::Facts facts = engine::testing::corner_facts_fixture();
  facts["drivers"] = "Teo Varnell\nAna Lind\nRui Lind\nİlker Şahin\nJoão Moinho\nẞara Ostrẞ";
  facts["rivals"] = "Teo Varnell\nAna Lind";
  facts["driver_ahead"] = "Teo Varnell";
  facts["driver_behind"] = "Ana Lind";
  facts["field_gaps"] =
      "Teo Varnell\t1.4\t\t2\t92.80\t91.92\t\t\t\t\t\t\t-0.30\t0.02\t0.4\n"
      "Ana Lind\t-0,8\t\t4\t92.30\t92.10\n"
      "İlker Şahin\t6.2\t\t1\t91.5\t91.2\n";
  facts["class_place"] = "3";
  facts["gap_ahead"] = "1.4";
  facts["gap_behind"] = "0.8";
  facts["best_lap"] = "1:31.90";
  facts["last_lap"] = "1:32.40";
  facts["reach_ahead"] = "out_of_reach";
  facts["worst_corner"] = "Moinho";
  facts["tyre_band"] = "cold";
  facts["front_tyre_band"] = "cold";
  facts["rear_tyre_band"] = "window";
  facts["fl_tyre_c"] = "78";
  facts["rr_tyre_c"] = "91";
  facts["fr_kpa"] = "172";
  facts["hottest_tyre_c"] = "rr";
  facts["run_peak_tyre"] = "fl";
  return facts;
}

void read_facts(std::string_view text, engine::Facts& facts, bool valid) {
  while (!text.empty()) {
    const std::size_t cut = text.find('\n');
    const std::string_view row = text.substr(0, cut);
    text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    const std::size_t eq = row.find('=');
    if (eq == std::string_view::npos) continue;
    std::string value = expanded(row.substr(eq + 1));
    for (char& c : value)
      if (c == '|') c = '\n';
    if (valid) value = base::utf8_lossy(value);
    facts[std::string(row.substr(0, eq))] = std::move(value);
  }
}

std::string fact_or_empty(const engine::Facts& facts, std::string_view key) {
  return std::string(engine::fact_text(facts, key).value_or(""));
}

// What every rewrite must keep: valid UTF-8, and no empty brackets of its own.
struct Holds {
  bool valid = false;
  bool brackets_free = false;

  void operator()(std::string_view out) const {
    if (valid) require(base::utf8_valid(out));
    if (brackets_free) require(out.find("()") == std::string_view::npos);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const bool portuguese = (flags & 1) != 0;
  const bool valid = (flags & 2) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t nul = bytes.find('\0');

  engine::Facts facts = (flags & 4) != 0 ? field_fixture() : engine::Facts{};
  read_facts(bytes.substr(0, nul), facts, valid);
  const std::string raw =
      expanded(nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1));
  const std::string line = valid ? base::utf8_lossy(raw) : raw;
  const std::string question = (flags & 8) != 0 ? line : std::string();

  bool facts_bracket = false;
  for (const auto& [key, value] : facts)
    facts_bracket = facts_bracket || value.find_first_of("()") != std::string::npos;
  const Holds holds{valid, !facts_bracket && line.find("()") == std::string::npos};

  const std::string drivers = fact_or_empty(facts, "drivers");
  const engine::PhraseBook& book = engine::phrase_book_for(portuguese);

  if (const auto grounded = engine::claims_ground_line(line, facts, book)) holds(*grounded);
  for (const std::string_view sentence : engine::guard_split_sentences(line))
    if (const auto kept = engine::claims_rival_numbers_check(sentence, question, facts))
      holds(*kept);
  holds(engine::claims_mend_driver_names(line, drivers, fact_or_empty(facts, "my_class")));
  holds(engine::claims_driver_name_said(line, drivers));
  if (const auto trimmed = engine::claims_reach_words_trim(line, facts)) holds(*trimmed);

  // Corner names: twice over one memory, as two lines of one session.
  engine::testing::CornerChainMemory memory;
  for (int pass = 0; pass < 2; ++pass)
    holds(engine::claims_corner_names_rewrite(line, facts, portuguese, memory.famous_mentions,
                                              memory.announced));

  // Each corner the sentence names, said by its turns.
  const std::vector<std::string_view> sentences = engine::guard_split_sentences(line);
  for (const std::string_view sentence : sentences) {
    std::string_view rows = engine::fact_text(facts, "corner_turns").value_or("");
    while (!rows.empty()) {
      const std::size_t cut = rows.find('\n');
      const std::string_view row = rows.substr(0, cut);
      rows = cut == std::string_view::npos ? std::string_view() : rows.substr(cut + 1);
      const std::size_t tab = row.find('\t');
      if (tab == std::string_view::npos) continue;
      const std::string_view turns = row.substr(tab + 1, row.find('\t', tab + 1) - tab - 1);
      if (const auto spot = engine::claims_find_corner_name(sentence, row.substr(0, tab)))
        holds(engine::claims_corner_number_words(sentence, spot->position, spot->length, turns,
                                                 portuguese));
    }
  }
  // Any place at all: only bounds are held here, a cut inside a character
  // being the caller's to avoid.
  if (size >= 3 && !sentences.empty())
    engine::claims_corner_number_words(sentences.front(), data[1], data[2] % 16,
                                       fact_or_empty(facts, "worst_corner"), portuguese);

  for (const engine::CornerAdviceFlag& flag :
       engine::claims_corner_advice_check(line, facts, portuguese)) {
    require(line.find(flag.sentence) != std::string::npos);
    if (flag.corrected) holds(*flag.corrected);
  }

  // The line with every other sentence cut, its loss sentences then held.
  std::vector<std::string_view> every_other;
  for (std::size_t i = 0; i < sentences.size(); ++i)
    if ((i + flags / 16) % 2 == 0) every_other.push_back(sentences[i]);
  holds(engine::claims_corner_loss_sentences(line, engine::join_sentences(every_other), facts));

  holds(engine::claims_tyre_window_words(line, facts, portuguese));
  holds(engine::claims_axle_hot_cold_words(line, facts, portuguese));
  holds(engine::claims_tyre_position_words(line, facts));

  engine::testing::CornerChainMemory chain_memory;
  holds(engine::testing::corner_claims_chain(line, facts, portuguese, chain_memory).text);
  return 0;
}
