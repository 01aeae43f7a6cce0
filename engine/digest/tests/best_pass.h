// The best pass of a corner in the book, the one a driven pass is read against.
#pragma once

#include "engine/records/corner_book.h"

namespace wendivalo::engine {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

inline const BookPass kBest{100, 50, 80, 150, 0, 0};

}  // namespace
}  // namespace wendivalo::engine
