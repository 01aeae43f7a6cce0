// A small car knowledge library for the tests: a few documents in the form of
// the embedded ones, with the controls that show each rule, and snapshots of
// a player in a given car.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/knowledge/cars_kb.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine::car_fixture {

// Each control varies one thing. The tc direction is V but its how is U, fuel_ratio has a V
// direction but cannot be adjusted, brake_ducts can be adjusted only at U, and pit_limiter has no
// direction. Two controls share the kind brake_bias, so a search by kind meets both, with
// brake_bias ahead of brake_migration. The blanks around the id are part of the test data, as the
// other documents write theirs without them; keep them.
inline constexpr std::string_view kHypercar = R"json({
  "schema": 1, "id": " lmu_hypercar ", "sim": "lmu", "radio_name": "the Hypercar",
  "name": "Hypercar", "class": "hypercar", "summary": "not read",
  "models": [{"name": "Toyota GR010", "note": "x", "conf": "V", "src": []}],
  "controls": [
    {"id": "brake_bias", "name": "Brake bias", "kind": "brake_bias",
     "adjustable": {"v": true, "conf": "V"},
     "direction": {"text": "Higher = more forward: more of the braking on the front.", "conf": "V"},
     "how": {"text": "Use the bias buttons on the wheel. It moves in half steps.", "conf": "V"}},
    {"id": "brake_migration", "name": "Brake migration", "kind": "brake_bias",
     "adjustable": {"v": true, "conf": "S"},
     "direction": {"text": "Higher numbers move the balance further forward as the pedal eases.", "conf": "S"}},
    {"id": "tc", "name": "Traction control (TC)", "kind": "tc",
     "adjustable": {"v": true, "conf": "V"},
     "direction": {"text": "Higher = more intervention.", "conf": "V"},
     "how": {"text": "Turn the TC rotary on the wheel.", "conf": "U"}},
    {"id": "tc_slip", "name": "TC slip angle", "kind": "tc_slip",
     "adjustable": {"v": true, "conf": "V"},
     "direction": {"text": "Higher = more slip allowed.", "conf": "U"}},
    {"id": "tc_cut", "name": "TC power cut", "kind": "tc_cut",
     "adjustable": {"v": true, "conf": "V"},
     "direction": {"text": "Higher = more power cut.", "conf": "U"}},
    {"id": "regen", "name": "Regen level", "kind": "harvest",
     "adjustable": {"v": true, "conf": "V"},
     "direction": {"text": "A higher level recovers more energy under braking. We observed it in one recording.", "conf": "V"}},
    {"id": "motor_map", "name": "Motor map", "kind": "deploy",
     "adjustable": {"v": true, "conf": "S"},
     "direction": {"text": "A higher map deploys more electric power.", "conf": "S"}},
    {"id": "fuel_ratio", "name": "Fuel ratio", "kind": "other",
     "adjustable": {"v": false, "conf": "V"},
     "direction": {"text": "Higher = richer.", "conf": "V"}},
    {"id": "brake_ducts", "name": "Brake ducts", "kind": "other",
     "adjustable": {"v": true, "conf": "U"},
     "direction": {"text": "Higher = more cooling.", "conf": "V"}},
    {"id": "pit_limiter", "name": "Pit limiter", "kind": "pit_limiter",
     "adjustable": {"v": true, "conf": "V"},
     "how": {"text": "Press the limiter button.", "conf": "V"}}
  ]
})json";

// Shares its radio_name, the GT3, with the iRacing document, so the name alone cannot tell the two
// apart and the sim has to. Its abs is marked not adjustable and has U on both entries.
inline constexpr std::string_view kLmgt3 = R"json({
  "id": "lmu_lmgt3", "sim": "lmu", "radio_name": "the GT3",
  "controls": [
    {"id": "tc", "name": "TC", "kind": "tc", "adjustable": {"v": true, "conf": "V"},
     "direction": {"text": "Higher = more intervention.", "conf": "V"}},
    {"id": "abs", "name": "ABS", "kind": "abs", "adjustable": {"v": false, "conf": "U"},
     "direction": {"text": "Higher = more ABS.", "conf": "U"}}
  ]
})json";

