// The race context written straight as text: byte for byte the tree of the
// same form printed, on hand-made contexts that hold what the real races
// rarely do (numbers that are not finite, bytes that are not UTF-8, texts
// to escape, sector numbers whose text sorts apart from the number, levels,
// every optional member present or absent).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/records/decision_reply.h"
#include "collector/records/engineer_context_json.h"
#include "collector/records/json_form.h"
#include "collector/records/tests/non_finite.h"
#include "collector/records/typed_lines.h"
#include "engine/guard/review/radio_levels.h"
#include "engine/moments/engineer_context.h"
#include "engine/records/brain_line.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

// The caller's text goes into both note and now, so an awkward note is written twice. With full
// false, id, kind, subject and verdict stay as a fresh Finding has them; the contexts below use
// both forms so that both shapes get printed.
engine::Finding text_finding(const std::string& note, bool full) {
  engine::Finding f;
  f.skill = "tyres";
  f.note = note;
  f.now = note + " now";
  if (full) {
    f.id = "tyre_state:tyres";
    f.kind = "tyre_state";
    f.subject = "tyres";
    f.verdict = "hot";
  }
  return f;
}

// Every member of the context present, with the awkward values.
engine::EngineerContext text_full_context() {
  engine::EngineerContext c;
  c.t_s = 1234.5678;
  c.session.kind = "race";
  c.session.multiclass = true;
  // The quotes and the line break must be escaped in JSON, so a writer that copied the bytes
  // straight through would differ from the printed tree here.
  c.session.track = "Spa \"Francorchamps\"\n";
  c.session.phase = "green";
  // The field is a float, and 0.1f widened to double is 0.10000000149011612, not 0.1. The text
  // therefore shows which of the two a writer prints, and both writers must choose the same.
  c.session.time_left_s = 0.1f;
  c.session.corners = {"La Source", "Eau Rouge", "Raidillon"};
  c.session.famous_corners = {"Eau Rouge"};
  c.session.raining_pct = 12;
  c.session.sim = "iracing";
  c.session.safety_car = "deployed";

  engine::You& y = c.you;
  y.class_ = "GT3";
  y.class_place = 3;
  y.start_class_place = 7;
  y.cars_in_class = 14;
  y.laps_done = -1;
  // The NaN sits between finite laps, so it has to keep its place in the list instead of being
  // dropped. Negative zero equals zero in a comparison of numbers, so only comparing the texts can
  // show a lost sign.
  y.last_laps_s = {138.123, kNaN, 139.5, -0.0};
  y.best_lap_s = 137.9;
  y.fuel_laps_left = 5.2;
  y.tank_limit = "energy";
  y.stops_left = 2;
  y.laps_left = 11;
  y.worst_tyre_tread = 0.75;
  y.hottest_tyre_core_c = 101.0;
  y.tyre_cores_c = std::array<double, 4>{98.0, kInf, 97.5, 101.0};
  y.track_c = 31.25;
  y.air_c = -2.5;
  y.damage = "new";
  // A very small number here and 1e16 among the tyre temperatures below lie where number printers
  // tend to change to an exponent, so the two writers must change at the same point.
  y.time_lost_s = 1e-7;
  y.in_pit_lane = true;
  engine::CarView car;
  car.tc = 5;
  car.abs = 3;
  car.motor_map = 2;
  car.tc_max = 11;
  car.abs_max = 12;
  car.tc_cut = engine::SettingStep{3, 5};
  car.tc_slip = engine::SettingStep{0, 0};
  car.compound = "soft front, medium rear";
  car.tyre_pressures_kpa = {170.0, 171.0, kNaN, 169.5};
  car.brakes_c = {450.0, 380.0};
  car.oil_c = 104.0;
  car.penalties = -3;
  car.tyres_c = {90.0, 91.0, 92.0, 1e16};
  car.anti_roll_bar_front = engine::SettingStep{4, 9};
  car.anti_roll_bar_rear = engine::SettingStep{2, 9};
  car.brake_migration = engine::SettingStep{1, 6};
  car.battery_pct = 62.0;
  y.car = car;
  // The second member is absent while the third is present with a NaN inside it: a missing array
  // and a missing element are different cases. The driver's name ends in a valid two-byte
  // character, unlike the broken bytes used further down.
  y.sectors = engine::ClassBestSectors{std::array<double, 3>{40.1, 50.2, 47.3}, std::nullopt,
                                       std::array<double, 3>{39.9, kNaN, 47.0}, "Kim \xC3\xA9"};
  y.fuel_unit = "l";
  y.drs = engine::DrsState{true, false};
  y.ers = engine::ErsState{2.5, 4.0, "overtake", 0.5, 1.25};
  y.iracing = engine::IracingRaceState{4, 17, false, true, 12.5, 30.0, 1, std::nullopt};
  y.tyres_from_stop = true;
  engine::TyreVerdict tyres;
  tyres.front = "hot";
  tyres.rear = "ok";
  // The wheels hold string views, which own no text. The literals live as long as the program, so
  // the views stay good after this function returns; a view of a local string would dangle in the
  // returned context.
  tyres.wheels = {std::string_view("hot"), std::nullopt, std::string_view("ok"),
                  std::string_view("ok")};
  tyres.car = std::nullopt;
  tyres.front_c = 101.0;
  tyres.rear_c = 95.0;
  tyres.optimal_c = 92.0;
  y.tyre_state = tyres;
  engine::FuelVerdict fuel;
  fuel.fuel_laps = 5;
  fuel.energy_laps = 3;
  fuel.tank = "energy";
  fuel.laps = 3;
  fuel.state = "tight";
  fuel.energy_state = "tight";
  y.fuel = fuel;
  y.impact = engine::Impact{2, 12.0, 20.0, true, 3};
  y.repair = engine::RepairRecord{"box", "front wing", 3, 14.5};

  engine::ClassRival ahead;
  ahead.id = -4;
  ahead.car = "#7";
  // The byte FF can never occur in UTF-8, so both writers have to treat it alike. The lone C0 in
  // driver_asked tests the same rule within a list of plain texts.
  ahead.team = "Team \xFF broken";
  ahead.rel = "ahead";
  ahead.driver = "Ana \"Fast\" Silva";
  ahead.gap_s = 1.4;
  ahead.gap_source = "game";
  ahead.reach = engine::ReachVerdict{"reachable", 0.62, 0.35, 11.0};
  ahead.out_of_reach = true;
  ahead.laps_apart = -1;
  ahead.gap_trend_s_per_min = -0.25;
  ahead.gap_trend = "closing";
  ahead.best_lap_s = 137.5;
  ahead.last_lap_s = 138.0;
  // A filled rival is followed by one just as constructed, so the same list shows the optional
  // members both present and absent. The traffic and field lists below are paired in the same way.
  c.around = {ahead, engine::ClassRival{}};

  engine::TrafficCar traffic;
  traffic.driver = "Lee";
  traffic.class_ = "LMP2";
  traffic.car = "#31";
  traffic.team = "Proto";
  traffic.rel = "behind";
  traffic.kind = "faster class";
  traffic.distance_m = 120.0;
  traffic.let_by = true;
  c.traffic = {traffic, engine::TrafficCar{}};

  engine::RivalRow row;
  row.class_place = 2;
  row.driver = "Bo\tTab";
  row.rel = "ahead";
  row.gap_s = 3.5;
  row.laps_apart = 1;
  row.energy_laps = 4.0;
  row.last_lap_s = 138.2;
  row.in_pits = true;
  row.car = "#12";
  row.team = "Blue";
  row.best_lap_s = 137.123;
  row.last_sectors_s = std::array<double, 3>{40.0, kNaN, 47.0};
  // "-1" and "10" sort before "2" as texts.
  row.quicker_than_you_in_sector = {{2, 0.31}, {10, 0.5}, {-1, 0.1}};
  row.slower_than_you_in_sector = {{3, 0.2}};
  row.pit_stops = 1;
  row.stopped_laps_ago = 4;
  row.penalties = 2;
  row.interval_s = 0.8;
  row.started = 9;
  c.field = {row, engine::RivalRow{}};
  c.race = std::vector<engine::FieldEntry>{
      engine::FieldEntry{136.0, "LMP2", "Lee", "#31", 8, 12, true},
      engine::FieldEntry{std::nullopt, "GT3", "Ana", std::nullopt, 14, 11, false}};
  c.situation = "fight for P2 \xE2\x80\x94 close";
  c.findings = {text_finding("Front left {tyre_fl} hot", true), text_finding("Plain", false)};
  // The names are chosen for their order as bytes: the capital Z (0x5A) comes before the small p
  // (0x70), which a sort that ignores case would reverse. The last skill has an empty list of
  // findings, a different thing from a skill that is absent.
  c.skills = {{"Zeta", {text_finding("upper case first", false)}},
              {"pace", {text_finding("sector 2 slow", true), text_finding("ok", false)}},
              {"track", {}}};
  c.candidates = {engine::MomentEvent{"pit-7", "pit", "Box \"now\"", 1200.25},
                  engine::MomentEvent{"r12", "yellow", "Yellow in 2", kNaN}};
  c.said_recently = {"[12 s ago] Box this lap."};
  c.waiting = {"Push now."};
  c.driver_asked = {"no gaps", "no \xC0 bad"};
  // Starting from the defaults and changing two topics gives levels that differ from the defaults
  // in just those places. The topics array is indexed by the value of the Topic enum, hence the
  // casts.
  engine::RadioLevels levels = engine::kRadioLevelsDefault;
  levels.topics[static_cast<std::size_t>(engine::Topic::tyres)] =
      static_cast<std::uint8_t>(engine::Level::more);
  levels.topics[static_cast<std::size_t>(engine::Topic::pace)] =
      static_cast<std::uint8_t>(engine::Level::less);
  c.radio = levels;
  c.traffic_called = false;
  c.routine = "stint_check";
  c.look = {text_finding("look here", true)};
  return c;
}

