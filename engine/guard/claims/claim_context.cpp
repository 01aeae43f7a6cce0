#include "engine/guard/claims/claim_context.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/numbers.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// Column `index` (0 first) of a tab-separated row, when the row has it.
std::optional<std::string_view> row_column(std::string_view row, std::size_t index) {
  for (std::size_t i = 0; i < index; ++i) {
    const std::size_t tab = row.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    row.remove_prefix(tab + 1);
  }
  return row.substr(0, row.find('\t'));
}

// The class place of each name of `field_gaps`, from the first of its rows
// whose fourth column reads as one, sorted by name and row.
struct NamePlace {
  std::string_view name;
  std::size_t row = 0;
  std::uint8_t place = 0;
};

std::vector<NamePlace> class_places_of(const Facts& facts) {
  std::vector<NamePlace> places;
  const std::string_view rows = fact_text(facts, "field_gaps").value_or("");
  places.reserve(static_cast<std::size_t>(std::count(rows.begin(), rows.end(), '\n')) + 1);
  any_fact_line(facts, "field_gaps", [&](std::string_view row) {
    const std::optional<std::string_view> name = row_column(row, 0);
    const std::optional<std::string_view> column = row_column(row, 3);
    if (!name || !column) return false;
    if (const std::optional<std::uint8_t> place = base::parse_integer<std::uint8_t>(*column))
      places.push_back({*name, places.size(), *place});
    return false;
  });
  std::sort(places.begin(), places.end(), [](const NamePlace& a, const NamePlace& b) {
    return a.name < b.name || (a.name == b.name && a.row < b.row);
  });
  return places;
}

std::optional<std::uint8_t> class_place_in(std::span<const NamePlace> places,
                                           std::string_view name) {
  const auto found = std::lower_bound(
      places.begin(), places.end(), name,
      [](const NamePlace& place, std::string_view wanted) { return place.name < wanted; });
  if (found == places.end() || found->name != name) return std::nullopt;
  return found->place;
}

bool is_word_char(base::Utf8Char c) { return c.ok && base::is_alphanumeric(c.code_point); }

// The first occurrence of `key` that no letter or digit touches on either side.
std::optional<std::size_t> bounded_position(std::string_view text, std::string_view key) {
  for (std::size_t pos = text.find(key); pos != std::string_view::npos;
       pos = text.find(key, pos + 1)) {
    const std::size_t end = pos + key.size();
    if (pos > 0 && is_word_char(base::utf8_char_before(text, pos))) continue;
    if (end < text.size() && is_word_char(base::utf8_char_at(text, end))) continue;
    return pos;
  }
  return std::nullopt;
}

std::string_view first_white_space_word(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    if (!(c.ok && base::is_white_space(c.code_point))) break;
    pos += c.length;
  }
  std::size_t end = pos;
  while (end < text.size()) {
    const base::Utf8Char c = base::utf8_char_at(text, end);
    if (c.ok && base::is_white_space(c.code_point)) break;
    end += c.length;
  }
  return text.substr(pos, end - pos);
}

// Whether the rival's first name stands right before his key at `pos`.
bool said_with_first_name(std::string_view text, std::size_t pos, const ClaimRival& rival) {
  const std::string first = base::to_lower(first_white_space_word(rival.name));
  if (first == rival.key) return false;
  return base::trim_white_space(text.substr(0, pos)).ends_with(first);
}

}  // namespace

