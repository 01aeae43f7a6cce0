/*
 * Pins how a recording's frames are counted per minute and how that count is kept in
 * rate-cache.json beside the frame file. The counting tests put a frame file into a temporary
 * folder, call recording_minute_rates and compare both the result and the cache text found in the
 * folder afterwards. The size of shm.ktf in bytes ties a cache to its recording, so it is read
 * from disk once the recording is written. The last three tests leave the disk out and hold the
 * JSON writer and reader to exact texts and errors.
 */
#include "collector/records/rate_cache.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "collector/testing/shm_frames.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::collector {
namespace {

using testing::TempFolder;

// Step times are in microseconds, while the expected gaps are in milliseconds.
constexpr std::uint64_t kSecond = 1'000'000;
constexpr std::uint64_t kMinute = 60 * kSecond;

// One step of a recording: an image at `time_us`, or a reset.
using Step = testing::ShmStep;

void record(const std::filesystem::path& folder, const std::vector<Step>& steps) {
  testing::put_shm(folder, steps);
}

// Must be asked after `record`, since the size of the finished file is what a cache is matched by.
std::uint64_t shm_size(const std::filesystem::path& folder) {
  return std::filesystem::file_size(folder / "shm.ktf");
}

// A file that cannot be read comes back as no value, which lets a test tell a missing cache from
// an empty one.
std::optional<std::string> cache_text(const std::filesystem::path& folder) {
  auto bytes = base::read_file(folder / "rate-cache.json");
  if (!bytes) return std::nullopt;
  return *bytes;
}

TEST(recording_minute_rates, counts_frames_and_gaps_per_minute) {
  struct Row {
    std::string_view what;
    std::vector<Step> steps;
    std::vector<MinuteRate> want;
  };
  // A gap belongs to the minute of its later frame. In the first row the frames at 30.5 s and 125
  // s are 94.5 s apart, so minute 2 gets 94500 and minute 1 has no entry. In the second, the frame
  // at 125 s starts afresh after the reset at 61 s, and the next one, 0.25 s on, gives 250. Steps
  // of 1999 and 999 microseconds make 1 and 0 ms. After the step back from 10 s to 9 s, the next
  // gap runs from 9 s, hence 400.
  const Row rows[] = {
      {"minutes 0 and 2 hold frames, minute 1 none; a gap is measured across minutes",
       {{0}, {1 * kSecond}, {30'500'000}, {2 * kMinute + 5 * kSecond}, {2 * kMinute + 5'200'000}},
       {{0, 3, 29'500}, {2, 2, 94'500}}},
      {"a reset counts nothing, gives its minute an entry and breaks the gap",
       {{0},
        {1 * kSecond},
        {kMinute + kSecond, true},
        {2 * kMinute + 5 * kSecond},
        {2 * kMinute + 5'250'000}},
       {{0, 2, 1'000}, {1, 0, 0}, {2, 2, 250}}},
      {"the first frame has no gap; microseconds round down to whole ms",
       {{7 * kSecond}, {7 * kSecond + 1'999}, {7 * kSecond + 2'998}},
       {{0, 3, 1}}},
      {"a frame stamped before the one ahead of it has no gap",
       {{10 * kSecond}, {9 * kSecond}, {9 * kSecond + 400'000}},
       {{0, 3, 400}}},
      {"a reset alone in its minute", {{kMinute - 1}, {kMinute, true}}, {{0, 1, 0}, {1, 0, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new folder for each row keeps the cache of one row from answering for the next.
    TempFolder tmp;
    record(tmp.path(), row.steps);
    auto rate = recording_minute_rates(tmp.path());
    ASSERT_TRUE(rate) << rate.error();
    EXPECT_EQ(*rate, row.want);
    // The count is cached under the frame file's size.
    EXPECT_EQ(cache_text(tmp.path()), rate_cache_to_json(Cache{shm_size(tmp.path()), row.want}));
  }
}

TEST(recording_minute_rates, uses_the_cache_only_for_the_size_it_was_made_from) {
  TempFolder tmp;
  record(tmp.path(), {{0}, {2 * kSecond}});
  const std::uint64_t size = shm_size(tmp.path());
  const std::vector<MinuteRate> counted = {{0, 2, 2'000}};
  // Two frames could not give this list, so getting it back proves that the cache answered, and
  // getting `counted` proves that the frames were read again.
  const std::vector<MinuteRate> wrong = {{5, 99, 1}};
  const std::string counted_cache = rate_cache_to_json(Cache{size, counted});

  struct Row {
    std::string_view what;
    std::string cache;
    std::vector<MinuteRate> want;
    std::string cache_after;
  };
  const std::string matching = rate_cache_to_json(Cache{size, wrong});
  // An empty list is a full answer when the size matches; it is not taken for an absent cache.
  const std::string empty = rate_cache_to_json(Cache{size, {}});
  const Row rows[] = {
      {"a matching size is trusted, wrong minutes and all", matching, wrong, matching},
      {"an empty list with a matching size", empty, {}, empty},
      {"one byte more: counted again and replaced", rate_cache_to_json(Cache{size + 1, wrong}),
       counted, counted_cache},
      {"one byte less", rate_cache_to_json(Cache{size - 1, wrong}), counted, counted_cache},
      {"a cache that does not read", R"({"shm_bytes": -1, "rate": []})", counted, counted_cache},
      {"an empty cache file", "", counted, counted_cache},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Just the cache is replaced between rows; the frame file stays as it is, so `size` holds for
    // all of them.
    ASSERT_TRUE(base::write_file_atomic(tmp / "rate-cache.json", row.cache));
    auto rate = recording_minute_rates(tmp.path());
    ASSERT_TRUE(rate) << rate.error();
    EXPECT_EQ(*rate, row.want);
    EXPECT_EQ(cache_text(tmp.path()), row.cache_after);
  }

  // Without the frame file there is nothing to count and the cache stays.
  std::filesystem::remove(tmp / "shm.ktf");
  // The cache compared below is the one the last row left behind, so that row has to end with
  // `counted_cache`.
  auto none = recording_minute_rates(tmp.path());
  ASSERT_TRUE(none) << none.error();
  EXPECT_TRUE(none->empty());
  EXPECT_EQ(cache_text(tmp.path()), counted_cache);
}

TEST(recording_minute_rates, fails_on_a_damaged_record_and_caches_nothing) {
  TempFolder tmp;
  auto file = lz4_file_create(tmp / "shm.ktf");
  ASSERT_TRUE(file) << file.error();
  // A key frame header claiming a payload over the 64 MiB limit.
  std::vector<std::byte> header(kKtfHeaderBytes);
  const std::uint32_t length = kKtfMaxRecordBytes + 1;
  // Stores the length in bytes 9 to 12, lowest byte first: 67108865 is 0x04000001, so the bytes
  // are 01 00 00 04. No payload is written, and the expected error names the limit, so the length
  // has to be checked before a payload is read.
  for (int i = 0; i < 4; ++i) header[9 + i] = static_cast<std::byte>(length >> (8 * i));
  ASSERT_TRUE(file->write(header));
  ASSERT_TRUE(file->finish());
  auto rate = recording_minute_rates(tmp.path());
  ASSERT_FALSE(rate);
  EXPECT_EQ(rate.error(), "damaged record: length 67108865 is over the 67108864 byte limit");
  // A cache written here would match the size of the file, and the next call would return it as a
  // good count.
  EXPECT_EQ(cache_text(tmp.path()), std::nullopt);
}

TEST(rate_cache_to_json, writes_compact_keys_in_declaration_order) {
  // The size is the highest unsigned 64-bit value. Passed through a double it would round up to
  // 18446744073709551616, and the round trip would fail.
  const Cache cache{18446744073709551615u, {{0, 3, 29'500}, {2, 0, 0}}};
  const std::string text = rate_cache_to_json(cache);
  EXPECT_EQ(
      text,
      R"({"shm_bytes":18446744073709551615,"rate":[)"
      R"({"minute":0,"frames":3,"max_gap_ms":29500},{"minute":2,"frames":0,"max_gap_ms":0}]})");
  auto back = rate_cache_from_json(text);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, cache);
}

TEST(rate_cache_from_json, reads_both_forms_and_skips_unknown_keys) {
  const Cache want{12, {{1, 2, 3}}};
  // The three texts are objects with their keys turned round and unknown ones added, arrays read
  // by position, and an object that holds an array record and has blank lines behind it.
  for (
      std::string_view text : {
          R"({"rate": [{"max_gap_ms": 3, "frames": 2, "minute": 1, "x": null}], "shm_bytes": 12, "y": [1]})",
          R"([12, [[1, 2, 3]]])",
          "{\"shm_bytes\": 12, \"rate\": [[1, 2, 3]]}\n\r\n\t",
      }) {
    SCOPED_TRACE(text);
    auto cache = rate_cache_from_json(text);
    ASSERT_TRUE(cache) << cache.error();
    EXPECT_EQ(*cache, want);
  }
}

TEST(rate_cache_from_json, refuses_anything_but_unsigned_integers_and_whole_records) {
  struct Row {
    std::string_view text;
    std::string_view error;  // empty: only that it fails
  };
  // Whole values in a floating form, 1.0 and 1e3, are refused like text and null, and
  // 18446744073709551616 is one more than 64 bits hold. A missing key is reported at the opening
  // brace of the object without it: column 1 for `rate`, column 27 for the record that lacks
  // `max_gap_ms`.
  const Row rows[] = {
      {R"({"shm_bytes": -1, "rate": []})",
       "invalid value: integer `-1`, expected an unsigned 64-bit integer at line 1, column 15"},
      {R"({"shm_bytes": 1.0, "rate": []})",
       "invalid type: floating point `1.0`, expected an unsigned 64-bit integer at line 1, column "
       "15"},
      {R"({"shm_bytes": 1e3, "rate": []})", ""},
      {R"({"shm_bytes": 18446744073709551616, "rate": []})", ""},
      {R"({"shm_bytes": null, "rate": []})", ""},
      {R"({"shm_bytes": "1", "rate": []})", ""},
      {R"({"shm_bytes": 1})", "missing field `rate` at line 1, column 1"},
      {R"({"shm_bytes": 1, "rate": null})", ""},
      {R"({"shm_bytes": 1, "rate": {}})", ""},
      {R"({"shm_bytes": 1, "shm_bytes": 1, "rate": []})",
       "duplicate field `shm_bytes` at line 1, column 31"},
      {R"({"shm_bytes": 1, "rate": [{"minute": 0, "frames": 1}]})",
       "missing field `max_gap_ms` at line 1, column 27"},
      {R"({"shm_bytes": 1, "rate": [[0, 1]]})",
       "invalid length 2, expected 3 values at line 1, column 27"},
      {R"({"shm_bytes": 1, "rate": [[0, 1, 2, 3]]})", ""},
      {R"([1])", "invalid length 1, expected 2 values at line 1, column 1"},
      {R"([1, [], 2])", ""},
      {R"({"shm_bytes": 1, "rate": []} x)", "trailing characters at line 1, column 30"},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto cache = rate_cache_from_json(row.text);
    ASSERT_FALSE(cache);
    if (!row.error.empty()) {
      EXPECT_EQ(cache.error(), row.error);
    }
  }
}

}  // namespace
}  // namespace wendivalo::collector
