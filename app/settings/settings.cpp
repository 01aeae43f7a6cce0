/*
 * Turns a Settings record into the text of the settings file and back. Writing protects the
 * tokens, builds one JSON value in file order and indents it; reading parses the text, checks each
 * key in turn and stops at the first error, so a caller gets a whole record or none. The account
 * and the dev server have converters of their own, which the whole-file functions call and other
 * code can use alone. A token that does not open is not an error: it leaves the token empty and a
 * line for the log.
 */
#include "app/settings/settings.h"

#include <array>
#include <utility>

#include "app/settings/radio_levels_entry.h"
#include "base/json_writer.h"

namespace wendivalo::app {
namespace json = base::json;

namespace {

// The same names in the same order as in settings_to_json. Since a record may also come as an
// array, the position of a name matters as well as its spelling; a new key needs an entry here, a
// line in the writer and a read in settings_from_json.
constexpr std::array<std::string_view, 14> kSettingsFields{
    "engineer_on", "library_root",  "backend",      "dev_server",  "ui_language",
    "lmu_sync",    "lmu_extra_api", "ptt",          "f1_port",     "iracing_side_calls",
    "overlay",     "radio_volume",  "last_version", "radio_levels"};
constexpr std::array<std::string_view, 4> kBackendFields{"url", "token", "language", "email"};
constexpr std::array<std::string_view, 2> kDevServerFields{"url", "token"};

json::Value optional_text(const std::optional<std::string>& text) {
  return text ? json::make_text(*text) : json::make_null();
}

// The clear token of a stored text; a protected one that does not open is
// empty, and `failed` tells so.
std::string token_open(const std::string& stored, const platform::SecretStore& tokens,
                       bool& failed) {
  failed = false;
  // A text without the protected form is passed through unchanged, so a token typed into the file
  // by hand works and is protected at the next write.
  if (!platform::secret_is_protected(stored)) return stored;
  // `open` may be unset in a store; a protected text then counts as one that does not open.
  std::optional<std::string> clear = tokens.open ? tokens.open(stored) : std::nullopt;
  if (clear) return std::move(*clear);
  failed = true;
  return {};
}

void note(std::vector<std::string>* log, std::string line) {
  if (log != nullptr) log->push_back(std::move(line));
}

}  // namespace

Settings settings_default() { return Settings{}; }

base::Result<json::Value> backend_to_value(const collector::Backend& backend,
                                           const platform::SecretStore& tokens) {
  // protect can fail, so it runs before the object is built and the clear token is never used in
  // its place.
  auto token = tokens.protect(backend.token);
  if (!token) return base::fail(token.error());
  return json::make_object({
      {"url", json::make_text(backend.url)},
      {"token", json::make_text(std::move(*token))},
      {"language", json::make_text(backend.language)},
      {"email", json::make_text(backend.email)},
  });
}

base::Result<collector::Backend> backend_from_value(const json::Value& v,
                                                    const platform::SecretStore& tokens,
                                                    std::vector<std::string>* log) {
  // The 3 matches the required url, token and language; email comes last and may be missing, in
  // which case it reads as an empty text.
  auto rec = json::RecordReader::open(v, kBackendFields, 3);
  if (!rec) return base::fail(rec.error());
  collector::Backend out;
  auto url = rec->required_text("url");
  if (!url) return base::fail(url.error());
  auto token = rec->required_text("token");
  if (!token) return base::fail(token.error());
  auto language = rec->required_text("language");
  if (!language) return base::fail(language.error());
  auto email = rec->optional<std::string>("email", "");
  if (!email) return base::fail(email.error());
  out.url = std::move(*url);
  out.language = std::move(*language);
  out.email = std::move(*email);
  // From here on nothing fails the read. A token protected with another key still gives a backend
  // with its url and language, so the other settings in the file are not lost with it.
  bool failed = false;
  out.token = token_open(*token, tokens, failed);
  if (failed) {
    // The email goes with the token: an account shown by its email but without a token would look
    // signed in.
    out.email.clear();
    note(log,
         "[app] the account's saved token does not open on this computer (another key or a "
         "damaged text); signed out");
  }
  return out;
}

base::Result<json::Value> dev_server_to_value(const std::optional<DevServer>& dev,
                                              const platform::SecretStore& tokens) {
  // No dev server is written as null, which dev_server_from_value reads back as none.
  if (!dev) return json::make_null();
  auto token = tokens.protect(dev->token);
  if (!token) return base::fail(token.error());
  return json::make_object({
      {"url", json::make_text(dev->url)},
      {"token", json::make_text(std::move(*token))},
  });
}

base::Result<std::optional<DevServer>> dev_server_from_value(const json::Value& v,
                                                             const platform::SecretStore& tokens,
                                                             std::vector<std::string>* log) {
  if (v.kind == json::Kind::null) return std::optional<DevServer>{};
  auto rec = json::RecordReader::open(v, kDevServerFields, 2);
  if (!rec) return base::fail(rec.error());
  auto url = rec->required_text("url");
  if (!url) return base::fail(url.error());
  auto token = rec->required_text("token");
  if (!token) return base::fail(token.error());
  // The token starts empty and is set only from token_open, so the protected text never ends up in
  // the record.
  DevServer out{std::move(*url), {}};
  bool failed = false;
  out.token = token_open(*token, tokens, failed);
  // The url is kept, so the result is a dev server with an empty token and not none.
  if (failed) {
    note(log,
         "[app] the dev server's saved token does not open on this computer (another key or a "
         "damaged text); it is left empty");
  }
  return std::optional<DevServer>{std::move(out)};
}

base::Result<std::string> settings_to_json(const Settings& s, const platform::SecretStore& tokens) {
  // Both steps that can fail come before the document is put together, so an error never leaves a
  // half-built text.
  auto backend = backend_to_value(s.backend, tokens);
  if (!backend) return base::fail(backend.error());
  auto dev = dev_server_to_value(s.dev_server, tokens);
  if (!dev) return base::fail(dev.error());
  // The order of these entries is the order in the file. Absent optional values are written as
  // null, so the key is there even when nothing is set.
  const json::Value doc = json::make_object({
      {"engineer_on", json::make_bool(s.engineer_on)},
      {"library_root", optional_text(s.library_root)},
      {"backend", std::move(*backend)},
      {"dev_server", std::move(*dev)},
      {"ui_language", optional_text(s.ui_language)},
      {"lmu_sync", json::make_bool(s.lmu_sync)},
      {"lmu_extra_api", json::make_bool(s.lmu_extra_api)},
      {"ptt", collector::ptt_to_value(s.ptt)},
      {"f1_port", json::make_unsigned(s.f1_port)},
      {"iracing_side_calls", json::make_bool(s.iracing_side_calls)},
      {"overlay", optional_text(s.overlay)},
      {"radio_volume", s.radio_volume ? json::make_unsigned(*s.radio_volume) : json::make_null()},
      {"last_version", optional_text(s.last_version)},
      {"radio_levels", radio_levels_entry_to_value(s.radio_levels)},
  });
  return json::write_indented(doc);
}

base::Result<Settings> settings_from_json(std::string_view text,
                                          const platform::SecretStore& tokens,
                                          std::vector<std::string>* log) {
  auto doc = json::parse(text);
  if (!doc) return base::fail(doc.error());
  // With 0 here no key is required: "{}" is a valid file and gives the same record as
  // settings_default().
  auto rec = json::RecordReader::open(*doc, kSettingsFields, 0);
  if (!rec) return base::fail(rec.error());
  Settings s;
  // Lines are gathered here first and handed to the caller's log only at the end, so a file
  // refused at a later key adds nothing to it.
  std::vector<std::string> lines;

  // The fallback given to each optional read has to equal the member's initial value in Settings;
  // otherwise a file without the key and a missing file would give different records.
  auto engineer_on = rec->optional<bool>("engineer_on", false);
  if (!engineer_on) return base::fail(engineer_on.error());
  s.engineer_on = *engineer_on;
  auto library_root = rec->nullable<std::string>("library_root");
  if (!library_root) return base::fail(library_root.error());
  s.library_root = std::move(*library_root);
  // Without the key, s.backend keeps the default set by its initializer. A value that is present
  // has to read completely, or the whole file is refused.
  if (const json::Value* v = rec->find("backend")) {
    auto backend = backend_from_value(*v, tokens, &lines);
    if (!backend) return base::fail(backend.error());
    s.backend = std::move(*backend);
  }
  // A missing key and an explicit null both end as no dev server.
  if (const json::Value* v = rec->find("dev_server")) {
    auto dev = dev_server_from_value(*v, tokens, &lines);
    if (!dev) return base::fail(dev.error());
    s.dev_server = std::move(*dev);
  }
  auto ui_language = rec->nullable<std::string>("ui_language");
  if (!ui_language) return base::fail(ui_language.error());
  s.ui_language = std::move(*ui_language);
  auto lmu_sync = rec->optional<bool>("lmu_sync", false);
  if (!lmu_sync) return base::fail(lmu_sync.error());
  s.lmu_sync = *lmu_sync;
  // Unlike the other switches this one is on when the key is missing, so only an explicit false
  // turns it off.
  auto lmu_extra_api = rec->optional<bool>("lmu_extra_api", true);
  if (!lmu_extra_api) return base::fail(lmu_extra_api.error());
  s.lmu_extra_api = *lmu_extra_api;
  if (const json::Value* v = rec->find("ptt")) {
    auto ptt = collector::ptt_from_json(*v);
    if (!ptt) return base::fail(ptt.error());
    s.ptt = std::move(*ptt);
  }
  // Read as a 16-bit number: 65535 still fits, 65536 refuses the file and is not wrapped to 0.
  // Without the key the port is 20777.
  auto f1_port = rec->optional<std::uint16_t>("f1_port", kDefaultF1Port);
  if (!f1_port) return base::fail(f1_port.error());
  s.f1_port = *f1_port;
  auto side_calls = rec->optional<bool>("iracing_side_calls", false);
  if (!side_calls) return base::fail(side_calls.error());
  s.iracing_side_calls = *side_calls;
  auto overlay = rec->nullable<std::string>("overlay");
  if (!overlay) return base::fail(overlay.error());
  s.overlay = std::move(*overlay);
  // Kept as stored and not clamped here, so a 5 in the file stays 5 and is written back as 5. Null
  // and a missing key both mean no choice.
  auto volume = rec->nullable<std::uint8_t>("radio_volume");
  if (!volume) return base::fail(volume.error());
  s.radio_volume = *volume;
  auto last_version = rec->nullable<std::string>("last_version");
  if (!last_version) return base::fail(last_version.error());
  s.last_version = std::move(*last_version);
  // Inside this branch null is still possible and gives none, the same as a missing key.
  if (const json::Value* v = rec->find("radio_levels")) {
    auto levels = radio_levels_entry_from_json(*v);
    if (!levels) return base::fail(levels.error());
    s.radio_levels = *levels;
  }
  // Only a file that read whole has anything to say.
  if (log != nullptr) log->insert(log->end(), lines.begin(), lines.end());
  return s;
}

}  // namespace wendivalo::app
