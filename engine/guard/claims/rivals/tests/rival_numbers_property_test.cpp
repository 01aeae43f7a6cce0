// Random 40-car fields and random lines giving one named rival a gap or a lap
// time: a number that is none of his is never let through, one that is his
// always comes back hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/claims/rivals/rival_numbers_check.h"

namespace wendivalo::engine {
namespace {

// Must hold at least the 40 distinct names a field takes. Lines name a car by surname alone, so
// two cars sharing one would make the expected result ambiguous.
constexpr std::string_view kSurnames[] = {
    "Dorvane",  "Kessick", "Marlow",   "Tessary",  "Venholt", "Brisker",  "Calder",   "Fenwick",
    "Garrond",  "Hollis",  "Ibbotson", "Jarrow",   "Kinsell", "Lanford",  "Merrin",   "Norcott",
    "Ostrand",  "Pellow",  "Quarry",   "Radley",   "Selwyn",  "Thorley",  "Upworth",  "Varden",
    "Wexley",   "Yardley", "Ashcombe", "Birtle",   "Corrow",  "Delmont",  "Elsworth", "Farnell",
    "Gillard",  "Harrick", "Ironside", "Jessop",   "Kemble",  "Lorrimer", "Mabey",    "Nettleton",
    "Orchard",  "Prowse",  "Rendell",  "Sallow",   "Tillard", "Vickery",  "Wardle",   "Yelland",
    "Abernath", "Brumby",  "Cathro",   "Dunstone", "Everitt", "Frogley",  "Gorrie",   "Hebden"};
constexpr std::string_view kFirstNames[] = {"Ana",  "Rui",  "Teo", "Lia",
                                            "Joel", "Mara", "Ivo", "Nina"};

// Gaps are whole tenths and laps whole milliseconds, so that the test's own margins are compared
// exactly, without rounding of doubles.
struct Car {
  std::string surname;
  int gap_tenths = 0;
  int place = 0;
  int last_ms = 0;
  int best_ms = 0;
  std::optional<int> gap2_tenths;
  bool near = false;
};

// Expects zero or more: 5 gives "0.5" and 123 gives "12.3", but a negative count would put a minus
// sign after the separator too.
std::string tenths_text(int tenths, bool comma) {
  std::string text =
      std::to_string(tenths / 10) + (comma ? "," : ".") + std::to_string(tenths % 10);
  return text;
}

std::string seconds_text(int ms) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d.%03d", ms / 1000, ms % 1000);
  return buffer;
}

// The padding matters: 92430 gives "1:32.430" and 65000 gives "1:05.000". The field rows hold laps
// as plain seconds, so the checked code has to bring the two forms together.
std::string lap_time_text(int ms) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d:%02d.%03d", ms / 60000, (ms / 1000) % 60, ms % 1000);
  return buffer;
}

// The cars are the truth the test judges by; the facts are the same field as the text the checked
// code reads.
struct Field {
  std::vector<Car> cars;
  Facts facts;
};

// Places are a shuffled 1 to 40, so no two cars share one. A best lap is 0.3 to 1.5 s under the
// last lap, which keeps a time from being close to both.
Field random_field(std::mt19937& random) {
  Field field;
  std::vector<std::string_view> names(std::begin(kSurnames), std::end(kSurnames));
  std::shuffle(names.begin(), names.end(), random);
  std::vector<int> places(40);
  for (int i = 0; i < 40; ++i) places[static_cast<std::size_t>(i)] = i + 1;
  std::shuffle(places.begin(), places.end(), random);
  const auto between = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  std::string rows;
  for (std::size_t i = 0; i < 40; ++i) {
    Car car;
    car.surname = names[i];
    car.gap_tenths = between(1, 600);
    car.place = places[i];
    car.last_ms = between(90000, 100000);
    car.best_ms = car.last_ms - between(300, 1500);
    if (between(0, 1)) car.gap2_tenths = between(1, 600);
    const std::string name = std::string(kFirstNames[between(0, 7)]) + " " + car.surname;
    // Tabs set the columns: gap in 1, place in 3, last lap in 4 and best in 5; ten more tabs put
    // the second gap in 15. An unset gap leaves that cell empty.
    rows += name + "\t" + tenths_text(car.gap_tenths, false) + "\t\t" + std::to_string(car.place) +
            "\t" + seconds_text(car.last_ms) + "\t" + seconds_text(car.best_ms) +
            std::string(10, '\t') + (car.gap2_tenths ? tenths_text(*car.gap2_tenths, false) : "") +
            "\n";
    // The first two cars become our neighbours. Their places and gaps stay random, so only these
    // two facts tell that they are beside us.
    if (i == 0) field.facts["driver_ahead"] = name;
    if (i == 1) field.facts["driver_behind"] = name;
    car.near = i < 2;
    field.cars.push_back(car);
  }
  field.facts["field_gaps"] = rows;
  return field;
}

