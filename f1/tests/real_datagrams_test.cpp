// Datagrams captured from F1 25 (format 2025), read in place from the shared
// data folder. Expected values are those the folder's notes give.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/testing/test_paths.h"
#include "f1/packet_decoder.h"

namespace wendivalo::f1 {
namespace {

namespace fs = std::filesystem;

// Each test reads its files in place from this folder. It is built once at start-up from the
// configured shared data path, and the tests only read from it.
const fs::path kFolder = fs::path(wendivalo::test_paths::shared_data) / "f1-2025";

// Googletest builds a new fixture object for each test, so no decoded packet passes from one test
// to the next. The shared parts are the folder check, which runs before each test body, and
// decode(), which is static and needs nothing from the object.
class RealDatagrams : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip raised in SetUp also keeps the test body from running. On a machine without the
    // captures the tests therefore show as skipped, not as failed, and no test body tries to open
    // a missing file.
    if (!fs::is_directory(kFolder)) {
      GTEST_SKIP() << "no F1 25 captures at " << kFolder.string()
                   << " (set WENDIVALO_SHARED_DATA to the shared data folder)";
    }
  }

  // The decoded datagram of one file; fails the test when it does not decode.
  static F1Packet decode(const std::string& name) {
    // Binary mode matters on Windows, where text mode would turn CR LF pairs into LF and could
    // take a 0x1A byte for the end of the file. Either would change the datagram before it is
    // decoded.
    std::ifstream in(kFolder / name, std::ios::binary);
    // This has to be EXPECT and not ASSERT, because googletest's fatal assertions return without a
    // value and cannot stand in a function that returns F1Packet. The method goes on after a
    // failure and still hands back a packet.
    EXPECT_TRUE(in) << name;
    // istreambuf_iterator copies raw characters and does not skip whitespace as formatted reading
    // would. The extra parentheses round the first argument keep the line from being parsed as a
    // function declaration.
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes;
    bytes.reserve(chars.size());
    // The stream yields char while the decoder is given std::byte, so each character is cast on
    // its own. The bit pattern stays the same, also for values of 0x80 and above.
    for (char c : chars) bytes.push_back(static_cast<std::byte>(c));
    base::Result<F1Packet> packet = f1_decode_packet(bytes);
    EXPECT_TRUE(packet) << name << ": " << packet.error();
    // After a failed decode the caller gets a default packet, so a loop over many files can go on
    // to the next one. Callers that then ask for a certain body with std::get may get an
    // exception, which googletest reports as a further failure of that test.
    return packet ? *packet : F1Packet{};
  }
};

// The session id that most captures share. The second button event, the race winner, the final
// classification and the time trial come from other sessions, so their rows spell out their own
// ids.
constexpr std::uint64_t kRaceUid = 0xb69d85de9dffd698ull;