namespace {

// Reads `drivers`, `rivals`, `driver_ahead`, `driver_behind` and the names and
// class places of `field_gaps` (class_place_columns), no other fact.
std::vector<ClaimRival> claim_rivals_of(const DerivedFacts& derived) {
  const Facts& facts = derived.facts;
  std::vector<ClaimRival> rival_list;
  const std::optional<std::string_view> ahead = fact_text(facts, "driver_ahead");
  const std::optional<std::string_view> behind = fact_text(facts, "driver_behind");
  const std::span<const NameRow> rivals = derived_rival_rows(derived);

  const std::vector<NamePlace> places = class_places_of(facts);
  // The names kept so far, found by their hash rather than compared with
  // each kept name, as a field may hold a hundred cars: open addressing,
  // indices into rival_list, at most half full.
  constexpr std::uint32_t kNoSlot = UINT32_MAX;
  const std::size_t most = derived_driver_rows(derived).size() + rivals.size() + 2;
  // One buffer for both tables, the kept names' then the rival lines', on
  // the stack for a field of a few dozen cars.
  const std::size_t kept_size = std::bit_ceil(2 * most);
  const std::size_t rival_size = std::bit_ceil(2 * rivals.size() + 1);
  std::array<std::uint32_t, 256> small;
  std::vector<std::uint32_t> large;
  std::uint32_t* buffer = small.data();
  if (kept_size + rival_size <= small.size()) {
    std::fill_n(small.begin(), kept_size + rival_size, kNoSlot);
  } else {
    large.assign(kept_size + rival_size, kNoSlot);
    buffer = large.data();
  }
  const std::span<std::uint32_t> slots(buffer, kept_size);
  // The lines of `rivals` the same way, indices into `rivals`.
  const std::span<std::uint32_t> rival_slots(buffer + kept_size, rival_size);
  const std::size_t rival_mask = rival_size - 1;
  for (std::size_t r = 0; r < rivals.size(); ++r) {
    std::size_t slot = std::hash<std::string_view>{}(rivals[r].piece) & rival_mask;
    while (rival_slots[slot] != kNoSlot && rivals[rival_slots[slot]].piece != rivals[r].piece)
      slot = (slot + 1) & rival_mask;
    rival_slots[slot] = static_cast<std::uint32_t>(r);
  }
  const auto is_rival_line = [&](std::string_view name) {
    for (std::size_t slot = std::hash<std::string_view>{}(name)&rival_mask;
         rival_slots[slot] != kNoSlot; slot = (slot + 1) & rival_mask)
      if (rivals[rival_slots[slot]].piece == name) return true;
    return false;
  };

  // `key` is the last word of the name, lower-cased; `key_chars` its length
  // in characters.
  const auto add = [&](std::string_view name, std::string_view key, std::size_t key_chars) {
    // A blank name has no word to be said by, so it has no key.
    if (key_chars < 3) return;
    std::size_t slot = std::hash<std::string_view>{}(name) & (slots.size() - 1);
    for (; slots[slot] != kNoSlot; slot = (slot + 1) & (slots.size() - 1))
      if (rival_list[slots[slot]].name == name) return;
    slots[slot] = static_cast<std::uint32_t>(rival_list.size());
    ClaimRival rival;
    rival.name = std::string(name);
    rival.key = std::string(key);
    rival.side = ahead == name ? 0 : behind == name ? 1 : 2;
    if (const std::optional<std::uint8_t> place = class_place_in(places, name)) {
      rival.place_known = true;
      rival.place = *place;
    }
    rival.listed = ahead == name || behind == name || is_rival_line(name);
    rival_list.push_back(std::move(rival));
  };
  const auto add_rows = [&](std::span<const NameRow> rows,
                            std::span<const LoweredSurname> surnames) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::string& key = surnames[r].lower;
      add(rows[r].piece, key, rows[r].ascii ? key.size() : text_char_count(key));
    }
  };
  const auto add_name = [&](std::string_view name) {
    const std::string key = base::to_lower(last_white_space_word(name));
    add(name, key, text_char_count(key));
  };

  rival_list.reserve(most);
  add_rows(derived_driver_rows(derived), derived_driver_surnames(derived));
  add_rows(rivals, derived_rival_surnames(derived));
  if (ahead) add_name(*ahead);
  if (behind) add_name(*behind);
  return rival_list;
}

