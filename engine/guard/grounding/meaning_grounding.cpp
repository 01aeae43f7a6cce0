#include "engine/guard/grounding/meaning_grounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/numbers.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/text/line_text.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/spoken_numbers.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

constexpr std::string_view kClauseSeparators[] = {", ", "; ", ". ", ": ", "? ", "! "};
constexpr std::string_view kSentenceSeparators[] = {". ", "? ", "! "};
constexpr std::string_view kClauseJoiners[] = {" e ", " and "};
constexpr std::string_view kTurnWords[] = {"curva", "turn", "corner"};
constexpr std::string_view kBrakeWords[] = {"brake", "freio"};
constexpr std::string_view kTyreWords[] = {"tyre", "tire",   "pneu",    "front",
                                           "rear", "frente", "traseir", "dianteir"};
constexpr std::string_view kPressureWords[] = {"press", "calibr"};

// Who a lap time is said of.
constexpr std::string_view kDriverWords[] = {"your", "seu", "sua"};
constexpr std::string_view kDriverLapKeys[] = {"last_lap", "best_lap",         "run_best",
                                               "run_avg",  "history_best_lap", "history_pb_lap"};
struct RivalRole {
  std::string_view driver_key;
  std::array<std::string_view, 3> lap_keys;
};
constexpr RivalRole kRivalRoles[] = {
    {"driver_ahead", {"best_lap_ahead"}},
    {"driver_behind", {"best_lap_behind"}},
    {"leader_driver", {"leader_lap", "leader_last_lap", "leader_best_lap"}},
    {"podium_driver", {"podium_lap"}},
    {"two_ahead_driver", {"two_ahead_lap"}},
    {"three_ahead_driver", {"three_ahead_lap"}},
};

// Counts of laps still to run, or already run.
constexpr std::string_view kLapsLeftWords[] = {"left",   "to go", "remaining", "faltam",  "falta",
                                               "restam", "resta", "restantes", "restante"};
constexpr std::string_view kLapsDoneWords[] = {"done", "completed", "feitas", "completadas",
                                               "concluídas"};
constexpr std::string_view kTankWords[] = {"fuel",     "combustível", "combustivel",
                                           "gasolina", "energy",      "energia"};

bool listed(std::span<const std::string_view> list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

bool is_letter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0x80 && base::is_alphabetic(c));
}

std::string_view trim_leading_white(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    if (!c.ok || !base::is_white_space(c.code_point)) break;
    pos += c.length;
  }
  return text.substr(pos);
}

std::string_view trim_trailing_white(std::string_view text) {
  while (!text.empty()) {
    const base::Utf8Char c = base::utf8_char_before(text, text.size());
    if (!c.ok || !base::is_white_space(c.code_point)) break;
    text.remove_suffix(c.length);
  }
  return text;
}

bool starts_with_any(std::string_view text, std::span<const std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view w) { return text.starts_with(w); });
}

bool has_word(std::string_view lower, std::span<const std::string_view> words) {
  return find_phrase_at_word_bounds(lower, words).has_value();
}

// The byte range around `at` between the separators: from the end of the last
// one that ends at or before `at` to the start of the first one from `at` on.
struct Range {
  std::size_t begin = 0;
  std::size_t end = 0;
};
Range range_around(std::string_view text, std::size_t at,
                   std::span<const std::string_view> separators) {
  Range range{0, text.size()};
  for (std::string_view sep : separators) {
    if (at >= sep.size()) {
      const std::size_t before = text.rfind(sep, at - sep.size());
      if (before != std::string_view::npos)
        range.begin = std::max(range.begin, before + sep.size());
    }
    const std::size_t after = text.find(sep, at);
    if (after != std::string_view::npos) range.end = std::min(range.end, after);
  }
  return range;
}

std::string_view slice(std::string_view text, Range range) {
  return text.substr(range.begin, range.end - range.begin);
}

// Whose lap times a piece of a line speaks of.
struct LapOwner {
  bool driver = false;  // "your best": the driver's own
  unsigned rivals = 0;  // one bit per rival role named
  bool anyone() const { return !driver && rivals == 0; }
};

// A rival of the `rivals` list that no role fact names.
constexpr unsigned kOtherRival = 1u << std::size(kRivalRoles);

