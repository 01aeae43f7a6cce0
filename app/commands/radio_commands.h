// The radio feed's commands: the page's poll of new lines (`radio_since`),
// the overlay's poll (`overlay_poll`) and the page's reports of what it did
// with the lines (`radio_on_air`, `radio_played`, `radio_dropped`,
// `radio_waiting`). Each takes the live status's lock once, for a copy or a
// small change, and writes its reply after letting go.
//
//   std::string reply = radio_since_reply(*engine.live, 41);   // lines 42 and on
//   radio_played_report(*engine.live, {"Box this lap.", std::nullopt, 120, 1800, 1.8});
//
// The collector takes the played and dropped reports with its next snapshot;
// without one they stop at the newest 50 of each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/commands/app_invoke_handler.h"
#include "app/records/page_records.h"
#include "collector/status/live_status.h"

namespace wendivalo::app {

// The most characters (not bytes) of a played line's text that are kept.
inline constexpr std::size_t kPlayedTextChars = 200;

// The first `most` characters of UTF-8 text, cut at a character boundary.
std::string_view text_first_characters(std::string_view text, std::size_t most);

// Copies what the poll writes into `poll`, over what it held: the lines above
// `after` and the views the page times its lines with. The caller holds the
// live status's lock.
void radio_since_copy(const collector::LiveStatus& s, std::uint64_t after, RadioPoll& poll);
// The poll's reply: the copy under the lock, the JSON after letting go.
std::string radio_since_reply(const collector::SharedLiveStatus& live, std::uint64_t after);

// The overlay's record: the settings copied under their lock first, then the
// live status under its own.
OverlayState overlay_poll_state(const Engine& engine, std::uint64_t after);

// The reports, each under the lock; the text of a played line is cut to its
// first 200 characters here.
void radio_on_air_report(collector::SharedLiveStatus& live, std::string text, double seconds);
void radio_played_report(collector::SharedLiveStatus& live, collector::RadioPlayed played);
void radio_dropped_report(collector::SharedLiveStatus& live, const CountNumberPairs& lines);
void radio_waiting_report(collector::SharedLiveStatus& live, const CountTextPairs& lines);

void radio_since_body(CommandCall& call);
void overlay_poll_body(CommandCall& call);
void radio_on_air_body(CommandCall& call);
void radio_played_body(CommandCall& call);
void radio_dropped_body(CommandCall& call);
void radio_waiting_body(CommandCall& call);

}  // namespace wendivalo::app
