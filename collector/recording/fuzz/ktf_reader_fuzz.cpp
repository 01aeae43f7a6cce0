// Feeds arbitrary bytes to the frame-recording reader as the whole file: any
// LZ4 damage must end the reading quietly or with an error, never crash or
// read out of bounds. Reading frames and scanning headers must agree, and
// what was read must come back the same through the writer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "collector/recording/fuzz/ktf_fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ktf_fuzz::memory_file_with(std::span<const std::uint8_t>(data, size));
  const ktf_fuzz::Frames read = ktf_fuzz::read_frames(ktf_fuzz::reader_at_start(fd));
  ktf_fuzz::check_all(fd, read);
  ::close(fd);
  return 0;
}
