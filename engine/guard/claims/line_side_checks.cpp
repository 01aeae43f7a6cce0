/*
 * Rejects a radio line whose words contradict which car is ahead and which is behind, and
 * otherwise repairs the side word after a gap. Both checks read a lower-cased copy: one goes by
 * sentence and looks for defend or attack calls, the other goes by clause and weighs side words,
 * gaps and other drivers' names from the facts. The first clash ends the work with no text. Only a
 * line that passes both reaches the repair, which edits a copy of the original so that its
 * capitals stay.
 */
#include "engine/guard/claims/line_side_checks.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/line_car_grounding.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// Read in both directions: before a placeholder in claims_side_phrase_in_text and after a side
// word in followed_by_partner. Both try the whole list until one fits, so the order is free.
constexpr std::string_view kSeparators[] = {" ", " do ", " da ", " de ", " of "};
// A side word this far into the tail after a gap, or further, is not the gap's.
constexpr std::size_t kSideWordReach = 15;

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// A text without `from` is kept as it is, with no copy made.
void replace_in_place(std::string& text, std::string_view from, std::string_view to) {
  if (contains(text, from)) text = base::replace_all(text, from, to);
}

std::string remove_all(std::string text, std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts) replace_in_place(text, part, "");
  return text;
}

// Being under attack is defending.
std::string read_attack_as_defend(std::string text) {
  // Without this, the "attack" inside "under attack" could be read as a call to attack. The match
  // is exact, so the text must already be lower-cased.
  replace_in_place(text, "under attack", "defend");
  replace_in_place(text, "sob ataque", "defende");
  return text;
}

std::string_view surname(std::string_view line) {
  const std::string_view last = last_white_space_word(line);
  return last.empty() ? line : last;
}

std::string_view first_name(std::string_view line) {
  const std::string_view first = first_white_space_word(line);
  return first.empty() ? line : first;
}

// Another car's names, lower-cased once per line: a surname under four
// characters, and a first name that is short, the whole line or shared, are
// left empty and never matched.
struct OtherCar {
  std::string line;
  std::string surname;
  std::string first_name;
};

std::vector<OtherCar> other_cars(const Facts& facts) {
  // Every driver's first name, read once, to tell a shared one.
  std::vector<std::string_view> first_names;
  // Takes in the cars ahead and behind too, so a first name shared with one of them is also
  // dropped.
  any_fact_line(facts, "drivers", [&](std::string_view other) {
    first_names.push_back(first_name(other));
    return false;
  });
  std::vector<OtherCar> cars;
  for (const std::string_view line : claims_other_drivers(facts)) {
    OtherCar car{base::to_lower(line), {}, {}};
    if (text_char_count(surname(line)) >= 4) car.surname = base::to_lower(surname(line));
    const std::string_view first = first_name(line);
    // A one-word line is its own first name and is already matched as `line`. The count includes
    // this driver, so 1 means unique; two drivers called Paulo give 2 and neither gets a first
    // name.
    if (first != line && text_char_count(first) >= 4 &&
        std::count(first_names.begin(), first_names.end(), first) == 1)
      car.first_name = base::to_lower(first);
    cars.push_back(std::move(car));
  }
  return cars;
}

// `words` are the clause's name words (claims_name_words).
bool names_by_line_or_surname(std::string_view clause, std::span<const std::string_view> words,
                              const OtherCar& car, bool possessive) {
  // The full line may stand anywhere in the clause, while the surname is matched against its name
  // words. First names are left out here; gap_fits_partner adds them when its switch is on.
  return contains(clause, car.line) ||
         (!car.surname.empty() && claims_words_have_name(possessive, words, car.surname));
}

