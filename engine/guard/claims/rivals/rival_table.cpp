/*
 * Turns the tab-separated `field_gaps` fact into one record per car, then finds the byte offsets
 * at which a text points at one of those cars. A mention holds an index into the table passed in,
 * so it has meaning only beside that same table. The kept form wraps the plain builder and hands
 * out a shared table for as long as the facts it was built from read the same on that thread.
 * Names are searched as written, while leader words, "P" places and ordinals go through the class
 * place and reach each car that holds it.
 */
#include "engine/guard/claims/rivals/rival_table.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <utility>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/text/minutes_seconds.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/place_ordinals.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// A role name followed by `suffix` is the key of the fact, and `kind` is the tag its number gets
// in the table.
struct RoleFact {
  std::string_view suffix;
  int kind;
};
constexpr std::array<RoleFact, 4> kRoleFacts = {RoleFact{"_gap", 16}, RoleFact{"_gain", 17},
                                                RoleFact{"_pace", 18}, RoleFact{"_lap", 19}};

// The places an ordinal may say, as text.
constexpr std::string_view kPlaceTexts[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",
                                            "8",  "9",  "10", "11", "12", "13", "14",
                                            "15", "16", "17", "18", "19", "20"};

// Compared whole with the lower-cased word before an ordinal, so entries must be lower case.
constexpr std::string_view kArticles[] = {"o", "do", "ao", "no", "pro", "the", "pelo"};

// Matched as beginnings of the next word, which is how plurals such as "voltas" and "laps" are
// covered without entries of their own.
constexpr std::string_view kCountedThings[] = {"setor", "sector", "volta", "lap",    "curva",
                                               "turn",  "corner", "stint", "parada", "stop",
                                               "tempo", "time",   "pneu",  "set"};

// Searched in lowered text, where accents remain, so the accented and the plain spelling both need
// an entry.
constexpr std::string_view kLeaderWords[] = {"leader", "líder", "lider"};

// The lines of a list fact: a carriage return before a feed goes with it, and
// a final feed makes no empty last line.
std::vector<std::string_view> fact_value_lines(std::string_view value) {
  std::vector<std::string_view> lines;
  // After a final feed the value is empty and the loop ends, so "a\n" gives one line. An empty
  // line in the middle is kept as an empty view.
  while (!value.empty()) {
    const std::size_t feed = value.find('\n');
    std::string_view line = value.substr(0, feed);
    if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (feed == std::string_view::npos) break;
    value.remove_prefix(feed + 1);
  }
  return lines;
}

// Gives at least one column even for an empty line, so callers may read column 0 without a test.
// "a\t" gives "a" and an empty second column. The views point into the line's own storage.
std::vector<std::string_view> tab_columns(std::string_view line) {
  std::vector<std::string_view> columns;
  for (;;) {
    const std::size_t tab = line.find('\t');
    columns.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return columns;
    line.remove_prefix(tab + 1);
  }
}

// Every occurrence of the needle with no letter right before or after it.
void add_bounded(std::string_view text, std::string_view needle, std::size_t rival,
                 std::vector<RivalMention>& found) {
  std::size_t at = text.find(needle);
  // Names under three characters are not searched for. This also stops an empty needle, which
  // would otherwise be found at each offset.
  if (at == std::string_view::npos || text_char_count(needle) < 3) return;
  for (; at != std::string_view::npos; at = text.find(needle, at + 1)) {
    // The whole character before the match is decoded, not one byte, so an accented letter counts
    // as a letter. Digits and punctuation do not block: "Souza's" names Souza, "Souzas" does not.
    if (at > 0 && base::is_alphabetic(base::utf8_char_before(text, at).code_point)) continue;
    const std::size_t end = at + needle.size();
    if (end < text.size() && base::is_alphabetic(base::utf8_char_at(text, end).code_point))
      continue;
    found.push_back({at, rival});
  }
}

// Places are compared as text, so "03" does not match "3". Cars that share a class place each get
// a mention at the same position. A row too short to have a place is empty here and matches no
// caller, since they all pass at least one digit.
void add_by_place(const std::vector<RivalNumbers>& rivals, std::string_view place,
                  std::size_t position, std::vector<RivalMention>& found) {
  for (std::size_t i = 0; i < rivals.size(); ++i)
    if (rivals[i].place == place) found.push_back({position, i});
}

}  // namespace

