// The account and its settings on the server: signing in and out, the
// account's own record and radio levels, notices, the driver profile, and
// the flags any page may ask for before signing in.
//
//   BackendClient asking = backend_with_language(backend_client_new(account), ui_language);
//   auto reply = backend_sign_in(asking, email, password);   // the server's JSON, or an error
//
// Sign-in, register and password change go with the page's language as
// Accept-Language; the notices and profile calls go in the account form
// (a body that is not JSON reads as null); the flags call sends no header of
// its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "collector/server/backend_client.h"

namespace wendivalo::collector {

// POST /v1/auth/login {"device", "email", "password"}.
BackendResult<base::json::Value> backend_sign_in(const BackendClient& client,
                                                 const std::string& email,
                                                 const std::string& password);
// POST /v1/auth/register: the page's object (null reads as {}) with "device"
// set; anything else fails with "register: the details must be a JSON
// object" and sends nothing.
BackendResult<base::json::Value> backend_register(const BackendClient& client,
                                                  const base::json::Value& details);
// POST /v1/auth/password {"current", "new"}.
BackendResult<void> backend_change_password(const BackendClient& client, const std::string& current,
                                            const std::string& next);
// POST /v1/auth/verify/send and /v1/auth/sign-out with {}.
BackendResult<void> backend_send_verification(const BackendClient& client);
BackendResult<void> backend_sign_out(const BackendClient& client);
// GET /v1/me.
BackendResult<base::json::Value> backend_me(const BackendClient& client);
// POST /v1/me/radio {"levels"}; the reply as {"radio": reply}.
BackendResult<base::json::Value> backend_set_radio_levels(const BackendClient& client,
                                                          const base::json::Value& levels);

// GET /v1/me/notices.
BackendResult<base::json::Value> backend_notices(const Backend& backend);
// POST /v1/me/notices/read {"ids": the ids, or null without a list}.
BackendResult<base::json::Value> backend_notices_read(
    const Backend& backend, const std::optional<std::vector<std::int64_t>>& ids);
// GET /v1/me/profile?lang={lang}.
BackendResult<base::json::Value> backend_profile(const Backend& backend, const std::string& lang);
// PUT /v1/me/profile/{id} {"text"}.
BackendResult<base::json::Value> backend_profile_put(const Backend& backend, std::int64_t id,
                                                     const std::string& text);
// The same with an id the pages kept as text, percent-encoded as one segment.
BackendResult<base::json::Value> backend_profile_put(const Backend& backend, std::string_view id,
                                                     const std::string& text);
// DELETE /v1/me/profile/{id}, or /v1/me/profile without an id.
BackendResult<base::json::Value> backend_profile_delete(const Backend& backend,
                                                        std::optional<std::int64_t> id);
BackendResult<base::json::Value> backend_profile_delete(const Backend& backend,
                                                        std::string_view id);

// GET {server}/v1/flags (3 s): failures have "GET {url}" as their context and
// the HTTP client's own text as their root.
BackendResult<base::json::Value> backend_flags(const std::string& server);

}  // namespace wendivalo::collector
