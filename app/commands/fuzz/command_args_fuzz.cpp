// Arbitrary bytes as a command name and as a payload (JSON text or bytes)
// through the name lookup and the decoding of all 63 commands: no crash or
// leak, every rejection is one of the dispatcher's templates, every decoded
// value has its parameter's kind, and a payload above 1 MiB is refused
// before it is read.
//
// Then a synchronous row whose body the shell registers (every such row,
// whoever built it: the table is app_commands_register's) runs through the
// dispatcher on a fresh Engine and Updates, with stand-ins for the opener
// (which open_folder never hands a text it refuses), the audio host, the
// importer and the clock, so nothing real is opened or imported: the
// body settles the call before it returns and neither throws nor leaves it
// unsettled, no lock of the Engine or the Updates is left held, and a call
// it rejects leaves the settings and the live status as they were.
//
// Input: one flags byte (bit 0: a bytes payload; bits 1 and 3 both: the
// payload padded past 1 MiB, kept rare as it is slow; bit 2: no managed
// state; for the body, bit 4: an import running, bit 5: an update offer,
// bit 6: that offer mandatory, bit 7: the engineer on in a racing session),
// one byte choosing the command whose parameters decode the payload (its
// value modulo 63), one byte for the name's length, the name looked up, then
// the payload.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/commands/app_invoke_handler.h"
#include "app/commands/command_args.h"
#include "app/commands/command_table.h"
#include "app/commands/local_services.h"
#include "app/commands/open_folder_command.h"
#include "app/commands/task_pools.h"
#include "app/settings/settings_file.h"
#include "app/shell/app_setup.h"
#include "app/shell/collector_control.h"
#include "app/shell/engine.h"
#include "base/testing/fuzz_folder.h"
#include "collector/status/live_status.h"
#include "platform/audio_capture_fake.h"
#include "platform/opener.h"
#include "platform/secret_store.h"

