#include "engine/guard/claims/rivals/line_side_checks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/rivals/line_car_grounding.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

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
  replace_in_place(text, "under attack", "defend");
  replace_in_place(text, "sob ataque", "defende");
  return text;
}

std::string_view surname(std::string_view line) {
  const std::string_view last = last_white_space_word(line);
  return last.empty() ? line : last;
}

// Another car's names, lower-cased once per line: a surname under four
// characters, and a first name that is short, the whole line or shared, are
// left empty and never matched. The names view the derived facts.
struct OtherCar {
  std::string_view line;
  std::string_view surname;
  std::string_view first_name;
};

// With `lower` given, only the cars a name of which `lower` holds: no other
// can be named by a clause or a word of it.
std::vector<OtherCar> other_cars(const DerivedFacts& derived,
                                 std::optional<std::string_view> lower = std::nullopt) {
  const std::span<const NameRow> rows = derived_driver_rows(derived);
  const std::span<const std::string> lines = derived_driver_lines_lower(derived);
  const std::span<const LoweredSurname> surnames = derived_driver_surnames(derived);
  const std::span<const std::string> firsts = derived_driver_firsts_lower(derived);
  // Every driver's first name, read once, to tell a shared one.
  const auto first_name_of = [&](std::size_t r) {
    return rows[r].first.empty() ? rows[r].line : rows[r].first;
  };
  // The line's byte pairs rule out at once most names it cannot hold.
  const PhraseSearchText prepared = phrase_search_text(lower.value_or(std::string_view()));
  const auto holds = [&](std::string_view name) {
    return text_may_hold(prepared, name) && contains(*lower, name);
  };
  const auto in_line = [&](std::string_view name) {
    return !lower || (!name.empty() && holds(name));
  };
  // How many first names share a slot of their length and end bytes, up to
  // two: a first name alone in its slot is no other driver's, and only the
  // others are compared with every row.
  constexpr std::size_t kSlots = 1024;
  std::array<std::uint8_t, kSlots> first_slots{};
  bool slots_read = false;
  const auto slot = [](std::string_view name) {
    const std::size_t ends = name.empty() ? 0
                                          : static_cast<unsigned char>(name.front()) * 31U +
                                                static_cast<unsigned char>(name.back());
    return (name.size() * 131 + ends) % kSlots;
  };
  const auto alone_in_slot = [&](std::string_view first) {
    if (!slots_read) {
      for (std::size_t o = 0; o < rows.size(); ++o) {
        std::uint8_t& count = first_slots[slot(first_name_of(o))];
        count = static_cast<std::uint8_t>(std::min(count + 1, 2));
      }
      slots_read = true;
    }
    return first_slots[slot(first)] == 1;
  };
  const std::optional<std::string_view> ahead = fact_text(derived.facts, "driver_ahead");
  const std::optional<std::string_view> behind = fact_text(derived.facts, "driver_behind");
  std::vector<OtherCar> cars;
  cars.reserve(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const NameRow& row = rows[r];
    if (row.line == ahead || row.line == behind) continue;
    OtherCar car{lines[r], {}, {}};
    // A line without a word stands as its own surname and first name.
    if (row.surname.empty()) {
      if (text_char_count(row.line) >= 4) car.surname = lines[r];
    } else if (row.surname_chars >= 4) {
      car.surname = surnames[r].lower;
    }
    const std::string_view first = first_name_of(r);
    const std::string_view first_lower = row.first.empty() ? lines[r] : firsts[r];
    const bool first_fits =
        first != row.line && (row.first.empty() ? text_char_count(row.line) : row.first_chars) >= 4;
    if (lower && !holds(car.line) && !in_line(car.surname) && !(first_fits && in_line(first_lower)))
      continue;
    if (first_fits && alone_in_slot(first)) {
      car.first_name = first_lower;
    } else if (first_fits) {
      std::size_t same = 0;
      // The sizes and first bytes first: most first names differ in them.
      for (std::size_t o = 0; o < rows.size(); ++o) {
        const std::string_view other = first_name_of(o);
        same += other.size() == first.size() && (first.empty() || other[0] == first[0]) &&
                        other == first
                    ? 1
                    : 0;
      }
      if (same == 1) car.first_name = first_lower;
    }
    cars.push_back(car);
  }
  return cars;
}

