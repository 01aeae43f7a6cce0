// Files of a recording folder for the tests: plain texts, api.jsonl.lz4
// through the project's LZ4 writer, and shm.ktf through its frame writer.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "collector/recording/ktf_writer.h"
#include "collector/recording/lz4_file_writer.h"
#include "collector/testing/shm_frames.h"

namespace wendivalo::collector::testing {
namespace {

inline void put_file(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline void put_lz4_file(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  auto file = lz4_file_create(path);
  ASSERT_TRUE(file) << file.error();
  ASSERT_TRUE(file->write(text));
  ASSERT_TRUE(file->finish());
}

// One record of a frame recording: an image at `time_us`, or a reset.

}  // namespace
}  // namespace wendivalo::collector::testing
