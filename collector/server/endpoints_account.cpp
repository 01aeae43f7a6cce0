/*
 * Turns account actions into server calls along three routes and keeps no state between them.
 * Calls that take a client use the standard form: a body is posted, and the outcome is then read
 * as JSON or reduced to success or failure. Calls that take a bare account use the account form,
 * which makes an agent for that one request. The flags call needs only an address, so it builds
 * its own agent and words its own errors.
 */
#include "collector/server/endpoints_account.h"

#include <utility>
#include <variant>

#include "base/json_writer.h"
#include "collector/server/internal/endpoint_steps.h"

namespace wendivalo::collector {

namespace json = base::json;

using endpoint_steps::read_value;
using endpoint_steps::sent;

BackendResult<json::Value> backend_sign_in(const BackendClient& client, const std::string& email,
                                           const std::string& password) {
  const json::Value body = json::make_object({{"device", json::make_text(driver_identity())},
                                              {"email", json::make_text(email)},
                                              {"password", json::make_text(password)}});
  return read_value(backend_post_json(client, "/v1/auth/login", body), false);
}

BackendResult<json::Value> backend_register(const BackendClient& client,
                                            const json::Value& details) {
  // Refused before anything is sent, since a list, text or number has no members to put the device
  // name in.
  if (details.kind != json::Kind::object && details.kind != json::Kind::null) {
    return backend_error("register: the details must be a JSON object");
  }
  json::Value body = details.kind == json::Kind::null ? json::make_object() : details;
  // A "device" from the page is dropped, duplicates too, so the body carries just one and it names
  // this computer: {"device":"x","email":"a"} goes out with the email and driver_identity()'s
  // name.
  std::erase_if(body.members, [](const json::Member& m) { return m.key == "device"; });
  body.members.push_back({"device", json::make_text(driver_identity())});
  return read_value(backend_post_json(client, "/v1/auth/register", body), false);
}

BackendResult<void> backend_change_password(const BackendClient& client, const std::string& current,
                                            const std::string& next) {
  const json::Value body =
      json::make_object({{"current", json::make_text(current)}, {"new", json::make_text(next)}});
  return sent(backend_post_json(client, "/v1/auth/password", body));
}

BackendResult<void> backend_send_verification(const BackendClient& client) {
  return sent(backend_post_json(client, "/v1/auth/verify/send", json::make_object()));
}

BackendResult<void> backend_sign_out(const BackendClient& client) {
  return sent(backend_post_json(client, "/v1/auth/sign-out", json::make_object()));
}

BackendResult<json::Value> backend_me(const BackendClient& client) {
  return backend_get_json(client, "/v1/me");
}

BackendResult<json::Value> backend_set_radio_levels(const BackendClient& client,
                                                    const json::Value& levels) {
  const json::Value body = json::make_object({{"levels", levels}});
  // Not const, so the value can be moved into the wrapper below; a failure goes back as it came. A
  // reply of {"a":1} is returned as {"radio":{"a":1}}.
  BackendResult<json::Value> reply =
      read_value(backend_post_json(client, "/v1/me/radio", body), true);
  if (!reply) return reply;
  return json::make_object({{"radio", std::move(*reply)}});
}

BackendResult<json::Value> backend_notices(const Backend& backend) {
  return backend_account_request(backend, "GET", "/v1/me/notices", std::nullopt);
}

BackendResult<json::Value> backend_notices_read(
    const Backend& backend, const std::optional<std::vector<std::int64_t>>& ids) {
  // Without a list the server gets {"ids":null}, which differs from an empty list, {"ids":[]}; ids
  // 4 and 9 give {"ids":[4,9]}.
  json::Value list = json::make_null();
  if (ids) {
    list = json::make_list(*ids, [](std::int64_t id) { return json::make_signed(id); });
  }
  return backend_account_request(backend, "POST", "/v1/me/notices/read",
                                 json::make_object({{"ids", std::move(list)}}));
}

BackendResult<json::Value> backend_profile(const Backend& backend, const std::string& lang) {
  // The path encoder serves for the query value too: "pt-BR" passes unchanged, and a "&" becomes
  // %26, so it can't begin a second parameter.
  return backend_account_request(backend, "GET", "/v1/me/profile?lang=" + backend_path_value(lang),
                                 std::nullopt);
}

BackendResult<json::Value> backend_profile_put(const Backend& backend, std::int64_t id,
                                               const std::string& text) {
  return backend_account_request(backend, "PUT", "/v1/me/profile/" + std::to_string(id),
                                 json::make_object({{"text", json::make_text(text)}}));
}

BackendResult<json::Value> backend_profile_delete(const Backend& backend,
                                                  std::optional<std::int64_t> id) {
  // An empty optional addresses the profile path itself, not one entry under it.
  const std::string path = id ? "/v1/me/profile/" + std::to_string(*id) : "/v1/me/profile";
  return backend_account_request(backend, "DELETE", path, std::nullopt);
}

BackendResult<json::Value> backend_profile_put(const Backend& backend, std::string_view id,
                                               const std::string& text) {
  // An id such as "4/7" becomes "4%2F7" and stays one segment; the overload for numbers needs no
  // encoding, as digits and "-" are kept anyway.
  return backend_account_request(backend, "PUT", "/v1/me/profile/" + backend_path_value(id),
                                 json::make_object({{"text", json::make_text(text)}}));
}

BackendResult<json::Value> backend_profile_delete(const Backend& backend, std::string_view id) {
  return backend_account_request(backend, "DELETE", "/v1/me/profile/" + backend_path_value(id),
                                 std::nullopt);
}

BackendResult<json::Value> backend_flags(const std::string& server) {
  const std::string url = backend_base_address(server) + "/v1/flags";
  const std::string context = "GET " + url;
  // Checked before an agent exists, so a refused address causes no traffic. Its root begins
  // "backend unreachable: ", while the transport failure below keeps the client's bare text.
  if (auto refusal = platform::http_plain_http_refusal(url)) {
    return backend_error_context(backend_error("backend unreachable: " + *refusal), context);
  }
  platform::HttpAgent agent = platform::http_agent_new(backend_agent_options(kBackendFlagsTimeout));
  platform::HttpOutcome outcome = platform::http_send(
      agent, {.method = "GET", .url = url, .redirects = platform::HttpRedirects::follow_secure});
  if (auto* failure = std::get_if<platform::HttpFailure>(&outcome)) {
    return backend_error_context(backend_error(failure->description), context);
  }
  platform::HttpReply& reply = std::get<platform::HttpReply>(outcome);
  // The error reply's body isn't read. A 503 gives the root "HTTP status 503 for {url}", which
  // backend_error_is_unavailable doesn't match, as it looks for "backend 503".
  if (reply.status >= 400) {
    return backend_error_context(
        backend_error("HTTP status " + std::to_string(reply.status) + " for " + url), context);
  }
  return read_value(std::move(reply), true);
}

}  // namespace wendivalo::collector