// The name and class place columns of a `field_gaps` row (row_column 0 and
// 3), read in one pass; nothing when the row has no fourth column.
std::optional<std::pair<std::string_view, std::string_view>> name_and_place(std::string_view row) {
  const std::size_t name_end = row.find('\t');
  const std::string_view name = row.substr(0, name_end);
  std::size_t at = name_end;
  for (int i = 0; i < 2 && at != std::string_view::npos; ++i) at = row.find('\t', at + 1);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view rest = row.substr(at + 1);
  return std::pair{name, rest.substr(0, rest.find('\t'))};
}

// What claim_rivals_of reads of `field_gaps`: the name and class place
// columns of its rows, one "name\tplace\n" each, so a rival list is kept
// while only the gaps move.
std::string class_place_columns(const Facts& facts) {
  std::string out;
  any_fact_line(facts, "field_gaps", [&](std::string_view row) {
    const auto columns = name_and_place(row);
    if (!columns) return false;
    out.append(columns->first).append(1, '\t').append(columns->second).append(1, '\n');
    return false;
  });
  return out;
}

// Whether class_place_columns(facts) would be `columns`, read without
// writing it: while a step's field keeps its places, nothing is built.
bool class_place_columns_are(const Facts& facts, std::string_view columns) {
  const bool differs = any_fact_line(facts, "field_gaps", [&](std::string_view row) {
    const auto read = name_and_place(row);
    if (!read) return false;
    const auto [name, place] = *read;
    const std::size_t size = name.size() + place.size() + 2;
    if (columns.size() < size || columns.substr(0, name.size()) != name ||
        columns[name.size()] != '\t' || columns.substr(name.size() + 1, place.size()) != place ||
        columns[size - 1] != '\n')
      return true;
    columns.remove_prefix(size);
    return false;
  });
  return !differs && columns.empty();
}

}  // namespace

const std::vector<ClaimRival>& derived_claim_rivals(const DerivedFacts& derived) {
  if (derived.claim_rivals) return *derived.claim_rivals;
  if (derived.kept == nullptr) {
    derived.claim_rivals =
        std::make_shared<const std::vector<ClaimRival>>(claim_rivals_of(derived));
    return *derived.claim_rivals;
  }
  const Facts& facts = derived.facts;
  KeptPart<std::vector<ClaimRival>, kClaimRivalsInputs>& kept = derived.kept->claim_rivals;
  KeptPart<std::vector<ClaimRival>, kClaimRivalsInputs>::Texts now = {
      fact_text(facts, "drivers"), fact_text(facts, "rivals"), fact_text(facts, "driver_ahead"),
      fact_text(facts, "driver_behind"), std::nullopt};
  // The place columns are compared with the kept ones in place; they are
  // written out only for a list made anew.
  if (kept.made && kept.inputs[4] && class_place_columns_are(facts, *kept.inputs[4])) {
    bool same = true;
    for (std::size_t i = 0; i + 1 < kClaimRivalsInputs && same; ++i)
      same = kept.inputs[i].has_value() == now[i].has_value() &&
             (!now[i] || *kept.inputs[i] == *now[i]);
    if (same) {
      derived.claim_rivals = kept.made;
      return *derived.claim_rivals;
    }
  }
  const std::string places = class_place_columns(facts);
  now[4] = std::string_view(places);
  derived.claim_rivals =
      kept_part_or_make(kept, now, [&] { return claim_rivals_of(derived); });
  return *derived.claim_rivals;
}

ClaimContext claim_context_new(const Facts& facts, bool portuguese) {
  auto rivals =
      std::make_shared<const std::vector<ClaimRival>>(claim_rivals_of(DerivedFacts{facts}));
  const std::vector<ClaimRival>& list = *rivals;
  return ClaimContext{list,
                      facts,
                      claim_phrase_tables(portuguese),
                      portuguese,
                      fact_is(facts, "session_kind", "race"),
                      nullptr,
                      std::move(rivals)};
}

ClaimContext claim_context_new(const DerivedFacts& derived, bool portuguese) {
  return ClaimContext{derived_claim_rivals(derived),
                      derived.facts,
                      claim_phrase_tables(portuguese),
                      portuguese,
                      fact_is(derived.facts, "session_kind", "race"),
                      &derived};
}