// Whether a gap said in tenths is one of the car's plain numbers: his gaps
// within 0.15, his place within 0.051.
bool gap_is_his(const Car& car, int said) {
  // In whole tenths, one off is 0.1 and passes, two off is 0.2 and does not. A place must match
  // exactly: 7.0 is his in seventh, 7.1 is not. A neighbour's main gap is left out, as it is not
  // checked here.
  const auto near_tenths = [&](int tenths) { return std::abs(said - tenths) < 2; };
  return (!car.near && near_tenths(car.gap_tenths)) ||
         (car.gap2_tenths && near_tenths(*car.gap2_tenths)) || said == car.place * 10;
}

constexpr std::string_view kGapLines[] = {"{S} is {N} behind.", "Gap to {S} is {N} now.",
                                          "O {S} está a {N} atrás.", "A gap of {N} to {S}.",
                                          "Faltam {N} do {S}, segura."};
constexpr std::string_view kLapLines[] = {"{S} did a {N} last time.", "O {S} fez {N} na volta."};

// The number's slot is looked up after the surname is in, so the shift in length does no harm. A
// pattern lacking either slot makes replace throw.
std::string line_from(std::string_view pattern, std::string_view surname, std::string_view number) {
  std::string line(pattern);
  line.replace(line.find("{S}"), 3, surname);
  line.replace(line.find("{N}"), 3, number);
  return line;
}

TEST(claims_rival_numbers_check, random_fields_never_pass_a_number_that_is_not_his) {
  // The fixed seed repeats the same run on one standard library; another may draw different
  // fields, since shuffle and the distributions are not specified exactly.
  std::mt19937 random(20261219);
  const auto between = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  int cut = 0;
  int hidden = 0;
  for (int f = 0; f < 20; ++f) {
    const Field field = random_field(random);
    for (int n = 0; n < 20; ++n) {
      const Car& car = field.cars[static_cast<std::size_t>(between(0, 39))];
      std::string line;
      bool his = false;
      bool best_only = false;
      if (between(0, 1)) {
        const std::string_view pattern = kGapLines[between(0, 4)];
        // The comma is chosen from how the pattern starts, so a new Portuguese gap line with
        // another opening would get a point.
        const bool comma = pattern.starts_with("O ") || pattern.starts_with("Faltam");
        // Half the draws say his real gap. The others may still hit one of his numbers by chance,
        // so the outcome is worked out, not assumed.
        const int said = between(0, 1) ? car.gap_tenths : between(0, 700);
        his = gap_is_his(car, said);
        line = line_from(pattern, car.surname, tenths_text(said, comma));
      } else {
        const int roll = between(0, 2);
        const int said = roll == 0   ? car.last_ms
                         : roll == 1 ? car.best_ms + between(-40, 40)
                                     : car.last_ms + between(-2000, 2000);
        const int off_last = std::abs(said - car.last_ms);
        const int off_best = std::abs(said - car.best_ms);
        // The limits stay clear of the real margins of 0.051 and 0.15 s. With a last lap of 92.000
        // and a best of 91.000, 92.030 is his, 91.020 is his best only, 93.000 is neither, and
        // 92.050 is skipped.
        his = off_last < 45;
        best_only = off_best <= 40 && off_last > 160;
        const bool not_his = off_last > 60 && off_best > 160;
        if (!his && !best_only && !not_his) continue;  // too close to a margin to call
        line = line_from(kLapLines[between(0, 1)], car.surname, lap_time_text(said));
      }
      const std::optional<std::string> out = claims_rival_numbers_check(line, "", field.facts);
      // Must come before the cut case: a wrong number for a neighbour is returned unchanged, while
      // a right one is still hidden like any other car's.
      if (car.near && !his && !best_only) {
        EXPECT_EQ(out, line) << "beside us, left to the grounding: " << line;
      } else if (his || best_only) {
        ASSERT_TRUE(out) << line;
        EXPECT_NE(*out, line);
        // The mark must appear exactly when the time fits only his best lap; on a gap or a last
        // lap it would be wrong.
        EXPECT_EQ(out->find(kBestMark) != std::string::npos, best_only) << line;
        ++hidden;
      } else {
        EXPECT_EQ(out, std::nullopt) << line;
        ++cut;
      }
    }
  }
  // Both sides of the property were reached often.
  EXPECT_GT(cut, 100);
  // Skipped draws and unchanged neighbour lines add to neither count, so these floors stop the
  // test from passing with little checked.
  EXPECT_GT(hidden, 100);
}

}  // namespace
}  // namespace wendivalo::engine