// The fact's value, read already, is the number or its seconds text; a label
// number binds only the sector numbers.
bool fact_value_equals(const FactValueContext& context, std::string_view key,
                       std::string_view value) {
  if (context.label && key != "sector_no" && key != "sector_gap_no") return false;
  return value == context.number || value == context.seconds_text;
}

// What the whole line's grounding reads of the facts, taken once per line:
// the numeric facts in key order, and the surnames that name a rival.
struct LineFacts {
  std::vector<std::pair<std::string_view, std::string_view>> numeric;  // key, value
  std::optional<std::string_view> role_surnames[std::size(kRivalRoles)];
  std::vector<std::string_view> rival_surnames;  // of the `rivals` list
};

LineFacts line_facts_of(const Facts& facts) {
  LineFacts line;
  for (std::string_view key : numeric_fact_keys())
    if (const std::optional<std::string_view> value = fact_text(facts, key))
      line.numeric.emplace_back(key, *value);
  for (std::size_t i = 0; i < std::size(kRivalRoles); ++i)
    if (const std::optional<std::string_view> name = fact_text(facts, kRivalRoles[i].driver_key)) {
      const std::string_view surname = last_white_space_word(*name);
      if (!surname.empty()) line.role_surnames[i] = surname;
    }
  std::string_view rivals = fact_text(facts, "rivals").value_or("");
  while (!rivals.empty()) {
    const std::size_t feed = rivals.find('\n');
    std::string_view row = rivals.substr(0, feed);
    if (row.ends_with('\r')) row.remove_suffix(1);
    const std::string_view surname = last_white_space_word(row);
    if (!surname.empty()) line.rival_surnames.push_back(surname);
    rivals.remove_prefix(feed == std::string_view::npos ? rivals.size() : feed + 1);
  }
  return line;
}

// A driver line is named by its last word (the whole line holds it too).
unsigned named_rival_roles(std::string_view piece, std::string_view lower_piece,
                           const LineFacts& line, const PhraseBook& book) {
  const std::span<const std::string_view> role_words[] = {book.ahead, book.behind, book.leader};
  unsigned mask = 0;
  for (std::size_t i = 0; i < std::size(kRivalRoles); ++i) {
    const std::optional<std::string_view>& surname = line.role_surnames[i];
    const bool by_name = surname && piece.find(*surname) != std::string_view::npos;
    const bool by_word = i < std::size(role_words) && has_word(lower_piece, role_words[i]);
    if (by_name || by_word) mask |= 1u << i;
  }
  if (mask != 0) return mask;
  for (std::string_view surname : line.rival_surnames)
    if (piece.find(surname) != std::string_view::npos) return kOtherRival;
  return 0;
}

LapOwner lap_owner_of(std::string_view piece, std::string_view lower_piece, const LineFacts& line,
                      const PhraseBook& book) {
  LapOwner owner;
  owner.rivals = named_rival_roles(piece, lower_piece, line, book);
  owner.driver = owner.rivals == 0 && has_word(lower_piece, kDriverWords);
  return owner;
}

bool lap_key_fits_owner(std::string_view key, const LapOwner& owner) {
  if (owner.anyone() || !is_lap_time_key(key)) return true;
  if (owner.driver) return listed(kDriverLapKeys, key);
  for (std::size_t i = 0; i < std::size(kRivalRoles); ++i)
    if ((owner.rivals & (1u << i)) != 0 && listed(kRivalRoles[i].lap_keys, key)) return true;
  return false;
}

// What one number of the line is, from the words around it.
struct NumberSite {
  std::string_view number;
  std::string seconds_text;
  std::optional<double> value;
  std::optional<std::string> lap_form;
  std::string_view rest;      // lower case
  std::string_view clause;    // lower case
  std::string_view sentence;  // lower case
  std::string_view before;    // the text copied since the previous number, as written
  bool label = false;
  bool bare = false;
  bool delta = false;
  bool gap = false;
  // The meaning of counts and lap times.
  bool laps_count = false;
  bool laps_left = false;
  bool laps_done = false;
  bool tank = false;
  LapOwner owner;
};

