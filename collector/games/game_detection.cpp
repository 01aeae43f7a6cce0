/*
 * Tells which of a fixed set of racing games are installed, running or in the foreground.
 * Installation is judged by Steam's manifest files in the library folders, found from the usual
 * Steam roots and the libraries each one lists, or by a fixed install directory. The running and
 * foreground checks share one match on lowercased names. The functions given roots, libraries or a
 * window work on that data alone; their shorter counterparts fetch it from the machine first.
 */
#include "collector/games/game_detection.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

#include "base/files.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::collector {
namespace {

namespace fs = std::filesystem;

constexpr std::span<const std::string_view> kNoNames{};
// Names and files in these lists must be lowercase, as they are compared with a lowercased process
// name.
constexpr std::string_view kLmuNames[] = {"le mans ultimate"};
constexpr std::string_view kLmuFiles[] = {"lmu.exe"};
constexpr std::string_view kF1Names[] = {"f1_25"};
constexpr std::string_view kIracingNames[] = {"iracingsim"};
constexpr std::string_view kIracingDirs[] = {"C:\\Program Files (x86)\\iRacing"};

// Order matters: lmu_process_matches takes the first row as Le Mans Ultimate, and games_list_in
// answers in this order.
const KnownGame kKnownGames[] = {
    {2399420, "lmu", "Le Mans Ultimate", kNoNames, kLmuNames, kLmuFiles, true},
    {3059520, "f1_25", "EA SPORTS F1\u00AE 25", kNoNames, kF1Names, kNoNames, false},
    {266410, "iracing", "iRacing", kIracingDirs, kIracingNames, kNoNames, false},
};

// The name must be lowercase already. Files must match whole while pieces may stand anywhere:
// "f1_25.exe" contains "f1_25", but "mylmu.exe" is not "lmu.exe".
bool lowered_name_matches(const KnownGame& game, std::string_view lowered) {
  for (std::string_view file : game.process_files)
    if (lowered == file) return true;
  for (std::string_view piece : game.process_names)
    if (lowered.find(piece) != std::string_view::npos) return true;
  return false;
}

// The error_code form makes a missing or unreadable path count as absent instead of throwing.
bool directory_exists(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool regular_file_exists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// Appends the libraries that one Steam root lists. A file that is missing or not valid UTF-8 adds
// nothing, and the root itself is left to the caller.
void add_vdf_libraries(const fs::path& root, std::vector<fs::path>& out) {
  auto text = base::read_file(root / "steamapps" / "libraryfolders.vdf");
  if (!text || !base::utf8_valid(*text)) return;
  std::string_view rest = *text;
  while (!rest.empty()) {
    // A last line without a newline gives npos: substr then takes all that is left and the loop
    // ends.
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto folder = vdf_library_path(line)) out.emplace_back(*folder);
  }
}

bool installed(const KnownGame& game, std::span<const fs::path> libraries) {
  if (game.steam_app_id) {
    // For app 2399420 this is appmanifest_2399420.acf; one library holding it is enough.
    const std::string manifest = fmt::format("appmanifest_{}.acf", *game.steam_app_id);
    for (const fs::path& library : libraries)
      if (regular_file_exists(library / "steamapps" / manifest)) return true;
  }
  for (std::string_view dir : game.install_dirs)
    if (directory_exists(fs::path(dir))) return true;
  return false;
}

// Width or height from two edges. The 64-bit difference cannot overflow: edges -2147483648 and
// 2147483647 differ by 4294967295, which is cut to 2147483647. Reversed edges give 0.
std::int32_t span_of(std::int32_t from, std::int32_t to) {
  const std::int64_t d = std::int64_t{to} - std::int64_t{from};
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(d, 0, INT32_MAX));
}

}  // namespace

std::span<const KnownGame> known_games() { return kKnownGames; }

