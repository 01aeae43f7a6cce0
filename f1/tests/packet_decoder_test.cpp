/*
 * Checks the decoder against datagrams built in memory: encode a sample packet or start from a
 * zero body, overwrite chosen bytes at fixed wire offsets, decode, then compare the fields or the
 * exact error text. The round trips show that encoder and decoder agree with each other; the poked
 * offsets and the written-out size table tie them to the wire layout itself, which a mistake
 * shared by both would otherwise hide. The poking tests share the little-endian put helpers and
 * body_at, which counts offsets from the end of the header. Most tests walk both formats, since
 * record sizes, slot counts and some field widths differ between them.
 */
#include "f1/packet_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "f1/packet_sizes.h"
#include "f1/testing/byte_writer.h"
#include "f1/testing/packet_encoder.h"
#include "f1/testing/sample_packets.h"

namespace wendivalo::f1 {
namespace {

using testing::ByteWriter;
using testing::f1_encode_packet;
using testing::f1_sample_header;
using testing::f1_sample_packet;

// last_id is inclusive, so loops over ids run with <=. Format 2026 has one id more than 2025,
// namely 16.
struct Format {
  std::uint16_t format;
  std::uint8_t last_id;
};
constexpr Format kFormats[] = {{2025, 15}, {2026, 16}};

// The size table, written out from the published list rather than read back
// from the code.
struct SizeRow {
  std::uint8_t id;
  // Zero works as a marker because a real packet holds at least its header. The 2026 column has no
  // such marker: each row expects a size there.
  std::size_t size_2025;  // 0: not in format 2025
  std::size_t size_2026;
};
constexpr SizeRow kSizeTable[] = {
    {0, 1349, 1325},  {1, 753, 926},    {2, 1285, 1399}, {3, 45, 45},     {4, 1284, 1470},
    {5, 1133, 1233},  {6, 1352, 1448},  {7, 1239, 1445}, {8, 1042, 1134}, {9, 954, 1062},
    {10, 1041, 1133}, {11, 1460, 1460}, {12, 231, 231},  {13, 273, 273},  {14, 101, 104},
    {15, 1131, 1231}, {16, 0, 269},
};

// Turns an offset within the body into an index in the datagram. With the 29-byte header, body
// offset 18 is byte 47.
std::size_t body_at(std::size_t offset) { return kHeaderSize + offset; }

// at() throws when the index is past the end, so a wrong offset fails the test instead of writing
// outside the vector.
void put_u8(std::vector<std::byte>& d, std::size_t at, std::uint8_t v) { d.at(at) = std::byte{v}; }
// Low byte first, as the wire has it: 301 is 0x012D and goes out as 0x2D, 0x01. The result does
// not depend on the byte order of the machine running the test.
void put_u16(std::vector<std::byte>& d, std::size_t at, std::uint16_t v) {
  put_u8(d, at, static_cast<std::uint8_t>(v));
  put_u8(d, at + 1, static_cast<std::uint8_t>(v >> 8));
}
void put_u32(std::vector<std::byte>& d, std::size_t at, std::uint32_t v) {
  put_u16(d, at, static_cast<std::uint16_t>(v));
  put_u16(d, at + 2, static_cast<std::uint16_t>(v >> 16));
}
// Copies the bit pattern without rounding, so a float the decoder takes over unscaled can be
// compared with EXPECT_EQ.
void put_f32(std::vector<std::byte>& d, std::size_t at, float v) {
  put_u32(d, at, std::bit_cast<std::uint32_t>(v));
}

// A datagram of the table's size with the sample header and a zero body.
std::vector<std::byte> zero_datagram(std::uint16_t format, std::uint8_t id) {
  // The header is encoded with the lobby id because that id goes with an F1Ignored body, which
  // needs no fields filled in. The real id is patched in below.
  std::vector<std::byte> d =
      f1_encode_packet(F1Packet{f1_sample_header(format, kLobbyInfoId), F1Ignored{}});
  // Bytes added by resize are zero. The size is dereferenced unchecked, so format and id must be a
  // pair that f1_packet_size knows.
  d.resize(*f1_packet_size(format, id));
  // Byte 6 of the header is the packet id. Size and id must be set for the same packet, or the
  // decoder refuses the datagram for its length.
  put_u8(d, 6, id);
  return d;
}

// The decoded packet of a datagram that must decode.
F1Packet must_decode(const std::vector<std::byte>& datagram) {
  base::Result<F1Packet> decoded = f1_decode_packet(datagram);
  // ASSERT_TRUE returns without a value and cannot be used in a function that returns a packet. A
  // failed decode is therefore recorded here and a default packet handed back, and the caller
  // carries on with that.
  EXPECT_TRUE(decoded) << decoded.error();
  return decoded ? *decoded : F1Packet{};
}

TEST(f1_packet_size, matches_the_published_table) {
  for (const SizeRow& row : kSizeTable) {
    // The braces widen the id to int, as a uint8_t would be printed as a character.
    SCOPED_TRACE(int{row.id});
    // A zero in the table becomes nullopt: packet 16 has to be unknown in format 2025, not known
    // with size 0.
    EXPECT_EQ(f1_packet_size(2025, row.id),
              row.size_2025 ? std::optional<std::size_t>(row.size_2025) : std::nullopt);
    EXPECT_EQ(f1_packet_size(2026, row.id), std::optional<std::size_t>(row.size_2026));
  }
  // One past the last id of 2026, then a format that has no sizes although id 0 exists in the
  // other two.
  EXPECT_EQ(f1_packet_size(2026, 17), std::nullopt);
  EXPECT_EQ(f1_packet_size(2024, 0), std::nullopt);
}

TEST(f1_decode_packet, round_trips_every_packet_id_of_both_formats) {
  for (const Format& f : kFormats) {
    for (int id = 0; id <= f.last_id; ++id) {
      SCOPED_TRACE(std::to_string(f.format) + " packet " + std::to_string(id));
      const F1Packet sample = f1_sample_packet(f.format, static_cast<std::uint8_t>(id));
      const std::vector<std::byte> datagram = f1_encode_packet(sample);
      EXPECT_EQ(datagram.size(), f1_packet_size(f.format, static_cast<std::uint8_t>(id)));
      const base::Result<F1Packet> decoded = f1_decode_packet(datagram);
      ASSERT_TRUE(decoded) << decoded.error();
      EXPECT_EQ(decoded->header, sample.header);
      // Header and body type are compared on their own first, so a failure tells which part went
      // wrong. The full comparison below reports no more than true or false.
      EXPECT_EQ(decoded->body.index(), sample.body.index());
      EXPECT_TRUE(*decoded == sample);
    }
  }
}

TEST(f1_decode_packet, per_car_lists_hold_every_slot_of_the_format) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.format);
    const auto decoded =
        f1_decode_packet(f1_encode_packet(f1_sample_packet(f.format, kCarTelemetryId)));
    ASSERT_TRUE(decoded) << decoded.error();
    // The length comes from the format, not from how many cars take part: 22 slots in 2025 and 24
    // in 2026.
    EXPECT_EQ(std::get<F1CarTelemetry>(decoded->body).cars.size(), f.format == 2025 ? 22u : 24u);
  }
}

