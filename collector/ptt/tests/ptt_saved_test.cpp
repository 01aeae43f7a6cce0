/*
 * Checks how push-to-talk settings and their button are read from JSON and written back. Reading
 * accepts an object or a positional array, fills in absent optional fields and refuses wrong
 * types, out-of-range numbers and duplicate keys. Labels are rebuilt from the other fields, so a
 * stored label matters just as a source for the missing name of an older pad record. The two
 * helpers parse text first, so a syntax error and a bad record fail in the same way.
 */
#include "collector/ptt/ptt_saved.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/json.h"

namespace wendivalo::collector {
namespace {

base::Result<Ptt> read_ptt(const std::string& text) {
  auto doc = base::json::parse(text);
  if (!doc) return base::fail(doc.error());
  return ptt_from_json(*doc);
}

base::Result<std::optional<PttButton>> read_saved(const std::string& text) {
  auto doc = base::json::parse(text);
  if (!doc) return base::fail(doc.error());
  return saved_button_from_json(*doc);
}

// In object form `enabled` alone is required and unknown keys are skipped. The array form has no
// keys to go by, so it must hold exactly three values, in the order enabled, button, microphone.
TEST(ptt_from_json, needs_enabled_and_defaults_the_rest) {
  auto missing = read_ptt(R"({"button": null, "microphone": "Mic"})");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("missing field `enabled`"), std::string::npos) << missing.error();

  auto only = read_ptt(R"({"enabled": true})");
  ASSERT_TRUE(only) << only.error();
  EXPECT_EQ(*only, (Ptt{true, std::nullopt, std::nullopt}));

  auto duplicate = read_ptt(R"({"enabled": true, "enabled": false})");
  ASSERT_FALSE(duplicate);
  EXPECT_NE(duplicate.error().find("duplicate field `enabled`"), std::string::npos);

  EXPECT_FALSE(read_ptt(R"({"enabled": "yes"})"));
  EXPECT_FALSE(read_ptt(R"({"enabled": true, "microphone": 3})"));
  EXPECT_TRUE(read_ptt(R"({"enabled": false, "other": [1, {"x": 2}]})"));

  auto array = read_ptt(R"([true, null, "Mic"])");
  ASSERT_TRUE(array) << array.error();
  EXPECT_EQ(*array, (Ptt{true, std::nullopt, std::string("Mic")}));
  EXPECT_FALSE(read_ptt(R"([true, null])"));
  EXPECT_FALSE(read_ptt(R"([true, null, null, null])"));
}

// The name is taken when the device is a pad, the label is the controller, a comma and a space,
// and what follows is a known button name. "Pad Pro, Jump" fails the last condition, "Pad
// Pro,South" the separator and "Pad, South" the controller. A null name counts as absent, while a
// name that is present wins over the label.
TEST(saved_button_from_json, takes_an_older_pads_name_from_its_label) {
  struct Row {
    const char* record;
    const char* name;
  };
  const Row rows[] = {
      {R"({"device": "pad", "controller": "Pad Pro", "code": 0, "label": "Pad Pro, South"})",
       "South"},
      {R"({"device": "keyboard", "controller": "Pad Pro", "code": 0, "label": "Pad Pro, South"})",
       ""},
      {R"({"device": "pad", "controller": "Pad Pro", "code": 0, "label": "Pad Pro, Jump"})", ""},
      {R"({"device": "pad", "controller": "Pad Pro", "code": 0, "label": "Pad Pro,South"})", ""},
      {R"({"device": "pad", "controller": "Pad Pro", "code": 0, "label": "Pad, South"})", ""},
      {R"({"device": "pad", "controller": "Pad Pro", "name": null, "label": "Pad Pro, Select"})",
       "Select"},
      {R"({"device": "pad", "controller": "Pad Pro", "name": "East", "label": "Pad Pro, South"})",
       "East"},
      {R"({"controller": "", "label": ", North"})", "North"},  // the device defaults to pad
  };
  for (const Row& r : rows) {
    auto b = read_saved(r.record);
    ASSERT_TRUE(b && *b) << r.record << (b ? "" : b.error());
    EXPECT_EQ((*b)->name, r.name) << r.record;
  }
}

// The stored labels are deliberately nonsense here, to show that they are replaced. 65535 is the
// largest vendor number that fits 16 bits, and a null product means none.
TEST(saved_button_from_json, rebuilds_stored_labels_and_checks_every_field) {
  auto b = read_saved(
      R"({"device": "pad", "controller": "Pad Pro", "name": "Select", "code": 4, "vendor": 65535,
          "product": null, "label": "anything", "label_pt": "qualquer", "extra": 1})");
  ASSERT_TRUE(b && *b) << (b ? "" : b.error());
  EXPECT_EQ((*b)->label, "Pad Pro · Back");
  EXPECT_EQ((*b)->label_pt, "Pad Pro · Voltar");
  EXPECT_EQ((*b)->vendor, 65535);
  EXPECT_EQ((*b)->product, std::nullopt);

