/*
 * Cuts the server's own message out of an error text, and falls back to the text unchanged at each
 * step that does not fit.
 */
#include "app/shell/server_error_detail.h"

#include "base/json.h"

namespace wendivalo::app {

std::string server_error_detail(std::string_view text) {
  const std::size_t open = text.find('{');
  if (open == std::string_view::npos) return std::string(text);
  // The strict reader takes trailing white space and nothing else.
  auto value = base::json::parse(text.substr(open));
  // Text after the closing brace fails the parse, so `{"detail":"x"} y` comes back whole.
  if (!value || value->kind != base::json::Kind::object) return std::string(text);
  const base::json::Value* detail = value->find("detail");
  if (detail == nullptr || detail->kind != base::json::Kind::string) return std::string(text);
  return detail->text;
}

std::string server_error_detail(const collector::BackendError& error) {
  return server_error_detail(collector::backend_error_text(error));
}

}  // namespace wendivalo::app
