// The sample recording the build writes must replay as a coherent race: every
// frame an F1 25 datagram, a dozen classified cars, the safety car, a pit stop
// of the player, the chequered flag and the final classification.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <variant>

#include "base/testing/test_paths.h"
#include "collector/recording/ktf_reader.h"
#include "f1/packet_decoder.h"
#include "f1/state.h"
#include "f1/state_to_snapshot.h"

namespace wendivalo {
namespace {

// The code is copied by its bounds, with no terminator needed, so it compares equal to a literal
// such as "SCAR" in the set lookup at the end.
std::string code_text(const f1::F1EventCode& code) { return std::string(code.begin(), code.end()); }

TEST(f1_sample_recording, replays_as_a_whole_race) {
  const std::filesystem::path file =
      std::filesystem::path(wendivalo::test_paths::f1_sample) / "f1.ktf";
  auto reader = collector::ktf_reader_open(file);
  ASSERT_TRUE(reader) << reader.error();

  f1::F1State state = f1::f1_state_new();
  std::set<std::string> events;
  std::set<std::uint8_t> packet_ids;
  std::size_t frames = 0;
  std::uint64_t last_us = 0;
  std::uint8_t player_stops = 0;
  bool safety_car = false;
  bool classification = false;
  std::size_t most_cars = 0;
  std::uint8_t most_laps = 0;

  while (true) {
    // Two layers come back: the outer one fails on a read error, the inner one is empty at the end
    // of the recording, which is the loop's only normal way out.
    auto frame = collector::ktf_next_frame(*reader);
    ASSERT_TRUE(frame) << frame.error();
    if (!*frame) break;
    const auto* image = std::get_if<collector::KtfImage>(&**frame);
    ASSERT_NE(image, nullptr) << "the recording holds no reset";
    // Equal times pass, so several packets may share one timestamp; only a step back fails.
    ASSERT_GE(image->time_us, last_us);
    last_us = image->time_us;
    auto packet = f1::f1_decode_packet(image->bytes);
    // `frames` goes up only after this check, so the frame number in the message counts from zero.
    ASSERT_TRUE(packet) << "frame " << frames << ": " << packet.error();
    ++frames;
    ASSERT_NE(packet->header.session_uid, 0u);
    // The pit stop count below reads slot 3 directly and relies on this index.
    ASSERT_EQ(packet->header.player_car_index, 3);
    packet_ids.insert(packet->header.packet_id);
    f1::f1_state_apply_packet(state, *packet);

    if (const auto* e = std::get_if<f1::F1Event>(&packet->body)) events.insert(code_text(e->code));
    // Latched with |=, as later session packets with another status must not clear it.
    if (const auto* s = std::get_if<f1::F1Session>(&packet->body))
      safety_car |= s->safety_car_status == 1;
    if (std::holds_alternative<f1::F1FinalClassification>(packet->body)) classification = true;
    if (const auto* laps = std::get_if<f1::F1LapData>(&packet->body)) {
      // Places are 1..12 without gaps or repeats in every packet; the
      // slots past the field stay empty.
      std::set<std::uint8_t> places;
      std::size_t field = 0;
      for (const f1::F1CarLapData& car : laps->cars) {
        if (car.car_position == 0) continue;
        ++field;
        places.insert(car.car_position);
        // This is the lap a car is on, not laps completed: 3 means that some car has begun its
        // third lap.
        most_laps = std::max(most_laps, car.current_lap_num);
      }
      // Together these four checks prove the places are 1 to 12: twelve distinct values, the
      // lowest 1 and the highest 12, leave no room for a gap. Places 1, 1, 3 to 12 would give a
      // field of 12 but a set of 11. The count comes first, so the set is not empty when its ends
      // are read.
      ASSERT_EQ(field, 12u);
      ASSERT_EQ(places.size(), field);
      ASSERT_EQ(*places.begin(), 1);
      ASSERT_EQ(*places.rbegin(), field);
      player_stops = std::max(player_stops, laps->cars[3].num_pit_stops);
    }
    // Sampled, not taken at every frame; a recording under 500 frames would leave `most_cars` at 0
    // and fail below.
    if (frames % 500 == 0) {
      const auto snap = f1::f1_state_to_snapshot(state);
      if (snap) most_cars = std::max(most_cars, snap->cars.size());
    }
  }

  const double seconds = static_cast<double>(last_us) / 1e6;
  EXPECT_GE(seconds, 120.0);
  EXPECT_LE(seconds, 240.0);
  EXPECT_GE(most_cars, 10u);
  EXPECT_GE(most_laps, 3);
  EXPECT_TRUE(safety_car);
  EXPECT_TRUE(classification);
  EXPECT_EQ(player_stops, 1);
  for (const char* code : {"SSTA", "STLG", "LGOT", "SCAR", "OVTK", "FTLP", "CHQF", "SEND"}) {
    EXPECT_TRUE(events.count(code)) << code;
  }
  for (const std::uint8_t id :
       {f1::kMotionId, f1::kSessionId, f1::kLapDataId, f1::kParticipantsId, f1::kCarTelemetryId,
        f1::kCarStatusId, f1::kCarDamageId, f1::kSessionHistoryId}) {
    // Widened to int because a std::uint8_t would print as a character.
    EXPECT_TRUE(packet_ids.count(id)) << int{id};
  }

  // Taken after the last packet, so the cars and both end flags must still stand once the session
  // is over.
  const auto snap = f1::f1_state_to_snapshot(state);
  ASSERT_TRUE(snap);
  EXPECT_GE(snap->cars.size(), 10u);
  EXPECT_EQ(snap->session.session_id, 0x57E1D1A10F1A2025ull);
  EXPECT_TRUE(state.chequered_flag);
  EXPECT_TRUE(state.session_ended);
}

}  // namespace
}  // namespace wendivalo
