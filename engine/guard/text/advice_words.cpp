#include "engine/guard/text/advice_words.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/text/guard_words.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

constexpr std::string_view catch_calls[] = {
    "you're catching him", "he's pulling away", "he's catching you", "he's dropping back",
    "tá chegando nele",    "ele tá abrindo",    "ele tá vindo",      "ele tá ficando pra trás"};

constexpr std::string_view puncture_phrases[] = {"furo ",    "furo,",     "furado",   "furou",
                                                 "puncture", "flat tyre", "flat tire"};

constexpr std::string_view hit_openings[] = {"touch with ", "contact with ", "toque com ",
                                             "contato com ", "pancada com "};

// A box call worded with one of these is no order to come in. "don't",
// "can't" and "won't" are whole words because an apostrophe between letters
// stays in the word.
constexpr std::string_view kConditionWords[] = {
    "se",     "if",     "só",     "only",   "sem",     "no",       "não",    "nao",
    "nada",   "not",    "decide", "decida", "ou",      "or",       "unless", "maybe",
    "talvez", "when",   "quando", "caso",   "whether", "enquanto", "aberto", "fechado",
    "open",   "closed", "dont",   "don't",  "never",   "nunca",    "em",     "from",
    "do",     "da",     "pelo",   "pela",   "can't",   "won't"};

// With the "repar", "repair" and "consert" openings, the words that make a box
// call one for a reason.
constexpr std::string_view box_reason_words[] = {"worth", "fix", "paga", "pays", "vale"};

// This-lap phrase, next-lap phrase. Every phrase is lower case and begins and
// ends with an ASCII letter, so a match never splits a character.
constexpr PhrasePair box_lap_pairs[] = {{"box this lap", "box next lap"},
                                        {"pit this lap", "pit next lap"},
                                        {"box nessa volta", "box na próxima volta"},
                                        {"box nesta volta", "box na próxima volta"},
                                        {"para nessa volta", "para na próxima volta"},
                                        {"para nesta volta", "para na próxima volta"}};

// Trimmed of white space, then the characters of `marks` taken off the end
// one by one (a blank before them stays).
std::string_view clean_end(std::string_view text, std::string_view marks) {
  std::string_view cleaned = base::trim_white_space(text);
  while (!cleaned.empty() && marks.find(cleaned.back()) != std::string_view::npos)
    cleaned.remove_suffix(1);
  return cleaned;
}

// "P" followed by one or more ASCII digits and nothing else.
bool is_place_word(std::string_view word) {
  if (word.size() < 2 || word.front() != 'P') return false;
  for (const char c : word.substr(1))
    if (!is_ascii_digit(c)) return false;
  return true;
}

bool starts_with_any(std::string_view text, std::span<const std::string_view> phrases) {
  for (const std::string_view phrase : phrases) {
    if (!text.empty() && !phrase.empty() && text.front() != phrase.front()) continue;
    if (text.starts_with(phrase)) return true;
  }
  return false;
}

// Which bytes begin a puncture phrase, so that a text is read once and a
// phrase is tried only where it could start.
constexpr std::array<bool, 256> puncture_starts = [] {
  std::array<bool, 256> starts{};
  for (const std::string_view phrase : puncture_phrases)
    starts[static_cast<unsigned char>(phrase.front())] = true;
  return starts;
}();

bool about_puncture(std::string_view lower) {
  for (std::size_t at = 0; at < lower.size(); ++at) {
    if (!puncture_starts[static_cast<unsigned char>(lower[at])]) continue;
    const std::string_view rest = lower.substr(at);
    for (const std::string_view phrase : puncture_phrases)
      if (phrase.front() == rest.front() && rest.starts_with(phrase)) return true;
  }
  // "furo" alone is as much a puncture as "furo no pneu".
  for (std::string_view phrase : puncture_phrases) {
    while (!phrase.empty() && (phrase.back() == ',' || phrase.back() == ' '))
      phrase.remove_suffix(1);
    if (!phrase.empty() && !lower.empty() && lower.front() == phrase.front() &&
        lower.starts_with(phrase))
      return true;
  }
  return false;
}

bool listed_condition(std::string_view word) {
  if (word.empty()) return false;
  for (const std::string_view listed : kConditionWords)
    if (listed.front() == word.front() && word == listed) return true;
  return false;
}

// A typographic apostrophe (U+2019) in the word stands for the listed "'", so
// "don’t" is "don't".
bool is_condition_word(std::string_view word) {
  constexpr std::string_view kCurly = "\u2019";
  if (word.find(kCurly) == std::string_view::npos) return listed_condition(word);
  return listed_condition(base::replace_all(word, kCurly, "'"));
}

