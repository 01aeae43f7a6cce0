// A finished note of one topic, as the digest hands it on: the sentence with
// its {fact} placeholders, the same sentence filled with the values of the
// moment, and, for a few topics, one checkable claim about the car.
#pragma once

#include <optional>
#include <string>

namespace wendivalo::engine {

struct TopicNote {
  std::string text;    // with its placeholders, not filled
  std::string filled;  // `text` with every placeholder of a present fact filled
  std::string topic;   // the topic word the note was made for
  // The claim: its tag "{kind}:{object}", the backing fact values, the object
  // ("car", "tank", "tyres", "hit") and the kind ("repair", "fuel",
  // "tyre_state", "impact").
  std::optional<std::string> claim;
  std::optional<std::string> claim_value;
  std::optional<std::string> claim_subject;
  std::optional<std::string> claim_topic;

  bool operator==(const TopicNote&) const = default;
};

}  // namespace wendivalo::engine
