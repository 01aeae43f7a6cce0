/*
 * Brings the application up in a fixed order and takes it down on the exit event. Settings and
 * folders come first, then the Engine built from them, then the threads that copy their
 * configuration out of it, and last the command table and the update checker. The Engine is filled
 * while still local to app_setup, then handed to App, from where the commands borrow plain
 * pointers to it. A close of the main window asks the host to quit, and the exit event that
 * follows the loop stops the collector.
 */
#include "app/shell/app_setup.h"

#include <fmt/core.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <variant>

#include "app/app_config.h"
#include "app/commands/account_commands.h"
#include "app/commands/command_table.h"
#include "app/commands/feature_command.h"
#include "app/commands/import_commands.h"
#include "app/commands/microphones_command.h"
#include "app/commands/notice_commands.h"
#include "app/commands/open_folder_command.h"
#include "app/commands/pipeline_commands.h"
#include "app/commands/profile_commands.h"
#include "app/commands/ptt_commands.h"
#include "app/commands/radio_commands.h"
#include "app/commands/recording_commands.h"
#include "app/commands/report_moment_command.h"
#include "app/commands/review_commands.h"
#include "app/commands/server_session_commands.h"
#include "app/commands/settings_commands.h"
#include "app/commands/status_command.h"
#include "app/commands/update_not_now_command.h"
#include "app/commands/voice_commands.h"
#include "app/settings/settings_file.h"
#include "app/shell/collector_control.h"
#include "app/shell/overlay_window.h"
#include "app/shell/server_connection.h"
#include "app/shell/settings_update.h"
#include "app/shell/ui_log.h"
#include "app/shell/window_icons.h"
#include "app/update/update_now.h"
#include "app/version.h"
#include "collector/records/saved_sessions.h"
#include "collector/server/feature_fetch.h"
#include "collector/status/app_log.h"
#include "collector/status/app_version.h"
#include "engine/features/feature_json.h"
#include "engine/features/feature_registry.h"
#include "platform/secret_store.h"

