/*
 * Corrects names such as "front left" to fit the tyre whose number the sentence carries. The
 * hottest and run-peak tyres are worked out once from the facts; each sentence is then searched
 * for its one tyre placeholder and its one pair of axle and side words, and the wrong half of the
 * pair is swapped. Where either is missing or doubled, the sentence keeps its words. The search is
 * for placeholders in braces, so this has to run before numbers are filled in.
 */
#include "engine/guard/claims/car/tyre_position_words.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// Index 2 * axle + side: axle 0 front, 1 rear; side 0 left, 1 right.
struct TyrePosition {
  std::string_view temperature;  // placeholders, braces included
  std::string_view pressure;
  // The temperature placeholder's name without braces, used to read the value from the facts. The
  // two have to change together.
  std::string_view temperature_key;
  std::string_view peak_name;  // as `run_peak_tyre` writes it
};
// The order carries meaning: rewrite_sentence takes index / 2 as the axle and index % 2 as the
// side, so index 2 gives 1 and 0, rear left.
constexpr std::array<TyrePosition, 4> kPositions = {{
    {"{fl_tyre_c}", "{fl_kpa}", "fl_tyre_c", "front left"},
    {"{fr_tyre_c}", "{fr_kpa}", "fr_tyre_c", "front right"},
    {"{rl_tyre_c}", "{rl_kpa}", "rl_tyre_c", "rear left"},
    {"{rr_tyre_c}", "{rr_kpa}", "rr_tyre_c", "rear right"},
}};

// A word of one dimension (the axle or the side), its opposite and its value.
struct PositionWord {
  std::string_view word;
  std::string_view opposite;
  int value;  // the axle (0 front, 1 rear) or the side (0 left, 1 right)
};
// Opposites keep the grammatical gender, so "dianteiro" pairs with "traseiro". "Frente" turns into
// "traseira", but "traseira" turns back into "dianteira". Entries have to start with a lower-case
// ASCII letter, because replacement_for capitalises by arithmetic.
constexpr PositionWord kAxleWords[] = {
    {"front", "rear", 0},         {"rear", "front", 1},      {"dianteira", "traseira", 0},
    {"dianteiro", "traseiro", 0}, {"frente", "traseira", 0}, {"traseira", "dianteira", 1},
    {"traseiro", "dianteiro", 1},
};
constexpr PositionWord kSideWords[] = {
    {"left", "right", 0},       {"right", "left", 1},       {"esquerda", "direita", 0},
    {"esquerdo", "direito", 0}, {"direita", "esquerda", 1}, {"direito", "esquerdo", 1},
};

// Taking the array by reference lets one function search both lists, whose lengths differ. The
// pointer returned leads into a constant table and stays valid; null means the word is not listed.
template <std::size_t N>
const PositionWord* position_word(const PositionWord (&list)[N], std::string_view word) {
  for (const PositionWord& entry : list)
    if (base::equal_ignoring_ascii_case(entry.word, word)) return &entry;
  return nullptr;
}

// The one tyre whose temperature equals `hottest_tyre_c`; none on a tie.
std::optional<int> hottest_position(const Facts& facts) {
  const std::optional<double> hottest = facts_number(facts, "hottest_tyre_c");
  if (!hottest) return std::nullopt;
  std::optional<int> found;
  for (int i = 0; i < 4; ++i) {
    const std::optional<double> t = facts_number(facts, kPositions[i].temperature_key);
    // A tyre without a reading is skipped and does not count as a tie. Values are compared as
    // numbers, so "98.0" equals "98".
    if (!t || *t != *hottest) continue;
    if (found) return std::nullopt;
    found = i;
  }
  return found;
}

std::optional<int> run_peak_position(const Facts& facts) {
  const std::optional<std::string_view> peak = fact_text(facts, "run_peak_tyre");
  if (!peak) return std::nullopt;
  // The name has to match exactly, case included: "rear left" gives 2, and other spellings give no
  // tyre.
  for (int i = 0; i < 4; ++i)
    if (*peak == kPositions[i].peak_name) return i;
  return std::nullopt;
}

