#include "engine/guard/claims/kept_texts.h"

namespace wendivalo::engine {
namespace {

thread_local std::uint64_t generation = 0;

}  // namespace

void claims_forget_kept_texts() { ++generation; }

std::uint64_t claims_kept_texts_generation() { return generation; }

}  // namespace wendivalo::engine
