// The open `timeline.jsonl` of a collector run behind an 8192-byte buffer:
// lines reach the file when the buffer fills, at flush() and when the writer
// is closed or destroyed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace wendivalo::collector {

inline constexpr std::size_t kTimelineBufferBytes = 8192;

class TimelineWriter {
 public:
  // Creates (truncates) the file. The error is the system's reason alone.
  static base::Result<TimelineWriter> create(const std::filesystem::path& path);

  TimelineWriter(TimelineWriter&& other) noexcept;
  TimelineWriter& operator=(TimelineWriter&& other) noexcept;
  TimelineWriter(const TimelineWriter&) = delete;
  TimelineWriter& operator=(const TimelineWriter&) = delete;
  // Writes what is buffered (an error is dropped) and closes the file.
  ~TimelineWriter();

  base::Result<void> write(std::string_view bytes);
  base::Result<void> flush();
  // Writes what is buffered and closes the file.
  base::Result<void> close();

 private:
  explicit TimelineWriter(int fd);
  base::Result<void> write_through(std::string_view bytes);

  int fd_ = -1;
  std::string buffer_;
};

}  // namespace wendivalo::collector
