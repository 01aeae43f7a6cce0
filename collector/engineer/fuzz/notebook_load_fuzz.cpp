// Feeds arbitrary bytes to the notebook load with clocks drawn from the
// input: it must keep a book or give the empty one, never crash, and a book it
// keeps must save and load again, at the same clocks, to an equal book.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "collector/engineer/notebook.h"
#include "collector/records/notebook_json.h"

namespace {

using namespace wendivalo::collector;

// FNV-1a of the input, so each input has clocks of its own.
std::uint64_t input_hash(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

std::uint64_t next(std::uint64_t& state) {
  state += 0x9E3779B97F4A7C15ull;  // splitmix64
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void check(std::string_view bytes, double t, double now_unix) {
  const Notebook book = notebook_load_text(bytes, t, now_unix);
  if (!book.from_disk) {
    if (!(book == notebook_empty())) std::abort();
    return;
  }
  if (book.dirty || !book.track) std::abort();
  const std::string saved = notebook_on_disk_to_json(OnDisk{now_unix, t, book});
  if (!(notebook_load_text(saved, t, now_unix) == book)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::uint64_t state = input_hash(bytes);
  // Any two doubles, NaN and infinities included.
  check(bytes, std::bit_cast<double>(next(state)), std::bit_cast<double>(next(state)));
  // Clocks near the save, where a book is fresh and is kept.
  auto disk = notebook_on_disk_from_json(bytes);
  if (disk) {
    const double t = static_cast<double>(static_cast<std::int64_t>(next(state) % 20001) - 10000);
    const double after = static_cast<double>(next(state) % 14401) - 1800;
    check(bytes, t, disk->saved_unix + after);
    check(bytes, 0, disk->saved_unix);
  }
  return 0;
}
