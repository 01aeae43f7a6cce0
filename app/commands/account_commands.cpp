/*
 * Runs the account commands of the page, from its decoded arguments to a settled reply. A body
 * checks what can be refused locally, copies the current connection, makes its request through
 * `server_call_blocking` and turns the outcome into a saved or forgotten account, a null or an
 * error text. The order matters: refusals come before the request, and the stored account changes
 * after it. An exception that leaves a body is turned into a rejection by the dispatcher.
 */
#include "app/commands/account_commands.h"

#include <optional>
#include <string>
#include <utility>

#include "app/commands/server_call.h"
#include "app/shell/server_connection.h"
#include "app/shell/server_error_detail.h"
#include "app/shell/settings_changes.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "collector/server/endpoints_account.h"

namespace wendivalo::app {
namespace {

namespace json = base::json;
using collector::Backend;
using collector::BackendResult;

// Maps a settings change to the reply: null when it succeeded, the failure's text otherwise. The
// page therefore learns of a failed save even when the server had already accepted the request.
void settle(CommandCall& call, const base::Result<void>& done) {
  if (done) {
    call.reply.resolve_null();
  } else {
    call.reply.reject(done.error());
  }
}

// The account of a sign-in or registration reply kept, or the failure's text.
void store_reply(CommandCall& call, const Backend& asked,
                 const BackendResult<json::Value>& reply,
                 const std::optional<std::string>& language) {
  // A refused request returns here, so the account stored before stays untouched.
  if (!reply) {
    call.reply.reject(server_error_detail(reply.error()));
    return;
  }
  // The account is stored with the address of the connection that was asked, not with one read
  // again after the request.
  settle(call, settings_store_account(server_call_engine(call), *reply, language, asked.url));
}

// Builds a client for one request that carries the page's language; the stored connection is not
// changed.
collector::BackendClient asking_in(const Backend& backend, std::string language) {
  return collector::backend_with_language(collector::backend_client_new(backend),
                                          std::move(language));
}

// False when the call was refused for its `uiLanguage`.
bool language_fits(CommandCall& call, const std::string& language) {
  // The reply is already settled when this returns false, so the caller has nothing to do but
  // return.
  if (auto refused = ui_language_refusal(call.spec.name, language)) {
    call.reply.reject(std::move(*refused));
    return false;
  }
  return true;
}

}  // namespace

void register_body(CommandCall& call) {
  json::Value account = server_call_arg<json::Value>(call, 0);
  std::string ui_language = server_call_arg<std::string>(call, 1);
  if (!language_fits(call, ui_language)) return;
  // Checked before the connection is read, so a refused registration never reaches the server.
  if (auto allowed = app_test_run_sign_in_check(server_call_engine(call)); !allowed) {
    call.reply.reject(allowed.error());
    return;
  }
  const Backend backend = server_call_backend(call);
  std::optional<std::string> language;
  // Read before `account` is moved into the task below. {"language":"de"} gives "de"; a missing or
  // non-text member, or an account that is not an object, leaves the language absent and the
  // request goes ahead all the same.
  if (account.kind == json::Kind::object) {
    const json::Value* chosen = account.find("language");
    if (chosen != nullptr && chosen->kind == json::Kind::string) language = chosen->text;
  }
  auto reply = server_call_blocking(
      call, [backend, ui_language = std::move(ui_language), account = std::move(account)] {
        return collector::backend_register(asking_in(backend, ui_language), account);
      });
  store_reply(call, backend, reply, language);
}

void sign_in_body(CommandCall& call) {
  std::string email = server_call_arg<std::string>(call, 0);
  std::string password = server_call_arg<std::string>(call, 1);
  std::string ui_language = server_call_arg<std::string>(call, 2);
  if (!language_fits(call, ui_language)) return;
  if (auto allowed = app_test_run_sign_in_check(server_call_engine(call)); !allowed) {
    call.reply.reject(allowed.error());
    return;
  }
  // Held by value and copied into the task, so the request and the later store use the same
  // connection even if the settings change in between.
  const Backend backend = server_call_backend(call);
  auto reply =
      server_call_blocking(call, [backend, ui_language = std::move(ui_language),
                                  email = std::move(email), password = std::move(password)] {
        return collector::backend_sign_in(asking_in(backend, ui_language), email, password);
      });
  // The sign-in form has no language member of its own, so none is passed on to be stored;
  // `ui_language` serves the request alone.
  store_reply(call, backend, reply, std::nullopt);
}

void change_password_body(CommandCall& call) {
  std::string current = server_call_arg<std::string>(call, 0);
  std::string next = server_call_arg<std::string>(call, 1);
  std::string ui_language = server_call_arg<std::string>(call, 2);
  if (!language_fits(call, ui_language)) return;
  const Backend backend = server_call_backend(call);
  auto changed = server_call_blocking(call, [backend, ui_language = std::move(ui_language),
                                             current = std::move(current), next = std::move(next)] {
    return collector::backend_change_password(asking_in(backend, ui_language), current, next);
  });
  if (!changed) {
    call.reply.reject(server_error_detail(changed.error()));
    return;
  }
  // Nothing is stored here: the server's reply is tested for success and its content is not used.
  call.reply.resolve_null();
}

void resend_verification_body(CommandCall& call) {
  // This command takes no `uiLanguage`, so the client is built without a language override.
  const Backend backend = server_call_backend(call);
  auto sent = server_call_blocking(call, [backend] {
    return collector::backend_send_verification(collector::backend_client_new(backend));
  });
  if (!sent) {
    call.reply.reject(server_error_detail(sent.error()));
    return;
  }
  call.reply.resolve_null();
}

void sign_out_body(CommandCall& call) {
  // Taken before the account is forgotten, because the sign-out request is made with this
  // connection.
  const Backend backend = server_call_backend(call);
  // Signed out here whatever the server says, even when the worker failed.
  try {
    (void)server_call_blocking(call, [backend] {
      return collector::backend_sign_out(collector::backend_client_new(backend));
    });
  } catch (...) {
  }
  // Reached after success, a server error or an exception alike, so the reply reports the local
  // removal and not the server's answer.
  settle(call, settings_forget_account(server_call_engine(call)));
}

void account_body(CommandCall& call) {
  const Backend backend = server_call_backend(call);
  // Without a signed-in account the page gets null at once and no request is made.
  if (!collector::backend_signed_in(backend)) {
    call.reply.resolve_null();
    return;
  }
  auto me = server_call_blocking(
      call, [backend] { return collector::backend_me(collector::backend_client_new(backend)); });
  Engine& engine = server_call_engine(call);
  if (me) {
    // Applied before the reply is settled, so the levels from the server have been handed to the
    // engine when the page receives the account.
    settings_apply_radio_levels(engine, *me);
    call.reply.resolve(*me);
    return;
  }
  // The server's own text, without the address in front: a refused token.
  if (me.error().root.starts_with("backend 401")) {
    // The page then sees the same null as when nobody is signed in. Other failures, such as an
    // unreachable server, fall through and keep the account.
    settle(call, settings_forget_account(engine));
    return;
  }
  call.reply.reject(collector::backend_error_text(me.error()));
}

}  // namespace wendivalo::app
