// The text a page shows for a failed server call: the server's own "detail"
// message when its error body is a JSON object that holds one, else the
// whole error text.
//
//   reply.reject(server_error_detail(sent.error()));
//   // "https://…/v1/auth/login: backend 401: {\"detail\":\"Wrong password\"}" -> "Wrong password"
#pragma once

#include <string>
#include <string_view>

#include "collector/server/backend_error.h"

namespace wendivalo::app {

// Only the first "{" is tried: from there to the end must be one JSON value
// (white space may follow) whose member "detail" is a string.
std::string server_error_detail(std::string_view text);

// The same on the error's text, its causes joined by ": ".
std::string server_error_detail(const collector::BackendError& error);

}  // namespace wendivalo::app