std::vector<RivalNumbers> claims_rival_table(const Facts& facts) {
  std::vector<RivalNumbers> table;
  const std::optional<std::string_view> gaps = fact_text(facts, "field_gaps");
  if (!gaps) return table;
  const std::optional<std::string_view> ahead = fact_text(facts, "driver_ahead");
  const std::optional<std::string_view> behind = fact_text(facts, "driver_behind");
  const bool race_math = feature_on("s3.rival_race_math");
  std::string key;
  for (const std::string_view line : fact_value_lines(*gaps)) {
    const std::vector<std::string_view> columns = tab_columns(line);
    // The reference stays valid through the whole pass because the table grows only here, once per
    // line.
    RivalNumbers& rival = table.emplace_back();
    rival.name.assign(columns[0]);
    // A missing neighbour fact compares unequal to any name, even an empty one, so it marks no car
    // as near.
    rival.near = columns[0] == ahead || columns[0] == behind;
    // A column past the end of a short row reads as no value, just like text that is not a number,
    // so rows of any length are accepted.
    const auto column = [&](std::size_t i) -> std::optional<double> {
      return i < columns.size() ? claim_decimal_number(columns[i]) : std::nullopt;
    };
    if (columns.size() > 3) rival.place.assign(columns[3]);
    rival.last_lap = column(4);
    rival.best_lap = column(5);
    // Columns 12 to 14 keep their sign here, while the loop below stores the same columns without
    // it: -0.2 is a sector gap of -0.2 and a number of 0.2.
    for (std::size_t s = 0; s < 3; ++s) rival.sector_gaps[s] = column(12 + s);
    for (std::size_t i = 1; i < columns.size(); ++i) {
      // Column 1 of the car directly ahead or behind is left out of its numbers; the role gap of
      // kind 16 is left out for the same car further down.
      if (i == 1 && rival.near) continue;
      if (const std::optional<double> v = column(i))
        rival.numbers.push_back({static_cast<int>(i), v < 0.0 ? -*v : *v});
    }
    if (!race_math) continue;
    for (const std::string_view role : kRaceMathRoles) {
      key.assign(role).append("_driver");
      // One car may hold several roles and then collects the facts of each. A role whose driver
      // fact is missing matches nobody.
      if (fact_text(facts, key) != columns[0]) continue;
      for (const RoleFact& fact : kRoleFacts) {
        if (fact.kind == 16 && rival.near) continue;
        key.assign(role).append(fact.suffix);
        const std::optional<std::string_view> text = fact_text(facts, key);
        if (!text) continue;
        // Only the lap fact is read as minutes and seconds; the other three are plain decimals.
        // Text that cannot be read adds no number.
        const std::optional<double> v =
            fact.kind == 19 ? parse_minutes_seconds(*text) : claim_decimal_number(*text);
        if (v) rival.numbers.push_back({fact.kind, *v});
      }
    }
  }
  return table;
}

std::shared_ptr<const std::vector<RivalNumbers>> claims_rival_table_kept(const Facts& facts) {
  // What the table is built from: compared text by text, so a `Facts` at the
  // address of an earlier one never gets that one's table.
  struct Kept {
    bool race_math = false;
    // Owned copies, since the facts they came from may be gone by the next call. A missing fact is
    // held as no value, which differs from an empty text.
    std::vector<std::optional<std::string>> inputs;
    std::shared_ptr<const std::vector<RivalNumbers>> table;
  };
  thread_local Kept kept;
  // This list must name each fact that `claims_rival_table` reads. A key added there but not here
  // could change without the table being built again.
  thread_local std::vector<std::string> keys = [] {
    std::vector<std::string> all{"field_gaps", "driver_ahead", "driver_behind"};
    for (const std::string_view role : kRaceMathRoles) {
      all.push_back(std::string(role).append("_driver"));
      for (const RoleFact& fact : kRoleFacts) all.push_back(std::string(role).append(fact.suffix));
    }
    return all;
  }();
  const bool race_math = feature_on("s3.rival_race_math");
  // On a thread's first call there is no table yet, so this is false and the comparison loop does
  // not run.
  bool same = kept.table && kept.race_math == race_math && kept.inputs.size() == keys.size();
  for (std::size_t i = 0; same && i < keys.size(); ++i) {
    const std::optional<std::string_view> now = fact_text(facts, keys[i]);
    const std::optional<std::string>& was = kept.inputs[i];
    same = now.has_value() == was.has_value() && (!now || *now == *was);
  }
  if (same) return kept.table;
  kept.race_math = race_math;
  kept.inputs.clear();
  for (const std::string& key : keys) {
    const std::optional<std::string_view> now = fact_text(facts, key);
    kept.inputs.push_back(now ? std::optional<std::string>(*now) : std::nullopt);
  }
  // A new table is made instead of changing the old one, so a caller still holding the earlier
  // pointer keeps reading unchanged data.
  kept.table = std::make_shared<const std::vector<RivalNumbers>>(claims_rival_table(facts));
  return kept.table;
}

