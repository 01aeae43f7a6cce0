#include "engine/guard/claims/corner_references.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/unicode.h"
#include "engine/guard/claims/kept_texts.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// Row i holds the placeholders of the corner at position i.
constexpr std::array<std::array<std::string_view, 2>, kCornerPlaceholderCorners> kPlaceholders{{
    {"{corner_1_loss}", "{corner_1_delta}"},
    {"{corner_2_loss}", "{corner_2_delta}"},
    {"{corner_3_loss}", "{corner_3_delta}"},
    {"{corner_4_loss}", "{corner_4_delta}"},
    {"{corner_5_loss}", "{corner_5_delta}"},
    {"{corner_6_loss}", "{corner_6_delta}"},
    {"{corner_7_loss}", "{corner_7_delta}"},
    {"{corner_8_loss}", "{corner_8_delta}"},
    {"{corner_9_loss}", "{corner_9_delta}"},
    {"{corner_10_loss}", "{corner_10_delta}"},
    {"{corner_11_loss}", "{corner_11_delta}"},
    {"{corner_12_loss}", "{corner_12_delta}"},
}};

constexpr std::array<std::string_view, 6> kGenericWords{"del",    "della",   "curva",
                                                        "corner", "chicane", "variante"};

constexpr std::uint32_t kMostTurns = 100;

bool not_white_space(char32_t c) { return !base::is_white_space(c); }

// A line of a list fact without the carriage return that may end it.
std::string_view without_return(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// The first and last pieces of a turns field ("4-5", "x-5") that read as numbers.
std::optional<std::pair<std::uint32_t, std::uint32_t>> turn_range(std::string_view field) {
  std::optional<std::uint32_t> first;
  std::optional<std::uint32_t> last;
  for (bool more = true; more;) {
    const std::size_t hyphen = field.find('-');
    if (const std::optional<std::uint32_t> n = text_u32(field.substr(0, hyphen))) {
      if (!first) first = n;
      last = n;
    }
    more = hyphen != std::string_view::npos;
    if (more) field.remove_prefix(hyphen + 1);
  }
  if (!first) return std::nullopt;
  return std::pair{*first, *last};
}

// The last white-space word of a line of `drivers`, lower-cased, or nothing
// (empty) when it is shorter than `least_chars`.
std::string named_item_of_line(std::string_view line, std::size_t least_chars) {
  const std::string_view last = last_white_space_word(without_return(line));
  if (last.empty() || text_char_count(last) < least_chars) return {};
  return lowercase_same_length(last);
}

bool has_digit(std::string_view text) { return std::any_of(text.begin(), text.end(), is_ascii_digit); }

// `digits`: whether the text has a digit at all; most sentences have none,
// and then no "turn 8" or "t8" name can be in them.
// `lower` is prepared once for every corner's names: most names are ruled
// out by a pair of bytes the text lacks.
bool named_at_word_bounds(const PhraseSearchText& lower, bool digits, const CornerFix& corner) {
  for (const std::string& name : corner.match_names) {
    // A name is a plain phrase unless it ends in a star; a plain one with a
    // pair of bytes the text lacks is not in it.
    if (!name.ends_with('*') && !text_may_hold(lower, name)) continue;
    if (!digits && has_digit(name)) continue;
    const std::string_view one[] = {name};
    if (find_phrase_at_word_bounds(lower, one)) return true;
  }
  return false;
}

// claims_corner_match_names of the name already lower-cased.
std::vector<std::string> match_names_of_lower(std::string lower) {
  std::vector<std::string> names;
  const std::vector<std::string_view> words = split_runs(lower, not_white_space);
  if (words.empty()) return names;
  // Most names hold no generic word and are single-spaced: the name without
  // the generic words is then the name itself, and is not made.
  const auto generic = [](std::string_view word) {
    return std::find(kGenericWords.begin(), kGenericWords.end(), word) != kGenericWords.end();
  };
  bool plain = words.front().data() == lower.data() &&
               words.back().data() + words.back().size() == lower.data() + lower.size();
  for (std::size_t i = 0; plain && i < words.size(); ++i) {
    if (generic(words[i])) plain = false;
    if (i > 0 && (words[i].data() != words[i - 1].data() + words[i - 1].size() + 1 ||
                  words[i].data()[-1] != ' '))
      plain = false;
  }
  if (plain) {
    names.push_back(std::move(lower));
    return names;
  }
  std::string kept;
  for (const std::string_view word : words) {
    if (generic(word)) continue;
    if (!kept.empty()) kept += ' ';
    kept += word;
  }
  names.push_back(std::move(lower));
  if (!kept.empty() && kept != names.front()) names.push_back(std::move(kept));
  return names;
}

}  // namespace

