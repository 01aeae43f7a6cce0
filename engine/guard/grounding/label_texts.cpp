/*
 * Collects the strings in the facts whose digits are part of a name, and strips them from a line
 * so that the digits left over can be taken as stated values. Labels are gathered from the list
 * facts line by line and ordered longest first, then cut out of a copy of the text in that order.
 * With `s3.ground_by_meaning` on, a second pass walks the remaining digit runs and drops those the
 * facts show as sector or corner numbers. The label views borrow from the facts, while the
 * stripped text is an owned string.
 */
#include "engine/guard/grounding/label_texts.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <span>

#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/grounding/meaning_grounding.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/number_tokens.h"
#include "engine/guard/text/spoken_numbers.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// The lists of kLabelFactKeys, all but `drivers`.
constexpr std::span<const std::string_view> kLabelListKeys =
    std::span(kLabelFactKeys).first(std::size(kLabelFactKeys) - 1);

// The "\n"-separated lines of a list fact, a "\r" before the "\n" cut.
template <typename Visit>
void for_each_line(std::string_view value, Visit visit) {
  // An empty value still gives one visit with an empty line, and so does the end of a value that
  // closes with "\n"; callers must cope with empty lines.
  while (true) {
    const std::size_t feed = value.find('\n');
    std::string_view line = value.substr(0, feed);
    if (feed == std::string_view::npos) {
      visit(line);
      return;
    }
    if (line.ends_with('\r')) line.remove_suffix(1);
    visit(line);
    value.remove_prefix(feed + 1);
  }
}

// Compares whole entries between ", " separators, so in "1, 12" the run "2" finds nothing, where a
// plain substring search would.
bool listed_sector(std::string_view sectors, std::string_view run) {
  while (true) {
    const std::size_t cut = sectors.find(", ");
    if (sectors.substr(0, cut) == run) return true;
    if (cut == std::string_view::npos) return false;
    sectors.remove_prefix(cut + 2);
  }
}

// Whether the facts show the run as a sector that is a label.
bool sector_label(const Facts& facts, std::string_view run) {
  if (facts.empty()) return false;
  if (const std::optional<std::string_view> sectors = fact_text(facts, "local_yellow_sectors"))
    if (listed_sector(*sectors, run)) return true;
  // A missing fact compares unequal to any run, so no separate presence test is needed.
  return fact_text(facts, "sector_no") == run || fact_text(facts, "sector_gap_no") == run;
}

}  // namespace

std::vector<std::string_view> label_texts_of_facts(const Facts& facts) {
  return label_texts_of_facts(facts, feature_on("s3.ground_by_meaning"));
}

std::vector<std::string_view> label_texts_of_facts(const Facts& facts, bool by_meaning) {
  std::vector<std::string_view> labels;
  for (std::string_view key : kLabelListKeys) {
    const std::optional<std::string_view> value = fact_text(facts, key);
    if (!value) continue;
    for_each_line(*value, [&](std::string_view line) {
      if (has_ascii_digit(line)) labels.push_back(line);
    });
  }
  if (by_meaning) {
    if (const std::optional<std::string_view> drivers = fact_text(facts, "drivers")) {
      for_each_line(*drivers, [&](std::string_view line) {
        if (!has_ascii_digit(line)) return;
        const std::string_view last = last_white_space_word(line);
        // A row that is one single word is left out: its last word is then the whole row, not a
        // number that ends it.
        if (has_ascii_digit(last) && last != base::trim_white_space(line)) labels.push_back(last);
      });
    }
  }
  // Longest first, equal lengths in list order. The labels are few and
  // mostly of a length or two: an insertion sort moves little and needs no
  // buffer, as a stable sort would.
  for (std::size_t i = 1; i < labels.size(); ++i) {
    const std::string_view label = labels[i];
    std::size_t at = i;
    // The strict `<` stops at a label of equal length, which keeps equal lengths in the order
    // found.
    for (; at > 0 && labels[at - 1].size() < label.size(); --at) labels[at] = labels[at - 1];
    labels[at] = label;
  }
  return labels;
}

std::string text_without_labels(std::string_view text, const Facts& facts) {
  return text_without_labels(text, DerivedFacts{facts});
}

std::string text_without_labels(std::string_view text, const DerivedFacts& derived) {
  const Facts& facts = derived.facts;
  std::string out(text);
  // Relies on longest first: were "Turn 1" cut before "Turn 10", a stray "0" would be left behind
  // and look like a value.
  for (std::string_view label : derived_labels(derived))
    if (!label.empty() && out.find(label) != std::string::npos)
      out = base::replace_all(out, label, "");
  if (!guard_switch_on(derived_switches(derived), "s3.ground_by_meaning")) return out;

  // A view into `out`, so `out` must stay unchanged during the loop; the result grows in `kept`
  // instead.
  const std::string_view left = out;
  std::string kept;
  kept.reserve(left.size());
  std::size_t pos = 0;
  while (pos < left.size()) {
    if (!is_ascii_digit(left[pos])) {
      kept += left[pos++];
      continue;
    }
    std::size_t end = pos;
    while (end < left.size() && is_ascii_digit(left[end])) ++end;
    const std::string_view run = left.substr(pos, end - pos);
    bool label = false;
    if (small_number_label_test(left, pos, run)) {
      label = sector_label(facts, run);
    } else {
      const std::optional<std::uint32_t> n = leading_number(run);
      // Only the digits go, the turn word stays: with the corners line "T3-5 Esses", "turn 4"
      // becomes "turn ", while "turn 9" is kept whole.
      label = n && text_ends_with_turn_word(left.substr(0, pos)) && corners_fact_covers(facts, *n);
    }
    if (!label || alphanumeric_before(left, pos)) kept.append(run);
    pos = end;
  }
  return kept;
}

bool corners_fact_covers(const Facts& facts, std::uint32_t n) {
  const std::optional<std::string_view> corners = fact_text(facts, "corners");
  if (!corners) return false;
  bool covered = false;
  for_each_line(*corners,
                [&](std::string_view line) { covered = covered || corner_range_covers(line, n); });
  return covered;
}

bool corner_range_covers(std::string_view corner_line, std::uint32_t n) {
  if (!corner_line.starts_with('T')) return false;
  const std::string_view rest = corner_line.substr(1);
  const std::size_t dash = rest.find('-');
  const std::optional<std::uint32_t> lo = leading_number(rest.substr(0, dash));
  // Without a dash the range is a single corner, so "T5" gives 5 to 5; "T3-5 Esses" gives 3 to 5.
  // A bound that doesn't parse makes the line cover nothing.
  const std::optional<std::uint32_t> hi =
      dash == std::string_view::npos ? lo : leading_number(rest.substr(dash + 1));
  return lo && hi && *lo <= n && n <= *hi;
}

}  // namespace wendivalo::engine
