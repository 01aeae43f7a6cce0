// The settings the saving child writes as its n-th change, shared by the child
// and the kill test that reads what it left. Every field the file holds moves
// with n, the tokens among them, so a half-written or mixed copy shows.
#pragma once

#include <cstdint>
#include <string>

#include "app/settings/settings.h"

namespace wendivalo::app::testing {
namespace {

// The clear tokens start with this; the file must never hold it.
constexpr const char* kChildTokenMark = "child-token-";

Settings child_settings(std::uint64_t n) {
  Settings s = settings_default();
  const std::string tag = std::to_string(n);
  s.engineer_on = n % 2 == 1;
  s.library_root = "/games\t\"" + tag + "\"";
  s.backend.token = kChildTokenMark + tag;
  s.backend.email = "driver" + tag + "@example.invalid";
  s.backend.language = n % 3 == 0 ? "pt-BR" : "en";
  if (n % 4 != 0)
    s.dev_server = DevServer{"http://127.0.0.1:" + tag, kChildTokenMark + ("dev" + tag)};
  s.f1_port = static_cast<std::uint16_t>(1024 + n % 60000);
  s.radio_volume = static_cast<std::uint8_t>(n % 201);
  s.last_version = tag;  // the number the reader takes back
  return s;
}

}  // namespace
}  // namespace wendivalo::app::testing