namespace {

using namespace wendivalo::app;
namespace base = wendivalo::base;
namespace collector = wendivalo::collector;
namespace platform = wendivalo::platform;

bool starts(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

std::size_t code_points(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Whether `reason` is what an argument of `kind` may be refused with.
bool argument_reason(const CommandSpec& spec, const Param& p, std::string_view reason) {
  const std::string name(spec.name);
  const std::string key(p.key);
  if (reason == "command " + name + " missing required key " + key) return !arg_optional(p.arg);
  if (reason == "command " + name + " expected a value for key " + key +
                    " but the IPC call used a bytes payload") {
    return true;
  }
  const std::string expected = std::string(arg_expected(p.arg)) + ", found ";
  if (!starts(reason, expected) || p.arg == ArgKind::json) return false;
  const std::string_view found = reason.substr(expected.size());
  return !found.empty() && code_points(found) <= 40;
}

bool is_template(const CommandSpec& spec, bool managed, std::string_view error) {
  const std::string name(spec.name);
  if (starts(error, "invalid args for command `" + name + "`: the arguments are not JSON: ")) {
    return true;
  }
  if (starts(error, "state not managed for field `")) {
    return !managed && (error == "state not managed for field `engine` on command `" + name +
                                     "`. You must call `.manage()` before using this command" ||
                        error == "state not managed for field `updates` on command `" + name +
                                     "`. You must call `.manage()` before using this command");
  }
  for (const Param& p : spec.parameters()) {
    if (p.kind != ParamKind::arg) continue;
    const std::string head =
        "invalid args `" + std::string(p.key) + "` for command `" + name + "`: ";
    if (starts(error, head) && argument_reason(spec, p, error.substr(head.size()))) return true;
  }
  return false;
}

// Whether the payload decoded for the row.
bool check(const CommandSpec& spec, const Payload& payload, const ManagedState& state) {
  const bool managed = state.engine != nullptr;
  auto decoded = command_decode(spec, payload, state, nullptr);
  if (!decoded) {
    if (!is_template(spec, managed, decoded.error())) std::abort();
    return false;
  }
  // One value per named argument, each of its parameter's kind.
  std::size_t at = 0;
  for (const Param& p : spec.parameters()) {
    if (p.kind == ParamKind::engine && decoded->engine != state.engine) std::abort();
    if (p.kind == ParamKind::updates && decoded->updates != state.updates) std::abort();
    if (p.kind != ParamKind::arg) continue;
    if (at >= decoded->args.size()) std::abort();
    if (decoded->args[at].index() != static_cast<std::size_t>(p.arg)) std::abort();
    ++at;
  }
  if (at != decoded->args.size()) std::abort();
  return true;
}

// What every body run shares: a folder of its own for the Engines' files,
// the stand-in services, and the command table with the shell's bodies.
struct BodyRig;
BodyRig& body_rig();

struct BodyRig {
  std::filesystem::path folder;
  platform::FakeAudio audio;
  TaskPools pools;
  Commands commands;

  BodyRig() {
    folder = base::fuzz_folder_new("wendivalo-fuzz");
    // A collector a body starts ends at once: a test run on a recording that
    // is not there, signed out of the production server, binding no port.
    ::setenv("WENDIVALO_REPLAY", (folder / "no-recording").c_str(), 1);
    ::unsetenv("WENDIVALO_ALLOW_PROD");
    ::setenv("HOME", folder.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    audio.set_devices({{"Mic", {48000, 1, "I16"}}, {"Mic", {48000, 1, "I16"}}, {"USB", {}}}, "USB");
    // The opener stand-in is never handed what open_folder refuses.
    const platform::Opener opener{[](const std::string& target) -> base::Result<void> {
      if (!open_folder_allowed(target)) std::abort();
      return base::ok();
    }};
    local_services() = LocalServices{
        opener,
        audio.system(),
        [](const std::string&, const std::filesystem::path&,
           const std::function<void(double)>& progress) -> base::Result<std::vector<std::string>> {
          progress(0.5);
          return std::vector<std::string>{"fuzz-session"};
        },
        [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000)); },
        collector::PttInputBackends{},
        platform::FolderPicker{}};
    commands = commands_make(ManagedState{}, nullptr, &pools);
    app_commands_register(commands);
  }
};

BodyRig& body_rig() {
  static BodyRig* const rig = new BodyRig();  // lives as long as the threads it started
  return *rig;
}

// A fresh Engine as the set-up step makes one, in the rig's folder, with
// the state the flags ask for.
std::unique_ptr<Engine> fresh_engine(const BodyRig& rig, std::uint8_t flags) {
  auto engine = std::make_unique<Engine>();
  engine->settings_path = rig.folder / "config" / "settings.json";
  engine->recordings_root = rig.folder / "recordings";
  engine->sessions_root = rig.folder / "sessions";
  engine->documents_dir = rig.folder;
  engine->settings_file = std::make_shared<SettingsFile>(
      engine->settings_path, platform::secret_store_key_file(rig.folder / "config" / "token.key"));
  engine->settings->settings = settings_default();
  if (flags & 0x10) {
    ImportProgress running;
    running.id = 7;
    running.recording = "/fuzz/recording";
    running.progress = 0.25;
    engine->import->progress = running;
  }
  if (flags & 0x80) {
    engine->engineer_on->store(true);
    engine->settings->settings.engineer_on = true;
    engine->live->with([](collector::LiveStatus& s) {
      s.f1 = collector::F1Link{};
      s.f1->in_session = true;
    });
  }
  return engine;
}

// The live status as a rejected call must leave it: its JSON form and the
// reports the JSON leaves out.
std::string live_text(const Engine& engine) {
  const collector::LiveStatus copy = collector::live_status_snapshot(*engine.live);
  std::string text = collector::live_status_to_json(copy);
  text += "|marks " + std::to_string(copy.moment_marks);
  for (const double t : copy.dropped_reports) text += "|dropped " + std::to_string(t);
  text += "|played " + std::to_string(copy.played_reports.size());
  return text;
}

template <class Mutex>
bool free_within(Mutex& m, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  do {
    if (m.try_lock()) {
      m.unlock();
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

// Every lock of the Engine and the Updates can be taken from another thread
// (a background thread the body started may hold one for a moment).
void check_locks_free(Engine& engine, Updates& updates) {
  auto all_free = std::async(std::launch::async, [&] {
    const std::chrono::milliseconds limit(2000);
    bool ok =
        free_within(engine.settings->lock, limit) && free_within(engine.import->lock, limit) &&
        free_within(engine.collector.lock, limit) &&
        free_within(engine.radio_levels->lock, limit) && free_within(updates.pending.lock, limit) &&
        free_within(updates.offer.lock, limit) && free_within(updates.notified.lock, limit);
    if (engine.settings_file) ok = ok && free_within(engine.settings_file->save_lock, limit);
    engine.live->with([](collector::LiveStatus&) {});
    return ok;
  });
  if (all_free.wait_for(std::chrono::seconds(5)) != std::future_status::ready || !all_free.get()) {
    std::abort();
  }
}

void run_body(const CommandSpec& spec, const Payload& payload, std::uint8_t flags) {
  BodyRig& rig = body_rig();
  if (!spec.synchronous || rig.commands.bodies[spec.id] == nullptr) return;
  std::unique_ptr<Engine> engine = fresh_engine(rig, flags);
  Updates updates;
  if (flags & 0x20) {
    updates.offer.offer =
        UpdateOffer{"9.9.9", (flags & 0x40) != 0, "failed", 0, std::string("no network")};
  }
  rig.commands.state = ManagedState{engine.get(), &updates, false};

  const Settings settings_before = settings_copy(*engine);
  const std::string live_before = live_text(*engine);
  auto outcome = std::make_shared<std::optional<ReplyOutcome>>();
  {
    Call call{std::string(spec.name), payload, "main",
              Reply([outcome](ReplyOutcome o) { *outcome = std::move(o); })};
    if (!app_invoke_handler(rig.commands, call)) std::abort();
    // A synchronous body settles before the dispatcher returns.
    if (!call.reply.settled()) std::abort();
  }
  if (!*outcome) std::abort();
  if (const auto* error = std::get_if<ReplyError>(&**outcome)) {
    // A body that threw, or that gave no reply.
    if (error->text.starts_with("task failed: ")) std::abort();
    if (!(settings_copy(*engine) == settings_before)) std::abort();
    if (live_text(*engine) != live_before) std::abort();
  }
  check_locks_free(*engine, updates);
  collector_stop(*engine);  // a setter may have restarted it
  rig.commands.state = ManagedState{};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t flags = data[0];
  const bool padded = (flags & 0x0A) == 0x0A;
  const CommandSpec& spec = command_table()[data[1] % kCommandCount];
  const std::size_t name_length = std::min<std::size_t>(data[2], size - 3);
  const std::string name(reinterpret_cast<const char*>(data + 3), name_length);
  const std::uint8_t* rest = data + 3 + name_length;
  const std::size_t rest_size = size - 3 - name_length;

  // The lookup: a found row has exactly that name; anything else has none.
  const CommandSpec* found = command_find(name);
  if (found && found->name != name) std::abort();
  if (!found) {
    for (const CommandSpec& spec : command_table()) {
      if (spec.name == name) std::abort();
    }
  }

  Payload payload;
  if (flags & 1) {
    payload = BytesPayload{std::vector<std::uint8_t>(rest, rest + rest_size)};
  } else {
    std::string text(reinterpret_cast<const char*>(rest), rest_size);
    if (padded) text.append(kMaxPayloadBytes + 1 - std::min(text.size(), kMaxPayloadBytes), ' ');
    payload = std::move(text);
  }

  static int engine_stand_in = 0;
  static int updates_stand_in = 0;
  ManagedState state;
  if (!(flags & 4)) {
    state.engine = reinterpret_cast<Engine*>(&engine_stand_in);
    state.updates = reinterpret_cast<Updates*>(&updates_stand_in);
  }

  if (padded) {
    // Refused unread, whatever it holds.
    auto decoded = command_decode(spec, payload, state, nullptr);
    if (!(flags & 1)) {
      if (decoded || decoded.error() != "invalid args for command `" + std::string(spec.name) +
                                            "`: the arguments are not JSON: more than 1048576 "
                                            "bytes") {
        std::abort();
      }
    } else {
      check(spec, payload, state);
    }
    return 0;
  }
  if (check(spec, payload, state) && !(flags & 4)) run_body(spec, payload, flags);
  return 0;
}
