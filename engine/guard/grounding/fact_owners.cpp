#include "engine/guard/grounding/fact_owners.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <tuple>

#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

struct Role {
  std::string_view driver_key;
  std::string_view placeholder;
  FactCar car;
};
constexpr Role kRoles[kRoleCount] = {
    {"driver_ahead", "{driver_ahead}", FactCar::ahead},
    {"driver_behind", "{driver_behind}", FactCar::behind},
    {"leader_driver", "{leader_driver}", FactCar::leader},
    {"podium_driver", "{podium_driver}", FactCar::podium},
    {"two_ahead_driver", "{two_ahead_driver}", FactCar::two_ahead},
    {"three_ahead_driver", "{three_ahead_driver}", FactCar::three_ahead},
};

// Words that name a role car. The side words count only when no word of a
// car further off stands with them: "the leader is 3.1 ahead" is the leader.
constexpr std::string_view kAheadWords[] = {
    "ahead",    "in front",     "à frente",    "a frente",   "na frente",      "da frente",
    "next car", "car in front", "pro próximo", "do próximo", "para o próximo", "próximo carro"};
// After "he" with nobody named before, the road ahead is the car ahead's;
// with a role named ("the leader ... up the road") the role holds.
constexpr std::string_view kRoadAheadWords[] = {"up the road", "down the road"};
constexpr std::string_view kBehindWords[] = {"behind",  "atrás",   "atras",
                                             "de trás", "de tras", "back"};
constexpr std::string_view kLeaderWords[] = {"leader*", "líder*",  "lider*",
                                             "leads",   "leading", "lidera*"};
constexpr std::string_view kPodiumWords[] = {"podium", "pódio", "podio"};
constexpr std::string_view kTwoAheadWords[] = {
    "two ahead",     "two places ahead",       "two cars ahead",
    "dois à frente", "duas posições à frente", "dois carros à frente"};
constexpr std::string_view kThreeAheadWords[] = {
    "three ahead",   "three places ahead",     "three cars ahead",
    "três à frente", "três posições à frente", "três carros à frente"};
constexpr std::string_view kClassBestWords[] = {"class best",
                                                "best in class",
                                                "fastest in class",
                                                "quickest in class",
                                                "class's best",
                                                "class fastest",
                                                "class record",
                                                "melhor da classe",
                                                "melhor volta da classe",
                                                "mais rápido da classe",
                                                "mais rápida da classe",
                                                "recorde da classe"};
constexpr std::string_view kReferenceWords[] = {"reference", "referência", "referencia"};

struct RoleWords {
  std::span<const std::string_view> words;
  FactCar car;
};
constexpr RoleWords kFarRoleWords[] = {
    {kLeaderWords, FactCar::leader},        {kPodiumWords, FactCar::podium},
    {kTwoAheadWords, FactCar::two_ahead},   {kThreeAheadWords, FactCar::three_ahead},
    {kClassBestWords, FactCar::class_best}, {kReferenceWords, FactCar::reference},
};

constexpr std::string_view kCarPartWords[] = {"tyre*", "tire*",  "pneu*",     "brake*", "freio*",
                                              "disc*", "disco*", "pastilha*", "axle",   "eixo",
                                              "wing",  "asa",    "suspens*"};

constexpr std::string_view kHeWords[] = {"he",   "him",  "his", "she",  "her", "ele",
                                         "dele", "nele", "ela", "dela", "nela"};
constexpr std::string_view kYouWords[] = {"you", "your", "yours", "você", "voce",  "seu",
                                          "sua", "tu",   "we",    "our",  "nosso", "nossa"};

bool word_bounded(std::string_view text, std::size_t at, std::size_t end) {
  return !alphanumeric_before(text, at) && !alphanumeric_at(text, end);
}

void add_mentions(std::vector<CarMention>& out, const PhraseSearchText& prepared,
                  std::string_view name, CarSet cars, bool bounded) {
  // Most names of a field are not in the line: a pair of bytes it lacks rules
  // them out before a search.
  if (name.empty() || !text_may_hold(prepared, name)) return;
  const std::string_view text = prepared.text;
  for (std::size_t at = text.find(name); at != std::string_view::npos;
       at = text.find(name, at + name.size())) {
    const std::size_t end = at + name.size();
    if (!bounded || word_bounded(text, at, end)) out.push_back({at, end, cars});
  }
}

CarSet mentions_in(const CarText& text, TextRange range) {
  CarSet cars = 0;
  for (const CarMention& m : text.mentions)
    if (m.at >= range.begin && m.end <= range.end) cars |= m.cars;
  return cars;
}

