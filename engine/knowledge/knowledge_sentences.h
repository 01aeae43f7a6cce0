// Picks the first knowledge line worth offering: the candidates in the order
// given, each cut down to its turn-number-safe parts, skipping one with
// nothing left and one already said in this event.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace wendivalo::engine {

struct KnowledgeCandidate {
  std::uint8_t rank = 0;
  std::string text;
};

// `key` and `text` both hold the cleaned line.
struct KnowledgeSentence {
  std::string key;
  std::string text;

  bool operator==(const KnowledgeSentence&) const = default;
};

// `said` holds cleaned lines already said; compared byte for byte.
std::optional<KnowledgeSentence> knowledge_sentences_collect(
    std::span<const KnowledgeCandidate> candidates, std::span<const std::string> said);

}  // namespace wendivalo::engine