// One variation of the full context. The change edits the context in place and may replace it
// whole, as the empty case does.
struct TextCase {
  const char* name;
  std::function<void(engine::EngineerContext&)> change;
};

// Rows do not depend on each other, since the test builds a new full context for each one. A row
// may therefore clear or overwrite whatever it likes, and a new row can go anywhere in the table.
const TextCase kTextCases[] = {
    {"every member present", [](engine::EngineerContext&) {}},
    {"the empty context", [](engine::EngineerContext& c) { c = engine::EngineerContext{}; }},
    {"a clock that is not a number",
     [](engine::EngineerContext& c) { c.session.time_left_s = std::nanf(""); }},
    {"a clock without end",
     [](engine::EngineerContext& c) {
       // The clock is a float and t_s takes a double, so this row sends an infinity through both
       // widths.
       c.session.time_left_s = std::numeric_limits<float>::infinity();
       c.t_s = kInf;
     }},
    {"a float with a long exact double",
     [](engine::EngineerContext& c) { c.session.time_left_s = 3599.9f; }},
    {"default levels and no optional lists",
     [](engine::EngineerContext& c) {
       c.radio = engine::kRadioLevelsDefault;
       c.field.clear();
       // The race is an optional list: reset makes it absent, while emplace in the next row makes
       // it present but empty. The two states need separate rows because a writer could easily
       // merge them.
       c.race.reset();
       c.look.clear();
       c.driver_asked.clear();
       c.routine.reset();
       c.session.famous_corners.clear();
     }},
    {"a race with no classes", [](engine::EngineerContext& c) { c.race.emplace(); }},
    {"a minimal you",
     [](engine::EngineerContext& c) {
       c.you = engine::You{};
       // This must come after the line above, because assigning a fresh You would overwrite it.
       c.you.tyres_from_stop = false;
     }},
    {"a tyre verdict without its front band",
     [](engine::EngineerContext& c) { c.you.tyre_state->front.reset(); }},
    {"sectors without a last lap and no class best driver",
     [](engine::EngineerContext& c) {
       // The sectors here and the tyre_state in the row above are reached through an optional, so
       // text_full_context must go on filling both. Using the arrow on an empty optional is
       // undefined behaviour.
       c.you.sectors->last_sectors_s.reset();
       c.you.sectors->class_best_driver.reset();
     }},
    {"only sector numbers below 10",
     [](engine::EngineerContext& c) {
       // With one digit in each key, order by text and order by number agree (1, 2, 3), unlike the
       // -1, 2 and 10 of the full context. The index needs text_full_context to leave at least one
       // row in field.
       c.field[0].quicker_than_you_in_sector = {{1, 0.02}, {2, 0.31}, {3, 0.2}};
     }},
    {"a long text with escapes past its first sixteen bytes",
     [](engine::EngineerContext& c) {
       // The first byte to escape is at offset 40, after a long plain run, so a writer that scans
       // in blocks must still find it. A quote, a backslash and two control bytes follow one
       // another, and the text ends with three bytes of a four-byte character, cut off in the
       // middle.
       c.situation = std::string(40, 'a') + "\"\\\x01\x1f" + std::string(20, 'b') + "\xF0\x9F\x8F";
     }},
};

