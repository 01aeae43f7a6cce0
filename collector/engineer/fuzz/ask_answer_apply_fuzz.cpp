// Feeds arbitrary reply bytes through the ask reply reader and, when they
// read, carries the answer's command out on one live engineer state: any
// command word with any arguments, alarms of any size, dirty-driver names of
// any bytes. Nothing may crash, and dirty-drivers.json must always hold a
// valid JSON array of the names in memory.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/files.h"
#include "base/utf.h"
#include "collector/engineer/commands.h"
#include "collector/engineer/engineer_state.h"
#include "collector/records/ask_reply.h"
#include "collector/records/small_files.h"
#include "collector/testing/reply_pieces.h"
#include "platform/local_time.h"
#include "snapshot/game_snapshot.h"

namespace {

namespace collector = wendivalo::collector;
namespace platform = wendivalo::platform;
namespace fs = std::filesystem;

struct Live {
  collector::EngineerState state;
  fs::path file;
  wendivalo::snapshot::GameSnapshot snapshot;
  double t = 0;
};

Live& live() {
  static Live* kept = [] {
    auto* l = new Live{collector::engineer_state_new(std::nullopt, "1700000000", "en"), {}, {}, 0};
    std::string folder = (fs::temp_directory_path() / "wendivalo-fuzz-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) std::abort();
    l->file = fs::path(folder) / "dirty-drivers.json";
    l->state.dirty_drivers_path = l->file;
    l->state.local_clock = platform::local_clock_fixed(
        platform::Instant(std::chrono::seconds(1'750'000'000)), std::chrono::hours(-3));
    l->snapshot.cars.emplace_back().is_player = true;
    l->snapshot.player.emplace();
    return l;
  }();
  return *kept;
}

void check_file(const Live& l) {
  if (!fs::exists(l.file)) return;
  const auto bytes = wendivalo::base::read_file(l.file);
  if (!bytes) std::abort();
  const auto names = collector::dirty_drivers_json_read(*bytes);
  if (!names || names->size() != l.state.dirty_drivers.size()) std::abort();
  for (std::size_t i = 0; i < names->size(); ++i) {
    if ((*names)[i] != wendivalo::base::utf8_lossy(l.state.dirty_drivers[i])) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  collector::ReplyStream reply = collector::testing::reply_in_pieces(text);
  const auto answer = collector::ask_answer_from_reply(reply);
  if (!answer) return 0;
  Live& l = live();
  // A list that only grows would make every run slower.
  if (l.state.dirty_drivers.size() > 200) {
    l.state.dirty_drivers.clear();
    fs::remove(l.file);
  }
  l.t += 0.1;
  collector::engineer_apply_command(l.state, *answer, l.snapshot, l.t);
  check_file(l);
  return 0;
}