template <typename HasWord>
CarSet role_words_in(const PhraseSearchText& lower, bool car_parts, const HasWord& has) {
  CarSet cars = 0;
  for (const RoleWords& role : kFarRoleWords)
    if (has(lower, role.words)) cars |= car_bit(role.car);
  if (cars != 0 || car_parts) return cars;
  if (has(lower, kAheadWords)) cars |= car_bit(FactCar::ahead);
  if (has(lower, kBehindWords)) cars |= car_bit(FactCar::behind);
  return cars;
}

// The cars of the last name or placeholder before `before`.
CarSet last_mention_before(const CarText& text, std::size_t before) {
  CarSet cars = 0;
  for (const CarMention& m : text.mentions)
    if (m.end <= before) cars = m.cars;
  return cars;
}

template <typename HasWord>
unsigned lap_kinds_in(const PhraseSearchText& lower, const HasWord& has) {
  unsigned kinds = 0;
  for (LapKind kind : {LapKind::last, LapKind::best, LapKind::average, LapKind::target})
    if (has(lower, lap_kind_words(kind))) kinds |= 1u << static_cast<unsigned>(kind);
  return kinds;
}

// `part` is prepared only when asked: most clauses name a car before.
template <typename HasWord>
CarSet cars_said(const CarText& text, const PlaceRanges& at_place, const PhraseSearchText* part,
                 const PhraseSearchText& clause, const PhraseSearchText& sentence,
                 const HasWord& has) {
  // "pneus da frente", "freios ... 360 atrás": with a part of the car in the
  // sentence, the side words are its axles, not the cars around.
  const bool car_parts = has(sentence, kCarPartWords);
  CarSet cars = mentions_in(text, at_place.part);
  if (cars == 0) cars = mentions_in(text, at_place.clause);
  if (cars == 0) {
    if (part != nullptr) {
      cars = role_words_in(*part, car_parts, has);
    } else {
      cars = role_words_in(phrase_search_text(slice(text.lower, at_place.part)), car_parts, has);
    }
  }
  if (cars == 0) cars = role_words_in(clause, car_parts, has);
  if (cars == 0 && has(clause, kHeWords)) {
    cars = last_mention_before(text, at_place.clause.begin);
    if (cars == 0) cars = has(clause, kRoadAheadWords) ? car_bit(FactCar::ahead) : kAnyRival;
  }
  const bool you = has(clause, kYouWords);
  if (cars != 0) return you ? static_cast<CarSet>(cars | car_bit(FactCar::driver)) : cars;
  if (you) return car_bit(FactCar::driver);
  return static_cast<CarSet>(car_bit(FactCar::driver) | mentions_in(text, at_place.sentence) |
                             role_words_in(sentence, car_parts, has));
}

const auto kPlainHas = [](const PhraseSearchText& lower, std::span<const std::string_view> words) {
  return text_has_word(lower, words);
};

// text_has_word, its answers kept in `answers` for the line.
auto answered_by(WordAnswers& answers) {
  return [&answers](const PhraseSearchText& lower, std::span<const std::string_view> list) {
    return text_has_word(lower, list, answers);
  };
}

std::size_t answer_slot(const char* text, std::uint32_t size, const std::string_view* words) {
  std::uint64_t h = reinterpret_cast<std::uintptr_t>(text) * 0x9E3779B97F4A7C15ull;
  h ^= (reinterpret_cast<std::uintptr_t>(words) + size) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<std::size_t>(h ^ (h >> 31));
}

bool lap_kind_fits(unsigned kinds, LapKind kind) {
  if (kind == LapKind::none) return true;
  if (kinds == 0) return kind == LapKind::last || kind == LapKind::best;
  return (kinds & (1u << static_cast<unsigned>(kind))) != 0;
}

}  // namespace

