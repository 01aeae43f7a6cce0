/*
 * Carries a page call from its name to a settled reply. `commands_invoke` looks the name up
 * through `app_invoke_handler`, which runs the call in place or hands it to the task pools; both
 * ways end in `run_call`, which decodes the parameters and then calls the body. Tasks share the
 * Commands record by reference, so the body table has to be filled before calls arrive. Failures
 * on the way become rejections of the call's own reply.
 */
#include "app/commands/app_invoke_handler.h"

#include <fmt/core.h>

#include <exception>
#include <utility>

#include "app/commands/app_version_command.h"
#include "base/json_writer.h"

namespace wendivalo::app {
namespace {

namespace json = base::json;

base::Failure invalid_arg(const CommandSpec& spec, std::string_view key, std::string_view reason) {
  return base::fail(fmt::format("invalid args `{}` for command `{}`: {}", key, spec.name, reason));
}

base::Failure not_managed(const CommandSpec& spec, std::string_view key) {
  return base::fail(fmt::format(
      "state not managed for field `{}` on command `{}`. You must call `.manage()` before using "
      "this command",
      key, spec.name));
}

// Has the signature of a body, so it can fill table slots and a command without an implementation
// still answers the page.
void not_built(CommandCall& call) {
  call.reply.reject(fmt::format("command {} is not built yet", call.spec.name));
}

// Decodes and runs one call on the calling thread.
void run_call(Commands& commands, const CommandSpec& spec, Call& call) {
  try {
    // Decoding is inside the try block too, so an exception thrown there also reaches the page as
    // a rejection.
    base::Result<DecodedCall> decoded =
        command_decode(spec, call.payload, commands.state, commands.host);
    if (!decoded) {
      call.reply.reject(decoded.error());
      return;
    }
    // The reply is copied, not moved, because the catch blocks below still need it; copies share
    // one settlement. The page name is not used again and can be moved.
    CommandCall body_call{spec, std::move(*decoded), call.reply, commands, std::move(call.page)};
    CommandBody body = commands.bodies[spec.id];
    (body ? body : &not_built)(body_call);
    // A synchronous call is settled before the dispatcher returns.
    if (spec.synchronous && !call.reply.settled()) call.reply.reject(kNoReplyText);
  } catch (const std::exception& e) {
    // Has no effect when the body settled the reply before it threw, since the first settlement
    // counts.
    call.reply.reject(std::string("task failed: ") + e.what());
  } catch (...) {
    call.reply.reject("task failed: unknown exception");
  }
}

}  // namespace

Commands commands_make(ManagedState state, platform::WebViewHost* host, TaskPools* pools) {
  Commands commands;
  commands.state = state;
  commands.host = host;
  commands.pools = pools;
  // The fill comes first, as it would overwrite a body set before it.
  commands.bodies.fill(&not_built);
  // The lookup result is used without a null check, so the command table must contain
  // "app_version".
  commands.bodies[command_find("app_version")->id] = &app_version_body;
  return commands;
}

base::Result<DecodedCall> command_decode(const CommandSpec& spec, const Payload& payload,
                                         const ManagedState& state, platform::WebViewHost* host) {
  // The payload is read before any parameter, as the framework would.
  std::optional<json::Value> doc;
  // A bytes payload gives null here and leaves `doc` empty. That is refused only when a named
  // argument is reached, so a command that takes nothing but managed state or the host accepts
  // bytes.
  const std::string* text = std::get_if<std::string>(&payload);
  if (text) {
    // Measured before parsing, so an oversized text costs no parse: 1048576 bytes pass and 1048577
    // are refused.
    if (text->size() > kMaxPayloadBytes) {
      return base::fail(fmt::format(
          "invalid args for command `{}`: the arguments are not JSON: more than {} bytes",
          spec.name, kMaxPayloadBytes));
    }
    if (text->empty()) {
      doc = json::make_object();  // no arguments
    } else {
      base::Result<json::Value> parsed = json::parse(*text);
      if (!parsed) {
        return base::fail(
            fmt::format("invalid args for command `{}`: the arguments are not JSON: {}", spec.name,
                        parsed.error()));
      }
      doc = std::move(*parsed);
    }
  }

  DecodedCall out;
  for (const Param& param : spec.parameters()) {
    switch (param.kind) {
      case ParamKind::engine:
        // Checked in parameter order: a missing record listed before a bad argument is the failure
        // that gets reported.
        if (!state.engine) return not_managed(spec, param.key);
        out.engine = state.engine;
        continue;
      case ParamKind::updates:
        if (!state.updates) return not_managed(spec, param.key);
        out.updates = state.updates;
        continue;
      case ParamKind::app_handle:
        out.host = host;
        continue;
      case ParamKind::arg:
        break;
    }
    if (!doc) {
      return invalid_arg(
          spec, param.key,
          fmt::format(
              "command {} expected a value for key {} but the IPC call used a bytes payload",
              spec.name, param.key));
    }
    // The last member of that name, as a JSON object reader takes it; a
    // payload that is not an object has no keys.
    json::Value* value = nullptr;
    if (doc->kind == json::Kind::object) {
      for (json::Member& m : doc->members) {
        // There is no break, so with {"after":1,"after":2} the value 2 is used. The pointer leads
        // into `doc`, which lets `arg_decode` move the content out.
        if (m.key == param.key) value = &m.value;
      }
    }
    // Concerns an absent key only. An explicit null goes on to `arg_decode`, which decides by
    // kind; an absent optional argument goes there as a null pointer.
    if (!value && !arg_optional(param.arg)) {
      return invalid_arg(spec, param.key,
                         fmt::format("command {} missing required key {}", spec.name, param.key));
    }
    base::Result<ArgValue> arg = arg_decode(param.arg, value);
    if (!arg) return invalid_arg(spec, param.key, arg.error());
    // Managed records take no slot here: for a command declaring engine, text, flag, the text is
    // argument 0 and the flag argument 1.
    out.args.push_back(std::move(*arg));
  }
  return out;
}

bool app_invoke_handler(Commands& commands, Call& call) {
  // An unknown name returns before anything is moved out of the call, so the caller can still use
  // its name and reply.
  const CommandSpec* spec = command_find(call.name);
  if (!spec) return false;
  if (spec->synchronous) {
    run_call(commands, *spec, call);
  } else if (!commands.pools) {
    // A rejection counts as handled: the function goes on to return true and the caller adds no
    // not-found text.
    call.reply.reject("task failed: no task threads");
  } else {
    // Handled at once; the task decodes, runs and settles on its own.
    commands.pools->spawn(
        [&commands, spec, moved = std::move(call)]() mutable { run_call(commands, *spec, moved); });
  }
  return true;
}

std::string command_not_found(std::string_view name) {
  return fmt::format("Command {} not found", name);
}

void commands_invoke(Commands& commands, Call call) {
  // Reading `call` after the handler is sound because false means it was not moved from.
  if (!app_invoke_handler(commands, call)) call.reply.reject(command_not_found(call.name));
}

void commands_post(platform::WebViewHost& host, Commands& commands, Call call) {
  // The closure owns the call until the loop runs it, while `commands` is held by reference and
  // must outlive the posted work.
  host.post([&commands, moved = std::move(call)]() mutable {
    commands_invoke(commands, std::move(moved));
  });
}

}  // namespace wendivalo::app