// Checks the header of each capture against one table row, including files whose bodies other
// tests look at only briefly. A new .bin file in the folder needs a new row here, or the count
// check fails.
TEST_F(RealDatagrams, every_file_decodes_with_its_header) {
  struct Row {
    std::string file;
    std::uint8_t id;
    std::uint64_t uid;
    std::uint32_t frame;
    std::optional<std::uint32_t> overall_frame;  // absent where the notes give none
    float time_s;
    std::uint8_t player;
  };
  // The two frame counters agree up to frame 45060 and then part by 792 and later by 1605. The
  // flashback row shows why: it has frame 58793 at overall frame 59585, while the retirement row
  // has the same overall frame and time but frame 57980, the very frame the flashback event names
  // as its target.
  const Row rows[] = {
      {"00-motion.bin", 0, kRaceUid, 63212, 64817, 1313.594f, 19},
      {"01-session.bin", 1, kRaceUid, 63212, 64817, 1313.594f, 19},
      {"02-lap-data.bin", 2, kRaceUid, 63212, 64817, 1313.594f, 19},
      {"03-event-BUTN.bin", 3, kRaceUid, 63212, 64817, 1313.594f, 19},
      {"03-event-BUTN-2.bin", 3, 0x3eba4a9586e9cc6dull, 4673, std::nullopt, 87.730f, 19},
      {"03-event-COLL.bin", 3, kRaceUid, 45060, 45060, 925.491f, 19},
      {"03-event-FLBK.bin", 3, kRaceUid, 58793, 59585, 1214.836f, 19},
      {"03-event-FTLP.bin", 3, kRaceUid, 39520, 39520, 812.405f, 19},
      {"03-event-LGOT.bin", 3, kRaceUid, 316, 316, 0.0f, 19},
      {"03-event-OVTK.bin", 3, kRaceUid, 61785, 63390, 1283.980f, 19},
      {"03-event-PENA.bin", 3, kRaceUid, 48794, 49586, 1006.554f, 19},
      {"03-event-RCWN.bin", 3, 0x205810cd0491579full, 18431, std::nullopt, 348.848f, 19},
      {"03-event-RTMT.bin", 3, kRaceUid, 57980, 59585, 1214.836f, 19},
      {"03-event-SEND.bin", 3, kRaceUid, 0, 0, 1313.594f, 19},
      {"03-event-SPTP.bin", 3, kRaceUid, 62633, 64238, 1301.861f, 19},
      {"03-event-SSTA.bin", 3, kRaceUid, 0, 0, 0.0f, 19},
      {"03-event-STLG.bin", 3, kRaceUid, 240, 240, 0.0f, 19},
      {"03-event-TMPT.bin", 3, kRaceUid, 51725, 52517, 1067.704f, 19},
      {"04-participants.bin", 4, kRaceUid, 63212, 64817, 1313.594f, 19},
      {"05-car-setups.bin", 5, kRaceUid, 63212, 64817, 1313.594f, 19},
      {"06-car-telemetry.bin", 6, kRaceUid, 63212, 64817, 1313.594f, 19},
      {"07-car-status.bin", 7, kRaceUid, 63212, 64817, 1313.594f, 19},
      {"08-final-classification.bin", 8, 0x205810cd0491579full, 0, std::nullopt, 368.392f, 19},
      {"10-car-damage.bin", 10, kRaceUid, 63212, 64817, 1313.594f, 19},
      {"11-session-history.bin", 11, kRaceUid, 63212, 64817, 1313.594f, 19},
      {"12-tyre-sets.bin", 12, kRaceUid, 63212, 64817, 1313.594f, 19},
      {"13-motion-ex.bin", 13, kRaceUid, 63212, 64817, 1313.594f, 19},
      {"14-time-trial.bin", 14, 0xfa7f931bf5121b88ull, 37497, std::nullopt, 643.807f, 0},
      {"15-lap-positions.bin", 15, kRaceUid, 63212, 64817, 1313.594f, 19},
  };
  // Counts the .bin files by adding a bool for each directory entry, 1 for a match and 0 for the
  // rest. Notes and other files in the folder do not disturb the total, which must equal the 29
  // rows.
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(kFolder))
    files += entry.path().extension() == ".bin";
  EXPECT_EQ(files, std::size(rows));
  for (const Row& row : rows) {
    // Adds the file name to each failure in this pass, since the checks below are the same for
    // every row.
    SCOPED_TRACE(row.file);
    // The header is copied out because the packet that decode() returns is a temporary and ends
    // with this statement.
    const F1PacketHeader h = decode(row.file).header;
    EXPECT_EQ(h.packet_format, 2025);
    EXPECT_EQ(h.game_year, 25);
    EXPECT_EQ(h.game_major_version, 1);
    EXPECT_EQ(h.game_minor_version, 17);
    EXPECT_EQ(h.packet_version, 1);
    EXPECT_EQ(h.packet_id, row.id);
    EXPECT_EQ(h.session_uid, row.uid);
    EXPECT_EQ(h.frame_identifier, row.frame);
    // Rows without a noted overall frame skip this check, so a missing note is not mistaken for a
    // value of 0.
    if (row.overall_frame) {
      EXPECT_EQ(h.overall_frame_identifier, *row.overall_frame);
    }
    // The notes give times to three decimals, so the tolerance is half of the last digit. For
    // example 1313.594 accepts values from about 1313.5935 to 1313.5945.
    EXPECT_NEAR(h.session_time_s, row.time_s, 0.0005f);
    EXPECT_EQ(h.player_car_index, row.player);
    // 255 is what every capture holds here, far past the 22 car slots; the player index in the
    // line above is 19, or 0 in the time trial.
    EXPECT_EQ(h.secondary_player_car_index, 255);
  }
}

