// iRacing's settings file app.ini: whether its live telemetry memory is
// switched on (key irsdkenablemem of section [misc]), and switching it on.
//
//   auto path = iracing_app_ini_path(documents);
//   auto text = path ? base::read_file(*path) : ...;
//   if (iracing_ini_bool(text, running) == AppIniState::telemetry_off)
//     auto changed = iracing_app_ini_write(*path);
//
// Everything works on the file's bytes, not on a decoded text: the file is the
// game's, its encoding is not ours to know, and the rewrite changes only the
// key's value, keeping every other byte (other lines, line endings, the key's
// own spacing and comment) as it was. Section and key names match ASCII
// case-insensitively; trimming is of Unicode white space where the bytes are
// UTF-8, and bytes that are not UTF-8 are never white space.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace wendivalo::iracing {

inline constexpr std::string_view kAppIniBackupName = "app.ini.wendivalo-backup";

enum class AppIniState {
  no_file,                // no file text was given
  telemetry_on,           // the key is on, or its line is missing or has no "="
  telemetry_off,          // the key is off and the game is not running: rewrite it
  telemetry_off_running,  // the key is off but the game is running: leave it
};

enum class IniKeyState { on, off, missing };

// Byte offsets [begin, end) into the file.
struct IniRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// <base>/iRacing/app.ini when that is an existing file (a folder does not count).
std::optional<std::filesystem::path> iracing_app_ini_path(const std::filesystem::path& base_folder);

AppIniState iracing_ini_bool(std::optional<std::string_view> text, bool game_running);

// Switches the key on: when no "app.ini.wendivalo-backup" exists beside the
// file, first saves the bytes as they were to it; then replaces the file
// atomically (temporary file in the same folder, flushed, renamed; a link is
// followed so the file it points to is the one replaced). True when the file
// was rewritten, false when nothing needed changing; the error text of the
// first file operation that failed otherwise (a failed backup leaves app.ini
// untouched; a failed rewrite leaves the backup).
base::Result<bool> iracing_app_ini_write(const std::filesystem::path& path);

// The key's line in [misc]: from its first non-blank byte to the end of the
// line without its CR/LF (trailing blanks included). The first match counts;
// a commented-out key never matches.
std::optional<IniRange> iracing_ini_find_key_line(std::string_view text);

// Only the value "0" (trimmed, before any ";") is off.
IniKeyState iracing_ini_key_on(std::string_view text);

// The file with the key's line rewritten to key part + "=1" + the blanks that
// followed the old value + the comment; none when the key is missing or
// already on.
std::optional<std::string> iracing_ini_enable_text(std::string_view text);

// `text` from its first white-space character on; empty when it has none.
std::string_view text_from_first_space(std::string_view text);

}  // namespace wendivalo::iracing
