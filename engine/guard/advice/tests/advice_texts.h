// The phrase books, the race facts and the text-in, text-out row that the
// final check tests share.
#pragma once

#include "engine/guard/claims/tests/phrase_books.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

inline const Facts kRace{{"session_kind", "race"}};

struct TextRow {
  const char* text;
  const char* want;
};

}  // namespace
}  // namespace wendivalo::engine
