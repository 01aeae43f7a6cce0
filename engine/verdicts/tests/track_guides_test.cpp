/*
 * Holds the built-in guides and the lookups over them to literal expected values. The first tests
 * check the table's order, sizes and value ranges; later ones send a track name through
 * track_guide_for, and a lap length and distance through the corner queries. Several tests address
 * the table by index, so a guide inserted in the middle shifts what they look at. Guides have
 * static storage, which is why pointers to them can be kept and compared.
 */
#include "engine/verdicts/track_guides.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "base/fold_accents.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/verdicts/tests/verdict_test_values.h"

namespace wendivalo::engine {
namespace {

// "in X", "before X" or "none", so a failing row reads plainly.
std::string describe(const std::optional<GuideCornerAt>& at) {
  if (!at) return "none";
  return (at->approaching ? "before " : "in ") + at->name;
}

std::string guide_name(const TrackGuide* guide) { return guide ? guide->name : "none"; }

TEST(track_guide_table, holds_the_guides_in_order_with_their_sizes) {
  struct Row {
    std::string_view name;
    std::optional<double> lap_m;
    // located counts the corners that have a span, corners counts them all. Le Mans is 10 of 11
    // because its turn 1 has no span.
    std::size_t located, corners, notes;
  };
  const Row rows[] = {
      {"Le Mans", 13624, 10, 11, 4},
      {"Spa", 6982, 7, 11, 4},
      {"Monza", 5781, 6, 8, 2},  // the note naming a person is left out
      {"Bahrain", 5387, 8, 10, 4},
      {"Fuji", std::nullopt, 0, 8, 3},
      {"Sebring", std::nullopt, 0, 10, 3},
      {"Portimão", std::nullopt, 0, 0, 2},
      {"Imola", std::nullopt, 0, 8, 2},
      {"COTA", std::nullopt, 0, 2, 3},
      {"Interlagos", 4273, 6, 13, 2},  // two notes naming persons left out
      {"Lusail", std::nullopt, 0, 0, 3},
      {"Silverstone", std::nullopt, 0, 14, 4},
      {"Le Castellet", std::nullopt, 0, 12, 2},
      {"Barcelona", 4655, 7, 9, 2},
      {"Daytona", std::nullopt, 0, 6, 2},
      {"Laguna Seca", 3590, 3, 3, 2},
      {"Road Atlanta", std::nullopt, 0, 1, 2},
      {"Long Beach", std::nullopt, 0, 1, 2},
      {"Watkins Glen", std::nullopt, 0, 7, 1},
      {"Nürburgring", std::nullopt, 0, 8, 1},
      {"Nordschleife", std::nullopt, 0, 34, 2},
      {"Suzuka", std::nullopt, 0, 9, 1},
      {"Bathurst", std::nullopt, 0, 11, 1},
      {"Road America", std::nullopt, 0, 4, 0},
      {"Red Bull Ring", std::nullopt, 0, 7, 1},
      {"Zandvoort", std::nullopt, 0, 7, 1},
  };
  const auto table = track_guide_table();
  // Stops here on a mismatch: the loop runs to table.size() and would read past the end of rows if
  // the table had grown.
  ASSERT_EQ(table.size(), std::size(rows));
  for (std::size_t i = 0; i < table.size(); ++i) {
    const TrackGuide& guide = table[i];
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(guide.name, row.name);
    EXPECT_EQ(guide.lap_m, row.lap_m);
    EXPECT_EQ(track_guide_corner_list(guide).size(), row.located);
    EXPECT_EQ(guide.corners.size(), row.corners);
    EXPECT_EQ(guide.notes.size(), row.notes);
  }
}

TEST(track_guide_table, data_is_sound) {
  const std::set<std::string> kinds = {"fast", "medium", "slow", "hairpin", "chicane", "kink"};
  std::vector<const TrackGuide*> guides;
  for (const TrackGuide& guide : track_guide_table()) guides.push_back(&guide);
  // The F1 guide is not in the table, so it is added by hand to get the same checks.
  guides.push_back(&track_guide_f1());
  for (const TrackGuide* guide : guides) {
    SCOPED_TRACE(guide->name);
    EXPECT_FALSE(guide->aliases.empty());
    for (const std::string& alias : guide->aliases) {
      // Only the bare "Spa" is meant to be short enough to match whole names only.
      if (alias != "Spa") {
        // Length is taken after folding. Four bytes, as in "Fuji" or "COTA", is the shortest that
        // passes.
        EXPECT_GT(base::fold_accents_lowercase(alias).size(), 3u) << alias;
      }
    }
    // Exact aliases may be short, since they have to equal the whole name, but an empty one could
    // equal an empty track name, which must find nothing.
    for (const std::string& alias : guide->exact_aliases) EXPECT_FALSE(alias.empty());
    for (const GuideCorner& corner : guide->corners) {
      SCOPED_TRACE(corner.name);
      if (guide != &track_guide_f1()) {
        EXPECT_TRUE(kinds.count(corner.kind)) << corner.kind;
      }
      if (!corner.at) continue;
      // An assertion, not an expectation, because the range checks below dereference lap_m.
      ASSERT_TRUE(guide->lap_m);
      EXPECT_FALSE(corner.name.empty());
      // Together these give 0 <= start < end <= lap, so no span crosses the start line. Spa's last
      // one, 6380-6640, ends 342 m before its 6982 m lap does.
      EXPECT_GE(corner.at->start_m, 0);
      EXPECT_LT(corner.at->start_m, *guide->lap_m);
      EXPECT_LT(corner.at->start_m, corner.at->end_m);
      EXPECT_LE(corner.at->end_m, *guide->lap_m);
    }
  }
}

TEST(track_guide_table, dash_corners_are_named_by_their_turns) {
  const auto table = track_guide_table();
  EXPECT_EQ(table[2].corners[6].name, "Turn 8-10");  // Monza
  EXPECT_EQ(table[9].corners[0].name, "Turn 1-2");   // Interlagos
  EXPECT_EQ(table[15].corners[0].name, "Turn 2");    // Laguna Seca
  EXPECT_EQ(table[1].corners[5].name, "");           // Spa: no turn numbers either
  EXPECT_TRUE(table[20].corners[17].famous);         // Nordschleife keeps its flags
}

// Catches an alias that another guide would win with a longer match or, at equal length, by
// standing later in the table.
TEST(track_guide_for, every_alias_finds_its_own_guide) {
  for (const TrackGuide& guide : track_guide_table()) {
    for (const std::string& alias : guide.aliases)
      EXPECT_EQ(guide_name(track_guide_for(alias)), guide.name) << alias;
    for (const std::string& alias : guide.exact_aliases)
      EXPECT_EQ(guide_name(track_guide_for(alias)), guide.name) << alias;
  }
}

TEST(track_guide_for, folds_and_matches_the_longest_alias) {
  struct Row {
    std::string_view name, want;
  };
  // The longest alias found in the folded name wins, wherever it stands: "barcelona" has 9 bytes
  // against 5 for "monza" or "imola", so it wins in either order. "Sakhir" and "Suzuka" both have
  // 6, and the tie goes to the guide further down the table.
  const Row rows[] = {
      {"LE MANS", "Le Mans"},
      {"Circuit des 24 Heures du Mans - 24 Heures du Mans", "Le Mans"},
      // Folds to the alias exactly; no alias of the GP circuit occurs in it.
      {"Nürburgring Nordschleife", "Nordschleife"},
      {"NÜRBURGRING NORDSCHLEIFE", "Nordschleife"},
      {"Nurburgring GP 2020", "Nürburgring"},
      {"Portimao", "Portimão"},
      {"Portimão", "Portimão"},
      {"PORTIMÃO", "Portimão"},
      // An alias of 3 bytes matches the whole name only.
      {"Spa", "Spa"},
      {"SPA", "Spa"},
      {"Spa Valley Raceway", "none"},
      {"Sparta", "none"},
      {"spa 2024 up", "Spa"},
      {"Circuit de Spa-Francorchamps Endurance", "Spa"},  // alias inside the name
      {"COTA", "COTA"},
      // A game's bare country or state name matches only as the whole name.
      {"Texas", "COTA"},
      {"Texas Motor Speedway", "none"},
      {"BRAZIL", "Interlagos"},
      {"Austria", "Red Bull Ring"},
      {"Austria (reverse)", "Red Bull Ring"},
      {"Salzburgring Austria", "none"},
      {"Losail", "Lusail"},
      {"Monza", "Monza"},
      {"Le Castellet 1av2-short", "Le Castellet"},
      {"Melbourne", "none"},             // the F1 guide only answers "f1:" names
      {"Barcelona Imola", "Barcelona"},  // longer beats later
      {"Monza Barcelona", "Barcelona"},
      {"Sakhir Suzuka", "Suzuka"},  // equally long: the later guide wins
      {"Suzuka Sakhir", "Suzuka"},
      {"Unknown Raceway", "none"},
      {"", "none"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(guide_name(track_guide_for(row.name)), row.want) << row.name;
  }
}

TEST(track_guide_for, f1_names_match_only_the_f1_guide) {
  struct Row {
    std::string_view name;
    bool f1;
  };
  const Row rows[] = {
      {"f1:Melbourne", true},
      {"f1:MELBOURNE", true},
      {"f1:mElBoUrNe", true},
      {"F1:Melbourne", false},  // the prefix is case-sensitive
      {"f1:Melbourne Park", false},
      {"f1:Monza", false},
      {"f1:", false},
      {"f1", false},
  };
  for (const Row& row : rows) {
    // Compares addresses, so "f1:Monza" has to give null and not the Monza guide of the table.
    const TrackGuide* want = row.f1 ? &track_guide_f1() : nullptr;
    EXPECT_EQ(track_guide_for(row.name), want) << row.name;
  }
}

TEST(track_guide_for, bahrain_without_the_switch_has_no_corners) {
  const InstalledSwitches off{{"s4.track_guide", false}};
  const TrackGuide* guide = track_guide_for("Bahrain International Circuit");
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide, &track_guide_bahrain_reduced());
  EXPECT_EQ(guide->name, "Bahrain");
  // The reduced guide is made from the same data as table entry 3 and loses its lap length and
  // corners, nothing else.
  EXPECT_EQ(guide->aliases, track_guide_table()[3].aliases);
  EXPECT_EQ(guide->notes, track_guide_table()[3].notes);
  EXPECT_FALSE(guide->lap_m);
  EXPECT_TRUE(guide->corners.empty());
  EXPECT_TRUE(track_guide_corners("Sakhir", 5387).empty());
  // 600 m lies inside Turn 1 (570-730) of the full guide, so an answer here would mean that guide
  // had been used.
  EXPECT_EQ(track_guide_corner_at("Bahrain", 5387, 600, 300), std::nullopt);
  // Only Bahrain is reduced, and "f1:" names never ask the switch.
  EXPECT_EQ(track_guide_corners("Spa-Francorchamps", 6982).size(), 7u);
  EXPECT_EQ(track_guide_for("f1:Melbourne"), &track_guide_f1());
}

// Relies on the switch being on by default and on no override outliving the test that installed
// it. Turn 2-3 and Turn 15 have no span, which leaves 8 of the 10 corners.
TEST(track_guide_for, bahrain_with_the_switch_is_the_full_guide) {
  const TrackGuide* guide = track_guide_for("Bahrain International Circuit");
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide, &track_guide_table()[3]);
  EXPECT_EQ(track_guide_corners("Sakhir", 5387).size(), 8u);
}

TEST(track_guide_corners, trusts_distances_only_within_two_percent) {
  struct Row {
    double lap_m;
    std::size_t want;
  };
  // The band is 2 % of the guide's lap, 272.48 m for 13624. The factor 1.0201 shows which lap it
  // is taken from: measured against the longer lap passed in, the gap would be 1.97 % and pass.
  const Row rows[] = {
      {13624, 10},          {13400, 10},  // 1.6 % short
      {13000, 0},                         // 4.6 % short
      {13624 * 1.0199, 10},               // just inside the band
      {13624 * 1.0201, 0},  {0, 0},      {-13624, 0}, {kNan, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lap_m);
    EXPECT_EQ(track_guide_corners("Le Mans", row.lap_m).size(), row.want);
    // 750 m is inside the 700-840 chicane, so the lap length alone decides whether a corner comes
    // back.
    EXPECT_EQ(track_guide_corner_at("Le Mans", row.lap_m, 750, 300).has_value(), row.want > 0);
  }
  EXPECT_TRUE(track_guide_corners("Fuji", 4563).empty());  // a guide without a lap length
  EXPECT_TRUE(track_guide_corners("Nowhere", 5000).empty());
}

TEST(track_guide_corners, lists_located_corners_in_guide_order) {
  const std::vector<GuideCornerStart> want = {
      {"La Source", 140}, {"Les Combes", 2140}, {"Bruxelles", 2780},        {"Pouhon", 3580},
      {"Fagnes", 4240},   {"Stavelot", 4730},   {"Bus Stop chicane", 6380},
  };
  // 6900 is 82 m short of 6982, about 1.2 %, and so accepted; the starts come back as written in
  // the guide, not scaled to the shorter lap.
  EXPECT_EQ(track_guide_corners("Circuit de Spa-Francorchamps", 6900), want);
  // The list of a guide itself does not look at lap lengths.
  EXPECT_EQ(track_guide_corner_list(*track_guide_for("Spa-Francorchamps")), want);
  EXPECT_EQ(track_guide_corner_list(track_guide_f1()).size(), 6u);
  EXPECT_TRUE(track_guide_corner_list(*track_guide_for("Silverstone")).empty());
}

TEST(track_guide_corner_at, finds_the_corner_in_or_ahead_with_wrapping) {
  struct Row {
    std::string_view track;
    double lap_m, d, look_ahead_m;
    std::string_view want;
  };
  // d is wrapped into the lap passed in. A corner counts as "in" from its start to 150 m past its
  // end, the latest started one winning; otherwise the next start within look_ahead_m gives
  // "before", both limits included. 420 is 270 + 150 and still in, 421 is not; from 1840 Les
  // Combes is exactly 300 m ahead. Wrapped, -400 is 6582.
  const Row rows[] = {
      // Spa: La Source 140-270, Les Combes 2140-2310, Bruxelles 2780-2930,
      // Pouhon 3580-3660, Bus Stop chicane 6380-6640.
      {kSpa, 6982, 6900, 300, "before La Source"},  // 222 m ahead, past the Bus Stop reach
      {kSpa, 6982, 6950, 300, "before La Source"},
      {kSpa, 6982, 6900, 200, "none"},
      {kSpa, 6982, 6600, 300, "in Bus Stop chicane"},  // 220 m in, within 260 + 150
      {kSpa, 6982, 6790, 300, "in Bus Stop chicane"},  // exactly 150 m past the end
      {kSpa, 6982, 0, 300, "before La Source"},
      {kSpa, 6982, 200, 300, "in La Source"},
      {kSpa, 6982, 420, 300, "in La Source"},
      {kSpa, 6982, 421, 300, "none"},
      {kSpa, 6982, 1840, 300, "before Les Combes"},
      {kSpa, 6982, 3000, 300, "in Bruxelles"},
      {kSpa, 6982, 3590, 300, "in Pouhon"},
      {kSpa, 6982, 7182, 300, "in La Source"},     // a lap distance past the line
      {kSpa, 6982, -50, 300, "before La Source"},  // negative remainders wrap
      {kSpa, 6982, -400, 300, "in Bus Stop chicane"},
      {kSpa, 6900, 7100, 300, "in La Source"},  // wrapped with the track's own lap
      {kSpa, 6982, 7100, 300, "before La Source"},
      // Interlagos: still in Ferradura's reach, but Pinheirinho began later.
      {"Interlagos", 4273, 2270, 300, "in Pinheirinho"},
      {"Le Mans", 13624, 11000, 500, "before Porsche Curves"},
      {"Le Mans", 13624, 12500, 300, "in Porsche Curves"},
      {"Le Mans", 13000, 12500, 300, "none"},   // outside the 2 % band
      {"Silverstone", 5891, 100, 300, "none"},  // no lap length in the guide
      {"Nowhere", 5000, 100, 300, "none"},
      {kSpa, 6982, kNan, 300, "none"},
      {kSpa, kNan, 200, 300, "none"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.track) + " at " + std::to_string(row.d));
    EXPECT_EQ(describe(track_guide_corner_at(row.track, row.lap_m, row.d, row.look_ahead_m)),
              row.want);
  }
}

TEST(track_guide_corner_at, returns_the_corner_turns_and_fame) {
  const GuideCornerAt bus_stop{"Bus Stop chicane", "18-19", true, false};
  EXPECT_EQ(track_guide_corner_at("Spa-Francorchamps", 6982, 6600, 300), bus_stop);
  EXPECT_EQ(track_guide_corner_at("Spa", 7004, 6600, 300), bus_stop);  // as F1 25 gives it
  // The two flags are famous, then approaching. 1900 is 10 m beyond the 1740 + 150 reach of the
  // corner before and 90 m short of this one's start at 1990, hence the second is true.
  const GuideCornerAt seat{"Seat", "5", false, true};
  EXPECT_EQ(track_guide_corner_at("Catalunya", 4655, 1900, 300), seat);
  const GuideCornerAt corner3{"Corner 3", "", false, false};
  EXPECT_EQ(track_guide_corner_at("f1:Melbourne", 5276, 1850, 300), corner3);
}

}  // namespace
}  // namespace wendivalo::engine
