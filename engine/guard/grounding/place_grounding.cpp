#include "engine/guard/grounding/place_grounding.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/place_ordinals.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/spoken_numbers.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

constexpr std::string_view kPlaceKeys[] = {"class_place",  "start_class_place", "leader_place",
                                           "podium_place", "two_ahead_place",   "three_ahead_place",
                                           "place"};

// Invented for the prompt: ordinary surnames no real field is likely to hold.
constexpr std::string_view kExampleSurnames[] = {"Almeida", "Becker",    "Carvalho",
                                                 "Duarte",  "Fischer",   "Lindgren",
                                                 "Moreau",  "Whitfield", "Petrov"};

constexpr std::string_view kNameFactKeys[] = {"rivals", "class_ahead", "driver_ahead",
                                              "driver_behind"};

// The rivals whose place the facts hold, with the driver fact that names each.
struct PlaceRole {
  std::string_view place_key;
  std::string_view driver_key;
  std::string_view placeholder;
};
constexpr PlaceRole kPlaceRoles[] = {
    {"leader_place", "leader_driver", "{leader_driver}"},
    {"podium_place", "podium_driver", "{podium_driver}"},
    {"two_ahead_place", "two_ahead_driver", "{two_ahead_driver}"},
    {"three_ahead_place", "three_ahead_driver", "{three_ahead_driver}"},
};
constexpr std::size_t kLeaderRole = 0;
constexpr std::size_t kPodiumRole = 1;

// Lower case, matched at word bounds.
constexpr std::string_view kLeaderWords[] = {"leader", "líder", "lider"};
constexpr std::string_view kPodiumWords[] = {"podium", "pódio", "podio"};
constexpr std::string_view kDriverWords[] = {"you",  "your", "yours", "você",
                                             "voce", "seu",  "sua",   "tu"};
constexpr std::string_view kOtherCarWords[] = {"he",  "him",  "his", "she", "her",
                                               "ele", "dele", "ela", "dela"};
constexpr std::string_view kStartWords[] = {"start*", "grid", "larg*"};
// Lists of other cars whose places the facts do not hold.
constexpr std::string_view kOtherDriverKeys[] = {"driver_ahead", "driver_behind", "rivals",
                                                 "class_ahead", "drivers"};
constexpr std::string_view kClauseSeparators[] = {", ", "; ", " and ", " e ", " but ", " mas "};

bool has_word(std::string_view lower, std::span<const std::string_view> words) {
  return find_phrase_at_word_bounds(lower, words).has_value();
}

bool has_name(std::string_view text, std::string_view name) {
  const std::string_view one[] = {name};
  return !name.empty() && find_phrase_at_word_bounds(text, one).has_value();
}

bool holds_letter(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    if (c.ok && base::is_alphabetic(c.code_point)) return true;
    pos += c.length;
  }
  return false;
}

// Whether the text names the driver of one list line, as whole words: the
// whole line, or its last word when that holds a letter (a car number ending
// the line, "Driver 17", is no surname).
bool names_driver_line(std::string_view text, std::string_view line) {
  const std::string_view surname = last_white_space_word(line);
  if (surname.empty()) return false;
  return (holds_letter(surname) && has_name(text, surname)) ||
         has_name(text, base::trim_white_space(line));
}

