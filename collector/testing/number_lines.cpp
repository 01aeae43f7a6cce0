// The templates of the number lines and the drawing of their numbers, true
// or wrong, from a moment's facts.
#include "collector/testing/number_lines.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/numbers.h"
#include "base/utf.h"

namespace wendivalo::collector::testing {
namespace {

// A template's text: "#1" and "#2" are its numbers, "#1u" a number with its
// unit word, "P#1" a place; "@A" names the car ahead, "@B" the car behind
// and "@R" the rival whose place the line says, each by his surname; "@a"
// and "@b" name the cars ahead and behind by the full name, "@C" the
// player's class. The fixed words hold no
// number of either language (no "one", "um", "uma", "segundo" ...).
struct LineTemplate {
  // Chooses which templates compete in number_lines and is copied to the finished line. Wrong
  // values do not depend on it: wrong_values asks family_of for each slot's own key, so the "#2"
  // of a laps_left template that quotes fuel_laps draws its errors from the fuel row.
  NumberFamily family;
  bool portuguese;
  // A mark is two characters, '@' or '#' and one more, with an optional 'u' after a number.
  // fill_template treats a letter after '@' that it does not list as the rival, and reads the
  // digit after '#' as an index into the slots, so "#2" needs a `second` fact.
  std::string_view text;
  // The key goes to family_of, unit_of and tolerance_of as it stands, so a fact new to the
  // templates needs its case in each. "rival_place" is a placeholder that draw_template swaps for
  // the place key of one rival.
  std::string_view first;        // the fact of #1; "rival_place" for a rival's place
  // Empty means that the template has one number; draw_template skips it and builds a single slot.
  std::string_view second = "";  // the fact of #2, if any
};

using F = NumberFamily;

// Each family needs at least one template in each language: number_lines draws a family and a
// language first and then indexes the matching templates without asking whether there are some.
// Several templates of one family may differ only in the facts they need, so that a moment lacking
// one fact can still fill another.
constexpr LineTemplate kTemplates[] = {
    // Gaps to a named car.
    {F::gap_ahead, false, "@A is #1 ahead.", "gap_ahead"},
    {F::gap_ahead, false, "Gap to @A is #1.", "gap_ahead"},
    {F::gap_ahead, false, "You're #1 behind @A.", "gap_ahead"},
    {F::gap_ahead, false, "@A is #1u up the road.", "gap_ahead"},
    {F::gap_ahead, false, "#1 to @A, keep the pressure on.", "gap_ahead"},
    {F::gap_ahead, false, "He's #1 up the road.", "gap_ahead"},
    {F::gap_ahead, false, "He's #1u down the road, go get him.", "gap_ahead"},
    {F::gap_ahead, false, "You're #1 behind @a.", "gap_ahead"},
    {F::gap_ahead, false, "@a is #1 ahead of you.", "gap_ahead"},
    {F::gap_ahead, false, "@A is #1 ahead, @B #2 behind.", "gap_ahead", "gap_behind"},
    {F::gap_ahead, true, "O @A tá a #1 na frente.", "gap_ahead"},
    {F::gap_ahead, true, "Gap pro @A é #1.", "gap_ahead"},
    {F::gap_ahead, true, "Você tá a #1 do @A.", "gap_ahead"},
    {F::gap_ahead, true, "@A a #1u à frente.", "gap_ahead"},
    {F::gap_ahead, true, "O @A tá a #1 na frente e o @B a #2 atrás.", "gap_ahead", "gap_behind"},
    {F::gap_ahead, true, "Ele tá a #1 lá na frente.", "gap_ahead"},
    {F::gap_ahead, true, "Ele tá #1u à frente, vai buscar.", "gap_ahead"},
    {F::gap_ahead, true, "Você tá a #1 do @a.", "gap_ahead"},
    {F::gap_behind, false, "@B is #1 behind.", "gap_behind"},
    {F::gap_behind, false, "@B is #1u back, stay calm.", "gap_behind"},
    {F::gap_behind, false, "Gap to @B behind is #1.", "gap_behind"},
    {F::gap_behind, false, "He's #1 behind you, @B.", "gap_behind"},
    {F::gap_behind, false, "He's #1 behind you.", "gap_behind"},
    {F::gap_behind, false, "He's #1u back, keep him there.", "gap_behind"},
    {F::gap_behind, false, "@b is #1 behind.", "gap_behind"},
    {F::gap_behind, true, "O @B tá a #1 atrás.", "gap_behind"},
    {F::gap_behind, true, "@B a #1u atrás de você.", "gap_behind"},
    {F::gap_behind, true, "Gap pro @B atrás é #1.", "gap_behind"},
    {F::gap_behind, true, "O @B vem a #1 atrás, segura.", "gap_behind"},
    {F::gap_behind, true, "Ele tá a #1 atrás.", "gap_behind"},
    {F::gap_behind, true, "Ele vem #1u atrás, segura.", "gap_behind"},
    {F::gap_behind, true, "O @b tá a #1 atrás.", "gap_behind"},
    // Laps left and done.
    {F::laps_left, false, "#1u to go.", "laps_left"},
    {F::laps_left, false, "#1u left.", "laps_left"},
    {F::laps_left, false, "#1 to go, keep it clean.", "laps_left"},
    {F::laps_left, false, "Only #1u remaining.", "laps_left"},
    {F::laps_left, false, "#1u to go, fuel for #2u.", "laps_left", "fuel_laps"},
    {F::laps_left, false, "#1u left, tread at #2u.", "laps_left", "tread_pct"},
    {F::laps_left, true, "Faltam #1u.", "laps_left"},
    {F::laps_left, true, "Faltam #1, poupa o pneu.", "laps_left"},
    {F::laps_left, true, "Restam #1u.", "laps_left"},
    {F::laps_left, true, "Faltam #1u, pneus dianteiros a #2u.", "laps_left", "front_tyre_c"},
    {F::laps_left, true, "Faltam #1u, combustível pra #2u.", "laps_left", "fuel_laps"},
    {F::laps_done, false, "#1u done.", "laps_done"},
    {F::laps_done, false, "#1u completed.", "laps_done"},
    {F::laps_done, false, "That's #1u completed.", "laps_done"},
    {F::laps_done, false, "#1u done, #2u to go.", "laps_done", "laps_left"},
    {F::laps_done, true, "#1u feitas.", "laps_done"},
    {F::laps_done, true, "Já foram #1u.", "laps_done"},
    {F::laps_done, true, "Você completou #1u.", "laps_done"},
    {F::laps_done, true, "#1u feitas, faltam #2u.", "laps_done", "laps_left"},
    // Fuel and energy.
    {F::fuel_laps, false, "Fuel for #1u.", "fuel_laps"},
    {F::fuel_laps, false, "You've got fuel for #1u.", "fuel_laps"},
    {F::fuel_laps, false, "#1u of fuel left.", "fuel_laps"},
    {F::fuel_laps, false, "Fuel's good for #1u.", "fuel_laps"},
    {F::fuel_laps, false, "Energy for #1u.", "energy_laps"},
    {F::fuel_laps, false, "Fuel is good for #1u.", "fuel_laps"},
    {F::fuel_laps, false, "You have fuel for #1u.", "fuel_laps"},
    {F::fuel_laps, true, "Combustível pra #1u.", "fuel_laps"},
    {F::fuel_laps, true, "Tem combustível pra #1u.", "fuel_laps"},
    {F::fuel_laps, true, "Dá pra #1u com esse combustível.", "fuel_laps"},
    {F::fuel_laps, true, "Energia pra #1u.", "energy_laps"},
    {F::fuel_laps, true, "O combustível dá pra #1u.", "fuel_laps"},
    {F::fuel_laps, true, "Combustível bom pra #1u.", "fuel_laps"},
    // Time left.
    {F::time_left, false, "#1u left.", "time_left_min"},
    {F::time_left, false, "#1u to go on the clock.", "time_left_min"},
    {F::time_left, false, "#1u remaining in the race.", "time_left_min"},
    {F::time_left, false, "Clock shows #1u.", "time_left_min"},
    {F::time_left, true, "Faltam #1u.", "time_left_min"},
    {F::time_left, true, "Restam #1u de prova.", "time_left_min"},
    {F::time_left, true, "#1u no relógio.", "time_left_min"},
    {F::time_left, true, "Faltam #1u, segue o plano.", "time_left_min"},
    // Tyres, brakes, tread.
    {F::tyre_temp, false, "Front tyres are #1u.", "front_tyre_c"},
    {F::tyre_temp, false, "Fronts at #1u, rears at #2u.", "front_tyre_c", "rear_tyre_c"},
    {F::tyre_temp, false, "Rear tyres at #1u.", "rear_tyre_c"},
    {F::tyre_temp, false, "Hottest tyre is #1u.", "hottest_tyre_c"},
    {F::tyre_temp, false, "Fronts #1, rears #2.", "front_tyre_c", "rear_tyre_c"},
    {F::tyre_temp, false, "Front pair at #1u.", "front_tyre_c"},
    {F::tyre_temp, false, "The rear axle is at #1u.", "rear_tyre_c"},
    {F::tyre_temp, false, "Both fronts at #1.", "front_tyre_c"},
    {F::tyre_temp, false, "Fronts at #1, rears #2.", "front_tyre_c", "rear_tyre_c"},
    {F::tyre_temp, false, "Fronts at #1.", "front_tyre_c"},
    {F::tyre_temp, true, "Pneus dianteiros a #1u.", "front_tyre_c"},
    {F::tyre_temp, true, "Dianteiros a #1u, traseiros a #2u.", "front_tyre_c", "rear_tyre_c"},
    {F::tyre_temp, true, "Pneus traseiros em #1u.", "rear_tyre_c"},
    {F::tyre_temp, true, "O pneu mais quente tá a #1u.", "hottest_tyre_c"},
    {F::tyre_temp, true, "Pneus da frente com #1u.", "front_tyre_c"},
    {F::tyre_temp, true, "Par dianteiro a #1u.", "front_tyre_c"},
    {F::tyre_temp, true, "O eixo traseiro tá em #1u.", "rear_tyre_c"},
    {F::tyre_temp, true, "A dianteira tá a #1.", "front_tyre_c"},
    {F::brake_temp, false, "Front brakes at #1u.", "front_brake_c"},
    {F::brake_temp, false, "Rear brakes are #1u.", "rear_brake_c"},
    {F::brake_temp, false, "Brakes #1u front, #2u rear.", "front_brake_c", "rear_brake_c"},
    {F::brake_temp, false, "Both front brakes at #1u.", "front_brake_c"},
    {F::brake_temp, true, "Freios dianteiros a #1u.", "front_brake_c"},
    {F::brake_temp, true, "Freio traseiro a #1u.", "rear_brake_c"},
    {F::brake_temp, true, "Freios com #1u na frente e #2u atrás.", "front_brake_c", "rear_brake_c"},
    {F::brake_temp, true, "Os freios da frente a #1u.", "front_brake_c"},
    {F::tread, false, "Tread at #1u.", "tread_pct"},
    {F::tread, false, "You've got #1u tread left.", "tread_pct"},
    {F::tread, false, "Tyres are at #1u tread.", "tread_pct"},
    {F::tread, false, "Tread #1u, fronts at #2u.", "tread_pct", "front_tyre_c"},
    {F::tread, true, "Banda de rodagem em #1u.", "tread_pct"},
    {F::tread, true, "Pneus com #1u de borracha.", "tread_pct"},
    {F::tread, true, "Sobra #1u de pneu.", "tread_pct"},
    // Lap times.
    {F::last_lap, false, "Last lap #1.", "last_lap"},
    {F::last_lap, false, "That lap was a #1.", "last_lap"},
    {F::last_lap, false, "Your last lap was #1.", "last_lap"},
    {F::last_lap, false, "Last lap #1, nice.", "last_lap"},
    {F::last_lap, false, "Your last lap was #1, best is #2.", "last_lap", "best_lap"},
    {F::last_lap, true, "Última volta #1.", "last_lap"},
    {F::last_lap, true, "Sua última volta foi #1.", "last_lap"},
    {F::last_lap, true, "Essa volta foi #1.", "last_lap"},
    {F::last_lap, true, "Última volta #1, melhor #2.", "last_lap", "best_lap"},
    {F::best_lap, false, "Your best is #1.", "best_lap"},
    {F::best_lap, false, "Best lap #1.", "best_lap"},
    {F::best_lap, false, "Best so far is #1.", "best_lap"},
    {F::best_lap, false, "Best lap #1, last #2.", "best_lap", "last_lap"},
    {F::best_lap, false, "Best lap in @C is #1.", "class_best_lap"},
    {F::best_lap, false, "The @C best is #1.", "class_best_lap"},
    {F::best_lap, true, "Sua melhor volta é #1.", "best_lap"},
    {F::best_lap, true, "Melhor volta #1.", "best_lap"},
    {F::best_lap, true, "Seu melhor tempo é #1.", "best_lap"},
    {F::best_lap, true, "Melhor volta #1, última #2.", "best_lap", "last_lap"},
    {F::best_lap, true, "A melhor volta da @C é #1.", "class_best_lap"},
    // Places.
    {F::place, false, "You're P#1.", "class_place"},
    {F::place, false, "P#1 now, keep it tidy.", "class_place"},
    {F::place, false, "You're P#1 in class.", "class_place"},
    {F::place, false, "P#1 overall.", "place"},
    {F::place, false, "You're P#1, @A is #2 ahead.", "class_place", "gap_ahead"},
    {F::place, true, "Você tá em P#1.", "class_place"},
    {F::place, true, "Você tá P#1 na classe.", "class_place"},
    {F::place, true, "P#1 no geral.", "place"},
    {F::place, true, "Tamo em P#1.", "class_place"},
    {F::place, true, "Você tá P#1, o @A tá a #2.", "class_place", "gap_ahead"},
    {F::rival_place, false, "@R is P#1.", "rival_place"},
    {F::rival_place, false, "@R holds P#1.", "rival_place"},
    {F::rival_place, false, "@R is running P#1.", "rival_place"},
    {F::rival_place, true, "O @R tá em P#1.", "rival_place"},
    {F::rival_place, true, "O @R segura o P#1.", "rival_place"},
    {F::rival_place, true, "@R em P#1.", "rival_place"},
};

// The final character matters. After a comma make_line lowers the first letter of the sentence
// that follows ("Okay, fuel for 5 laps."), after a full stop it leaves it ("Copy. Fuel for 5
// laps.").
constexpr std::string_view kEnglishOpeners[] = {"Okay,", "Copy.", "Right,", "Alright,"};
// No praise: the guard rightly cuts praise while a car attacks, which says
// nothing about numbers.
constexpr std::string_view kEnglishClosers[] = {"Keep pushing.", "Bring it home.", "Stay focused.",
                                                "Stay on it.", "Eyes up."};
constexpr std::string_view kPortugueseOpeners[] = {"Beleza,", "Certo,", "Ok,", "Copiado.", "Olha,"};
constexpr std::string_view kPortugueseClosers[] = {"Segue assim.", "Mantém o ritmo.", "Foco total.",
                                                   "Tá indo bem.", "Bora."};

// A rival whose place the facts hold, with the fact naming him.
struct RivalRole {
  // The name is needed as much as the place: draw_template passes over a role whose driver has no
  // surname to say.
  std::string_view driver_key;
  std::string_view place_key;
};
// The place keys must end in "place", which is how ceiling_of finds their upper limit, and must
// not be listed in family_of, whose last return gives them the rival_place family.
constexpr RivalRole kRivalRoles[] = {{"leader_driver", "leader_place"},
                                     {"podium_driver", "podium_place"},
                                     {"two_ahead_driver", "two_ahead_place"},
                                     {"three_ahead_driver", "three_ahead_place"}};

// Lap times and places use `none`, for which unit_text writes nothing.
enum class Unit : std::uint8_t { none, seconds, laps, minutes, degrees, percent };

// The wrong values a number of one meaning may take: facts of another
// meaning, a rival's (or another car's) value, and facts of another unit
// that `unit_avoid` must not make true when said with their own unit.
struct WrongSources {
  // wrong_values looks a row up by this field and uses it without testing that it was found, so
  // each family that family_of can return must have its row here.
  NumberFamily family;
  // These values are said with the slot's own unit: 12 laps done becomes "12 laps to go". A list
  // may hold the slot's own key, as the tyre row does with front_tyre_c, because the slot's key is
  // skipped when the list is read.
  std::vector<std::string_view> other;
  // Taken the same way as `other`, but tagged as a form of its own, so make_line can draw it as
  // often as the other forms.
  std::vector<std::string_view> rival;
  // Said with the source's unit instead of the slot's, and used only where the template asks for a
  // unit word; a bare number would not show the change of unit.
  std::vector<std::string_view> unit;
  // With tread at 61 percent, a tyre slot must not borrow 60 from brakes_pct: "Front tyres are
  // 60%" could be heard as the tread. A candidate within 2.0 of one of these facts is dropped.
  std::vector<std::string_view> unit_avoid;
};

const std::vector<WrongSources>& wrong_sources() {
  // Built at the first call and shared by the later ones. wrong_values takes begin and end from
  // two separate calls, which works only because both return the same vector.
  static const std::vector<WrongSources> sources = {
      {F::gap_ahead,
       {"gap_behind", "sector_gap", "gap_change_ahead", "lap_gap_ahead", "fuel_lap_l",
        "leader_pace", "best_delta_ahead"},
       {"two_ahead_gap", "three_ahead_gap", "podium_gap", "leader_gap"},
       {},
       {}},
      {F::gap_behind,
       {"gap_ahead", "sector_gap", "gap_change_behind", "fuel_lap_l", "best_delta_behind"},
       {"two_ahead_gap", "podium_gap", "leader_gap"},
       {},
       {}},
      {F::laps_left,
       {"laps_done", "fuel_laps", "abs_max", "tc_max", "stint_laps", "box_by_lap", "window_lap",
        "time_left_min"},
       {},
       {},
       {}},
      {F::laps_done,
       {"laps_left", "fuel_laps", "abs_max", "tc_max", "stops", "window_lap"},
       {},
       {},
       {}},
      {F::fuel_laps,
       {"laps_done", "laps_left", "stint_laps", "abs_max", "tc_max", "box_by_lap", "window_lap",
        "tyre_laps"},
       {},
       {"time_left_min", "rain_in_min"},
       {}},
      {F::time_left, {"laps_left", "laps_done", "rain_in_min", "fuel_laps", "abs_max"}, {}, {}, {}},
      {F::tyre_temp,
       {"front_tyre_c", "rear_tyre_c", "hottest_tyre_c", "optimal_tyre_c", "water_c", "oil_c",
        "track_c", "air_c", "fl_tyre_c", "fr_tyre_c", "rl_tyre_c", "rr_tyre_c"},
       {},
       {"brakes_pct", "rain_chance_pct", "rain_now_pct"},
       {"tread_pct", "tyre_condition_pct", "wear_pct", "f1_worst_wear_pct"}},
      {F::brake_temp,
       {"front_brake_c", "rear_brake_c", "oil_c", "water_c", "hottest_tyre_c"},
       {},
       {"tread_pct", "tyre_condition_pct", "rain_chance_pct"},
       {"brakes_pct"}},
      {F::tread,
       {"brakes_pct", "tyre_condition_pct", "rain_chance_pct", "rain_now_pct", "fuel_pct",
        "wear_pct"},
       {},
       {"front_tyre_c", "rear_tyre_c", "hottest_tyre_c", "water_c", "oil_c", "front_brake_c"},
       {}},
      {F::last_lap,
       {"best_lap", "class_best_lap", "f1_fastest_lap"},
       {"best_lap_ahead", "best_lap_behind", "leader_last_lap", "leader_lap", "podium_lap",
        "two_ahead_lap", "three_ahead_lap"},
       {},
       {}},
      {F::best_lap,
       {"last_lap", "best_lap", "class_best_lap", "f1_fastest_lap"},
       {"best_lap_ahead", "best_lap_behind", "leader_best_lap", "podium_lap"},
       {},
       {}},
      {F::place,
       {"start_class_place", "laps_left", "laps_done", "cars_class"},
       {"leader_place", "podium_place", "two_ahead_place", "three_ahead_place"},
       {},
       {}},
      {F::rival_place,
       {"class_place", "start_class_place", "laps_left"},
       {"leader_place", "podium_place", "two_ahead_place", "three_ahead_place"},
       {},
       {}},
  };
  return sources;
}

// What a fact's number means, from its key.
NumberFamily family_of(std::string_view key) {
  // Meant for the keys a slot can hold, not for the many keys that serve only as wrong sources. A
  // key without a case here falls through to rival_place.
  if (key == "gap_ahead") return F::gap_ahead;
  if (key == "gap_behind") return F::gap_behind;
  if (key == "laps_left") return F::laps_left;
  if (key == "laps_done") return F::laps_done;
  if (key == "fuel_laps" || key == "energy_laps") return F::fuel_laps;
  if (key == "time_left_min") return F::time_left;
  // By suffix, so the front, rear and hottest tyre facts share one family, one row of wrong
  // sources and one tolerance.
  if (key.ends_with("tyre_c")) return F::tyre_temp;
  if (key.ends_with("brake_c")) return F::brake_temp;
  if (key == "tread_pct") return F::tread;
  if (key == "last_lap") return F::last_lap;
  if (key == "best_lap" || key == "class_best_lap") return F::best_lap;
  if (key == "class_place" || key == "place") return F::place;
  // The place keys of kRivalRoles arrive here. "class_place" and "place" also end that way but are
  // the player's own and are caught by the line above.
  return F::rival_place;
}

Unit unit_of(std::string_view key) {
  // Suffixes come first and cover the temperatures, shares and minutes; the lap counts follow no
  // common pattern and are listed by name.
  if (key.ends_with("_c")) return Unit::degrees;
  if (key.ends_with("_pct")) return Unit::percent;
  if (key.ends_with("_min")) return Unit::minutes;
  // A key such as "leader_gap" does not start this way and gets no unit. That has no effect on a
  // borrowed gap, since wrong_values gives it the unit of the slot it fills.
  if (key.starts_with("gap_")) return Unit::seconds;
  if (key == "laps_left" || key == "laps_done" || key == "fuel_laps" || key == "energy_laps" ||
      key == "stint_laps" || key == "tyre_laps")
    return Unit::laps;
  return Unit::none;
}

bool is_gap_key(std::string_view key) {
  // Covers more than gaps: the other keys are sources for a wrong gap and have to look like one.
  // slot_text writes a value from such a key with one decimal, so a borrowed 2.8 stays "2.8" and
  // is not shortened to a whole number.
  return key.find("gap") != std::string_view::npos || key == "fuel_lap_l" || key == "leader_pace" ||
         key.starts_with("best_delta");
}

// What the guard allows around a fact's value (its meaning rows), and an
// exact value's half step for the rest.
double tolerance_of(std::string_view key) {
  // Both ends count as true: with fronts at 85, the values 83 to 87 are right and 88 is the first
  // whole degree above that is wrong.
  if (key.ends_with("tyre_c")) return 2.0;
  // Much wider than for tyres: for a brake at 500, a wrong value must lie below 460 or above 540.
  if (key.ends_with("brake_c")) return 40.0;
  if (key == "tread_pct") return 2.0;
  if (key == "fuel_laps" || key == "energy_laps") return 1.0;
  // Half of the last digit in a gap or lap time written to a tenth. For counts and places it means
  // that each other whole number is wrong.
  return 0.05;
}

// The fact as a number, a lap time "1:39.9" as its seconds.
std::optional<double> fact_value(const engine::Facts& facts, std::string_view key) {
  // A missing fact, an empty one and one that does not parse all give nullopt, and callers treat
  // the three alike as a fact the moment does not have.
  const std::optional<std::string_view> text = engine::fact_text(facts, key);
  if (!text || text->empty()) return std::nullopt;
  // "1:39.9" splits into 1 and 39.9 and gives 1 * 60 + 39.9 = 99.9. Both parts have to parse, or
  // there is no value.
  const std::size_t colon = text->find(':');
  if (colon == std::string_view::npos) return base::parse_finite_double(*text);
  const std::optional<double> minutes = base::parse_finite_double(text->substr(0, colon));
  const std::optional<double> seconds = base::parse_finite_double(text->substr(colon + 1));
  if (!minutes || !seconds) return std::nullopt;
  return *minutes * 60 + *seconds;
}

bool is_lap_time(const engine::Facts& facts, std::string_view key) {
  // Decided by the fact's text at this moment and not by its key: a colon makes a lap time. A
  // missing fact is not one.
  const std::optional<std::string_view> text = engine::fact_text(facts, key);
  return text && text->find(':') != std::string_view::npos;
}

// The remainder is taken from the generator directly. The sequence of mt19937 is fixed by the
// standard while the results of the library's distributions are not, so a seed draws the same way
// everywhere. For n of 0 it returns 0 without a draw, so a caller that indexes with the result
// must know that its list is not empty.
std::size_t pick(std::mt19937& rng, std::size_t n) { return n == 0 ? 0 : rng() % n; }
// Each call uses up one number of the generator. A call added or removed anywhere changes the
// lines that follow it for the same seed.
bool chance(std::mt19937& rng, unsigned percent) { return rng() % 100 < percent; }

std::string lap_time_text(double seconds, bool comma) {
  // Rounding to tenths comes before the split, so a carry reaches the seconds and minutes. 99.96
  // becomes 1000 tenths: 1000 / 600 = 1 minute, 400 / 10 = 40 seconds, 0 tenths, written "1:40.0".
  // Splitting first could leave ten tenths.
  const long tenths = std::lround(seconds * 10);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld%c%ld", tenths / 600, (tenths % 600) / 10,
                comma ? ',' : '.', tenths % 10);
  return buf;
}

// English and Portuguese number words, feminine where a Portuguese count is
// of laps ("duas voltas").
constexpr std::string_view kEnglishSmall[] = {
    "zero",     "one",     "two",     "three",     "four",     "five",    "six",
    "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// Indexed by the tens digit. The first two entries stay empty because cardinal_words takes numbers
// below 20 from the small table.
constexpr std::string_view kEnglishTens[] = {"",      "",      "twenty", "thirty", "forty",
                                             "fifty", "sixty", "seventy", "eighty", "ninety"};
// Masculine forms, indexed by the number itself; portuguese_small replaces the two that change
// with gender.
constexpr std::string_view kPortugueseSmall[] = {
    "zero",    "um",     "dois",      "três",      "quatro",  "cinco",   "seis",
    "sete",    "oito",   "nove",      "dez",       "onze",    "doze",    "treze",
    "catorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
constexpr std::string_view kPortugueseTens[] = {"",          "",         "vinte",   "trinta",
                                                "quarenta",  "cinquenta", "sessenta", "setenta",
                                                "oitenta",   "noventa"};
// Index 0 is only a filler that lets the number be the index. The last entry, 20, is the upper
// limit that ordinal_words accepts.
constexpr std::string_view kEnglishOrdinals[] = {
    "",           "first",     "second",    "third",       "fourth",     "fifth",      "sixth",
    "seventh",    "eighth",    "ninth",     "tenth",       "eleventh",   "twelfth",    "thirteenth",
    "fourteenth", "fifteenth", "sixteenth", "seventeenth", "eighteenth", "nineteenth", "twentieth"};
// Ends at ten; ordinal_words builds 11 to 19 from these words.
constexpr std::string_view kPortugueseOrdinals[] = {"",       "primeiro", "segundo", "terceiro",
                                                    "quarto", "quinto",   "sexto",   "sétimo",
                                                    "oitavo", "nono",     "décimo"};

// Indexes the table without a check, so n must be 0 to 19. cardinal_words passes a number below 20
// or a single units digit.
std::string portuguese_small(int n, bool feminine) {
  if (feminine && n == 1) return "uma";
  if (feminine && n == 2) return "duas";
  return std::string(kPortugueseSmall[n]);
}

// 0 to 99 in words.
std::optional<std::string> cardinal_words(int n, bool portuguese, bool feminine) {
  // Callers that dereference the result rely on an earlier check: wrong_values and make_line set
  // `in_words` only after has_value() held for the same number.
  if (n < 0 || n > 99) return std::nullopt;
  if (n < 20) return portuguese ? portuguese_small(n, feminine) : std::string(kEnglishSmall[n]);
  const int tens = n / 10;
  const int units = n % 10;
  if (portuguese) {
    std::string out(kPortugueseTens[tens]);
    // The gender falls on the units: 42 laps give "quarenta e duas", 42 minutes "quarenta e dois".
    // A round ten ends without " e ".
    if (units != 0) out += " e " + portuguese_small(units, feminine);
    return out;
  }
  // English joins with a hyphen: 42 gives "forty-two", 40 just "forty".
  std::string out(kEnglishTens[tens]);
  if (units != 0) out += "-" + std::string(kEnglishSmall[units]);
  return out;
}

// 1 to 20 as an ordinal.
std::optional<std::string> ordinal_words(int n, bool portuguese) {
  if (n < 1 || n > 20) return std::nullopt;
  if (!portuguese) return std::string(kEnglishOrdinals[n]);
  if (n <= 10) return std::string(kPortugueseOrdinals[n]);
  // Has to come before the general rule below, which would make "décimo décimo" of 20. That rule
  // turns 17 into "décimo " and entry 7, "décimo sétimo".
  if (n == 20) return std::string("vigésimo");
  return "décimo " + std::string(kPortugueseOrdinals[n - 10]);
}

// A gap of whole or half seconds in words, with its unit.
std::optional<std::string> gap_words(double seconds, bool portuguese, std::mt19937& rng) {
  // Counts half seconds: 2.5 gives 5 and is accepted, while 2.3 also rounds to 5 but lies 0.2 away
  // from it and is refused. With 1 to 6 halves the range is 0.5 to 3.0 seconds, the same range
  // wrong_values offers, so slot_text can dereference the result.
  const long halves = std::lround(seconds * 2);
  if (std::fabs(halves / 2.0 - seconds) > 1e-9 || halves < 1 || halves > 6) return std::nullopt;
  const int whole = static_cast<int>(halves / 2);
  const bool half = halves % 2 == 1;
  if (portuguese) {
    // Below one second there is no whole number to say, so the half stands alone. Above it the
    // half follows the unit in Portuguese: 2.5 gives "dois segundos e meio".
    if (whole == 0) return std::string("meio segundo");
    std::string out = *cardinal_words(whole, true, false) + (whole == 1 ? " segundo" : " segundos");
    if (half) out += " e meio";
    return out;
  }
  if (whole == 0) return std::string("half a second");
  // Only 1.5 and 1 have two wordings in English, and only they use a draw. The test with `half`
  // must come first, as 1.5 also has a `whole` of 1.
  if (whole == 1 && half)
    return std::string(chance(rng, 50) ? "a second and a half" : "one and a half seconds");
  if (whole == 1) return std::string(chance(rng, 50) ? "a second" : "one second");
  return *cardinal_words(whole, false, false) + (half ? " and a half seconds" : " seconds");
}

// The unit after a number, with its leading blank where it has one.
std::string unit_text(Unit unit, bool portuguese, double value, std::mt19937& rng) {
  // The singular is decided by the value and not by the written digits, so a gap of 1.0 reads "1.0
  // second". The small margin absorbs floating-point error.
  const bool one = std::fabs(value - 1) < 1e-9;
  switch (unit) {
    case Unit::none:
      return "";
    case Unit::seconds:
      return portuguese ? (one ? " segundo" : " segundos") : (one ? " second" : " seconds");
    case Unit::laps:
      return portuguese ? (one ? " volta" : " voltas") : (one ? " lap" : " laps");
    case Unit::minutes:
      return portuguese ? (one ? " minuto" : " minutos") : (one ? " minute" : " minutes");
    case Unit::degrees:
      return portuguese ? " graus" : " degrees";
    case Unit::percent:
      // The sign joins the number without a blank; the words below bring their own, like the other
      // units.
      if (chance(rng, 70)) return "%";
      return portuguese ? " por cento" : " percent";
  }
  return "";
}

// A number of a slot before it is written.
struct SlotValue {
  // Becomes the label of the number in the finished line, and NumberLine::wrong() rests on it.
  NumberForm form = NumberForm::right;
  double value = 0;
  // Equal to the slot's key for a right or shifted value, and different for a borrowed one.
  // make_line compares the two to fill `wrong_key`.
  std::string key;  // the fact its value comes from
  // The unit to be said, which for NumberForm::unit is the unit of the source and not of the slot.
  Unit unit = Unit::none;
  bool in_words = false;
};

// What one slot of a drawn template stands for at the moment.
struct Slot {
  // The real fact behind the number: for a rival it is already a key such as "leader_place", not
  // the placeholder of the template.
  std::string key;
  double true_value = 0;
  double tolerance = 0;
  bool with_unit = false;  // "#1u"
  bool place = false;      // "P#1"
};

// Tests against each slot of the line and not just the one being filled. With fronts at 85 and
// rears at 90, a wrong front value of 91 is refused, because it could pass as the rear one. The
// small margin keeps a value on the very edge of the tolerance counted as true.
bool outside_every(const std::vector<Slot>& slots, double value) {
  return std::all_of(slots.begin(), slots.end(), [&](const Slot& s) {
    return std::fabs(value - s.true_value) > s.tolerance + 1e-9;
  });
}

bool words_family(NumberFamily family) {
  // Brake temperatures, tread and lap times are written in digits only. For the families listed,
  // the writable ranges still apply: a tyre at 104 degrees has no words here.
  switch (family) {
    case F::gap_ahead:
    case F::gap_behind:
    case F::laps_left:
    case F::laps_done:
    case F::fuel_laps:
    case F::time_left:
    case F::place:
    case F::rival_place:
    case F::tyre_temp:
      return true;
    default:
      return false;
  }
}

// The smallest value a number of this meaning can have.
double floor_of(std::string_view key) {
  // Keeps a shifted value possible for its meaning: one lap left minus one would be 0, and a gap
  // of 0.2 minus 0.2 would be 0.0; both are refused.
  if (is_gap_key(key)) return 0.1;
  // Twenty seconds, for the lap-time keys such as last_lap and class_best_lap.
  if (key.ends_with("_lap")) return 20;
  return 1;
}

double ceiling_of(std::string_view key, const engine::Facts& facts) {
  if (key.ends_with("_pct")) return 100;
  // A place cannot lie beyond the number of cars; 40 stands in when the moment does not give that
  // number.
  if (key.ends_with("place")) return fact_value(facts, "cars_total").value_or(40);
  return 1e9;
}

// Every wrong value this slot may take at the moment, each outside the
// tolerance of every slot of the line.
std::vector<SlotValue> wrong_values(const Slot& slot, const std::vector<Slot>& slots,
                                    const engine::Facts& facts, bool portuguese) {
  std::vector<SlotValue> out;
  const NumberFamily family = family_of(slot.key);
  const Unit unit = unit_of(slot.key);
  const auto add = [&](NumberForm form, double value, std::string_view key, Unit said_unit) {
    // Floor and ceiling are those of the slot's meaning, also for a value borrowed from another
    // fact: a lap count of 45 cannot become a place among 30 cars. Written as a negated >=, the
    // first test also turns away a NaN.
    if (!(value >= floor_of(slot.key)) || value > ceiling_of(slot.key, facts)) return;
    if (!outside_every(slots, value)) return;
    out.push_back({form, value, std::string(key), said_unit, false});
  };

  // One step beyond the tolerance, either way.
  const bool exact = slot.tolerance < 0.5;
  // Serves the exact facts only. A gap or lap time moves by tenths and a count or place by ones.
  const double step = is_gap_key(slot.key) || is_lap_time(facts, slot.key) ? 0.1 : 1.0;
  // An exact gap gets 0.1, 0.2 and 0.3, an exact count 1, 2 and 3. With a tolerance of 2 the steps
  // are 3, 4 and 5, and with the brakes' 40 they are 41, 42 and 81, so the nearest wrong values
  // lie just past the edge.
  const double steps[] = {exact ? step : std::floor(slot.tolerance) + 1,
                          exact ? 2 * step : std::floor(slot.tolerance) + 2,
                          exact ? 3 * step : 2 * std::floor(slot.tolerance) + 1};
  // Each result is rounded to a tenth, which removes the floating-point residue of the sum. From a
  // gap of 1.2 come 1.3, 1.1, 1.4, 1.0, 1.5 and 0.9, as far as `add` lets them through.
  for (const double d : steps)
    for (const double sign : {1.0, -1.0})
      add(NumberForm::offset, std::round((slot.true_value + sign * d) * 10) / 10, slot.key, unit);

  // Dereferenced below without comparing it to end(), which holds as long as wrong_sources has a
  // row for each family.
  const auto source = std::find_if(wrong_sources().begin(), wrong_sources().end(),
                                   [&](const WrongSources& s) { return s.family == family; });
  const bool lap_time = is_lap_time(facts, slot.key);
  const auto from_facts = [&](NumberForm form, const std::vector<std::string_view>& keys) {
    for (const std::string_view key : keys) {
      // Lap times are exchanged only with lap times. slot_text copies the source fact's text for
      // them, so a plain number would appear without its minutes, and a lap time in a count would
      // appear as bare seconds.
      if (key == slot.key || is_lap_time(facts, key) != lap_time) continue;
      // A bare count of laps left could be heard as the minutes left.
      if (!slot.with_unit && unit_of(key) == Unit::minutes && family == F::laps_left) continue;
      // Facts at 0 or below are passed over: 0 can mean that the car gives no reading, and a
      // change of gap may be negative. `add` then applies the limits and the tolerances of the
      // whole line.
      if (const std::optional<double> v = fact_value(facts, key); v && *v > 0)
        add(form, *v, key, unit);
    }
  };
  from_facts(NumberForm::other_fact, source->other);
  from_facts(NumberForm::rival, source->rival);

  // Another meaning's fact with its own unit, where that makes no true claim.
  if (slot.with_unit) {
    // These values bypass `add`, since floor and ceiling belong to the slot's meaning and the
    // number is now said in another unit. The tolerances of all slots still apply.
    for (const std::string_view key : source->unit) {
      const std::optional<double> v = fact_value(facts, key);
      if (!v || !(*v > 0)) continue;
      // True when the number, heard with its new unit, would match a real fact. The margin is 2.0
      // either way, whatever the unit.
      const bool true_there = std::any_of(
          source->unit_avoid.begin(), source->unit_avoid.end(), [&](std::string_view avoid) {
            const std::optional<double> a = fact_value(facts, avoid);
            return a && std::fabs(*a - *v) <= 2.0;
          });
      // Fuel said in minutes: not the minutes the fuel lasts at the last lap's pace.
      const std::optional<double> lap = fact_value(facts, "last_lap");
      // With fuel for 10 laps and a last lap of 99.9 seconds, the fuel lasts 10 * 99.9 / 60 =
      // 16.65 minutes. If 17 minutes are left, "Fuel for 17 minutes" would be true, so that value
      // is dropped.
      const bool fuel_minutes =
          family == F::fuel_laps && lap && std::fabs(slot.true_value * *lap / 60 - *v) <= 2.0;
      if (!true_there && !fuel_minutes && outside_every(slots, *v))
        out.push_back({NumberForm::unit, *v, std::string(key), unit_of(key), false});
    }
  }

  // The wrong value in words.
  if (words_family(family)) {
    // Collected apart and appended after the loop: adding to `out` while the range-for below walks
    // it could move its storage and leave the loop on freed memory.
    std::vector<SlotValue> words;
    if (is_gap_key(slot.key)) {
      // Gaps get values of their own because few shifted or borrowed gaps fall on a half second.
      // For a true gap of 1.2 the loop keeps 0.5, 1.0, 1.5, 2.0 and 2.5; 3.0 is 1.8 away and drops
      // out.
      for (int halves = 1; halves <= 6; ++halves) {
        const double v = halves / 2.0;
        if (outside_every(slots, v) && std::fabs(v - slot.true_value) <= 1.5)
          words.push_back({NumberForm::words, v, slot.key, unit, true});
      }
    } else {
      // Counts, places and temperatures reuse the wrong values found so far, where they are whole
      // numbers. Values with a foreign unit are left out, so that a number differs by its unit or
      // by its words and not by both.
      for (const SlotValue& wrong : out) {
        if (wrong.form == NumberForm::unit ||
            std::fabs(wrong.value - std::round(wrong.value)) > 1e-9)
          continue;
        const int n = static_cast<int>(std::lround(wrong.value));
        // Asks the same function that slot_text will call, which is what permits the dereference
        // there. A wrong place of 23 fails because ordinals end at 20, while a count of 23 passes.
        // Gender does not affect the range, so false serves for laps too.
        const bool writable = family == F::place || family == F::rival_place
                                  ? ordinal_words(n, portuguese).has_value()
                                  : cardinal_words(n, portuguese, false).has_value();
        // Keeps the source's key, so a borrowed number in words still tells which fact it came
        // from.
        if (writable) words.push_back({NumberForm::words, wrong.value, wrong.key, unit, true});
      }
    }
    out.insert(out.end(), words.begin(), words.end());
  }
  return out;
}

// The slot's number as the line writes it, its unit word included when the
// template asks for it (or when words already carry it).
std::string slot_text(const Slot& slot, const SlotValue& v, const engine::Facts& facts,
                      bool portuguese, std::mt19937& rng) {
  const NumberFamily family = family_of(slot.key);
  std::string number;
  // gap_words already ends in its unit. Without this flag a "#1u" template would read "two seconds
  // seconds".
  bool unit_inside = false;
  if (v.in_words) {
    if (is_gap_key(slot.key)) {
      // Only wrong gaps come here in words, from the loop over half seconds in wrong_values;
      // make_line leaves a right gap in digits. The value is therefore one that gap_words accepts.
      number = *gap_words(v.value, portuguese, rng);
      unit_inside = true;
    } else if (family == F::place || family == F::rival_place) {
      number = *ordinal_words(static_cast<int>(std::lround(v.value)), portuguese);
    } else {
      // Laps are feminine in Portuguese and the other counts are not: "duas voltas" but "dois
      // minutos". The unit being said decides, not the slot's key.
      const bool feminine = portuguese && v.unit == Unit::laps;
      number = *cardinal_words(static_cast<int>(std::lround(v.value)), portuguese, feminine);
    }
  } else if (is_lap_time(facts, slot.key)) {
    // A value taken from a fact is quoted in the fact's own text, so its digits agree with the
    // source. A shifted time exists only as seconds and has to be written out.
    number = v.form == NumberForm::right || v.form == NumberForm::other_fact ||
                     v.form == NumberForm::rival
                 ? std::string(*engine::fact_text(facts, v.key))
                 : lap_time_text(v.value, false);
    if (portuguese && chance(rng, 30)) number = base::decimal_comma(number);
  } else if (is_gap_key(v.key) && v.form != NumberForm::unit) {
    number = base::format_fixed(v.value, 1);
    if (portuguese && chance(rng, 80)) number = base::decimal_comma(number);
  } else {
    // No decimals here, while the SlotValue keeps its unrounded value, which is what make_line
    // records next to the text.
    number = base::format_fixed(v.value, 0);
  }
  // The letter belongs to digits only: "P3", but "third". fill_template removes the template's own
  // 'P' for both cases, so it has to be put back here.
  if (slot.place && !v.in_words) number = "P" + number;
  // Uses the unit of the value and not of the slot; this is where a wrong unit gets into the
  // sentence.
  if (slot.with_unit && !unit_inside) number += unit_text(v.unit, portuguese, v.value, rng);
  return number;
}

// A driver's name as a server says it: his surname, or his whole name; a
// name in capitals ("TANAKA") with only its first letter so.
std::string spoken_name(std::string_view name, bool full) {
  const std::vector<std::string_view> words = base::split_white_space(name);
  if (words.empty()) return "";
  std::string out;
  // Starts at the first word for a full name and at the last one for a surname. A name of blanks
  // has no words and has returned already, so size() - 1 cannot wrap around.
  for (std::size_t w = full ? 0 : words.size() - 1; w < words.size(); ++w) {
    std::string word(words[w]);
    // A word counts as capitals when it holds no lower-case ASCII letter, and is tested by itself:
    // in "Ken TANAKA" only the second word changes, to "Tanaka".
    const bool upper =
        std::none_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (upper)
      for (std::size_t i = 1; i < word.size(); ++i)
        if (word[i] >= 'A' && word[i] <= 'Z') word[i] = static_cast<char>(word[i] - 'A' + 'a');
    out += (out.empty() ? "" : " ") + word;
  }
  return out;
}

std::string surname(std::string_view name) { return spoken_name(name, false); }

// A template drawn at a moment, with its slots and names resolved.
struct Drawn {
  // Points into kTemplates, which lives as long as the program, so a Drawn may be copied or moved
  // freely.
  const LineTemplate* t = nullptr;
  // One or two entries, in the order of "#1" and "#2"; fill_template relies on that order.
  std::vector<Slot> slots;
  // Only the names that the template's text mentions are filled; the rest stay empty.
  std::string ahead, behind, rival, ahead_full, behind_full, car_class;
};

std::optional<Drawn> draw_template(const LineTemplate& t, const NumberMoment& moment,
                                   std::mt19937& rng) {
  const engine::Facts& facts = moment.facts;
  Drawn d;
  d.t = &t;
  const std::string_view text = t.text;
  if (text.find("@A") != std::string_view::npos) {
    // A missing driver turns into an empty name and the whole template is given up, so no sentence
    // is made with a hole in it.
    d.ahead = surname(engine::fact_text(facts, "driver_ahead").value_or(""));
    if (d.ahead.empty()) return std::nullopt;
  }
  if (text.find("@B") != std::string_view::npos) {
    d.behind = surname(engine::fact_text(facts, "driver_behind").value_or(""));
    if (d.behind.empty()) return std::nullopt;
  }
  // A full name of one word is his surname: the templates above say it.
  const auto full_name = [&](std::string_view key) {
    const std::string_view name = engine::fact_text(facts, key).value_or("");
    return base::split_white_space(name).size() < 2 ? std::string() : spoken_name(name, true);
  };
  if (text.find("@a") != std::string_view::npos) {
    d.ahead_full = full_name("driver_ahead");
    if (d.ahead_full.empty()) return std::nullopt;
  }
  if (text.find("@b") != std::string_view::npos) {
    d.behind_full = full_name("driver_behind");
    if (d.behind_full.empty()) return std::nullopt;
  }
  if (text.find("@C") != std::string_view::npos) {
    d.car_class = std::string(engine::fact_text(facts, "my_class").value_or(""));
    // The class is named only when the moment has several classes.
    if (d.car_class.empty() || !moment.multiclass) return std::nullopt;
  }
  for (const std::string_view key : {t.first, t.second}) {
    if (key.empty()) continue;
    Slot slot;
    slot.key = std::string(key);
    if (key == "rival_place") {
      // The roles that can be used are collected before one is drawn, which gives each of them the
      // same chance. The empty case must leave first, because `pick` returns 0 for an empty list
      // and the index would be out of range.
      std::vector<const RivalRole*> roles;
      for (const RivalRole& role : kRivalRoles)
        if (fact_value(facts, role.place_key) &&
            !surname(engine::fact_text(facts, role.driver_key).value_or("")).empty())
          roles.push_back(&role);
      if (roles.empty()) return std::nullopt;
      const RivalRole& role = *roles[pick(rng, roles.size())];
      // From here on the slot is about this one rival: its value, its limits and the name in the
      // sentence all come from the same role.
      slot.key = std::string(role.place_key);
      d.rival = surname(*engine::fact_text(facts, role.driver_key));
    }
    const std::optional<double> value = fact_value(facts, slot.key);
    // A reading of 0 is a car that gives none.
    if (!value || (*value <= 0 && slot.key != "gap_ahead" && slot.key != "gap_behind"))
      return std::nullopt;
    slot.true_value = *value;
    slot.tolerance = tolerance_of(slot.key);
    d.slots.push_back(std::move(slot));
  }
  // Finds how the text uses each number. In "You're P#1, @A is #2 ahead." slot 0 has a 'P' before
  // its mark and is a place, slot 1 has neither 'P' nor 'u'. Each slot needs its mark in the text,
  // since the result of find is used as a position.
  for (std::size_t i = 0; i < d.slots.size(); ++i) {
    const std::string mark = "#" + std::to_string(i + 1);
    const std::size_t at = text.find(mark);
    d.slots[i].with_unit = at + 2 < text.size() && text[at + 2] == 'u';
    d.slots[i].place = at > 0 && text[at - 1] == 'P';
  }
  return d;
}

// The line after an opener such as "Okay,": its first word in lower case,
// unless it is a place ("P7").
std::string lower_first(std::string text) {
  // The letter takes two bytes in UTF-8, so the ASCII step below cannot lower it. It is the only
  // accented letter that begins a template ("Última volta").
  if (text.starts_with("Ú")) return "ú" + text.substr(std::string_view("Ú").size());
  // A digit after the 'P' marks a place: "P7 overall." keeps its capital, while "Pneus" becomes
  // "pneus".
  const bool place = text.size() > 1 && text[0] == 'P' && text[1] >= '0' && text[1] <= '9';
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && !place)
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

struct TextFix {
  std::string_view from;
  std::string_view to;
};
// The first letter is left off, so "Faltam" at the start and "faltam" after a comma both match:
// "Faltam 1 volta." becomes "Falta 1 volta." The blank or comma after the 1 is needed, or "Faltam
// 12" would be changed as well.
constexpr TextFix kSingularFixes[] = {{"altam 1 ", "alta 1 "},        {"altam uma ", "alta uma "},
                                      {"altam 1,", "alta 1,"},        {"altam uma,", "alta uma,"},
                                      {"estam 1 ", "esta 1 "},        {"estam uma ", "esta uma "},
                                      {"foram 1 ", "foi 1 "},         {"foram uma ", "foi uma "},
                                      {"volta feitas", "volta feita"}};

// The template's text with its names and numbers.
std::string fill_template(const Drawn& d, const std::vector<std::string>& numbers) {
  const std::string_view text = d.t->text;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '@' && i + 1 < text.size()) {
      // Steps onto the letter after '@', and the loop's own ++i then moves past it. Without the
      // step the letter would also be printed.
      switch (text[++i]) {
        case 'A': out += d.ahead; break;
        case 'B': out += d.behind; break;
        case 'a': out += d.ahead_full; break;
        case 'b': out += d.behind_full; break;
        case 'C': out += d.car_class; break;
        default: out += d.rival; break;
      }
    } else if (c == '#' && i + 1 < text.size()) {
      // '1' becomes index 0 and '2' index 1. The 'u' is skipped as well, because the number's text
      // already holds its unit.
      const std::size_t slot = static_cast<std::size_t>(text[++i] - '1');
      if (i + 1 < text.size() && text[i + 1] == 'u') ++i;
      // Takes back the 'P' copied from the template just before. The number brings its own, so
      // this avoids "PP3" in digits and "Pthird" in words.
      if (d.slots[slot].place && !out.empty() && out.back() == 'P') out.pop_back();
      out += numbers[slot];
    } else {
      out += c;
    }
  }
  // "Faltam uma volta" reads "Falta uma volta".
  for (const TextFix& fix : kSingularFixes) {
    // Runs on the filled text, since only then is it known whether a number is 1. Each pattern is
    // replaced once, at its first occurrence.
    const std::size_t at = out.find(fix.from);
    if (at != std::string::npos) out.replace(at, fix.from.size(), fix.to);
  }
  // A number in words may open the sentence: "five laps to go." becomes "Five laps to go." The
  // opener, which may need a small letter again, is added later by make_line.
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z')
    out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

NumberLine make_line(const Drawn& d, std::size_t moment_index, const NumberMoment& moment,
                     std::mt19937& rng) {
  const bool pt = d.t->portuguese;
  NumberLine line;
  line.family = d.t->family;
  line.portuguese = pt;
  line.moment = moment_index;

  // Half the lines are right; a wrong line has one wrong number, or both.
  std::vector<bool> wrong(d.slots.size(), false);
  if (chance(rng, 50)) {
    // With two slots the draw gives 0 for the first, 1 for the second and 2 for both; a single
    // slot can only give 0.
    const std::size_t which = pick(rng, d.slots.size() == 1 ? 1 : 3);
    for (std::size_t i = 0; i < d.slots.size(); ++i) wrong[i] = which == i || which == 2;
  }

  std::vector<std::string> numbers;
  for (std::size_t i = 0; i < d.slots.size(); ++i) {
    const Slot& slot = d.slots[i];
    SlotValue v{NumberForm::right, slot.true_value, slot.key, unit_of(slot.key), false};
    // Empty when the slot was not chosen, and also when it was chosen but no value passed the
    // tests. In the second case the number stays right, so a line is wrong only if a form in it
    // says so.
    const std::vector<SlotValue> wrongs =
        wrong[i] ? wrong_values(slot, d.slots, moment.facts, pt) : std::vector<SlotValue>{};
    if (!wrongs.empty()) {
      // A form first, so that the forms with few values are drawn as often.
      std::vector<NumberForm> forms;
      for (const SlotValue& w : wrongs)
        if (std::find(forms.begin(), forms.end(), w.form) == forms.end()) forms.push_back(w.form);
      const NumberForm form = forms[pick(rng, forms.size())];
      std::vector<const SlotValue*> of_form;
      for (const SlotValue& w : wrongs)
        if (w.form == form) of_form.push_back(&w);
      // Copied, because the pointers in `of_form` lead into `wrongs`, which ends with this pass of
      // the loop.
      v = *of_form[pick(rng, of_form.size())];
    } else if (words_family(family_of(slot.key)) && !is_gap_key(slot.key) && chance(rng, 15)) {
      // A count or a place a server may write in words.
      const int n = static_cast<int>(std::lround(slot.true_value));
      const bool place = family_of(slot.key) == F::place || family_of(slot.key) == F::rival_place;
      // A right number stays in digits when it has no words, such as 120 laps left or place 23.
      // The form remains `right`; only the writing changes.
      v.in_words =
          place ? ordinal_words(n, pt).has_value() : cardinal_words(n, pt, false).has_value();
    }
    numbers.push_back(slot_text(slot, v, moment.facts, pt, rng));
    LineNumber number;
    number.key = slot.key;
    // Can be dereferenced: draw_template gave up the template unless this fact existed and parsed
    // as a number.
    number.true_value = std::string(*engine::fact_text(moment.facts, slot.key));
    number.truth = slot.true_value;
    number.value = v.value;
    number.text = numbers.back();
    number.form = v.form;
    // Left unset for a shifted value and for a gap in words, which come from the slot's own fact
    // and have no other source to name.
    if (v.form != NumberForm::right && v.key != slot.key) number.wrong_key = v.key;
    number.tolerance = slot.tolerance;
    line.numbers.push_back(std::move(number));
  }

  std::string text = fill_template(d, numbers);
  const std::span<const std::string_view> openers =
      pt ? std::span<const std::string_view>(kPortugueseOpeners) : kEnglishOpeners;
  const std::span<const std::string_view> closers =
      pt ? std::span<const std::string_view>(kPortugueseClosers) : kEnglishClosers;
  if (chance(rng, 40)) {
    const std::string_view opener = openers[pick(rng, openers.size())];
    // A sentence that begins with a driver's name keeps its capital after a comma: "Okay, Tanaka
    // is 1.2 ahead."
    const bool lower = opener.ends_with(",") && d.t->text[0] != '@';
    text = std::string(opener) + " " + (lower ? lower_first(std::move(text)) : text);
  }
  if (chance(rng, 40)) text += " " + std::string(closers[pick(rng, closers.size())]);
  line.text = std::move(text);
  return line;
}

}  // namespace

std::string_view number_family_name(NumberFamily family) {
  constexpr std::string_view kNames[] = {
      "gap ahead",  "gap behind", "laps left", "laps done", "fuel laps", "time left",  "tyre temp",
      "brake temp", "tread",      "last lap",  "best lap",  "place",     "rival place"};
  // Checks the number of names but not their order: they must follow the order in which the enum
  // declares its families, since the value is used as the index.
  static_assert(std::size(kNames) == kNumberFamilies);
  // The view returned refers to a string literal and not to the local array, so it stays valid
  // after the call.
  return kNames[static_cast<std::size_t>(family)];
}

std::string_view number_form_name(NumberForm form) {
  constexpr std::string_view kNames[] = {"right", "offset", "other fact", "rival", "words", "unit"};
  // As with the families, a new form needs its name at the matching position; the count alone is
  // checked.
  static_assert(std::size(kNames) == kNumberForms);
  return kNames[static_cast<std::size_t>(form)];
}

bool NumberLine::wrong() const {
  // One wrong number is enough. The forms decide, and not a comparison of values with the truth,
  // so a line without numbers counts as right.
  return std::any_of(numbers.begin(), numbers.end(),
                     [](const LineNumber& n) { return n.form != NumberForm::right; });
}

std::vector<NumberLine> number_lines(std::uint32_t seed, std::size_t count) {
  const std::vector<NumberMoment>& moments = number_moments();
  // The single generator behind all draws. With the same moments and seed the same lines come back
  // in the same order, and a smaller count gives the beginning of a larger one.
  std::mt19937 rng(seed);
  std::vector<NumberLine> lines;
  lines.reserve(count);
  // Every family has a template some moment can fill, so this ends.
  for (std::size_t tries = 0; lines.size() < count && tries < 100 * count; ++tries) {
    // The moment, language and family are drawn anew in each try, also after a failed one, so a
    // moment with few facts does not hold up the loop. The list of moments must not be empty.
    const std::size_t m = pick(rng, moments.size());
    const bool pt = chance(rng, 50);
    // Drawing the family before the template keeps a family with many templates from being tried
    // more often than one with few.
    const auto family = static_cast<NumberFamily>(pick(rng, kNumberFamilies));
    std::vector<const LineTemplate*> usable;
    for (const LineTemplate& t : kTemplates)
      if (t.family == family && t.portuguese == pt) usable.push_back(&t);
    const LineTemplate& t = *usable[pick(rng, usable.size())];
    // A template whose facts the moment lacks is drawn again.
    const std::optional<Drawn> drawn = draw_template(t, moments[m], rng);
    if (!drawn) continue;
    // `m` is kept in the line as its `moment`, an index into number_moments(), so the facts behind
    // a line can be found again.
    lines.push_back(make_line(*drawn, m, moments[m], rng));
  }
  // May hold fewer than `count` lines, because the loop also stops after 100 tries for each line
  // asked for. A count of 0 gives an empty list without a draw.
  return lines;
}

}  // namespace wendivalo::collector::testing
