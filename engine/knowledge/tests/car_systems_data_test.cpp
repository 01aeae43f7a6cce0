// The embedded car-system table: it is read as one strict array, so a single
// bad row would empty it and silence every TC and ABS fact. These checks hold
// the table to the rows the radio depends on.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/resources.h"
#include "engine/knowledge/car_system_rows.h"
#include "engine/knowledge/internal/car_knowledge_resources.h"

namespace wendivalo::engine {
namespace {

// Expected length of both the written and the loaded table. Adding or removing a row means
// changing this number together with the counts, the full list of entries and any later place
// numbers in the tests below.
constexpr std::size_t kRows = 143;

// The table as written, to count what the reader folds away ("unknown"
// presence reads as false).
base::json::Value raw_table() {
  // A missing resource and a text that does not parse both end as a default Value, so this helper
  // reports nothing itself and the caller has to check what it got.
  const auto text = base::find_resource(internal::car_knowledge_resources(), "car_systems.json");
  if (!text) return {};
  auto doc = base::json::parse(*text);
  // Moves the parsed document out of its holder, which saves copying the whole tree of rows.
  return doc ? std::move(*doc) : base::json::Value{};
}

TEST(car_systems_data, loads_every_written_row) {
  const base::json::Value raw = raw_table();
  // The raw document and the loaded rows are counted separately. If the raw count holds but the
  // loaded one is 0, the reader refused a row; if both differ from kRows, the table itself has
  // changed in length. The loaded count is an ASSERT because fixed indexes up to 38 are used
  // further down.
  ASSERT_EQ(raw.kind, base::json::Kind::array);
  EXPECT_EQ(raw.items.size(), kRows);
  ASSERT_EQ(car_systems().size(), kRows);

  // Rows 24 and 39 are the two whose presence is open.
  std::vector<std::size_t> open_presence;
  for (std::size_t i = 0; i < raw.items.size(); ++i) {
    const base::json::Value* present = raw.items[i].find("present");
    // Only presence written as a string is collected here; true and false are booleans and pass
    // by. Any word other than "unknown" fails at once, and its place is still added to the list.
    if (present != nullptr && present->kind == base::json::Kind::string) {
      EXPECT_EQ(present->text, "unknown");
      // Places in these tests count from 1, while vector indexes count from 0. Place 24 is
      // therefore index 23 and place 39 is index 38, as used in the two checks on the loaded rows.
      open_presence.push_back(i + 1);
    }
  }
  EXPECT_EQ(open_presence, (std::vector<std::size_t>{24, 39}));
  EXPECT_FALSE(car_systems()[23].present);
  EXPECT_FALSE(car_systems()[38].present);
}

TEST(car_systems_data, counts_by_game_system_confidence_direction_and_presence) {
  ASSERT_EQ(car_systems().size(), kRows);
  // Counting with operator[] starts a new key at zero, so a misspelt game, system or confidence
  // turns up as an extra key. The comparisons of whole maps below then fail and print it, which a
  // check of single known keys would not do.
  std::map<std::pair<std::string, std::string>, int> by_system;
  std::map<std::string, int> by_game, by_conf, by_direction;
  int present = 0;
  for (const Row& row : car_systems()) {
    ++by_system[{row.game, row.system}];
    ++by_game[row.game];
    ++by_conf[row.conf];
    ++by_direction[row.higher_is];
    if (row.present) ++present;
  }
  using Key = std::pair<std::string, std::string>;
  EXPECT_EQ(by_game, (std::map<std::string, int>{{"iracing", 105}, {"lmu", 36}, {"f1_25", 2}}));
  // The parts add up to the games: 50 + 47 + 8 = 105 for iracing, 15 + 15 + 3 + 3 = 36 for lmu and
  // 1 + 1 = 2 for f1_25, together 143. A new row has to raise its numbers in every one of these
  // maps.
  EXPECT_EQ(by_system, (std::map<Key, int>{{{"iracing", "abs"}, 50},
                                            {{"iracing", "tc"}, 47},
                                            {{"iracing", "tc_slip"}, 8},
                                            {{"lmu", "tc"}, 15},
                                            {{"lmu", "abs"}, 15},
                                            {{"lmu", "tc_cut"}, 3},
                                            {{"lmu", "tc_slip"}, 3},
                                            {{"f1_25", "tc"}, 1},
                                            {{"f1_25", "abs"}, 1}}));
  EXPECT_EQ(by_conf, (std::map<std::string, int>{{"V", 76}, {"S", 55}, {"U", 12}}));
  EXPECT_EQ(by_direction, (std::map<std::string, int>{{"more", 89}, {"less", 7}, {"unknown", 47}}));
  EXPECT_EQ(present, 107);

  // The loaded rows cannot tell a written false from an open presence, so this count goes back to
  // the raw document. With it the sum closes: 107 present + 34 written false + 2 open = 143, which
  // leaves no row without a presence.
  int written_false = 0;
  // The loop may run over a member of the returned temporary because items is a data member, and
  // binding a reference to it keeps the whole Value alive. A getter returning a reference would
  // not give that guarantee before C++23.
  for (const base::json::Value& item : raw_table().items) {
    const base::json::Value* p = item.find("present");
    if (p != nullptr && p->kind == base::json::Kind::boolean && !p->boolean) ++written_false;
  }
  EXPECT_EQ(written_false, 34);
}

// Order is part of what the table promises: the other tests name rows by place, and the lookup
// settles equal car texts by taking the later row. Swapping two rows can therefore change an
// answer even when the counts stay the same.
TEST(car_systems_data, holds_every_row_in_table_order) {
  struct Entry {
    std::string_view game;
    std::string_view car;
    std::string_view system;
  };
  // The same car text may occur under two games: "Ferrari 296 GT3" with tc is place 7 for iracing
  // and place 110 for lmu. The game is thus needed to tell rows apart. The long Hypercar name is
  // made of adjacent literals that the compiler joins, so the blanks at their ends belong to the
  // text.
  const Entry entries[] = {
      {"iracing", "BMW M4 GT3", "tc"},
      {"iracing", "BMW M4 GT3", "abs"},
      {"iracing", "Porsche 911 GT3 R (992)", "tc"},
      {"iracing", "Porsche 911 GT3 R (992)", "abs"},
      {"iracing", "Mercedes-AMG GT3 2020", "tc"},
      {"iracing", "Mercedes-AMG GT3 2020", "abs"},
      {"iracing", "Ferrari 296 GT3", "tc"},
      {"iracing", "Ferrari 296 GT3", "abs"},
      {"iracing", "Chevrolet Corvette Z06 GT3.R", "tc"},
      {"iracing", "Chevrolet Corvette Z06 GT3.R", "abs"},
      {"iracing", "Audi R8 LMS EVO II GT3", "tc"},
      {"iracing", "Audi R8 LMS EVO II GT3", "abs"},
      {"iracing", "McLaren 720S GT3 Evo", "tc"},
      {"iracing", "McLaren 720S GT3 Evo", "abs"},
      {"iracing", "Lamborghini Huracan GT3 EVO", "tc"},
      {"iracing", "Lamborghini Huracan GT3 EVO", "abs"},
      {"iracing", "Ford Mustang GT3", "tc"},
      {"iracing", "Ford Mustang GT3", "abs"},
      {"iracing", "Acura NSX GT3 EVO 22", "tc"},
      {"iracing", "Acura NSX GT3 EVO 22", "abs"},
      {"iracing", "Aston Martin Vantage GT3 EVO", "tc"},
      {"iracing", "Aston Martin Vantage GT3 EVO", "abs"},
      {"iracing", "Ferrari 488 GT3 EVO 2020", "tc"},
      {"iracing", "Ferrari 488 GT3 EVO 2020", "abs"},
      {"iracing", "Ferrari 488 GT3 (2019)", "tc"},
      {"iracing", "Ferrari 488 GT3 (2019)", "abs"},
      {"iracing", "Audi R8 LMS GT3 (2019)", "tc"},
      {"iracing", "Audi R8 LMS GT3 (2019)", "abs"},
      {"iracing", "Ford GT GT3", "tc"},
      {"iracing", "Ford GT GT3", "abs"},
      {"iracing", "McLaren MP4-12C GT3", "tc"},
      {"iracing", "McLaren MP4-12C GT3", "abs"},
      {"iracing", "Porsche 911 GT3 R (991)", "tc"},
      {"iracing", "Porsche 911 GT3 R (991)", "abs"},
      {"iracing", "Porsche 911 GT3 R (991)", "tc_slip"},
      {"iracing", "Mercedes-AMG GT3 (2019)", "tc"},
      {"iracing", "Mercedes-AMG GT3 (2019)", "abs"},
      {"iracing", "BMW M8 GTE", "tc"},
      {"iracing", "BMW M8 GTE", "abs"},
      {"iracing", "BMW M8 GTE", "tc_slip"},
      {"iracing", "Cadillac V-Series.R", "tc"},
      {"iracing", "Cadillac V-Series.R", "tc_slip"},
      {"iracing", "Cadillac V-Series.R", "abs"},
      {"iracing", "Porsche 963", "tc"},
      {"iracing", "Porsche 963", "tc_slip"},
      {"iracing", "Porsche 963", "abs"},
      {"iracing", "Acura ARX-06", "tc"},
      {"iracing", "Acura ARX-06", "tc_slip"},
      {"iracing", "Acura ARX-06", "abs"},
      {"iracing", "BMW M Hybrid V8", "tc"},
      {"iracing", "BMW M Hybrid V8", "tc_slip"},
      {"iracing", "BMW M Hybrid V8", "abs"},
      {"iracing", "Ferrari 499P", "tc"},
      {"iracing", "Ferrari 499P", "abs"},
      {"iracing", "Dallara P217", "tc"},
      {"iracing", "Dallara P217", "tc_slip"},
      {"iracing", "Dallara P217", "abs"},
      {"iracing", "Ligier JS P320", "tc"},
      {"iracing", "Ligier JS P320", "abs"},
      {"iracing", "Porsche 911 Cup (992.2)", "tc"},
      {"iracing", "Porsche 911 Cup (992.2)", "abs"},
      {"iracing", "Porsche 911 GT3 Cup (992)", "tc"},
      {"iracing", "Porsche 911 GT3 Cup (992)", "abs"},
      {"iracing", "Ferrari 296 Challenge", "tc"},
      {"iracing", "Ferrari 296 Challenge", "tc_slip"},
      {"iracing", "Ferrari 296 Challenge", "abs"},
      {"iracing", "Toyota GR86", "tc"},
      {"iracing", "Toyota GR86", "abs"},
      {"iracing", "Porsche 718 Cayman GT4", "tc"},
      {"iracing", "Porsche 718 Cayman GT4", "abs"},
      {"iracing", "McLaren 570S GT4", "tc"},
      {"iracing", "McLaren 570S GT4", "abs"},
      {"iracing", "Aston Martin Vantage GT4", "tc"},
      {"iracing", "Aston Martin Vantage GT4", "abs"},
      {"iracing", "BMW M4 G82 GT4", "tc"},
      {"iracing", "BMW M4 G82 GT4", "abs"},
      {"iracing", "Mercedes-AMG GT4", "tc"},
      {"iracing", "Mercedes-AMG GT4", "abs"},
      {"iracing", "Porsche Mission R", "tc"},
      {"iracing", "Porsche Mission R", "abs"},
      {"iracing", "Audi RS3 LMS TCR", "abs"},
      {"iracing", "Honda Civic Type R TCR", "abs"},
      {"iracing", "Hyundai Elantra N TCR / Veloster N TC", "abs"},
      {"iracing", "Mazda MX-5 (Global)", "tc"},
      {"iracing", "Mazda MX-5 (Global)", "abs"},
      {"iracing", "FIA F4", "tc"},
      {"iracing", "FIA F4", "abs"},
      {"iracing", "Super Formula SF23", "tc"},
      {"iracing", "Super Formula SF23", "abs"},
      {"iracing", "Super Formula Lights", "tc"},
      {"iracing", "Super Formula Lights", "abs"},
      {"iracing", "Dallara IR18", "tc"},
      {"iracing", "Dallara IR18", "abs"},
      {"iracing", "Dallara iR01", "tc"},
      {"iracing", "Dallara iR01", "abs"},
      {"iracing", "Mercedes W12 F1", "tc"},
      {"iracing", "Mercedes W12 F1", "abs"},
      {"iracing", "Gen-3 Supercars", "tc"},
      {"iracing", "Gen-3 Supercars", "abs"},
      {"iracing", "FIA Cross Car", "tc"},
      {"iracing", "FIA Cross Car", "abs"},
      {"iracing", "Formula Vee", "tc"},
      {"iracing", "Formula Vee", "abs"},
      {"iracing", "BMW M4 GT4 (F82)", "tc"},
      {"iracing", "BMW M4 GT4 (F82)", "abs"},
      {"lmu", "BMW M4 LMGT3", "tc"},
      {"lmu", "BMW M4 LMGT3", "abs"},
      {"lmu", "BMW M4 LMGT3", "tc_cut"},
      {"lmu", "BMW M4 LMGT3", "tc_slip"},
      {"lmu", "Ferrari 296 GT3", "tc"},
      {"lmu", "Ferrari 296 GT3", "abs"},
      {"lmu", "Porsche 911 GT3 R", "tc"},
      {"lmu", "Porsche 911 GT3 R", "abs"},
      {"lmu", "Chevrolet Corvette Z06 GT3.R", "tc"},
      {"lmu", "Chevrolet Corvette Z06 GT3.R", "abs"},
      {"lmu", "Mercedes-AMG GT3 Evo", "tc"},
      {"lmu", "Mercedes-AMG GT3 Evo", "abs"},
      {"lmu", "McLaren 720S GT3 Evo", "tc"},
      {"lmu", "McLaren 720S GT3 Evo", "abs"},
      {"lmu", "Lexus RC F GT3", "tc"},
      {"lmu", "Lexus RC F GT3", "abs"},
      {"lmu", "Ford Mustang GT3", "tc"},
      {"lmu", "Ford Mustang GT3", "abs"},
      {"lmu", "Aston Martin Vantage AMR GT3 Evo", "tc"},
      {"lmu", "Aston Martin Vantage AMR GT3 Evo", "abs"},
      {"lmu", "Lamborghini Huracan GT3 Evo2", "tc"},
      {"lmu", "Lamborghini Huracan GT3 Evo2", "abs"},
      {"lmu", "LMGT3 (all models)", "tc_cut"},
      {"lmu", "LMGT3 (all models)", "tc_slip"},
      {"lmu",
       "Hypercar (Toyota GR010, Ferrari 499P, Porsche 963, Cadillac V-Series.R, Peugeot 9X8, "
       "Alpine A424, BMW M Hybrid V8, Lamborghini SC63, Glickenhaus 007)",
       "tc"},
      {"lmu", "Hypercar (all models)", "abs"},
      {"lmu", "Hypercar (all models)", "tc_cut"},
      {"lmu", "Hypercar (all models)", "tc_slip"},
      {"lmu", "Hypercar driving-aid ABS (game assist menu, not in-car)", "abs"},
      {"lmu", "Oreca 07 (LMP2)", "tc"},
      {"lmu", "Oreca 07 (LMP2)", "abs"},
      {"lmu", "LMP3 (Duqueine D09, Ligier JS P325)", "tc"},
      {"lmu", "LMP3 (Duqueine D09, Ligier JS P325)", "abs"},
      {"lmu", "GTE (legacy)", "tc"},
      {"lmu", "Driving assist menu (any car)", "tc"},
      {"lmu", "Driving assist menu (any car)", "abs"},
      {"f1_25", "all cars", "tc"},
      {"f1_25", "all cars", "abs"},
  };
  // Both lengths are checked before the loop because it indexes the two lists side by side up to
  // kRows.
  ASSERT_EQ(std::size(entries), kRows);
  ASSERT_EQ(car_systems().size(), kRows);
  for (std::size_t i = 0; i < kRows; ++i) {
    SCOPED_TRACE(i + 1);
    const Row& row = car_systems()[i];
    EXPECT_EQ(row.game, entries[i].game);
    EXPECT_EQ(row.car, entries[i].car);
    EXPECT_EQ(row.system, entries[i].system);
    // Confidence and direction are compared as exact words by the tests below, so another spelling
    // such as "v" or "More" would quietly take a row out of the running. Here it fails with the
    // place of the row.
    EXPECT_TRUE(row.conf == "V" || row.conf == "S" || row.conf == "U");
    EXPECT_TRUE(row.higher_is == "more" || row.higher_is == "less" || row.higher_is == "unknown");
  }
}

// Exactly these rows can turn into facts: first-hand iRacing rows with a
// direction and a range. Any other row qualifying would change the radio.
TEST(car_systems_data, only_the_first_hand_rows_can_be_found) {
  // One row expected to answer, with place counted from 1. Game, presence and confidence are left
  // out because they are the same for all of these rows and are filled in when the Row is built.
  struct Listed {
    std::size_t place;
    std::string_view car;
    std::string_view system;
    std::int64_t min;
    std::int64_t max;
    std::optional<std::int64_t> off_at;
    std::string_view higher_is;
  };
  // off_at is not needed to qualify: places 29, 31, 35, 36, 65 and 66 have none. Where given, it
  // may lie below the range (place 7: 2 to 12, off at 1), above it (place 1: 1 to 9, off at 10),
  // beyond a gap (place 15: 1 to 10, off at 12) or on its lower end (place 81: 0 to 1, off at 0).
  // Code using these rows cannot derive it from min or max.
  const Listed listed[] = {
      {1, "BMW M4 GT3", "tc", 1, 9, 10, "more"},
      {2, "BMW M4 GT3", "abs", 1, 11, 12, "more"},
      {5, "Mercedes-AMG GT3 2020", "tc", 1, 11, 12, "less"},
      {6, "Mercedes-AMG GT3 2020", "abs", 1, 11, 12, "less"},
      {7, "Ferrari 296 GT3", "tc", 2, 12, 1, "more"},
      {8, "Ferrari 296 GT3", "abs", 2, 12, 1, "more"},
      {9, "Chevrolet Corvette Z06 GT3.R", "tc", 1, 11, 0, "more"},
      {10, "Chevrolet Corvette Z06 GT3.R", "abs", 1, 11, 0, "more"},
      {11, "Audi R8 LMS EVO II GT3", "tc", 1, 11, 12, "more"},
      {12, "Audi R8 LMS EVO II GT3", "abs", 1, 11, 12, "more"},
      {13, "McLaren 720S GT3 Evo", "tc", 2, 12, 1, "more"},
      {14, "McLaren 720S GT3 Evo", "abs", 2, 12, 1, "more"},
      {15, "Lamborghini Huracan GT3 EVO", "tc", 1, 10, 12, "more"},
      {16, "Lamborghini Huracan GT3 EVO", "abs", 1, 11, 12, "more"},
      {17, "Ford Mustang GT3", "tc", 2, 12, 1, "more"},
      {18, "Ford Mustang GT3", "abs", 2, 12, 1, "more"},
      {19, "Acura NSX GT3 EVO 22", "tc", 2, 12, 1, "more"},
      {20, "Acura NSX GT3 EVO 22", "abs", 2, 12, 1, "more"},
      {21, "Aston Martin Vantage GT3 EVO", "tc", 1, 11, 0, "more"},
      {22, "Aston Martin Vantage GT3 EVO", "abs", 1, 11, 0, "more"},
      {23, "Ferrari 488 GT3 EVO 2020", "tc", 2, 12, 1, "more"},
      {25, "Ferrari 488 GT3 (2019)", "tc", 1, 5, 6, "more"},
      {26, "Ferrari 488 GT3 (2019)", "abs", 1, 10, 12, "more"},
      {27, "Audi R8 LMS GT3 (2019)", "tc", 1, 10, 12, "more"},
      {28, "Audi R8 LMS GT3 (2019)", "abs", 1, 10, 12, "more"},
      {29, "Ford GT GT3", "tc", 1, 3, std::nullopt, "less"},
      {30, "Ford GT GT3", "abs", 1, 11, 12, "more"},
      {31, "McLaren MP4-12C GT3", "tc", 1, 3, std::nullopt, "less"},
      {32, "McLaren MP4-12C GT3", "abs", 1, 11, 12, "more"},
      {33, "Porsche 911 GT3 R (991)", "tc", 1, 11, 0, "more"},
      {34, "Porsche 911 GT3 R (991)", "abs", 1, 10, 0, "more"},
      {35, "Porsche 911 GT3 R (991)", "tc_slip", 0, 11, std::nullopt, "more"},
      {36, "Mercedes-AMG GT3 (2019)", "tc", 1, 12, std::nullopt, "less"},
      {37, "Mercedes-AMG GT3 (2019)", "abs", 1, 11, 12, "more"},
      {38, "BMW M8 GTE", "tc", 1, 9, 10, "more"},
      {40, "BMW M8 GTE", "tc_slip", 1, 9, 10, "more"},
      {60, "Porsche 911 Cup (992.2)", "tc", 1, 11, 0, "more"},
      {61, "Porsche 911 Cup (992.2)", "abs", 1, 11, 0, "more"},
      {64, "Ferrari 296 Challenge", "tc", 1, 4, 0, "more"},
      {65, "Ferrari 296 Challenge", "tc_slip", 1, 4, std::nullopt, "more"},
      {66, "Ferrari 296 Challenge", "abs", 1, 4, std::nullopt, "more"},
      {67, "Toyota GR86", "tc", 1, 3, 0, "more"},
      {68, "Toyota GR86", "abs", 1, 3, 0, "more"},
      {69, "Porsche 718 Cayman GT4", "tc", 1, 11, 0, "more"},
      {70, "Porsche 718 Cayman GT4", "abs", 1, 11, 0, "more"},
      {73, "Aston Martin Vantage GT4", "tc", 1, 11, 0, "more"},
      {74, "Aston Martin Vantage GT4", "abs", 1, 11, 0, "more"},
      {75, "BMW M4 G82 GT4", "tc", 2, 10, 1, "more"},
      {77, "Mercedes-AMG GT4", "tc", 1, 11, 12, "less"},
      {78, "Mercedes-AMG GT4", "abs", 1, 11, 12, "less"},
      {79, "Porsche Mission R", "tc", 1, 11, 0, "more"},
      {80, "Porsche Mission R", "abs", 1, 11, 0, "more"},
      {81, "Audi RS3 LMS TCR", "abs", 0, 1, 0, "more"},
      {82, "Honda Civic Type R TCR", "abs", 1, 11, 0, "more"},
  };
  ASSERT_EQ(std::size(listed), 54u);
  // Bound once, so that the lookup and the expected addresses refer to the same vector.
  const std::vector<Row>& table = car_systems();
  ASSERT_EQ(table.size(), kRows);
  for (const Listed& l : listed) {
    SCOPED_TRACE(l.place);
    // Compares the whole row, so a changed range or direction fails here even if the row can still
    // be found.
    EXPECT_EQ(table[l.place - 1], (Row{"iracing", std::string(l.car), std::string(l.system), true,
                                       std::string(l.higher_is), l.min, l.max, l.off_at, "V"}));
    // Asking with a row's own car text must lead back to that row, so no other row with an equally
    // long or longer match may take its place. For "Ferrari 296 GT3" the lmu row at place 110 has
    // the same text and comes later; place 7 can win only because rows of other games do not take
    // part.
    EXPECT_EQ(car_system_row_find(table, l.car, l.system), &table[l.place - 1]);
  }
  std::vector<std::size_t> qualifying;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Row& row = table[i];
    // Spells out the conditions again, apart from the lookup, to catch rows missing from the list
    // above. min and max are optionals, so the test asks whether they are given, not whether they
    // are nonzero: places 35 and 81 start at 0 and still qualify.
    if (row.game == "iracing" && row.conf == "V" && row.present &&
        (row.higher_is == "more" || row.higher_is == "less") && row.min && row.max) {
      qualifying.push_back(i + 1);
    }
  }
  std::vector<std::size_t> places;
  for (const Listed& l : listed) places.push_back(l.place);
  // The comparison is ordered. qualifying is built in ascending place order, so the list above has
  // to stay sorted by place as well.
  EXPECT_EQ(qualifying, places);
}

TEST(car_systems_data, finds_the_rows_of_the_game_names) {
  struct Case {
    std::string_view car_name;
    std::string_view system;
    std::optional<std::size_t> place;  // nothing: no row
  };
  // Names as a game might give them, with additions or other capitals, run against the full table.
  // "BMW M4 GT3 EVO #7" reaches place 1 through the "BMW M4 GT3" inside it. "BMW M4 LMGT3" does
  // not contain that text, and the lmu row that fits it exactly is passed over.
  const Case cases[] = {
      {"BMW M4 GT3 EVO #7", "tc", 1},
      {"BMW M4 GT3 EVO #7", "abs", 2},
      {"Mercedes-AMG GT3 2020", "tc", 5},
      {"Mercedes-AMG GT3 2020", "abs", 6},
      {"Mercedes-AMG GT3", "tc", std::nullopt},  // the 2019 row's brackets are not in the name
      {"Porsche 911 GT3 R (991)", "tc_slip", 35},
      {"Porsche 911 GT3 R (991)", "tc_cut", std::nullopt},
      {"Ferrari 488 GT3 EVO 2020", "tc", 23},
      {"Ferrari 488 GT3 EVO 2020", "abs", std::nullopt},  // its ABS row is open
      {"FERRARI 296 GT3", "abs", 8},
      {"Porsche 911 GT3 R (992)", "tc", std::nullopt},   // sourced only
      {"Cadillac V-Series.R", "abs", std::nullopt},      // no ABS in the class
      {"BMW M4 LMGT3", "tc", std::nullopt},              // Le Mans Ultimate rows never answer
      {"all cars", "tc", std::nullopt},                  // nor F1 rows
      {"", "tc", std::nullopt},
  };
  const std::vector<Row>& table = car_systems();
  ASSERT_EQ(table.size(), kRows);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.car_name) + " / " + std::string(c.system));
    const Row* found = car_system_row_find(table, c.car_name, c.system);
    if (!c.place) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    // Stops the test on a missing row; the address check that follows would fail as well, but with
    // a less direct message.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, &table[*c.place - 1]);
  }
  const Row* mercedes = car_system_row_find(table, "Mercedes-AMG GT3 2020", "tc");
  ASSERT_NE(mercedes, nullptr);
  // The address checks above say nothing about a row's contents, so the direction is looked at
  // here for a car that runs the other way. For this one, with steps 1 to 11 and off at 12, a
  // higher number means less.
  EXPECT_EQ(mercedes->higher_is, "less");
}

}  // namespace
}  // namespace wendivalo::engine