// The one tyre the sentence carries a number of, if exactly one.
std::optional<int> sentence_position(std::string_view sentence, std::optional<int> hottest,
                                     std::optional<int> run_peak) {
  // Flags, not a tally, so the temperature and pressure of one tyre still count as one tyre.
  std::array<bool, 4> seen{};
  for (int i = 0; i < 4; ++i)
    seen[i] = sentence.find(kPositions[i].temperature) != std::string_view::npos ||
              sentence.find(kPositions[i].pressure) != std::string_view::npos;
  // If the hottest tyre is the rear right, this sets the same flag as {rr_tyre_c}, and a sentence
  // with both still has one position. With a tie the placeholder adds nothing, and another number
  // may still decide.
  if (hottest && sentence.find("{hottest_tyre_c}") != std::string_view::npos) seen[*hottest] = true;
  if (run_peak && sentence.find("{run_peak_c}") != std::string_view::npos) seen[*run_peak] = true;
  if (std::count(seen.begin(), seen.end(), true) != 1) return std::nullopt;
  return static_cast<int>(std::find(seen.begin(), seen.end(), true) - seen.begin());
}

struct WordAt {
  std::size_t start;
  std::size_t end;
  const PositionWord* entry;
};

// The replacement, with an upper-case first letter where the word had one.
std::string replacement_for(std::string_view original, std::string_view opposite) {
  std::string out(opposite);
  // The original runs from the word to the end of the sentence, and only its first letter is
  // looked at. "LEFT" would therefore become "Right", not "RIGHT".
  const char32_t first = base::utf8_char_at(original, 0).code_point;
  if (base::is_upper(first) && !out.empty())
    out[0] = static_cast<char>(out[0] - 'a' + 'A');  // the listed words are ASCII
  return out;
}

std::string rewrite_sentence(std::string_view sentence, std::optional<int> hottest,
                             std::optional<int> run_peak) {
  const std::optional<int> position = sentence_position(sentence, hottest, run_peak);
  if (!position) return std::string(sentence);

  // The words are views into the sentence, split at whatever is not a letter. "Front-left" gives
  // two neighbours and keeps its hyphen after a swap, and "{rl_tyre_c}" breaks into pieces that
  // match no entry.
  const std::vector<std::string_view> words = split_runs(sentence, base::is_alphabetic);
  std::optional<std::pair<WordAt, WordAt>> pair;  // the axle word, the side word
  // Adding to i, not subtracting from size(), keeps the bound right for a sentence without words,
  // where size() - 1 would wrap around.
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    const PositionWord* axle = position_word(kAxleWords, words[i]);
    const PositionWord* side = position_word(kSideWords, words[i + 1]);
    std::size_t axle_at = i;
    std::size_t side_at = i + 1;
    // English also puts the side first, as in "left rear", so the neighbours are tried in the
    // other order too. Both pointers are read afresh so that halves of the two attempts never mix.
    if (!axle || !side) {
      axle = position_word(kAxleWords, words[i + 1]);
      side = position_word(kSideWords, words[i]);
      axle_at = i + 1;
      side_at = i;
    }
    if (!axle || !side) continue;
    // Pairs may overlap: "left front right" gives two and is left as it is. The same tyre named
    // twice counts as two as well.
    if (pair) return std::string(sentence);  // two tyres named
    const auto at = [&](std::size_t k, const PositionWord* entry) {
      // The pointer difference is a valid offset only because the word views point into this
      // sentence's bytes.
      const auto start = static_cast<std::size_t>(words[k].data() - sentence.data());
      return WordAt{start, start + words[k].size(), entry};
    };
    pair.emplace(at(axle_at, axle), at(side_at, side));
  }
  if (!pair) return std::string(sentence);

  const auto& [axle, side] = *pair;
  // For {rr_tyre_c} the position is 3, which gives axle 1 and side 1. "Front left" has 0 and 0, so
  // both words are swapped.
  const bool axle_wrong = axle.entry->value != *position / 2;
  const bool side_wrong = side.entry->value != *position % 2;
  std::vector<WordAt> swaps;
  if (axle_wrong) swaps.push_back(axle);
  if (side_wrong) swaps.push_back(side);
  // Later words are replaced first. "Front" to "rear" shortens the text by one byte, which would
  // shift the offset of a word after it.
  std::sort(swaps.begin(), swaps.end(),
            [](const WordAt& a, const WordAt& b) { return a.start > b.start; });
  std::string out(sentence);
  for (const WordAt& swap : swaps)
    out.replace(swap.start, swap.end - swap.start,
                replacement_for(sentence.substr(swap.start), swap.entry->opposite));
  return out;
}

}  // namespace

std::string claims_tyre_position_words(std::string_view text, const Facts& facts) {
  const std::optional<int> hottest = hottest_position(facts);
  const std::optional<int> run_peak = run_peak_position(facts);
  std::string out;
  for (const std::string_view sentence : guard_split_sentences(text)) {
    // The space goes in only once something has been written, so the result does not begin with
    // one.
    if (!out.empty()) out += ' ';
    out += rewrite_sentence(sentence, hottest, run_peak);
  }
  return out;
}

}  // namespace wendivalo::engine
