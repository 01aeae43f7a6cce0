// The bridge's test feed (--test-feed): radio lines a test puts into the live
// status as if the engine had just released them, so that page tests can
// make exact interleavings of engineer lines and spotter calls.
//
//   POST /__bridge/test/radio_lines
//   [{"say": "Car left.", "priority": "urgent", "clip": "car_left",
//     "source": "spotter", "valid_s": 3, "place": null}, ...]
//   -> 200 {"seqs": [7, 8, ...]}, or 400 with the reason as plain text
//
// `say`, `priority` ("info", "engineer" or "urgent") and `source` are
// required; `clip`, `valid_s` and `place` may be absent or null; any other
// member is refused, so that a misspelt field does not pass unnoticed.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "collector/status/live_status.h"

namespace wendivalo::app {

// The lines of a request body, their `seq` and `t_s` not yet set; the error
// names the line (from 1) and the field.
base::Result<std::vector<collector::RadioLine>> bridge_feed_read(std::string_view body);

// Appends the lines to the feed under one hold of the status lock, each with
// the next sequence number after both the feed's newest line and the
// process's counter `radio_seq` (which then holds the last one), and `t_s`;
// returns the numbers given.
std::vector<std::uint64_t> bridge_feed_append(collector::SharedLiveStatus& live,
                                              std::atomic<std::uint64_t>& radio_seq,
                                              std::vector<collector::RadioLine> lines, double t_s);

}  // namespace wendivalo::app
