#include "engine/guard/text/place_ordinals.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <utility>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/text/text_trims.h"
#include "engine/guard/text/word_table.h"

namespace wendivalo::engine {
namespace {

// The ordinals and their places, in the same order.
constexpr std::string_view kOrdinalWords[] = {
    "first",     "second",    "third",       "fourth",     "fifth",      "sixth",      "seventh",
    "eighth",    "ninth",     "tenth",       "eleventh",   "twelfth",    "thirteenth", "fourteenth",
    "fifteenth", "sixteenth", "seventeenth", "eighteenth", "nineteenth", "twentieth",  "primeiro",
    "primeira",  "segundo",   "segunda",     "terceiro",   "terceira",   "quarto",     "quarta",
    "quinto",    "quinta",    "sexto",       "sexta",      "sétimo",     "sétima",     "setimo",
    "setima",    "oitavo",    "oitava",      "nono",       "nona",       "décimo",     "décima",
    "decimo",    "decima",    "vigésimo",    "vigésima",   "vigesimo",   "vigesima"};
constexpr int kOrdinalValues[] = {1,  2,  3,  4,  5, 6, 7, 8, 9,  10, 11, 12, 13, 14, 15, 16,
                                  17, 18, 19, 20, 1, 1, 2, 2, 3,  3,  4,  4,  5,  5,  6,  6,
                                  7,  7,  7,  7,  8, 8, 9, 9, 10, 10, 10, 10, 20, 20, 20, 20};
static_assert(std::size(kOrdinalWords) == std::size(kOrdinalValues));
constexpr WordTable kOrdinalTable{kOrdinalWords};

// Nouns of a place: an ordinal before one is a place wherever it stands.
constexpr std::string_view kPlaceNouns[] = {"place",   "position", "lugar",    "posição",
                                            "posicao", "colocado", "colocada", "positions"};

// Words after which an ordinal says where a car stands, by language: an
// article of the same language may stand between ("é o terceiro", "is the
// third"). English "a" is no such article: "you're a second up" is no place.
constexpr std::string_view kEnglishLeads[] = {
    "you're",  "you’re",   "we're",    "we’re",  "he's",      "he’s",    "she's",  "she’s",
    "is",      "are",      "was",      "were",   "now",       "in",      "to",     "for",
    "started", "starting", "finished", "finish", "qualified", "running", "sitting",
    "holds",   "hold",     "holding",  "keeps",  "keep",      "stays",   "still"};
constexpr std::string_view kPortugueseLeads[] = {
    "é",      "está",  "tá",       "estamos",  "estava", "em",         "no",    "na",
    "pra",    "pro",   "para",     "agora",    "fica",   "ficou",      "segue", "continua",
    "largou", "larga", "largamos", "terminou", "chegou", "classificou",
    "segura", "mantém", "mantem",   "ainda"};
constexpr std::string_view kEnglishArticles[] = {"the"};
constexpr std::string_view kPortugueseArticles[] = {"o", "a"};

// Words that may follow an ordinal said as a place; any other word makes
// it an ordinal of something else ("in second gear", "no segundo setor",
// "the first to pit", "o primeiro a parar").
constexpr std::string_view kPlaceNextWords[] = {
    "na",    "no",    "in",    "da",     "do",   "de",    "of",   "geral", "overall", "agora",
    "now",   "por",   "for",   "com",    "with", "e",     "and",  "mas",   "but",     "depois",
    "after", "atrás", "atras", "behind", "à",    "ahead", "on",   "at",    "class",   "classe",
    "still", "again", "then",  "ainda",  "já",   "nessa", "nesta"};

constexpr std::string_view kTensWords[] = {"décimo", "décima", "decimo", "decima"};

// The first byte is compared before the rest: most words differ there.
bool listed(std::string_view word, std::span<const std::string_view> words) {
  if (word.empty()) return false;
  for (std::string_view listed_word : words)
    if (listed_word.size() == word.size() && listed_word[0] == word[0] && listed_word == word)
      return true;
  return false;
}

struct Word {
  std::string_view text;
  std::size_t at = 0;
  std::size_t end() const { return at + text.size(); }
};

std::optional<Word> next_word(AlphaWordReader& reader) {
  const std::optional<std::string_view> word = alpha_word_next(reader);
  if (!word) return std::nullopt;
  return Word{*word, static_cast<std::size_t>(word->data() - reader.text.data())};
}

// Whether only blanks stand in [from, to): the two words are read together.
bool blanks_between(std::string_view text, std::size_t from, std::size_t to) {
  if (to <= from) return false;
  for (std::size_t pos = from; pos < to;) {
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    if (!base::is_white_space(c.code_point)) return false;
    pos += c.length;
  }
  return true;
}

// Reads the words around each ordinal; the two words before it are kept.
struct OrdinalReader {
  std::string_view text;
  std::optional<Word> before2;
  std::optional<Word> before1;