std::vector<RivalMention> claims_rival_mentions(const std::vector<RivalNumbers>& rivals,
                                                const Facts& facts, std::string_view text) {
  std::vector<RivalMention> found;
  const bool by_meaning = feature_on("s3.ground_by_meaning");
  // Views into the names in `rivals`, one per car at the same index.
  std::vector<std::string_view> firsts;
  if (by_meaning) firsts.reserve(rivals.size());
  if (by_meaning)
    for (const RivalNumbers& rival : rivals) firsts.push_back(first_white_space_word(rival.name));
  for (std::size_t i = 0; i < rivals.size(); ++i) {
    const std::string_view name = rivals[i].name;
    add_bounded(text, name, i, found);
    // For a name of one word this finds the same places as the line above; the repeats are removed
    // at the end.
    add_bounded(text, last_white_space_word(name), i, found);
    if (!by_meaning || text.find(firsts[i]) == std::string_view::npos) continue;
    // A one-word name was already searched whole, and a first name needs four characters: "Ana" is
    // not searched alone.
    if (white_space_word_count(name) < 2 || text_char_count(firsts[i]) < 4) continue;
    // A first name that two cars share points at neither of them.
    if (std::count(firsts.begin(), firsts.end(), firsts[i]) == 1)
      add_bounded(text, firsts[i], i, found);
  }
  // Each line is a class label, a tab and a driver. The label counts as a mention of that driver,
  // provided the table has a car with exactly that name.
  if (const std::optional<std::string_view> leaders = fact_text(facts, "class_leaders")) {
    for (const std::string_view line : fact_value_lines(*leaders)) {
      const std::size_t tab = line.find('\t');
      if (tab == std::string_view::npos) continue;
      const std::string_view driver = line.substr(tab + 1);
      const auto his = std::find_if(rivals.begin(), rivals.end(),
                                    [&](const RivalNumbers& r) { return r.name == driver; });
      if (his != rivals.end())
        add_bounded(text, line.substr(0, tab), static_cast<std::size_t>(his - rivals.begin()),
                    found);
    }
  }
  // Offsets found in the lowered copy are stored as offsets into `text`, so lowering must not
  // change the length.
  const std::string lower = lowercase_same_length(text);
  for (const std::string_view word : kLeaderWords)
    for (std::size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1))
      add_by_place(rivals, "1", at, found);
  for (std::size_t at = text.find('P'); at != std::string_view::npos; at = text.find('P', at + 1)) {
    // Takes the full run of digits, so "P12" is place 12 and never place 1.
    std::size_t end = at + 1;
    while (end < text.size() && is_ascii_digit(text[end])) ++end;
    if (end == at + 1) continue;
    // A letter or digit right before the "P" makes it part of a longer word or code, not a place.
    if (at > 0) {
      const char32_t before = base::utf8_char_before(text, at).code_point;
      if (base::is_alphanumeric(before)) continue;
    }
    add_by_place(rivals, text.substr(at + 1, end - at - 1), at, found);
  }
  if (by_meaning)
    for (const OrdinalPlace& ordinal : claims_ordinal_places(text))
      add_by_place(rivals, ordinal.number, ordinal.position, found);
  // `std::unique` drops only neighbouring repeats, so the sort must come first.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

std::vector<OrdinalPlace> claims_ordinal_places(std::string_view text) {
  std::vector<OrdinalPlace> places;
  const std::vector<std::string_view> words = split_alnum_words(text);
  const auto lower_at = [&](std::size_t i) { return base::to_lower(words[i]); };
  // Starts at the second word because an ordinal counts only with an article before it.
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::optional<int> place = ordinal_word_value(lower_at(i));
    // The range test also guards the index into `kPlaceTexts` below.
    if (!place || *place < 1 || *place > static_cast<int>(std::size(kPlaceTexts))) continue;
    const std::string before = lower_at(i - 1);
    if (std::find(std::begin(kArticles), std::end(kArticles), before) == std::end(kArticles))
      continue;
    if (i + 1 < words.size()) {
      const std::string next = lower_at(i + 1);
      const auto counts = [&](std::string_view thing) { return next.starts_with(thing); };
      if (std::any_of(std::begin(kCountedThings), std::end(kCountedThings), counts)) continue;
    }
    // The words are views into `text`, so the pointer difference is the byte offset. For "the
    // third" it is 4, and index 2 gives "3". The number points at static text and outlives the
    // call.
    places.push_back({static_cast<std::size_t>(words[i].data() - text.data()),
                      kPlaceTexts[static_cast<std::size_t>(*place - 1)]});
  }
  return places;
}

}  // namespace wendivalo::engine
