// The wording context of a single-class or a multiclass session in the asked
// language.
#pragma once

#include "engine/words/words_context.h"

namespace wendivalo::engine {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

inline WordsContext single(bool pt) { return {pt, false}; }
inline WordsContext multi(bool pt) { return {pt, true}; }

}  // namespace
}  // namespace wendivalo::engine
