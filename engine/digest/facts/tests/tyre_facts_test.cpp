/*
 * Checks what facts_tyres writes for one car by comparing its whole fact set with an expected one.
 * Each row starts from the same fixture, changes it through its setup function, and states its
 * result as edits to kTyreBase: pairs to change or add, and keys that must be gone. Both feature
 * switches are set per row before the facts are built, since the held state and the band keys
 * depend on them. A second test covers a snapshot that has a car but no player telemetry.
 */
#include "engine/digest/facts/tyre_facts.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "engine/digest/facts/tests/fact_rows_text.h"
#include "engine/digest/facts/tests/facts_diff.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using testing::fact_rows;
using testing::facts_diff;

// A Le Mans Ultimate car on medium slicks: fronts 90 and 92 C, rears 80 and
// 82 C against the default optimum of 92 C; worst tread 0.8; no tread use
// known and no held tyre state.
struct TyreFixture {
  DigestState digest;
  snapshot::GameSnapshot snap;

  // The player has to be emplaced before wheel() is used, because wheel() reaches through that
  // optional.
  TyreFixture() {
    snap.cars.resize(1);
    snap.cars[0].is_player = true;
    snap.player.emplace();
    // Both arrays run front left, front right, rear left, rear right, so the hottest carcass and
    // the worst tread both sit on wheel 1.
    const std::array<double, 4> temps{90, 92, 80, 82};
    const std::array<double, 4> treads{0.9, 0.8, 0.85, 0.95};
    for (std::size_t w = 0; w < 4; ++w) {
      wheel(w).compound = "Medium";
      wheel(w).carcass_temp_c = temps[w];
      wheel(w).wear = treads[w];
    }
  }

  snapshot::WheelSnapshot& wheel(std::size_t w) { return snap.player->wheels[w]; }
  void temps(double fl, double fr, double rl, double rr) {
    const std::array<double, 4> t{fl, fr, rl, rr};
    for (std::size_t w = 0; w < 4; ++w) wheel(w).carcass_temp_c = t[w];
  }
  // Sets the worst tread on wheel 1 only. The next lowest is 0.85 on wheel 2, so the value given
  // must stay below that to be the worst. Both arguments are fractions: 0.05 a lap is expected
  // back as wear_pct=5.
  void treads(double worst, double per_lap) {
    wheel(1).wear = worst;
    digest.tread_per_lap = per_lap;
  }
  // Fills the held verdict directly, with the wheels in the same order as temps(). An empty
  // optional stands for a wheel or car without a word.
  void held(const char* front, const char* rear,
            std::array<std::optional<std::string_view>, 4> wheels,
            std::optional<std::string_view> car) {
    TyreVerdict& v = digest.tyre_verdict.verdict;
    v.front = front;
    v.rear = rear;
    v.wheels = wheels;
    v.car = car;
  }

  // Starts from an empty Facts on every call, so nothing from an earlier build can hide a missing
  // fact.
  Facts build() const {
    Facts facts;
    facts_tyres(FactsFrame{digest, snap, snap.cars[0], std::nullopt}, facts);
    return facts;
  }
};

// The fixture's facts with both switches on. The axle values are means, (90 + 92) / 2 = 91 and (80
// + 82) / 2 = 81, the tread is the lowest of the four, and the car's band is that of the colder
// rear axle.
constexpr const char* kTyreBase =
    "hottest_tyre_c=92;tread_pct=80;front_tyre_c=91;rear_tyre_c=81;tyre_band=little_under;"
    "front_tyre_band=window;rear_tyre_band=little_under;optimal_tyre_c=92;"
    "fl_tyre_c=90;fr_tyre_c=92;rl_tyre_c=80;rr_tyre_c=82";
// Keys that disappear when the window switch is off; tyre_band is not among them and stays.
constexpr const char* kWindowKeys = "front_tyre_band;rear_tyre_band;optimal_tyre_c";

