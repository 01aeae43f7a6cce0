#include "platform/webview/page_message.h"

#include <sodium.h>

#include "base/json.h"
#include "base/json_writer.h"
#include "base/utf.h"

namespace wendivalo::platform {

base::Result<PageMessage> page_message_read(std::string_view json) {
  auto read = base::json::parse(json);
  if (!read) return base::fail("the message is not JSON: " + read.error());
  const base::json::Value& v = *read;
  if (v.kind != base::json::Kind::object) return base::fail("the message is not an object");
  const base::json::Value* name = v.find("name");
  if (name == nullptr || name->kind != base::json::Kind::string) {
    return base::fail("the message names no command");
  }
  PageMessage out;
  out.name = name->text;
  if (const base::json::Value* args = v.find("args");
      args != nullptr && args->kind != base::json::Kind::null) {
    if (args->kind != base::json::Kind::string) return base::fail("the arguments are not a text");
    out.args = args->text;
  }
  if (const base::json::Value* bytes = v.find("bytes");
      bytes != nullptr && bytes->kind != base::json::Kind::null) {
    if (bytes->kind != base::json::Kind::string) return base::fail("the bytes are not a text");
    if (out.args) return base::fail("the message holds both arguments and bytes");
    std::vector<std::uint8_t> raw(bytes->text.size() / 4 * 3 + 3);
    std::size_t size = 0;
    if (sodium_base642bin(raw.data(), raw.size(), bytes->text.data(), bytes->text.size(), nullptr,
                          &size, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
      return base::fail("the bytes are not Base64");
    }
    raw.resize(size);
    out.bytes = std::move(raw);
  }
  return out;
}

bool page_message_is_framework(const PageMessage& message) {
  return message.name.find(':') != std::string::npos;
}

std::string page_error_envelope(std::string_view text) {
  base::json::Writer w;
  w.begin_object();
  w.key("err");
  // A reader's error may quote the page's bytes, which need not be UTF-8.
  w.text(base::utf8_lossy(text));
  w.end_object();
  return w.str();
}

std::string framework_reply(std::string_view label, const PageMessage& message,
                            std::set<std::string>& listening) {
  const bool listen = message.name == "event:listen";
  if ((!listen && message.name != "event:unlisten") || label != "main" || !message.args) {
    return page_error_envelope(kNotAllowedInWindow);
  }
  auto args = base::json::parse(*message.args);
  const base::json::Value* event = args ? args->find("event") : nullptr;
  if (event == nullptr || event->kind != base::json::Kind::string ||
      !main_page_event(event->text)) {
    return page_error_envelope(kNotAllowedInWindow);
  }
  if (listen) {
    listening.insert(event->text);
  } else {
    listening.erase(event->text);
  }
  return R"({"ok":null})";
}

bool main_page_event(std::string_view name) { return name == "ptt" || name == "radio"; }

std::optional<std::string> pushed_event(std::string_view json) {
  auto read = base::json::parse(json);
  if (!read || read->kind != base::json::Kind::object) return std::nullopt;
  const base::json::Value* event = read->find("event");
  if (event == nullptr || event->kind != base::json::Kind::string) return std::nullopt;
  return event->text;
}

}  // namespace wendivalo::platform