// The tree printers serve as the reference, so a member added to only one of the two ways fails
// here, provided text_full_context fills it. The ASSERT lines guard the dereferences that follow;
// a failing one leaves the test, and later rows do not run.
TEST(engineer_context_to_text, is_the_printed_tree_in_both_forms) {
  for (const TextCase& tc : kTextCases) {
    SCOPED_TRACE(tc.name);
    engine::EngineerContext c = text_full_context();
    tc.change(c);
    const std::string server = engineer_context_to_text(c, JsonForm::server);
    EXPECT_EQ(server, json::write_compact(engineer_context_to_json(c)));
    const std::string page = engineer_context_to_text(c, JsonForm::page);
    EXPECT_EQ(page, json::write_compact(engineer_context_to_value(c, JsonForm::page)));
    // Both read back with the strict reader, and the server's comes sorted.
    auto server_back = json::parse(server);
    ASSERT_TRUE(server_back) << server_back.error();
    // Only the server form is compared after this round trip. The page form keeps sector numbers
    // in numeric order, so for it the test asks only that the text parses.
    EXPECT_EQ(json::write_compact(json::generic(*server_back)), server);
    auto page_back = json::parse(page);
    ASSERT_TRUE(page_back) << page_back.error();
  }
}

// As texts the keys compare by their first characters: '-' is 0x2D, '1' is 0x31 and '2' is 0x32,
// which gives -1, 10, 2. The page sorts them as numbers and gives -1, 2, 10. The expected texts
// are spelled out, so a mistake shared by both writers would still show.
TEST(engineer_context_to_text, sorts_sector_numbers_as_their_texts_for_the_server) {
  const engine::EngineerContext c = text_full_context();
  const std::string server = engineer_context_to_text(c, JsonForm::server);
  EXPECT_NE(server.find(R"("quicker_than_you_in_sector":{"-1":0.1,"10":0.5,"2":0.31})"),
            std::string::npos)
      << server;
  const std::string page = engineer_context_to_text(c, JsonForm::page);
  EXPECT_NE(page.find(R"("quicker_than_you_in_sector":{"-1":0.1,"2":0.31,"10":0.5})"),
            std::string::npos)
      << page;
}