// No sentence calls to defend against the car ahead or attack the car behind.
bool sentences_pass(std::string_view lower, const PhraseBook& book) {
  std::size_t start = 0;
  for (;;) {
    // Every full stop ends a piece, even the one inside "0.8". When no mark is left, substr clamps
    // the huge length to the rest of the text.
    const std::size_t end = lower.find_first_of(".!?", start);
    const std::string_view piece = lower.substr(start, end - start);
    const bool ahead = contains(piece, "{driver_ahead}");
    const bool behind = contains(piece, "{driver_behind}");
    // A piece naming both cars or neither passes, as its call cannot be tied to one car.
    if (ahead != behind) {
      const std::string plain = read_attack_as_defend(
          remove_all(std::string(piece), {"{driver_ahead}", "{driver_behind}"}));
      const bool defend = text_contains_any(plain, book.defend);
      const bool attack = text_contains_any(plain, book.attack);
      // Only an unmixed call fails. "under attack from {driver_behind}" has become "defend from "
      // by now, so it counts as defending and passes.
      if ((ahead && defend && !attack) || (behind && attack && !defend)) return false;
    }
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

bool side_words_fit(std::string_view clause, const PhraseBook& book) {
  // The placeholders spell "ahead" and "behind" themselves, so they go before the side words are
  // looked for. Attack words then count as pointing forward and defend words as pointing back.
  const std::string plain = read_attack_as_defend(remove_all(
      std::string(clause), {"{driver_ahead}", "{driver_behind}", "{gap_ahead}", "{gap_behind}"}));
  const bool forward =
      text_contains_any(plain, book.ahead) || text_contains_any(plain, book.attack);
  const bool backward =
      text_contains_any(plain, book.behind) || text_contains_any(plain, book.defend);
  // "{driver_behind} is ahead" points only forward and fails; a clause with words for both
  // directions passes.
  if (contains(clause, "{driver_behind}") && forward && !backward) return false;
  if (contains(clause, "{driver_ahead}") && backward && !forward) return false;
  return true;
}

bool gap_fits_partner(std::string_view clause, std::span<const std::string_view> words,
                      std::span<const OtherCar> others, bool possessive, bool by_first_name) {
  const bool gap_ahead = contains(clause, "{gap_ahead}");
  const bool gap_behind = contains(clause, "{gap_behind}");
  if (!gap_ahead && !gap_behind) return true;
  const bool other_car = std::any_of(others.begin(), others.end(), [&](const OtherCar& car) {
    return names_by_line_or_surname(clause, words, car, possessive) ||
           (by_first_name && !car.first_name.empty() &&
            claims_words_have_name(possessive, words, car.first_name));
  });
  // A clause with both gaps goes through this test and the next, so it fails as soon as it names
  // the car ahead, the car behind or another car.
  if (gap_ahead && contains(clause, "{driver_behind}")) return false;
  if (gap_behind) return !other_car && !contains(clause, "{driver_ahead}");
  return !other_car;
}

// Each clause's side phrases, side words and gap agree with the car it names.
bool clauses_pass(std::string_view lower, const Facts& facts, const PhraseBook& book,
                  bool possessive) {
  const std::vector<OtherCar> others = other_cars(facts);
  const bool by_first_name = feature_on("s3.gap_first_name");
  for (const std::string_view clause : claims_line_clauses(lower)) {
    const std::vector<std::string_view> words = claims_name_words(clause);
    const bool other_named = std::any_of(others.begin(), others.end(), [&](const OtherCar& car) {
      return names_by_line_or_surname(clause, words, car, possessive);
    });
    // A clause about a sector skips every test below, the gap test included.
    if (claims_mentions_sector(clause)) continue;
    // True when the clause has a correct phrase such as "behind {driver_ahead}", or names another
    // car that the side word may belong to. The side tests are then skipped, but the gap is still
    // checked.
    const bool side_phrase_fits =
        claims_side_phrase_in_text(book.behind, clause, "{driver_ahead}") || other_named ||
        claims_side_phrase_in_text(book.ahead, clause, "{driver_behind}");
    if (!side_phrase_fits) {
      // The reversed phrase is looked for first; the looser test below takes side words from
      // anywhere in the clause.
      if (claims_side_phrase_in_text(book.behind, clause, "{driver_behind}") ||
          claims_side_phrase_in_text(book.ahead, clause, "{driver_ahead}"))
        return false;
      if (!side_words_fit(clause, book)) return false;
    }
    if (!gap_fits_partner(clause, words, others, possessive, by_first_name)) return false;
  }
  return true;
}

bool followed_by_partner(std::string_view rest, std::string_view partner) {
  return std::any_of(std::begin(kSeparators), std::end(kSeparators), [&](std::string_view sep) {
    // In "ahead of {driver_behind}" the side word belongs to the car and not to the gap, so
    // fix_side_words leaves it alone.
    return rest.starts_with(sep) && rest.substr(sep.size()).starts_with(partner);
  });
}

// A wrong-side word shortly after each gap placeholder becomes the right one,
// unless the partner car's placeholder follows it.
void fix_side_words(std::string& text, std::string_view gap,
                    std::span<const std::string_view> wrong, std::string_view right,
                    std::string_view partner) {
  std::size_t p = 0;
  for (std::size_t at = text.find(gap, p); at != std::string::npos; at = text.find(gap, p)) {
    p = at + gap.size();
    // The search stops at the next punctuation mark, so a side word in a later clause is not
    // touched.
    const std::size_t tail_end = text.find_first_of(",.!;?", p);
    const std::string_view tail = std::string_view(text).substr(
        p, tail_end == std::string::npos ? std::string::npos : tail_end - p);
    std::optional<std::pair<std::size_t, std::string_view>> chosen;
    for (const std::string_view word : wrong) {
      const std::size_t start = tail.find(word);
      if (start == std::string_view::npos || start >= kSideWordReach) continue;
      // The earliest word wins. At the same place the one that sorts first does, so a word beats a
      // longer one it begins, whatever the order of the list.
      if (!chosen || start < chosen->first || (start == chosen->first && word < chosen->second))
        chosen = std::pair{start, word};
    }
    if (!chosen) continue;
    const std::size_t word_at = p + chosen->first;
    const std::size_t word_end = word_at + chosen->second.size();
    if (followed_by_partner(std::string_view(text).substr(word_end), partner)) continue;
    // In "{gap_behind} ahead" the gap ends at 12 and "ahead" starts 1 further on, so the five
    // characters at 13 become "behind". `p` lies before the edit and stays valid, but `tail` must
    // not be read after it.
    text.replace(word_at, chosen->second.size(), right);
  }
}

}  // namespace

std::optional<std::string> claims_line_side_checks(std::string_view text, const Facts& facts,
                                                   const PhraseBook& book, bool possessive) {
  const std::string lower = base::to_lower(text);
  if (!sentences_pass(lower, book) || !clauses_pass(lower, facts, book, possessive))
    return std::nullopt;
  std::string fixed(text);
  // The first word of each list is the one written into the line, so neither list may be empty.
  fix_side_words(fixed, "{gap_behind}", book.ahead, book.behind.front(), "{driver_behind}");
  fix_side_words(fixed, "{gap_ahead}", book.behind, book.ahead.front(), "{driver_ahead}");
  return fixed;
}

bool claims_side_phrase_in_text(std::span<const std::string_view> words, std::string_view text,
                                std::string_view placeholder) {
  // Each place the placeholder stands, with a word and a separator just before.
  for (std::size_t at = text.find(placeholder); at != std::string_view::npos;
       at = text.find(placeholder, at + 1)) {
    const std::string_view before = text.substr(0, at);
    for (const std::string_view separator : kSeparators) {
      if (!before.ends_with(separator)) continue;
      // For "ahead of {driver_behind}" the separator " " leaves "ahead of" and " of " leaves
      // "ahead"; one of them ending in a listed word is enough.
      const std::string_view head = before.substr(0, before.size() - separator.size());
      for (const std::string_view word : words)
        if (head.ends_with(word)) return true;
    }
  }
  return false;
}

std::vector<std::string_view> claims_other_drivers(const Facts& facts) {
  const std::optional<std::string_view> ahead = fact_text(facts, "driver_ahead");
  const std::optional<std::string_view> behind = fact_text(facts, "driver_behind");
  std::vector<std::string_view> others;
  any_fact_line(facts, "drivers", [&](std::string_view line) {
    // A missing fact equals no line, so without `driver_ahead` or `driver_behind` no driver is
    // dropped on its account.
    if (line != ahead && line != behind) others.push_back(line);
    return false;
  });
  return others;
}

}  // namespace wendivalo::engine
