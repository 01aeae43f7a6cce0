// What both frame-recording fuzz targets check on a recording held in an
// in-memory file: the two ways of reading agree, and what was read survives
// being written again and read back.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "collector/recording/ktf_reader.h"
#include "collector/recording/ktf_writer.h"
#include "collector/recording/lz4_file_writer.h"

namespace ktf_fuzz {

using namespace wendivalo::collector;

// A file in memory, so a run costs no disk work.
inline int memory_file() {
  const int fd = ::memfd_create("ktf_fuzz", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  return fd;
}

inline int memory_file_with(std::span<const std::uint8_t> bytes) {
  const int fd = memory_file();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) std::abort();
  return fd;
}

// A reader over the file's content from its start; the reader gets its own
// descriptor, `fd` stays open.
inline KtfReader reader_at_start(int fd) {
  const int own = ::dup(fd);
  if (own < 0 || ::lseek(own, 0, SEEK_SET) != 0) std::abort();
  return KtfReader{Lz4FileReader(own), {}, false};
}

struct Frames {
  std::vector<KtfFrame> frames;
  std::optional<std::string> error;
};

inline Frames read_frames(KtfReader reader) {
  Frames out;
  for (;;) {
    auto frame = ktf_next_frame(reader);
    if (!frame) {
      if (frame.error().empty()) std::abort();  // a refusal says why
      out.error = frame.error();
      return out;
    }
    if (!*frame) return out;
    out.frames.push_back(std::move(**frame));
  }
}

inline bool same_frame(const KtfFrame& a, const KtfFrame& b) {
  if (a.index() != b.index()) return false;
  if (const auto* image = std::get_if<KtfImage>(&a)) {
    const auto& other = std::get<KtfImage>(b);
    return image->time_us == other.time_us && image->bytes == other.bytes;
  }
  return std::get<KtfReset>(a).time_us == std::get<KtfReset>(b).time_us;
}

inline std::uint64_t time_of(const KtfFrame& f) {
  return std::visit([](const auto& x) { return x.time_us; }, f);
}

// Scanning headers sees the same records as reading frames: equal times and
// resets for every frame read, and where the frames end cleanly the scan ends
// there too. (A frame error stops reading; the scan looks at no payload and
// goes on.)
inline void check_header_scan(int fd, const Frames& read) {
  KtfReader reader = reader_at_start(fd);
  std::size_t seen = 0;
  for (;; ++seen) {
    auto header = ktf_read_frame_header(reader);
    if (!header) {
      if (header.error().empty()) std::abort();
      // Only an over-long record stops the scan; reading frames stopped there
      // or before.
      if (!read.error || read.frames.size() > seen) std::abort();
      return;
    }
    if (!*header) break;
    if (seen < read.frames.size()) {
      const KtfFrame& frame = read.frames[seen];
      if ((*header)->time_us != time_of(frame)) std::abort();
      if ((*header)->reset != std::holds_alternative<KtfReset>(frame)) std::abort();
    }
  }
  if (!read.error && seen != read.frames.size()) std::abort();
  if (seen < read.frames.size()) std::abort();
}

// The frames as the writer keeps them: an image equal to the one before it
// (no reset between) adds nothing, and a reset with no image since the last
// one (or since the start) is not written.
inline std::vector<KtfFrame> without_repeats(const std::vector<KtfFrame>& frames) {
  std::vector<KtfFrame> out;
  const KtfImage* last = nullptr;
  for (const KtfFrame& f : frames) {
    if (const auto* image = std::get_if<KtfImage>(&f)) {
      if (last != nullptr && last->bytes == image->bytes) continue;
      out.push_back(f);
      last = image;
    } else {
      if (last == nullptr) continue;
      out.push_back(f);
      last = nullptr;
    }
  }
  return out;
}

// Writes the frames with the recording writer and reads them back.
inline void check_round_trip(const Frames& read) {
  const int fd = memory_file();
  const int own = ::dup(fd);
  if (own < 0) std::abort();
  KtfWriter writer = ktf_writer_new(Lz4FileWriter(own));
  for (const KtfFrame& f : read.frames) {
    if (const auto* image = std::get_if<KtfImage>(&f)) {
      if (!ktf_writer_write_frame(writer, image->time_us, image->bytes)) std::abort();
    } else if (!ktf_writer_reset(writer, std::get<KtfReset>(f).time_us)) {
      std::abort();
    }
  }
  if (!ktf_writer_finish(writer)) std::abort();

  const Frames again = read_frames(reader_at_start(fd));
  ::close(fd);
  if (again.error) std::abort();
  const std::vector<KtfFrame> want = without_repeats(read.frames);
  const std::vector<KtfFrame> got = without_repeats(again.frames);
  if (want.size() != got.size()) std::abort();
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (!same_frame(want[i], got[i])) std::abort();
  }
}

inline void check_all(int fd, const Frames& read) {
  check_header_scan(fd, read);
  check_round_trip(read);
}

}  // namespace ktf_fuzz