// Covers empty strings and a missing part: the radio_name is empty, and abs has an empty name and
// no direction although it is adjustable at V. Its tc has S throughout, where the GT3 above has V.
inline constexpr std::string_view kLmp2 = R"json({
  "id": "lmu_lmp2", "sim": "lmu", "radio_name": "",
  "controls": [
    {"id": "tc", "name": "TC", "kind": "tc", "adjustable": {"v": true, "conf": "S"},
     "direction": {"text": "Higher = more intervention.", "conf": "S"}},
    {"id": "abs", "name": "", "kind": "abs", "adjustable": {"v": true, "conf": "V"}}
  ]
})json";

// The smallest document here, with an id and a sim only. The controls key is absent, which differs
// from the empty list in kF1_2026 and from the wrong type in kF2.
inline constexpr std::string_view kGte = R"json({"id": "lmu_gte", "sim": "lmu"})json";

// A direction with the letter V that still gives no higher or lower, because the setting is a
// choice of words. The control is also not adjustable, so both reasons for holding back meet in
// one place.
inline constexpr std::string_view kF1_2025 = R"json({
  "id": "f1_2025", "sim": "f1", "radio_name": "the car",
  "controls": [
    {"id": "tc", "name": "Traction control", "kind": "tc", "adjustable": {"v": false, "conf": "V"},
     "direction": {"text": "Off, Medium or Full: not a number scale.", "conf": "V"}}
  ]
})json";

// Here controls is present and is a proper list with nothing in it, so a loaded car with no
// controls is the plain outcome and not the sign of a malformed document.
inline constexpr std::string_view kF1_2026 = R"json({
  "id": "f1_2026", "sim": "f1", "radio_name": "the 2026 car", "controls": []
})json";

// Here controls is a string where the other documents have a list, and radio_name is missing too.
// Anything that walks the controls has to cope with the wrong JSON type.
inline constexpr std::string_view kF2 =
    R"json({"id": "f1_f2", "sim": "f1", "controls": "none"})json";

// The iRacing documents put their "id" last.
inline constexpr std::string_view kIracingGt3 = R"json({
  "sim": "iracing", "radio_name": "the GT3",
  "models": [{"name": "Porsche 911 GT3 R (992)"}, {"name": "Mercedes-AMG GT3 2020"},
             {"name": "BMW M4 GT3 EVO"}, {"name": 7}, {"name": "  "}],
  "sim_names": [{"name": "Legacy GT3 cars (retired)"}],
  "controls": [
    {"id": "brake_bias", "name": "Brake bias", "kind": "brake_bias",
     "adjustable": {"v": true, "conf": "V"},
     "direction": {"text": "Higher puts a larger share of the total braking force on the axle at the front of the car. Check the dash.", "conf": "V"}},
    {"id": "tc", "name": "Traction control", "kind": "tc",
     "adjustable": {"v": true, "conf": "V"},
     "direction": {"text": "Inverted on some models, so check the car.", "conf": "V"}},
    {"id": "abs", "name": "ABS", "kind": "abs", "adjustable": {"v": true, "conf": "V"},
     "direction": {"text": "Higher = more ABS intervention.", "conf": "V"},
     "how": {"text": "Press it 3 times.", "conf": "V"}},
    {"id": "throttle_map", "name": "Throttle map", "kind": "engine_map",
     "adjustable": {"v": "true", "conf": "V"},
     "direction": {"text": "Higher = sharper.", "conf": "V"}},
    {"id": "engine_map", "name": "Engine map", "kind": "engine_map",
     "adjustable": {"v": true, "conf": "V"},
     "direction": {"text": "Higher = more power.", "conf": "U"}}
  ],
  "schema": 1, "id": "iracing_gt3"
})json";

