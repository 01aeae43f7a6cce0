#include "engine/guard/grounding/fact_owners.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

Facts owners_facts() {
  return {{"driver_ahead", "Sven DAHL"},
          {"driver_behind", "Caio Teixeira"},
          {"leader_driver", "Ana Lind"},
          {"drivers", "Ana Lind\nSven DAHL\nAna Reis\nCaio Teixeira\nLuca Rossi"}};
}

// The place's three texts prepared for searching.
struct PreparedPlace {
  PhraseSearchText part;
  PhraseSearchText clause;
  PhraseSearchText sentence;
  PlaceWords words() const { return {part, clause, sentence}; }
};

PreparedPlace prepared_place(std::string_view lower, const PlaceRanges& place) {
  return {phrase_search_text(slice(lower, place.part)),
          phrase_search_text(slice(lower, place.clause)),
          phrase_search_text(slice(lower, place.sentence))};
}

// The cars said of the first "#" of the text, which stands for a number;
// the reading with the place's texts prepared and its answers shared must
// give the same.
CarSet cars_at(std::string_view text) {
  const CarNames names = car_names_of(owners_facts());
  const std::string lower = lowercase_same_length(text);
  const CarText cars = car_text_of(text, lower, names);
  const PlaceRanges place = place_ranges(lower, text.find('#'));
  const CarSet plain = cars_said_of(cars, place);
  const PreparedPlace prepared = prepared_place(lower, place);
  WordAnswers answers;
  // Twice: the second reading takes the answers the first gave.
  for (int pass = 0; pass < 2; ++pass)
    EXPECT_EQ(cars_said_of(cars, place, prepared.words(), answers), plain);
  return plain;
}

constexpr CarSet kDriver = car_bit(FactCar::driver);
constexpr CarSet kAhead = car_bit(FactCar::ahead);
constexpr CarSet kBehind = car_bit(FactCar::behind);
constexpr CarSet kLeader = car_bit(FactCar::leader);

