// One finding of a digest moment: what a skill or fact group noticed, as the
// server receives it.
#pragma once

#include <optional>
#include <string>

namespace wendivalo::engine {

struct Finding {
  std::string skill;  // the skill or fact group that made it; a moment's own finding carries its topic
  std::string note;   // the text as written, with {fact} placeholders
  std::string now;    // the same text with the placeholders filled from the current facts
  std::optional<std::string> id;
  std::optional<std::string> kind;
  std::optional<std::string> subject;
  std::optional<std::string> verdict;

  bool operator==(const Finding&) const = default;
};

}  // namespace wendivalo::engine