TEST_F(RealDatagrams, motion_gives_the_player_position) {
  // The packet is kept in a named variable because the reference taken from its body below points
  // into it. Calling decode() inside std::get would leave that reference dangling.
  const F1Packet p = decode("00-motion.bin");
  const auto& cars = std::get<F1Motion>(p.body).cars;
  // This is an ASSERT so that the test stops before cars[19] is read from a shorter list.
  ASSERT_EQ(cars.size(), 22u);
  EXPECT_NEAR(cars[19].world_position_m.x, 682.54f, 0.01f);
  EXPECT_NEAR(cars[19].world_position_m.y, 3.99f, 0.01f);
  EXPECT_NEAR(cars[19].world_position_m.z, 581.23f, 0.01f);
  // A direction is a unit vector.
  const F1Vec3 f = cars[19].forward_direction;
  // Compares the squared length with 1, which needs no square root. It fails if the components are
  // scaled wrongly, even though no single component is known from the notes.
  EXPECT_NEAR(f.x * f.x + f.y * f.y + f.z * f.z, 1.0f, 0.01f);
}

TEST_F(RealDatagrams, session_gives_the_race_at_melbourne) {
  const F1Packet p = decode("01-session.bin");
  const F1Session& s = std::get<F1Session>(p.body);
  EXPECT_EQ(s.weather, 0);
  EXPECT_EQ(s.track_temperature_c, 27);
  EXPECT_EQ(s.air_temperature_c, 19);
  EXPECT_EQ(s.total_laps, 20);
  EXPECT_EQ(s.track_length_m, 5276);
  EXPECT_EQ(s.session_type, 15);
  EXPECT_EQ(s.track_id, 0);
  EXPECT_EQ(s.formula, 0);
  EXPECT_EQ(s.session_time_left_s, 5886);
  EXPECT_EQ(s.session_duration_s, 7200);
  EXPECT_EQ(s.pit_speed_limit_kmh, 80);
  EXPECT_EQ(s.marshal_zones.size(), 20u);
  EXPECT_EQ(s.safety_car_status, 0);
  EXPECT_FALSE(s.network_game);
  EXPECT_EQ(s.weather_forecast_samples.size(), 5u);
  // The 2026 field is optional and must be empty for a packet of format 2025, not filled with a
  // default value.
  EXPECT_EQ(s.flag_2026, std::nullopt);
  // Zones start in lap order, and sectors 2 and 3 start inside the lap.
  for (std::size_t i = 1; i < s.marshal_zones.size(); ++i) {
    // The comparison is strict, so two zones with the same start fail as well. The loop begins at
    // 1 because each zone is compared with the one before it.
    EXPECT_GT(s.marshal_zones[i].zone_start, s.marshal_zones[i - 1].zone_start);
  }
  EXPECT_GT(s.sector2_lap_distance_start_m, 0.0f);
  EXPECT_LT(s.sector2_lap_distance_start_m, s.sector3_lap_distance_start_m);
  // 5276 is the track length checked above. Together the three checks demand 0 < sector 2 start <
  // sector 3 start < lap length, which catches swapped or misread distances without knowing their
  // exact values.
  EXPECT_LT(s.sector3_lap_distance_start_m, 5276.0f);
}

TEST_F(RealDatagrams, lap_data_gives_the_player_lap) {
  const F1Packet p = decode("02-lap-data.bin");
  const auto& cars = std::get<F1LapData>(p.body).cars;
  ASSERT_EQ(cars.size(), 22u);
  const F1CarLapData& c = cars[19];
  // The u suffix keeps both sides unsigned, which avoids a signed and unsigned comparison warning
  // inside the macro.
  EXPECT_EQ(c.last_lap_time_ms, 100047u);
  EXPECT_EQ(c.current_lap_time_ms, 62095u);
  EXPECT_NEAR(c.lap_distance_m, 3916.75f, 0.01f);
  EXPECT_EQ(c.car_position, 15);
  EXPECT_EQ(c.current_lap_num, 15);
  EXPECT_EQ(c.pit_status, 0);
  EXPECT_EQ(c.num_pit_stops, 2);
  EXPECT_EQ(c.sector, 2);
  EXPECT_EQ(c.total_warnings, 6);
  EXPECT_EQ(c.driver_status, 3);
  EXPECT_EQ(c.result_status, 2);
  // Sector 1 of the current lap is done, and shorter than the lap so far.
  EXPECT_GT(c.sector1_time_ms, 0u);
  // The two splits together must stay below the 62095 ms of the current lap, as time has also
  // passed in the part the car is in now. A split that lost or doubled its minutes part would tend
  // to break this.
  EXPECT_LT(c.sector1_time_ms + c.sector2_time_ms, c.current_lap_time_ms);
}