// A key the number's meaning allows, whatever the value says.
bool meaning_allows(const NumberSite& site, std::string_view key) {
  if (site.laps_count && site.laps_left)
    return key == "laps_left" || (site.tank && (key == "fuel_laps" || key == "energy_laps"));
  if (site.laps_count && site.laps_done) return key == "laps_done";
  if (site.laps_left && key == "laps_done") return false;
  if (site.laps_done && key == "laps_left") return false;
  return lap_key_fits_owner(key, site.owner);
}

bool passes_context_filter(const NumberSite& site, bool gbm, std::string_view key) {
  if (!gbm) return true;
  if (site.gap) return is_gap_fact_key(key);
  if (site.delta) return key != "gap_ahead" && key != "gap_behind";
  return true;
}

bool has_lap_time_value(const Facts& facts, std::string_view lap_form) {
  for (std::string_view key : lap_time_keys())
    if (fact_text(facts, key) == lap_form) return true;
  return false;
}

bool is_rate(std::string_view rest, const PhraseBook& book) {
  const std::string_view cuts[] = {book.seconds_word, book.second_word, "seconds", "second", "s "};
  for (std::string_view cut : cuts) {
    if (!cut.empty() && rest.starts_with(cut)) {
      rest.remove_prefix(cut.size());
      break;
    }
  }
  return starts_with_any(trim_leading_white(rest), book.per_lap);
}

// Whether a maximal run of letters of the text is exactly the word.
bool has_letter_run(std::string_view text, std::string_view word) {
  if (word.empty()) return false;
  std::size_t run = std::string_view::npos;
  for (std::size_t pos = 0;;) {
    bool letter = false;
    std::size_t length = 1;
    if (pos < text.size()) {
      const base::Utf8Char c = base::utf8_char_at(text, pos);
      letter = c.ok && is_letter(c.code_point);
      length = c.length;
    }
    if (letter) {
      if (run == std::string_view::npos) run = pos;
    } else {
      if (run != std::string_view::npos && text.substr(run, pos - run) == word) return true;
      run = std::string_view::npos;
    }
    if (pos >= text.size()) return false;
    pos += length;
  }
}

std::optional<std::string_view> bound_key(const NumberSite& site, const Facts& facts,
                                          const LineFacts& line, bool gbm, bool label_binds,
                                          bool pressure_switch, std::string_view lower_line) {
  const FactValueContext exact{facts, site.number, site.seconds_text, site.label};

  // A setting name decides alone.
  if (label_binds) {
    const std::string word =
        lowercase_same_length(last_white_space_word(trim_trailing_white(site.before)));
    if (const std::optional<std::string_view> key = setting_label_key(word)) {
      if (fact_text(facts, *key) == site.number) return key;
      return std::nullopt;
    }
  }

  // The keys whose value is the number, in key order: the three searches
  // below read only these, so each fact is looked up once per number.
  std::vector<std::string_view> equal_keys;
  for (const auto& [key, value] : line.numeric)
    if (fact_value_equals(exact, key, value)) equal_keys.push_back(key);

  // Said with the fact's own unit.
  for (std::string_view key : equal_keys) {
    if (!meaning_allows(site, key)) continue;
    const std::optional<UnitGroup> group = number_unit_after(key);
    if (!group) continue;
    for (std::string_view word : unit_words(*group))
      if (text_starts_with_unit_word(site.rest, word)) return key;
  }

  if (site.bare) {
    for (std::string_view key : equal_keys) {
      const std::span<const std::string_view> words = key_context_words(key);
      if (words.empty() || !passes_context_filter(site, gbm, key) || !meaning_allows(site, key))
        continue;
      if (text_contains_any(site.clause, words)) return key;
    }
    for (std::string_view key : equal_keys) {
      if (key == "rain_in_min" || key == "time_left_min") continue;
      if (passes_context_filter(site, gbm, key) && meaning_allows(site, key)) return key;
    }
  }

  if (!site.label) {
    if (site.lap_form) {
      for (std::string_view key : lap_time_keys())
        if (fact_text(facts, key) == *site.lap_form && meaning_allows(site, key)) return key;
    }
    if (site.value) {
      const MeaningRowContext context{
          .rest = site.rest,
          .brake = text_contains_any(lower_line, kBrakeWords),
          .tyre = text_contains_any(lower_line, kTyreWords),
          .pressure = pressure_switch && text_contains_any(lower_line, kPressureWords),
          .facts = facts,
          .said = *site.value,
      };
      const MeaningRow* chosen = nullptr;
      double chosen_distance = 0.0;
      for (const MeaningRow& row : meaning_rows()) {
        if (!meaning_allows(site, row.key) || !meaning_row_matches(context, row)) continue;
        // A row that matches has a readable fact.
        const double distance = std::abs(*facts_number(facts, row.key) - *site.value);
        if (chosen == nullptr || distance < chosen_distance) {
          chosen = &row;
          chosen_distance = distance;
        }
      }
      if (chosen != nullptr) return chosen->key;
    }
  }

  // A whole number of seconds against a gap kept with one decimal.
  if (gbm && site.gap && site.number.find('.') == std::string_view::npos) {
    const std::string whole = std::string(site.number) + ".0";
    for (std::string_view key : gap_fact_keys())
      if (fact_text(facts, key) == whole && meaning_allows(site, key)) return key;
  }
  return std::nullopt;
}

}  // namespace

