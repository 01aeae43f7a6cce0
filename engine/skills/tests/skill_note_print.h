// Readable failure output for notes: gtest would print them as raw bytes.
#pragma once

#include <ostream>

#include "engine/skills/skill_note.h"

namespace wendivalo::engine {

inline void PrintTo(const SkillNote& note, std::ostream* out) {
  *out << "{" << (note.news ? "news" : "quiet") << ", \"" << note.text << "\"}";
}

}  // namespace wendivalo::engine
