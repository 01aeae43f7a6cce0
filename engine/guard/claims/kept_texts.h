// What the claims keep on the thread of the texts they read (a clause's
// kinds, the corners a text names, the texts' byte pairs) is made again after
// claims_forget_kept_texts. The benchmarks call it between lines, so that a
// few lines said over and over are timed as the new lines a server sends.
#pragma once

#include <cstdint>

namespace wendivalo::engine {

void claims_forget_kept_texts();

// Raised by claims_forget_kept_texts: a keeper made under another count
// starts empty.
std::uint64_t claims_kept_texts_generation();

}  // namespace wendivalo::engine
