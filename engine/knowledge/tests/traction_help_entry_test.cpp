/*
 * Feeds traction_help_lines with a sim, an occasion word and a map of facts, and compares the
 * advice that comes back, both its text and whether it is offered as news or kept as a hint. Small
 * fact maps serve as base situations, and with and without derive the variants from copies of
 * them. Since the news gate remembers per thread, the table cases each run on a new thread, while
 * the repeat test keeps one thread for its whole sequence. The brake bias test changes the
 * installed feature overrides and has to put them back.
 */
#include "engine/knowledge/traction_help_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::engine {
namespace {

using snapshot::Sim;
using Lines = std::vector<SkillNote>;

// The texts are compared before the placeholders are filled, so the braces and fact names are part
// of the expected string. Adjacent literals are joined without a separator, which is why a piece
// ends with a space where the sentence goes on.
constexpr std::string_view kWetTc =
    "track wet and {slip_what}: TC one click up for the wet (a higher number is more TC; now "
    "{tc} of {tc_max})";
constexpr std::string_view kWornRears =
    "rears worn ({tread_pct} percent) and {slip_what} again: TC one click up until the stop "
    "saves them, at a little exit speed (now {tc} of {tc_max})";
constexpr std::string_view kFrontLock =
    "fronts locking in more than one corner two laps running, and this car has no ABS: lighter "
    "on the first hit of the brake; if it keeps on, brake bias one step rearward (less of the "
    "braking on the front)";
constexpr std::string_view kRearLock =
    "rears locking under braking two laps running, and this car has no ABS: brake bias one step "
    "forward (more of the braking on the front axle, the stable end); the rears are the "
    "dangerous axle, so this comes first";
constexpr std::string_view kF1Rain =
    "rain and {slip_what}: full TC in the game's assists helps in the wet (when you can change "
    "it)";
constexpr std::string_view kF1TcOff =
    "{slip_what} again with TC off: smoother on the throttle; if it keeps on, TC medium in the "
    "game's assists helps";
constexpr std::string_view kF1AbsOff =
    "{slip_what} again with ABS off: lighter on the first hit of the brake; ABS on in the game's "
    "assists protects the tyres";
constexpr std::string_view kEffect = "bias forward: the car turns in less";

// The flag is the news member of the note: true means the line is offered, false that it stays
// available as a hint.
SkillNote line(bool offer, std::string_view text) {
  return SkillNote{offer, std::string(text)};
}

// Works on its own copy, so the shared base maps stay as they are. insert_or_assign replaces an
// existing value: with {"tc", "11"} the "6" of kLmuWetSpin becomes "11", where a plain insert
// would keep the "6".
Facts with(Facts facts, std::initializer_list<std::pair<const std::string, std::string>> more) {
  for (const auto& [key, value] : more) facts.insert_or_assign(key, value);
  return facts;
}

// Makes a fact absent, which is not the same as empty: the case "wet, spinning again" sets
// slip_again to an empty string and still counts as a repeat.
Facts without(Facts facts, std::string_view key) {
  facts.erase(std::string(key));
  return facts;
}

// The news gate remembers per thread: each call on a fresh thread starts with
// nothing offered yet.
Lines lines_on_fresh_thread(Sim sim, const Facts& facts, std::string_view occasion) {
  snapshot::GameSnapshot snap;
  snap.sim = sim;
  snap.session.time_s = 1000;
  const DigestState digest;
  Lines lines;
  // The join comes before lines is read, so the captures by reference stay valid and the result is
  // complete when it is returned.
  std::thread([&] {
    lines = traction_help_lines(EntryContext{snap, facts, digest, occasion});
  }).join();
  return lines;
}

// TC at 6 of 11 leaves room for one click up, and the 35 percent rain makes it wet. slip_again is
// left out, so this base gives a hint and not an offer.
const Facts kLmuWetSpin{{"tc", "6"},
                        {"tc_max", "11"},
                        {"slip_kind", "spin"},
                        {"slip_what", "rears spinning"},
                        {"rain_pct", "35"}};
// Built from kLmuWetSpin, so it must stay below it: objects at namespace scope in one file are
// initialised in the order of their definitions. Without rain, the 42 percent tread and the 6 laps
// left are what lead to the worn-rears line.
const Facts kLmuDryWorn = with(without(kLmuWetSpin, "rain_pct"),
                               {{"slip_again", "yes"}, {"tread_pct", "42"}, {"laps_left", "6"}});
// An abs_max of 0 stands for a car without ABS; the case that sets it to 3 gets no locking advice.
const Facts kLmuLocking{{"tc", "3"}, {"tc_max", "6"}, {"abs_max", "0"}, {"lock_habit", "rears"}};
const Facts kF1{{"tc", "1"}, {"tc_max", "2"}, {"slip_kind", "spin"}, {"slip_what", "rears"}};
// TC is at its maximum here, so no TC advice can mix in and the ABS line stands alone. An abs of 0
// means switched off, and erasing the fact must give nothing, because unknown is not off.
const Facts kF1Lock{{"tc", "2"},           {"tc_max", "2"},
                    {"slip_kind", "lock"}, {"slip_what", "fronts"},
                    {"slip_again", "yes"}, {"abs", "0"}};

TEST(traction_help_lines, advises_only_when_its_conditions_hold) {
  struct Case {
    std::string_view what;
    Sim sim;
    Facts facts;
    std::string_view occasion;
    // An empty list means that no line at all comes back, not even one kept as a hint.
    Lines want;
  };
  // Many rows change one fact of a base that gives advice, so that fact explains the silence. Worn
  // rears speak at 42 percent tread with 6 laps left, but not at 50 percent and not with 4 laps
  // left. setting_effect is a line of its own: the start and a pending change silence the advice
  // and leave it standing, while a gap of 1.2 s ahead silences both. In the F1 case with rain and
  // a repeated spin, the rain line comes instead of the TC-off line although TC is 0.
  const Case cases[] = {
      {"wet, first spin", Sim::lmu, kLmuWetSpin, "clear", {line(false, kWetTc)}},
      {"wet, spinning again",
       Sim::lmu,
       with(kLmuWetSpin, {{"slip_again", ""}}),
       "clear",
       {line(true, kWetTc)}},
      {"on wets",
       Sim::lmu,
       with(without(kLmuWetSpin, "rain_pct"), {{"on_wets", "yes"}}),
       "",
       {line(false, kWetTc)}},
      {"damp",
       Sim::lmu,
       with(without(kLmuWetSpin, "rain_pct"), {{"wet_pct", "12"}}),
       "",
       {line(false, kWetTc)}},
      {"never at the top", Sim::lmu, with(kLmuWetSpin, {{"tc", "11"}}), "clear", {}},
      {"no rain", Sim::lmu, with(kLmuWetSpin, {{"rain_pct", "0"}}), "clear", {}},
      {"fronts spinning", Sim::lmu, with(kLmuWetSpin, {{"slip_what", "fronts"}}), "clear", {}},
      {"worn rears", Sim::lmu, kLmuDryWorn, "recovery", {line(true, kWornRears)}},
      {"worn rears, 4 laps left", Sim::lmu, with(kLmuDryWorn, {{"laps_left", "4"}}), "", {}},
      {"tread at 50", Sim::lmu, with(kLmuDryWorn, {{"tread_pct", "50"}}), "", {}},
      {"worn rears, first spin", Sim::lmu, without(kLmuDryWorn, "slip_again"), "", {}},
      {"a fight stops advice and the effect line",
       Sim::lmu,
       with(kLmuWetSpin, {{"gap_ahead", "1.2"}, {"setting_effect", std::string(kEffect)}}),
       "clear",
       {}},
      {"the start stops advice only",
       Sim::lmu,
       with(kLmuWetSpin, {{"setting_effect", std::string(kEffect)}}),
       "start",
       {line(true, kEffect)}},
      {"last laps", Sim::lmu, kLmuWetSpin, "last_laps", {}},
      {"incident", Sim::lmu, kLmuWetSpin, "incident", {}},
      {"fight", Sim::lmu, kLmuWetSpin, "fight", {}},
      {"rears locking without ABS", Sim::lmu, kLmuLocking, "clear", {line(true, kRearLock)}},
      {"fronts locking without ABS",
       Sim::lmu,
       with(kLmuLocking, {{"lock_habit", "fronts"}}),
       "clear",
       {line(true, kFrontLock)}},
      {"a car with ABS", Sim::lmu, with(kLmuLocking, {{"abs_max", "3"}}), "clear", {}},
      {"locking in a fight", Sim::lmu, with(kLmuLocking, {{"gap_behind", "0.8"}}), "clear", {}},
      {"F1 rain", Sim::f1, with(kF1, {{"on_wets", "yes"}}), "", {line(false, kF1Rain)}},
      {"F1 rain, full TC", Sim::f1, with(kF1, {{"on_wets", "yes"}, {"tc", "2"}}), "", {}},
      {"F1 TC off",
       Sim::f1,
       with(kF1, {{"tc", "0"}, {"slip_again", "yes"}}),
       "",
       {line(true, kF1TcOff)}},
      {"F1 TC medium, dry", Sim::f1, with(kF1, {{"slip_again", "yes"}}), "", {}},
      {"F1 ABS off", Sim::f1, kF1Lock, "", {line(true, kF1AbsOff)}},
      {"F1 ABS unknown", Sim::f1, without(kF1Lock, "abs"), "", {}},
      {"F1 ABS on", Sim::f1, with(kF1Lock, {{"abs", "1"}}), "", {}},
      {"F1 rain, spinning again, no ABS-off line",
       Sim::f1,
       with(kF1Lock,
            {{"tc", "0"}, {"slip_kind", "spin"}, {"slip_what", "rears"}, {"rain_pct", "20"}}),
       "",
       {line(true, kF1Rain)}},
      {"iRacing gets no advice",
       Sim::iracing,
       with(kLmuWetSpin, {{"slip_again", ""}}),
       "clear",
       {}},
      {"a change under way",
       Sim::lmu,
       with(kLmuWetSpin, {{"setting_pending", "yes"}, {"setting_effect", std::string(kEffect)}}),
       "clear",
       {line(true, kEffect)}},
      {"no TC maximum, LMU", Sim::lmu, without(kLmuWetSpin, "tc_max"), "clear", {}},
      {"no TC maximum, F1", Sim::f1, without(kF1Lock, "tc_max"), "", {}},
      {"a TC maximum that is no number", Sim::lmu, with(kLmuWetSpin, {{"tc_max", "max"}}), "", {}},
  };
  // Several rows expect the same text as news. They can do so because each call starts on a thread
  // where nothing has been offered.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(lines_on_fresh_thread(c.sim, c.facts, c.occasion), c.want);
  }
}

