/*
 * Finds driving advice in a text that the finding for the corner in question does not back, and
 * words a replacement for it. Each sentence first settles which corner is current, then its
 * advised fixes are read and held against that corner's own fixes. The current corner carries over
 * from sentence to sentence, so the order of the sentences matters. A replacement joins a measured
 * brake point, when the sentence spoke of braking, with a set phrase for the corner's first fix.
 */
#include "engine/guard/claims/corners/corner_advice_check.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "engine/guard/claims/corner_references.h"
#include "engine/guard/claims/corners/corner_advice_refs.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/sentences.h"
#include "engine/verdicts/fix_kinds.h"

namespace wendivalo::engine {

namespace {

struct Advice {
  std::string_view en;
  std::string_view pt;
};

// Indexed by fix code.
constexpr std::array<Advice, fix_kind_count> kFittingAdvice = {{
    {"brake later", "freia mais tarde"},
    {"brake at your marker, not later", "freia no seu ponto, não mais tarde"},
    {"a touch less brake pressure", "menos pressão no freio"},
    {"pick up the throttle sooner", "acelera mais cedo"},
    {"carry more speed in", "leva mais velocidade pra dentro"},
    {"work on the exit", "capricha na saída"},
    {"easier on the throttle", "mais suave no acelerador"},
}};

bool advises_braking(const std::vector<FixKind>& kinds) {
  return std::any_of(kinds.begin(), kinds.end(), [](FixKind kind) {
    return kind == FixKind::brake_later || kind == FixKind::brake_earlier;
  });
}

// The fields of a line cut at tabs.
std::vector<std::string_view> tab_fields(std::string_view line) {
  // There is at least one field even for an empty line, so callers may read the front unchecked.
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// How far the brake point moved against the best lap, as a template on the
// key of its metres. Only the first `corner_brakes` line of the corner counts.
std::optional<std::string> braking_words(const Facts& facts, std::string_view corner,
                                         bool portuguese) {
  std::optional<std::string> words;
  any_fact_line(facts, "corner_brakes", [&](std::string_view line) {
    // A carriage return left on would make the third field "later\r", which would read as earlier.
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::vector<std::string_view> fields = tab_fields(line);
    if (fields.front() != corner) return false;
    // A short first line for the corner ends the search with no words, even if a fuller one
    // follows.
    if (fields.size() < 3) return true;
    const std::string_view key = fields[1];
    const bool later = fields[2] == "later";
    // The key's ending picks the wording: "x_brake3_m" with "later" gives "on the recent laps you
    // braked {x_brake3_m} m later on average than on your best".
    const bool recent = key.ends_with("_brake3_m");
    std::string out;
    if (portuguese) {
      out = recent ? "nas últimas voltas você freou, em média, {" : "na última volta você freou {";
      out += key;
      out += "} metros mais ";
      out += later ? "tarde" : "cedo";
      out += " que na sua melhor";
    } else {
      out = recent ? "on the recent laps you braked {" : "on the last lap you braked {";
      out += key;
      out += "} m ";
      out += later ? "later" : "earlier";
      out += recent ? " on average than on your best" : " than on your best";
    }
    words = std::move(out);
    return true;
  });
  return words;
}

// With a last-lap key k, "earlier" and a first fix of brake_later, the result is "Harbour Hairpin:
// on the last lap you braked {k} m earlier than on your best; brake later."
std::optional<std::string> corrected_advice(const Facts& facts, const CornerFix& corner,
                                            const std::vector<FixKind>& kinds, bool portuguese) {
  // Never say an empty corner name.
  if (corner.name.empty()) return std::nullopt;
  std::optional<std::string_view> fitting;
  if (!corner.fixes.empty()) {
    // The fix code is the row number, so the table's rows must stay in the order of the codes.
    const Advice& advice = kFittingAdvice[fix_kind_code(corner.fixes.front())];
    fitting = portuguese ? advice.pt : advice.en;
  }
  std::optional<std::string> braking;
  if (advises_braking(kinds)) braking = braking_words(facts, corner.name, portuguese);
  if (!fitting && !braking) return std::nullopt;
  std::string out = corner.name + ": ";
  if (braking) out += *braking;
  if (braking && fitting) out += "; ";
  if (fitting) out += *fitting;
  out += '.';
  return out;
}

// Every advised kind must be among the corner's fixes: with {brake_later, exit}, advice of
// brake_later passes, but brake_later with brake_earlier does not. A corner without fixes backs
// nothing.
bool fixes_back_advice(const CornerFix& corner, const std::vector<FixKind>& kinds) {
  if (corner.fixes.empty()) return false;
  return std::all_of(kinds.begin(), kinds.end(), [&](FixKind kind) {
    return std::find(corner.fixes.begin(), corner.fixes.end(), kind) != corner.fixes.end();
  });
}

}  // namespace

std::vector<CornerAdviceFlag> claims_corner_advice_check(std::string_view text, const Facts& facts,
                                                         bool portuguese) {
  const auto list = claims_corner_fix_list_kept(facts);
  if (list->empty()) return {};
  // Read only for a sentence that gets as far as its driver test: most name no corner.
  std::shared_ptr<const std::vector<std::string>> surnames;
  const std::optional<std::size_t> worst = claims_worst_corner_position(*list, facts);
  const PhraseBook& book = phrase_book_for(portuguese);

  std::vector<CornerAdviceFlag> flags;
  // A plain index, not an optional: the optimiser's uninitialised-use warning
  // misreads an optional that lives across the loop.
  constexpr std::size_t kNoCorner = static_cast<std::size_t>(-1);
  std::size_t current = kNoCorner;
  for (const std::string_view sentence : guard_split_sentences(text)) {
    const std::vector<std::size_t> named = claims_corners_named_kept(sentence, list);
    if (named.size() == 1) {
      // This runs before the advice and driver tests, so a sentence skipped by them still sets the
      // corner for the next one.
      current = named.front();
    } else if (named.size() > 1) {
      // Two corners leave it open which one later advice means, so nothing is checked until a
      // sentence settles on one again.
      current = kNoCorner;
    } else if (claims_says_worst_corner_time(sentence)) {
      current = worst.value_or(kNoCorner);
    }
    if (current == kNoCorner) continue;
    const std::vector<FixKind> kinds = digest_read_the_data_kinds(sentence);
    // Without this, a sentence with no advice would be flagged at a corner without fixes.
    if (kinds.empty()) continue;
    if (!surnames) surnames = claims_named_items_kept(fact_text(facts, "drivers").value_or(""));
    if (claims_sentence_talks_of_driver(sentence, base::to_lower(sentence), book, *surnames))
      continue;
    const CornerFix& corner = (*list)[current];
    if (fixes_back_advice(corner, kinds)) continue;
    // The flag stands even when there is nothing to say instead; its correction is then empty.
    flags.push_back(CornerAdviceFlag{std::string(sentence),
                                     corrected_advice(facts, corner, kinds, portuguese)});
  }
  return flags;
}

}  // namespace wendivalo::engine
