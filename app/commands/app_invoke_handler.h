// The one command dispatcher: finds a page call's command by its name,
// decodes its managed state and named arguments in the command's order, and
// runs its body, on the calling thread (the event loop's) for a synchronous
// command, or as a task on the task threads for an asynchronous one.
//
//   Commands commands = commands_make(state, &host, &pools);
//   commands.bodies[command_find("ui_log")->id] = &ui_log_body;   // the shell's
//   if (!app_invoke_handler(commands, call)) call.reply.reject(command_not_found(call.name));
//
// Rejections of decoding (the first failing parameter ends it, and no body
// runs):
//   invalid args for command `{name}`: the arguments are not JSON: {reader error}
//   invalid args `{key}` for command `{name}`: command {name} missing required key {key}
//   invalid args `{key}` for command `{name}`: {expected ...}, found {value}
//   invalid args `{key}` for command `{name}`: command {name} expected a value for key {key}
//     but the IPC call used a bytes payload
//   state not managed for field `{key}` on command `{name}`. You must call `.manage()`
//     before using this command
// An exception that escapes a body rejects with "task failed: {what}"; a row
// whose body is not built rejects with "command {name} is not built yet".
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/call.h"
#include "app/commands/command_args.h"
#include "app/commands/command_table.h"
#include "app/commands/task_pools.h"
#include "base/result.h"
#include "platform/webview/web_view_host.h"

namespace wendivalo::app {

// The shell's managed records (app/shell/); the dispatcher only hands them on.
struct Engine;
struct Updates;

inline constexpr std::size_t kMaxPayloadBytes = 1048576;

// What the set-up step registers; a null record is not managed.
struct ManagedState {
  Engine* engine = nullptr;
  Updates* updates = nullptr;
  // The Engine's `updated` flag: fixed by the set-up step before it registers
  // the Engine, so copied here for app_version.
  bool updated = false;
};

// A call's parameters once decoded: the managed records it declares, the
// host when it takes the application handle, and its named arguments in order.
struct DecodedCall {
  Engine* engine = nullptr;
  Updates* updates = nullptr;
  platform::WebViewHost* host = nullptr;
  std::vector<ArgValue> args;
};

struct Commands;

// What a body gets: the row, the decoded parameters and the reply to settle.
struct CommandCall {
  const CommandSpec& spec;
  DecodedCall decoded;
  Reply reply;
  Commands& commands;
  std::string page;
};

using CommandBody = void (*)(CommandCall& call);

// Asynchronous calls keep a reference to it in their tasks: it outlives the
// task pools' work (destroy the pools, which let their queued work run, first).
struct Commands {
  ManagedState state;
  platform::WebViewHost* host = nullptr;  // the application handle
  TaskPools* pools = nullptr;
  // By row id; a row without a body of its own rejects with the not-built text.
  std::array<CommandBody, kCommandCount> bodies{};
};

// Every row not built yet, except the bodies built with the dispatcher
// (app_version).
Commands commands_make(ManagedState state, platform::WebViewHost* host, TaskPools* pools);

// Handles the call when its name is a command (also when decoding then fails)
// and leaves it untouched otherwise.
bool app_invoke_handler(Commands& commands, Call& call);

// "Command {name} not found", the framework's rejection of a name the
// dispatcher did not handle.
std::string command_not_found(std::string_view name);

// What the framework does with a call: the dispatcher, or the not-found
// rejection.
void commands_invoke(Commands& commands, Call call);

// For a transport that receives calls on threads of its own (the test
// bridge): hands the call to the event loop, where the dispatcher takes it, so
// that synchronous commands still run there one at a time.
void commands_post(platform::WebViewHost& host, Commands& commands, Call call);

// Decodes the call's parameters as the dispatcher does, without running a
// body: the decoded call, or the rejection text.
base::Result<DecodedCall> command_decode(const CommandSpec& spec, const Payload& payload,
                                         const ManagedState& state, platform::WebViewHost* host);

}  // namespace wendivalo::app
