/*
 * Builds the text shown for a push-to-talk button in English and Brazilian Portuguese.
 * ptt_button_from_saved fills the fields first and then runs ptt_button_label once per language,
 * which picks a device word and a button word by device kind and joins them. Pad names go through
 * the label table and mouse codes through mouse_word; a pad name that is not in the table falls
 * back to a number. The code keeps no state between calls.
 */
#include "collector/ptt/ptt_button.h"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace wendivalo::collector {
namespace {

struct GamepadLabel {
  std::string_view name;
  std::string_view en;
  std::string_view pt;
};

// Keep the size equal to the number of rows. A spare row would have an empty name, which would
// match a pad button without a name and give it an empty label instead of its number.
constexpr std::array<GamepadLabel, 19> kGamepadLabels = {{
    {"South", "A", "A"},
    {"East", "B", "B"},
    {"West", "X", "X"},
    {"North", "Y", "Y"},
    {"C", "C", "C"},
    {"Z", "Z", "Z"},
    {"LeftTrigger", "LB", "LB"},
    {"RightTrigger", "RB", "RB"},
    {"LeftTrigger2", "LT", "LT"},
    {"RightTrigger2", "RT", "RT"},
    {"Select", "Back", "Voltar"},
    {"Start", "Start", "Start"},
    {"Mode", "Guide", "Guide"},
    {"LeftThumb", "L3", "L3"},
    {"RightThumb", "R3", "R3"},
    {"DPadUp", "D-pad up", "direcional cima"},
    {"DPadDown", "D-pad down", "direcional baixo"},
    {"DPadLeft", "D-pad left", "direcional esquerda"},
    {"DPadRight", "D-pad right", "direcional direita"},
}};

std::string mouse_word(std::uint32_t code, bool en) {
  switch (code) {
    case 1:
      return en ? "left button" : "botão esquerdo";
    case 2:
      return en ? "right button" : "botão direito";
    case 3:
      return en ? "middle button" : "botão do meio";
    default: {
      // 4 and 5 are side buttons 1 and 2; 0 reads as 1 too, never as a wrapped number.
      const std::uint32_t side = code > 4 ? code - 3 : 1;
      return en ? fmt::format("side button {}", side) : fmt::format("botão lateral {}", side);
    }
  }
}

}  // namespace

std::optional<std::string_view> ptt_gamepad_button_label(std::string_view name,
                                                         PttLanguage language) {
  for (const GamepadLabel& l : kGamepadLabels) {
    if (l.name == name) return language == PttLanguage::en ? l.en : l.pt;
  }
  return std::nullopt;
}

std::string ptt_button_label(const PttButton& button, PttLanguage language) {
  const bool en = language == PttLanguage::en;
  std::string device;
  std::string word;
  switch (button.device) {
    case PttDevice::pad:
      device = !button.controller.empty() ? button.controller : (en ? "Controller" : "Controle");
      if (auto label = ptt_gamepad_button_label(button.name, language)) {
        word = std::string(*label);
      } else {
        // Only the low 16 bits count, shown from 1: code 0x10003 reads "button 4".
        const std::uint32_t number = (button.code & 0xFFFF) + 1;
        word = en ? fmt::format("button {}", number) : fmt::format("botão {}", number);
      }
      break;
    case PttDevice::keyboard:
      device = en ? "Keyboard" : "Teclado";
      if (!button.name.empty()) {
        word = button.name;
      } else {
        // Without a name the code is shown in hex, so 30 reads "key 0x1e".
        word = en ? fmt::format("key {:#x}", button.code) : fmt::format("tecla {:#x}", button.code);
      }
      break;
    case PttDevice::mouse:
      device = "Mouse";
      word = mouse_word(button.code, en);
      break;
  }
  return device + " · " + word;
}

PttButton ptt_button_from_saved(PttDevice device, std::string controller, std::string name,
                                std::uint32_t code, std::optional<std::uint16_t> vendor,
                                std::optional<std::uint16_t> product) {
  // The values follow the field order of PttButton, with both labels empty at first. The strings
  // have been moved into b by now, so the labels must be made from b and not from the parameters.
  PttButton b{device, std::move(controller), std::move(name), code, vendor, product, "", ""};
  b.label = ptt_button_label(b, PttLanguage::en);
  b.label_pt = ptt_button_label(b, PttLanguage::pt_br);
  return b;
}

}  // namespace wendivalo::collector