TEST_F(RealDatagrams, participants_give_the_player_driver) {
  const F1Packet p = decode("04-participants.bin");
  const auto& cars = std::get<F1Participants>(p.body).cars;
  ASSERT_EQ(cars.size(), 22u);
  // text() gives the name as a plain string, so padding after the last letter would make this
  // comparison fail.
  EXPECT_EQ(cars[19].name.text(), "LECLERC");
  EXPECT_EQ(cars[19].team_id, 1);
  EXPECT_EQ(cars[19].race_number, 16);
  EXPECT_FALSE(cars[19].ai_controlled);
}

TEST_F(RealDatagrams, car_setups_decode_all_slots) {
  const F1Packet p = decode("05-car-setups.bin");
  // Only the slot count is checked here, as no single setup value is compared.
  EXPECT_EQ(std::get<F1CarSetups>(p.body).cars.size(), 22u);
}

TEST_F(RealDatagrams, telemetry_gives_the_player_car_flat_out) {
  const F1Packet p = decode("06-car-telemetry.bin");
  const auto& cars = std::get<F1CarTelemetry>(p.body).cars;
  ASSERT_EQ(cars.size(), 22u);
  const F1CarTelemetryData& c = cars[19];
  EXPECT_EQ(c.speed_kmh, 305);
  // Exact comparison works for throttle and brake because 1.0 and 0.0 have exact float forms and
  // the pedals are fully down and fully released.
  EXPECT_EQ(c.throttle, 1.0f);
  EXPECT_EQ(c.brake, 0.0f);
  EXPECT_EQ(c.gear, 8);
  EXPECT_EQ(c.engine_rpm, 10926);
  EXPECT_FALSE(c.drs);
  // The pressures are only held to a plausible range. This still catches a wrong offset or type,
  // which would usually give values far outside 15 to 35.
  for (float psi : c.tyres_pressure_psi) {
    EXPECT_GT(psi, 15.0f);
    EXPECT_LT(psi, 35.0f);
  }
}

TEST_F(RealDatagrams, status_gives_fuel_tyres_and_energy) {
  const F1Packet p = decode("07-car-status.bin");
  const auto& cars = std::get<F1CarStatus>(p.body).cars;
  ASSERT_EQ(cars.size(), 22u);
  const F1CarStatusData& c = cars[19];
  EXPECT_NEAR(c.fuel_in_tank_kg, 13.61f, 0.005f);
  EXPECT_EQ(c.fuel_capacity_kg, 110.0f);
  EXPECT_NEAR(c.fuel_remaining_laps, 2.51f, 0.005f);
  EXPECT_EQ(c.max_rpm, 13099);
  EXPECT_EQ(c.actual_tyre_compound, 16);
  EXPECT_EQ(c.visual_tyre_compound, 16);
  EXPECT_EQ(c.tyres_age_laps, 0);
  // The literals are doubles here and the tolerance is a millionth, so rounding the stored energy
  // to two or three decimals would fail.
  EXPECT_NEAR(c.ers_store_energy_mj, 1.519548, 1e-6);
  EXPECT_EQ(c.energy_2026_mj, std::nullopt);
}

TEST_F(RealDatagrams, final_classification_keeps_the_twenty_cars) {
  const F1Packet p = decode("08-final-classification.bin");
  const auto& cars = std::get<F1FinalClassification>(p.body).cars;
  // This list holds 20 cars while the per-car lists in the other captures hold 22 slots. Index 19,
  // the player, is therefore the last valid one.
  ASSERT_EQ(cars.size(), 20u);
  const F1ClassificationData& c = cars[19];
  EXPECT_EQ(c.position, 15);
  EXPECT_EQ(c.num_laps, 5);
  EXPECT_EQ(c.grid_position, 4);
  EXPECT_EQ(c.points, 0);
  EXPECT_EQ(c.num_pit_stops, 0);
  EXPECT_EQ(c.result_status, 3);
  EXPECT_EQ(c.best_lap_time_ms, 69363u);
  EXPECT_NEAR(c.total_race_time_s, 366.210, 0.0005);
  // The stint list is as long as the reported number but never longer than 8. With a count of 3 it
  // has 3 entries, with a count of 10 it would have 8. The explicit size_t lets std::min compare
  // two different integer types.
  EXPECT_EQ(c.tyre_stints.size(), std::min<std::size_t>(c.num_tyre_stints, 8));
}

