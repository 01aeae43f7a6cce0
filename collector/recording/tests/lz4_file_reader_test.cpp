/*
 * Holds the LZ4 reader against the LZ4 library and the lz4 command-line tool. The block test
 * compares the length worked out from a packed block with what the library decodes, for good
 * blocks and for damaged ones. The file tests pack generated content with the tool, then read and
 * skip through the result and compare it with the original; without the tool they are skipped. The
 * content comes from generators with fixed seeds, so a failure can be repeated.
 */
#include "collector/recording/lz4_file_reader.h"

#include <gtest/gtest.h>
#include <lz4.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "collector/recording/tests/recording_files.h"
#include "collector/testing/temp_folder.h"
#include "collector/tests/lz4_tool.h"

namespace wendivalo::collector {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

// Text that compresses to long matches and to literals both.
std::string mixed_content(std::size_t n) {
  std::string out;
  // The unsigned state wraps at 32 bits, which keeps the sequence the same on every run. Choices
  // use its upper bits, since the low bits of such a generator repeat after a few steps.
  std::uint32_t x = 12345;
  while (out.size() < n) {
    x = x * 1103515245u + 12345u;
    if ((x >> 16) % 3 == 0) {
      out.append(1 + (x >> 20) % 3000, '\0');
    } else {
      out += "{\"t_ms\":" + std::to_string(x % 100000) + ",\"endpoint\":\"/rest/x\"}\n";
    }
  }
  // The last piece usually runs past `n`, so the text is cut to the exact size, if need be in the
  // middle of a line.
  out.resize(n);
  return out;
}

// Reads until a call returns 0 bytes. A call may fill only part of the buffer, so just the first
// *n bytes are kept; the rest is left over from earlier calls. `piece` must not be 0, or the loop
// would stop at once with nothing read.
std::string read_all(const fs::path& path, std::size_t piece) {
  auto reader = lz4_file_open(path);
  EXPECT_TRUE(reader) << reader.error();
  std::string out;
  std::vector<std::byte> buf(piece);
  for (;;) {
    auto n = reader->read_some(buf);
    EXPECT_TRUE(n);
    if (!n || *n == 0) break;
    out.append(reinterpret_cast<const char*>(buf.data()), *n);
  }
  return out;
}

TEST(lz4_block_decoded_size, agrees_with_the_decoder_on_blocks_and_refuses_what_it_refuses) {
  for (std::size_t size : {std::size_t{1}, std::size_t{13}, std::size_t{300}, std::size_t{65536}}) {
    const std::string content = mixed_content(size);
    // Content that does not compress grows when packed; the bound leaves room for that, so packing
    // cannot fail for lack of space.
    std::vector<char> packed(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(size))));
    const int n = LZ4_compress_default(content.data(), packed.data(), static_cast<int>(size),
                                       static_cast<int>(packed.size()));
    ASSERT_GT(n, 0);
    const auto block =
        std::as_bytes(std::span<const char>(packed.data(), static_cast<std::size_t>(n)));
    // At size 65536 the content fills the limit exactly and must still be accepted. One byte less
    // of room must be refused for each size, down to a limit of 0 for the one-byte block.
    EXPECT_EQ(lz4_block_decoded_size(block, 65536, 0), size);
    EXPECT_FALSE(lz4_block_decoded_size(block, size - 1, 0)) << "does not fit";

    // Every block one byte off (changed, cut or longer) is refused, or
    // decodes to the length it measured: it never passes where the
    // decoder fails.
    std::vector<char> out(65536);
    std::vector<char> mutated;
    for (std::size_t at = 0; at < std::min<std::size_t>(n, 400); ++at) {
      // Variant 0 flips four bits, so the byte really changes. 0xFF, where it lands on a token,
      // announces longer literal and match lengths that go on in the next bytes. Variant 2 keeps
      // only the first `at` bytes, which is an empty block at 0, and variant 3 shifts everything
      // after the new byte.
      for (int variant = 0; variant < 4; ++variant) {
        mutated.assign(packed.data(), packed.data() + n);
        if (variant == 0) mutated[at] = static_cast<char>(mutated[at] ^ 0x5A);
        if (variant == 1) mutated[at] = static_cast<char>(0xFF);
        if (variant == 2) mutated.resize(at);
        if (variant == 3) mutated.insert(mutated.begin() + static_cast<std::ptrdiff_t>(at), '\x10');
        const auto measured =
            lz4_block_decoded_size(std::as_bytes(std::span<const char>(mutated)), out.size(), 0);
        if (!measured) continue;
        const int decoded =
            LZ4_decompress_safe(mutated.data(), out.data(), static_cast<int>(mutated.size()),
                                static_cast<int>(out.size()));
        // The decoder returns a negative number when it fails, so this comparison also catches a
        // length given for a block that cannot be decoded.
        ASSERT_EQ(decoded, static_cast<int>(*measured))
            << "size " << size << " at " << at << " variant " << variant;
      }
    }
  }
}

