/*
 * Turns figures from the current track's knowledge document into text facts of a moment.
 * track_knowledge_facts looks the track context up once and passes it, or its document, to helpers
 * that each check what they need before putting a fact. A missing or untrusted figure leaves its
 * key untouched, so whoever reads the facts has to cope with an absent key. The corner labels are
 * the exception: the earlier fact is read back, extended and written again as a whole.
 */
#include "engine/knowledge/track_facts.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "base/numbers.h"
#include "engine/knowledge/track_context.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::engine {
namespace {

void put_number(const FactsOut& facts, std::string_view key,
                const std::optional<KnowledgeNumber>& number) {
  if (number && knowledge_conf_trusted(number->conf))
    fact_put(facts, key, knowledge_number_text(number->value));
}

// The earlier "corners" fact, one entry per line; a trailing line feed adds
// no empty entry.
std::vector<std::string> corner_entries(const Facts& facts) {
  // Owned copies rather than views, because extend_corners later overwrites the very fact this
  // text comes from.
  std::vector<std::string> entries;
  const std::optional<std::string_view> text = fact_text(facts, "corners");
  if (!text || text->empty()) return entries;
  std::string_view rest = *text;
  if (rest.back() == '\n') rest.remove_suffix(1);
  for (;;) {
    const std::size_t at = rest.find('\n');
    // On the last entry `at` is npos, so substr takes the whole rest. "T1\nT2\n" gives "T1" and
    // "T2".
    entries.emplace_back(rest.substr(0, at));
    if (at == std::string_view::npos) break;
    rest.remove_prefix(at + 1);
  }
  return entries;
}

// Earlier entries keep their place and new labels follow in document order, without duplicates.
// Turns 3, 4, 5 add "T3-5", "T3", "T4" and "T5"; a corner with the single turn 7 adds just "T7".
void extend_corners(const TrackKnowledge& document, const FactsOut& facts) {
  std::vector<std::string> entries = corner_entries(facts);
  auto add = [&](std::string label) {
    if (std::find(entries.begin(), entries.end(), label) == entries.end())
      entries.push_back(std::move(label));
  };
  for (const TrackCorner& corner : document.corners) {
    if (corner.turns.size() >= 2)
      add(fmt::format("T{}-{}", corner.turns.front(), corner.turns.back()));
    for (std::int64_t turn : corner.turns) add(fmt::format("T{}", turn));
  }
  // Without earlier entries or document turns no empty "corners" fact is created.
  if (entries.empty()) return;
  std::string joined;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += entries[i];
  }
  fact_put(facts, "corners", std::move(joined));
}

void class_numbers(const TrackContext& context, const FactsOut& facts) {
  if (context.ahead.empty() || !context.class_) return;
  const CornerClassMap& by_class = context.ahead.front().corner->by_class;
  const auto entry = by_class.find(*context.class_);
  // One confidence mark covers the whole class entry, so an untrusted entry withholds all three
  // figures; past this point each figure is still optional by itself.
  if (entry == by_class.end() || !knowledge_conf_trusted(entry->second.conf)) return;
  const CornerClassNumbers& numbers = entry->second;
  if (numbers.brake_from_kph)
    fact_put(facts, "kb_brake_kph", knowledge_number_text(*numbers.brake_from_kph));
  if (numbers.apex_kph) fact_put(facts, "kb_apex_kph", knowledge_number_text(*numbers.apex_kph));
  if (numbers.gear)
    fact_put(facts, "kb_gear", knowledge_number_text(static_cast<double>(*numbers.gear)));
}

}  // namespace

std::string knowledge_number_text(double value) {
  const double whole = base::round_half_away(value) + 0.0;  // no "-0"
  // 80.04 is 0.04 from 80 and gives "80"; 22.94 is 0.06 from 23 and falls through to one decimal,
  // "22.9".
  if (std::abs(value - whole) < 0.05) return base::format_rounded(whole, 0);
  return base::format_rounded(value, 1);
}

void track_knowledge_facts(const TrackLibrary& library, const DigestState& digest,
                           const snapshot::GameSnapshot& snapshot, const FactsOut& facts) {
  if (!feature_on("sk.track_knowledge")) return;
  const std::optional<TrackContext> context = track_context(library, snapshot, digest);
  if (!context) return;
  const TrackKnowledge& document = *context->document;
  put_number(facts, "kb_pit_loss_s", document.pit_loss_green);
  put_number(facts, "kb_pit_loss_sc_s", document.pit_loss_safety_car);
  put_number(facts, "kb_pit_limit_kph", document.pit_speed_limit);
  if (feature_on("kn.offer")) extend_corners(document, facts);
  class_numbers(*context, facts);
}

void track_knowledge_facts(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
                           const FactsOut& facts) {
  track_knowledge_facts(track_library_in_use(), digest, snapshot, facts);
}

}  // namespace wendivalo::engine