bool meaning_row_matches(const MeaningRowContext& context, const MeaningRow& row) {
  const bool by_unit =
      std::any_of(row.unit_words.begin(), row.unit_words.end(),
                  [&](std::string_view w) { return text_starts_with_unit_word(context.rest, w); });
  const bool by_flag = (context.brake && row.key.ends_with("brake_c")) ||
                       (context.tyre && row.key.ends_with("tyre_c")) ||
                       (context.pressure && row.key.ends_with("_psi"));
  if (!by_unit && !by_flag) return false;
  const std::optional<double> fact = facts_number(context.facts, row.key);
  return fact && std::abs(*fact - context.said) <= row.tolerance;
}

bool fact_value_equals_number(const FactValueContext& context, std::string_view key) {
  const std::optional<std::string_view> value = fact_text(context.facts, key);
  return value && fact_value_equals(context, key, *value);
}

bool text_starts_with_unit_word(std::string_view text, std::string_view word) {
  if (word.empty() || !text.starts_with(word)) return false;
  std::size_t letters = 0;
  for (std::size_t pos = 0; pos < word.size();) {
    const base::Utf8Char c = base::utf8_char_at(word, pos);
    if (!c.ok || !is_letter(c.code_point)) return true;
    ++letters;
    pos += c.length;
  }
  if (letters >= 3 || word.size() == text.size()) return true;
  const base::Utf8Char next = base::utf8_char_at(text, word.size());
  return !(next.ok && is_letter(next.code_point));
}

bool text_ends_with_turn_word(std::string_view text) {
  const std::string lower = lowercase_same_length(trim_trailing_white(text));
  for (std::string_view word : kTurnWords) {
    if (!std::string_view(lower).ends_with(word)) continue;
    if (!alphanumeric_before(lower, lower.size() - word.size())) return true;
  }
  return false;
}

std::optional<std::string> seconds_as_lap_time(std::string_view number) {
  const std::size_t point = number.find('.');
  if (point == std::string_view::npos || number.find(':') != std::string_view::npos)
    return std::nullopt;
  const std::optional<double> v = base::parse_double(number);
  if (!v || !(*v >= 60.0 && *v < 600.0)) return std::nullopt;
  const int decimals = static_cast<int>(number.size() - point - 1);
  const double minutes = std::floor(*v / 60.0);
  std::string seconds = base::format_fixed(*v - 60.0 * minutes, decimals);
  const std::size_t whole = std::min(seconds.find('.'), seconds.size());
  if (whole < 2) seconds.insert(0, 2 - whole, '0');
  return base::format_fixed(minutes, 0) + ":" + seconds;
}

