// The catalogue-entry table: one row per entry of the digest's skills, each
// with the question its topic answers, when and where it serves, what it
// cannot do in each game, and its place within its topic (the digest's own
// topics only name themselves and their situations: their notes come from the
// topic notes); and the topic offers, which gather the lines of one topic's
// entries.
//
//   if (auto lines = digest_topic_offers("tyres", context)) use(*lines);
//   else fall_back_to_the_topic_summaries();
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/digest/situation.h"
#include "engine/knowledge/entry_context.h"
#include "snapshot/sim.h"
#include "snapshot/words.h"

namespace wendivalo::engine {

// An entry function: never fails; reads the context only.
using EntryFunction = std::vector<SkillNote> (*)(const EntryContext&);

// What an entry cannot do in some games, with a small number.
struct GameNote {
  std::span<const snapshot::Sim> sims;  // empty: every game
  std::string_view note;
  std::uint8_t number = 0;
};

struct CatalogueEntry {
  EntryFunction function = nullptr;  // null for a row that only names a topic
  std::string_view switch_name;      // empty: always on
  std::string_view name;
  std::string_view topic;
  std::string_view question;  // the question the topic answers
  std::span<const std::uint8_t> first_numbers;
  std::span<const std::uint8_t> second_numbers;
  std::span<const Situation> occasions;  // the situations the entry serves on
  std::span<const snapshot::SessionKind> sessions;
  std::span<const snapshot::Sim> sims;
  std::span<const GameNote> game_notes;
  std::span<const std::string_view> sources;
  std::uint8_t order = 0;  // the row's place within its topic, smallest first
  std::uint8_t first_flag = 0;
  std::uint8_t second_flag = 0;
};

// The program's table, in catalogue order.
std::span<const CatalogueEntry> catalogue_entries();

// The lines of one topic: the rows of that topic with a function whose switch
// is empty or on, by `order` (table order among equals), each function's lines
// in turn. Nothing when no row is kept, so the caller falls back to its own
// summaries. For "car", kept rows without a line and player detail in the
// snapshot give the one line "car healthy: no damage, temperatures normal".
std::optional<std::vector<SkillNote>> digest_topic_offers(std::string_view topic,
                                                          const EntryContext& context);
// The same over a given table.
std::optional<std::vector<SkillNote>> digest_topic_offers(std::span<const CatalogueEntry> table,
                                                          std::string_view topic,
                                                          const EntryContext& context);

// Whether digest_topic_offers gives lines for the topic rather than nothing:
// the program's table keeps a row for it.
bool digest_topic_offered(std::string_view topic);

}  // namespace wendivalo::engine