TEST(f1_decode_packet, refuses_a_datagram_shorter_than_the_header) {
  // Empty, a single byte, and one byte less than the 29-byte header.
  for (std::size_t n : {0u, 1u, 28u}) {
    SCOPED_TRACE(n);
    const std::vector<std::byte> datagram(n, std::byte{0});
    const auto decoded = f1_decode_packet(datagram);
    ASSERT_FALSE(decoded);
    // This message names no format or id, unlike the other refusals, since the header they would
    // come from is incomplete.
    EXPECT_EQ(decoded.error(), std::to_string(n) + " bytes, shorter than the header");
  }
  // 29 bytes hold a header, and no packet is that short.
  std::vector<std::byte> header_only = zero_datagram(2025, kCarTelemetryId);
  // Long enough to pass the header check, so the refusal now comes from the size check, which can
  // name the format and id it read.
  header_only.resize(29);
  const auto decoded = f1_decode_packet(header_only);
  ASSERT_FALSE(decoded);
  EXPECT_EQ(decoded.error(), "format 2025 packet 6: 29 bytes, the spec says 1352");
}

TEST(f1_decode_packet, refuses_an_unknown_format_or_packet_id) {
  struct Row {
    std::uint16_t format;
    std::uint8_t id;
    std::string want;
  };
  const Row rows[] = {
      {2025, 16, "format 2025 packet 16 is unknown"},
      {2026, 17, "format 2026 packet 17 is unknown"},
      {2024, 0, "format 2024 packet 0 is unknown"},
      {2024, 6, "format 2024 packet 6 is unknown"},
      {2025, 255, "format 2025 packet 255 is unknown"},
      {0, 3, "format 0 packet 3 is unknown"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want);
    // The datagram keeps the length of a 2025 event packet while its format and id change. The
    // expected text speaks of an unknown packet and not of a length, so the lookup has to come
    // before the length comparison.
    std::vector<std::byte> datagram = f1_encode_packet(f1_sample_packet(2025, kEventId));
    put_u16(datagram, 0, row.format);
    put_u8(datagram, 6, row.id);
    const auto decoded = f1_decode_packet(datagram);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error(), row.want);
  }
}

