// The English and Portuguese phrase books under the short names the guard
// tests use.
#pragma once

#include "engine/guard/text/phrase_book.h"

namespace wendivalo::engine {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

inline const PhraseBook& kEn = kPhraseBookEnglish;
inline const PhraseBook& kPt = kPhraseBookPortuguese;
inline const PhraseBook& en = phrase_book_for(false);
inline const PhraseBook& pt = phrase_book_for(true);

}  // namespace
}  // namespace wendivalo::engine