  // A JSON null reads as success without a button, which is how settings with no button chosen are
  // stored.
  auto none = read_saved("null");
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);

  // The device may also be written as an object whose single key is its name.
  auto one_key = read_saved(R"({"device": {"mouse": null}, "code": 3})");
  ASSERT_TRUE(one_key && *one_key);
  EXPECT_EQ((*one_key)->device, PttDevice::mouse);
  EXPECT_EQ((*one_key)->label, "Mouse · middle button");

  auto bare = read_saved(R"({"device": "pad"})");
  ASSERT_TRUE(bare && *bare);
  EXPECT_EQ(**bare, ptt_button_from_saved(PttDevice::pad, "", "", 0, {}, {}));

  // A short array is accepted: the values after the code take their defaults.
  auto array = read_saved(R"(["keyboard", "", "F9", 67])");
  ASSERT_TRUE(array && *array) << (array ? "" : array.error());
  EXPECT_EQ((*array)->label, "Keyboard · F9");

  // The numbers sit just outside their ranges: 65536 for 16 bits, 4294967296 for 32 bits, and -1
  // below zero. Null is allowed for some fields but not for the controller or the label. The array
  // form stops at seven values, so an eighth is refused.
  const char* refused[] = {
      R"({"device": "joystick"})",
      R"({"device": "pad", "vendor": 65536})",
      R"({"device": "pad", "product": -1})",
      R"({"device": "pad", "code": 4294967296})",
      R"({"device": "pad", "code": 1.5})",
      R"({"device": "pad", "controller": null})",
      R"({"device": "pad", "label": null})",
      R"({"device": "pad", "code": 1, "code": 2})",
      R"(["pad", "", "", 0, null, null, "", "label_pt is not read in the array form"])",
  };
  for (const char* r : refused) EXPECT_FALSE(read_saved(r)) << r;
  auto unknown = read_saved(R"({"device": "joystick"})");
  EXPECT_NE(unknown.error().find("unknown variant `joystick`"), std::string::npos)
      << unknown.error();
}

// The exact text is compared, so the order of the keys is fixed and absent values are written as
// null instead of being left out.
TEST(saved_button_to_json, writes_a_mouse_button_on_one_line) {
  const PttButton mouse = ptt_button_from_saved(PttDevice::mouse, "", "", 3, {}, {});
  EXPECT_EQ(saved_button_to_json(mouse),
            R"({"device":"mouse","controller":"","name":"","code":3,"vendor":null,"product":null,)"
            R"("label":"Mouse · middle button","label_pt":"Mouse · botão do meio"})");
  EXPECT_EQ(saved_button_to_json(std::nullopt), "null");
  EXPECT_EQ(ptt_to_json(Ptt{true, std::nullopt, std::nullopt}),
            R"({"enabled":true,"button":null,"microphone":null})");
}

// The records cover what is easily lost on the way: quotes inside a microphone name, ids that are
// zero, and a pad button without a name. The last keeps its empty name because its label, "Rim ·
// button 8", lacks the comma form from which older names are taken.
TEST(ptt_to_json, reads_back_the_same_record) {
  const Ptt records[] = {
      {false, std::nullopt, std::nullopt},
      {true, ptt_button_from_saved(PttDevice::pad, "Pad Pro", "South", 0, 0x045e, 0x028e),
       "Mic \"1\""},
      {true, ptt_button_from_saved(PttDevice::keyboard, "", "Right Ctrl", 0x11D, {}, {}),
       std::nullopt},
      {true, ptt_button_from_saved(PttDevice::pad, "Rim", "", 7, 0, 0), std::nullopt},
  };
  for (const Ptt& p : records) {
    auto compact = read_ptt(ptt_to_json(p));
    ASSERT_TRUE(compact) << compact.error();
    EXPECT_EQ(*compact, p);
    auto pretty = read_ptt(ptt_to_json_pretty(p));
    ASSERT_TRUE(pretty) << pretty.error();
    EXPECT_EQ(*pretty, p);
  }
}

}  // namespace
}  // namespace wendivalo::collector