TEST(f1_decode_packet, refuses_every_packet_one_byte_short_or_long) {
  for (const Format& f : kFormats) {
    for (int id = 0; id <= f.last_id; ++id) {
      const std::size_t size = *f1_packet_size(f.format, static_cast<std::uint8_t>(id));
      const std::vector<std::byte> whole =
          f1_encode_packet(f1_sample_packet(f.format, static_cast<std::uint8_t>(id)));
      // The length must match exactly. A longer datagram is refused too, not read up to the
      // expected size.
      for (const std::size_t length : {size - 1, size + 1}) {
        SCOPED_TRACE(std::to_string(f.format) + " packet " + std::to_string(id) + ", " +
                     std::to_string(length) + " bytes");
        // A fresh copy for each length, so cutting the last byte in the first round does not carry
        // over into the second. The 0x5a filler is used just when the vector grows.
        std::vector<std::byte> datagram = whole;
        datagram.resize(length, std::byte{0x5a});
        const auto decoded = f1_decode_packet(datagram);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error(), "format " + std::to_string(f.format) + " packet " +
                                       std::to_string(id) + ": " + std::to_string(length) +
                                       " bytes, the spec says " + std::to_string(size));
      }
    }
  }
  // The loop above builds its expected text from f1_packet_size. This case spells the message out
  // with fixed numbers: 1352 less one byte is 1351.
  std::vector<std::byte> telemetry = zero_datagram(2025, kCarTelemetryId);
  telemetry.pop_back();
  EXPECT_EQ(f1_decode_packet(telemetry).error(),
            "format 2025 packet 6: 1351 bytes, the spec says 1352");
}

TEST(f1_decode_packet, lobby_info_and_time_trial_decode_as_ignored_with_their_header) {
  for (const Format& f : kFormats) {
    for (std::uint8_t id : {kLobbyInfoId, kTimeTrialId}) {
      SCOPED_TRACE(std::to_string(f.format) + " packet " + std::to_string(id));
      std::vector<std::byte> datagram = zero_datagram(f.format, id);
      // Fills the body with a nonzero pattern and leaves the header alone. Decoding has to succeed
      // whatever the body holds, and the header must still come through intact.
      for (std::size_t i = kHeaderSize; i < datagram.size(); ++i) put_u8(datagram, i, 0xee);
      const auto decoded = f1_decode_packet(datagram);
      ASSERT_TRUE(decoded) << decoded.error();
      EXPECT_TRUE(std::holds_alternative<F1Ignored>(decoded->body));
      EXPECT_EQ(decoded->header, f1_sample_header(f.format, id));
    }
  }
}

TEST(f1_decode_packet, session_lists_keep_as_many_as_their_counts_say) {
  // The sent counts are raw bytes and may exceed the slots on the wire. The kept counts are capped
  // at 21 zones and 64 samples, so 30 and 70 give 21 and 64.
  struct Row {
    std::uint8_t zones_sent, samples_sent;
    std::size_t zones_kept, samples_kept;
  };
  const Row rows[] = {
      {0, 0, 0, 0}, {5, 3, 5, 3}, {21, 64, 21, 64}, {30, 70, 21, 64}, {255, 255, 21, 64}};
  for (const Format& f : kFormats) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::to_string(f.format) + ": " + std::to_string(row.zones_sent) + " zones, " +
                   std::to_string(row.samples_sent) + " samples");
      std::vector<std::byte> datagram = zero_datagram(f.format, kSessionId);
      for (std::size_t i = 0; i < kMarshalZoneSlots; ++i) {
        // A zone takes 5 bytes from body offset 19: a float, then the flag. Zone 2 has its float
        // at 29 and its flag at 33. Flags count up from 1, so a shifted or skipped record shows up
        // as a wrong value.
        put_f32(datagram, body_at(19 + 5 * i), 0.25f);
        put_u8(datagram, body_at(23 + 5 * i), static_cast<std::uint8_t>(i + 1));
      }
      for (std::size_t i = 0; i < kForecastSlots; ++i) {
        // Samples take 8 bytes each from body offset 127, with the time offset in the second byte.
        // Sample 3 has it at 152.
        put_u8(datagram, body_at(127 + 8 * i + 1), static_cast<std::uint8_t>(i));
      }
      // Each slot is already filled at this point, so the two counts alone decide how long the
      // lists become.
      put_u8(datagram, body_at(18), row.zones_sent);
      put_u8(datagram, body_at(126), row.samples_sent);
      const auto decoded = f1_decode_packet(datagram);
      ASSERT_TRUE(decoded) << decoded.error();
      const F1Session& s = std::get<F1Session>(decoded->body);
      // The lengths are asserted before the loops below index the lists up to the kept counts.
      ASSERT_EQ(s.marshal_zones.size(), row.zones_kept);
      ASSERT_EQ(s.weather_forecast_samples.size(), row.samples_kept);
      for (std::size_t i = 0; i < row.zones_kept; ++i)
        EXPECT_EQ(s.marshal_zones[i].zone_flag, int(i + 1));
      for (std::size_t i = 0; i < row.samples_kept; ++i) {
        EXPECT_EQ(s.weather_forecast_samples[i].time_offset_min, i);
      }
    }
  }
}

