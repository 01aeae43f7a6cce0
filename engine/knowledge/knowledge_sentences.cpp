/*
 * Goes down the candidates once and returns at the first acceptable line, so the caller's order
 * decides and `rank` is never read here.
 */
#include "engine/knowledge/knowledge_sentences.h"

#include <algorithm>

#include "engine/knowledge/kb_number_filter.h"

namespace wendivalo::engine {

std::optional<KnowledgeSentence> knowledge_sentences_collect(
    std::span<const KnowledgeCandidate> candidates, std::span<const std::string> said) {
  for (const KnowledgeCandidate& candidate : candidates) {
    std::optional<std::string> cleaned = text_keep_turn_parts(candidate.text);
    if (!cleaned) continue;
    // Two raw texts that clean to the same line count as one.
    if (std::find(said.begin(), said.end(), *cleaned) != said.end()) continue;
    return KnowledgeSentence{*cleaned, *cleaned};
  }
  return std::nullopt;
}

}  // namespace wendivalo::engine
