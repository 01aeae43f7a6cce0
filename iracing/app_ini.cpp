/*
 * Locates one key in an ini text, judges its value and swaps a "0" for a "1" in the raw bytes. The
 * state query and the rewrite both find the line through iracing_ini_find_key_line and cut it with
 * split_key_line, so they agree on which line counts and where its value ends. Writing reads the
 * file, builds the new bytes, makes sure a backup exists and replaces the file last. The writer
 * does not ask whether the game is running; callers learn that from iracing_ini_bool first.
 */
#include "iracing/app_ini.h"

#include <system_error>

#include "base/files.h"
#include "base/unicode.h"
#include "base/utf.h"

namespace wendivalo::iracing {
namespace {

namespace fs = std::filesystem;

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Bytes of the UTF-8 sequence at the front of `s` when it is well formed, else 0.
std::size_t sequence_length(std::string_view s) {
  // `s` must not be empty, since its first byte is read unchecked.
  const auto b = static_cast<unsigned char>(s.front());
  const std::size_t n = b < 0x80                 ? 1
                        : b >= 0xC2 && b <= 0xDF ? 2
                        : b >= 0xE0 && b <= 0xEF ? 3
                        : b >= 0xF0 && b <= 0xF4 ? 4
                                                 : 0;
  // The lead byte only announces a length. E2 82 at the end of the text announces 3 bytes but has
  // 2, so it gives 0.
  return n != 0 && n <= s.size() && base::utf8_valid(s.substr(0, n)) ? n : 0;
}

std::string_view trim_start(std::string_view s) {
  const std::string_view t = base::trim_white_space(s);
  // The offset comes from subtracting pointers, which needs the trimmed view to be a slice of `s`;
  // an all-blank `s` skips that and gives the empty view at its end.
  return t.empty() ? s.substr(s.size()) : s.substr(static_cast<std::size_t>(t.data() - s.data()));
}

struct KeyLine {
  std::string_view key_part;  // before the first "=", spacing included
  std::string_view value_part;
  std::string_view comment;  // from the ";" on
};

// The ";" is searched for only after the "=". "a = 0 ; b" splits into "a ", " 0 " and "; b", which
// join up again around the "=" without loss.
std::optional<KeyLine> split_key_line(std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  const std::string_view rest = line.substr(eq + 1);
  const std::size_t semicolon = rest.find(';');
  return KeyLine{line.substr(0, eq), rest.substr(0, semicolon),
                 semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon)};
}

}  // namespace

std::optional<fs::path> iracing_app_ini_path(const fs::path& base_folder) {
  fs::path path = base_folder / "iRacing" / "app.ini";
  std::error_code ec;
  // With the error_code overload a failed lookup counts as no file instead of throwing.
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  return path;
}

AppIniState iracing_ini_bool(std::optional<std::string_view> text, bool game_running) {
  if (!text) return AppIniState::no_file;
  switch (iracing_ini_key_on(*text)) {
    case IniKeyState::on:
    case IniKeyState::missing:
      return AppIniState::telemetry_on;
    case IniKeyState::off:
      return game_running ? AppIniState::telemetry_off_running : AppIniState::telemetry_off;
  }
  return AppIniState::telemetry_on;
}

std::optional<IniRange> iracing_ini_find_key_line(std::string_view text) {
  bool in_misc = false;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t newline = text.find('\n', start);
    // The end steps back over every trailing CR, so the range excludes them and a rewrite copies
    // them from the untouched tail.
    std::size_t end = newline == std::string_view::npos ? text.size() : newline;
    while (end > start && text[end - 1] == '\r') --end;
    const std::string_view content = text.substr(start, end - start);
    const std::string_view trimmed = base::trim_white_space(content);
    if (!trimmed.empty() && trimmed.front() == '[') {
      // The whole trimmed header, so "[misc] ; note" is another section.
      in_misc = ascii_iequals(trimmed, "[misc]");
    } else if (in_misc && !trimmed.empty()) {
      // Without an "=" the whole trimmed line is the key. A bare key therefore matches and ends
      // the search, and split_key_line then makes it count as missing.
      const std::string_view key = base::trim_white_space(trimmed.substr(0, trimmed.find('=')));
      if (ascii_iequals(key, "irsdkenablemem"))
        return IniRange{start + static_cast<std::size_t>(trimmed.data() - content.data()), end};
    }
    if (newline == std::string_view::npos) break;
    start = newline + 1;
  }
  return std::nullopt;
}

IniKeyState iracing_ini_key_on(std::string_view text) {
  const auto range = iracing_ini_find_key_line(text);
  if (!range) return IniKeyState::missing;
  const auto line = split_key_line(text.substr(range->begin, range->end - range->begin));
  if (!line) return IniKeyState::missing;
  return base::trim_white_space(line->value_part) == "0" ? IniKeyState::off : IniKeyState::on;
}

std::optional<std::string> iracing_ini_enable_text(std::string_view text) {
  const auto range = iracing_ini_find_key_line(text);
  if (!range) return std::nullopt;
  const auto line = split_key_line(text.substr(range->begin, range->end - range->begin));
  if (!line || base::trim_white_space(line->value_part) != "0") return std::nullopt;
  std::string out;
  out.reserve(text.size() + 1);
  out.append(text.substr(0, range->begin));
  out.append(line->key_part);
  out.append("=1");
  // "irsdkEnableMem = 0  ; x" becomes "irsdkEnableMem =1  ; x": the blank before the old value
  // goes, the two after it stay.
  out.append(text_from_first_space(trim_start(line->value_part)));
  out.append(line->comment);
  out.append(text.substr(range->end));
  return out;
}

std::string_view text_from_first_space(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t n = sequence_length(text.substr(at));
    if (n == 0) {
      ++at;  // not UTF-8, so not white space
      continue;
    }
    if (base::is_white_space(base::utf8_to_u32(text.substr(at, n)).front())) return text.substr(at);
    at += n;
  }
  return text.substr(text.size());
}

base::Result<bool> iracing_app_ini_write(const fs::path& path) {
  auto bytes = base::read_file(path);
  if (!bytes) return base::fail(bytes.error());
  const auto changed = iracing_ini_enable_text(*bytes);
  // Returns before the backup is considered, so a file that needs no change never causes one.
  if (!changed) return false;

  // The backup keeps the file as it was before the program first changed it.
  const fs::path backup = path.parent_path() / kAppIniBackupName;
  std::error_code ec;
  // symlink_status does not follow links, so even a dangling link under the backup name counts as
  // present and is left alone.
  const fs::file_status backup_status = fs::symlink_status(backup, ec);
  // A missing file may also set `ec`; only other failures stop the write.
  if (ec && backup_status.type() != fs::file_type::not_found)
    return base::fail(backup.string() + ": " + ec.message());
  if (backup_status.type() == fs::file_type::not_found) {
    if (auto saved = base::write_file_atomic(backup, *bytes); !saved)
      return base::fail(saved.error());
  }

  // A rename would replace a link with a file; replace the file it points to.
  fs::path target = path;
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    // If the link cannot be resolved, `target` stays the given path.
    if (fs::path real = fs::canonical(path, ec); !ec) target = real;
  }
  if (auto written = base::write_file_atomic(target, *changed); !written)
    return base::fail(written.error());
  return true;
}

}  // namespace wendivalo::iracing
