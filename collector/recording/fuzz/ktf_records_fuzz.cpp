// Feeds arbitrary bytes to the frame-recording reader as the content of a
// sound LZ4 frame, so every run reaches the record parser. The frames read
// must be exactly what a plain walk over the records gives, including where
// and why the reading stops; then the checks of a whole file follow.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "collector/recording/fuzz/ktf_fuzz_checks.h"
#include "collector/recording/ktf_record.h"

namespace {

using namespace wendivalo::collector;

std::uint64_t little_endian(std::span<const std::uint8_t> bytes) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) v |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  return v;
}

// The records walked one by one, as the format describes them.
ktf_fuzz::Frames expected_frames(std::span<const std::uint8_t> content) {
  ktf_fuzz::Frames out;
  std::optional<std::vector<std::byte>> reference;
  std::size_t at = 0;
  while (content.size() - at >= kKtfHeaderBytes) {
    const std::uint64_t time_us = little_endian(content.subspan(at, 8));
    const std::uint8_t kind = content[at + 8];
    const std::uint64_t length = little_endian(content.subspan(at + 9, 4));
    at += kKtfHeaderBytes;
    if (length > kKtfMaxRecordBytes) {
      out.error = "damaged record";
      return out;
    }
    if (length > content.size() - at) return out;  // a cut last record
    const auto payload = std::as_bytes(content.subspan(at, length));
    at += length;
    if (kind == 0) {
      reference.emplace(payload.begin(), payload.end());
      out.frames.push_back(KtfImage{time_us, *reference});
    } else if (kind == 1) {
      if (!reference) {
        out.error = "delta without key frame";
        return out;
      }
      if (reference->size() != payload.size()) {
        out.error = "delta length mismatch";
        return out;
      }
      for (std::size_t i = 0; i < payload.size(); ++i) (*reference)[i] ^= payload[i];
      out.frames.push_back(KtfImage{time_us, *reference});
    } else if (kind == 2) {
      reference.reset();
      out.frames.push_back(KtfReset{time_us});
    } else {
      out.error = "unknown frame kind " + std::to_string(kind);
      return out;
    }
  }
  return out;
}

// A last record cut short is read as the end however long it claims to be,
// but the reader first sets aside room for all of it, up to 64 MiB a run. Its
// length is brought down to just past the bytes that follow, which takes the
// same path at a small fraction of the cost.
std::vector<std::uint8_t> with_short_cuts(std::span<const std::uint8_t> content) {
  std::vector<std::uint8_t> out(content.begin(), content.end());
  std::size_t at = 0;
  while (out.size() - at >= kKtfHeaderBytes) {
    const std::uint64_t length = little_endian(std::span(out).subspan(at + 9, 4));
    at += kKtfHeaderBytes;
    if (length > kKtfMaxRecordBytes) break;
    const std::size_t rest = out.size() - at;
    if (length <= rest) {
      at += length;
      continue;
    }
    const auto shorter = static_cast<std::uint32_t>(rest + 1 + length % 256);
    for (std::size_t i = 0; i < 4; ++i) out[at - 4 + i] = static_cast<std::uint8_t>(shorter >> (8 * i));
    break;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> records = with_short_cuts(std::span<const std::uint8_t>(data, size));
  const std::span<const std::uint8_t> content(records);

  // The content compressed by the recording's own LZ4 writer.
  const int fd = ktf_fuzz::memory_file();
  {
    const int own = ::dup(fd);
    if (own < 0) std::abort();
    Lz4FileWriter file(own);
    if (!file.write(std::as_bytes(content)) || !file.finish()) std::abort();
  }

  const ktf_fuzz::Frames read = ktf_fuzz::read_frames(ktf_fuzz::reader_at_start(fd));
  const ktf_fuzz::Frames want = expected_frames(content);
  if (read.frames.size() != want.frames.size()) std::abort();
  for (std::size_t i = 0; i < want.frames.size(); ++i) {
    if (!ktf_fuzz::same_frame(read.frames[i], want.frames[i])) std::abort();
  }
  if (read.error.has_value() != want.error.has_value()) std::abort();
  if (want.error && read.error->rfind(*want.error, 0) != 0) std::abort();

  ktf_fuzz::check_all(fd, read);
  ::close(fd);
  return 0;
}