// A reply with a NaN expiry and an infinite number in a note, and with a filled line beside a
// default one, so the brain context is compared on awkward values in its answer too.
Answer text_answer() {
  Answer a;
  engine::BrainLine line;
  line.covers = {"gap_ahead"};
  line.text = "Gap {gap_ahead}.";
  line.expires_s = kNaN;
  line.label = engine::Label{{engine::Topic::pace}, 1};
  a.decision.say = {line, engine::BrainLine{}};
  TypedLine typed;
  typed.why = "fight";
  a.decision.claims = {typed};
  a.notes = {{"car", "Rears go off.", kInf}};
  a.look = {"La Source"};
  a.cached = true;
  a.usage = {1, 2};
  a.ms = 7;
  return a;
}

TEST(brain_context_to_text, is_the_printed_tree_before_and_after_the_reply) {
  BrainContext brain{12.5, text_full_context(), std::nullopt, std::nullopt};
  const std::string before = brain_context_to_text(brain);
  EXPECT_EQ(before, json::write_compact(brain_context_to_value(brain)));
  // The closing brace in the searched text shows that answer and ms are the last members, and that
  // they are written as null before a reply instead of being left out.
  EXPECT_NE(before.find(R"("answer":null,"ms":null})"), std::string::npos) << before;
  // This changes brain in place, so the text for the state before the reply has to be taken above
  // it.
  brain_context_take_answer(brain, text_answer(), 15.0);
  EXPECT_EQ(brain_context_to_text(brain), json::write_compact(brain_context_to_value(brain)));
  // A present but empty digest and a default answer, which replaces the one just taken, cover the
  // state where the members exist but hold nothing.
  brain.digest = engine::EngineerContext{};
  brain.answer = Answer{};
  EXPECT_EQ(brain_context_to_text(brain), json::write_compact(brain_context_to_value(brain)));
}

}  // namespace
}  // namespace wendivalo::collector
