// The three games the collector knows: which are installed (a Steam library's
// app manifest or a fixed install folder), which are running (the process
// list) and whether a supported one's window is in front (for the overlay).
//
//   live.games = collector::games_list(platform::process_list());
//   if (auto box = collector::games_foreground_sim()) place_overlay(*box);
//
// Every question about whether an executable is Le Mans Ultimate goes through
// lmu_process_matches, so all callers agree on it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "collector/status/live_status.h"
#include "platform/foreground.h"
#include "platform/processes.h"

namespace wendivalo::collector {

struct KnownGame {
  std::optional<std::uint32_t> steam_app_id;
  std::string_view id;
  std::string_view name;
  std::span<const std::string_view> install_dirs;
  // Lower-case pieces of an executable's file name.
  std::span<const std::string_view> process_names;
  // Lower-case whole file names that also count.
  std::span<const std::string_view> process_files;
  bool supported = false;
};

// Le Mans Ultimate, EA SPORTS F1® 25, iRacing: always in this order.
std::span<const KnownGame> known_games();

struct WindowBox {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;   // never negative
  std::int32_t height = 0;  // never negative
};

// Whether an executable's file name (any case, any bytes) is one of the game's.
bool known_game_process_matches(const KnownGame& game, std::string_view process_name);
// The one test of whether an executable is Le Mans Ultimate: "lmu.exe", or a
// name holding "le mans ultimate", in any case.
bool lmu_process_matches(std::string_view process_name);

// Whether any listed process is one of the game's.
bool game_running(const KnownGame& game, std::span<const platform::ProcessInfo> processes);

// The folder named by one libraryfolders.vdf line whose first quoted word is
// `path`, with doubled backslashes made single.
std::optional<std::string> vdf_library_path(std::string_view line);

// Where Steam may live: the two Windows folders, then, with a home folder,
// its "Library/Application Support/Steam" and ".steam/steam".
std::vector<std::filesystem::path> steam_roots(std::optional<std::string_view> home);
// The libraries the roots' libraryfolders.vdf files name, and the existing
// roots themselves, each once.
std::vector<std::filesystem::path> steam_library_folders_under(
    std::span<const std::filesystem::path> roots);
// The same for the roots of the home folder in $HOME.
std::vector<std::filesystem::path> steam_library_folders();

// One entry per known game, in table order, given the Steam libraries.
std::vector<GameEntry> games_list_in(std::span<const platform::ProcessInfo> processes,
                                     std::span<const std::filesystem::path> libraries);
// The same with the libraries of steam_library_folders(). Never fails.
std::vector<GameEntry> games_list(std::span<const platform::ProcessInfo> processes);

// The box of the given window when it belongs to a game that takes part: Le
// Mans Ultimate always, F1 25 only while `f1_switch_on`, iRacing never.
std::optional<WindowBox> games_foreground_sim_of(
    const std::optional<platform::ForegroundWindow>& window, bool f1_switch_on);
// The same for the window in front now and the switch "s14.f1".
std::optional<WindowBox> games_foreground_sim();

}  // namespace wendivalo::collector