TEST(cars_said_of, reads_the_car_a_clause_is_about) {
  struct Case {
    std::string_view text;
    CarSet cars;
  };
  const Case cases[] = {
      // Nobody named: the driver.
      {"Tyres at # degrees.", kDriver},
      // By name, in any letter case, possessive or not.
      {"Dahl is # ahead.", kAhead},
      {"Dahl's best is #.", kAhead},
      {"Teixeira is # behind.", kBehind},
      {"O Teixeira tá a #.", kBehind},
      // By placeholder, and "he" after a name.
      {"{driver_ahead} is # ahead.", kAhead},
      {"Dahl is close. He's # ahead.", kAhead},
      {"Defende do Teixeira, ele tá a # atrás.", kBehind},
      // "He" with nobody before: some rival, or the side he is on.
      {"He's # clear.", kAnyRival},
      {"He's # behind you.", kBehind | kDriver},
      {"He's # up the road.", kAhead},
      {"He's # down the road, go get him.", kAhead},
      // By the full name.
      {"You're # behind Sven Dahl.", kAhead | kDriver},
      {"Caio Teixeira is # behind.", kBehind},
      // Role words; a far role wins over the side word.
      {"The leader is # up the road.", kLeader},
      {"The leader is # ahead.", kLeader},
      {"Gap ahead #.", kAhead},
      // A driver with no role fact is no role car.
      {"Rossi did #.", kOtherRival},
      // "You" with a car: both.
      {"You're # behind Dahl.", kAhead | kDriver},
      // A clause that names nobody: the driver and the cars of its sentence.
      {"Dahl is close, gap #.", kDriver | kAhead},
      {"Your last lap was 1:48.4, best is #.", kDriver},
      // Each part of a clause joined by "and" names its own car.
      {"Dahl # ahead and Teixeira 0.9 behind.", kAhead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(cars_at(c.text), c.cars);
  }
}

TEST(place_ranges, cuts_as_the_separators_do_at_every_offset) {
  constexpr std::string_view kClauseSeparators[] = {", ", "; ", ". ", ": ", "? ", "! "};
  constexpr std::string_view kSentenceSeparators[] = {". ", "? ", "! "};
  constexpr std::string_view kJoiners[] = {" e ", " and "};
  const std::string_view lines[] = {
      "",
      "gap 1.4",
      "Gap 1.4, tyres 93. Fuel ok? Yes! Go: now",
      ". , ; : ? !",
      ",, .. ??  !",
      "1.4,2 and 3 e 4, and 5. e 6",
      " and  e  and ",
      "Anderson e de e",
      "fronts at 93 and rears at 88, tread 78%. Push.",
      "ends with a mark.",
      "ends with a mark. ",
      "pneus à frente e atrás: 93 e 88; ok",
  };
  for (const std::string_view line : lines) {
    for (std::size_t at = 0; at <= line.size() + 1; ++at) {
      SCOPED_TRACE(std::string(line) + " @" + std::to_string(at));
      const PlaceRanges got = place_ranges(line, at);
      const TextRange sentence = range_around(line, at, kSentenceSeparators);
      const TextRange clause = range_around(line, at, kClauseSeparators);
      const TextRange part = range_around(slice(line, clause), at - clause.begin, kJoiners);
      EXPECT_EQ(got.sentence.begin, sentence.begin);
      EXPECT_EQ(got.sentence.end, sentence.end);
      EXPECT_EQ(got.clause.begin, clause.begin);
      EXPECT_EQ(got.clause.end, clause.end);
      EXPECT_EQ(got.part.begin, clause.begin + part.begin);
      EXPECT_EQ(got.part.end, clause.begin + part.end);
    }
  }
}

TEST(text_has_word, remembered_answers_are_the_texts_own) {
  constexpr std::string_view kFront[] = {"front*", "frente"};
  constexpr std::string_view kRear[] = {"rear*"};
  constexpr std::string_view kLeft[] = {"left"};
  const std::span<const std::string_view> lists[] = {kFront, kRear, kLeft,
                                                     std::span(kFront).first(1)};
  const std::string line = "fronts at 93, rears 88, left front hot";
  const std::string_view view = line;
  // Views of one text told apart by where they start and their size, and
  // lists by their address and size.
  const std::string_view texts[] = {view,
                                    view.substr(0, 12),
                                    view.substr(14, 8),
                                    view.substr(14),
                                    view.substr(24),
                                    view.substr(24, 4)};
  std::vector<PhraseSearchText> prepared;
  for (const std::string_view text : texts) prepared.push_back(phrase_search_text(text));
  WordAnswers answers;
  for (int pass = 0; pass < 2; ++pass)
    for (const PhraseSearchText& text : prepared)
      for (const std::span<const std::string_view> list : lists) {
        SCOPED_TRACE(std::string(text.text));
        EXPECT_EQ(text_has_word(text, list, answers), text_has_word(text, list));
      }
  // Past what the table keeps, answers are still right.
  std::vector<PhraseSearchText> many;
  for (std::size_t begin = 0; begin < line.size(); ++begin)
    for (std::size_t size = 0; begin + size <= line.size(); size += 3)
      many.push_back(phrase_search_text(view.substr(begin, size)));
  for (int pass = 0; pass < 2; ++pass)
    for (const PhraseSearchText& text : many)
      for (const std::span<const std::string_view> list : lists)
        EXPECT_EQ(text_has_word(text, list, answers), text_has_word(text, list)) << text.text;
}

TEST(car_names_of, reads_role_surnames_and_the_other_drivers) {
  const CarNames names = car_names_of(owners_facts());
  EXPECT_EQ(names.role_surnames[0], "dahl");
  EXPECT_EQ(names.role_surnames[1], "teixeira");
  EXPECT_EQ(names.role_surnames[2], "lind");
  // Role names are not counted twice; a surname with digits is a label.
  ASSERT_EQ(names.other_surnames.size(), 2u);
  EXPECT_EQ(names.other_surnames[0], "reis");
  EXPECT_EQ(names.other_surnames[1], "rossi");
  const CarNames numbered = car_names_of({{"driver_ahead", "Driver 17"}});
  EXPECT_TRUE(numbered.role_surnames[0].empty());
  EXPECT_EQ(numbered.role_labels[0], "driver 17");
}

TEST(lap_time_owner, reads_the_owner_and_the_kind_of_lap) {
  const CarNames names = car_names_of(owners_facts());
  // The owner views the lower-case copy: the copies stay for the test.
  std::vector<std::unique_ptr<std::string>> lowers;
  const auto owner_at = [&](std::string_view text) {
    lowers.push_back(std::make_unique<std::string>(lowercase_same_length(text)));
    const std::string_view lower = *lowers.back();
    const CarText cars = car_text_of(text, lower, names);
    const PlaceRanges place = place_ranges(lower, text.find('#'));
    const LapTimeOwner owner = lap_time_owner(cars, place);
    // From the cars read already, the same owner.
    const PreparedPlace prepared = prepared_place(lower, place);
    WordAnswers answers;
    const LapTimeOwner read = lap_time_owner(cars_said_of(cars, place), prepared.words(), answers);
    EXPECT_EQ(read.cars, owner.cars);
    EXPECT_EQ(read.kinds, owner.kinds);
    EXPECT_EQ(read.clause, owner.clause);
    EXPECT_EQ(read.sentence, owner.sentence);
    return owner;
  };
  const KeyMeaning& best = *key_meaning("best_lap");
  const KeyMeaning& last = *key_meaning("last_lap");
  const KeyMeaning& ahead_best = *key_meaning("best_lap_ahead");
  const KeyMeaning& average = *key_meaning("run_avg");
  const KeyMeaning& history = *key_meaning("history_best_lap");

  const LapTimeOwner that_lap = owner_at("That lap was a #.");
  EXPECT_TRUE(lap_time_fits(that_lap, last));
  EXPECT_FALSE(lap_time_fits(that_lap, ahead_best));
  EXPECT_FALSE(lap_time_fits(that_lap, best));

  const LapTimeOwner then_best = owner_at("Your last lap was 1:48.4, best is #.");
  EXPECT_TRUE(lap_time_fits(then_best, best));
  EXPECT_FALSE(lap_time_fits(then_best, last));
  EXPECT_FALSE(lap_time_fits(then_best, ahead_best));

  // The kind of a clause that names none is its sentence's.
  const LapTimeOwner sentence_best = owner_at("That was your best, #.");
  EXPECT_TRUE(lap_time_fits(sentence_best, best));
  EXPECT_FALSE(lap_time_fits(sentence_best, last));

  const LapTimeOwner no_kind = owner_at("Lap time #.");
  EXPECT_TRUE(lap_time_fits(no_kind, best));
  EXPECT_TRUE(lap_time_fits(no_kind, last));
  EXPECT_FALSE(lap_time_fits(no_kind, average));
  EXPECT_TRUE(lap_time_fits(owner_at("Your average is #."), average));
  EXPECT_FALSE(lap_time_fits(owner_at("Your best is #."), history));
  EXPECT_TRUE(lap_time_fits(owner_at("Your best here last time was #."), history));

  const LapTimeOwner rival = owner_at("Dahl's best is #.");
  EXPECT_TRUE(lap_time_fits(rival, ahead_best));
  EXPECT_FALSE(lap_time_fits(rival, best));
  EXPECT_FALSE(lap_time_fits(owner_at("Rossi did a #."), ahead_best));
  EXPECT_FALSE(lap_time_fits(owner_at("Rossi did a #."), best));
  // Not a lap time at all.
  EXPECT_FALSE(lap_time_fits(no_kind, *key_meaning("gap_ahead")));
}

TEST(fact_car_fits, takes_a_rivals_gap_when_no_car_is_named) {
  const KeyMeaning& gap_ahead = *key_meaning("gap_ahead");
  const KeyMeaning& tyres = *key_meaning("front_tyre_c");
  const KeyMeaning& laps_left = *key_meaning("laps_left");
  EXPECT_TRUE(fact_car_fits(kDriver, gap_ahead));
  EXPECT_TRUE(fact_car_fits(kAhead, gap_ahead));
  EXPECT_FALSE(fact_car_fits(kBehind, gap_ahead));
  EXPECT_FALSE(fact_car_fits(kOtherRival, gap_ahead));
  EXPECT_TRUE(fact_car_fits(kAnyRival, gap_ahead));
  EXPECT_TRUE(fact_car_fits(kDriver, tyres));
  EXPECT_FALSE(fact_car_fits(kAhead, tyres));
  EXPECT_FALSE(fact_car_fits(kAnyRival, tyres));
  EXPECT_TRUE(fact_car_fits(kAhead, laps_left));
}

TEST(text_names_meaning, weak_words_give_way_to_another_meaning) {
  const FactMeaning& tyres = *key_meaning("front_tyre_c")->meaning;
  EXPECT_TRUE(text_names_meaning("tyres at 93", tyres));
  EXPECT_TRUE(text_names_meaning("fronts at 93", tyres));
  EXPECT_FALSE(text_names_meaning("front brakes at 600", tyres));
  EXPECT_FALSE(text_names_meaning("water at 88", tyres));
  constexpr std::string_view kTyre[] = {"pneu*"};
  constexpr std::string_view kLap[] = {"lap*"};
  EXPECT_TRUE(text_has_word("pneus dianteiros", kTyre));
  EXPECT_FALSE(text_has_word("collapse", kLap));
}

}  // namespace
}  // namespace wendivalo::engine