// `words` are the clause's name words (claims_name_words).
bool names_by_line_or_surname(std::string_view clause, std::span<const std::string_view> words,
                              const OtherCar& car, bool possessive) {
  return contains(clause, car.line) ||
         (!car.surname.empty() && claims_words_have_name(possessive, words, car.surname));
}

// No sentence calls to defend against the car ahead or attack the car behind.
bool sentences_pass(std::string_view lower, const PhraseBook& book) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = lower.find_first_of(".!?", start);
    const std::string_view piece = lower.substr(start, end - start);
    const bool ahead = contains(piece, "{driver_ahead}");
    const bool behind = contains(piece, "{driver_behind}");
    if (ahead != behind) {
      const std::string plain = read_attack_as_defend(
          remove_all(std::string(piece), {"{driver_ahead}", "{driver_behind}"}));
      const bool defend = text_contains_any(plain, book.defend);
      const bool attack = text_contains_any(plain, book.attack);
      if ((ahead && defend && !attack) || (behind && attack && !defend)) return false;
    }
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

bool side_words_fit(std::string_view clause, const PhraseBook& book) {
  const std::string plain = read_attack_as_defend(remove_all(
      std::string(clause), {"{driver_ahead}", "{driver_behind}", "{gap_ahead}", "{gap_behind}"}));
  const bool forward =
      text_contains_any(plain, book.ahead) || text_contains_any(plain, book.attack);
  const bool backward =
      text_contains_any(plain, book.behind) || text_contains_any(plain, book.defend);
  if (contains(clause, "{driver_behind}") && forward && !backward) return false;
  if (contains(clause, "{driver_ahead}") && backward && !forward) return false;
  return true;
}

// `other_named`: the clause names one of `others` by line or surname.
bool gap_fits_partner(std::string_view clause, std::span<const std::string_view> words,
                      std::span<const OtherCar* const> others, bool other_named, bool possessive,
                      bool by_first_name) {
  const bool gap_ahead = contains(clause, "{gap_ahead}");
  const bool gap_behind = contains(clause, "{gap_behind}");
  if (!gap_ahead && !gap_behind) return true;
  const bool other_car =
      other_named ||
      (by_first_name && std::any_of(others.begin(), others.end(), [&](const OtherCar* car) {
         return !car->first_name.empty() &&
                claims_words_have_name(possessive, words, car->first_name);
       }));
  if (gap_ahead && contains(clause, "{driver_behind}")) return false;
  if (gap_behind) return !other_car && !contains(clause, "{driver_ahead}");
  return !other_car;
}

// Each clause's side phrases, side words and gap agree with the car it names.
bool clauses_pass(std::string_view lower, std::span<const OtherCar> others, const PhraseBook& book,
                  bool possessive) {
  const bool by_first_name = feature_on("s3.gap_first_name");
  // A clause is a piece of `lower`: only a car whose line or a name of which
  // the whole text holds can be named by one.
  const PhraseSearchText prepared = phrase_search_text(lower);
  const auto holds = [&](std::string_view name) {
    return text_may_hold(prepared, name) && contains(lower, name);
  };
  std::vector<const OtherCar*> held;
  for (const OtherCar& car : others)
    if (holds(car.line) || (!car.surname.empty() && holds(car.surname)) ||
        (!car.first_name.empty() && holds(car.first_name)))
      held.push_back(&car);
  for (const std::string_view clause : claims_line_clauses(lower)) {
    const std::vector<std::string_view> words = claims_name_words(clause);
    const bool other_named = std::any_of(held.begin(), held.end(), [&](const OtherCar* car) {
      return names_by_line_or_surname(clause, words, *car, possessive);
    });
    if (claims_mentions_sector(clause)) continue;
    const bool side_phrase_fits =
        claims_side_phrase_in_text(book.behind, clause, "{driver_ahead}") || other_named ||
        claims_side_phrase_in_text(book.ahead, clause, "{driver_behind}");
    if (!side_phrase_fits) {
      if (claims_side_phrase_in_text(book.behind, clause, "{driver_behind}") ||
          claims_side_phrase_in_text(book.ahead, clause, "{driver_ahead}"))
        return false;
      if (!side_words_fit(clause, book)) return false;
    }
    if (!gap_fits_partner(clause, words, held, other_named, possessive, by_first_name))
      return false;
  }
  return true;
}

