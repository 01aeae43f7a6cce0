#include "engine/session/sample_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace wendivalo::engine {
namespace {

constexpr std::size_t kChunk = SampleRows::kChunkRows;
using RowBits = std::array<std::uint32_t, 11>;

RowBits bits_of(const TrackerSample& row) { return std::bit_cast<RowBits>(row); }
float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// A lap of a car at speed: times in steady steps, the rest moving smoothly.
TrackerSample driven_row(std::size_t i) {
  const float t = static_cast<float>(i) * 0.1f;
  const double a = static_cast<double>(i) * 0.013;
  return {t,
          static_cast<float>(i / 900),
          std::fmod(t, 90.0f),
          static_cast<float>(180 + 60 * std::sin(a)),
          static_cast<float>(std::max(0.0, std::sin(a))),
          static_cast<float>(std::max(0.0, -std::sin(a))),
          static_cast<float>(0.3 * std::cos(a * 3)),
          static_cast<float>(3 + (i / 40) % 4),
          static_cast<float>(7000 + 1500 * std::sin(a * 2)),
          static_cast<float>(-1200 + 800 * std::cos(a)),
          static_cast<float>(650 + 800 * std::sin(a))};
}

// Bits no smooth trace holds: NaNs with payloads of either sign, signalling
// ones, zeros of both signs, infinities, denormals, the extremes.
const std::vector<std::uint32_t> kHardBits = {
    0x7fc00000, 0x7fc00001, 0xffc12345, 0x7f800001, 0xffbfffff, 0x00000000,
    0x80000000, 0x7f800000, 0xff800000, 0x00000001, 0x807fffff, 0x00400000,
    0x7f7fffff, 0xff7fffff, 0x00800000, 0x3f800000, 0xbf800000};

// Rows of driven laps with hard values and random bits mixed in, every
// column in turn, some rows wholly random.
std::vector<TrackerSample> hard_rows(std::size_t count) {
  std::mt19937 random(48);
  std::vector<TrackerSample> rows;
  for (std::size_t i = 0; i < count; ++i) {
    TrackerSample row = driven_row(i);
    if (i % 7 == 0) row[i % 11] = from_bits(kHardBits[(i / 7) % kHardBits.size()]);
    if (i % 13 == 0) row[(i / 13) % 11] = from_bits(static_cast<std::uint32_t>(random()));
    if (i % 101 == 0) {
      for (float& v : row) v = from_bits(static_cast<std::uint32_t>(random()));
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<RowBits> walked(const SampleRows& rows) {
  std::vector<RowBits> out;
  for (const TrackerSample& row : rows) out.push_back(bits_of(row));
  return out;
}

std::vector<RowBits> bits_of_all(const std::vector<TrackerSample>& rows) {
  std::vector<RowBits> out;
  for (const TrackerSample& row : rows) out.push_back(bits_of(row));
  return out;
}

TEST(sample_chunk, packs_any_count_of_rows_back_bit_for_bit) {
  const std::vector<TrackerSample> rows = hard_rows(300);
  for (const std::size_t count :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{300}}) {
    const std::vector<TrackerSample> part(rows.begin(), rows.begin() + static_cast<long>(count));
    const SampleChunk packed = sample_chunk_encode(part);
    std::vector<TrackerSample> back;
    sample_chunk_decode(packed, back);
    EXPECT_EQ(bits_of_all(back), bits_of_all(part)) << count;
  }
}

TEST(sample_chunk, the_time_bound_leaves_nan_out) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<TrackerSample> rows = {{1.5f}, {nan}, {7.25f}, {-3}};
  EXPECT_EQ(sample_chunk_encode(rows).time_max, 7.25f);
  const std::vector<TrackerSample> no_time = {{nan}};
  EXPECT_EQ(sample_chunk_encode(no_time).time_max, -std::numeric_limits<float>::infinity());
}

// Every way of reading gives back the bits pushed, in packed chunks and in
// the plain last one: walking, operator[] onwards, backwards and at random,
// at(), front() and back().
TEST(sample_rows, hands_back_every_bit_across_chunk_edges) {
  const std::vector<TrackerSample> model = hard_rows(3 * kChunk + 123);
  const SampleRows rows(model);
  ASSERT_EQ(rows.size(), model.size());
  EXPECT_EQ(walked(rows), bits_of_all(model));
  for (std::size_t i = 0; i < model.size(); i += 5)
    ASSERT_EQ(bits_of(rows[i]), bits_of(model[i])) << i;
  for (std::size_t i = model.size(); i-- > 0;) {
    ASSERT_EQ(bits_of(rows[i]), bits_of(model[i])) << i;
    i -= std::min<std::size_t>(i, 96);  // each step back unpacks from the chunk's start
  }
  std::mt19937 random(7);
  for (int k = 0; k < 300; ++k) {
    const std::size_t i = random() % model.size();
    ASSERT_EQ(bits_of(rows.at(i)), bits_of(model[i])) << i;
  }
  EXPECT_EQ(bits_of(rows.front()), bits_of(model.front()));
  EXPECT_EQ(bits_of(rows.back()), bits_of(model.back()));
  EXPECT_THROW((void)rows.at(model.size()), std::out_of_range);

  // Two walks at once, as a writer and a check would.
  auto a = rows.begin();
  auto b = rows.begin();
  for (std::size_t i = 0; i < kChunk + 10; ++i) ++a;
  for (std::size_t i = 0; i < 5; ++i) ++b;
  EXPECT_EQ(bits_of(*a), bits_of(model[kChunk + 10]));
  EXPECT_EQ(bits_of(*b), bits_of(model[5]));
  const auto kept = a++;
  EXPECT_EQ(bits_of(*kept), bits_of(model[kChunk + 10]));
  EXPECT_EQ(bits_of(*a), bits_of(model[kChunk + 11]));
}

// Copies taken along the way keep what the rows held then, whatever the
// rows do next: grow into new chunks, are cut inside a packed chunk (shared
// with copies), inside the full one still being packed, inside the plain
// one, at a chunk's edge, to nothing.
TEST(sample_rows, a_copy_keeps_what_the_rows_held_when_it_was_taken) {
  const std::vector<TrackerSample> source = hard_rows(4 * kChunk);
  SampleRows rows;
  std::vector<TrackerSample> model;
  std::vector<std::pair<SampleRows, std::vector<TrackerSample>>> copies;
  std::size_t next = 0;
  const auto grow = [&](std::size_t n) {
    for (std::size_t i = 0; i < n; ++i, ++next) {
      rows.push_back(source[next % source.size()]);
      model.push_back(source[next % source.size()]);
    }
    copies.emplace_back(rows, model);
  };
  const auto cut = [&](std::size_t n) {
    rows.resize(n);
    model.resize(n);
    copies.emplace_back(rows, model);
  };
  grow(2 * kChunk + 50);  // a packed chunk, a full one being packed, plain rows
  const SampleRows while_packing = rows;
  cut(2 * kChunk + 20);  // inside the plain chunk
  cut(kChunk + 17);      // inside the full chunk being packed
  grow(10);
  cut(kChunk);             // at a chunk's edge
  grow(3 * kChunk + 300);  // packs on: four packed chunks
  cut(2 * kChunk + 5);     // inside a packed chunk
  grow(kChunk + 200);
  cut(kChunk - 1);  // inside the first
  grow(3);
  cut(0);
  grow(5);
  cut(9);  // adds zero rows
  ASSERT_EQ(walked(rows), bits_of_all(model));
  for (const auto& [copy, held] : copies) {
    ASSERT_EQ(copy.size(), held.size());
    ASSERT_EQ(walked(copy), bits_of_all(held));
  }

  // A copy taken while a chunk was being packed packs it itself as it grows.
  SampleRows grown = while_packing;
  std::vector<TrackerSample> grown_model(source.begin(),
                                         source.begin() + static_cast<long>(2 * kChunk + 50));
  for (std::size_t i = 0; i < 2 * kChunk; ++i) {
    grown.push_back(source[i]);
    grown_model.push_back(source[i]);
  }
  EXPECT_EQ(walked(grown), bits_of_all(grown_model));
  EXPECT_EQ(walked(while_packing), bits_of_all(copies[0].second));

  // Assigned, moved and moved into, a list keeps or hands over its rows.
  SampleRows assigned;
  assigned = copies[0].first;
  EXPECT_EQ(walked(assigned), bits_of_all(copies[0].second));
  SampleRows moved = std::move(assigned);
  EXPECT_EQ(walked(moved), bits_of_all(copies[0].second));
  EXPECT_TRUE(assigned.empty());  // NOLINT(bugprone-use-after-move): left empty
  moved = std::move(rows);
  EXPECT_EQ(walked(moved), bits_of_all(model));
}

// operator[]'s place is dropped with the chunks a cut drops, even when a new
// chunk is packed where the old one lay.
TEST(sample_rows, reading_after_a_cut_sees_the_new_rows) {
  const std::vector<TrackerSample> first = hard_rows(3 * kChunk);
  SampleRows rows(first);  // two packed chunks, the third being packed
  EXPECT_EQ(bits_of(rows[kChunk + 5]), bits_of(first[kChunk + 5]));
  rows.resize(kChunk);
  std::vector<TrackerSample> model(first.begin(), first.begin() + static_cast<long>(kChunk));
  for (std::size_t i = 0; i < kChunk + 200; ++i) {
    TrackerSample row = driven_row(i + 50'000);
    rows.push_back(row);
    model.push_back(row);
  }
  EXPECT_EQ(bits_of(rows[kChunk + 5]), bits_of(model[kChunk + 5]));
  EXPECT_EQ(bits_of(rows[kChunk + 6]), bits_of(model[kChunk + 6]));
}

// Where a rewind cuts: the first row whose time is above the cut, as a scan
// from the first row finds it, also when times go back or are NaN.
TEST(sample_rows, count_not_after_finds_the_first_row_past_the_time) {
  std::vector<TrackerSample> model;
  for (std::size_t i = 0; i < 3 * kChunk + 40; ++i) model.push_back(driven_row(i));
  model[100][0] = std::numeric_limits<float>::quiet_NaN();
  model[kChunk + 3][0] = 2000.0f;   // a time far ahead, early in the second chunk
  model[2 * kChunk + 9][0] = 1.0f;  // one that went back
  const SampleRows rows(model);
  const auto scanned = [&](double cut) {
    std::size_t kept = 0;
    while (kept < model.size() && !(model[kept][0] > cut)) ++kept;
    return kept;
  };
  for (const double cut : {-1.0, 0.0, 0.05, 10.0, 409.5, 500.0, 1999.0, 2000.0, 1.0e9}) {
    EXPECT_EQ(rows.count_not_after(cut), scanned(cut)) << cut;
  }
  EXPECT_EQ(SampleRows().count_not_after(5), 0u);
}

// As lists of float rows compare: -0 equals 0, a NaN equals nothing.
TEST(sample_rows, compare_as_their_rows_do) {
  const std::vector<TrackerSample> model = hard_rows(kChunk + 200);  // one chunk packed
  std::vector<TrackerSample> finite = model;
  for (TrackerSample& row : finite) {
    for (float& v : row) {
      if (std::isnan(v)) v = 1;
    }
  }
  EXPECT_EQ(SampleRows(finite), SampleRows(finite));
  EXPECT_NE(SampleRows(model), SampleRows(model));  // it holds NaNs
  std::vector<TrackerSample> zeros = finite;
  zeros[3][2] = 0.0f;
  std::vector<TrackerSample> negative_zeros = finite;
  negative_zeros[3][2] = -0.0f;
  EXPECT_EQ(SampleRows(zeros), SampleRows(negative_zeros));
  std::vector<TrackerSample> other = finite;
  other[40][9] = std::nextafter(other[40][9], 1e9f);
  EXPECT_NE(SampleRows(finite), SampleRows(other));
  EXPECT_NE(SampleRows(finite),
            SampleRows(std::vector<TrackerSample>(finite.begin(), finite.end() - 1)));
}

// A driven trace packs to under half its plain size, beside the room kept
// for the plain chunk, once the pushes after the last full chunk packed it.
TEST(sample_rows, a_driven_trace_is_held_packed) {
  SampleRows rows;
  for (std::size_t i = 0; i < 8 * kChunk + 200; ++i) rows.push_back(driven_row(i));
  const std::size_t plain = rows.size() * sizeof(TrackerSample);
  const std::size_t room = kChunk * sizeof(TrackerSample);
  RecordProperty("bytes_held", static_cast<int>(rows.bytes_held()));
  EXPECT_LT(rows.bytes_held(), room + plain / 2);
}

}  // namespace
}  // namespace wendivalo::engine