// Each direction text resists a single answer. Two of them contain the words higher = more, yet
// one starts with an exception for the Mercedes-AMG and the other with Unclear, so matching that
// phrase alone would misread them. Both tc and abs_tc_esc are of kind tc. The last model name is
// nothing but a bracketed word.
inline constexpr std::string_view kIracingGt4 = R"json({
  "id": "iracing_gt4", "sim": "iracing", "radio_name": "the GT4",
  "models": [{"name": "Mercedes-AMG GT4"}, {"name": "BMW M4 G82 GT4 EVO"}, {"name": "(legacy)"}],
  "controls": [
    {"id": "abs", "name": "ABS", "kind": "abs", "adjustable": {"v": true, "conf": "V"},
     "direction": {"text": "Inverted on the Mercedes-AMG; higher = more on the others.", "conf": "V"}},
    {"id": "tc", "name": "TC", "kind": "tc", "adjustable": {"v": true, "conf": "V"},
     "direction": {"text": "Not confirmed which way it goes.", "conf": "V"}},
    {"id": "abs_tc_esc", "name": "ABS/TC/ESC", "kind": "tc", "adjustable": {"v": true, "conf": "V"},
     "direction": {"text": "Unclear: higher = more on some cars.", "conf": "V"}}
  ]
})json";

// The Porsche Cup here has no control the driver can change.
inline constexpr std::string_view kIracingCup = R"json({
  "id": "iracing_porsche_cup", "sim": "iracing", "radio_name": "the Cup car",
  "models": [{"name": "Porsche 911 Cup"}],
  "controls": [
    {"id": "display_page", "name": "Display page", "kind": "other"},
    {"id": "tc_mode", "name": "TC mode", "kind": "tc",
     "direction": {"text": "Higher = more intervention.", "conf": "U"}},
    {"id": "tc", "name": "TC", "kind": "tc",
     "direction": {"text": "1 = most, 12 = least", "conf": "V"}}
  ]
})json";

// An LMU document whose model name must not serve iRacing.
inline constexpr std::string_view kLmp3 = R"json({
  "id": "lmu_lmp3x", "sim": "lmu", "models": [{"name": "Ligier JS P325"}]
})json";

// Loads the documents afresh on each call and returns the result by value, so a test may change
// its library without touching another test's.
inline std::vector<CarKnowledge> fixture_library() {
  // The order is part of the fixture. It runs by ascending id, F1 first, then iRacing, then LMU,
  // as the embedded library does, so a lookup that takes the first match meets the documents in
  // the same sequence. Put a new document at its sorted place. The array takes its size from the
  // list, so no count needs changing.
  const std::array texts = {kF1_2025, kF1_2026,  kF2,    kIracingGt3, kIracingGt4, kIracingCup,
                            kGte,     kHypercar, kLmgt3, kLmp2,       kLmp3};
  return cars_kb_load(texts);
}

// A snapshot whose player drives the given car; `car_model` empty leaves the
// model to the car's vehicle name.
inline snapshot::GameSnapshot player_in(snapshot::Sim sim, std::string car_class,
                                        std::string car_model, std::string vehicle = "",
                                        bool season_2026 = false) {
  snapshot::GameSnapshot snap;
  snap.sim = sim;
  // The rival goes in first, which puts the player at index 1. Code that takes the first car for
  // the player therefore gets the wrong one.
  snapshot::CarSnapshot rival;
  rival.class_ = "GT3";
  // This is also a model name in kIracingGt3, so reading the rival by mistake yields a believable
  // GT3 match and makes the wrong answer visible.
  rival.vehicle = "BMW M4 GT3 EVO";
  snap.cars.push_back(rival);
  snapshot::CarSnapshot me;
  me.is_player = true;
  me.class_ = std::move(car_class);
  me.vehicle = std::move(vehicle);
  // The car is copied into the list here, so its fields have to be set before this line.
  snap.cars.push_back(me);
  snapshot::PlayerSnapshot player;
  player.car_model = std::move(car_model);
  // Only a 2026 call gives the player an F1 state; otherwise f1_car stays as PlayerSnapshot leaves
  // it. The state has to be created first, since the next line reaches into it to set mode_2026.
  if (season_2026) {
    player.f1_car = snapshot::F1CarState{};
    player.f1_car->mode_2026 = 0;
  }
  // Stored last because this too is a copy: a later change to the local player would not reach the
  // snapshot.
  snap.player = player;
  return snap;
}

}  // namespace wendivalo::engine::car_fixture
