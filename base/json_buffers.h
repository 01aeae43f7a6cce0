// The buffers of json::Value trees kept for the next tree of the same thread.
//
// A writer of a large record (the race context) builds a tree of a few hundred
// objects, arrays and long texts, and the tree is printed and dropped soon
// after; the next one has nearly the same shape. A value that goes keeps the
// buffers of its members, items and text (emptied) in its thread's store, by
// size, and the writers take their room from there, so a steady stream of
// such trees calls the allocator hardly at all and writes into memory still
// in the cache. The store holds a bounded number of buffers of bounded size;
// what does not fit is freed as before.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/json.h"

namespace wendivalo::base::json {

// `members` (empty) with room for at least `n` members, from the store when
// it holds a buffer that large.
void reserve_members(std::vector<Member>& members, std::size_t n);
// The same for the items of an array.
void reserve_items(std::vector<Value>& items, std::size_t n);
// `text` set to the `n` bytes at `p`; a long text takes its buffer from the
// store.
void assign_text(std::string& text, const char* p, std::size_t n);

// ~Value leaves its buffers to the store through the functions of
// json.h's namespace detail.

}  // namespace wendivalo::base::json
