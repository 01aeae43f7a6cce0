#include "engine/session/sample_chunk.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

namespace wendivalo::engine {
namespace {

constexpr std::size_t kColumns = std::tuple_size_v<TrackerSample>;
using Bits = std::array<std::uint32_t, kColumns>;

// A nibble names the run of bytes of a residual that are not zero:
// lo * 4 + len - 1 for the run [lo, lo + len) of its four bytes, 15 for a
// zero residual.
constexpr std::uint8_t kZeroCode = 15;

struct ByteRun {
  std::uint32_t lo = 0;  // bytes below the run
  std::uint32_t len = 0;
};

ByteRun run_of(std::uint32_t residual) {
  const auto lo = static_cast<std::uint32_t>(std::countr_zero(residual)) / 8;
  const auto high = static_cast<std::uint32_t>(std::countl_zero(residual)) / 8;
  return residual == 0 ? ByteRun{0, 0} : ByteRun{lo, 4 - lo - high};
}

std::uint8_t code_of(ByteRun run) {
  return run.len == 0 ? kZeroCode : static_cast<std::uint8_t>(run.lo * 4 + run.len - 1);
}

// What a code reads: the bytes' shift and mask, and their count.
struct CodeRead {
  std::uint32_t shift = 0;
  std::uint32_t mask = 0;
  std::uint32_t len = 0;
};
constexpr std::array<CodeRead, 16> kReads = [] {
  std::array<CodeRead, 16> reads{};
  for (std::uint32_t lo = 0; lo < 4; ++lo) {
    for (std::uint32_t len = 1; lo + len <= 4; ++len) {
      reads[lo * 4 + len - 1] = {8 * lo, len == 4 ? 0xffffffffu : (1u << (8 * len)) - 1, len};
    }
  }
  return reads;
}();

// Residuals are stored and loaded four bytes at a time, little-endian, and
// the place moved on by their length (a zero residual's store included): the
// bytes end with room for one more.
constexpr std::size_t kSlack = 4;

void store_le(std::uint8_t* at, std::uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(at, &v, 4);
  } else {
    for (std::size_t k = 0; k < 4; ++k) at[k] = static_cast<std::uint8_t>(v >> (8 * k));
  }
}

std::uint32_t load_le(const std::uint8_t* at) {
  std::uint32_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, at, 4);
  } else {
    for (std::size_t k = 0; k < 4; ++k) v |= std::uint32_t{at[k]} << (8 * k);
  }
  return v;
}

std::uint32_t zigzag(std::uint32_t d) { return (d << 1) ^ (0u - (d >> 31)); }
std::uint32_t unzigzag(std::uint32_t z) { return (z >> 1) ^ (0u - (z & 1u)); }

// Unsigned arithmetic wraps, so the line's guess and its inverse are exact
// for any bits.
std::uint32_t residual_of(bool predicted, std::uint32_t bits, std::uint32_t last,
                          std::uint32_t before_last) {
  return predicted ? zigzag(bits - (2 * last - before_last)) : bits ^ last;
}

std::size_t nibble_bytes(std::size_t rows) { return (rows * kColumns + 1) / 2; }

}  // namespace

SampleChunkPacker sample_chunk_packer(std::span<const TrackerSample> rows) {
  SampleChunkPacker packer;
  packer.rows = rows;
  packer.chunk.rows = static_cast<std::uint32_t>(rows.size());
  packer.chunk.time_max = -std::numeric_limits<float>::infinity();
  return packer;
}

