// A full chunk of the player's trace held packed, losslessly: every float
// comes back bit for bit (NaN payloads, -0, denormals). Each column of a row
// is turned into a 32-bit residual against the same column of the rows
// before it, either the XOR with the last row's bits or the difference from
// the line through the last two (better for steady counters such as the
// times); the chunk takes, per column, whichever packs smaller. A residual
// is kept as a nibble naming its run of non-zero bytes, then those bytes:
// telemetry moves smoothly, so sign, exponent and top mantissa bits repeat
// and a column that holds still costs half a byte.
//
//   SampleChunk packed = sample_chunk_encode(rows);  // or a share a step:
//   SampleChunkPacker packer = sample_chunk_packer(rows);
//   while (!sample_chunk_pack_some(packer, 64)) next_step();
//   SampleChunkReader reader{&packer.chunk};
//   while (reader.row < packer.chunk.rows) use(sample_chunk_next(reader));
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace wendivalo::engine {

// One row of the player's trace, at most ten a second, in this order: seconds
// since the attempt began, index of its lap in the attempt's `laps`, seconds
// into the lap, speed km/h, throttle, brake, steering, gear, engine rpm,
// world x, world z.
using TrackerSample = std::array<float, 11>;

struct SampleChunk {
  std::uint32_t rows = 0;
  std::uint16_t predicted = 0;  // bit c: column c is kept against the line, not XOR
  // The largest first column (time) of the rows, NaN left out; -inf when
  // none: a cut finds its place without unpacking a chunk that lies before.
  float time_max = 0;
  std::vector<std::uint8_t> bytes;  // rows * 11 nibbles, then the residuals' bytes
};

// The place of a reader in a chunk: `row` rows read, the next one's bytes at
// `at`, and the bits of the last two rows read.
struct SampleChunkReader {
  const SampleChunk* chunk = nullptr;
  std::uint32_t row = 0;
  std::size_t at = 0;
  std::array<std::uint32_t, 11> last{};
  std::array<std::uint32_t, 11> before_last{};
};

// Packs a chunk a share of rows at a time, so that no one step pays for it
// whole: a first pass over the rows weighs both ways of each column, a
// second writes them. `rows` must stay put until it is done.
struct SampleChunkPacker {
  std::span<const TrackerSample> rows;
  bool weighed = false;  // the first pass is over
  std::size_t done = 0;  // rows through the pass under way
  std::array<std::size_t, 11> xor_bytes{};
  std::array<std::size_t, 11> line_bytes{};
  std::array<std::uint32_t, 11> last{};
  std::array<std::uint32_t, 11> before_last{};
  std::size_t at = 0;  // where the second pass writes next
  SampleChunk chunk;
};

SampleChunkPacker sample_chunk_packer(std::span<const TrackerSample> rows);

// Goes on by up to `rows` rows of the passes; true once `packer.chunk` is
// whole.
bool sample_chunk_pack_some(SampleChunkPacker& packer, std::size_t rows);

// All at once.
SampleChunk sample_chunk_encode(std::span<const TrackerSample> rows);

// The next row; reader.row < reader.chunk->rows.
TrackerSample sample_chunk_next(SampleChunkReader& reader);

// Every row, in order, appended to `out`.
void sample_chunk_decode(const SampleChunk& chunk, std::vector<TrackerSample>& out);

}  // namespace wendivalo::engine