TextRange range_around(std::string_view text, std::size_t at,
                       std::span<const std::string_view> separators) {
  // The nearest ends either way, walked once: no search of the whole line
  // for each separator. A byte no separator ends (or begins) with is passed
  // over on one test.
  std::array<bool, 256> last_bytes{};
  std::array<bool, 256> first_bytes{};
  for (std::string_view sep : separators) {
    if (sep.empty()) continue;
    last_bytes[static_cast<unsigned char>(sep.back())] = true;
    first_bytes[static_cast<unsigned char>(sep.front())] = true;
  }
  const auto ends_at = [&](std::size_t end) {
    if (!last_bytes[static_cast<unsigned char>(text[end - 1])]) return false;
    for (std::string_view sep : separators)
      if (end >= sep.size() && text[end - 1] == sep.back() &&
          std::equal(sep.begin(), sep.end(), text.begin() + (end - sep.size())))
        return true;
    return false;
  };
  const auto starts_at = [&](std::size_t start) {
    if (!first_bytes[static_cast<unsigned char>(text[start])]) return false;
    for (std::string_view sep : separators)
      if (text[start] == sep.front() && text.size() - start >= sep.size() &&
          std::equal(sep.begin(), sep.end(), text.begin() + start))
        return true;
    return false;
  };
  at = std::min(at, text.size());
  TextRange range{0, text.size()};
  for (std::size_t end = at; end > 0; --end) {
    if (ends_at(end)) {
      range.begin = end;
      break;
    }
  }
  for (std::size_t start = at; start < text.size(); ++start) {
    if (starts_at(start)) {
      range.end = start;
      break;
    }
  }
  return range;
}

namespace {

// From `at` one way to the first sentence mark and a space: the clause's
// edge (the first mark of a clause met) and the sentence's on that side.
// Every separator is a mark and a space, and each sentence's mark is a
// clause's too.
void edges_from(std::string_view line, std::size_t at, bool backward, std::size_t& clause_edge,
                std::size_t& sentence_edge) {
  const auto clause_mark = [](char c) {
    return c == ',' || c == ';' || c == '.' || c == ':' || c == '?' || c == '!';
  };
  const auto sentence_mark = [](char c) { return c == '.' || c == '?' || c == '!'; };
  bool clause_met = false;
  // The separator whose mark is at `mark`; true once it ends the sentence.
  const auto separator_at = [&](std::size_t mark) {
    if (line[mark + 1] != ' ') return false;
    const std::size_t edge = backward ? mark + 2 : mark;
    if (!clause_met && clause_mark(line[mark])) {
      clause_edge = edge;
      clause_met = true;
    }
    if (!sentence_mark(line[mark])) return false;
    sentence_edge = edge;
    return true;
  };
  if (backward) {
    for (std::size_t end = at; end >= 2; --end)
      if (separator_at(end - 2)) return;
  } else {
    for (std::size_t mark = at; mark + 1 < line.size(); ++mark)
      if (separator_at(mark)) return;
  }
}

}  // namespace

PlaceRanges place_ranges(std::string_view line, std::size_t at) {
  // What range_around gives with the clause and sentence separators (a mark
  // and a space) and then the joiners, with one walk each way.
  at = std::min(at, line.size());
  PlaceRanges out;
  out.sentence = {0, line.size()};
  out.clause = {0, line.size()};
  edges_from(line, at, true, out.clause.begin, out.sentence.begin);
  edges_from(line, at, false, out.clause.end, out.sentence.end);
  // The joiners " e " and " and " within the clause.
  const std::string_view clause = slice(line, out.clause);
  const std::size_t in_clause = at - out.clause.begin;
  const auto joined_before = [&](std::size_t end) {
    const std::string_view head = clause.substr(0, end);
    return head.ends_with(" e ") || head.ends_with(" and ");
  };
  const auto joined_after = [&](std::size_t start) {
    const std::string_view tail = clause.substr(start);
    return tail.starts_with(" e ") || tail.starts_with(" and ");
  };
  out.part = out.clause;
  for (std::size_t end = in_clause; end >= 3; --end) {
    if (clause[end - 1] == ' ' && joined_before(end)) {
      out.part.begin = out.clause.begin + end;
      break;
    }
  }
  for (std::size_t start = in_clause; start + 3 <= clause.size(); ++start) {
    if (clause[start] == ' ' && joined_after(start)) {
      out.part.end = out.clause.begin + start;
      break;
    }
  }
  return out;
}

FactCar role_car(std::size_t role) { return kRoles[role].car; }

std::string_view role_driver_key(std::size_t role) { return kRoles[role].driver_key; }

