/*
 * The count is per thread, so raising it here does not make keepers on other threads start empty.
 */
#include "engine/guard/claims/kept_texts.h"

#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

thread_local std::uint64_t generation = 0;

}  // namespace

void claims_forget_kept_texts() {
  ++generation;
  phrase_pairs_forget();
}

std::uint64_t claims_kept_texts_generation() { return generation; }

}  // namespace wendivalo::engine
