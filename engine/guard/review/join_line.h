// Joining the line about to be said with one waiting line of the same kind
// and priority, so both go out in one radio call. Only the first waiting line
// that could go with it is tried; it joins, or nothing does.
//
//   guard_join_with_waiting_line(state, now, "Gap 1.2 ahead.", line, facts, checks)
//     -> "Gap 1.2 ahead. Tyres look good."  (the partner leaves the queue)
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/queued_line.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// At most 18 words, both parts together.
inline constexpr std::size_t kJoinedLineMostWords = 18;

// A rule the partner's text must also pass, given by the final check: the
// box-reason cut (the text with box calls lacking a reason removed). A null
// check passes every text. A partner that is not an answer must also pass the
// driver-stays check.
struct JoinChecks {
  std::string (*box_reason)(std::string_view text, const Facts& facts,
                            const PhraseBook& book) = nullptr;
};

// `text` is the line's filled text; `line` is not in the queue (a queued line
// at the same address is passed over). On a join the partner leaves the queue,
// a partner with a place sets `place_heard`, and one log entry is added;
// otherwise the state is unchanged.
std::optional<std::string> guard_join_with_waiting_line(GuardState& state, double now_s,
                                                        std::string_view text,
                                                        const QueuedLine& line, const Facts& facts,
                                                        const JoinChecks& checks = {});

}  // namespace wendivalo::engine
