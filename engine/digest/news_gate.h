// Whether a piece of news may be said now, so that a finding that stays true
// is not repeated on every update. Each thread keeps its own memory of when a
// news key was last let through; it starts empty and is never cleared, not
// even for a new session (a clock that went back lets the news through).
//
//   if (digest_news_gate("consistency", snap.session.time_s, 600)) ...
#pragma once

#include <string_view>

namespace wendivalo::engine {

// True when `key` was never let through on this thread, when `now_s` is 20 s
// or less past the time it was (the same news, time kept), when `interval_s`
// or more has passed, or when `now_s` lies before that time; in the last two
// cases `now_s` becomes the key's time. False from 20 s to `interval_s`.
bool digest_news_gate(std::string_view key, double now_s, double interval_s);

// Empties this thread's news memory. The program never calls it; tests do, so
// that the news of one case does not hold back the next case's.
void digest_news_gate_forget_all();

}  // namespace wendivalo::engine
