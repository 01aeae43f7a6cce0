#include "engine/features/template_placeholders.h"

#include <fmt/format.h>

#include <functional>

namespace wendivalo::engine {
namespace {

// Calls `each` with the text before the first '}' of every piece after a '{';
// the text before the first '{' never counts.
void for_each_placeholder(std::string_view templ,
                          const std::function<void(std::string_view)>& each) {
  std::size_t open = templ.find('{');
  while (open != std::string_view::npos) {
    std::size_t next_open = templ.find('{', open + 1);
    std::string_view piece = templ.substr(
        open + 1, next_open == std::string_view::npos ? std::string_view::npos
                                                      : next_open - open - 1);
    std::size_t close = piece.find('}');
    if (close != std::string_view::npos) each(piece.substr(0, close));
    open = next_open;
  }
}

bool is_placeholder_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string format_meters_text(std::uint32_t metres) {
  if (metres < 1000) return fmt::format("{} meters", metres);
  return fmt::format("{},{:03} meters", metres / 1000, metres % 1000);
}

std::map<std::string, std::string> template_split_at_brace(std::string_view templ,
                                                           const Facts& facts) {
  std::map<std::string, std::string> out;
  for_each_placeholder(templ, [&](std::string_view name) {
    auto it = facts.find(name);
    if (it != facts.end()) out.emplace(std::string(name), it->second);
  });
  return out;
}

std::map<std::string, std::string> template_placeholder_values(
    std::string_view templ, const std::map<std::string, std::string, std::less<>>& values) {
  std::map<std::string, std::string> out;
  for_each_placeholder(templ, [&](std::string_view name) {
    if (!is_placeholder_name(name)) return;
    auto it = values.find(name);
    out.emplace(std::string(name), it == values.end() ? std::string() : it->second);
  });
  return out;
}

}  // namespace wendivalo::engine
