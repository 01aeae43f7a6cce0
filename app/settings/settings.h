// settings.json: the driver's choices and the account, one object of fourteen
// keys in a fixed order. The writer lays it out indented by two blanks with
// every key, absent values as null and no line break after the last "}"; the
// reader is strict (a known key twice, a wrong type, a number out of range,
// more than fourteen array elements or text after the value refuses the whole
// file) and takes every key that is missing at its default.
//
// Tokens pass the secret store at the file's edge: written protected, read
// back in the clear; a token found in the clear is taken as it is, and one
// that does not open reads as empty (the account signed out, with a line to
// log that never holds the token).
//
//   auto settings = settings_from_json(text, tokens, &lines);   // or the reader's message
//   auto text = settings_to_json(*settings, tokens);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "collector/ptt/ptt_saved.h"
#include "collector/server/backend_client.h"
#include "engine/guard/review/radio_levels.h"
#include "platform/secret_store.h"

namespace wendivalo::app {

inline constexpr std::uint16_t kDefaultF1Port = 20777;

// A server used instead of the account's when set.
struct DevServer {
  std::string url;
  std::string token;
  bool operator==(const DevServer&) const = default;
};

// The fields in the order of the file.
struct Settings {
  bool engineer_on = false;
  std::optional<std::string> library_root;
  collector::Backend backend = collector::backend_default();
  std::optional<DevServer> dev_server;
  std::optional<std::string> ui_language;
  bool lmu_sync = false;
  bool lmu_extra_api = true;
  collector::Ptt ptt;
  std::uint16_t f1_port = kDefaultF1Port;
  bool iracing_side_calls = false;
  std::optional<std::string> overlay;
  std::optional<std::uint8_t> radio_volume;  // percent as stored; users clamp to 20..100
  std::optional<std::string> last_version;
  std::optional<engine::RadioLevels> radio_levels;

  bool operator==(const Settings&) const = default;
};

// The record a missing or rejected file gives.
Settings settings_default();

// The whole file's text. Fails only when a token cannot be protected.
base::Result<std::string> settings_to_json(const Settings& settings,
                                           const platform::SecretStore& tokens);

// One whole file. Lines to log (a token that did not open) are appended to
// `log` when given.
base::Result<Settings> settings_from_json(std::string_view text,
                                          const platform::SecretStore& tokens,
                                          std::vector<std::string>* log = nullptr);

// The records inside, for the readers and writers that build on them. The
// values written hold the tokens protected; the readers open them.
base::Result<base::json::Value> backend_to_value(const collector::Backend& backend,
                                                 const platform::SecretStore& tokens);
base::Result<collector::Backend> backend_from_value(const base::json::Value& v,
                                                    const platform::SecretStore& tokens,
                                                    std::vector<std::string>* log);
base::Result<base::json::Value> dev_server_to_value(const std::optional<DevServer>& dev,
                                                    const platform::SecretStore& tokens);
base::Result<std::optional<DevServer>> dev_server_from_value(const base::json::Value& v,
                                                             const platform::SecretStore& tokens,
                                                             std::vector<std::string>* log);

}  // namespace wendivalo::app