TEST_F(RealDatagrams, damage_gives_the_player_tyre_wear) {
  const F1Packet p = decode("10-car-damage.bin");
  const auto& cars = std::get<F1CarDamage>(p.body).cars;
  ASSERT_EQ(cars.size(), 22u);
  // The four values all differ by more than the tolerance, so a decoder that swapped two wheels
  // would fail.
  const auto& wear = cars[19].tyres_wear_pct;
  EXPECT_NEAR(wear[0], 3.12f, 0.005f);
  EXPECT_NEAR(wear[1], 2.47f, 0.005f);
  EXPECT_NEAR(wear[2], 4.80f, 0.005f);
  EXPECT_NEAR(wear[3], 3.24f, 0.005f);
}

TEST_F(RealDatagrams, session_history_keeps_fifteen_laps_and_two_stints) {
  const F1Packet p = decode("11-session-history.bin");
  const F1SessionHistory& h = std::get<F1SessionHistory>(p.body);
  // A history datagram covers a single car, here car 7 and not the player.
  EXPECT_EQ(h.car_idx, 7);
  EXPECT_EQ(h.num_laps, 15);
  EXPECT_EQ(h.laps.size(), 15u);
  EXPECT_EQ(h.tyre_stints.size(), 2u);
  // Completed laps add up from their sectors; the last stint is the set still fitted.
  for (std::size_t i = 0; i + 1 < h.laps.size(); ++i) {
    SCOPED_TRACE(i);
    const F1LapHistoryEntry& lap = h.laps[i];
    // The sum may differ from the lap time by up to 3 ms. The casts to double come after the
    // unsigned sum and before the difference, so a sum below the lap time gives a small negative
    // number and does not wrap.
    EXPECT_NEAR(double(lap.sector1_ms + lap.sector2_ms + lap.sector3_ms), double(lap.lap_ms), 3.0);
  }
  EXPECT_EQ(h.tyre_stints[1].end_lap, 255);
}

TEST_F(RealDatagrams, tyre_sets_are_those_of_car_six) {
  const F1Packet p = decode("12-tyre-sets.bin");
  const F1TyreSets& t = std::get<F1TyreSets>(p.body);
  EXPECT_EQ(t.car_idx, 6);
  // Guards the index used in the next line. That line then checks that the two ways of naming the
  // fitted set agree: the index in the packet and the flag on the slot itself.
  ASSERT_LT(t.fitted_idx, kTyreSetSlots);
  EXPECT_TRUE(t.tyre_sets[t.fitted_idx].fitted);
}

TEST_F(RealDatagrams, motion_ex_and_time_trial_decode) {
  const F1Packet ex = decode("13-motion-ex.bin");
  EXPECT_TRUE(std::holds_alternative<F1MotionEx>(ex.body));
  const F1Packet tt = decode("14-time-trial.bin");
  // A time trial datagram counts as a successful decode but its body comes back as F1Ignored. Its
  // header is still filled in and is checked in the table test above.
  EXPECT_TRUE(std::holds_alternative<F1Ignored>(tt.body));
}

TEST_F(RealDatagrams, lap_positions_give_sixteen_laps) {
  const F1Packet p = decode("15-lap-positions.bin");
  const F1LapPositions& lp = std::get<F1LapPositions>(p.body);
  EXPECT_EQ(lp.lap_start, 0);
  ASSERT_EQ(lp.rows.size(), 16u);
  // The outer list has one row per lap and each row one entry per car slot, so the shape is 16 by
  // 22 and not the reverse.
  EXPECT_EQ(lp.rows[0].size(), 22u);
}

