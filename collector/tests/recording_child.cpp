// Test-only program: writes a frame recording, an answer log and a saved file
// in a loop until it is killed. After each flush it prints "flushed N", N the
// last frame the flush covered. Argument: the folder to write into.
#include <cstdio>
#include <filesystem>

#include "base/files.h"
#include "collector/recording/ktf_writer.h"
#include "collector/recording/lz4_file_writer.h"
#include "collector/tests/recording_child_images.h"

int main(int argc, char** argv) {
  using namespace wendivalo;
  using namespace wendivalo::collector;
  if (argc != 2) return 2;
  const std::filesystem::path folder = argv[1];
  auto shm = lz4_file_create(folder / "shm.ktf");
  auto api = lz4_file_create(folder / "api.jsonl.lz4");
  if (!shm || !api) return 3;
  KtfWriter writer = ktf_writer_new(std::move(*shm));
  for (std::uint64_t i = 0;; ++i) {
    if (!ktf_writer_write_frame(writer, i * testing::kChildFrameUs, testing::child_image(i))) return 4;
    if (!api->write(testing::child_api_line(i))) return 5;
    if (!base::write_file_atomic(folder / "session.json", testing::child_saved_text(i))) return 6;
    if ((i + 1) % testing::kChildFlushEvery == 0) {
      if (!ktf_writer_flush(writer) || !api->flush()) return 7;
      std::printf("flushed %llu\n", static_cast<unsigned long long>(i));
      std::fflush(stdout);
    }
  }
}