TEST(facts_tyres, writes_each_fact_under_its_condition) {
  // Being constexpr, this can be read by lambdas that capture nothing, and only such lambdas
  // convert to the plain function pointer in Row.
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* name;
    void (*setup)(TyreFixture&);
    const char* want;  // changes to kTyreBase
    const char* gone;  // keys of kTyreBase that must be absent
    bool tyre_state = true;
    bool tyre_window = true;
  };
  // The band rows are easiest to read as distance from the optimum: 91 against 92 is window, 81
  // against 92 little_under, 75 against 92 coming_in, 60 against 92 cold and 106 against 92 hot.
  // An optimum of 100 on one wheel moves both axles down a band.
  const Row rows[] = {
      {"plain", [](TyreFixture&) {}, "", ""},
      {"one intermediate", [](TyreFixture& f) { f.wheel(2).compound = "Inter"; }, "on_wets=yes",
       ""},
      {"Portuguese rain tyres", [](TyreFixture& f) { f.wheel(3).compound = "Pneu de CHUVA"; },
       "on_wets=yes", ""},
      {"no temperature reads", [](TyreFixture& f) { f.temps(-100, -273.15, kNan, -100.5); }, "",
       "hottest_tyre_c;fl_tyre_c;fr_tyre_c;rl_tyre_c;rr_tyre_c;front_tyre_c;rear_tyre_c;"
       "tyre_band;front_tyre_band;rear_tyre_band;optimal_tyre_c"},
      {"only the fronts read", [](TyreFixture& f) { f.temps(90, 92, -273.15, kNan); }, "",
       "rl_tyre_c;rr_tyre_c;front_tyre_c;rear_tyre_c;tyre_band;front_tyre_band;rear_tyre_band;"
       "optimal_tyre_c"},
      {"one wheel of an axle reads", [](TyreFixture& f) { f.temps(-273.15, 94, 80, -273.15); },
       "hottest_tyre_c=94;front_tyre_c=94;rear_tyre_c=80;fr_tyre_c=94;rl_tyre_c=80",
       "fl_tyre_c;rr_tyre_c"},
      {"treads from the last stop", [](TyreFixture& f) { f.snap.player->tyres_from_stop = true; },
       "tyres_from_stop=yes;tread_at_stop_pct=80", "tread_pct"},
      {"treads above new count as new",
       [](TyreFixture& f) {
         // All four wheels are raised because the worst one decides: with wheel 1 alone at 1.2 the
         // result would be 85, from wheel 2.
         for (std::size_t w = 0; w < 4; ++w) f.wheel(w).wear = 1.2;
       },
       "tread_pct=100", ""},
      {"no wear reads",
       [](TyreFixture& f) {
         for (std::size_t w = 0; w < 4; ++w) f.wheel(w).wear = kNan;
       },
       "", "tread_pct"},
      {"F1 tread floor",
       [](TyreFixture& f) {
         f.snap.sim = snapshot::Sim::f1;
         // Three laps at 0.05 bring 0.66 down to 0.51 and seven bring it to 0.31, so the same wear
         // gives fewer laps here than in the next row.
         f.treads(0.66, 0.05);
       },
       "tread_pct=66;wear_pct=5;tyre_laps=3", ""},
      {"tread floor of the other games", [](TyreFixture& f) { f.treads(0.66, 0.05); },
       "tread_pct=66;wear_pct=5;tyre_laps=7", ""},
      {"already below the floor", [](TyreFixture& f) { f.treads(0.25, 0.02); },
       "tread_pct=25;wear_pct=2;tyre_laps=0", ""},
      {"too little wear to count", [](TyreFixture& f) { f.treads(0.66, 0.004); }, "tread_pct=66",
       ""},
      {"a hot axle makes the car hot", [](TyreFixture& f) { f.temps(106, 106, 60, 60); },
       "hottest_tyre_c=106;front_tyre_c=106;rear_tyre_c=60;tyre_band=hot;front_tyre_band=hot;"
       "rear_tyre_band=cold;fl_tyre_c=106;fr_tyre_c=106;rl_tyre_c=60;rr_tyre_c=60",
       ""},
      {"otherwise the colder axle", [](TyreFixture& f) { f.temps(80, 80, 75, 75); },
       "hottest_tyre_c=80;front_tyre_c=80;rear_tyre_c=75;tyre_band=coming_in;"
       "front_tyre_band=little_under;rear_tyre_band=coming_in;fl_tyre_c=80;fr_tyre_c=80;"
       "rl_tyre_c=75;rr_tyre_c=75",
       ""},
      {"the car's own optimum", [](TyreFixture& f) { f.wheel(1).optimal_temp_c = 100; },
       "tyre_band=coming_in;front_tyre_band=little_under;rear_tyre_band=coming_in;"
       "optimal_tyre_c=100",
       ""},
      {"snapshot path without the window switch", [](TyreFixture&) {}, "", kWindowKeys, true,
       false},
      {"held state",
       [](TyreFixture& f) {
         // The front right has no word and so gets no band key, and with no car word the band
         // worked out from temperatures must not fill in for it.
         f.held("window", "hot", {"window", std::nullopt, "hot", "little_under"}, {});
       },
       "fl_tyre_band=window;rl_tyre_band=hot;rr_tyre_band=little_under;tyre_hot=yes;"
       "front_tyre_band=window;rear_tyre_band=hot",
       "tyre_band"},
      {"held state with a car band",
       [](TyreFixture& f) {
         f.held("cold", "cold", {"cold", "cold", "cold", "cold"}, "cold");
       },
       "tyre_band=cold;fl_tyre_band=cold;fr_tyre_band=cold;rl_tyre_band=cold;rr_tyre_band=cold;"
       "front_tyre_band=cold;rear_tyre_band=cold",
       ""},
      {"held state without the window switch",
       [](TyreFixture& f) { f.held("cold", "cold", {}, "cold"); }, "tyre_band=cold", kWindowKeys,
       true, false},
      {"held state switched off",
       [](TyreFixture& f) {
         // The rear right is hot so that a leak of the held state would show up as tyre_hot as
         // well as in the bands.
         f.held("cold", "cold", {"cold", "cold", "cold", "hot"}, "cold");
       },
       "", "", false},
      {"held wheel words without an axle word",
       [](TyreFixture& f) {
         f.digest.tyre_verdict.verdict.wheels = {"hot", "hot", "hot", "hot"};
       },
       "", ""},
      {"held state needs both axles read",
       [](TyreFixture& f) {
         // The words are complete, so only the unread rear axle can be what keeps them out.
         f.held("hot", "hot", {"hot", "hot", "hot", "hot"}, "hot");
         f.temps(90, 92, -273.15, -273.15);
       },
       "",
       "rl_tyre_c;rr_tyre_c;front_tyre_c;rear_tyre_c;tyre_band;front_tyre_band;"
       "rear_tyre_band;optimal_tyre_c"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const InstalledSwitches switches{{"pe.tyre_state", row.tyre_state},
                                     {"s4.tyre_window", row.tyre_window}};
    TyreFixture f;
    row.setup(f);
    // The difference is compared as text with an empty string, so a failing row prints which facts
    // differ.
    EXPECT_EQ(facts_diff(f.build(), fact_rows(kTyreBase, row.want, row.gone), {}, /*exact=*/true),
              "");
  }
}

TEST(facts_tyres, nothing_without_the_player_telemetry) {
  TyreFixture f;
  // Only the telemetry goes; the car stays in the list, so build() can still refer to cars[0].
  f.snap.player.reset();
  EXPECT_TRUE(f.build().empty());
}

}  // namespace
}  // namespace wendivalo::engine
