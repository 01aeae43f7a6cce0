/*
 * Turns a decompressed stream of records, each a fixed header and a payload, into images and
 * resets. Both ways of reading parse the header through one helper, then either decode the payload
 * or skip it. Decoding keeps the last full image in the reader, because a delta holds only the XOR
 * against it, so records must be read in order.
 */
#include "collector/recording/ktf_reader.h"

#include <fmt/format.h>

#include <array>
#include <span>
#include <utility>

#include "collector/recording/internal/xor_bytes.h"

namespace wendivalo::collector {
namespace {

struct RecordHeader {
  std::uint64_t time_us = 0;
  std::uint8_t kind = 0;
  std::uint32_t length = 0;
};

// The next header, nothing at the end of the data.
base::Result<std::optional<RecordHeader>> read_header(KtfReader& reader) {
  std::array<std::byte, kKtfHeaderBytes> bytes{};
  auto r = reader.decoder.read_exact(bytes);
  if (!r) return base::fail(r.error());
  if (*r == Lz4Read::ended) return std::optional<RecordHeader>{};
  RecordHeader h;
  for (int i = 0; i < 8; ++i) h.time_us |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  h.kind = static_cast<std::uint8_t>(bytes[8]);
  for (int i = 0; i < 4; ++i) h.length |= static_cast<std::uint32_t>(bytes[9 + i]) << (8 * i);
  // Checked before a payload buffer is sized from this field, so a damaged length cannot ask for
  // up to 4 GiB.
  if (h.length > kKtfMaxRecordBytes) {
    return base::fail(fmt::format("damaged record: length {} is over the {} byte limit", h.length,
                                  kKtfMaxRecordBytes));
  }
  return std::optional<RecordHeader>{h};
}

}  // namespace

base::Result<KtfReader> ktf_reader_open(const std::filesystem::path& path) {
  auto file = lz4_file_open(path);
  if (!file) return base::fail(file.error());
  return KtfReader{std::move(*file), {}, false};
}

base::Result<std::optional<KtfFrame>> ktf_next_frame(KtfReader& reader) {
  using Out = std::optional<KtfFrame>;
  auto header = read_header(reader);
  if (!header) return base::fail(header.error());
  if (!*header) return Out{};
  const RecordHeader h = **header;
  std::vector<std::byte> payload(h.length);
  auto r = reader.decoder.read_exact(payload);
  if (!r) return base::fail(r.error());
  // A last record cut short counts as the end of the recording, not as an error.
  if (*r == Lz4Read::ended) return Out{};
  switch (h.kind) {
    case static_cast<std::uint8_t>(KtfFrameKind::key):
      // Copied, because the payload itself moves out to the caller.
      reader.reference = payload;
      reader.has_reference = true;
      return Out{KtfImage{h.time_us, std::move(payload)}};
    case static_cast<std::uint8_t>(KtfFrameKind::delta):
      if (!reader.has_reference) return base::fail("delta without key frame");
      if (payload.size() != reader.reference.size()) return base::fail("delta length mismatch");
      // The XOR runs in place, so the result is also the base for the next delta: 0x0F with delta
      // 0x05 leaves 0x0A.
      internal::xor_bytes(reader.reference.data(), reader.reference.data(), payload.data(),
                          payload.size());
      return Out{KtfImage{h.time_us, reader.reference}};
    case static_cast<std::uint8_t>(KtfFrameKind::reset):
      // The old bytes stay, but deltas are refused until the next key frame.
      reader.has_reference = false;
      return Out{KtfReset{h.time_us}};
    default:
      return base::fail(fmt::format("unknown frame kind {}", h.kind));
  }
}

base::Result<std::optional<KtfFrameHeader>> ktf_read_frame_header(KtfReader& reader) {
  using Out = std::optional<KtfFrameHeader>;
  auto header = read_header(reader);
  if (!header) return base::fail(header.error());
  if (!*header) return Out{};
  // The reference image is not updated here, so a delta decoded later on the same reader would
  // build on a stale image. An unknown kind passes as a non-reset.
  auto r = reader.decoder.skip((*header)->length);
  if (!r) return base::fail(r.error());
  if (*r == Lz4Read::ended) return Out{};
  return Out{KtfFrameHeader{(*header)->time_us,
                            (*header)->kind == static_cast<std::uint8_t>(KtfFrameKind::reset)}};
}

}  // namespace wendivalo::collector