std::string ground_numbers_by_meaning(std::string_view text, const Facts& facts,
                                      const PhraseBook& book) {
  const bool gbm = feature_on("s3.ground_by_meaning");
  const bool label_binds = feature_on("s3.label_binds");
  const bool pressure_switch = feature_on("w2.pressure_no_unit");
  const std::string lower = lowercase_same_length(text);
  const std::string_view lower_line = lower;
  std::optional<LineFacts> line_facts;  // read at the first number
  std::string out;
  out.reserve(text.size() + 16);

  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t start = pos;
    while (start < text.size() && !is_ascii_digit(text[start])) ++start;
    if (start == text.size()) {
      out.append(text.substr(pos));
      break;
    }
    std::size_t end = start;
    while (end < text.size() && (is_ascii_digit(text[end]) || text[end] == '.' || text[end] == ':'))
      ++end;
    while (text[end - 1] == '.' || text[end - 1] == ':') --end;

    if (!line_facts) line_facts = line_facts_of(facts);
    const LineFacts& line = *line_facts;
    NumberSite site;
    site.number = text.substr(start, end - start);
    site.before = text.substr(pos, start - pos);
    out.append(site.before);
    const bool glued =
        !site.before.empty() && (alphanumeric_before(site.before, site.before.size()) ||
                                 site.before.back() == '{' || site.before.back() == '_');

    site.label = gbm && (small_number_label_test(text, start, site.number) ||
                         text_ends_with_turn_word(text.substr(0, start)));
    site.seconds_text = std::string(site.number) + " seconds";
    site.value = base::parse_double(site.number);
    site.lap_form = seconds_as_lap_time(site.number);
    if (!site.lap_form || !has_lap_time_value(facts, *site.lap_form))
      site.lap_form =
          site.value ? seconds_as_lap_time(base::format_rounded(*site.value, 1)) : std::nullopt;
    site.rest = trim_leading_white(lower_line.substr(end));
    site.bare = !starts_with_any(site.rest, bare_number_units());

    const Range clause = range_around(lower_line, start, kClauseSeparators);
    const Range sentence = range_around(lower_line, start, kSentenceSeparators);
    site.clause = slice(lower_line, clause);
    site.sentence = slice(lower_line, sentence);

    std::size_t at = site.clause.find(site.number);
    if (at == std::string_view::npos) at = start - clause.begin;
    const std::string_view sub_clause =
        slice(site.clause, range_around(site.clause, at, kClauseJoiners));
    site.delta = is_rate(site.rest, book) || text_contains_any(sub_clause, book.faster) ||
                 text_contains_any(sub_clause, book.slower) ||
                 has_letter_run(sub_clause, book.best_word) ||
                 text_contains_any(site.sentence, {"sector", "setor"});
    site.gap = !site.delta && (text_contains_any(sub_clause, book.ahead) ||
                               text_contains_any(sub_clause, book.behind) ||
                               text_contains_any(sub_clause, {"gap", "diferença"}));

    site.laps_count = starts_with_any(site.rest, unit_words(UnitGroup::laps));
    site.laps_left = has_word(sub_clause, kLapsLeftWords);
    site.laps_done = has_word(sub_clause, kLapsDoneWords);
    site.tank = text_contains_any(site.sentence, kTankWords);
    // Whose lap time: the clause's own words decide; a clause that names
    // nobody is the driver's when its sentence says "your" and names no rival.
    site.owner = lap_owner_of(slice(text, clause), site.clause, line, book);
    if (site.owner.anyone()) {
      const LapOwner of_sentence = lap_owner_of(slice(text, sentence), site.sentence, line, book);
      site.owner.driver = of_sentence.driver;
    }

    const std::optional<std::string_view> key =
        bound_key(site, facts, line, gbm, label_binds, pressure_switch, lower_line);
    pos = end;
    if (!key || glued) {
      out.append(site.number);
      continue;
    }
    out += '{';
    out.append(*key);
    out += '}';
    // The seconds word goes when the fact's value already says it, or when a
    // lap time stands for a number of seconds.
    const std::string_view after = text.substr(end);
    std::size_t word = 0;
    if (after.starts_with(" seconds")) {
      word = 8;
    } else if (!book.seconds_word.empty() && after.size() > book.seconds_word.size() &&
               after[0] == ' ' && after.substr(1).starts_with(book.seconds_word)) {
      word = 1 + book.seconds_word.size();
    }
    if (word != 0) {
      const std::optional<std::string_view> value = fact_text(facts, *key);
      if (value == site.seconds_text || (is_lap_time_key(*key) && value != site.number))
        pos += word;
    }
  }
  return out;
}

}  // namespace wendivalo::engine