std::vector<std::string> claims_corner_match_names(std::string_view name) {
  return match_names_of_lower(lowercase_same_length(name));
}

CornerFix claims_corner_fix_line(std::string_view line) {
  std::array<std::string_view, 3> fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t tab = line.find('\t');
    fields[i] = line.substr(0, tab);
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  CornerFix corner{std::string(fields[0]), claims_corner_match_names(fields[0]),
                   collect_kind_codes(fields[2])};
  const auto range = turn_range(fields[1]);
  // No corner spans a hundred turns: a wider range is a bad field, and
  // spelling it out could fill memory.
  if (!range || range->first > range->second || range->second - range->first >= kMostTurns)
    return corner;
  const bool plurals = feature_on("ptt.read_the_data");
  // The names are made in place, in a list sized for them once.
  const std::size_t per_turn = plurals ? 5 : 3;
  corner.match_names.reserve(corner.match_names.size() +
                             per_turn * (range->second - range->first + 1));
  for (std::uint64_t t = range->first; t <= range->second; ++t) {
    std::array<char, 24> digits;
    const char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), t).ptr;
    const std::string_view n(digits.data(), static_cast<std::size_t>(end - digits.data()));
    const auto add = [&](std::string_view lead) {
      std::string& name = corner.match_names.emplace_back();
      name.reserve(lead.size() + n.size());
      name.append(lead).append(n);
    };
    add("curva ");
    add("turn ");
    add("t");
    if (plurals) {
      add("curvas ");
      add("turns ");
    }
  }
  return corner;
}

std::vector<CornerFix> claims_corner_fix_list(const Facts& facts) {
  std::vector<CornerFix> list;
  // An empty fact holds no line, not one empty line.
  const std::optional<std::string_view> fixes = fact_text(facts, "corner_fixes");
  if (!fixes || fixes->empty()) return list;
  any_text_line(*fixes, [&](std::string_view line) {
    list.push_back(claims_corner_fix_line(without_return(line)));
    return false;
  });
  if (!feature_on("nr.speak_recheck")) return list;
  std::vector<std::string> fixed;
  fixed.reserve(list.size());
  for (const CornerFix& corner : list) fixed.push_back(lowercase_same_length(corner.name));
  any_fact_line(facts, "corners", [&](std::string_view line) {
    line = without_return(line);
    if (text_char_count(line) < 4 || line.front() == 'T') return false;
    std::string lower = lowercase_same_length(line);
    if (std::find(fixed.begin(), fixed.end(), lower) != fixed.end()) return false;
    list.push_back(CornerFix{std::string(line), match_names_of_lower(std::move(lower)), {}});
    return false;
  });
  return list;
}

std::shared_ptr<const std::vector<CornerFix>> claims_corner_fix_list_kept(const Facts& facts) {
  // Compared text by text, so a `Facts` at the address of an earlier one
  // never gets that one's list.
  struct Kept {
    bool speak_recheck = false;
    bool read_the_data = false;
    std::optional<std::string> fixes;
    std::optional<std::string> corners;
    std::shared_ptr<const std::vector<CornerFix>> list;
  };
  thread_local Kept kept;
  const bool speak_recheck = feature_on("nr.speak_recheck");
  const bool read_the_data = feature_on("ptt.read_the_data");
  const std::optional<std::string_view> fixes = fact_text(facts, "corner_fixes");
  const std::optional<std::string_view> corners = fact_text(facts, "corners");
  const auto same = [](const std::optional<std::string>& was,
                       const std::optional<std::string_view>& now) {
    return was.has_value() == now.has_value() && (!now || *was == *now);
  };
  if (kept.list && kept.speak_recheck == speak_recheck && kept.read_the_data == read_the_data &&
      same(kept.fixes, fixes) && same(kept.corners, corners))
    return kept.list;
  kept.speak_recheck = speak_recheck;
  kept.read_the_data = read_the_data;
  kept.fixes = fixes ? std::optional<std::string>(*fixes) : std::nullopt;
  kept.corners = corners ? std::optional<std::string>(*corners) : std::nullopt;
  kept.list = std::make_shared<const std::vector<CornerFix>>(claims_corner_fix_list(facts));
  return kept.list;
}