enum class Side : std::uint8_t { ahead, behind };

Side other_side(Side side) { return side == Side::ahead ? Side::behind : Side::ahead; }

// Who a gap's clause is about.
enum class Subject : std::uint8_t { none, driver, car_ahead, car_behind, other_car };

// What a side word takes as its object: "behind you", "ahead of him".
enum class Object : std::uint8_t { none, driver, car };

// The names that tell the cars apart, lower-cased once per line.
struct SideNames {
  std::string ahead;                     // the car ahead's surname
  std::string behind;                    // the car behind's surname
  std::vector<std::string_view> others;  // the other drivers' surnames, four characters or more
};

constexpr std::string_view kDriverWords[] = {"you",  "you're", "youre", "we",      "we're",
                                             "você", "voce",   "tu",    "estamos", "nós"};
constexpr std::string_view kPronouns[] = {"he",    "he's", "hes", "she",
                                          "she's", "shes", "ele", "ela"};
constexpr std::string_view kDriverObjects[] = {"you", "você", "voce", "us", "nós", "nos"};
constexpr std::string_view kCarObjects[] = {"him", "her", "them", "ele", "ela", "dele", "dela"};
constexpr std::string_view kObjectPrepositions[] = {" of ", " de ", " do ", " da "};
// What may stand between a gap and its side word when the side word still
// speaks of the clause's subject ("{gap_ahead} seconds behind").
constexpr std::string_view kGapUnitWords[] = {
    "seconds", "second",  "secs",   "sec",   "s",     "tenths",  "tenth",    "now",
    "still",   "and",     "a",      "half",  "bit",   "already", "segundos", "segundo",
    "seg",     "décimos", "décimo", "agora", "ainda", "e",       "meio",     "já"};