TEST(traction_help_lines, brake_bias_advice_asks_its_switch) {
  // The whole set is saved and copied, so just the one flag differs during the call and overrides
  // installed earlier survive the test.
  const Set before = feature_overrides_current();
  Set off = before;
  off.flags.insert_or_assign("sk.brake_bias", false);
  feature_overrides_install(off);
  // In the table above the same facts give the rear-lock line, so the empty result here comes from
  // the switch. The override also has to reach the new thread on which the lines are built.
  const Lines lines = lines_on_fresh_thread(Sim::lmu, kLmuLocking, "clear");
  // The overrides are process state that later tests would see, so they go back as soon as the
  // lines are built.
  feature_overrides_install(before);
  EXPECT_EQ(lines, Lines{});
}

TEST(traction_help_lines, offers_the_same_advice_once_in_five_minutes) {
  const Facts facts = with(kLmuWetSpin, {{"slip_again", "yes"}});
  const DigestState digest;
  std::vector<bool> offers;
  // One new thread for the whole sequence: the calls must share the gate's memory, yet start
  // without anything offered by another test.
  std::thread([&] {
    // The first offer at 1000 starts the count. 1015 is still the same news, 1100 and 1299 are
    // less than 300 s after it, and 1300 is exactly 300 s later and counts as passed. The repeat
    // at 1015 does not move the start, or 1300 would be just 285 s on and quiet.
    for (double t : {1000.0, 1015.0, 1100.0, 1299.0, 1300.0}) {
      snapshot::GameSnapshot snap;
      // No sim is set, so the call runs with the snapshot's default one. The texts are not
      // compared here, just the number of lines and the flag.
      snap.session.time_s = t;
      const Lines lines = traction_help_lines(EntryContext{snap, facts, digest, "clear"});
      EXPECT_EQ(lines.size(), 1u);  // a line not offered stays as a hint
      // The size check above does not stop the test, so an empty result has to be caught before
      // the first line is read.
      offers.push_back(!lines.empty() && lines[0].news);
    }
  }).join();
  // Within 20 s it is the same news; from then on quiet until 300 s have passed.
  EXPECT_EQ(offers, (std::vector<bool>{true, true, false, false, true}));
}

}  // namespace
}  // namespace wendivalo::engine
