// Frame images for the snapshot tests: every variable the snapshot builder
// reads, in the types the game uses, 64-entry per-car arrays, and a session
// text from the test encoder.
//
//   FrameBuilder frame(session_text);
//   frame.set("Speed", 41.5).set("CarIdxPosition", 3, /*index=*/7);
//   auto snap = iracing_telemetry_to_snapshot(state, frame.image());
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "iracing/testing/image_encoder.h"
#include "iracing/testing/snapshot_variables.h"

namespace wendivalo::iracing::frames {

// Type codes as a variable header stores them. Parsing refuses codes outside 0 to 5.
inline constexpr std::int32_t kByte = 0, kBool = 1, kInt = 2, kBitField = 3, kFloat = 4,
                              kDouble = 5;
inline std::vector<ImageVariable> adapter_variables() { return snapshot_variables(); }

// Works on its own copy of the list and returns it. A name that is not in the list is passed over
// silently, so a misspelt one removes nothing.
inline std::vector<ImageVariable> without(std::vector<ImageVariable> variables,
                                          std::initializer_list<std::string_view> names) {
  std::erase_if(variables, [&](const ImageVariable& v) {
    return std::find(names.begin(), names.end(), v.name) != names.end();
  });
  return variables;
}

// Keeps the image description and one row of bytes side by side. The setters write into the row at
// the places the variable list gives, and image() joins the two.
class FrameBuilder {
 public:
  explicit FrameBuilder(std::string session_info,
                        std::vector<ImageVariable> variables = adapter_variables()) {
    spec_.variables = std::move(variables);
    // Packing sets the offsets and yields the row length, so it has to come before blank_row and
    // any write of a value.
    spec_.row_length = pack_variables(spec_.variables);
    spec_.session_info = std::move(session_info);
    row_ = blank_row(spec_);
    // The game's defaults for a car slot nobody uses.
    for (std::int32_t i = 0; i < kCarSlots; ++i) {
      // A list cut down by without() may lack these variables, and set() would then fail the test.
      set_if_present("CarIdxTrackSurface", -1, i);
      set_if_present("CarIdxLapDistPct", -1, i);
    }
    set_if_present("SessionState", 4);
    set_if_present("IsOnTrack", 1);
  }

  FrameBuilder& set(std::string_view name, double value, std::size_t index = 0) {
    // A missing variable or a bad index is a non-fatal failure, so the chain of calls goes on.
    EXPECT_TRUE(set_value(spec_, row_, name, index, value)) << name << "[" << index << "]";
    return *this;
  }
  FrameBuilder& set_if_present(std::string_view name, double value, std::size_t index = 0) {
    set_value(spec_, row_, name, index, value);
    return *this;
  }
  // Nothing here raises the update number when the text changes; the caller gives both.
  FrameBuilder& session_info(std::string text, std::int32_t update) {
    spec_.session_info = std::move(text);
    spec_.session_info_update = update;
    return *this;
  }
  FrameBuilder& status(std::int32_t status) {
    spec_.status = status;
    return *this;
  }

  std::vector<std::byte> image(std::int32_t tick = 1) const {
    // Works on a copy of the description, so one builder can give several frames with different
    // ticks and values.
    ImageSpec spec = spec_;
    spec.buffers = {ImageBuffer{tick, row_}};
    return encode_image(spec);
  }
  const ImageSpec& spec() const { return spec_; }

 private:
  ImageSpec spec_;
  std::vector<std::byte> row_;
};

// One race session (number 0) over `laps` laps; `drivers` cars with classes
// as given, car 0 the player's.
inline SessionInfoSpec small_field(std::size_t drivers, std::string laps = "20",
                                   std::string session_type = "Race") {
  SessionInfoSpec spec;
  spec.sector_starts = {0.0, 0.331, 0.702};
  spec.track_length = "4.0000 km";
  for (std::size_t i = 0; i < drivers; ++i) {
    SessionDriverSpec d;
    d.car_idx = static_cast<std::int32_t>(i);
    d.user_name = "Driver " + std::to_string(i);
    // Numbers start at 10, so slot 3 races as "13" and cannot be mistaken for its slot.
    d.car_number = std::to_string(10 + i);
    d.car_screen_name = "Car " + std::to_string(i);
    d.car_class_short_name = "GT3 Class";
    d.class_id = 2708;
    spec.drivers.push_back(d);
  }
  SessionEntrySpec race;
  race.number = 0;
  race.session_type = std::move(session_type);
  race.laps = std::move(laps);
  race.time = "3600.0000 sec";
  spec.sessions.push_back(race);
  return spec;
}

}  // namespace wendivalo::iracing::frames