// Reads only the role cars' driver facts, `drivers` and `rivals`: the kept
// car names (derived_car_names) are taken again while those stay the same.
CarNames car_names_of(const DerivedFacts& derived) {
  CarNames names;
  for (std::size_t i = 0; i < kRoleCount; ++i)
    if (const std::optional<std::string_view> name =
            fact_text(derived.facts, kRoles[i].driver_key)) {
      // A surname with digits ("Driver 17") is found with the whole name
      // only: the digits alone are as likely a number.
      const std::string_view surname = last_white_space_word(*name);
      if (has_ascii_digit(surname)) {
        names.role_labels[i] = lowercase_same_length(*name);
      } else if (surname.size() >= 2) {
        names.role_surnames[i] = lowercase_same_length(surname);
      }
    }
  const auto is_role = [&](std::string_view surname) {
    return std::find(names.role_surnames.begin(), names.role_surnames.end(), surname) !=
           names.role_surnames.end();
  };
  // The sizes and first bytes first: most surnames differ in both.
  const auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && a[0] == b[0] && a == b;
  };
  names.other_surnames.reserve(derived_rival_rows(derived).size() +
                               derived_driver_rows(derived).size());
  // The kept surnames by their length and end bytes: a surname of a slot no
  // kept one has is surely new, so a field's names are compared only on a
  // shared slot, not each with all before it.
  std::bitset<1024> kept_slots;
  const auto slot = [](std::string_view surname) {
    return (surname.size() * 131 + static_cast<unsigned char>(surname.front()) * 31 +
            static_cast<unsigned char>(surname.back())) %
           1024;
  };
  const auto add_others = [&](std::span<const NameRow> rows,
                              std::span<const LoweredSurname> lowered) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::string_view surname = rows[r].surname;
      if (surname.size() < 3 || has_ascii_digit(surname)) continue;
      const std::string& lower = surname_same_length(lowered[r]);
      if (is_role(lower)) continue;
      const std::size_t at = slot(lower);
      const auto known = [&](const std::string& other) { return same(other, lower); };
      if (kept_slots[at] &&
          std::any_of(names.other_surnames.begin(), names.other_surnames.end(), known))
        continue;
      kept_slots[at] = true;
      names.other_surnames.push_back(lower);
    }
  };
  add_others(derived_rival_rows(derived), derived_rival_surnames(derived));
  add_others(derived_driver_rows(derived), derived_driver_surnames(derived));
  if (const std::optional<std::string_view> my_class = fact_text(derived.facts, "my_class");
      my_class && my_class->size() >= 2)
    names.class_name = lowercase_same_length(*my_class);
  return names;
}

CarNames car_names_of(const Facts& facts) { return derived_car_names(DerivedFacts{facts}); }

CarText car_text_of(std::string_view text, std::string_view lower, const CarNames& names) {
  CarText out{text, lower, {}};
  const PhraseSearchText prepared = phrase_search_text(lower);
  for (std::size_t i = 0; i < kRoleCount; ++i) {
    const CarSet cars = car_bit(kRoles[i].car);
    add_mentions(out.mentions, prepared, kRoles[i].placeholder, cars, false);
    add_mentions(out.mentions, prepared, names.role_surnames[i], cars, true);
    add_mentions(out.mentions, prepared, names.role_labels[i], cars, true);
    add_mentions(out.mentions, prepared, names.role_tokens[i], cars, false);
  }
  // One driver may hold two roles (the leader is the car ahead).
  for (std::size_t i = 0; i < out.mentions.size(); ++i)
    for (std::size_t j = 0; j < out.mentions.size(); ++j)
      if (out.mentions[i].at == out.mentions[j].at && out.mentions[i].end == out.mentions[j].end)
        out.mentions[i].cars |= out.mentions[j].cars;
  for (const std::string& surname : names.other_surnames)
    add_mentions(out.mentions, prepared, surname, kOtherRival, true);
  // The class named by its name with a best lap ("a melhor volta da GT3") is
  // the class's best, as "class best" is.
  std::vector<CarMention> classes;
  add_mentions(classes, prepared, names.class_name, car_bit(FactCar::class_best), true);
  for (const CarMention& mention : classes) {
    const PlaceRanges place = place_ranges(lower, mention.at);
    if (text_has_word(slice(lower, place.clause), lap_kind_words(LapKind::best)))
      out.mentions.push_back(mention);
  }
  std::sort(out.mentions.begin(), out.mentions.end(),
            [](const CarMention& a, const CarMention& b) { return a.at < b.at; });
  return out;
}

CarSet cars_said_of(const CarText& text, const PlaceRanges& at_place) {
  // Each text is searched for many word lists: its byte pairs are taken once.
  const PhraseSearchText clause = phrase_search_text(slice(text.lower, at_place.clause));
  const PhraseSearchText sentence = phrase_search_text(slice(text.lower, at_place.sentence));
  return cars_said(text, at_place, nullptr, clause, sentence, kPlainHas);
}

