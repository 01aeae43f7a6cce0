/*
 * Checks how a button gets its English and Portuguese labels, both from saved fields and from a
 * live press. The two routes differ in where the name comes from: saved fields carry it, while a
 * key press has just a code and the name is looked up. Both end in the same kind of record, so the
 * expected values here are the texts a user would see.
 */
#include "collector/ptt/ptt_button.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "collector/ptt/ptt_picker.h"

namespace wendivalo::collector {
namespace {

TEST(ptt_button_label, words_each_device_in_both_languages) {
  struct Row {
    PttDevice device;
    const char* controller;
    const char* name;
    std::uint32_t code;
    const char* en;
    const char* pt;
  };
  // A known name wins over the code; without one the code is worded. Pad buttons count from 1 on
  // the low 16 bits, so 0x10007 gives 7 and then button 8, and 0xFFFF gives 65536 without wrapping
  // to 0. Mouse codes past 3 give side button code - 3, never below 1: 5 gives 2, 0 gives 1.
  const Row rows[] = {
      {PttDevice::pad, "Pad Pro", "South", 0, "Pad Pro · A", "Pad Pro · A"},
      {PttDevice::pad, "Pad Pro", "Select", 4, "Pad Pro · Back", "Pad Pro · Voltar"},
      {PttDevice::pad, "Pad Pro", "DPadLeft", 13, "Pad Pro · D-pad left",
       "Pad Pro · direcional esquerda"},
      {PttDevice::pad, "Pad Pro", "RightTrigger2", 0x1005, "Pad Pro · RT", "Pad Pro · RT"},
      {PttDevice::pad, "", "", 7, "Controller · button 8", "Controle · botão 8"},
      {PttDevice::pad, "Rim", "Paddle", 0x10007, "Rim · button 8", "Rim · botão 8"},  // low 16 bits
      {PttDevice::pad, "Rim", "", 0xFFFF, "Rim · button 65536", "Rim · botão 65536"},
      {PttDevice::keyboard, "", "A", 0x1E, "Keyboard · A", "Teclado · A"},
      {PttDevice::keyboard, "", "", 0x1C, "Keyboard · key 0x1c", "Teclado · tecla 0x1c"},
      {PttDevice::mouse, "", "", 1, "Mouse · left button", "Mouse · botão esquerdo"},
      {PttDevice::mouse, "", "", 2, "Mouse · right button", "Mouse · botão direito"},
      {PttDevice::mouse, "", "", 3, "Mouse · middle button", "Mouse · botão do meio"},
      {PttDevice::mouse, "", "", 4, "Mouse · side button 1", "Mouse · botão lateral 1"},
      {PttDevice::mouse, "", "", 5, "Mouse · side button 2", "Mouse · botão lateral 2"},
      {PttDevice::mouse, "", "", 0, "Mouse · side button 1", "Mouse · botão lateral 1"},
      {PttDevice::mouse, "", "", 0xFFFFFFFF, "Mouse · side button 4294967292",
       "Mouse · botão lateral 4294967292"},
  };
  for (const Row& r : rows) {
    const PttButton b = ptt_button_from_saved(r.device, r.controller, r.name, r.code, {}, {});
    EXPECT_EQ(b.label, r.en) << r.en;
    EXPECT_EQ(b.label_pt, r.pt) << r.pt;
    EXPECT_EQ(ptt_button_label(b, PttLanguage::en), r.en);
  }
}

// A press must yield a complete record, labels included, since a picked button is compared and
// saved as a whole. 0x11C is worded apart from 0x1C, so the high bits of a key code matter.
TEST(ptt_button_from_event, builds_each_kind_with_its_labels) {
  const PttButton key = ptt_button_from_event(PttKeyPress{0x1E});
  EXPECT_EQ(key,
            (PttButton{PttDevice::keyboard, "", "A", 0x1E, {}, {}, "Keyboard · A", "Teclado · A"}));
  EXPECT_EQ(ptt_button_from_event(PttKeyPress{0x80AD}).label, "Keyboard · media key 0xad");
  EXPECT_EQ(ptt_button_from_event(PttKeyPress{0x11C}).label_pt, "Teclado · Num Enter");

  const PttButton pad = ptt_button_from_event(PttPadPress{"Pad Pro", "South", 0x045e, 0x028e, 0});
  EXPECT_EQ(pad, (PttButton{PttDevice::pad, "Pad Pro", "South", 0, 0x045e, 0x028e, "Pad Pro · A",
                            "Pad Pro · A"}));
  const PttButton mouse = ptt_button_from_event(PttMousePress{5});
  EXPECT_EQ(mouse, (PttButton{PttDevice::mouse,
                              "",
                              "",
                              5,
                              {},
                              {},
                              "Mouse · side button 2",
                              "Mouse · botão lateral 2"}));
}

}  // namespace
}  // namespace wendivalo::collector
