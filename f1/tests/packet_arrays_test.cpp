/*
 * Checks how the repeated records in a packet are read, both the values and where the reader
 * stands afterwards. The reader tests write a body, put it behind a zero header in a Datagram and
 * read it through f1_packet_reader, which starts after the header. The position matters because a
 * record read at the wrong size would shift every field after it. Running off the end does not
 * stop a reader: it yields zeros and sets a flag that stays set, so one look at the flag after the
 * last read is enough.
 */
#include "f1/packet_arrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "f1/testing/byte_writer.h"

namespace wendivalo::f1 {
namespace {

using testing::ByteWriter;

// A reader over `body` behind a zero header, as the decoder hands it over.
struct Datagram {
  // The vector starts out zeroed at full size, so only the body has to be copied in and the header
  // stays zero.
  explicit Datagram(const ByteWriter& body) : bytes(kHeaderSize + body.size()) {
    std::copy(body.bytes().begin(), body.bytes().end(), bytes.begin() + kHeaderSize);
  }
  std::vector<std::byte> bytes;
};

// Writes one 14-byte lap entry: 4 + 2 + 1 + 2 + 1 + 2 + 1 + 1. Sectors two and three are fixed at
// 25000 ms with 0 minutes and 1 ms with 2 minutes.
void write_lap(ByteWriter& w, std::uint32_t lap_ms, std::uint16_t s1_ms, std::uint8_t s1_min,
               std::uint8_t flags) {
  w.u32(lap_ms);
  w.u16(s1_ms);
  w.u8(s1_min);
  w.u16(25000);
  w.u8(0);
  w.u16(1);
  w.u8(2);
  w.u8(flags);
}

TEST(f1_read_lap_history, rebuilds_sector_times_from_minutes_and_milliseconds) {
  ByteWriter w;
  write_lap(w, 92345, 12345, 1, 0x0f);
  const Datagram d(w);
  PacketReader r = f1_packet_reader(d.bytes);
  const F1LapHistory laps = f1_read_lap_history(r, 0, 1);
  ASSERT_EQ(laps.size(), 1u);
  // Sector one is 12345 + 1 * 60000 = 72345 and sector three is 1 + 2 * 60000 = 120001.
  EXPECT_EQ(laps[0], (F1LapHistoryEntry{92345, 72345, 25000, 120001, 0x0f}));
  EXPECT_EQ(r.position(), kHeaderSize + 14);
  EXPECT_FALSE(r.overrun());
}

TEST(f1_read_lap_history, reads_every_entry_asked_for_whatever_the_lap_count) {
  // Three real laps, then slots holding whatever the game left there.
  ByteWriter w;
  for (std::uint32_t i = 0; i < 100; ++i) write_lap(w, i < 3 ? 90000 + i : 7, 0, 0, 1);
  const Datagram d(w);
  PacketReader r = f1_packet_reader(d.bytes);
  const F1LapHistory laps = f1_read_lap_history(r, 0, 100);
  ASSERT_EQ(laps.size(), 100u);
  EXPECT_EQ(laps[2].lap_ms, 90002u);
  // The leftover slots come back like real laps, so the caller has to apply the lap count itself.
  EXPECT_EQ(laps[3].lap_ms, 7u);
  EXPECT_EQ(laps[99].lap_ms, 7u);
  EXPECT_EQ(r.position(), kHeaderSize + 1400);
  // The largest sector time fits the 32-bit count: 65535 ms + 255 minutes.
  ByteWriter big;
  write_lap(big, 0, 65535, 255, 0);
  const Datagram d2(big);
  PacketReader r2 = f1_packet_reader(d2.bytes);
  // This comes to 15365535 ms, far more than the 16 bits that the milliseconds take in the packet.
  EXPECT_EQ(f1_read_lap_history(r2, 0, 1)[0].sector1_ms, 65535u + 255u * 60000u);
}

TEST(f1_read_forecast_samples, keeps_six_bytes_and_drops_the_temperature_changes) {
  ByteWriter w;
  // The fifth and seventh bytes, 255 and 0, are the temperature changes; they are missing from the
  // expected sample.
  for (std::uint8_t b : {0, 5, 3, 30, 255, 22, 0, 40}) w.u8(b);
  for (std::uint8_t b : {1, 10, 2, 226, 1, 246, 2, 0}) w.u8(b);  // -30 and -10 C
  const Datagram d(w);
  PacketReader r = f1_packet_reader(d.bytes);
  const F1ForecastSamples samples = f1_read_forecast_samples(r, 0, 2);
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0], (F1ForecastRaw{0, 5, 3, 30, 22, 40}));
  // The temperatures are signed bytes: 226 - 256 = -30 and 246 - 256 = -10.
  EXPECT_EQ(samples[1], (F1ForecastRaw{1, 10, 2, -30, -10, 0}));
  // Two samples of 8 bytes each: the dropped bytes are still passed over.
  EXPECT_EQ(r.position(), kHeaderSize + 16);
}

