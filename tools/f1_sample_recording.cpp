// Writes the sample F1 25 race as a replayable recording folder:
//
//   f1_sample_recording <folder>   # writes <folder>/f1.ktf
//
// The build runs it, so no recording is kept in the source tree. The file is
// written under a temporary name and renamed, so an interrupted run leaves no
// half recording behind for the next build to take as done.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "collector/recording/ktf_writer.h"
#include "collector/recording/lz4_file_writer.h"
#include "f1/testing/sample_race.h"

namespace {

namespace collector = wendivalo::collector;

int fail(const std::string& text) {
  std::fprintf(stderr, "f1_sample_recording: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fail("usage: f1_sample_recording <folder>");
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail("creating " + folder.string() + ": " + ec.message());
  const std::filesystem::path partial = folder / "f1.ktf.partial";

  auto file = collector::lz4_file_create(partial);
  if (!file) return fail("creating " + partial.string() + ": " + file.error());
  collector::KtfWriter writer = collector::ktf_writer_new(std::move(*file));
  for (const auto& datagram : wendivalo::f1::testing::f1_sample_race()) {
    auto written = collector::ktf_writer_write_frame(writer, datagram.time_us, datagram.bytes);
    if (!written) return fail("writing f1.ktf: " + written.error());
  }
  if (auto done = collector::ktf_writer_finish(writer); !done) {
    return fail("writing f1.ktf: " + done.error());
  }
  std::filesystem::rename(partial, folder / "f1.ktf", ec);
  if (ec) return fail("renaming " + partial.string() + ": " + ec.message());
  return 0;
}