TEST(f1_decode_packet, final_classification_keeps_the_first_n_cars) {
  struct Row {
    std::uint16_t format;
    std::uint8_t n;
    std::size_t kept;
  };
  const Row rows[] = {{2025, 20, 20}, {2025, 0, 0},   {2025, 22, 22}, {2025, 30, 22},
                      {2026, 24, 24}, {2026, 23, 23}, {2026, 255, 24}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.format) + " N=" + std::to_string(row.n));
    const F1Packet sample = f1_sample_packet(row.format, kFinalClassificationId);
    std::vector<std::byte> datagram = f1_encode_packet(sample);
    // The first body byte is the number of cars. Replacing it shortens the list without touching
    // the records, and a number above the slots is capped: 30 gives 22 in 2025, and 255 gives 24
    // in 2026.
    put_u8(datagram, body_at(0), row.n);
    const auto decoded = f1_decode_packet(datagram);
    ASSERT_TRUE(decoded) << decoded.error();
    const auto& cars = std::get<F1FinalClassification>(decoded->body).cars;
    ASSERT_EQ(cars.size(), row.kept);
    const auto& want = std::get<F1FinalClassification>(sample.body).cars;
    // Reads the sample up to the same length, so the sample has to fill each slot of its format.
    for (std::size_t i = 0; i < row.kept; ++i) EXPECT_EQ(cars[i], want[i]);
  }
}

TEST(f1_decode_packet, final_classification_stints_follow_the_stint_count_up_to_eight) {
  struct Row {
    std::uint8_t count;
    std::size_t kept;
  };
  const Row rows[] = {{0, 0}, {1, 1}, {8, 8}, {10, 8}, {255, 8}};
  for (const Row& row : rows) {
    SCOPED_TRACE(int{row.count});
    std::vector<std::byte> datagram = zero_datagram(2025, kFinalClassificationId);
    // One car must be counted, or the list would be empty and cars[0] below would not exist.
    put_u8(datagram, body_at(0), 1);
    // The first car's record starts right after the count byte.
    const std::size_t rec = body_at(1);
    put_u8(datagram, rec + 21, row.count);
    // The wire holds three parallel arrays of eight, and the decoder gathers them by index into
    // stints. For k = 2, the bytes at record offsets 24, 32 and 40 are 12, 22 and 32 and become
    // one F1TyreStint. The three value ranges do not overlap, so mixed-up arrays are noticed.
    for (std::size_t k = 0; k < 8; ++k) {
      put_u8(datagram, rec + 22 + k, static_cast<std::uint8_t>(10 + k));  // actual
      put_u8(datagram, rec + 30 + k, static_cast<std::uint8_t>(20 + k));  // visual
      put_u8(datagram, rec + 38 + k, static_cast<std::uint8_t>(30 + k));  // end lap
    }
    const auto decoded = f1_decode_packet(datagram);
    ASSERT_TRUE(decoded) << decoded.error();
    const auto& stints = std::get<F1FinalClassification>(decoded->body).cars[0].tyre_stints;
    ASSERT_EQ(stints.size(), row.kept);
    for (std::size_t k = 0; k < row.kept; ++k) {
      EXPECT_EQ(stints[k],
                (F1TyreStint{static_cast<std::uint8_t>(10 + k), static_cast<std::uint8_t>(20 + k),
                             static_cast<std::uint8_t>(30 + k)}));
    }
  }
}

