/*
 * Holds the command table as compile-time data and finds rows in it by name. Each row is built by
 * a constexpr helper, a second pass over the finished rows groups their ids by name length, and an
 * assertion then ties each id to its row's index. A lookup goes from the name's length to a short
 * list of ids, and from each id straight to its row, so it is right only while id and index agree.
 * Nothing here changes at run time, so the lookups need no set-up call and no lock, and the
 * pointers and spans they return stay valid for the whole run.
 */
#include "app/commands/command_table.h"

#include <initializer_list>

namespace wendivalo::app {
namespace {

// Turns one table line into a CommandSpec during compilation. A list of more than kMaxParams
// entries would write past the params array, which a constant expression may not do, so the build
// stops instead of the table being damaged. radio_played already fills all 6 places: the engine
// and five arguments.
constexpr CommandSpec row(std::uint8_t id, std::string_view name, bool synchronous,
                          std::initializer_list<Param> params) {
  CommandSpec spec;
  spec.id = id;
  spec.name = name;
  spec.synchronous = synchronous;
  // The entries are copied because the list's own array does not outlive the row() call's
  // expression. The count is used as the index before it goes up, so after the loop it equals the
  // number of entries, and parameters() shows just those and not the default ones behind them.
  for (const Param& p : params) spec.params[spec.param_count++] = p;
  return spec;
}

// Parameters as the command reference lists them: managed state first, then
// the named arguments in the order they are decoded.
constexpr std::array<CommandSpec, kCommandCount> kTable = {{
    row(0, "status", true, {{ParamKind::engine, "engine"}, {ParamKind::updates, "updates"}}),
    row(1, "radio_since", true,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "after", ArgKind::count}}),
    row(2, "overlay_poll", true,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "after", ArgKind::count}}),
    row(3, "radio_on_air", true,
        {{ParamKind::engine, "engine"},
         {ParamKind::arg, "text", ArgKind::text},
         {ParamKind::arg, "seconds", ArgKind::number}}),
    row(4, "radio_played", true,
        {{ParamKind::engine, "engine"},
         {ParamKind::arg, "text", ArgKind::text},
         {ParamKind::arg, "waitedMs", ArgKind::count},
         {ParamKind::arg, "voiceMs", ArgKind::count},
         {ParamKind::arg, "seconds", ArgKind::number},
         {ParamKind::arg, "lost", ArgKind::optional_text}}),
    row(5, "radio_dropped", true,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "lines", ArgKind::count_number_pairs}}),
    row(6, "radio_waiting", true,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "lines", ArgKind::count_text_pairs}}),
    row(7, "report_moment", true, {{ParamKind::engine, "engine"}}),
    row(8, "feature", true, {{ParamKind::arg, "name", ArgKind::text}}),
    row(9, "ui_log", true,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "message", ArgKind::text}}),
    row(10, "app_version", true, {{ParamKind::engine, "engine"}}),
    row(11, "microphones", true, {}),
    row(12, "local_pipeline", true, {}),
    row(13, "resend_all", true, {{ParamKind::engine, "engine"}}),
    row(14, "recheck_setup", true, {{ParamKind::engine, "engine"}}),
    row(15, "open_folder", true, {{ParamKind::arg, "path", ArgKind::text}}),
    row(16, "import_recording", true,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "path", ArgKind::text}}),
    row(17, "dismiss_import", true, {{ParamKind::engine, "engine"}}),
    row(18, "update_not_now", true, {{ParamKind::updates, "updates"}}),
    row(19, "set_overlay", true,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "place", ArgKind::text}}),
    row(20, "set_engineer", true,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "on", ArgKind::flag}}),
    row(21, "set_library", true,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "path", ArgKind::optional_text}}),
    row(22, "set_ui_language", true,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "language", ArgKind::text}}),
    row(23, "set_radio_volume", true,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "percent", ArgKind::byte}}),
    row(24, "set_language", true,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "language", ArgKind::text}}),
    row(25, "set_backend", true,
        {{ParamKind::engine, "engine"},
         {ParamKind::arg, "url", ArgKind::text},
         {ParamKind::arg, "token", ArgKind::optional_text}}),
    row(26, "set_lmu_compat", true,
        {{ParamKind::engine, "engine"},
         {ParamKind::arg, "sync", ArgKind::flag},
         {ParamKind::arg, "extraApi", ArgKind::flag}}),
    row(27, "set_iracing_side_calls", true,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "on", ArgKind::flag}}),
    row(28, "set_ptt", true,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "enabled", ArgKind::flag}}),
    row(29, "set_microphone", true,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "name", ArgKind::optional_text}}),
    row(30, "register", false,
        {{ParamKind::engine, "engine"},
         {ParamKind::arg, "account", ArgKind::json},
         {ParamKind::arg, "uiLanguage", ArgKind::text}}),
    row(31, "sign_in", false,
        {{ParamKind::engine, "engine"},
         {ParamKind::arg, "email", ArgKind::text},
         {ParamKind::arg, "password", ArgKind::text},
         {ParamKind::arg, "uiLanguage", ArgKind::text}}),
    row(32, "change_password", false,
        {{ParamKind::engine, "engine"},
         {ParamKind::arg, "current", ArgKind::text},
         {ParamKind::arg, "new", ArgKind::text},
         {ParamKind::arg, "uiLanguage", ArgKind::text}}),
    row(33, "sign_out", false, {{ParamKind::engine, "engine"}}),
    row(34, "resend_verification", false, {{ParamKind::engine, "engine"}}),
    row(35, "account", false, {{ParamKind::engine, "engine"}}),
    row(36, "server_sessions", false, {{ParamKind::engine, "engine"}}),
    row(37, "server_pipeline", false, {{ParamKind::engine, "engine"}}),
    row(38, "server_session", false,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "id", ArgKind::text}}),
    row(39, "delete_race", false,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "id", ArgKind::text}}),
    row(40, "race_log", false,
        {{ParamKind::engine, "engine"},
         {ParamKind::arg, "driver", ArgKind::text},
         {ParamKind::arg, "race", ArgKind::text}}),
    row(41, "download_bundle", false,
        {{ParamKind::engine, "engine"},
         {ParamKind::arg, "driver", ArgKind::text},
         {ParamKind::arg, "race", ArgKind::text},
         {ParamKind::arg, "seq", ArgKind::count}}),
    row(42, "race_reviews", false,
        {{ParamKind::engine, "engine"},
         {ParamKind::arg, "driver", ArgKind::optional_text},
         {ParamKind::arg, "race", ArgKind::optional_text}}),
    row(43, "online_now", false, {{ParamKind::engine, "engine"}}),
    row(44, "sharing", false, {{ParamKind::engine, "engine"}}),
    row(45, "set_sharing", false,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "on", ArgKind::flag}}),
    row(46, "profile", false,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "lang", ArgKind::text}}),
    row(47, "profile_correct", false,
        {{ParamKind::engine, "engine"},
         {ParamKind::arg, "id", ArgKind::item_id},
         {ParamKind::arg, "text", ArgKind::text}}),
    row(48, "profile_delete", false,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "id", ArgKind::optional_item_id}}),
    row(49, "flags", false, {{ParamKind::engine, "engine"}}),
    row(50, "notices", false, {{ParamKind::engine, "engine"}}),
    row(51, "notices_read", false,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "ids", ArgKind::optional_signed_list}}),
    row(52, "set_radio_levels", false,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "levels", ArgKind::json}}),
    row(53, "pick_folder", false, {{ParamKind::app_handle, "app"}}),
    row(54, "list_recordings", false, {{ParamKind::arg, "root", ArgKind::text}}),
    row(55, "analyze_recording", false, {{ParamKind::arg, "path", ArgKind::text}}),
    row(56, "list_sessions", false, {{ParamKind::engine, "engine"}}),
    row(57, "session_samples", false,
        {{ParamKind::engine, "engine"}, {ParamKind::arg, "id", ArgKind::text}}),
    row(58, "engineer_voice", false,
        {{ParamKind::engine, "engine"},
         {ParamKind::arg, "text", ArgKind::text},
         {ParamKind::arg, "priority", ArgKind::optional_text}}),
    row(59, "engineer_voice_stream", false,
        {{ParamKind::engine, "engine"},
         {ParamKind::arg, "text", ArgKind::text},
         {ParamKind::arg, "priority", ArgKind::optional_text},
         {ParamKind::arg, "pieces", ArgKind::channel}}),
    row(60, "pick_ptt_button", false, {{ParamKind::engine, "engine"}}),
    row(61, "mic_level", false, {{ParamKind::engine, "engine"}}),
    row(62, "update_now", false, {{ParamKind::updates, "updates"}, {ParamKind::engine, "engine"}}),
}};

