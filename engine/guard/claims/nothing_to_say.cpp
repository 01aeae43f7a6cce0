/*
 * Decides whether a line is made up wholly of stock words and driver names. The word lists are
 * split into words once per language, and claims_says_nothing walks the lower-cased line from left
 * to right, taking the longest entry that fits at each position. Where none fits, the word must be
 * part of a driver's name, or the line counts as saying something. The walk works on views into
 * local buffers, so nothing it finds outlives the call.
 */
#include "engine/guard/claims/nothing_to_say.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// Each entry may be several words. Filler is encouragement and bare
// interjections: praise that names nothing it praises.
constexpr std::string_view kAcknowledgementsEn[] = {
    "ok",     "okay",      "okey",   "right",      "alright",     "all right",
    "copy",   "copy that", "copied", "understood", "roger",       "roger that",
    "got it", "gotcha",    "noted",  "received",   "affirmative", "yes",
    "yeah",   "yep",       "sure",   "fine",       "cool"};
// An entry matches only as a whole: "keep pushing" is filler, but "keep" alone is in no list, so
// "Keep left" counts as a claim.
constexpr std::string_view kFillerEn[] = {"good",         "nice",
                                          "great",        "lovely",
                                          "perfect",      "excellent",
                                          "brilliant",    "awesome",
                                          "superb",       "fantastic",
                                          "well",         "mate",
                                          "buddy",        "man",
                                          "guys",         "oh",
                                          "hey",          "come on",
                                          "let's go",     "here we go",
                                          "keep pushing", "keep it up",
                                          "stay focused", "keep focused",
                                          "stay sharp",   "stay consistent",
                                          "focus"};
constexpr std::string_view kJoinersEn[] = {"and",  "so",   "but",    "then",
                                           "also", "plus", "anyway", "now"};
// Words are compared exactly, accents included, so "tá" and "ta" each need an entry.
constexpr std::string_view kAcknowledgementsPt[] = {
    "ok",       "okay",   "beleza",   "blz",         "certo",     "tá",       "ta",
    "tá bom",   "ta bom", "tá certo", "entendido",   "copiado",   "recebido", "fechado",
    "positivo", "sim",    "claro",    "pode deixar", "combinado", "isso",     "isso aí",
    "valeu",    "show",   "joia",     "jóia"};
constexpr std::string_view kFillerPt[] = {
    "boa",           "bom",         "ótimo",        "otimo",
    "perfeito",      "excelente",   "legal",        "massa",
    "maravilha",     "bacana",      "cara",         "amigo",
    "parceiro",      "mano",        "vamos",        "vamos lá",
    "bora",          "opa",         "ei",           "olha",
    "segue assim",   "segue firme", "segue atento", "continua assim",
    "mantém o foco", "foco"};
constexpr std::string_view kJoinersPt[] = {"e",  "mas",   "então",  "entao", "aí",
                                           "ai", "agora", "também", "tambem"};

// The apostrophe belongs to the word, so "let's go" is two words here and in the line, not three.
bool is_word_char(char32_t c) { return c == '\'' || base::is_alphanumeric(c); }

using EntryWords = std::vector<std::vector<std::string_view>>;

// The entries split into their words once.
EntryWords split_entries(std::initializer_list<std::span<const std::string_view>> lists) {
  EntryWords split;
  for (const std::span<const std::string_view> list : lists)
    for (const std::string_view entry : list) split.push_back(split_runs(entry, is_word_char));
  return split;
}

// Built on the first call and shared after that. The views inside stay valid because they point
// into string literals.
const EntryWords& entry_words(bool portuguese) {
  static const EntryWords english = split_entries({kAcknowledgementsEn, kFillerEn, kJoinersEn});
  static const EntryWords portuguese_words =
      split_entries({kAcknowledgementsPt, kFillerPt, kJoinersPt});
  return portuguese ? portuguese_words : english;
}

// How many words from `at` on the entry covers, 0 when it does not match.
std::size_t entry_words_at(std::span<const std::string_view> words, std::size_t at,
                           std::span<const std::string_view> entry) {
  // Too few words left for the entry: "copy" as the last word cannot match "copy that", and
  // reading on would leave the span.
  if (at + entry.size() > words.size()) return 0;
  for (std::size_t i = 0; i < entry.size(); ++i)
    if (words[at + i] != entry[i]) return 0;
  return entry.size();
}

// The words of the drivers' names, lower-cased into `buffer` or `spill` and
// viewed there: a field's names are dozens of words, none of them copied.
std::vector<std::string_view> name_words(std::string_view drivers, std::span<char> buffer,
                                         std::string& spill) {
  const std::string_view lower = lower_case_into(drivers, buffer, spill);
  std::vector<std::string_view> names = split_runs(lower, base::is_alphabetic);
  // Single letters go, so the initial in "J. Dahl" cannot excuse a stray "j" in the line.
  std::erase_if(names, [](std::string_view word) { return text_char_count(word) < 2; });
  return names;
}

}  // namespace

bool claims_says_nothing(std::string_view text, bool portuguese, std::string_view drivers) {
  // Checked on the raw text, because splitting drops the braces and "{mate}" would pass as the
  // filler "mate".
  if (has_ascii_digit(text) || text.find('{') != std::string_view::npos) return false;
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(text, lower_buffer, lower_spill);
  const std::vector<std::string_view> words = split_runs(lower, is_word_char);
  const EntryWords& entries = entry_words(portuguese);
  std::array<char, 256> names_buffer;
  std::string names_spill;
  std::vector<std::string_view> names;
  bool names_read = false;
  // For "copy that, mate" the first step takes two words, since "copy that" beats "copy"; taking
  // only "copy" would strand "that", which is no entry. The second step takes "mate" and the walk
  // ends with true.
  for (std::size_t at = 0; at < words.size();) {
    std::size_t longest = 0;
    for (const std::vector<std::string_view>& entry : entries)
      longest = std::max(longest, entry_words_at(words, at, entry));
    if (longest == 0) {
      // The names are split only when a word fits no entry, and then once for the whole line.
      if (!names_read) {
        names = name_words(drivers, names_buffer, names_spill);
        names_read = true;
      }
      if (std::find(names.begin(), names.end(), words[at]) == names.end()) return false;
      longest = 1;
    }
    at += longest;
  }
  return true;
}

}  // namespace wendivalo::engine