namespace wendivalo::app {
namespace {

// The last feature-switch set the server handed out is in force from the
// start; a missing or broken file is passed over without a word. The path is
// where fetched sets are saved in either case.
void features_load_saved(const std::filesystem::path& path) {
  collector::features_save_path_set(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  // The text is parsed completely before anything is installed, so a file that fails to parse
  // leaves the switches in force untouched.
  auto set = engine::feature_set_from_json(text.str());
  if (set) engine::feature_overrides_install(std::move(*set));
}

}  // namespace

// The id of a command's row is its index in bodies, so the order of the lines does not matter. The
// result of command_find is dereferenced directly, hence every name here must be a row of the
// command table; a renamed command has to change in both places. Registering again on the same
// table stores the same pointers.
void app_commands_register(Commands& commands) {
  ui_log_register(commands);
  // Status, the radio feed and the overlay poll.
  commands.bodies[command_find("status")->id] = &status_body;
  commands.bodies[command_find("radio_since")->id] = &radio_since_body;
  commands.bodies[command_find("overlay_poll")->id] = &overlay_poll_body;
  commands.bodies[command_find("radio_on_air")->id] = &radio_on_air_body;
  commands.bodies[command_find("radio_played")->id] = &radio_played_body;
  commands.bodies[command_find("radio_dropped")->id] = &radio_dropped_body;
  commands.bodies[command_find("radio_waiting")->id] = &radio_waiting_body;
  // The local action commands.
  commands.bodies[command_find("report_moment")->id] = &report_moment_body;
  commands.bodies[command_find("feature")->id] = &feature_body;
  commands.bodies[command_find("microphones")->id] = &microphones_body;
  commands.bodies[command_find("local_pipeline")->id] = &local_pipeline_body;
  commands.bodies[command_find("resend_all")->id] = &resend_all_body;
  commands.bodies[command_find("recheck_setup")->id] = &recheck_setup_body;
  commands.bodies[command_find("open_folder")->id] = &open_folder_body;
  commands.bodies[command_find("import_recording")->id] = &import_recording_body;
  commands.bodies[command_find("dismiss_import")->id] = &dismiss_import_body;
  commands.bodies[command_find("update_not_now")->id] = &update_not_now_body;
  update_now_register(commands);
  // The settings commands.
  commands.bodies[command_find("set_engineer")->id] = &set_engineer_body;
  commands.bodies[command_find("set_overlay")->id] = &set_overlay_body;
  commands.bodies[command_find("set_library")->id] = &set_library_body;
  commands.bodies[command_find("set_ui_language")->id] = &set_ui_language_body;
  commands.bodies[command_find("set_radio_volume")->id] = &set_radio_volume_body;
  commands.bodies[command_find("set_language")->id] = &set_language_body;
  commands.bodies[command_find("set_backend")->id] = &set_backend_body;
  commands.bodies[command_find("set_lmu_compat")->id] = &set_lmu_compat_body;
  commands.bodies[command_find("set_iracing_side_calls")->id] = &set_iracing_side_calls_body;
  commands.bodies[command_find("set_ptt")->id] = &set_ptt_body;
  commands.bodies[command_find("set_microphone")->id] = &set_microphone_body;
  // The commands that reach the server: account, races, reviews, profile, notices and levels.
  commands.bodies[command_find("register")->id] = &register_body;
  commands.bodies[command_find("sign_in")->id] = &sign_in_body;
  commands.bodies[command_find("change_password")->id] = &change_password_body;
  commands.bodies[command_find("resend_verification")->id] = &resend_verification_body;
  commands.bodies[command_find("sign_out")->id] = &sign_out_body;
  commands.bodies[command_find("account")->id] = &account_body;
  commands.bodies[command_find("server_sessions")->id] = &server_sessions_body;
  commands.bodies[command_find("server_pipeline")->id] = &server_pipeline_body;
  commands.bodies[command_find("server_session")->id] = &server_session_body;
  commands.bodies[command_find("delete_race")->id] = &delete_race_body;
  commands.bodies[command_find("race_reviews")->id] = &race_reviews_body;
  commands.bodies[command_find("race_log")->id] = &race_log_body;
  commands.bodies[command_find("download_bundle")->id] = &download_bundle_body;
  commands.bodies[command_find("online_now")->id] = &online_now_body;
  commands.bodies[command_find("sharing")->id] = &sharing_body;
  commands.bodies[command_find("set_sharing")->id] = &set_sharing_body;
  commands.bodies[command_find("profile")->id] = &profile_body;
  commands.bodies[command_find("profile_correct")->id] = &profile_correct_body;
  commands.bodies[command_find("profile_delete")->id] = &profile_delete_body;
  commands.bodies[command_find("flags")->id] = &flags_body;
  commands.bodies[command_find("notices")->id] = &notices_body;
  commands.bodies[command_find("notices_read")->id] = &notices_read_body;
  commands.bodies[command_find("set_radio_levels")->id] = &set_radio_levels_body;
  // Recordings and saved sessions on this PC, the engineer's voice, push-to-talk.
  commands.bodies[command_find("pick_folder")->id] = &pick_folder_body;
  commands.bodies[command_find("list_recordings")->id] = &list_recordings_body;
  commands.bodies[command_find("analyze_recording")->id] = &analyze_recording_body;
  commands.bodies[command_find("list_sessions")->id] = &list_sessions_body;
  commands.bodies[command_find("session_samples")->id] = &session_samples_body;
  commands.bodies[command_find("engineer_voice")->id] = &engineer_voice_body;
  commands.bodies[command_find("engineer_voice_stream")->id] = &engineer_voice_stream_body;
  commands.bodies[command_find("pick_ptt_button")->id] = &pick_ptt_button_body;
  commands.bodies[command_find("mic_level")->id] = &mic_level_body;
}

base::Result<void> app_setup(App& app) {
  const AppEnv env = app_env_read();
  // 1, 2: every line to standard error first, then to the app log.
  collector::log_line("[app] starting");
  if (!production_server_allowed(env)) collector::log_line(kTestRunLine);
  // 3
  collector::app_version_register(kAppVersion);
  // 4, 5
  const std::optional<std::filesystem::path> config = app_config_folder(env);
  // settings.json, token.key and engineer-version.json all live in this folder, so nothing below
  // can go on without it.
  if (!config) return base::fail(kNoConfigFolder);
  const std::filesystem::path settings_path = *config / "settings.json";
  // Runs before this function reads anything from the folder and before the key file is handed to
  // SettingsFile.
  platform::secret_store_narrow(*config, *config / "token.key");
  features_load_saved(*config / "engineer-version.json");
  // 6
  auto file = std::make_shared<SettingsFile>(
      settings_path, platform::secret_store_key_file(*config / "token.key"));
  // These defaults stay in force when the read gives nothing, and updated then stays false: a
  // first start does not count as an update. With a file, a last_version of "1.0" under a
  // kAppVersion of "1.1" sets it to true, and equal texts leave it false.
  Settings settings = settings_default();
  bool updated = false;
  if (std::optional<Settings> read = settings_file_read(*file)) {
    // Has to come before the next line, which moves the contents out of read.
    updated = read->last_version != std::string(kAppVersion);
    settings = backend_pin_default_server(std::move(*read));
  }
  // 7
  const std::optional<std::filesystem::path> documents = app_documents_dir(env);
  if (!documents) return base::fail(kNoDocumentsFolder);
  // 8
  auto engine = std::make_unique<Engine>();
  // A borrowed pointer, null when there is no host. The push-to-talk hook made for the collector
  // sends its events through it, so it must be set before collector_start.
  engine->app = app.host;
  if (platform::WebViewHost* host = app.host; host != nullptr) {
    // Between lines the main page's radio polls slowly and asks at once when
    // the feed changes. Fire-and-forget, like every push.
    engine->live->set_feed_hook([host] {
      // Runs on whichever thread changes the feed, so it captures the host pointer alone, which
      // has to outlive the live status. A host without a push function simply gets no event.
      if (host->push) host->push("main", R"({"event":"radio","payload":null})");
    });
  }
  // The folders must be final before the threads start, as the collector and the background loops
  // take copies. With documents at /home/u/Documents the recordings go to
  // /home/u/Documents/Wendivalo/recordings, and collector_config_for derives
  // /home/u/Documents/Wendivalo/questions from that path's parent.
  engine->settings_path = settings_path;
  engine->documents_dir = *documents;
  engine->recordings_root = *documents / "Wendivalo" / "recordings";
  engine->sessions_root = *documents / "Wendivalo" / "sessions";
  engine->settings_file = file;
  // Read from the local settings before they are moved into the Engine two lines down; after that
  // move the local must not be used.
  engine->engineer_on->store(settings.engineer_on);
  // Without stored levels the ones the Engine was built with stay.
  if (settings.radio_levels) engine->radio_levels->levels = *settings.radio_levels;
  engine->settings->settings = std::move(settings);
  engine->updated = updated;
  // collector_start copies this callback into the collector's thread, so setting it later would
  // have no effect on the running collector.
  engine->on_collector_end = app.on_collector_end;
  // 9: one lock at a time; the save takes the settings lock again.
  bool stamp = false;
  {
    std::lock_guard<std::mutex> lock(engine->settings->lock);
    // Asks the Engine's copy, since the local was moved from. Unlike updated, this is also decided
    // when no file was read, by the last_version of the defaults.
    stamp = engine->settings->settings.last_version != std::string(kAppVersion);
  }
  if (stamp) {
    // updated was fixed earlier, so stamping the new version here does not hide the update from
    // the page.
    if (auto saved = settings_store_version(*engine); !saved) {
      collector::log_line("[app] settings not saved: " + saved.error());
    }
  }
  // 10
  if (const std::uint64_t closed =
          collector::sessions_close_left_in_progress(engine->sessions_root);
      closed > 0) {
    // The closing has to precede collector_start: the collector is given the same sessions folder,
    // and a session it had just begun could be taken for one left over.
    collector::log_line(fmt::format("[app] closed {} session(s) left in progress", closed));
  }
  // 11
  collector_start(*engine);
  // 12, 13
  if (app.start_loops) app.start_loops(*engine);
  // 14: the placement loop comes with the overlay window itself.
  if (app.host != nullptr) {
    // The window shares the settings, the visible flag and the stop flag with the Engine;
    // app_run_event raises that same stop flag.
    if (auto opened = overlay_window_open(*app.host, engine->settings, engine->overlay_visible,
                                          engine->overlay_loop_stop);
        !opened) {
      collector::log_line("[app] in-game box: " + opened.error());
    }
  }
  // 15, with the shell's own bodies, which reach the Engine from there.
  app.engine = std::move(engine);
  // Moving the unique_ptr does not move the Engine itself, so pointers and references taken above
  // stay valid. The state is filled before the bodies go in, so a body that can be called finds
  // its Engine.
  if (app.commands != nullptr) {
    app.commands->state.engine = app.engine.get();
    app.commands->state.updated = app.engine->updated;
    app_commands_register(*app.commands);
  }
  // 16: any failure here is passed over.
  if (app.main_window && app.theme_dark && app.host != nullptr && app.host->set_icon) {
    // An empty answer means the theme is unknown, and the window keeps the icon it has.
    if (const std::optional<bool> dark = app.theme_dark()) {
      app.host->set_icon("main", window_icon_for_theme(*dark));
    }
  }
  // 17
  app.updates = std::make_unique<Updates>();
  // Must come before the update checker starts: the starter given by app_main dereferences both
  // app.engine and app.updates.
  if (app.commands != nullptr) app.commands->state.updates = app.updates.get();
  // 18
  if (app.start_update_checker) app.start_update_checker();
  return base::ok();
}

void app_window_event(platform::WebViewHost& host, const platform::WindowEvent& event) {
  if (const auto* close = std::get_if<platform::WindowCloseRequested>(&event)) {
    // Quitting only ends the event loop; the collector is stopped afterwards, when app_main sends
    // RunEvent::exit.
    if (close->label == "main" && host.quit) host.quit(0);
    return;
  }
  if (const auto* theme = std::get_if<platform::WindowThemeChanged>(&event)) {
    if (host.set_icon) host.set_icon(theme->label, window_icon_for_theme(theme->dark));
  }
}

// exit_requested is ignored, so the collector keeps running until the loop has really ended. A
// second exit does no harm, because collector_stop returns at once when its handle is gone.
void app_run_event(App& app, RunEvent event) {
  if (event != RunEvent::exit || !app.engine) return;
  // Raised first because collector_stop joins the collector's thread and may block; the placement
  // loop can wind down meanwhile.
  app.engine->overlay_loop_stop->store(true);
  collector_stop(*app.engine);
}

}  // namespace wendivalo::app
