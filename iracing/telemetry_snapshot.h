// Turns iRacing frame images (the one-row copies the shared-memory wait hands
// out, live or recorded) into GameSnapshots with sim iracing: the session
// part, the player's car in detail and the field. An IracingState carries
// what lasts between frames: the parsed session info, which is read again
// only when the header's update counter or the text's length changes, each
// car's position and smoothed speed, and the player's incident count, from
// which a rise of 4 or more is kept as the last heavy impact.
//
//   IracingState state = iracing_state_new(side_calls);
//   if (auto frame = iracing_wait_for_data(memory, 10ms))
//     if (auto snap = iracing_telemetry_to_snapshot(state, *frame)) hand_on(std::move(*snap));
//
// The state belongs to one thread. Besides the memory above it keeps the
// previous frame's parse and per-frame lists, so an unchanged session
// allocates only what the snapshot itself owns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "iracing/car_list.h"
#include "iracing/car_records.h"
#include "iracing/session_info.h"
#include "iracing/view_cache.h"
#include "snapshot/game_snapshot.h"
#include "snapshot/words.h"

namespace wendivalo::iracing {

struct IracingSessionInfoCache {
  std::int32_t update = 0;  // the header's session-info update counter at the parse
  std::uint64_t length = 0;  // the text's length in bytes at the parse
  IracingSessionInfo info;
};

struct IracingHeavyIncident {
  double clock_s = 0;    // session clock when the count rose
  double magnitude = 0;  // the rise x 1000
};

struct IracingState {
  bool side_calls = false;  // whether the spotter's side word is passed on
  std::optional<std::int64_t> last_incident_count;
  std::optional<IracingSessionInfoCache> session_info;
  IracingCarMemory cars;
  IracingHeavyIncident last_heavy_incident;

  // Reused from frame to frame; they hold nothing a later frame depends on.
  IracingViewCache view_cache;
  IracingCarInputs car_inputs;
  std::vector<IracingCarRecord> records;
};

IracingState iracing_state_new(bool side_calls);

// Nothing when the image cannot be read or the game is not connected; the
// state is then left as it was.
std::optional<snapshot::GameSnapshot> iracing_telemetry_to_snapshot(
    IracingState& state, std::span<const std::byte> image);

// The spotter's word for a CarLeftRight value: 0 "off" and any unknown value
// give nothing; 1 to 6 "clear" ... "two_cars_right".
std::optional<snapshot::SpotterSide> iracing_side_word(std::int64_t car_left_right);

// The three variables named prefix + suffix ("LF" + "wearL"), or nothing when
// any is missing.
std::optional<std::array<double, 3>> iracing_three_values(
    const IracingView& view, std::string_view prefix,
    const std::array<std::string_view, 3>& suffixes);

// The wear values (left, middle, right) of a corner ("LF", "RF", "LR", "RR").
std::optional<std::array<double, 3>> iracing_tyre_wear(const IracingView& view,
                                                       std::string_view prefix);

}  // namespace wendivalo::iracing
