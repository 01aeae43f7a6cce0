// One finding of a digest moment: what a skill, a topic or a moment noticed,
// as the server receives it. Two findings are the same finding when their
// `note` texts are equal.
#pragma once

#include <optional>
#include <string>

namespace wendivalo::engine {

struct Finding {
  std::string
      skill;  // the skill or fact group that made it; a moment's own finding carries its topic
  std::string note;  // the text as written, with {fact} placeholders
  std::string now;   // the same text with the placeholders filled from the current facts
  // A topic note's one checkable claim: its tag "{kind}:{subject}", the claim
  // kind ("repair", "fuel", "tyre_state", "impact"), what it is about ("car",
  // "tank", "tyres", "hit") and the values of the facts that back it.
  std::optional<std::string> id;
  std::optional<std::string> kind;
  std::optional<std::string> subject;
  std::optional<std::string> verdict;

  bool operator==(const Finding&) const = default;
};

}  // namespace wendivalo::engine