template <std::size_t N>
bool listed(const std::string_view (&list)[N], std::string_view word) {
  return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

bool is_side_word_char(char32_t c) {
  return c == '\'' || c == '-' || c == '{' || c == '}' || c == '_' || base::is_alphanumeric(c);
}

SideNames side_names(const Facts& facts, std::span<const OtherCar> others) {
  SideNames names;
  const auto surname_of = [&](std::string_view key) {
    const std::optional<std::string_view> line = fact_text(facts, key);
    if (!line || text_char_count(surname(*line)) < 2) return std::string();
    return base::to_lower(surname(*line));
  };
  names.ahead = surname_of("driver_ahead");
  names.behind = surname_of("driver_behind");
  for (const OtherCar& car : others)
    if (!car.surname.empty()) names.others.push_back(car.surname);
  return names;
}

// The car a word stands for, if it is a car's placeholder or surname.
std::optional<Subject> car_named_by(std::string_view word, const SideNames& names) {
  if (word.find("{driver_ahead}") != std::string_view::npos) return Subject::car_ahead;
  if (word.find("{driver_behind}") != std::string_view::npos) return Subject::car_behind;
  const auto is = [&](std::string_view name) {
    return !name.empty() && (word == name || (word.size() == name.size() + 2 &&
                                              word.starts_with(name) && word.ends_with("'s")));
  };
  if (is(names.ahead)) return Subject::car_ahead;
  if (is(names.behind)) return Subject::car_behind;
  for (const std::string_view other : names.others)
    if (is(other)) return Subject::other_car;
  return std::nullopt;
}

// The one car a sentence names, or another car when it names several or one
// that is neither beside the driver; none when it names no car.
Subject car_of_sentence(std::string_view sentence, const SideNames& names) {
  std::optional<Subject> found;
  for (const std::string_view word : split_runs(sentence, is_side_word_char)) {
    const std::optional<Subject> car = car_named_by(word, names);
    if (!car) continue;
    if (found && *found != *car) return Subject::other_car;
    found = car;
  }
  return found.value_or(Subject::none);
}

bool ends_clause(std::string_view text, std::size_t at) {
  const char c = text[at];
  if (c != ',' && c != ';' && c != '.' && c != '!' && c != '?') return false;
  return at + 1 == text.size() || text[at + 1] == ' ';
}

bool ends_sentence(std::string_view text, std::size_t at) {
  const char c = text[at];
  return (c == '.' || c == '!' || c == '?') && (at + 1 == text.size() || text[at + 1] == ' ');
}

// Who the clause that holds the gap at `at` is about: its first word that is
// the driver, a car or a pronoun, a pronoun standing for the car its
// sentence names; a clause with none is about the one car its sentence names.
struct GapSubject {
  Subject who = Subject::none;
  bool in_clause = false;  // said by a word of the clause itself
};

GapSubject gap_subject(std::string_view lower, std::size_t at, const SideNames& names) {
  std::size_t clause_start = 0;
  std::size_t sentence_start = 0;
  for (std::size_t i = 0; i < at; ++i) {
    if (ends_clause(lower, i)) clause_start = i + 1;
    if (ends_sentence(lower, i)) sentence_start = i + 1;
  }
  for (const std::string_view joiner : {std::string_view(" and "), std::string_view(" e ")}) {
    const std::size_t join = lower.substr(0, at).rfind(joiner);
    if (join != std::string_view::npos && join + joiner.size() > clause_start)
      clause_start = join + joiner.size();
  }
  std::size_t sentence_end = at;
  while (sentence_end < lower.size() && !ends_sentence(lower, sentence_end)) ++sentence_end;
  const std::string_view sentence = lower.substr(sentence_start, sentence_end - sentence_start);
  for (const std::string_view word :
       split_runs(lower.substr(clause_start, at - clause_start), is_side_word_char)) {
    if (listed(kDriverWords, word)) return {Subject::driver, true};
    if (const std::optional<Subject> car = car_named_by(word, names)) return {*car, true};
    if (listed(kPronouns, word)) {
      const Subject car = car_of_sentence(sentence, names);
      return {car == Subject::none ? Subject::other_car : car, true};
    }
  }
  return {car_of_sentence(sentence, names), false};
}

Object side_word_object(std::string_view lower, std::size_t word_end, const SideNames& names) {
  std::string_view rest = lower.substr(word_end);
  for (const std::string_view preposition : kObjectPrepositions) {
    if (rest.starts_with(preposition)) {
      rest.remove_prefix(preposition.size() - 1);
      break;
    }
  }
  if (!rest.starts_with(' ')) return Object::none;
  rest.remove_prefix(1);
  if (rest.starts_with("a gente")) return Object::driver;
  const std::vector<std::string_view> words = split_runs(rest, is_side_word_char);
  if (words.empty()) return Object::none;
  const std::string_view next = words.front();
  if (!rest.starts_with(next)) return Object::none;  // a mark comes first
  if (listed(kDriverObjects, next)) return Object::driver;
  if (listed(kCarObjects, next) || car_named_by(next, names)) return Object::car;
  return Object::none;
}

bool only_gap_units(std::string_view between) {
  for (const std::string_view word : split_runs(between, is_side_word_char))
    if (!listed(kGapUnitWords, word) && !has_ascii_digit(word)) return false;
  return true;
}

struct FoundSideWord {
  std::size_t at = 0;  // in the text
  std::string_view word;
  Side side = Side::ahead;
};

// The first side word less than kSideWordReach bytes into the tail after the
// gap that ends at `from`; the tail ends at the first , . ! ; or ?.
std::optional<FoundSideWord> side_word_after(std::string_view lower, std::size_t from,
                                             const PhraseBook& book) {
  const std::size_t tail_end = lower.find_first_of(",.!;?", from);
  const std::string_view tail = lower.substr(
      from, tail_end == std::string_view::npos ? std::string_view::npos : tail_end - from);
  std::optional<FoundSideWord> chosen;
  for (const Side side : {Side::ahead, Side::behind}) {
    for (const std::string_view word : side == Side::ahead ? book.ahead : book.behind) {
      const std::size_t start = tail.find(word);
      if (word.empty() || start == std::string_view::npos || start >= kSideWordReach) continue;
      if (!chosen || from + start < chosen->at ||
          (from + start == chosen->at && word < chosen->word))
        chosen = FoundSideWord{from + start, word, side};
    }
  }
  return chosen;
}

// The side word made the other side's, keeping the grammar: "behind you"
// becomes "ahead of you", "ahead of you" becomes "behind you".
void turn_side_word(std::string& text, const FoundSideWord& found, std::string_view right,
                    Object object) {
  std::size_t length = found.word.size();
  std::string replacement(right);
  const std::string_view rest = std::string_view(text).substr(found.at + length);
  if (right == "behind" && rest.starts_with(" of ")) length += 3;
  if (right == "ahead" && object != Object::none && !rest.starts_with(" of ")) replacement += " of";
  text.replace(found.at, length, replacement);
}

// Each gap placeholder with a side word after it: where the words put the
// gap's car on the other side of the gap, the side word is turned only when
// the clause is about the car whose side it then names; with both gaps the
// same the placeholder follows the words; otherwise the line is rejected.
bool gaps_fit_their_side_words(std::string& text, const Facts& facts, const PhraseBook& book,
                               const SideNames& names) {
  static constexpr std::pair<std::string_view, Side> kGaps[] = {{"{gap_ahead}", Side::ahead},
                                                                {"{gap_behind}", Side::behind}};
  const std::optional<std::string_view> ahead_gap = fact_text(facts, "gap_ahead");
  const bool same_gaps = ahead_gap && ahead_gap == fact_text(facts, "gap_behind");
  std::size_t p = 0;
  for (;;) {
    std::size_t at = std::string::npos;
    const std::pair<std::string_view, Side>* gap = nullptr;
    for (const auto& candidate : kGaps) {
      const std::size_t found = text.find(candidate.first, p);
      if (found < at) {
        at = found;
        gap = &candidate;
      }
    }
    if (gap == nullptr) return true;
    p = at + gap->first.size();
    const std::string lower = lowercase_same_length(text);
    const std::optional<FoundSideWord> word = side_word_after(lower, p, book);
    if (!word) continue;
    const Object object = side_word_object(lower, word->at + word->word.size(), names);
    const GapSubject subject = gap_subject(lower, at, names);
    // A noun between the gap and the side word is the car the word places:
    // "{gap_ahead} to the car ahead", "{gap_behind} do Driver 20 atrás".
    const bool about_subject = only_gap_units(std::string_view(lower).substr(p, word->at - p));
    Side car_side = word->side;
    if (about_subject && object == Object::car) {
      // One car measured from another says nothing of the driver's gaps.
      if (subject.in_clause && subject.who != Subject::driver) continue;
      car_side = other_side(word->side);  // "(you're) {gap_ahead} behind him"
    } else if (about_subject && object == Object::none && subject.who == Subject::driver) {
      car_side = other_side(word->side);  // "you're {gap_behind} ahead"
    }
    if (car_side == gap->second) continue;
    const Subject gap_car = gap->second == Side::ahead ? Subject::car_ahead : Subject::car_behind;
    if (about_subject && object != Object::car && subject.who == gap_car) {
      turn_side_word(text, *word,
                     gap->second == Side::ahead ? book.ahead.front() : book.behind.front(), object);
      continue;
    }
    if (!same_gaps) return false;
    const std::string_view other = gap->second == Side::ahead ? "{gap_behind}" : "{gap_ahead}";
    text.replace(at, gap->first.size(), other);
    p = at + other.size();
  }
}

}  // namespace

std::optional<std::string> claims_line_side_checks(std::string_view text, const Facts& facts,
                                                   const PhraseBook& book, bool possessive) {
  return claims_line_side_checks(text, DerivedFacts{facts}, book, possessive);
}

std::optional<std::string> claims_line_side_checks(std::string_view text,
                                                   const DerivedFacts& derived,
                                                   const PhraseBook& book, bool possessive) {
  const Facts& facts = derived.facts;
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(text, lower_buffer, lower_spill);
  if (!sentences_pass(lower, book)) return std::nullopt;
  // The gaps' side words are turned as they are read, so with a gap every car
  // counts; without one, only the cars the clauses can name.
  const bool gaps = contains(text, "{gap_");
  const std::vector<OtherCar> others = gaps ? other_cars(derived) : other_cars(derived, lower);
  if (!clauses_pass(lower, others, book, possessive)) return std::nullopt;
  std::string fixed(text);
  if (!gaps) return fixed;
  if (!gaps_fit_their_side_words(fixed, facts, book, side_names(facts, others)))
    return std::nullopt;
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
    if (line != ahead && line != behind) others.push_back(line);
    return false;
  });
  return others;
}

}  // namespace wendivalo::engine