TEST(f1_decode_packet, participant_names_end_at_the_first_zero_and_repair_broken_utf8) {
  struct Row {
    std::string field;  // at most 32 bytes; the rest of the field is zero
    std::string want;
  };
  // The name with a zero inside is built with an explicit length, as a plain literal would end at
  // that zero. The 32-letter name fills its field and leaves no room for a terminator, so the
  // decoder must also stop at the field's end.
  const Row rows[] = {
      {"LECLERC", "LECLERC"},
      {std::string("ABC\0XYZ", 7), "ABC"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
      // A two-byte character cut at the field's end.
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234\xC3", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234\xEF\xBF\xBD"},
      {"P\xC3\x89REZ", "P\xC3\x89REZ"},
      {"  spaced  ", "  spaced  "},
      // Every byte broken: 32 bytes become 32 replacement characters.
      {std::string(32, '\xFF'),
       [] {
         std::string s;
         // Each replacement character takes three bytes in UTF-8, so the decoded name is 96 bytes
         // long, three times the field it came from.
         for (int i = 0; i < 32; ++i) s += "\xEF\xBF\xBD";
         return s;
       }()},
  };
  for (const Format& f : kFormats) {
    // The record sizes agree with the size table: 29 + 1 + 22 * 57 = 1284 and 29 + 1 + 24 * 60 =
    // 1470.
    const std::size_t record = f.format == 2025 ? 57 : 60;
    const std::size_t name_at = f.format == 2025 ? 7 : 10;
    for (const Row& row : rows) {
      SCOPED_TRACE(std::to_string(f.format) + " " + row.want);
      std::vector<std::byte> datagram = zero_datagram(f.format, kParticipantsId);
      // A slot in the middle has a neighbour on both sides, and the checks for empty names there
      // catch a wrong record size or a read that runs into the next record. In 2025 the name
      // starts at body offset 1 + 5 * 57 + 7 = 293.
      const std::size_t slot = 5;
      for (std::size_t i = 0; i < row.field.size(); ++i) {
        put_u8(datagram, body_at(1 + slot * record + name_at + i),
               static_cast<std::uint8_t>(row.field[i]));
      }
      const auto decoded = f1_decode_packet(datagram);
      ASSERT_TRUE(decoded) << decoded.error();
      const auto& cars = std::get<F1Participants>(decoded->body).cars;
      EXPECT_EQ(cars[slot].name.text(), row.want);
      EXPECT_EQ(cars[slot - 1].name.text(), "");
      EXPECT_EQ(cars[slot + 1].name.text(), "");
    }
  }
}

