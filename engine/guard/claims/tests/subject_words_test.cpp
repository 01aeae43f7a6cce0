/*
 * Runs claims_subject_words on sentences that may open with a heading before ": ". A topic heading
 * goes and the rest gets a capital, a known name or call keeps its place with a comma instead of
 * the colon, and everything else must come back unchanged.
 */
#include "engine/guard/claims/subject_words.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

TEST(claims_subject_words, drops_a_topic_heading_and_keeps_a_name_or_a_call_with_a_comma) {
  const std::vector<std::string> none;
  // Names are given in lower case, yet the sentence keeps its own spelling: "Eau Rouge" matches
  // "eau rouge".
  const std::vector<std::string> both = {"lee jonas", "jonas", "tomas souza", "eau rouge"};
  // Without a separate "jonas" entry the last word of "lee jonas" is not enough to match.
  const std::vector<std::string> full_only = {"lee jonas"};
  // `names` points at one of the vectors above, which must outlive the rows.
  struct Row {
    std::string_view sentence;
    const std::vector<std::string>* names;
    std::string_view want;
  };
  // The new capital also covers accented letters, "ótimo" to "Ótimo", and the blank after the
  // colon is required: "Tyres:fronts" has no heading.
  const Row rows[] = {
      {"Tyres: fronts are hot.", &none, "Fronts are hot."},
      {"Pneus: dianteiros quentes", &none, "Dianteiros quentes"},
      {"FUEL: two laps of margin", &none, "Two laps of margin"},
      {"Estratégia: ótimo ritmo", &none, "Ótimo ritmo"},
      {"Jonas: 2.4 ahead", &both, "Jonas, 2.4 ahead"},
      {"Eau Rouge: flat out", &both, "Eau Rouge, flat out"},
      {"Tomas: 2.4 ahead", &both, "Tomas, 2.4 ahead"},   // the first word of a name
      {"Lee: 2.4 ahead", &full_only, "Lee: 2.4 ahead"},  // under four characters
      {"Jonas: 2.4 ahead", &full_only, "Jonas: 2.4 ahead"},
      {"Attack: he's slow in turn 3", &none, "Attack, he's slow in turn 3"},
      {"Defesa: segura por dentro", &none, "Defesa, segura por dentro"},
      {"Turn 3: brake later", &none, "Turn 3, brake later"},
      {"Lap 3: 1:37.2", &none, "Lap 3, 1:37.2"},  // cut at the first ": " only
      {"{driver_ahead}: 2.4", &none, "{driver_ahead}, 2.4"},
      {"Tyres: fronts: hot", &none, "Fronts: hot"},
      {"Note: pit soon", &none, "Note: pit soon"},
      {"Tyres and fuel: fine", &none, "Tyres and fuel: fine"},
      {"Turn 3 exit: stay wide", &none, "Turn 3 exit: stay wide"},  // digits only last
      {"T1: brake later", &none, "T1: brake later"},
      {"{gap_ahead}: fine", &none, "{gap_ahead}: fine"},
      {"Tyres:fronts are hot", &none, "Tyres:fronts are hot"},
      {"Tyres:   ", &none, "Tyres:   "},  // nothing after the heading
      {"Box now.", &none, "Box now."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sentence);
    EXPECT_EQ(claims_subject_words(row.sentence, *row.names), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
