/*
 * Turns requests from pages and replies from the server into changes of the shared settings. A
 * setter first normalises or checks its input, then hands a small function to settings_update, or
 * to settings_update_restart when the collector has to start again with the new value. That
 * function runs under the settings lock, so choices that depend on the current settings, such as
 * which account receives a token, are made inside it. The engineer switch and the radio levels
 * also live in shared state of the Engine, which is written before the save.
 */
#include "app/shell/settings_changes.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "app/settings/radio_levels_entry.h"
#include "app/shell/collector_control.h"
#include "app/shell/engine.h"
#include "app/shell/settings_update.h"
#include "base/utf.h"
#include "collector/engineer/engineer_state.h"
#include "collector/status/app_log.h"
#include "engine/guard/review/radio_levels.h"

namespace wendivalo::app {
namespace {

// Looks at the text alone and resolves no name, so a host name other than localhost is refused
// even when it points to this PC.
bool host_is_loopback(std::string_view host) {
  std::string lower(host);
  // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative values,
  // which would be undefined behaviour.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "localhost") return true;
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    // inet_pton wants the address without its brackets and ending in a null character, which a
    // string_view does not promise; hence the copy.
    const std::string inner(host.substr(1, host.size() - 2));
    in6_addr v6{};
    return inet_pton(AF_INET6, inner.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
  }
  // Only the four-part dotted form: "127.1" or "0x7f.0.0.1" are not taken.
  const std::string text(host);
  in_addr v4{};
  return inet_pton(AF_INET, text.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

// The host of "http://host[:port][/...]", when the part before the path is
// exactly that (no user part, a port of digits only).
std::optional<std::string_view> plain_http_host(std::string_view rest) {
  // Without a path the search gives npos and substr keeps everything; "localhost:8080/x" is cut to
  // "localhost:8080".
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  std::size_t host_end = 0;
  // An IPv6 address holds colons of its own, so its end is the bracket, not the first colon. The
  // brackets stay in the returned host, where host_is_loopback expects them.
  if (authority.starts_with('[')) {
    host_end = authority.find(']');
    if (host_end == std::string_view::npos) return std::nullopt;
    ++host_end;
  } else {
    // npos is larger than any size, so the minimum turns "no colon" into the whole authority.
    host_end = std::min(authority.find(':'), authority.size());
  }
  const std::string_view host = authority.substr(0, host_end);
  const std::string_view after = authority.substr(host_end);
  // Catches "user@localhost". A user part with a password, as in "user:pw@localhost", ends the
  // host at the colon and fails the digits test below instead.
  if (host.empty() || host.find('@') != std::string_view::npos) return std::nullopt;
  if (!after.empty()) {
    const std::string_view port = after.substr(1);
    if (!after.starts_with(':') || port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; })) {
      return std::nullopt;
    }
  }
  return host;
}

}  // namespace

std::string settings_language_choice(std::string_view text) {
  return text == "pt-BR" ? "pt-BR" : "en";
}

std::uint8_t settings_radio_volume_choice(std::uint8_t percent) {
  // The explicit template argument gives the two bounds the parameter's type. 10 becomes 20 and
  // 130 becomes 100.
  return std::clamp<std::uint8_t>(percent, 20, 100);
}

std::string dev_server_address(std::string_view url) {
  std::string_view address = base::trim_white_space(url);
  while (address.ends_with('/')) address.remove_suffix(1);
  // Blanks between the slashes make no address either: "  / //".
  std::string_view rest = base::trim_white_space(address);
  // `rest` only answers whether anything besides blanks and slashes is left; the result is taken
  // from `address`. For "  / //" the address is "/ " at this point, `rest` shrinks to nothing, and
  // the empty text is returned.
  while (rest.ends_with('/')) {
    rest.remove_suffix(1);
    rest = base::trim_white_space(rest);
  }
  return rest.empty() ? std::string() : std::string(address);
}

std::optional<std::string> dev_server_refusal(std::string_view address) {
  if (address.starts_with("https://")) return std::nullopt;
  constexpr std::string_view kPlain = "http://";
  if (address.starts_with(kPlain)) {
    const std::optional<std::string_view> host = plain_http_host(address.substr(kPlain.size()));
    if (host && host_is_loopback(*host)) return std::nullopt;
  }
  return std::string(kDevServerRefused);
}

std::optional<DevServer> dev_server_choice(const std::optional<DevServer>& current,
                                           const std::string& address,
                                           const std::optional<std::string>& token) {
  if (address.empty()) return std::nullopt;
  if (token && !token->empty()) return DevServer{address, *token};
  // A token stays with the host that gave it.
  const bool same_host = current && current->url == address;
  return DevServer{address, same_host ? current->token : std::string()};
}

base::Result<void> settings_update_restart(Engine& engine,
                                           const std::function<void(Settings&)>& change) {
  if (auto saved = settings_update(engine, change); !saved) return saved;
  // settings_update has let the settings lock go by now, so the collector can take it while it
  // stops and starts.
  collector_stop(engine);
  collector_start(engine);
  return base::ok();
}

base::Result<void> settings_set_engineer(Engine& engine, bool on) {
  // The running collector follows the switch at once, whatever the save does.
  engine.engineer_on->store(on);
  return settings_update(engine, [on](Settings& s) { s.engineer_on = on; });
}

base::Result<void> settings_set_library(Engine& engine, std::optional<std::string> path) {
  // The change runs exactly once and before settings_update returns, which is what allows moving
  // out of a parameter captured by reference, here and in the setters below.
  return settings_update(engine, [&path](Settings& s) { s.library_root = std::move(path); });
}

base::Result<void> settings_set_overlay(Engine& engine, std::string place) {
  return settings_update(engine, [&place](Settings& s) { s.overlay = std::move(place); });
}

base::Result<void> settings_set_ui_language(Engine& engine, std::string_view language) {
  std::string value = settings_language_choice(language);
  return settings_update(engine, [&value](Settings& s) { s.ui_language = std::move(value); });
}

base::Result<void> settings_set_radio_volume(Engine& engine, std::uint8_t percent) {
  const std::uint8_t value = settings_radio_volume_choice(percent);
  return settings_update(engine, [value](Settings& s) { s.radio_volume = value; });
}

base::Result<void> settings_set_language(Engine& engine, std::string_view language) {
  std::string value = settings_language_choice(language);
  // This is the language that engine_backend passes on, for a dev server as well; ui_language is a
  // separate setting and stays.
  return settings_update_restart(engine,
                                 [&value](Settings& s) { s.backend.language = std::move(value); });
}

base::Result<void> settings_set_backend(Engine& engine, std::string_view url,
                                        const std::optional<std::string>& token) {
  const std::string address = dev_server_address(url);
  // An address that comes down to nothing is no error: it skips the check, and dev_server_choice
  // then removes the dev server.
  if (!address.empty()) {
    if (auto refused = dev_server_refusal(address)) return base::fail(std::move(*refused));
  }
  // The current dev server is read inside the change, under the lock, so the token kept belongs to
  // the address stored at that moment.
  return settings_update_restart(
      engine, [&](Settings& s) { s.dev_server = dev_server_choice(s.dev_server, address, token); });
}

base::Result<void> settings_set_lmu_compat(Engine& engine, bool sync, bool extra_api) {
  return settings_update_restart(engine, [=](Settings& s) {
    s.lmu_sync = sync;
    s.lmu_extra_api = extra_api;
  });
}

base::Result<void> settings_set_microphone(Engine& engine, std::optional<std::string> name) {
  if (name && name->empty()) name.reset();
  return settings_update_restart(engine,
                                 [&name](Settings& s) { s.ptt.microphone = std::move(name); });
}

base::Result<void> settings_set_iracing_side_calls(Engine& engine, bool on) {
  return settings_update_restart(engine, [on](Settings& s) { s.iracing_side_calls = on; });
}

base::Result<void> settings_set_ptt(Engine& engine, bool enabled) {
  return settings_update_restart(engine, [enabled](Settings& s) { s.ptt.enabled = enabled; });
}

base::Result<void> settings_store_account(Engine& engine, const base::json::Value& reply,
                                          const std::optional<std::string>& language,
                                          std::string_view host) {
  auto text_of = [&reply](std::string_view key) {
    const base::json::Value* v = reply.find(key);
    return v != nullptr && v->kind == base::json::Kind::string ? v->text : std::string();
  };
  std::string token = text_of("token");
  std::string email = text_of("email");
  return settings_update_restart(engine, [&](Settings& s) {
    // The token goes to the account of the host that gave it; a server
    // changed while the call ran keeps none.
    if (s.dev_server) {
      // With a dev server set, the account's own token and e-mail are left alone even when the
      // host does not match. The reply's e-mail is not stored for a dev server.
      if (s.dev_server->url == host) s.dev_server->token = std::move(token);
    } else if (host == collector::backend_default().url) {
      s.backend.token = std::move(token);
      s.backend.email = std::move(email);
    }
    // Outside the host check: the language is stored even when the server changed meanwhile and
    // the token was dropped.
    if (language) {
      if (!s.ui_language) s.ui_language = *language;
      s.backend.language = *language;
    }
  });
}

base::Result<void> settings_forget_account(Engine& engine) {
  return settings_update_restart(engine, [](Settings& s) {
    // Signed out of the server in use.
    if (s.dev_server) {
      s.dev_server->token.clear();
      // Leaves before the account's fields, so its sign-in is still there once the dev server is
      // removed.
      return;
    }
    s.backend.token.clear();
    s.backend.email.clear();
  });
}

base::Result<void> settings_store_ptt_button(Engine& engine, const collector::PttButton& button) {
  return settings_update(engine, [&button](Settings& s) { s.ptt.button = button; });
}

void settings_apply_radio_levels(Engine& engine, const base::json::Value& reply) {
  const base::json::Value* radio = reply.find("radio");
  const base::json::Value* levels = radio != nullptr ? radio->find("levels") : nullptr;
  if (levels == nullptr) return;
  auto wire = levels_wire_from_value(*levels);
  if (!wire) return;
  const engine::RadioLevels packed = engine::radio_levels_from_wire(*wire);
  {
    // Set before the comparison with the stored levels, so the collector gets them even when
    // nothing needs saving. This lock is released before the settings lock is taken.
    std::unique_lock<std::shared_mutex> write(engine.radio_levels->lock);
    engine.radio_levels->levels = packed;
  }
  {
    // The block must end before settings_update, which locks the same non-recursive mutex.
    std::lock_guard<std::mutex> guard(engine.settings->lock);
    // Replies that repeat the stored levels cause no file write.
    if (engine.settings->settings.radio_levels == packed) return;
  }
  auto saved = settings_update(engine, [&packed](Settings& s) { s.radio_levels = packed; });
  if (!saved) collector::log_line("[app] radio level not kept: " + saved.error());
}

}  // namespace wendivalo::app
