/*
 * Finds the settings file, reads its UDP values and rewrites them when they differ. The text work
 * is left to f1_decode_settings_text, f1_rewrite_udp_element and f1_encode_settings_text; the code
 * here adds the file access and decides when to write. Turning telemetry on runs in a fixed order
 * of read, decode, rewrite in memory, back up and replace, and stopping at an earlier step leaves
 * the settings file as it was.
 */
#include "f1/hardware_settings.h"

#include <string>
#include <string_view>
#include <system_error>

#include "base/files.h"
#include "base/utf.h"

namespace wendivalo::f1 {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSettingsDir = "hardwaresettings";
constexpr std::string_view kSettingsName = "hardware_settings_config.xml";
constexpr std::string_view kBackupName = "hardware_settings_config.xml.wendivalo-backup";

// The error_code overload reports trouble without throwing, so a missing or unreadable path is
// simply false.
bool is_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);  // follows links
}

// Other characters are dropped before the comparison, so "F1_25" becomes "f125" and matches, while
// "F1 25 Demo" becomes "f125demo" and does not.
bool names_the_game_folder(std::string_view name) {
  if (!base::utf8_valid(name)) return false;
  std::string kept;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') kept += static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) kept += c;
  }
  return kept == "f125";
}

}  // namespace

std::optional<fs::path> f1_find_hardware_settings(const fs::path& documents) {
  const fs::path my_games = documents / "My Games";
  fs::path first = my_games / "F1 25" / kSettingsDir / kSettingsName;
  if (is_file(first)) return first;

  std::error_code ec;
  fs::directory_iterator it(my_games, ec);
  if (ec) return std::nullopt;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (!names_the_game_folder(name)) continue;
    fs::path candidate = it->path() / kSettingsDir / kSettingsName;
    // A matching folder without the file does not end the search; later folders still get their
    // turn.
    if (is_file(candidate)) return candidate;
  }
  return std::nullopt;
}

base::Result<std::optional<F1UdpSettings>> f1_read_udp_settings(const fs::path& settings_file) {
  base::Result<std::string> bytes = base::read_file(settings_file);
  if (!bytes) return base::fail(bytes.error());
  std::optional<DecodedSettingsText> decoded = f1_decode_settings_text(*bytes);
  // This is a successful result holding an empty optional, which callers can tell apart from a
  // read error.
  if (!decoded) return std::optional<F1UdpSettings>{};
  return f1_parse_udp_settings(decoded->text);
}

base::Result<bool> f1_enable_udp_telemetry(const fs::path& settings_file, std::uint16_t port) {
  base::Result<std::string> bytes = base::read_file(settings_file);
  if (!bytes) return base::fail(bytes.error());
  std::optional<DecodedSettingsText> decoded = f1_decode_settings_text(*bytes);
  if (!decoded) return false;  // never write a file we could not read as text
  std::optional<std::string> rewritten = f1_rewrite_udp_element(decoded->text, port);
  // Comparing the texts makes a repeat call with the same port return false before any backup or
  // write.
  if (!rewritten || *rewritten == decoded->text) return false;

  // The copy keeps the file as it was before our first change, so it is made
  // only once; any failure to look it up counts as absent.
  const fs::path backup = settings_file.parent_path() / kBackupName;
  std::error_code ec;
  const fs::file_status status = fs::status(backup, ec);
  if (ec || !fs::exists(status)) {
    // Saves the raw bytes, not the decoded text, so the copy matches the file exactly. If this
    // fails, the settings file is not replaced.
    base::Result<void> saved = base::write_file_atomic(backup, *bytes);
    if (!saved) return base::fail(saved.error());
  }

  base::Result<void> saved =
      base::write_file_atomic(settings_file, f1_encode_settings_text(decoded->encoding, *rewritten));
  if (!saved) return base::fail(saved.error());
  return true;
}

}  // namespace wendivalo::f1
