/*
 * Tests the frame recording from both ends: what the writer stores, byte by byte, and what the
 * reader returns for whole, cut and damaged files. The helpers below parse and build records
 * without the frame writer or reader, so a mistake shared by those two would still show. Files go
 * through the LZ4 writer and reader in both cases. A record is 13 header bytes (time in 8, kind in
 * 1, payload length in 4, low byte first) and then the payload; kind 0 is a key, 1 a delta, 2 a
 * reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "base/files.h"
#include "collector/recording/ktf_reader.h"
#include "collector/recording/ktf_writer.h"
#include "collector/recording/lz4_file_reader.h"
#include "collector/recording/lz4_file_writer.h"
#include "collector/tests/lz4_tool.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::collector {
namespace {

using Bytes = std::vector<std::byte>;
using testing::TempFolder;

// Gives the same bytes for the same size and seed, so tests can rebuild an image instead of
// keeping it. The bytes come from the upper half of the generator's state, as the low bits of such
// a generator repeat after few steps.
Bytes pattern(std::size_t n, unsigned seed) {
  Bytes b(n);
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& v : b) {
    x = x * 1103515245u + 12345u;
    v = static_cast<std::byte>(x >> 16);
  }
  return b;
}

// Flips the bytes at the given positions. XOR with a non-zero value always changes a byte, but a
// position given twice is flipped back.
Bytes with_changes(Bytes b, std::initializer_list<std::size_t> at) {
  for (std::size_t i : at) b[i] ^= std::byte{0x5A};
  return b;
}

// The expected payload of a delta record. Both images must have the same length, as `b` is indexed
// by the size of `a`.
Bytes xor_of(const Bytes& a, const Bytes& b) {
  Bytes out(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) out[i] = a[i] ^ b[i];
  return out;
}

// One record as the file's content holds it, parsed here by hand.
struct Record {
  std::uint64_t time_us = 0;
  std::uint8_t kind = 0;
  Bytes payload;
  bool operator==(const Record&) const = default;
};

// `length` overrides the length field alone, so a header can claim a payload that does not follow.
Bytes record_bytes(std::uint64_t time_us, std::uint8_t kind, const Bytes& payload,
                   std::optional<std::uint32_t> length = std::nullopt) {
  Bytes out;
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::byte>(time_us >> (8 * i)));
  out.push_back(static_cast<std::byte>(kind));
  // Low byte first: a payload of 300 bytes is written as 44, 1, 0, 0, since 300 is 1 * 256 + 44.
  const std::uint32_t n = length.value_or(static_cast<std::uint32_t>(payload.size()));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>(n >> (8 * i)));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// Reads the decompressed content one byte at a time, so its size need not be known. A read error
// ends the loop like the end of the file does, and returns what was read before it.
Bytes file_content(const std::filesystem::path& path) {
  auto reader = lz4_file_open(path);
  EXPECT_TRUE(reader) << reader.error();
  Bytes content, chunk(1);
  while (reader) {
    auto r = reader->read_exact(chunk);
    if (!r || *r == Lz4Read::ended) break;
    content.push_back(chunk[0]);
  }
  return content;
}

std::vector<Record> raw_records(const std::filesystem::path& path) {
  const Bytes content = file_content(path);
  std::vector<Record> out;
  std::size_t at = 0;
  // Stops when no whole header is left; one to twelve spare bytes then fail the size check after
  // the loop.
  while (at + 13 <= content.size()) {
    Record r;
    // Each byte is widened to 64 bits before the shift, since the last one moves by 56.
    for (int i = 0; i < 8; ++i) r.time_us |= static_cast<std::uint64_t>(content[at + i]) << (8 * i);
    r.kind = static_cast<std::uint8_t>(content[at + 8]);
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(content[at + 9 + i]) << (8 * i);
    at += 13;
    r.payload.assign(content.begin() + static_cast<std::ptrdiff_t>(at),
                     content.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    out.push_back(std::move(r));
  }
  EXPECT_EQ(at, content.size()) << "content ends inside a record";
  return out;
}

// Returns nothing because the ASSERT macros need a void function. A failure in here leaves this
// helper only, and the calling test goes on.
void write_content(const std::filesystem::path& path, const Bytes& content) {
  auto file = lz4_file_create(path);
  ASSERT_TRUE(file) << file.error();
  ASSERT_TRUE(file->write(content));
  ASSERT_TRUE(file->finish());
}

// Uses EXPECT, unlike write_content, because it returns a value. The writer takes over the open
// file.
KtfWriter new_writer(const std::filesystem::path& path) {
  auto file = lz4_file_create(path);
  EXPECT_TRUE(file) << file.error();
  return ktf_writer_new(std::move(*file));
}

// What the reader gives for one record, flattened for comparisons.
struct Seen {
  std::uint64_t time_us = 0;
  bool reset = false;
  Bytes image;
  bool operator==(const Seen&) const = default;
};

// Frames read before an error are kept beside it, so a test can check how far the reader got.
struct ReadAll {
  std::vector<Seen> frames;
  std::optional<std::string> error;
};

ReadAll read_all(const std::filesystem::path& path) {
  ReadAll out;
  auto reader = ktf_reader_open(path);
  if (!reader) {
    out.error = reader.error();
    return out;
  }
  for (;;) {
    auto frame = ktf_next_frame(*reader);
    if (!frame) {
      out.error = frame.error();
      return out;
    }
    // The outer result tells of an error and the inner optional of the end of the recording, which
    // is why the frame is unwrapped twice before its kind is looked at.
    if (!*frame) return out;
    if (auto* image = std::get_if<KtfImage>(&**frame)) {
      out.frames.push_back({image->time_us, false, image->bytes});
    } else {
      out.frames.push_back({std::get<KtfReset>(**frame).time_us, true, {}});
    }
  }
}

TEST(ktf_writer_write_frame, stores_keys_deltas_and_skips_identical_images) {
  TempFolder tmp;
  const Bytes a = pattern(300, 1);
  const Bytes b = with_changes(a, {0, 17, 299});
  const Bytes c = with_changes(b, {5, 6});
  const Bytes d = pattern(120, 2);  // another length

  struct Step {
    std::uint64_t time_us;
    const Bytes* image;  // nullptr: a reset
    bool written;
  };
  const Step steps[] = {
      {0, &a, true},                   // the first image is a key frame
      {1'000, &a, false},              // identical within 10 s
      {2'000, &b, true},               // delta against a
      {3'000, &c, true},               // delta against b, not against the key
      {3'001, &d, true},               // a new length is a key one microsecond later
      {10'003'000, &d, false},         // 9,999,999 us after the key: still identical
      {10'003'001, &d, true},          // 10 s after the key: a key even though identical
      {10'004'000, nullptr, true},     // reset after images
      {10'005'000, &d, true},          // the first image after a reset is a key
  };
  KtfWriter writer = new_writer(tmp / "x.ktf");
  for (const Step& s : steps) {
    SCOPED_TRACE(s.time_us);
    // A reset gives no written flag to compare, so its record is checked only in the list at the
    // end.
    if (s.image == nullptr) {
      ASSERT_TRUE(ktf_writer_reset(writer, s.time_us));
      continue;
    }
    auto written = ktf_writer_write_frame(writer, s.time_us, *s.image);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(*written, s.written);
  }
  ASSERT_TRUE(ktf_writer_finish(writer));

  // Nine steps leave seven records, as the two identical images add none. The payload of the delta
  // at 3'000 is non-zero only at bytes 5 and 6; taken against the key image it would also be
  // non-zero at 0, 17 and 299.
  const std::vector<Record> want = {
      {0, 0, a},
      {2'000, 1, xor_of(b, a)},
      {3'000, 1, xor_of(c, b)},
      {3'001, 0, d},
      {10'003'001, 0, d},
      {10'004'000, 2, {}},
      {10'005'000, 0, d},
  };
  EXPECT_EQ(raw_records(tmp / "x.ktf"), want);
}

TEST(ktf_writer_reset, writes_a_record_only_when_there_is_a_reference) {
  TempFolder tmp;
  KtfWriter writer = new_writer(tmp / "x.ktf");
  ASSERT_TRUE(ktf_writer_reset(writer, 5));  // nothing recorded yet: nothing written
  ASSERT_TRUE(ktf_writer_write_frame(writer, 20'000'000, pattern(64, 3)));
  // Without this reset the image at 20'000'003 would be skipped: it equals the one recorded 3 us
  // earlier.
  ASSERT_TRUE(ktf_writer_reset(writer, 20'000'001));
  ASSERT_TRUE(ktf_writer_reset(writer, 20'000'002));  // the reference is gone already
  // last_key_us is kept, but the next image is a key anyway.
  ASSERT_TRUE(ktf_writer_write_frame(writer, 20'000'003, pattern(64, 3)));
  ASSERT_TRUE(ktf_writer_finish(writer));

  const Bytes content = file_content(tmp / "x.ktf");
  // Two key frames of 77 bytes with a bare 13-byte reset between them make 167; a record from
  // either of the other resets would add 13.
  EXPECT_EQ(content.size(), (13 + 64) + 13 + (13 + 64));
  const std::vector<Record> records = raw_records(tmp / "x.ktf");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1], (Record{20'000'001, 2, {}}));
  EXPECT_EQ(records[2].kind, 0);
}

TEST(ktf_writer_write_frame, refuses_an_image_over_the_record_limit) {
  TempFolder tmp;
  KtfWriter writer = new_writer(tmp / "x.ktf");
  const Bytes big(kKtfMaxRecordBytes + 1);
  auto written = ktf_writer_write_frame(writer, 0, big);
  ASSERT_FALSE(written);
  // A refused image must not become the reference, or a later delta would build on an image the
  // file does not hold. The writer can still be finished and leaves no record.
  EXPECT_FALSE(writer.has_reference);
  ASSERT_TRUE(ktf_writer_finish(writer));
  EXPECT_TRUE(raw_records(tmp / "x.ktf").empty());
}

TEST(ktf_next_frame, reads_back_image_for_image) {
  TempFolder tmp;
  KtfWriter writer = new_writer(tmp / "x.ktf");
  std::vector<Seen> want;
  Bytes image = pattern(70'000, 4);  // more than one 64 KiB block per image
  for (std::uint64_t i = 0; i < 60; ++i) {
    const std::uint64_t t = i * 400'000;  // key frames fall due on the way
    if (i == 25) {
      ASSERT_TRUE(ktf_writer_reset(writer, t));
      want.push_back({t, true, {}});
      continue;
    }
    if (i == 40) image = pattern(1'000, 5);
    // At i = 0 both positions are 0 and cancel out, which does no harm as the first image is a key
    // anyway. For every later i in this loop they differ, so no image equals the one before.
    image = with_changes(image, {i % image.size(), (i * 977) % image.size()});
    // The star reads the written flag, so a skipped image fails here and not just an error.
    ASSERT_TRUE(*ktf_writer_write_frame(writer, t, image));
    want.push_back({t, false, image});
    // Flushing at some steps ends blocks early, so records meet block borders in different places.
    if (i % 7 == 0) {
      ASSERT_TRUE(ktf_writer_flush(writer));
    }
  }
  ASSERT_TRUE(ktf_writer_finish(writer));

  const ReadAll got = read_all(tmp / "x.ktf");
  EXPECT_FALSE(got.error) << *got.error;
  EXPECT_EQ(got.frames, want);
}

// Recordings whose writer never finished: the run ended with an error, or the
// process died. Every cut of the file reads a prefix of the records, without
// an error; the records pushed before the cut are all there.
TEST(ktf_next_frame, reads_an_unfinished_file_up_to_its_last_whole_record) {
  TempFolder tmp;
  std::vector<Seen> want;
  std::vector<std::uint64_t> pushed_bytes;  // file size after each flush
  {
    KtfWriter writer = new_writer(tmp / "x.ktf");
    Bytes image = pattern(256, 6);
    for (std::uint64_t i = 0; i < 12; ++i) {
      image = with_changes(image, {i * 3, i * 5 + 1});
      ASSERT_TRUE(*ktf_writer_write_frame(writer, i * 1000, image));
      want.push_back({i * 1000, false, image});
      ASSERT_TRUE(ktf_writer_flush(writer));
      // The size includes the 4-byte end mark that the next push overwrites, so each push's
      // records end four bytes before this size.
      pushed_bytes.push_back(std::filesystem::file_size(tmp / "x.ktf"));
    }
    // Never flushed and too small to fill a block, so it must be missing when the file is read
    // back.
    ASSERT_TRUE(*ktf_writer_write_frame(writer, 99'000, pattern(256, 7)));  // pending only
    // dropped without finish
  }
  EXPECT_EQ(read_all(tmp / "x.ktf").frames, want) << "a dropped writer keeps what it pushed";

  auto whole = base::read_file(tmp / "x.ktf");
  ASSERT_TRUE(whole);
  std::set<std::size_t> cuts;  // every few bytes, and every byte around each push's end
  for (std::size_t cut = 0; cut <= whole->size(); cut += 5) cuts.insert(cut);
  for (std::uint64_t n : pushed_bytes) {
    // Runs from two bytes before the end mark to one byte past it, stopping at the file's own end.
    for (std::size_t cut = n - 6; cut <= n + 1 && cut <= whole->size(); ++cut) cuts.insert(cut);
  }
  cuts.insert(whole->size() - 4);  // no end mark
  for (std::size_t cut : cuts) {
    SCOPED_TRACE(cut);
    {
      // The inner block closes the stream, so the bytes are in the file before read_all opens it.
      // Each round truncates the file of the round before.
      std::ofstream out(tmp / "cut.ktf", std::ios::binary | std::ios::trunc);
      out.write(whole->data(), static_cast<std::streamsize>(cut));
    }
    const ReadAll got = read_all(tmp / "cut.ktf");
    ASSERT_FALSE(got.error) << *got.error;
    // Also guards the next line: std::equal with three iterators would run past `want` if more
    // frames came back.
    ASSERT_LE(got.frames.size(), want.size());
    EXPECT_TRUE(std::equal(got.frames.begin(), got.frames.end(), want.begin()));
    std::size_t whole_pushes = 0;
    // Counts the pushes that lie wholly before the cut. With sizes 100, 140 and 180 and a cut at
    // 150, two pushes are whole, so at least two frames must come back.
    for (std::uint64_t n : pushed_bytes) whole_pushes += n <= cut ? 1 : 0;
    // A push overwrites the previous end mark, so the records of all earlier
    // pushes precede any cut that keeps a push whole.
    EXPECT_GE(got.frames.size(), whole_pushes);
  }
}

TEST(ktf_next_frame, reports_damaged_recordings_with_their_texts) {
  const Bytes four = pattern(4, 8);
  struct Row {
    const char* name;
    Bytes content;
    // Counts resets as well as images, since read_all lists both; the row with a delta after a
    // reset therefore expects 2.
    std::size_t frames_before;
    std::string error;
  };
  const auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  // In the last row no payload follows the header, so the length must be refused from the header
  // alone and not by trying to read that much.
  const Row rows[] = {
      {"delta first", record_bytes(1, 1, four), 0, "delta without key frame"},
      {"delta after a reset",
       cat({record_bytes(1, 0, four), record_bytes(2, 2, {}), record_bytes(3, 1, four)}), 2,
       "delta without key frame"},
      {"delta of another length", cat({record_bytes(1, 0, four), record_bytes(2, 1, pattern(5, 9))}),
       1, "delta length mismatch"},
      {"kind 7", cat({record_bytes(1, 0, four), record_bytes(2, 7, four)}), 1,
       "unknown frame kind 7"},
      {"length over 64 MiB", record_bytes(1, 0, {}, kKtfMaxRecordBytes + 1), 0,
       "damaged record: length 67108865 is over the 67108864 byte limit"},
  };
  TempFolder tmp;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    write_content(tmp / "x.ktf", row.content);
    const ReadAll got = read_all(tmp / "x.ktf");
    EXPECT_EQ(got.frames.size(), row.frames_before);
    ASSERT_TRUE(got.error);
    EXPECT_EQ(*got.error, row.error);
  }
}

TEST(ktf_read_frame_header, reports_resets_and_steps_over_payloads) {
  TempFolder tmp;
  Bytes content;
  // The first payload is larger than one 64 KiB block, so stepping over it has to cross a block
  // border and still land on the next header.
  for (const Bytes& r : {record_bytes(7, 1, pattern(90'000, 1)),  // a delta first: not checked
                         record_bytes(8, 0, pattern(10, 2)), record_bytes(9, 2, {}),
                         record_bytes(10, 9, pattern(3, 3))}) {  // nor is the kind
    content.insert(content.end(), r.begin(), r.end());
  }
  write_content(tmp / "x.ktf", content);
  auto reader = ktf_reader_open(tmp / "x.ktf");
  ASSERT_TRUE(reader);
  std::vector<std::pair<std::uint64_t, bool>> got;
  for (;;) {
    auto h = ktf_read_frame_header(*reader);
    ASSERT_TRUE(h) << h.error();
    if (!*h) break;
    got.push_back({(*h)->time_us, (*h)->reset});
  }
  // The delta without a key and the unknown kind 9 are listed like the others; only a reset sets
  // the flag.
  const std::vector<std::pair<std::uint64_t, bool>> want = {
      {7, false}, {8, false}, {9, true}, {10, false}};
  EXPECT_EQ(got, want);

  // A payload cut short ends the scan quietly.
  Bytes cut = record_bytes(1, 0, pattern(10, 4));
  // Leaves 22 of 23 bytes: a whole header and nine of its ten payload bytes. The scan then gives
  // no header and no error, as at a normal end.
  cut.resize(cut.size() - 1);
  write_content(tmp / "cut.ktf", cut);
  auto cut_reader = ktf_reader_open(tmp / "cut.ktf");
  ASSERT_TRUE(cut_reader);
  auto h = ktf_read_frame_header(*cut_reader);
  ASSERT_TRUE(h);
  EXPECT_FALSE(*h);
}

// The function is given a folder and picks the file name f1.ktf itself. A missing folder is an
// error and is not created.
TEST(ktf_file_create, names_the_file_in_its_error) {
  TempFolder tmp;
  auto file = ktf_file_create(tmp / "missing-folder");
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error(), "creating f1.ktf: No such file or directory");
  auto made = ktf_file_create(tmp.path());
  ASSERT_TRUE(made) << made.error();
  EXPECT_TRUE(std::filesystem::exists(tmp / "f1.ktf"));
}

// Checks the files with an independent decoder, in each state a writer can leave them in. Every
// writer but the open one is destroyed by the end of its block, before the tool reads its file.
TEST(lz4_tool, accepts_every_recording_state) {
  if (!testing::lz4_tool_present()) GTEST_SKIP() << "the lz4 command-line tool is not installed";
  TempFolder tmp;
  {  // finished without a record: an empty frame
    KtfWriter w = new_writer(tmp / "empty.ktf");
    ASSERT_TRUE(ktf_writer_finish(w));
  }
  {  // finished
    KtfWriter w = new_writer(tmp / "finished.ktf");
    for (std::uint64_t i = 0; i < 30; ++i) {
      // The seed cycles through 0, 1 and 2, so neighbouring images differ and none is skipped; the
      // 30 frames counted at the end depend on that. The times reach 14.5 s, past the 10 s after
      // which a key frame is due.
      ASSERT_TRUE(ktf_writer_write_frame(w, i * 500'000, pattern(100'000, static_cast<unsigned>(i % 3))));
    }
    ASSERT_TRUE(ktf_writer_finish(w));
  }
  {  // flushed, still open
    KtfWriter w = new_writer(tmp / "open.ktf");
    ASSERT_TRUE(ktf_writer_write_frame(w, 1, pattern(1'000, 1)));
    ASSERT_TRUE(ktf_writer_flush(w));
    // Still held by the encoder while the tool reads the file, which must be a complete frame
    // without it.
    ASSERT_TRUE(ktf_writer_write_frame(w, 2, pattern(1'000, 2)));
    EXPECT_TRUE(testing::lz4_tool_accepts(tmp / "open.ktf"));
    ASSERT_TRUE(ktf_writer_finish(w));
  }
  {  // dropped with a pending block
    KtfWriter w = new_writer(tmp / "dropped.ktf");
    ASSERT_TRUE(ktf_writer_write_frame(w, 1, pattern(150'000, 1)));
    // The two records hold 300,026 bytes: four full blocks of 65,536 and 37,882 bytes more, which
    // are lost with the writer. The file stays a valid frame although it ends inside the second
    // record.
    ASSERT_TRUE(ktf_writer_write_frame(w, 2, pattern(150'000, 2)));
  }
  for (const char* name : {"empty.ktf", "finished.ktf", "dropped.ktf"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(testing::lz4_tool_accepts(tmp / name));
  }
  EXPECT_TRUE(read_all(tmp / "empty.ktf").frames.empty());
  EXPECT_EQ(read_all(tmp / "finished.ktf").frames.size(), 30u);
}

}  // namespace
}  // namespace wendivalo::collector
