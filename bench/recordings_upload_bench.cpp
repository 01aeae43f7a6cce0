// The counting reader of the recording upload: the cost of handing curl one
// 64 KiB piece of a file (in the page cache) through it, beside a plain
// read of the same piece, and its bookkeeping alone (the lock-free counter
// and the upload state's update under its lock) without any I/O. Each
// upload of a 1 GB recording goes through about 16,000 of these.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "collector/server/recording_upload.h"
#include "collector/server/upload_status.h"
#include "collector/testing/temp_folder.h"

namespace {

using namespace wendivalo;
using namespace wendivalo::collector;

constexpr std::size_t kPiece = 64 * 1024;
constexpr std::size_t kFileBytes = 8 * 1024 * 1024;

std::filesystem::path scratch_file(const testing::TempFolder& dir) {
  const std::filesystem::path path = dir / "shm.ktf";
  std::ofstream out(path, std::ios::binary);
  std::string block(kPiece, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
  for (std::size_t done = 0; done < kFileBytes; done += kPiece) out << block;
  return path;
}

// A map with a few dozen folders, as after some weeks of driving.
void fill(UploadStatusMap& map) {
  for (int i = 0; i < 40; ++i) {
    upload_status_set(map, "17180000" + std::to_string(10 + i) + "-lmu", "sent", 1, 1, {});
  }
}

void BM_counting_reader_64k(benchmark::State& state) {
  testing::TempFolder dir;
  const std::filesystem::path path = scratch_file(dir);
  UploadStatusMap map;
  fill(map);
  const std::string name = "1718000025-lmu";
  upload_status_set(map, name, "uploading", 0, kFileBytes, {});
  std::atomic<std::uint64_t> counter{0};
  auto reader = counting_reader_open(path, kFileBytes, counter, map, name, kFileBytes);
  if (!reader) {
    state.SkipWithError(reader.error().c_str());
    return;
  }
  std::vector<char> into(kPiece);
  for (auto _ : state) {
    if (reader->given == reader->length) {
      state.PauseTiming();
      ::lseek(reader->fd, 0, SEEK_SET);
      reader->given = 0;
      state.ResumeTiming();
    }
    auto n = counting_reader_read(*reader, into.data(), into.size());
    benchmark::DoNotOptimize(n);
  }
  counting_reader_close(*reader);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPiece));
}
BENCHMARK(BM_counting_reader_64k);

void BM_plain_read_64k(benchmark::State& state) {
  testing::TempFolder dir;
  const std::filesystem::path path = scratch_file(dir);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<char> into(kPiece);
  std::size_t at = 0;
  for (auto _ : state) {
    if (at == kFileBytes) {
      state.PauseTiming();
      ::lseek(fd, 0, SEEK_SET);
      at = 0;
      state.ResumeTiming();
    }
    const ssize_t n = ::read(fd, into.data(), into.size());
    benchmark::DoNotOptimize(n);
    at += static_cast<std::size_t>(n);
  }
  ::close(fd);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPiece));
}
BENCHMARK(BM_plain_read_64k);

// The reader's bookkeeping per piece: the counter and the state's update.
void BM_counting_reader_bookkeeping(benchmark::State& state) {
  UploadStatusMap map;
  fill(map);
  const std::string name = "1718000025-lmu";
  upload_status_set(map, name, "uploading", 0, kFileBytes, {});
  std::atomic<std::uint64_t> counter{0};
  for (auto _ : state) {
    const std::uint64_t sent = counter.fetch_add(kPiece, std::memory_order_relaxed) + kPiece;
    upload_status_progress(map, name, sent, kFileBytes);
  }
}
BENCHMARK(BM_counting_reader_bookkeeping);

}  // namespace