bool is_reason_word(std::string_view word) {
  if (word.empty()) return false;
  if (word.starts_with("repar") || word.starts_with("repair") || word.starts_with("consert"))
    return true;
  for (const std::string_view listed : box_reason_words)
    if (listed.front() == word.front() && word == listed) return true;
  return false;
}

bool box_for_reason_lower(std::string_view lower) {
  // Without "box" in it no word can be "box" or "boxing"; most lines stop here.
  if (lower.find("box") == std::string_view::npos) return false;
  if (lower.find("for now") != std::string_view::npos) return false;
  bool box = false;
  bool reason = false;
  AlphaWordReader words{lower};
  while (const std::optional<std::string_view> word = alpha_word_next(words)) {
    if (is_condition_word(*word)) return false;
    box = box || *word == "box" || *word == "boxing";
    reason = reason || is_reason_word(*word);
  }
  return box && reason;
}

// The length of the character at `pos` and whether it is white space; ASCII
// is read without decoding.
struct CharStep {
  std::size_t length = 1;
  bool white = false;
};
CharStep char_step(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  // The ASCII white space of base::is_white_space: blank and 9..13.
  if (byte < 0x80) return {1, byte == ' ' || (byte >= '\t' && byte <= '\r')};
  const base::Utf8Char c = base::utf8_char_at(text, pos);
  return {c.length, c.ok && base::is_white_space(c.code_point)};
}

std::string ascii_lower_copy(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = base::ascii_lower(c);
  return lower;
}

std::string rewrite_box_laps(std::string_view text, bool to_next) {
  std::string out(text);
  std::string lower = ascii_lower_copy(text);
  for (const PhrasePair& pair : box_lap_pairs) {
    const std::string_view search = to_next ? pair.from : pair.to;
    const std::string_view replacement = to_next ? pair.to : pair.from;
    // Nothing before a match changes and nothing there matched, so the search
    // goes on just after the match's start: a match that begins in the tail
    // of a replacement ("pit next lapit this lap") is still found.
    for (std::size_t at = lower.find(search); at != std::string::npos;
         at = lower.find(search, at + 1)) {
      const bool capital = out[at] >= 'A' && out[at] <= 'Z';
      out.replace(at, search.size(), replacement);
      if (capital) out[at] = static_cast<char>(out[at] - 'a' + 'A');
      lower.replace(at, search.size(), replacement);  // the replacement is its own lower case
    }
  }
  return out;
}

// Names in the order binary_search reads them: by length first, which most
// comparisons settle without reading bytes.
bool shorter_or_less(std::string_view a, std::string_view b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The key with the words `is_name` holds for left out.
template <class IsName>
std::string clause_key(std::string_view clause, const ClauseKeySwitches& switches, IsName is_name) {
  std::string key = base::to_lower(clean_end(clause, ".,!?"));
  if (switches.puncture_once && about_puncture(key)) return "puncture";
  if (switches.hit_names_kept && starts_with_any(key, hit_openings)) return key;
  // The kept words move forward in the lowered text itself: a word is never
  // written past where it was read, so no second buffer is needed.
  std::size_t kept = 0;
  std::size_t pos = 0;
  while (pos < key.size()) {
    const std::size_t start = pos;
    CharStep step = char_step(key, pos);
    while (!step.white) {
      pos += step.length;
      if (pos == key.size()) break;
      step = char_step(key, pos);
    }
    const std::string_view word = std::string_view(key).substr(start, pos - start);
    if (!word.empty() && !is_name(word)) {
      if (kept > 0) key[kept++] = ' ';
      std::char_traits<char>::move(key.data() + kept, word.data(), word.size());
      kept += word.size();
    }
    if (pos < key.size()) pos += step.length;
  }
  key.resize(kept);
  return key;
}

}  // namespace

bool advice_phrase_list_matches(std::span<const std::string_view> phrases, std::string_view text) {
  for (const std::string_view phrase : phrases) {
    if (text == phrase) return true;
    if (phrase.find(' ') != std::string_view::npos && text.size() > phrase.size() &&
        text.starts_with(phrase) && text[phrase.size()] == ' ')
      return true;
  }
  return false;
}

std::string advice_clause_key(std::string_view clause, std::span<const std::string> names) {
  return advice_clause_key(clause, names, clause_key_switches());
}

ClauseKeySwitches clause_key_switches() {
  return {.puncture_once = feature_on("s1.puncture_once"),
          .hit_names_kept = feature_on("s1.hit_names_kept")};
}

std::string advice_clause_key(std::string_view clause, std::span<const std::string> names,
                              const ClauseKeySwitches& switches) {
  return clause_key(clause, switches, [&](std::string_view word) {
    return std::ranges::find(names, word) != names.end();
  });
}

