/*
 * Filters the loss sentences of a shortened line by comparing it with the line before the cut,
 * where at least one loss sentence must have named a corner for anything to be dropped.
 */
#include "engine/guard/claims/corners/corner_loss_sentences.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/guard/claims/corner_references.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"

namespace wendivalo::engine {
namespace {

bool loss_sentence(std::string_view sentence) {
  return guard_text_contains("{corner_loss}", sentence) ||
         guard_text_contains("{corner_delta}", sentence);
}

bool names_a_corner(std::string_view sentence,
                    const std::shared_ptr<const std::vector<CornerFix>>& list) {
  return !claims_corners_named_kept(sentence, list).empty();
}

}  // namespace

std::string claims_corner_loss_sentences(std::string_view before_cut, std::string_view after_cut,
                                         const Facts& facts) {
  const std::shared_ptr<const std::vector<CornerFix>> list = claims_corner_fix_list_kept(facts);
  if (list->empty()) return std::string(after_cut);
  const std::vector<std::string_view> before = guard_split_sentences(before_cut);
  // One sentence must hold both the placeholder and the corner; a loss sentence next to another
  // one that names the corner does not count.
  if (std::none_of(before.begin(), before.end(), [&](std::string_view sentence) {
        return loss_sentence(sentence) && names_a_corner(sentence, list);
      }))
    return std::string(after_cut);
  std::vector<std::string_view> kept;
  // Sentences without a loss placeholder stay whether or not they name a corner.
  for (const std::string_view sentence : guard_split_sentences(after_cut))
    if (!loss_sentence(sentence) || names_a_corner(sentence, list)) kept.push_back(sentence);
  return join_sentences(kept);
}

}  // namespace wendivalo::engine