TEST(f1_read_lap_positions, reads_rows_of_one_byte_per_car_slot) {
  ByteWriter w;
  for (std::size_t row = 0; row < 3; ++row) {
    // The value names its place, so 121 is row 1, slot 21. The largest, 221, still fits a byte.
    for (std::size_t slot = 0; slot < 22; ++slot) w.u8(static_cast<std::uint8_t>(row * 100 + slot));
  }
  const Datagram d(w);
  PacketReader r = f1_packet_reader(d.bytes);
  const F1LapPositionRows rows = f1_read_lap_positions(r, 22, 0, 3);
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_EQ(rows[2].size(), 22u);
  EXPECT_EQ(rows[0][0], 0);
  EXPECT_EQ(rows[1][21], 121);
  EXPECT_EQ(rows[2][5], 205);
  EXPECT_EQ(r.position(), kHeaderSize + 66);
}

TEST(f1_zip_tyre_stints, pairs_the_three_arrays_up_to_the_count_capped_at_eight) {
  const std::array<std::uint8_t, 8> actual = {16, 17, 18, 19, 20, 21, 22, 16};
  const std::array<std::uint8_t, 8> visual = {16, 17, 18, 7, 8, 16, 17, 18};
  const std::array<std::uint8_t, 8> end_laps = {3, 9, 15, 20, 25, 30, 35, 40};
  struct Row {
    std::size_t count, kept;
  };
  // The count of 10 is more than the arrays hold and must be cut to 8 rather than read past their
  // ends.
  for (const Row row : {Row{0, 0}, Row{2, 2}, Row{8, 8}, Row{10, 8}}) {
    SCOPED_TRACE(row.count);
    const F1TyreStints stints = f1_zip_tyre_stints(actual, visual, end_laps, row.count);
    ASSERT_EQ(stints.size(), row.kept);
    for (std::size_t i = 0; i < row.kept; ++i) {
      EXPECT_EQ(stints[i], (F1TyreStint{actual[i], visual[i], end_laps[i]}));
    }
  }
}

TEST(PacketReader, an_overrun_yields_zero_and_stays_set) {
  ByteWriter w;
  w.u16(0xBEEF);
  const Datagram d(w);
  PacketReader r = f1_packet_reader(d.bytes);
  EXPECT_EQ(r.u32(), 0u);  // only two bytes left
  EXPECT_TRUE(r.overrun());
  EXPECT_EQ(r.u8(), 0u);  // the bytes are there, but the flag holds
  EXPECT_FALSE(r.flag());
  EXPECT_TRUE(r.overrun());

  // Readers that run off the end keep going and leave the flag set.
  PacketReader r2 = f1_packet_reader(d.bytes);
  const F1LapHistory laps = f1_read_lap_history(r2, 0, 3);
  // The list has its full length even though the data ran out, so its size proves nothing; only
  // the flag does.
  EXPECT_EQ(laps.size(), 3u);
  EXPECT_EQ(laps[0].lap_ms, 0u);
  EXPECT_TRUE(r2.overrun());

  // A datagram shorter than the header overruns at once.
  const std::vector<std::byte> short_datagram(10, std::byte{1});
  EXPECT_TRUE(f1_packet_reader(short_datagram).overrun());
}

TEST(RecordReader, reads_its_record_and_flags_a_read_past_it_on_the_packet) {
  ByteWriter w;
  w.u16(0x1234);
  w.u16(0x5678);
  w.u8(9);
  const Datagram d(w);
  PacketReader packet = f1_packet_reader(d.bytes);
  {
    RecordReader<4> rec(packet);
    EXPECT_EQ(packet.position(), kHeaderSize + 4);  // moved past the record at once
    EXPECT_EQ(rec.u16(), 0x1234);
    EXPECT_EQ(rec.u16(), 0x5678);
    EXPECT_FALSE(packet.overrun());
    EXPECT_EQ(rec.u8(), 0);  // the next byte belongs to the packet, not the record
    EXPECT_TRUE(packet.overrun());
  }
  // A record the packet cannot supply reads as zeros.
  PacketReader short_packet = f1_packet_reader(d.bytes);
  // Leaves two of the body's five bytes, too few for the 4-byte record.
  short_packet.skip(3);
  RecordReader<4> rec(short_packet);
  EXPECT_TRUE(short_packet.overrun());
  // The two bytes left are not zero, yet they are not handed out: a record that is cut short reads
  // as zeros throughout.
  EXPECT_EQ(rec.u16(), 0u);
  const std::span<const std::byte> rest = rec.bytes(2);
  // The span still has the length asked for, so a caller can index it before looking at the flag.
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[1], std::byte{0});
}

}  // namespace
}  // namespace wendivalo::f1