bool names_any_line(std::string_view text, std::string_view lines) {
  std::size_t start = 0;
  while (start <= lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string_view::npos) end = lines.size();
    if (names_driver_line(text, lines.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

// Which place facts may stand for a place said in one sentence.
struct PlaceSubject {
  bool own = true;                 // the driver's own places
  bool start = false;              // his start place too
  bool overall = false;            // "overall": not his place in class
  std::array<bool, 4> roles = {};  // the rivals of kPlaceRoles
};

// The names of the facts, each list lower-cased the first time it is needed:
// the server does not write them in the game's case ("Moraes" for "MORAES").
struct LowerNames {
  const Facts& facts;
  std::array<std::optional<std::string>, std::size(kPlaceRoles)> roles;
  std::array<std::optional<std::string>, std::size(kOtherDriverKeys)> others;

  std::string_view role(std::size_t i) { return lowered(roles[i], kPlaceRoles[i].driver_key); }
  std::string_view other(std::size_t i) { return lowered(others[i], kOtherDriverKeys[i]); }

 private:
  std::string_view lowered(std::optional<std::string>& cache, std::string_view key) {
    if (!cache) {
      const std::optional<std::string_view> names = fact_text(facts, key);
      cache = names ? lowercase_same_length(*names) : std::string();
    }
    return *cache;
  }
};

// `words` runs from the sentence's start to the end of the clause that holds
// the place, lower-cased: the car named there, before the place or in its
// clause, is the one the place is said of.
PlaceSubject subject_of_words(std::string_view words, std::string_view clause, bool start,
                              LowerNames& names) {
  PlaceSubject subject;
  subject.start = start;
  subject.overall = text_says_overall(clause);
  if (has_word(clause, kDriverWords)) return subject;

  bool other_car = has_word(words, kOtherCarWords) ||
                   words.find("{driver_") != std::string_view::npos ||
                   words.find("_driver}") != std::string_view::npos;
  for (std::size_t i = 0; i < std::size(kPlaceRoles); ++i)
    subject.roles[i] = words.find(kPlaceRoles[i].placeholder) != std::string_view::npos ||
                       names_driver_line(words, names.role(i));
  subject.roles[kLeaderRole] = subject.roles[kLeaderRole] || has_word(words, kLeaderWords);
  subject.roles[kPodiumRole] = subject.roles[kPodiumRole] || has_word(words, kPodiumWords);
  for (bool role : subject.roles) other_car = other_car || role;
  for (std::size_t i = 0; !other_car && i < names.others.size(); ++i)
    other_car = names_any_line(words, names.other(i));
  subject.own = !other_car;
  return subject;
}

bool key_allowed(std::string_view key, const PlaceSubject& subject) {
  if (key == "place") return subject.own;
  if (key == "class_place") return subject.own && !subject.overall;
  if (key == "start_class_place") return subject.own && subject.start && !subject.overall;
  for (std::size_t i = 0; i < std::size(kPlaceRoles); ++i)
    if (key == kPlaceRoles[i].place_key) return subject.roles[i];
  return false;
}

// The clause of `sentence` (cut at commas, semicolons and joining words)
// that holds offset `at`, as [start, end).
std::pair<std::size_t, std::size_t> clause_around(std::string_view lower_sentence, std::size_t at) {
  std::size_t start = 0;
  std::size_t end = lower_sentence.size();
  for (std::string_view separator : kClauseSeparators) {
    const std::size_t before = lower_sentence.rfind(separator, at);
    if (before != std::string_view::npos && before + separator.size() <= at)
      start = std::max(start, before + separator.size());
    const std::size_t after = lower_sentence.find(separator, at);
    if (after != std::string_view::npos) end = std::min(end, after);
  }
  return {start, end};
}

// The place key a token stands for, or none.
struct PlaceLookup {
  std::string_view text;
  const Facts& facts;
  std::string lower;  // the text lower-cased, same length
  std::vector<std::string_view> sentences;
  std::optional<LowerNames> names;

  std::optional<std::string_view> key_for(std::size_t at, std::string_view digits) {
    std::optional<PlaceSubject> subject;
    for (std::string_view key : kPlaceKeys) {
      if (fact_text(facts, key) != digits) continue;
      if (!subject) subject = subject_at(at);
      if (key_allowed(key, *subject)) return key;
    }
    return std::nullopt;
  }

  PlaceSubject subject_at(std::size_t at) {
    if (!names) {
      sentences = guard_split_sentences(text);
      names.emplace(LowerNames{facts, {}, {}});
    }
    std::string_view sentence = text;
    for (std::string_view piece : sentences) {
      const std::size_t from = static_cast<std::size_t>(piece.data() - text.data());
      if (at >= from && at < from + piece.size()) sentence = piece;
    }
    const std::size_t from = static_cast<std::size_t>(sentence.data() - text.data());
    const std::string_view lower_sentence = std::string_view(lower).substr(from, sentence.size());
    const auto [clause_start, clause_end] = clause_around(lower_sentence, at - from);
    return subject_of_words(lower_sentence.substr(0, clause_end),
                            lower_sentence.substr(clause_start, clause_end - clause_start),
                            has_word(lower_sentence, kStartWords), *names);
  }
};

}  // namespace

std::span<const std::string_view> place_fact_keys() { return kPlaceKeys; }

std::span<const std::string_view> prompt_example_surnames() { return kExampleSurnames; }

std::string ground_places(std::string_view text, const Facts& facts) {
  if (facts.empty()) return std::string(text);
  PlaceLookup lookup{text, facts, lowercase_same_length(text), {}, {}};
  const std::vector<PlaceOrdinal> ordinals = place_ordinals(lookup.lower);
  if (ordinals.empty() && text.find('P') == std::string_view::npos) return std::string(text);
  std::optional<bool> overall;
  std::string out;
  out.reserve(text.size() + 16);
  const auto write_key = [&](std::string_view key) {
    if (key == "place") {
      if (!overall) overall = text_says_overall(text);
      if (!*overall) key = "class_place";
    }
    out += "P{";
    out += key;
    out += '}';
  };
  std::size_t pos = 0;
  std::size_t next_ordinal = 0;
  while (pos < text.size()) {
    const std::size_t found = text.find('P', pos);
    if (next_ordinal < ordinals.size() && ordinals[next_ordinal].from <= found) {
      // An ordinal said as a place ("terceiro", "em quinto lugar", "the third
      // place") is written as the place it says, "P{class_place}", with the
      // article and the place noun that went with it.
      const PlaceOrdinal& ordinal = ordinals[next_ordinal++];
      if (ordinal.from < pos) continue;
      const std::optional<std::string_view> key =
          lookup.key_for(ordinal.at, std::to_string(ordinal.place));
      if (!key) continue;
      out.append(text, pos, ordinal.from - pos);
      write_key(*key);
      pos = ordinal.end;
      continue;
    }
    if (found == std::string_view::npos) break;
    out.append(text, pos, found - pos);
    pos = found + 1;
    if (alphanumeric_before(text, found)) {
      out += 'P';
      continue;
    }
    std::size_t end = pos;
    while (end < text.size() && is_ascii_digit(text[end])) ++end;
    const std::optional<std::string_view> key =
        end == pos || alphanumeric_at(text, end)
            ? std::nullopt
            : lookup.key_for(found, text.substr(pos, end - pos));
    if (!key) {
      out += 'P';
      continue;
    }
    write_key(*key);
    pos = end;
  }
  out.append(text, pos);
  return out;
}

bool names_prompt_example_driver(std::string_view line, const Facts& facts) {
  if (facts.empty()) return false;
  bool names_held = false;
  for (std::string_view key : kNameFactKeys) {
    const std::optional<std::string_view> value = fact_text(facts, key);
    if (value && !base::trim_white_space(*value).empty()) names_held = true;
  }
  if (!names_held) return false;
  for (std::string_view surname : kExampleSurnames) {
    if (!has_name(line, surname)) continue;
    bool held = false;
    for (const auto& [key, value] : facts) {
      if (value.find(surname) != std::string::npos) {
        held = true;
        break;
      }
    }
    if (!held) return true;
  }
  return false;
}

}  // namespace wendivalo::engine