bool known_game_process_matches(const KnownGame& game, std::string_view process_name) {
  // Asked of every process every second: a short ASCII name, nearly all of
  // them, is lowered on the stack.
  char lowered[64];
  // The limit is inclusive because the buffer needs no terminator: the view made below carries the
  // length. The cast matters where char is signed, since non-ASCII bytes would be negative there
  // and pass as below 0x80.
  if (process_name.size() <= sizeof lowered &&
      std::all_of(process_name.begin(), process_name.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::transform(process_name.begin(), process_name.end(), lowered, base::ascii_lower);
    return lowered_name_matches(game, std::string_view(lowered, process_name.size()));
  }
  return lowered_name_matches(game, base::to_lower(process_name));
}

bool lmu_process_matches(std::string_view process_name) {
  return known_game_process_matches(kKnownGames[0], process_name);
}

bool game_running(const KnownGame& game, std::span<const platform::ProcessInfo> processes) {
  return std::any_of(processes.begin(), processes.end(), [&](const platform::ProcessInfo& p) {
    return known_game_process_matches(game, p.name);
  });
}

// Splits the line at its quotes and keeps the first two pieces that are not blank. The line "path"
// "D:\\Games" gives the pieces path and D:\\Games, and the result is D:\Games. A line with another
// key or no value gives nullopt.
std::optional<std::string> vdf_library_path(std::string_view line) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t quote = line.find('"', start);
    // With no quote left, quote - start is still at least the remaining length, and substr stops
    // at the end of the line.
    const std::string_view piece = line.substr(start, quote - start);
    if (!base::trim_white_space(piece).empty()) pieces.push_back(piece);
    if (quote == std::string_view::npos || pieces.size() == 2) break;
    start = quote + 1;
  }
  if (pieces.size() < 2 || pieces[0] != "path") return std::nullopt;
  std::string folder;
  const std::string_view raw = pieces[1];
  for (std::size_t i = 0; i < raw.size(); ++i) {
    folder += raw[i];
    // Skips the second of two backslashes; a single one is kept.
    if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '\\') ++i;
  }
  return folder;
}

// Candidates for several systems stand side by side, whether they exist or not;
// steam_library_folders_under skips the absent ones.
std::vector<fs::path> steam_roots(std::optional<std::string_view> home) {
  std::vector<fs::path> roots = {fs::path("C:\\Program Files (x86)\\Steam"),
                                 fs::path("C:\\Program Files\\Steam")};
  if (home) {
    roots.push_back(fs::path(*home) / "Library/Application Support/Steam");
    roots.push_back(fs::path(*home) / ".steam/steam");
  }
  return roots;
}

std::vector<fs::path> steam_library_folders_under(std::span<const fs::path> roots) {
  std::vector<fs::path> out;
  for (const fs::path& root : roots) {
    if (!directory_exists(root)) continue;
    add_vdf_libraries(root, out);
    out.push_back(root);
  }
  // A folder can come in twice, as a root and from a library list. unique removes only equal
  // neighbours, hence the sort first.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<fs::path> steam_library_folders() {
  const char* home = std::getenv("HOME");
  // A string_view must not be built from a null pointer, so an unset HOME becomes nullopt.
  const auto roots = steam_roots(home ? std::optional<std::string_view>(home) : std::nullopt);
  return steam_library_folders_under(roots);
}

std::vector<GameEntry> games_list_in(std::span<const platform::ProcessInfo> processes,
                                     std::span<const fs::path> libraries) {
  std::vector<GameEntry> out;
  out.reserve(std::size(kKnownGames));
  // Each known game gets an entry, including those neither installed nor running.
  for (const KnownGame& game : kKnownGames) {
    out.push_back(GameEntry{std::string(game.id), std::string(game.name), game.supported,
                            installed(game, libraries), game_running(game, processes)});
  }
  return out;
}

std::vector<GameEntry> games_list(std::span<const platform::ProcessInfo> processes) {
  return games_list_in(processes, steam_library_folders());
}

std::optional<WindowBox> games_foreground_sim_of(
    const std::optional<platform::ForegroundWindow>& window, bool f1_switch_on) {
  if (!window || window->minimised || !window->image_path) return std::nullopt;
  // A Wine path arrives with backslashes, a native one with slashes.
  const std::string_view path = *window->image_path;
  const std::size_t cut = path.find_last_of("\\/");
  const std::string file =
      base::to_lower(cut == std::string_view::npos ? path : path.substr(cut + 1));
  for (const KnownGame& game : kKnownGames) {
    // F1 takes part only with its switch on, as its row is marked unsupported; iRacing is passed
    // over either way.
    const bool takes_part = game.supported || (game.id == "f1_25" && f1_switch_on);
    if (!takes_part || !lowered_name_matches(game, file)) continue;
    // A matching window without a rectangle ends the search, as there is no box to give.
    if (!window->rect) return std::nullopt;
    const platform::WindowRect& r = *window->rect;
    return WindowBox{r.left, r.top, span_of(r.left, r.right), span_of(r.top, r.bottom)};
  }
  return std::nullopt;
}

std::optional<WindowBox> games_foreground_sim() {
  auto window = platform::foreground_window();
  if (!window) return std::nullopt;
  return games_foreground_sim_of(window, engine::feature_on("s14.f1"));
}

}  // namespace wendivalo::collector
