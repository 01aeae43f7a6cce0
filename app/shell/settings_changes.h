// The changes the driver and the server make to the settings while the
// program runs, each saved at once through settings_update. A change to
// something the collector was started with is followed by a restart of the
// collector, only once the save succeeded; after a failed save the change
// stays in memory (the status reply and the next start see it, the next
// successful save writes it) and the running collector is left alone.
//
//   if (auto r = settings_set_language(engine, "pt-BR"); !r) reply.reject(r.error());
//   settings_apply_radio_levels(engine, *reply);   // never fails; logs a failed save
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/settings/settings.h"
#include "base/json.h"
#include "base/result.h"
#include "collector/ptt/ptt_saved.h"

namespace wendivalo::app {

struct Engine;

inline constexpr const char* kDevServerRefused =
    "a dev server address must begin with https:// (or http:// on this PC)";

// "pt-BR" for exactly that text (same case), else "en".
std::string settings_language_choice(std::string_view text);

// The percent kept between 20 and 100.
std::uint8_t settings_radio_volume_choice(std::uint8_t percent);

// The address without Unicode white space at its ends and without its
// trailing "/"s; empty when nothing else is left, also for a mix of blanks
// and slashes.
std::string dev_server_address(std::string_view url);

// Why a non-empty address may not be a dev server: it must begin with
// "https://", or with "http://" to localhost, 127.0.0.0/8 or [::1] (an
// optional port after the host), since every call carries the bearer token.
std::optional<std::string> dev_server_refusal(std::string_view address);

// The dev server once the page named `address` (already trimmed): none for
// an empty one; else the address with the `token` given, or when it is none
// or empty the current dev server's token when its address is the same, or
// the empty text: a token never goes to another host.
std::optional<DevServer> dev_server_choice(const std::optional<DevServer>& current,
                                           const std::string& address,
                                           const std::optional<std::string>& token);

// settings_update, then, only when it saved, collector_stop and collector_start.
base::Result<void> settings_update_restart(Engine& engine,
                                           const std::function<void(Settings&)>& change);

// The settings commands' changes. Those marked "restarts" restart the
// collector after a successful save.
// The shared engineer switch at once, before the settings lock; then the setting.
base::Result<void> settings_set_engineer(Engine& engine, bool on);
// None clears the folder; an empty text is stored as it is.
base::Result<void> settings_set_library(Engine& engine, std::optional<std::string> path);
// Stored as given; the readers fall back to "right".
base::Result<void> settings_set_overlay(Engine& engine, std::string place);
base::Result<void> settings_set_ui_language(Engine& engine, std::string_view language);
base::Result<void> settings_set_radio_volume(Engine& engine, std::uint8_t percent);
// The engineer's language; restarts.
base::Result<void> settings_set_language(Engine& engine, std::string_view language);
// Refused with kDevServerRefused (and nothing changes) for an address the
// rule above does not take; restarts.
base::Result<void> settings_set_backend(Engine& engine, std::string_view url,
                                        const std::optional<std::string>& token);
// Restarts.
base::Result<void> settings_set_lmu_compat(Engine& engine, bool sync, bool extra_api);
// An empty name counts as none: the default microphone. Restarts.
base::Result<void> settings_set_microphone(Engine& engine, std::optional<std::string> name);
// Restarts.
base::Result<void> settings_set_iracing_side_calls(Engine& engine, bool on);
// Restarts.
base::Result<void> settings_set_ptt(Engine& engine, bool enabled);

// After a sign-in or a new account at `host` (the address the call went
// to): the reply's "token" and "email" (each the empty text when it is not a
// string) for that host: the dev server's token while it is the dev server,
// else the account's when it is the default server; nothing when the server
// changed meanwhile. With a language, the engineer's language as given and
// the interface language when none is set yet. The account's address stays.
// Restarts.
base::Result<void> settings_store_account(Engine& engine, const base::json::Value& reply,
                                          const std::optional<std::string>& language,
                                          std::string_view host);

// The token of the server in use emptied: the dev server's when one is set,
// else the account's token and e-mail; addresses and language stay.
// Restarts.
base::Result<void> settings_forget_account(Engine& engine);

// The picked button kept; the caller restarts the collector itself.
base::Result<void> settings_store_ptt_button(Engine& engine, const collector::PttButton& button);

// The reply's "radio" "levels", when they read as radio levels: set in the
// shared levels the running collector follows, always, and saved when they
// differ from the stored ones. A failed save is logged
// "[app] radio level not kept: {error}"; levels that do not read change
// nothing and log nothing.
void settings_apply_radio_levels(Engine& engine, const base::json::Value& reply);

}  // namespace wendivalo::app