namespace {

// The first pass: the bytes each column takes either way, and the time bound.
void weigh(SampleChunkPacker& p, std::size_t end) {
  for (; p.done < end; ++p.done) {
    const TrackerSample& row = p.rows[p.done];
    if (row[0] > p.chunk.time_max) p.chunk.time_max = row[0];
    const Bits bits = std::bit_cast<Bits>(row);
    for (std::size_t c = 0; c < kColumns; ++c) {
      p.xor_bytes[c] += run_of(residual_of(false, bits[c], p.last[c], p.before_last[c])).len;
      p.line_bytes[c] += run_of(residual_of(true, bits[c], p.last[c], p.before_last[c])).len;
    }
    p.before_last = p.last;
    p.last = bits;
  }
}

// Between the passes: each column's way, and the bytes to write into.
void choose(SampleChunkPacker& p) {
  std::size_t payload = 0;
  for (std::size_t c = 0; c < kColumns; ++c) {
    if (p.line_bytes[c] < p.xor_bytes[c]) {
      p.chunk.predicted = static_cast<std::uint16_t>(p.chunk.predicted | (1u << c));
      payload += p.line_bytes[c];
    } else {
      payload += p.xor_bytes[c];
    }
  }
  p.at = nibble_bytes(p.rows.size());
  p.chunk.bytes.assign(p.at + payload + kSlack, 0);
  p.weighed = true;
  p.done = 0;
  p.last = {};
  p.before_last = {};
}

// The second pass: the nibbles, then the bytes.
void write(SampleChunkPacker& p, std::size_t end) {
  std::uint8_t* out = p.chunk.bytes.data();
  for (; p.done < end; ++p.done) {
    const Bits bits = std::bit_cast<Bits>(p.rows[p.done]);
    std::size_t nibble = p.done * kColumns;
    for (std::size_t c = 0; c < kColumns; ++c, ++nibble) {
      const bool predicted = ((p.chunk.predicted >> c) & 1u) != 0;
      const std::uint32_t residual = residual_of(predicted, bits[c], p.last[c], p.before_last[c]);
      const ByteRun run = run_of(residual);
      out[nibble / 2] =
          static_cast<std::uint8_t>(out[nibble / 2] | (code_of(run) << (4 * (nibble % 2))));
      store_le(out + p.at, residual >> (8 * run.lo));
      p.at += run.len;
    }
    p.before_last = p.last;
    p.last = bits;
  }
}

}  // namespace

bool sample_chunk_pack_some(SampleChunkPacker& packer, std::size_t rows) {
  const std::size_t count = packer.rows.size();
  if (!packer.weighed) {
    const std::size_t share = std::min(rows, count - packer.done);
    weigh(packer, packer.done + share);
    rows -= share;
    if (packer.done < count) return false;
    choose(packer);
  }
  write(packer, packer.done + std::min(rows, count - packer.done));
  return packer.done == count;
}

SampleChunk sample_chunk_encode(std::span<const TrackerSample> rows) {
  SampleChunkPacker packer = sample_chunk_packer(rows);
  while (!sample_chunk_pack_some(packer, rows.size())) {
  }
  return std::move(packer.chunk);
}

TrackerSample sample_chunk_next(SampleChunkReader& reader) {
  const SampleChunk& chunk = *reader.chunk;
  const std::uint8_t* in = chunk.bytes.data();
  if (reader.row == 0) reader.at = nibble_bytes(chunk.rows);
  std::size_t nibble = std::size_t{reader.row} * kColumns;
  Bits bits;
  for (std::size_t c = 0; c < kColumns; ++c, ++nibble) {
    const CodeRead read = kReads[(in[nibble / 2] >> (4 * (nibble % 2))) & 15u];
    const std::uint32_t residual = (load_le(in + reader.at) & read.mask) << read.shift;
    reader.at += read.len;
    bits[c] = ((chunk.predicted >> c) & 1u) != 0
                  ? unzigzag(residual) + (2 * reader.last[c] - reader.before_last[c])
                  : residual ^ reader.last[c];
  }
  reader.before_last = reader.last;
  reader.last = bits;
  ++reader.row;
  return std::bit_cast<TrackerSample>(bits);
}

void sample_chunk_decode(const SampleChunk& chunk, std::vector<TrackerSample>& out) {
  SampleChunkReader reader{&chunk};
  while (reader.row < chunk.rows) out.push_back(sample_chunk_next(reader));
}

}  // namespace wendivalo::engine