CarSet cars_said_of(const CarText& text, const PlaceRanges& place, const PlaceWords& words,
                    WordAnswers& answers) {
  return cars_said(text, place, &words.part, words.clause, words.sentence, answered_by(answers));
}

namespace {

bool remembered(const PhraseSearchText& lower, std::span<const std::string_view> words,
                WordAnswers& answers) {
  const char* const text = lower.text.data();
  const auto size = static_cast<std::uint32_t>(lower.text.size());
  // A quarter of the slots stays empty, so a probe always ends.
  constexpr std::size_t kFull = std::tuple_size_v<decltype(answers.slots)> * 3 / 4;
  for (std::size_t slot = answer_slot(text, size, words.data());; ++slot) {
    WordAnswers::Answer& answer = answers.slots[slot % answers.slots.size()];
    if (answer.words == nullptr) {
      const bool has = text_has_word(lower, words);
      if (answers.used < kFull) {
        answer = {text, words.data(), size, static_cast<std::uint32_t>(words.size()), has};
        ++answers.used;
      }
      return has;
    }
    if (answer.text == text && answer.size == size && answer.words == words.data() &&
        answer.count == words.size())
      return answer.has;
  }
}

}  // namespace

bool text_has_word(const PhraseSearchText& lower, std::span<const std::string_view> words,
                   WordAnswers& answers) {
  if (lower.text.empty() || words.data() == nullptr || words.size() > 0xFFFFFFFFu ||
      lower.text.size() > 0xFFFFFFFFu)
    return text_has_word(lower, words);
  return remembered(lower, words, answers);
}

bool fact_car_fits(CarSet cars, const KeyMeaning& key) {
  if (key.car == FactCar::none) return true;
  if ((cars & car_bit(key.car)) != 0) return true;
  if (key.car == FactCar::driver) return false;
  if ((cars & kAnyRival) != 0) return true;
  return key.meaning && key.meaning->rivals_only && (cars & kRivalCars) == 0;
}

namespace {

// The owner of a lap time said of `cars`: the kinds of lap the clause names,
// else the sentence's.
template <typename HasWord>
LapTimeOwner owner_of(CarSet cars, const PhraseSearchText& clause, const PhraseSearchText& sentence,
                      const HasWord& has) {
  LapTimeOwner owner;
  owner.cars = cars;
  owner.clause = clause.text;
  owner.sentence = sentence.text;
  owner.kinds = lap_kinds_in(clause, has);
  if (owner.kinds == 0) owner.kinds = lap_kinds_in(sentence, has);
  return owner;
}

}  // namespace

LapTimeOwner lap_time_owner(const CarText& text, const PlaceRanges& at_place) {
  const PhraseSearchText clause = phrase_search_text(slice(text.lower, at_place.clause));
  const PhraseSearchText sentence = phrase_search_text(slice(text.lower, at_place.sentence));
  return owner_of(cars_said(text, at_place, nullptr, clause, sentence, kPlainHas), clause, sentence,
                  kPlainHas);
}

LapTimeOwner lap_time_owner(CarSet cars, const PlaceWords& words, WordAnswers& answers) {
  return owner_of(cars, words.clause, words.sentence, answered_by(answers));
}

bool lap_time_fits(const LapTimeOwner& owner, const KeyMeaning& key) {
  if (!key.meaning || key.unit != FactUnit::lap_time) return false;
  if (!fact_car_fits(owner.cars, key) || !lap_kind_fits(owner.kinds, key.lap_kind)) return false;
  return key.also.empty() || text_has_word(owner.clause, key.also) ||
         text_has_word(owner.sentence, key.also);
}

bool text_has_word(std::string_view lower, std::span<const std::string_view> words) {
  return !lower.empty() && has_phrase_at_word_bounds(lower, words);
}

bool text_has_word(const PhraseSearchText& lower, std::span<const std::string_view> words) {
  return !lower.text.empty() && has_phrase_at_word_bounds(lower, words);
}

bool text_names_meaning(std::string_view lower, const FactMeaning& meaning) {
  return text_names_meaning(phrase_search_text(lower), meaning);
}

bool text_names_meaning(const PhraseSearchText& lower, const FactMeaning& meaning) {
  if (text_has_word(lower, meaning.words)) return true;
  return !meaning.weak_words.empty() && text_has_word(lower, meaning.weak_words) &&
         !text_has_word(lower, meaning.unless);
}

}  // namespace wendivalo::engine