// Fields that sit at different places in the two formats, poked at the
// offsets of the wire layout and read back.
TEST(f1_decode_packet, reads_each_format_at_its_own_offsets) {
  // Motion, slot 3: g-forces as floats (2025) or int16 thousandths (2026).
  {
    std::vector<std::byte> d = zero_datagram(2025, kMotionId);
    put_f32(d, body_at(3 * 60 + 36), -1.75f);
    put_f32(d, body_at(3 * 60 + 48), 2.5f);
    // Direction components are int16 values scaled by 32767, so 16384 gives slightly more than
    // 0.5.
    put_u16(d, body_at(3 * 60 + 24), 16384);
    const F1Packet packet = must_decode(d);
    const auto& car = std::get<F1Motion>(packet.body).cars[3];
    EXPECT_EQ(car.g_force_lateral, -1.75f);
    EXPECT_EQ(car.yaw_rad, 2.5f);
    EXPECT_FLOAT_EQ(car.forward_direction.x, 16384.0f / 32767.0f);
  }
  {
    std::vector<std::byte> d = zero_datagram(2026, kMotionId);
    // The cast keeps the two's complement bits, 63786 for -1750. The decoder has to read them as
    // signed and divide by 1000. Slot 23 exists in 2026 alone and is the last one, so this also
    // reaches the end of the body.
    put_u16(d, body_at(23 * 54 + 36), static_cast<std::uint16_t>(-1750));
    put_u16(d, body_at(23 * 54 + 40), 3000);
    // Three g-forces of two bytes instead of four move yaw from record offset 48 to 42 and shrink
    // the record from 60 to 54 bytes.
    put_f32(d, body_at(23 * 54 + 42), 2.5f);
    const F1Packet packet = must_decode(d);
    const auto& car = std::get<F1Motion>(packet.body).cars[23];
    EXPECT_FLOAT_EQ(car.g_force_lateral, -1.75f);
    EXPECT_FLOAT_EQ(car.g_force_vertical, 3.0f);
    EXPECT_EQ(car.yaw_rad, 2.5f);
  }
  // Participants: 16-bit driver and team ids in 2026.
  {
    std::vector<std::byte> d = zero_datagram(2026, kParticipantsId);
    // Both ids are above 255, so a one-byte read would give 45 and 229 instead of 301 and 485.
    put_u16(d, body_at(1 + 2 * 60 + 1), 301);
    put_u16(d, body_at(1 + 2 * 60 + 5), 485);
    put_u8(d, body_at(1 + 2 * 60 + 8), 44);
    put_u8(d, body_at(1 + 2 * 60 + 46), 6);
    const F1Packet packet = must_decode(d);
    const auto& car = std::get<F1Participants>(packet.body).cars[2];
    EXPECT_EQ(car.driver_id, 301);
    EXPECT_EQ(car.team_id, 485);
    EXPECT_EQ(car.race_number, 44);
    EXPECT_EQ(car.platform, 6);
  }
  // Telemetry: a one-byte engine temperature in 2026 shifts the pressures.
  {
    std::vector<std::byte> d = zero_datagram(2025, kCarTelemetryId);
    // Records start at body offset 0 here, with no count byte before them, so 60 is the start of
    // slot 1. The value 300 needs both bytes of the temperature.
    put_u16(d, body_at(60 + 38), 300);
    put_f32(d, body_at(60 + 40), 23.5f);
    put_u8(d, body_at(60 + 59), 9);
    // The fields after the cars follow the last slot, at 22 * 60. The gear is signed: the byte
    // 0xFF must come back as -1, not 255.
    put_u8(d, body_at(22 * 60), 5);
    put_u8(d, body_at(22 * 60 + 2), static_cast<std::uint8_t>(-1));
    const F1Packet packet = must_decode(d);
    const auto& t = std::get<F1CarTelemetry>(packet.body);
    EXPECT_EQ(t.cars[1].engine_temperature_c, 300);
    EXPECT_EQ(t.cars[1].tyres_pressure_psi[0], 23.5f);
    EXPECT_EQ(t.cars[1].surface_type[3], 9);
    EXPECT_EQ(t.mfd_panel_index, 5);
    EXPECT_EQ(t.suggested_gear, -1);
  }
  {
    std::vector<std::byte> d = zero_datagram(2026, kCarTelemetryId);
    put_u8(d, body_at(59 + 38), 120);
    // One byte earlier than in 2025, and so is the rest of the record: the last surface type sits
    // at 58 instead of 59.
    put_f32(d, body_at(59 + 39), 23.5f);
    put_u8(d, body_at(59 + 58), 9);
    const F1Packet packet = must_decode(d);
    const auto& car = std::get<F1CarTelemetry>(packet.body).cars[1];
    EXPECT_EQ(car.engine_temperature_c, 120);
    EXPECT_EQ(car.tyres_pressure_psi[0], 23.5f);
    EXPECT_EQ(car.surface_type[3], 9);
  }
  // Session: the extra 2026 byte at 724.
  {
    std::vector<std::byte> d = zero_datagram(2026, kSessionId);
    // A 2025 session body is 753 - 29 = 724 bytes long, so offset 724 is the first byte beyond it.
    // The value 7 shows that a flag need not be 1 to count as true.
    put_u8(d, body_at(724), 7);
    put_f32(d, body_at(720), 3900.5f);
    const F1Packet packet = must_decode(d);
    const auto& s = std::get<F1Session>(packet.body);
    EXPECT_EQ(s.flag_2026, std::optional<bool>(true));
    EXPECT_EQ(s.sector3_lap_distance_start_m, 3900.5f);
    const F1Packet packet2025 = must_decode(zero_datagram(2025, kSessionId));
    const auto& s2025 = std::get<F1Session>(packet2025.body);
    // Absent and false are kept apart: format 2025 has no such byte, so the field is empty.
    EXPECT_EQ(s2025.flag_2026, std::nullopt);
  }
}

