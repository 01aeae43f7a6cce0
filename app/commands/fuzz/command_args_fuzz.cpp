// Arbitrary bytes as a command name and as a payload (JSON text or bytes)
// through the name lookup and the decoding of all 63 commands, with no body
// run: no crash or leak, every rejection is one of the dispatcher's
// templates, every decoded value has its parameter's kind, and a payload
// above 1 MiB is refused before it is read. The synchronous bodies of the
// status and the radio feed then run on a fresh Engine: no crash, every call
// settled, no lock left held, and a rejected call leaves the settings and
// the live status as they were.
//
// Input: one flags byte (bit 0: a bytes payload; bits 1 and 3 both: the
// payload padded past 1 MiB, kept rare as it is slow; bit 2: no managed
// state), one byte choosing the command whose parameters decode the payload
// (its value modulo 63), one byte for the name's length, the name looked up,
// then the payload.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/commands/app_invoke_handler.h"
#include "app/commands/call.h"
#include "app/commands/command_args.h"
#include "app/commands/command_table.h"
#include "app/commands/radio_commands.h"
#include "app/commands/status_command.h"
#include "app/shell/engine.h"
#include "collector/live_status.h"

namespace {

using namespace wendivalo::app;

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

void check(const CommandSpec& spec, const Payload& payload, const ManagedState& state) {
  const bool managed = state.engine != nullptr;
  auto decoded = command_decode(spec, payload, state, nullptr);
  if (!decoded) {
    if (!is_template(spec, managed, decoded.error())) std::abort();
    return;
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
}

// The bodies run here: every one that needs no file, thread or server.
const std::vector<std::pair<std::string_view, CommandBody>>& fuzzed_bodies() {
  static const std::vector<std::pair<std::string_view, CommandBody>> bodies = {
      {"status", &status_body},
      {"radio_since", &radio_since_body},
      {"overlay_poll", &overlay_poll_body},
      {"radio_on_air", &radio_on_air_body},
      {"radio_played", &radio_played_body},
      {"radio_dropped", &radio_dropped_body},
      {"radio_waiting", &radio_waiting_body},
  };
  return bodies;
}

template <class Mutex>
void expect_free(Mutex& mutex) {
  if (!mutex.try_lock()) std::abort();
  mutex.unlock();
}

void run_body(const CommandSpec& spec, const Payload& payload) {
  CommandBody body = nullptr;
  for (const auto& [name, b] : fuzzed_bodies()) {
    if (name == spec.name) body = b;
  }
  if (!body) return;
  Engine engine;
  Updates updates;
  Commands commands = commands_make({&engine, &updates, false}, nullptr, nullptr);
  commands.bodies[spec.id] = body;
  const Settings settings_before = settings_copy(engine);
  const std::string live_before = wendivalo::collector::live_status_to_json(
      wendivalo::collector::live_status_snapshot(*engine.live));
  bool settled = false;
  bool rejected = false;
  commands_invoke(commands,
                  Call{std::string(spec.name), payload, "main", Reply([&](ReplyOutcome o) {
                         settled = true;
                         rejected = std::holds_alternative<ReplyError>(o);
                       })});
  if (!settled) std::abort();
  expect_free(engine.settings->lock);
  expect_free(engine.import->lock);
  expect_free(engine.collector.lock);
  expect_free(updates.offer.lock);
  // A lock left held here would hang the run, which the fuzzer reports.
  const std::string live_after = wendivalo::collector::live_status_to_json(
      wendivalo::collector::live_status_snapshot(*engine.live));
  if (rejected && (settings_copy(engine) != settings_before || live_after != live_before)) {
    std::abort();
  }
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
  check(spec, payload, state);
  run_body(spec, payload);
  return 0;
}
