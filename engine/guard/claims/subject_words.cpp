/*
 * Looks at the words before a sentence's first ": " and returns the sentence with a comma there,
 * without its label, or unchanged. The label must first pass as a heading or a driver placeholder.
 * The tests that keep a label run before the topic test, so a label that meets both keeps its
 * place. Nothing is remembered between calls.
 */
#include "engine/guard/claims/subject_words.h"

#include <cstddef>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/claims/claim_words.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// Entries must be lower case with their accents: they are compared whole with a lower-cased word,
// so "Tyres" would find nothing here.
constexpr std::string_view kTopicLabels[] = {
    "carro",    "car",       "pneus",       "pneu",     "tyres",   "tires",
    "tempo",    "time",      "combustível", "fuel",     "energia", "energy",
    "freios",   "brakes",    "estratégia",  "strategy", "ritmo",   "pace",
    "dano",     "damage",    "situação",    "status",   "resumo",  "summary",
    "pressões", "pressures", "traffic",     "tráfego",  "fight",   "briga"};

constexpr std::string_view kCallLabels[] = {"ataca",  "defende", "defense", "defend",
                                            "defesa", "attack",  "ataque"};

bool listed(std::string_view word, std::span<const std::string_view> list) {
  for (const std::string_view entry : list)
    if (word == entry) return true;
  return false;
}

// ASCII letters, "-", "'" and the alphabetic characters from U+00AA on.
bool is_label_word(std::string_view word) {
  // Steps by decoded character, not by byte, so the two bytes of "é" are judged as one letter.
  // Digits fail, which makes "P2" no label word.
  for (std::size_t pos = 0; pos < word.size();) {
    const base::Utf8Char c = base::utf8_char_at(word, pos);
    const char32_t cp = c.code_point;
    const bool ascii_letter = (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    const bool other_letter = c.ok && cp >= 0xAA && base::is_alphabetic(cp);
    if (!ascii_letter && !other_letter && cp != '-' && cp != '\'') return false;
    pos += c.length;
  }
  return true;
}

bool is_ascii_number(std::string_view word) {
  if (word.empty()) return false;
  for (const char c : word)
    if (c < '0' || c > '9') return false;
  return true;
}

bool is_driver_placeholder(std::string_view label) {
  return label.size() >= 8 && label.starts_with("{driver_") && label.ends_with('}');
}

// The label as a name, or as the first name of one ("ana" for "ana souza");
// a first name needs four characters, so "Lee" alone never counts.
bool names_someone(std::string_view lower_label, std::span<const std::string> known_names) {
  const bool long_enough = text_char_count(lower_label) >= 4;
  for (const std::string& name : known_names) {
    if (name == lower_label) return true;
    // The size test keeps the index below within the name. The space test demands a whole first
    // word: "jona" does not match "jonas ...", while "jonas" does.
    if (long_enough && name.size() > lower_label.size() && name.starts_with(lower_label) &&
        name[lower_label.size()] == ' ')
      return true;
  }
  return false;
}

}  // namespace

std::string claims_subject_words(std::string_view sentence,
                                 std::span<const std::string> known_names) {
  // The space is part of the search, so a lap time such as "1:32.4" is not split.
  const std::size_t colon = sentence.find(": ");
  if (colon == std::string_view::npos) return std::string(sentence);
  const std::string_view label = sentence.substr(0, colon);
  const std::string_view rest = sentence.substr(colon + 2);

  const std::vector<std::string_view> words = base::split_white_space(label);
  bool heading = !words.empty() && words.size() <= 3 && !base::trim_white_space(rest).empty();
  // Digits pass in last place alone: "Turn 3" is a heading, "3 laps" is not.
  for (std::size_t i = 0; heading && i < words.size(); ++i)
    heading = is_label_word(words[i]) || (i + 1 == words.size() && is_ascii_number(words[i]));
  // A placeholder's braces and underscore fail the letter test, so it needs its own way in here.
  if (!heading && !is_driver_placeholder(label)) return std::string(sentence);

  const std::string lower_label = base::to_lower(label);
  const std::string lower_word = words.size() == 1 ? base::to_lower(words[0]) : std::string();
  // No heading word can hold "{", so at this point a leading brace means the placeholder.
  const bool keep = label.starts_with('{') || names_someone(lower_label, known_names) ||
                    (!words.empty() && is_ascii_number(words.back())) ||
                    (words.size() == 1 && listed(lower_word, kCallLabels));
  if (keep) {
    std::string joined(label);
    joined += ", ";
    joined += rest;
    return joined;
  }
  // Topics count as single words: "Fuel load: fine" keeps its colon, while "Fuel: fine" becomes
  // "Fine".
  if (words.size() == 1 && listed(lower_word, kTopicLabels)) return text_capitalize_first(rest);
  return std::string(sentence);
}

}  // namespace wendivalo::engine
