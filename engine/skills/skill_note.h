// What a skill or a catalogue entry returns: one finding as a sentence
// template. `news` true when the radio may say it unasked now; false for a
// hint kept for when the driver asks. The text keeps its {fact} placeholders;
// they are filled when the note is used.
#pragma once

#include <string>

namespace wendivalo::engine {

struct SkillNote {
  bool news = false;
  std::string text;

  bool operator==(const SkillNote&) const = default;
};

}  // namespace wendivalo::engine