TEST(lz4_file_reader, reads_the_frames_the_lz4_tool_writes_in_every_form) {
  if (!testing::lz4_tool_present()) GTEST_SKIP() << "no lz4 tool";
  TempFolder tmp;
  // 700,000 bytes fill eleven blocks of 64 KiB or three of 256 KiB, but only one of 4 MiB. In the
  // linked form a block may copy from the one before it, so the reader has to keep earlier output.
  const std::string content = mixed_content(700'000);
  testing::put_file(tmp / "plain", content);
  struct Form {
    std::string_view what;
    std::string_view options;
  };
  const Form forms[] = {
      {"independent 64 KiB blocks", "-B4"},
      {"linked blocks", "-B4 -BD"},
      {"linked 4 MiB blocks", "-B7 -BD"},
      {"block checksums and the content size", "-B5 -BX --content-size"},
      {"no frame checksum, stored blocks for what does not compress", "-B4 --no-frame-crc -1"},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.what);
    const fs::path packed = tmp / "packed.lz4";
    // -f lets each form overwrite the packed file of the one before.
    const std::string command = "lz4 -q -f " + std::string(form.options) + " '" +
                                (tmp / "plain").string() + "' '" + packed.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Pieces of 100,000 bytes span a 64 KiB block boundary, while 777 does not divide the block
    // size, so reads also straddle boundaries at odd places.
    EXPECT_EQ(read_all(packed, 100'000), content);
    EXPECT_EQ(read_all(packed, 777), content);

    // Skipping lands where reading does.
    auto reader = lz4_file_open(packed);
    ASSERT_TRUE(reader);
    std::vector<std::byte> four(4);
    std::size_t at = 0;
    // The four-byte reads start at 10, 65,550, 265,554 and 265,561. The skips thus stay inside a
    // block, cross a boundary, pass over whole 64 KiB blocks and move by less than one read.
    for (std::size_t step :
         {std::size_t{10}, std::size_t{65536}, std::size_t{200'000}, std::size_t{3}}) {
      auto skipped = reader->skip(step);
      ASSERT_TRUE(skipped);
      ASSERT_EQ(*skipped, Lz4Read::complete);
      at += step;
      auto read = reader->read_exact(four);
      ASSERT_TRUE(read);
      ASSERT_EQ(*read, Lz4Read::complete);
      EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(four.data()), 4),
                content.substr(at, 4));
      at += 4;
    }
    // From 265,565 this asks for more than is left. Running out is reported as a value, not as an
    // error.
    auto past = reader->skip(content.size());
    ASSERT_TRUE(past);
    EXPECT_EQ(*past, Lz4Read::ended);
    // At the end the whole packed file counts as read, including what follows the last block.
    EXPECT_EQ(reader->file_bytes_read(), fs::file_size(packed));
  }
}

TEST(lz4_file_reader, stored_random_content_reads_back_and_skips) {
  if (!testing::lz4_tool_present()) GTEST_SKIP() << "no lz4 tool";
  TempFolder tmp;
  std::string content(300'000, '\0');
  std::uint32_t x = 7;
  for (char& c : content) {
    x = x * 1664525u + 1013904223u;
    // The top byte is used because the lowest one would repeat every 256 steps and compress well,
    // and then the blocks would not be stored as they are.
    c = static_cast<char>(x >> 24);
  }
  testing::put_file(tmp / "plain", content);
  const fs::path packed = tmp / "packed.lz4";
  ASSERT_EQ(
      std::system(
          ("lz4 -q -f -B4 '" + (tmp / "plain").string() + "' '" + packed.string() + "'").c_str()),
      0);
  EXPECT_EQ(read_all(packed, 4096), content);
  auto reader = lz4_file_open(packed);
  ASSERT_TRUE(reader);
  // This lands 3,393 bytes into the fourth 64 KiB block, past three whole ones. The byte read next
  // shows whether the position is right.
  ASSERT_TRUE(reader->skip(200'001));
  std::vector<std::byte> one(1);
  ASSERT_EQ(*reader->read_exact(one), Lz4Read::complete);
  EXPECT_EQ(static_cast<char>(one[0]), content[200'001]);
}

}  // namespace
}  // namespace wendivalo::collector