ClauseKeyNames clause_key_names(std::span<const std::string> names) {
  ClauseKeyNames ready;
  ready.sorted.reserve(names.size());
  for (const std::string& name : names) {
    if (name.empty()) continue;  // a word is never empty
    ready.first_bytes.set(static_cast<unsigned char>(name.front()));
    ready.sorted.emplace_back(name);
  }
  std::ranges::sort(ready.sorted, shorter_or_less);
  return ready;
}

std::string advice_clause_key(std::string_view clause, const ClauseKeyNames& names,
                              const ClauseKeySwitches& switches) {
  return clause_key(clause, switches, [&](std::string_view word) {
    return names.first_bytes.test(static_cast<unsigned char>(word.front())) &&
           std::ranges::binary_search(names.sorted, word, shorter_or_less);
  });
}

bool advice_short_place_call(std::string_view text, const PhraseBook& book) {
  const std::vector<std::string_view> words = base::split_white_space(text);
  if (words.size() > 3) return false;
  bool place = false;
  for (const std::string_view word : words)
    place = place || is_place_word(trim_to_alphanumeric(word));
  return place && !text_means_final_lap(book, text);
}

bool advice_calls_box(std::string_view text, const PhraseBook& book) {
  return advice_lower_calls_box(base::to_lower(text), book);
}

bool advice_lower_calls_box(std::string_view lower, const PhraseBook& book) {
  if (text_contains_any(lower, book.box_now) ||
      text_contains_any(lower, {"box next lap", "box na próxima volta"}))
    return true;
  return box_for_reason_lower(lower);
}

bool advice_box_for_reason(std::string_view text) {
  return box_for_reason_lower(base::to_lower(text));
}

std::string advice_box_this_lap_to_next(std::string_view text) {
  return rewrite_box_laps(text, true);
}

std::string advice_box_next_lap_to_this(std::string_view text) {
  return rewrite_box_laps(text, false);
}

bool advice_words_all_in(std::string_view text, std::string_view other) {
  std::vector<std::string> words;
  for (const std::string_view word : base::split_white_space(text)) {
    const std::string_view trimmed = trim_to_alphanumeric(word);
    if (trimmed.empty()) continue;
    if (words.size() == 2) return false;  // three words never are
    words.push_back(base::to_lower(trimmed));
  }
  if (words.empty()) return false;
  const std::string other_lower = base::to_lower(other);
  const std::vector<std::string_view> pool = base::split_white_space(other_lower);
  for (const std::string& word : words) {
    bool found = false;
    for (const std::string_view listed : pool) found = found || word == listed;
    if (!found) return false;
  }
  return true;
}

bool advice_bare_place_line(std::string_view text) {
  std::string left(clean_end(text, ".!"));
  left = base::replace_all(left, " in class", "");
  left = base::replace_all(left, " na classe", "");
  return left == "P{class_place}" || is_place_word(left);
}

bool advice_gap_talk(std::string_view text, const PhraseBook& book) {
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(text, lower_buffer, lower_spill);
  if (has_ascii_digit(text) &&
      (text_contains_any(lower, book.ahead) || text_contains_any(lower, book.behind)))
    return true;
  if (advice_bare_catch_call(text)) return true;
  if (!text_contains_any(lower, book.steady) && !text_contains_any(lower, book.closing) &&
      !text_contains_any(lower, book.opening))
    return false;
  return white_space_word_count(text) < 6;
}

bool advice_bare_catch_call(std::string_view text) {
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower =
      lower_case_into(clean_end(text, ".,!?"), lower_buffer, lower_spill);
  const std::size_t words = white_space_word_count(lower);
  for (const std::string_view call : catch_calls)
    if (text_ends_with_word(lower, words, call)) return true;
  return false;
}

bool advice_clause_has_substance(std::string_view text) {
  const std::size_t words = white_space_word_count(text);
  if (words < 3 || advice_bare_catch_call(text)) return false;
  return !has_ascii_digit(text) || words >= 5;
}

bool advice_move_praise(std::string_view text, const PhraseBook& book) {
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower =
      lower_case_into(clean_end(text, ".,!?"), lower_buffer, lower_spill);
  const bool race_word = lower.find(" corrida") != std::string::npos;
  for (const std::string_view phrase : book.move_praise) {
    if (lower == phrase) return true;
    if (race_word || lower.size() <= phrase.size() || !lower.starts_with(phrase) ||
        lower[phrase.size()] != ' ')
      continue;
    if (white_space_word_count(std::string_view(lower).substr(phrase.size() + 1)) < 3) return true;
  }
  return false;
}

}  // namespace wendivalo::engine