// The rows of each name length, ids in table order.
struct ByLength {
  // Indexed by name length, then by position. The + 1 gives the longest length, 22, a slot of its
  // own beside 0 to 21, and each slot is wide enough for all the commands to share one length.
  std::array<std::array<std::uint8_t, kCommandCount>, kMaxCommandName + 1> ids{};
  // How many ids at the front of each slot are real. The unused places hold 0, which is also the
  // id of "status", so a slot must not be read past its count.
  std::array<std::uint8_t, kMaxCommandName + 1> counts{};
};

// Sorts the table's ids into slots by name length in one pass, which keeps the ids in each slot
// ascending.
constexpr ByLength by_length() {
  ByLength out;
  for (const CommandSpec& spec : kTable) {
    const std::size_t n = spec.name.size();
    // For length 6, "status" puts id 0 at position 0 and "ui_log" puts id 9 at position 1, leaving
    // a count of 2. A name longer than kMaxCommandName would index outside the array and fail the
    // build here.
    out.ids[n][out.counts[n]++] = spec.id;
  }
  return out;
}

constexpr ByLength kByLength = by_length();

// Guards the use of an id as an index into kTable. A row out of order or with a repeated id stops
// the build. So does a row too few: the last element would be a default one with id 0 at index 62.
static_assert([] {
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    if (kTable[i].id != i || kTable[i].name.size() > kMaxCommandName) return false;
  }
  return true;
}());

}  // namespace

std::span<const CommandSpec> command_table() { return kTable; }

std::span<const std::uint8_t> command_candidates(std::size_t length) {
  // Keeps a caller's length inside the arrays, since a name from a page can be of any size.
  // Lengths within range that no command has, such as 0 or 20, pass this test and give an empty
  // span through their count of 0.
  if (length > kMaxCommandName) return {};
  return {kByLength.ids[length].data(), kByLength.counts[length]};
}

const CommandSpec* command_find(std::string_view name) {
  // For "ui_log" the candidates are 0 and 9: "status" differs, then row 9 matches and its address
  // is returned. "UI_LOG" is compared with the same two rows and ends in nullptr. Were two rows to
  // share a name, the one with the lower id would be found.
  for (const std::uint8_t id : command_candidates(name.size())) {
    if (kTable[id].name == name) return &kTable[id];
  }
  return nullptr;
}

}  // namespace wendivalo::app