TEST(f1_decode_packet, car_status_energies_move_with_the_format) {
  // The same record bytes: energy A at record offset 50, B at 54.
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.format);
    const std::size_t record = f.format == 2025 ? 55 : 59;
    std::vector<std::byte> d = zero_datagram(f.format, kCarStatusId);
    const std::size_t slot = 19;
    put_f32(d, body_at(slot * record + 5), 13.5f);        // fuel in tank
    put_f32(d, body_at(slot * record + 29), 350000.0f);   // ICE, W
    put_f32(d, body_at(slot * record + 37), 1519548.0f);  // store, J
    put_f32(d, body_at(slot * record + 50), 500000.0f);
    // A 2025 record ends with byte 54, so the other three bytes of this float land in slot 20,
    // which is not checked. In the last slot, 21, they would run past the datagram and put_f32
    // would throw.
    put_f32(d, body_at(slot * record + 54), 250000.0f);
    const F1Packet packet = must_decode(d);
    const auto& car = std::get<F1CarStatus>(packet.body).cars[slot];
    EXPECT_EQ(car.fuel_in_tank_kg, 13.5f);
    // The wire has watts and joules, the packet kilowatts and megajoules: 350000 / 1000 = 350 and
    // 1519548 / 1000000 = 1.519548.
    EXPECT_DOUBLE_EQ(car.engine_power_ice_kw, 350.0);
    EXPECT_DOUBLE_EQ(car.ers_store_energy_mj, 1.519548);
    if (f.format == 2025) {
      EXPECT_DOUBLE_EQ(car.ers_deployed_this_lap_mj, 0.5);
      EXPECT_EQ(car.energy_2026_mj, std::nullopt);
      EXPECT_FALSE(car.network_paused);  // offset 54 is the first byte of B (0x00)
    } else {
      // In 2026 the float at 50 is a different energy and the deployed energy moves to 54. Reading
      // it with the 2025 offsets would give 0.5 instead of 0.25.
      EXPECT_EQ(car.energy_2026_mj, std::optional<double>(0.5));
      EXPECT_DOUBLE_EQ(car.ers_deployed_this_lap_mj, 0.25);
    }
  }
}

// The array reference accepts literals of exactly four characters plus the closing zero; another
// length does not compile. The closing zero is dropped.
F1Event event_of(const char (&code)[5], F1EventDetail detail) {
  return F1Event{{code[0], code[1], code[2], code[3]}, detail};
}

TEST(f1_decode_packet, round_trips_every_event_code) {
  for (const Format& f : kFormats) {
    const bool is_2026 = f.format == 2026;
    // Plain and unknown events repeat the code in their detail, so both copies have to survive the
    // round trip. The last code holds a zero byte, which must not cut it short. Collision severity
    // is left empty for 2025, where the decoder does not fill it in.
    const F1Event events[] = {
        event_of("SSTA", F1EventSessionStarted{}),
        event_of("SEND", F1EventSessionEnded{}),
        event_of("FTLP", F1EventFastestLap{19, 82.245f}),
        event_of("RTMT", F1EventRetirement{10, 3}),
        event_of("DRSE", F1EventDrsEnabled{}),
        event_of("DRSD", F1EventDrsDisabled{2}),
        event_of("TMPT", F1EventTeamMateInPits{11}),
        event_of("CHQF", F1EventChequeredFlag{}),
        event_of("RCWN", F1EventRaceWinner{9}),
        event_of("PENA", F1EventPenalty{16, 41, 1, 255, 255, 12, 255}),
        event_of("SPTP", F1EventSpeedTrap{2, 306.09f}),
        event_of("STLG", F1EventStartLights{5}),
        event_of("LGOT", F1EventLightsOut{}),
        event_of("DTSV", F1EventDriveThroughServed{4}),
        event_of("SGSV", F1EventStopGoServed{6, 9.9f}),
        event_of("FLBK", F1EventFlashback{57980, 1201.278f}),
        event_of("BUTN", F1EventButtons{0x80000001u}),
        event_of("RDFL", F1EventRedFlag{}),
        event_of("OVTK", F1EventOvertake{5, 18}),
        event_of("SCAR", F1EventSafetyCar{1, 2}),
        event_of("COLL",
                 F1EventCollision{9, 19, is_2026 ? std::optional<std::uint8_t>(3) : std::nullopt}),
        event_of("PMEN", F1EventPlain{{'P', 'M', 'E', 'N'}}),
        event_of("PMDI", F1EventPlain{{'P', 'M', 'D', 'I'}}),
        event_of("OVEN", F1EventPlain{{'O', 'V', 'E', 'N'}}),
        event_of("OVDI", F1EventPlain{{'O', 'V', 'D', 'I'}}),
        event_of("ZZZZ", F1EventUnknown{{'Z', 'Z', 'Z', 'Z'}}),
        event_of("sta\0", F1EventUnknown{{'s', 't', 'a', '\0'}}),
    };
    for (const F1Event& event : events) {
      // The length is given because a code may contain a zero byte and has no terminator of its
      // own.
      SCOPED_TRACE(std::to_string(f.format) + " " + std::string(event.code.data(), 4));
      const F1Packet packet{f1_sample_header(f.format, kEventId), event};
      const auto decoded = f1_decode_packet(f1_encode_packet(packet));
      ASSERT_TRUE(decoded) << decoded.error();
      EXPECT_TRUE(std::get<F1Event>(decoded->body) == event);
    }
  }
}