// Fails the test when the event holds another detail type and then returns a default T, so the
// calling test goes on to its other events. T cannot be deduced and must be named. The detail is
// returned by value, which lets callers pass a temporary packet straight from decode().
template <class T>
T event_detail(const F1Packet& p) {
  const F1Event& e = std::get<F1Event>(p.body);
  EXPECT_TRUE(std::holds_alternative<T>(e.detail));
  return std::holds_alternative<T>(e.detail) ? std::get<T>(e.detail) : T{};
}

TEST_F(RealDatagrams, events_give_their_details) {
  EXPECT_EQ(event_detail<F1EventButtons>(decode("03-event-BUTN.bin")).button_status, 0u);
  EXPECT_EQ(event_detail<F1EventButtons>(decode("03-event-BUTN-2.bin")).button_status, 0u);

  const F1EventCollision coll = event_detail<F1EventCollision>(decode("03-event-COLL.bin"));
  EXPECT_EQ(coll.vehicle1_idx, 9);
  EXPECT_EQ(coll.vehicle2_idx, 19);
  EXPECT_EQ(coll.severity_class, std::nullopt);

  const F1EventFlashback flbk = event_detail<F1EventFlashback>(decode("03-event-FLBK.bin"));
  // The target frame, 57980, lies before the frame 58793 in the header of this capture; the target
  // time in the next line likewise lies before the header time of 1214.836 s.
  EXPECT_EQ(flbk.flashback_frame_identifier, 57980u);
  EXPECT_NEAR(flbk.flashback_session_time_s, 1201.278f, 0.0005f);

  const F1EventFastestLap ftlp = event_detail<F1EventFastestLap>(decode("03-event-FTLP.bin"));
  EXPECT_EQ(ftlp.vehicle_idx, 19);
  EXPECT_NEAR(ftlp.lap_time_s, 82.245f, 0.0005f);

  // Events without data are tested by the call alone: the type check inside event_detail is the
  // whole test, and the result is dropped.
  event_detail<F1EventLightsOut>(decode("03-event-LGOT.bin"));

  const F1EventOvertake ovtk = event_detail<F1EventOvertake>(decode("03-event-OVTK.bin"));
  EXPECT_EQ(ovtk.overtaking_vehicle_idx, 5);
  EXPECT_EQ(ovtk.being_overtaken_vehicle_idx, 18);

  const F1EventPenalty pena = event_detail<F1EventPenalty>(decode("03-event-PENA.bin"));
  // Compares all seven fields at once, in their declared order, so reordering the struct changes
  // what this line means. The outer parentheses are needed because the preprocessor would
  // otherwise split the braces at their commas into extra macro arguments.
  EXPECT_EQ(pena, (F1EventPenalty{16, 41, 1, 255, 255, 12, 255}));

  EXPECT_EQ(event_detail<F1EventRaceWinner>(decode("03-event-RCWN.bin")).vehicle_idx, 9);

  const F1EventRetirement rtmt = event_detail<F1EventRetirement>(decode("03-event-RTMT.bin"));
  EXPECT_EQ(rtmt.vehicle_idx, 10);
  EXPECT_EQ(rtmt.reason, 3);

  event_detail<F1EventSessionEnded>(decode("03-event-SEND.bin"));

  const F1EventSpeedTrap sptp = event_detail<F1EventSpeedTrap>(decode("03-event-SPTP.bin"));
  EXPECT_EQ(sptp.vehicle_idx, 2);
  EXPECT_NEAR(sptp.speed_kmh, 306.09f, 0.005f);

  event_detail<F1EventSessionStarted>(decode("03-event-SSTA.bin"));
  EXPECT_EQ(event_detail<F1EventStartLights>(decode("03-event-STLG.bin")).num_lights, 5);
  EXPECT_EQ(event_detail<F1EventTeamMateInPits>(decode("03-event-TMPT.bin")).vehicle_idx, 11);

  // Decoded a second time because event_detail returned only the detail, while the code belongs to
  // the event around it.
  const F1Packet pena_packet = decode("03-event-PENA.bin");
  // The length is passed because the code is four characters with nothing to mark its end. Without
  // it the string constructor would read on until it met a zero byte.
  EXPECT_EQ(std::string(std::get<F1Event>(pena_packet.body).code.data(), 4), "PENA");
}

}  // namespace
}  // namespace wendivalo::f1
