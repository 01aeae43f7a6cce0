// A frame recording written for tests with the collector's own writer.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "collector/recording/ktf_writer.h"
#include "collector/recording/lz4_file_writer.h"

namespace wendivalo::collector::testing {
namespace {

struct ShmStep {
  std::uint64_t time_us = 0;
  bool reset = false;
};

// shm.ktf of `steps`; every image differs from the one before, so none is
// skipped as identical.
inline void put_shm(const std::filesystem::path& folder, const std::vector<ShmStep>& steps) {
  std::filesystem::create_directories(folder);
  auto file = lz4_file_create(folder / "shm.ktf");
  ASSERT_TRUE(file) << file.error();
  KtfWriter writer = ktf_writer_new(std::move(*file));
  std::vector<std::byte> image(64);
  std::uint8_t n = 0;
  for (const ShmStep& s : steps) {
    if (s.reset) {
      ASSERT_TRUE(ktf_writer_reset(writer, s.time_us));
      continue;
    }
    ++n;
    image[n % image.size()] = static_cast<std::byte>(n);
    auto written = ktf_writer_write_frame(writer, s.time_us, image);
    ASSERT_TRUE(written) << written.error();
    ASSERT_TRUE(*written);
  }
  ASSERT_TRUE(ktf_writer_finish(writer));
}

}  // namespace
}  // namespace wendivalo::collector::testing