TEST(f1_decode_packet, collision_severity_is_read_only_in_format_2026) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.format);
    std::vector<std::byte> d = zero_datagram(f.format, kEventId);
    const char code[] = "COLL";
    for (std::size_t i = 0; i < 4; ++i) put_u8(d, body_at(i), static_cast<std::uint8_t>(code[i]));
    put_u8(d, body_at(4), 9);
    put_u8(d, body_at(5), 19);
    // Written in both formats, so the empty result expected for 2025 shows that the decoder passes
    // over the byte even when it is set.
    put_u8(d, body_at(6), 2);
    const F1Packet packet = must_decode(d);
    const auto& e = std::get<F1EventCollision>(std::get<F1Event>(packet.body).detail);
    EXPECT_EQ(e.vehicle1_idx, 9);
    EXPECT_EQ(e.vehicle2_idx, 19);
    EXPECT_EQ(e.severity_class, f.format == 2026 ? std::optional<std::uint8_t>(2) : std::nullopt);
  }
}

TEST(f1_decode_packet, an_unknown_event_does_not_disturb_the_next_datagram) {
  // An unknown code is a successful decode with its own detail type, not an error. The second
  // decode then has to match its sample in full, which it would not if anything were left over
  // from the first.
  F1Packet unknown{f1_sample_header(2025, kEventId),
                   event_of("QQQQ", F1EventUnknown{{'Q', 'Q', 'Q', 'Q'}})};
  const auto first = f1_decode_packet(f1_encode_packet(unknown));
  ASSERT_TRUE(first) << first.error();
  EXPECT_TRUE(std::holds_alternative<F1EventUnknown>(std::get<F1Event>(first->body).detail));
  const F1Packet next = f1_sample_packet(2025, kLapDataId);
  const auto second = f1_decode_packet(f1_encode_packet(next));
  ASSERT_TRUE(second) << second.error();
  EXPECT_TRUE(*second == next);
}

TEST(f1_decode_packet, lists_with_a_count_keep_their_leading_part) {
  // Session history: 3 laps and 1 stint sent out of 100 and 8 filled slots.
  F1Packet history = f1_sample_packet(2026, kSessionHistoryId);
  std::vector<std::byte> d = f1_encode_packet(history);
  // Body bytes 1 and 2 are the lap and stint counts. The filled records behind them stay in place,
  // so whatever lies beyond the counts must be dropped.
  put_u8(d, body_at(1), 3);
  put_u8(d, body_at(2), 1);
  auto decoded = f1_decode_packet(d);
  ASSERT_TRUE(decoded) << decoded.error();
  // Refers into decoded, so it must not be used once decoded is assigned again below.
  const auto& h = std::get<F1SessionHistory>(decoded->body);
  const auto& want = std::get<F1SessionHistory>(history.body);
  ASSERT_EQ(h.laps.size(), 3u);
  ASSERT_EQ(h.tyre_stints.size(), 1u);
  EXPECT_EQ(h.laps[2], want.laps[2]);
  EXPECT_EQ(h.tyre_stints[0], (F1TyreStint{18, 18, 9}));
  put_u8(d, body_at(1), 200);  // more than the 100 slots
  put_u8(d, body_at(2), 9);
  decoded = f1_decode_packet(d);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(std::get<F1SessionHistory>(decoded->body).laps.size(), 100u);
  EXPECT_EQ(std::get<F1SessionHistory>(decoded->body).tyre_stints.size(), 8u);

  // Lap positions: rows as many as the lap count, at most 50.
  for (const Format& f : kFormats) {
    std::vector<std::byte> lp = f1_encode_packet(f1_sample_packet(f.format, kLapPositionsId));
    for (const auto& [sent, kept] :
         {std::pair{0, 0}, std::pair{1, 1}, std::pair{50, 50}, std::pair{60, 50}}) {
      SCOPED_TRACE(std::to_string(f.format) + " laps " + std::to_string(sent));
      // The same buffer serves each count. The decoder gets it as const input, so the rows are
      // still there when the count goes up from 0 to 50, and 60 is capped at 50.
      put_u8(lp, body_at(0), static_cast<std::uint8_t>(sent));
      const auto lap_positions = f1_decode_packet(lp);
      ASSERT_TRUE(lap_positions) << lap_positions.error();
      const auto& rows = std::get<F1LapPositions>(lap_positions->body).rows;
      ASSERT_EQ(rows.size(), static_cast<std::size_t>(kept));
      // The lap count limits the number of rows, not their width: a row has one entry for each car
      // slot of the format.
      for (const auto& row : rows) EXPECT_EQ(row.size(), f1_car_slots(f.format));
    }
  }
}

}  // namespace
}  // namespace wendivalo::f1