  bool clause_start(const Word& ordinal) const {
    if (!before1) return true;
    const std::string_view between = text.substr(before1->end(), ordinal.at - before1->end());
    return between.find_first_of(".,;:!?") != std::string_view::npos;
  }

  bool joined(const std::optional<Word>& a, const Word& b) const {
    return a && blanks_between(text, a->end(), b.at);
  }

  // Where the words that say the place begin: the ordinal, or the article
  // between it and a word that says where a car stands; none without such a
  // word.
  std::optional<std::size_t> lead_from(const Word& ordinal) const {
    if (!joined(before1, ordinal)) return std::nullopt;
    if (listed(before1->text, kEnglishLeads) || listed(before1->text, kPortugueseLeads))
      return ordinal.at;
    if (!joined(before2, *before1)) return std::nullopt;
    if ((listed(before1->text, kEnglishArticles) && listed(before2->text, kEnglishLeads)) ||
        (listed(before1->text, kPortugueseArticles) && listed(before2->text, kPortugueseLeads)))
      return before1->at;
    return std::nullopt;
  }

  // An article right before an ordinal that a place noun follows.
  std::size_t article_from(const Word& ordinal) const {
    if (joined(before1, ordinal) &&
        (listed(before1->text, kEnglishArticles) || listed(before1->text, kPortugueseArticles)))
      return before1->at;
    return ordinal.at;
  }
};

}  // namespace

std::optional<int> ordinal_word_value(std::string_view lower_word) {
  if (const std::optional<std::size_t> i = kOrdinalTable.index_of(lower_word))
    return kOrdinalValues[*i];
  return std::nullopt;
}

std::vector<PlaceOrdinal> place_ordinals(std::string_view lower) {
  std::vector<PlaceOrdinal> places;
  AlphaWordReader reader{lower};
  OrdinalReader around{lower, {}, {}};
  while (std::optional<Word> word = next_word(reader)) {
    std::optional<int> place = ordinal_word_value(word->text);
    if (!place) {
      around.before2 = around.before1;
      around.before1 = word;
      continue;
    }
    Word ordinal = *word;
    AlphaWordReader ahead = reader;
    std::optional<Word> next = next_word(ahead);
    if (listed(ordinal.text, kTensWords) && next &&
        blanks_between(lower, ordinal.end(), next->at)) {
      const std::optional<int> unit = ordinal_word_value(next->text);
      if (unit && *unit < 10) {
        *place += *unit;
        ordinal.text = lower.substr(ordinal.at, next->end() - ordinal.at);
        reader = ahead;
        next = next_word(ahead);
      }
    }
    const bool next_joined = next && blanks_between(lower, ordinal.end(), next->at);
    if (next_joined && listed(next->text, kPlaceNouns)) {
      places.push_back({around.article_from(ordinal), ordinal.at, next->end(), *place});
    } else if (const std::optional<std::size_t> from = around.lead_from(ordinal)) {
      if (!next_joined || listed(next->text, kPlaceNextWords))
        places.push_back({*from, ordinal.at, ordinal.end(), *place});
    } else if (around.clause_start(ordinal) && next_joined && listed(next->text, kPlaceNextWords)) {
      // First in its clause with a word of a place after it ("Seventh now",
      // "Beleza, décimo primeiro no geral"): the place is the clause's news.
      places.push_back({ordinal.at, ordinal.at, ordinal.end(), *place});
    }
    around.before2 = around.before1;
    around.before1 = ordinal;
  }
  return places;
}

}  // namespace wendivalo::engine
