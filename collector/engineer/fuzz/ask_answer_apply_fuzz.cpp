// Feeds arbitrary reply bytes through the ask reply reader and, when they
// read, hands the answer to the question reply of one live engineer state, as
// the server's answer to a question in flight that carried waiting lines and
// page lines: drops of any id, any command word with any arguments, alarms of
// any size, dirty-driver names of any bytes, any text for the answer guard.
// Nothing may crash, and dirty-drivers.json must always hold a valid JSON
// array of the names in memory.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/files.h"
#include "base/testing/fuzz_folder.h"
#include "base/utf.h"
#include "collector/engineer/commands.h"
#include "collector/engineer/engineer_state.h"
#include "collector/engineer/questions.h"
#include "collector/records/ask_reply.h"
#include "collector/records/small_files.h"
#include "collector/server/one_shot_channel.h"
#include "collector/testing/reply_pieces.h"
#include "engine/guard/review/guard_state.h"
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
    l->file = wendivalo::base::fuzz_folder_new("wendivalo-fuzz") / "dirty-drivers.json";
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
  // The question it answers: two waiting lines and two page lines it may drop.
  l.state.question_waiting_lines = {{"w1", "Box this lap.", "Box this lap.", l.t - 1},
                                    {"w2", "Gap {gap_ahead}.", "Gap 1.2.", l.t - 2}};
  l.state.question_feed_lines = {{17, "Fuel is fine."}, {41, "Push now."}};
  l.state.question_sent_at = l.t - 1;
  auto [to, from] = collector::one_shot_channel<collector::AskReply>();
  (void)to.send(collector::AskReply(*answer));
  l.state.pending_question = collector::PendingQuestion{std::move(from), {}};
  collector::engineer_question_reply(l.state, l.t, l.snapshot);
  // What the answer queued or withdrew is not kept from one input to the next.
  l.state.guard = wendivalo::engine::guard_state_reset(l.state.guard);
  l.state.withdrawn.clear();
  check_file(l);
  return 0;
}