std::vector<std::size_t> claims_corners_named(std::string_view text,
                                              const std::vector<CornerFix>& list) {
  std::vector<std::size_t> named;
  const std::string lower = lowercase_same_length(text);
  const bool digits = has_digit(lower);
  const PhraseSearchText prepared = phrase_search_text(lower);
  for (std::size_t i = 0; i < list.size(); ++i)
    if (named_at_word_bounds(prepared, digits, list[i])) named.push_back(i);
  // Every placeholder opens with a brace, and most texts hold none.
  const bool braces = text.find('{') != std::string_view::npos;
  const std::size_t by_placeholder = braces ? std::min(list.size(), kCornerPlaceholderCorners) : 0;
  for (std::size_t i = 0; i < by_placeholder; ++i) {
    if (std::find(named.begin(), named.end(), i) != named.end()) continue;
    if (guard_text_contains(kPlaceholders[i][0], text) ||
        guard_text_contains(kPlaceholders[i][1], text))
      named.push_back(i);
  }
  return named;
}

std::vector<std::size_t> claims_corners_named_kept(
    std::string_view text, const std::shared_ptr<const std::vector<CornerFix>>& list) {
  // One slot per list: the checks ask of the corner-fix list and of that
  // list with the track's other corners in turn.
  struct Kept {
    std::shared_ptr<const std::vector<CornerFix>> list;  // holds the address in use
    std::unordered_map<std::string, std::vector<std::size_t>, FactKeyHash, std::equal_to<>> named;
  };
  constexpr std::size_t kMostTextsKept = 256;
  thread_local std::array<Kept, 2> kept;
  thread_local std::size_t next = 0;
  thread_local std::uint64_t made_in = 0;
  if (made_in != claims_kept_texts_generation()) {
    for (Kept& one : kept) one = Kept{};
    made_in = claims_kept_texts_generation();
  }
  Kept* slot = nullptr;
  for (Kept& one : kept)
    if (one.list == list) slot = &one;
  if (slot == nullptr) {
    slot = &kept[next];
    next = (next + 1) % kept.size();
    slot->list = list;
    slot->named.clear();
  }
  if (const auto it = slot->named.find(text); it != slot->named.end()) return it->second;
  if (slot->named.size() >= kMostTextsKept) slot->named.clear();
  return slot->named.emplace(std::string(text), claims_corners_named(text, *list)).first->second;
}

std::vector<std::string> claims_collect_named_items(std::string_view drivers,
                                                    std::size_t least_chars) {
  std::vector<std::string> surnames;
  any_text_line(drivers, [&](std::string_view line) {
    std::string item = named_item_of_line(line, least_chars);
    if (!item.empty()) surnames.push_back(std::move(item));
    return false;
  });
  return surnames;
}

std::shared_ptr<const std::vector<std::string>> claims_named_items_kept(std::string_view drivers,
                                                                        std::size_t least_chars) {
  // One slot per least count asked for: callers ask for two or three. The
  // field comes in a new order whenever a car passes another, so each line's
  // item is kept as well.
  struct Kept {
    std::size_t least_chars = 0;
    std::string drivers;
    std::shared_ptr<const std::vector<std::string>> items;
    TextOfLine of_line;
  };
  constexpr std::size_t kSlots = 4;
  constexpr std::size_t kMostLinesKept = 1024;
  thread_local std::array<Kept, kSlots> kept;
  Kept* slot = nullptr;
  for (Kept& one : kept) {
    if (one.items && one.least_chars == least_chars) {
      slot = &one;
      break;
    }
    if (slot == nullptr && !one.items) slot = &one;
  }
  if (slot == nullptr)
    return std::make_shared<const std::vector<std::string>>(
        claims_collect_named_items(drivers, least_chars));
  if (slot->items && slot->drivers == drivers) return slot->items;
  slot->least_chars = least_chars;
  std::vector<std::string> items = texts_of_lines_kept(
      slot->of_line, drivers, kMostLinesKept,
      [least_chars](std::string_view line) -> std::optional<std::string> {
        std::string item = named_item_of_line(line, least_chars);
        if (item.empty()) return std::nullopt;
        return item;
      });
  slot->drivers.assign(drivers);
  slot->items = std::make_shared<const std::vector<std::string>>(std::move(items));
  return slot->items;
}

}  // namespace wendivalo::engine