bool claim_switch_on(const ClaimContext& context, GuardSwitch which) {
  return context.derived != nullptr ? guard_switch_on(derived_switches(*context.derived), which)
                                    : feature_on(guard_switch_name(which));
}

const ClaimRival* claim_rival_named(const ClaimContext& context, std::string_view lowered) {
  const ClaimRival* earliest = nullptr;
  std::size_t earliest_pos = 0;
  const ClaimRival* earliest_whole = nullptr;
  std::size_t earliest_whole_pos = 0;
  std::optional<bool> full_names;  // the switch, read once a name is found
  // The text's byte pairs rule out at once the keys it cannot hold.
  const PhraseSearchText prepared = phrase_search_text(lowered);
  for (const ClaimRival& rival : context.rival_list) {
    if (!text_may_hold(prepared, rival.key)) continue;
    const std::optional<std::size_t> pos = bounded_position(lowered, rival.key);
    if (!pos) continue;
    if (earliest == nullptr || *pos < earliest_pos) {
      earliest = &rival;
      earliest_pos = *pos;
    }
    if (!full_names) full_names = claim_switch_on(context, "pe.name_said");
    if (*full_names && (earliest_whole == nullptr || *pos < earliest_whole_pos) &&
        said_with_first_name(lowered, *pos, rival)) {
      earliest_whole = &rival;
      earliest_whole_pos = *pos;
    }
  }
  return earliest_whole != nullptr ? earliest_whole : earliest;
}

std::optional<double> claim_rival_gap(const Facts& facts, const ClaimRival& rival) {
  if (rival.side == 0) return claim_fact_number(facts, "gap_ahead");
  if (rival.side == 1) return claim_fact_number(facts, "gap_behind");
  std::optional<double> gap;
  any_fact_line(facts, "field_gaps", [&](std::string_view row) {
    if (row_column(row, 0) != rival.name) return false;
    const std::optional<std::string_view> column = row_column(row, 1);
    if (column) gap = claim_decimal_number(*column);
    return gap.has_value();
  });
  return gap;
}

std::optional<std::string_view> claim_rival_reach(const Facts& facts, const ClaimRival& rival) {
  if (rival.side == 0 || rival.side == 1) {
    const std::optional<std::string_view> reach =
        fact_text(facts, rival.side == 0 ? "reach_ahead" : "reach_behind");
    if (reach) {
      if (*reach == "reachable") return "reachable";
      if (*reach == "out_of_reach") return "out_of_reach";
      return "none";
    }
  }
  std::string key;
  for (const std::string_view target : kRaceMathRoles) {
    key.assign(target).append("_driver");
    if (fact_text(facts, key) != rival.name) continue;
    key.assign(target).append("_gain");
    if (!fact_present(facts, key)) continue;
    key.assign(target).append("_pace");
    if (!fact_present(facts, key)) continue;
    return claims_pace_gain_word(target, facts) ? "reachable" : "out_of_reach";
  }
  return std::nullopt;
}

bool claim_clause_only_names_rival(const ClaimContext& context, std::string_view clause) {
  return claim_rival_named(context, lowercase_same_length(clause)) != nullptr &&
         white_space_word_count(clause) < 3 && !has_ascii_digit(clause);
}

std::vector<std::string_view> trend_facts_for_sides(const ClaimContext& context,
                                                    std::span<const std::uint8_t> sides) {
  std::vector<std::string_view> trends;
  for (const std::uint8_t side : sides) {
    if (side > 1) continue;
    if (const std::optional<std::string_view> trend =
            fact_text(context.facts, side == 0 ? "trend_ahead" : "trend_behind"))
      trends.push_back(*trend);
  }
  return trends;
}

bool clause_is_bare_rival_name(const ClaimContext& context, std::string_view clause) {
  return white_space_word_count(clause) <= 2 &&
         claim_rival_named(context, lowercase_same_length(clause)) != nullptr;
}

}  // namespace wendivalo::engine
