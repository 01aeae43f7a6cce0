// The embedded car documents hold the cars, controls and model names the
// engine depends on, and the answers built from them (lookups, TC words,
// control lines) come out as the radio needs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/resources.h"
#include "engine/digest/digest_state.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/knowledge/car_control_facts.h"
#include "engine/knowledge/car_controls_entry.h"
#include "engine/knowledge/cars_kb.h"
#include "engine/knowledge/internal/car_knowledge_resources.h"
#include "engine/knowledge/tests/car_documents.h"
#include "engine/knowledge/tests/car_knowledge_fixture.h"
#include "engine/knowledge/tests/control_words.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {
namespace {

namespace json = base::json;
using car_fixture::player_in;
using snapshot::Sim;

// Parses the embedded files directly, past the loader, so that the tests can see what the loader
// left out. The values keep the order of the resource list, which the first test relies on when it
// pairs them with cars_kb() by index.
std::vector<json::Value> document_values() {
  std::vector<json::Value> values;
  for (const base::Resource& r : internal::car_knowledge_resources()) {
    if (!r.path.starts_with("cars/")) continue;
    auto doc = json::parse(r.bytes);
    // The text after << is evaluated only when the check fails, so error() is asked only of a
    // parse that has one.
    EXPECT_TRUE(doc) << r.path << ": " << doc.error();
    // A broken file is left out rather than ending the run. The result is then one short, which
    // the size check in the first test reports as well.
    if (doc) values.push_back(std::move(*doc));
  }
  return values;
}

// Three lists run side by side by index: the table below, the raw files and the loaded documents.
// A new document therefore needs its row at the same position as in the resource list, not at the
// end.
TEST(car_documents_data, every_written_control_is_loaded_in_order) {
  struct Doc {
    std::string_view id;
    std::vector<std::string_view> controls;
  };
  // The order within a row counts too, because some answers come from the first control of a kind.
  // The empty row for f1_f2 still requires that its file has a "controls" member.
  const Doc docs[] = {
      {"f1_2025",
       {"brake_bias", "diff_on", "diff_off", "engine_braking", "fuel_mix", "ers_mode",
        "overtake_button", "drs", "pit_limiter", "tc", "abs"}},
      {"f1_2026",
       {"active_aero", "overtake", "boost", "energy_assist", "harvest_limit", "brake_bias", "tc"}},
      {"f1_f2", {}},
      {"iracing_formula_vee", {"brake_bias"}},
      {"iracing_gr86", {"tc", "abs", "brake_bias"}},
      {"iracing_gt3",
       {"brake_bias", "tc", "abs", "throttle_map", "engine_map", "aston_red_rotary", "aston_epas",
        "pit_limiter"}},
      {"iracing_gt4",
       {"brake_bias", "abs", "tc", "dsc", "abs_tc_esc", "throttle_map", "pit_limiter"}},
      {"iracing_gtp",
       {"brake_bias", "brake_bias_target", "brake_bias_migration", "tc_gain", "tc_slip",
        "arb_front", "arb_rear", "hybrid_deploy", "pit_limiter"}},
      {"iracing_lmp2", {"tc_gain", "tc_slip", "brake_bias", "throttle_shape"}},
      {"iracing_mx5", {"pit_limiter", "arb_front", "arb_rear", "abs"}},
      {"iracing_porsche_cup",
       {"abs", "tc", "tc_mode", "throttle_map", "brake_bias", "display_page"}},
      {"iracing_tcr", {"brake_bias", "abs"}},
      {"lmu_gte", {"tc", "brake_bias", "pit_limiter"}},
      {"lmu_hypercar",
       {"brake_bias", "brake_migration", "tc", "tc_slip", "tc_cut", "regen", "motor_map",
        "fuel_ratio", "brake_ducts", "pit_limiter"}},
      {"lmu_lmgt3",
       {"tc", "tc_slip", "tc_cut", "abs", "brake_bias", "engine_mixture", "anti_roll_bars",
        "pit_limiter"}},
      {"lmu_lmp2", {"tc", "brake_bias", "pit_limiter", "abs"}},
      {"lmu_lmp3", {"tyre_pressure", "brake_ducts", "brake_bias", "tc", "pit_limiter", "abs"}},
  };
  // The lenient loading drops a bad document or control silently: compare
  // with what the files hold.
  const std::vector<json::Value> values = document_values();
  // Fatal, because the loop indexes all three lists with the same i and a shorter one would be
  // read past its end.
  ASSERT_EQ(values.size(), std::size(docs));
  ASSERT_EQ(cars_kb().size(), std::size(docs));
  // The kind is checked apart from the id: an id such as "diff_on" or "arb_front" is not a kind,
  // so its control has to name one of these words separately.
  const std::set<std::string_view> kinds = {
      "tc",          "abs",           "tc_slip",  "tc_cut",
      "brake_bias",  "anti_roll_bar", "diff",     "engine_braking",
      "engine_map",  "fuel_mix",      "ers_mode", "overtake_mode",
      "aero_mode",   "harvest",       "deploy",   "drs",
      "pit_limiter", "other"};
  std::size_t total = 0;
  for (std::size_t i = 0; i < std::size(docs); ++i) {
    SCOPED_TRACE(docs[i].id);
    const CarKnowledge& car = cars_kb()[i];
    // Settles that the row and the document belong together before their controls are compared;
    // otherwise one missing file would show up as dozens of wrong controls.
    ASSERT_EQ(car.id, docs[i].id);
    const json::Value* written = values[i].find("controls");
    ASSERT_NE(written, nullptr);
    // Written against loaded: this is the check that notices a control the loader dropped. The
    // next one compares with the table and is fatal because its length guards the inner loop.
    EXPECT_EQ(written->items.size(), car.controls.size());
    ASSERT_EQ(car.controls.size(), docs[i].controls.size());
    for (std::size_t c = 0; c < car.controls.size(); ++c) {
      const CarControl& control = car.controls[c];
      EXPECT_EQ(control.id, docs[i].controls[c]);
      EXPECT_FALSE(control.name.empty()) << control.id;
      EXPECT_TRUE(kinds.contains(control.kind)) << control.id << " " << control.kind;
    }
    total += car.controls.size();
  }
  // The F1 documents bring 18 controls, the iRacing ones 44 and the LMU ones 31. Adding a control
  // means changing its file, its row above and this sum.
  EXPECT_EQ(total, 93u);
}

// Every statement carries a letter the reader understands, and a V or S
// statement names a source the document lists.
TEST(car_documents_data, statements_carry_letters_and_named_sources) {
  for (const json::Value& doc : document_values()) {
    const json::Value* id = doc.find("id");
    ASSERT_NE(id, nullptr);
    SCOPED_TRACE(id->text);
    // Only presence is asked for, so an empty list or text under one of these keys passes.
    for (std::string_view key :
         {"schema", "name", "class", "researched", "summary", "models", "sim_names", "quirks",
          "common_mistakes", "engineer_says", "sources", "gaps"}) {
      EXPECT_NE(doc.find(key), nullptr) << key;
    }
    // Collected before the walk, because a statement anywhere in the document may refer to any of
    // the sources.
    std::set<std::string> source_ids;
    if (const json::Value* sources = doc.find("sources")) {
      for (const json::Value& s : sources->items) {
        if (const json::Value* sid = s.find("id")) source_ids.insert(sid->text);
      }
    }
    std::size_t statements = 0;
    // A lambda cannot name itself, so it receives itself as the first argument. The written return
    // type is needed twice: the recursive calls come before any type could be deduced, and
    // ASSERT_NE works only in a function returning void. When that assertion fails it ends this
    // one level, and the walk goes on with the neighbouring values.
    const auto walk = [&](const auto& self, const json::Value& v) -> void {
      if (v.kind == json::Kind::object) {
        // Any object with a "conf" member counts as a statement, at whatever depth it stands.
        if (const json::Value* conf = v.find("conf")) {
          ++statements;
          EXPECT_TRUE(conf->kind == json::Kind::string &&
                      (conf->text == "V" || conf->text == "S" || conf->text == "U"));
          const json::Value* src = v.find("src");
          // Only a statement with a text or a name has to give sources. A figure with just a label
          // and "conf": "V" is counted and its letter checked, but it needs no "src".
          const bool claims = v.find("text") != nullptr || v.find("name") != nullptr;
          if (claims && (conf->text == "V" || conf->text == "S")) {
            ASSERT_NE(src, nullptr);
            // Without this check an empty source list would pass, since the loop after it would
            // have nothing to look at.
            EXPECT_FALSE(src->items.empty());
            for (const json::Value& s : src->items) EXPECT_TRUE(source_ids.contains(s.text));
          }
        }
        // Members are visited even when the object was itself a statement, so statements nested in
        // it are checked too. Texts and numbers match neither branch and end the descent.
        for (const auto& member : v.members) self(self, member.value);
      } else if (v.kind == json::Kind::array) {
        for (const json::Value& item : v.items) self(self, item);
      }
    };
    walk(walk, doc);
    // Keeps the test from passing on a document in which the walk found nothing to check.
    EXPECT_GT(statements, 0u);
  }
}

TEST(car_documents_data, iracing_model_names_compare_as_listed) {
  struct Doc {
    std::string_view id;
    std::vector<std::string_view> keys;
  };
  // Keys are the form in which names are compared: lower case, with blanks for hyphens. The car
  // looked up elsewhere as "Mercedes-AMG GT4" stands here as "mercedes amg gt4".
  const Doc docs[] = {
      {"iracing_formula_vee", {"formula vee"}},
      {"iracing_gr86", {"toyota gr86"}},
      {"iracing_gt3",
       {"aston martin vantage gt3 evo", "acura nsx gt3 evo 22", "audi r8 lms evo ii gt3",
        "bmw m4 gt3 evo", "chevrolet corvette z06 gt3 r", "ferrari 296 gt3", "ford mustang gt3",
        "lamborghini huracan gt3 evo", "mclaren 720s gt3 evo", "mercedes amg gt3 2020",
        "porsche 911 gt3 r", "legacy gt3 cars"}},
      {"iracing_gt4",
       {"bmw m4 g82 gt4 evo", "porsche 718 cayman gt4 clubsport", "mercedes amg gt4",
        "aston martin vantage gt4", "mclaren 570s gt4", "ford mustang gt4", "bmw m4 f82 gt4"}},
      {"iracing_gtp",
       {"acura arx 06 gtp", "bmw m hybrid v8", "porsche 963 gtp", "cadillac v series r gtp",
        "ferrari 499p", "nissan gtp zx t"}},
      {"iracing_lmp2", {"dallara p217 lmp2"}},
      {"iracing_mx5", {"global mazda mx 5 cup", "mazda mx 5 cup 2010 and mx 5 roadster 2010"}},
      {"iracing_porsche_cup", {"porsche 911 cup", "legacy porsche 911 gt3 cup"}},
      {"iracing_tcr",
       {"audi rs 3 lms tcr", "hyundai elantra n tcr", "hyundai veloster n tcr",
        "honda civic type r tcr"}},
  };
  for (const Doc& d : docs) {
    SCOPED_TRACE(d.id);
    const CarKnowledge* car = document(d.id);
    ASSERT_NE(car, nullptr);
    std::vector<std::string_view> keys;
    for (const std::string& key : car->name_keys) {
      // Different names can reduce to the same key, so repeats are skipped. A linear search keeps
      // the first-seen order, which the comparison below needs and a set would lose.
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    EXPECT_EQ(keys, d.keys);
    // Each name finds its own document: no two documents share a model.
    for (const std::string& name : car->names) {
      // Searches all documents with the name alone, the class left empty. If two documents listed
      // one model, one of them would get the other's id back.
      const CarKnowledge* found = cars_kb_find(cars_kb(), Sim::iracing, "", name, false);
      ASSERT_NE(found, nullptr) << name;
      EXPECT_EQ(found->id, d.id) << name;
    }
  }
}

TEST(car_documents_data, lookups_find_the_documents_of_the_examples) {
  struct Case {
    Sim sim;
    std::string_view car_class;
    std::string_view car_name;
    bool season_2026;
    std::optional<std::string_view> want;
  };
  // Each game is found by something else. For LMU the class word decides and has short forms, such
  // as "P2" and "Hyper". For F1 the class and name do not matter, even when they say F2; only the
  // season flag does. For iRacing the car name decides: additions such as "#12" are tolerated, and
  // "BMW M4 GT3" is enough for the EVO, but "Ferrari" alone settles nothing.
  const Case cases[] = {
      {Sim::lmu, "LMP2 Elms", "", false, "lmu_lmp2"},
      {Sim::lmu, "P2", "", false, "lmu_lmp2"},
      {Sim::lmu, "GT3", "", false, "lmu_lmgt3"},
      {Sim::lmu, "Hyper", "", false, "lmu_hypercar"},
      {Sim::lmu, "LMGTE Pro", "", false, "lmu_gte"},
      {Sim::lmu, "LMP3", "", false, "lmu_lmp3"},
      {Sim::lmu, "GT4", "", false, std::nullopt},
      {Sim::f1, "", "", false, "f1_2025"},
      {Sim::f1, "F2", "Formula 2 car", false, "f1_2025"},
      {Sim::f1, "", "", true, "f1_2026"},
      {Sim::iracing, "", "Porsche 911 GT3 R (992)", false, "iracing_gt3"},
      {Sim::iracing, "", "Ferrari", false, std::nullopt},
      {Sim::iracing, "", "Mercedes-AMG GT3 2020 #12", false, "iracing_gt3"},
      {Sim::iracing, "", "Mercedes-AMG GT4", false, "iracing_gt4"},
      {Sim::iracing, "", "BMW M4 GT3", false, "iracing_gt3"},
      {Sim::iracing, "", "Dallara P217 LMP2", false, "iracing_lmp2"},
      {Sim::iracing, "", "Porsche 911 Cup (992.2)", false, "iracing_porsche_cup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.car_class) + "/" + std::string(c.car_name));
    const CarKnowledge* found =
        cars_kb_find(cars_kb(), c.sim, c.car_class, c.car_name, c.season_2026);
    // A case without an id expects null, so a document found by mistake fails here too.
    if (!c.want) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->id, *c.want);
    }
  }
}

// Asks the overloads without a library, so the answers come from the embedded documents and change
// when those do.
TEST(car_documents_data, tc_words_and_direction_facts_follow_the_documents) {
  const snapshot::GameSnapshot hypercar = player_in(Sim::lmu, "Hypercar", "");
  EXPECT_EQ(car_controls_tc_word(hypercar, 11, 11), std::optional<std::string_view>("top"));
  EXPECT_EQ(car_controls_tc_word(hypercar, 7, 11), std::optional<std::string_view>("up"));
  EXPECT_EQ(car_controls_tc_word(hypercar, 7, 0), std::nullopt);
  const snapshot::GameSnapshot gt4 = player_in(Sim::iracing, "", "Mercedes-AMG GT4");
  EXPECT_EQ(car_controls_tc_word(gt4, 3, 11), std::nullopt);
  const snapshot::GameSnapshot f1 = player_in(Sim::f1, "", "");
  EXPECT_EQ(car_controls_tc_word(f1, 1, 2), std::nullopt);  // an assist, not a dial

  // The direction facts depend on this switch. Installing it for the rest of the test keeps the
  // cases from resting on whatever set was installed before.
  const InstalledSwitches on{{"sk.car_controls", true}};
  struct Case {
    std::string_view what;
    snapshot::GameSnapshot snap;
    std::optional<std::string_view> tc_more;
    std::optional<std::string_view> abs_more;
  };
  // An empty expectation has different grounds: the hypercar has no ABS control in its document,
  // while the F1 car has both a tc and an abs control and still gets no direction for either.
  const Case cases[] = {
      {"lmu_lmgt3", player_in(Sim::lmu, "LMGT3", ""), "higher", std::nullopt},
      {"lmu_hypercar", hypercar, "higher", std::nullopt},
      {"iracing_gt4", gt4, std::nullopt, std::nullopt},
      {"iracing_gr86", player_in(Sim::iracing, "", "Toyota GR86"), "higher", "higher"},
      {"iracing_gtp", player_in(Sim::iracing, "", "Porsche 963 GTP"), "higher", std::nullopt},
      {"f1_2025", f1, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Facts facts;
    car_controls_direction_facts(c.snap, facts);
    // An absent fact reads as an empty optional, so one comparison covers both the right word and
    // the expected absence.
    EXPECT_EQ(fact_text(facts, "kb_tc_more"), c.tc_more);
    EXPECT_EQ(fact_text(facts, "kb_abs_more"), c.abs_more);
  }
}

// Uses the overload that reads the embedded documents, with an empty digest. The texts are copied
// out, so the result does not depend on the snapshot or facts that were passed in.
std::vector<std::string> control_lines(const snapshot::GameSnapshot& snap, const Facts& facts) {
  const DigestState digest;
  const EntryContext context{snap, facts, digest, ""};
  std::vector<std::string> texts;
  for (const SkillNote& line : car_controls_lines(context)) texts.push_back(line.text);
  return texts;
}

// Ten controls give six lines: five with a line of their own, one line shared by the TC slip angle
// and the TC power cut, and nothing for fuel_ratio, brake_ducts and pit_limiter.
TEST(car_documents_data, the_hypercar_controls_give_the_lines_of_the_example) {
  const std::vector<std::string> lines =
      control_lines(player_in(Sim::lmu, "Hypercar", ""), Facts{{"tc", "5"}, {"tc_max", "11"}});
  // Fatal, because the checks below index up to lines[5].
  ASSERT_EQ(lines.size(), 6u);
  // Only the start is compared. What follows the semicolon is advice taken from the document,
  // which may be reworded without breaking this test.
  EXPECT_TRUE(lines[0].starts_with(
      "car control, the Hypercar's Brake bias: " + std::string(kForward) + "; "))
      << lines[0];
  // Cuts the line at the first semicolon. When there is none, find gives npos and substr returns
  // the whole line, so the check holds with or without advice after the sentence.
  EXPECT_EQ(lines[1].substr(0, lines[1].find(';')),
            "car control, the Hypercar's Brake migration: " + std::string(kForward));
  EXPECT_TRUE(
      lines[2].starts_with("car control, the Hypercar's Traction control (TC): a higher "
                           "number is more traction control; now {tc} of {tc_max}"))
      << lines[2];
  EXPECT_TRUE(
      lines[3].starts_with("car control, the Hypercar's Regen level: Higher = more energy "
                           "recovered under braking"))
      << lines[3];
  EXPECT_TRUE(
      lines[4].starts_with("car control, the Hypercar's Motor map: Higher = more electric "
                           "deployment"))
      << lines[4];
  EXPECT_EQ(lines[5],
            "car control, the Hypercar: which way TC slip angle and TC power cut go is not "
            "confirmed: never say up or down for them, only that it changes the car");
}

// A TC dial whose way differs per model speaks its own direction text; an
// iRacing car with lines ends with the reminder that the setting is not live,
// and one without lines gets no reminder either.
TEST(car_documents_data, iracing_control_lines_follow_the_class_documents) {
  // The facts are empty, so no line can carry a live setting.
  const std::vector<std::string> gt3 =
      control_lines(player_in(Sim::iracing, "", "BMW M4 GT3 EVO"), Facts{});
  // Fatal, because back() on an empty vector below is undefined.
  ASSERT_FALSE(gt3.empty());
  // Searched for instead of indexed, so the other controls of the class may change their number
  // and order.
  EXPECT_TRUE(std::any_of(gt3.begin(), gt3.end(), [](const std::string& line) {
    return line.starts_with("car control, the GT3's Traction control (TC): Differs per model");
  }));
  EXPECT_EQ(gt3.back(),
            "car control: the game does not give the live setting here, so never say what it is "
            "now, only which way it goes");
  // This car's document does hold four controls, so the empty list shows that the reminder is not
  // given on its own.
  EXPECT_TRUE(control_lines(player_in(Sim::iracing, "", "Global Mazda MX-5 Cup"), Facts{}).empty());
}

// The fixed forward sentence only where the document says a higher number is
// further forward; every other adjustable brake-bias control speaks its own
// direction text, or is listed as unconfirmed when that is not trusted.
TEST(car_documents_data, brake_bias_controls_speak_the_right_sentence) {
  // Written as document and control id. The migration control belongs here although its id is
  // different, because the loop selects by kind and not by id.
  const std::set<std::string> fixed = {"f1_2025/brake_bias", "f1_2026/brake_bias",
                                       "lmu_hypercar/brake_bias", "lmu_hypercar/brake_migration"};
  const std::set<std::string> spoken_from_text = {
      "iracing_gt3/brake_bias",         "iracing_gt4/brake_bias",
      "iracing_gtp/brake_bias",         "iracing_lmp2/brake_bias",
      "iracing_porsche_cup/brake_bias", "iracing_tcr/brake_bias",
      "lmu_lmgt3/brake_bias",           "lmu_lmp2/brake_bias"};
  std::set<std::string> seen_fixed;
  std::set<std::string> seen_text;
  for (const CarKnowledge& car : cars_kb()) {
    if (car.id == "f1_f2") continue;  // never chosen
    snapshot::GameSnapshot snap;
    if (car.sim == "lmu") {
      // Drops the four characters of "lmu_", so "lmu_hypercar" gives the class word "hypercar".
      // The LMGT3 document is asked for as "GT3" instead, which also exercises that other class
      // word.
      const std::string cls = car.id.substr(4);
      snap = player_in(Sim::lmu, cls == "lmgt3" ? std::string("GT3") : cls, "");
    } else if (car.sim == "f1") {
      snap = player_in(Sim::f1, "", "", "", car.id == "f1_2026");
    } else {
      // Relies on every iRacing document listing at least one name, since front() on an empty list
      // is undefined.
      snap = player_in(Sim::iracing, "", car.names.front());
    }
    // Compares addresses, not ids: the snapshot must select this very document. Otherwise the
    // lines below would belong to another car and be measured against the wrong controls.
    ASSERT_EQ(cars_kb_player_document(cars_kb(), snap), &car);
    const std::vector<std::string> lines = control_lines(snap, Facts{});
    for (const CarControl& control : car.controls) {
      if (control.kind != "brake_bias" || !control.adjustable) continue;
      const std::string which = car.id + "/" + control.id;
      SCOPED_TRACE(which);
      // Has to match the opening that car_controls_lines builds, down to the colon and blank,
      // because everything after it is taken as the sentence.
      const std::string head = "car control, " + car.radio_name + "'s " + control.name + ": ";
      const auto line = std::find_if(lines.begin(), lines.end(),
                                     [&](const std::string& l) { return l.starts_with(head); });
      // Skipping cannot hide a lost line: a control that belongs in one of the two expected sets
      // would then be missing from the seen one, and the final comparison fails.
      if (line == lines.end()) continue;  // on the unconfirmed line instead
      const std::string sentence = line->substr(head.size());
      if (sentence.starts_with(kForward)) {
        seen_fixed.insert(which);
      } else {
        // Fatal, because the direction is dereferenced on the next line.
        ASSERT_TRUE(control.direction.has_value());
        // The first 20 characters are enough to tell whose sentence it is and leave the rest free
        // to be shortened or extended. A shorter direction text is compared whole.
        EXPECT_TRUE(sentence.starts_with(control.direction->text.substr(0, 20))) << sentence;
        seen_text.insert(which);
      }
    }
  }
  // Equality works both ways: a control that stops using its sentence fails, and so does a new one
  // that starts using it without being listed above.
  EXPECT_EQ(seen_fixed, fixed);
  EXPECT_EQ(seen_text, spoken_from_text);
}

}  // namespace
}  // namespace wendivalo::engine
