// The push-to-talk button the driver talks with: which device it is on, its
// code, the controller it belongs to, and its labels in English and Brazilian
// Portuguese, always made from the other fields.
//
//   PttButton b = ptt_button_from_saved(PttDevice::mouse, "", "", 5, {}, {});
//   b.label == "Mouse · side button 2";  b.label_pt == "Mouse · botão lateral 2"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wendivalo::collector {

// Saved as "pad", "keyboard" and "mouse".
enum class PttDevice { pad, keyboard, mouse };

enum class PttLanguage { en, pt_br };

struct PttButton {
  PttDevice device = PttDevice::pad;
  std::string controller;  // pad: the controller's name; empty otherwise
  // pad: the standard button name, maybe empty; keyboard: the key's name; mouse: empty
  std::string name;
  // pad: the controller's code of the button; keyboard: the keyboard code; mouse: 1 to 5
  std::uint32_t code = 0;
  std::optional<std::uint16_t> vendor;
  std::optional<std::uint16_t> product;
  std::string label;
  std::string label_pt;
  bool operator==(const PttButton&) const = default;
};

// The label of a standard controller button name ("South" gives "A",
// "Select" "Back" / "Voltar"); none for a name that is no standard name.
std::optional<std::string_view> ptt_gamepad_button_label(std::string_view name,
                                                         PttLanguage language);

// "{device word} · {button word}".
std::string ptt_button_label(const PttButton& button, PttLanguage language);

// The button with both labels made afresh.
PttButton ptt_button_from_saved(PttDevice device, std::string controller, std::string name,
                                std::uint32_t code, std::optional<std::uint16_t> vendor,
                                std::optional<std::uint16_t> product);

}  // namespace wendivalo::collector
