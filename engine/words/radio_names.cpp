/*
 * Decides which words of a driver's name are spoken, and gathers the names that decision is
 * weighed against. A caller collects the drivers with names_in_view and passes that list to
 * names_radio_name, which looks there for a second driver with the same surname. Capitalising is a
 * separate last step that leaves mixed-case names, short words and known radio words as written.
 * Two feature switches are read on each call, so the same name can come out differently once a
 * switch changes.
 */
#include "engine/words/radio_names.h"

#include <array>
#include <cstddef>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/words/words_conventions.h"

namespace wendivalo::engine {
namespace {

// Radio words that stay lower case even when written as a name: the first 55
// Portuguese, the rest English. "lap" is here although words under four
// characters are never capitalised.
constexpr std::array<std::string_view, 92> kCommonRadioWords = {
    "melhor",      "volta",    "voltas",   "passou",  "perdemos", "perdeu",    "subiu",
    "faltam",      "falta",    "bandeira", "amarela", "carro",    "pneus",     "pneu",
    "combustível", "última",   "ultima",   "defende", "cuidado",  "limite",    "setor",
    "agora",       "fecha",    "frente",   "atrás",   "caímos",   "ganhou",    "posição",
    "pista",       "saindo",   "livre",    "pancada", "contato",  "toque",     "aviso",
    "punição",     "tempo",    "ritmo",    "segura",  "mantém",   "ataca",     "chuva",
    "bandeirada",  "parabéns", "copiado",  "certo",   "ainda",    "outra",     "outro",
    "dentro",      "freia",    "acelera",  "curva",   "curvas",   "reta",      "better",
    "best",        "lap",      "laps",     "passed",  "lost",     "faster",    "slower",
    "behind",      "ahead",    "clear",    "yellow",  "flag",     "checkered", "warning",
    "penalty",     "fuel",     "tyres",    "tires",   "track",    "limits",    "careful",
    "defend",      "attack",   "brake",    "corner",  "sector",   "personal",  "still",
    "quick",       "nice",     "great",    "copy",    "push",     "keep",      "inside",
    "outside"};

// ASCII capitals, and from U+00AA on any letter that is not lower case.
bool has_upper_case_letter(std::string_view word) {
  for (std::size_t pos = 0; pos < word.size();) {
    const base::Utf8Char c = base::utf8_char_at(word, pos);
    // Moves on before the tests, so every path through the body, broken bytes included, advances
    // by the decoded length.
    pos += c.length;
    if (c.code_point >= 'A' && c.code_point <= 'Z') return true;
    // Letters of scripts without case are alphabetic but not lower case, so they count as upper
    // here and such a word is left as written.
    if (c.ok && c.code_point >= 0xAA && base::is_alphabetic(c.code_point) &&
        !base::is_lower(c.code_point))
      return true;
  }
  return false;
}

// Counts code points, not bytes: "José" is 4 characters in 5 bytes and so reaches the minimum
// length for capitalising.
std::size_t char_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += base::utf8_char_at(text, pos).length) ++count;
  return count;
}

std::string capitalised_or_as_written(std::string_view word, bool capitalise) {
  if (capitalise) {
    if (std::optional<std::string> capital = names_capitalised(word)) return std::move(*capital);
  }
  return std::string(word);
}

}  // namespace

bool names_is_radio_word(std::string_view word) {
  for (std::string_view w : kCommonRadioWords)
    if (w == word) return true;
  return false;
}

std::vector<std::string> names_in_view(const Facts& facts) {
  std::vector<std::string> names;
  // Trimming serves only the blank test. The piece is compared and stored untrimmed, so "Ann" and
  // " Ann" are two entries.
  const auto take = [&names](std::string_view piece) {
    if (base::trim_white_space(piece).empty()) return;
    for (const std::string& name : names)
      if (name == piece) return;
    names.emplace_back(piece);
  };
  for (std::string_view key : {"rivals", "class_ahead"}) {
    const std::optional<std::string_view> value = fact_text(facts, key);
    if (!value) continue;
    std::string_view rest = *value;
    // Takes the piece before each line feed and also the rest after the last one, so a value
    // without a line feed gives one name. "Ann\nIvo\n\nAnn" gives Ann and Ivo: the empty piece and
    // the repeat are dropped by take.
    while (true) {
      const std::size_t feed = rest.find('\n');
      take(rest.substr(0, feed));
      if (feed == std::string_view::npos) break;
      rest.remove_prefix(feed + 1);
    }
  }
  for (std::string_view key : {"driver_ahead", "driver_behind"})
    if (const std::optional<std::string_view> value = fact_text(facts, key)) take(*value);
  return names;
}

std::optional<std::string> names_capitalised(std::string_view word) {
  // "bexley" passes all three tests and becomes "Bexley"; "ann" is too short, "deVries" has a
  // capital and "pista" is a radio word.
  if (char_count(word) < 4 || has_upper_case_letter(word) || names_is_radio_word(word))
    return std::nullopt;
  return words_capitalize(word);
}

std::string names_radio_name(std::string_view name, std::span<const std::string> in_view) {
  const std::string surname = words_surname(name);
  // With the switch off neither the list in view nor capitalising plays a part.
  if (!feature_on("pe.name_said")) return surname;
  const std::vector<std::string_view> words = base::split_white_space(name);
  const bool short_names = feature_on("s3.short_names");
  // A one-word name is its own surname, so it has no first name to add.
  const bool has_first_name = !words.empty() && words.front() != surname;

  const std::string surname_lower = base::to_lower(surname);
  for (const std::string& other : in_view) {
    // Skips the driver's own entry by exact bytes. The same name in another case is not skipped
    // and counts as a second driver.
    if (other == name) continue;
    const std::vector<std::string_view> other_words = base::split_white_space(other);
    // The empty test must stand first, because back() on an empty list is undefined.
    if (other_words.empty() || base::to_lower(other_words.back()) != surname_lower) continue;
    if (!has_first_name) break;
    // Middle words are dropped: "Ivo van Bexley" becomes "Ivo Bexley" when another Bexley is in
    // view.
    return capitalised_or_as_written(words.front(), short_names) + " " +
           capitalised_or_as_written(surname, short_names);
  }
  return capitalised_or_as_written(surname, short_names);
}

}  // namespace wendivalo::engine
