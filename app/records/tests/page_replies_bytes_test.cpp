// The three page replies of a status that sets every field, and of the
// initial one, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/records/page_records.h"
#include "app/settings/settings.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "collector/live_status.h"
#include "collector/ptt/ptt_button.h"

namespace wendivalo::app {
namespace {

namespace json = base::json;
using collector::GapClaim;
using collector::LineLife;
using collector::RadioLine;

// Every optional member set, none, and a life whose lists are all empty.
std::vector<RadioLine> every_kind_of_line() {
  RadioLine full;
  full.seq = 41;
  full.t_s = 812.25;
  full.say = "Car \"ahead\" is 1.4\tup,\nbox \\ now, \xC3\xA9 bem";
  full.priority = engine::Priority::urgent;
  full.clip = "/clips/41.wav";
  full.source = "brain";
  full.valid_s = 12.0;
  full.place = 7;
  full.life = LineLife{{GapClaim{"ahead", "#51 Ferrari", "1.4"}, GapClaim{"behind", "ANA", "0.8"}},
                       "Car ahead is up the road.",
                       {"gap", "pace"},
                       {"gap_ahead", "lap"}};
  RadioLine bare;
  bare.seq = 42;
  bare.t_s = std::numeric_limits<double>::quiet_NaN();
  bare.say = "";
  bare.source = "spotter";
  RadioLine empty_life;
  empty_life.seq = 43;
  empty_life.t_s = 1e16;
  empty_life.say = "Yellow in sector 2.";
  empty_life.priority = engine::Priority::engineer;
  empty_life.source = "answer";
  empty_life.valid_s = std::numeric_limits<double>::infinity();
  empty_life.life = LineLife{};
  return {full, bare, empty_life};
}

collector::LiveStatus every_field_status() {
  collector::LiveStatus s;
  s.games = {{"lmu", "Le Mans Ultimate", true, true, false},
             {"f1_25", "F1 25", true, true, true},
             {"iracing", "iRacing", true, true, false}};
  s.recording_dir = "/home/ana/rec/2024-10-24-spa";
  s.game_running = true;
  s.game_exe = "C:\\Games\\F1 25.exe";
  s.api_up = true;
  s.shm_mapping_bytes = 4194304;
  s.plugins_needed = true;
  s.header_found = true;
  s.game_state = json::make_object(
      {{"gamePhase", json::make_unsigned(5)},
       {"cars", json::make_array({json::make_object({{"n", json::make_text("#7")},
                                                     {"fuel", json::make_float(0.125)}}),
                                  json::make_object()})},
       {"neg", json::make_signed(-3)}});
  s.session_info = json::make_array({json::make_null(), json::make_bool(false)});
  s.frames_per_sec = 49.8;
  s.recorded_bytes = 812000000;
  for (std::uint64_t i = 0; i < 3; ++i) {
    s.recent_events.push_back(
        {600000 + 4000 * i, i % 2 ? "overtake" : "pit_entry",
         json::make_object({{"car", json::make_text("#" + std::to_string(i + 1))},
                            {"gap_s", json::make_float(1.25 * static_cast<double>(i))}})});
  }
  for (RadioLine& line : every_kind_of_line()) s.radio.push_back(std::move(line));
  s.withdrawn = {3, 5, 5, 18446744073709551615ull};
  s.brain = "server said \"no\"";
  s.upcoming = {{"Box this lap.", engine::Priority::urgent},
                {"Gap {gap_ahead}.", engine::Priority::engineer},
                {"Rain soon.", engine::Priority::info}};
  s.road = {true, true, false, 2.4, 3};
  s.live = {"#51 Ferrari", "+1.4", "#92 Porsche", "-0.8", true, false};
  s.driving = "driving";
  s.brain_context = std::make_shared<const json::Value>(json::make_object(
      {{"t_s", json::make_float(611.5)},
       {"digest", json::make_object({{"situation", json::make_text("close fight")}})},
       {"answer", json::make_null()},
       {"ms", json::make_unsigned(1840)}}));
  s.ptt.listening = true;
  s.ptt.taps = 12;
  s.ptt.last = collector::PttLastTake{2.1f, true, "silence"};
  s.ptt.error = "microphone: device busy";
  s.ptt.button = json::make_object({{"device", json::make_text("keyboard")},
                                    {"code", json::make_unsigned(67)},
                                    {"vendor", json::make_null()}});
  s.ptt.missing = true;
  s.ptt.changes = 9;
  s.ptt.dropped = {10, 11};
  s.error = "the game closed";
  s.f1 = collector::F1Link{
      20778, true, true, "Spa", "race", "port taken", collector::F1SetupOtherApp{20777, 20778}};
  s.iracing = collector::IracingLink{
      true, false, "spa", "practice", collector::IracingSetup::turn_on, true, true};
  s.recheck_setup = 4;
  s.settings_pending = true;
  s.played_reports.push_back({"never written", std::nullopt, 1, 2, 3});
  s.dropped_reports.push_back(4.5);
  s.moment_marks = 3;
  return s;
}

Settings every_field_settings() {
  Settings s = settings_default();
  s.engineer_on = true;
  s.library_root = "/home/ana/Games/Steam \"Library\"";
  s.backend.email = "ana@example.invalid";
  s.backend.language = "pt-BR";
  s.ui_language = "pt-BR";
  s.overlay = "top-left";
  s.radio_volume = 80;
  s.lmu_sync = true;
  s.iracing_side_calls = true;
  s.ptt.enabled = true;
  s.ptt.button = collector::ptt_button_from_saved(collector::PttDevice::keyboard, "", "F9", 0x43,
                                                  std::nullopt, std::nullopt);
  s.ptt.microphone = "USB Mic";
  return s;
}

StatusInputs every_field_inputs(const Settings& settings) {
  StatusInputs in;
  in.running = true;
  in.recordings_root = "/home/ana/rec";
  in.account = settings.backend;
  in.account.token = "tok";
  in.replaying = true;
  in.in_session = true;
  in.import = ImportProgress{7, "/home/ana/r/spa.ktf", 0.42, false, std::nullopt, "bad lap"};
  in.update = UpdateOffer{"0.14.0", true, "later", 1.0, "download failed"};
  in.features = FeatureState{"2024.10",
                             "Autumn set",
                             {{"a.one", true}, {"b.two", false}},
                             {{"words", engine::Value{std::vector<std::string>{"x", "y"}}},
                              {"on", engine::Value{true}},
                              {"word", engine::Value{std::string("calm")}}}};
  return in;
}

TEST(page_replies_bytes, the_status_reply_of_every_field) {
  const Settings settings = every_field_settings();
  const collector::LiveStatus status = every_field_status();
  for (const collector::LiveStatus& s : {status, collector::LiveStatus{}}) {
    EXPECT_EQ(app_status_to_json(app_status_from(settings, s, every_field_inputs(settings))),
              app_status_to_json_tree(app_status_from(settings, s, every_field_inputs(settings))));
    EXPECT_EQ(app_status_to_json(app_status_from(settings_default(), s, {})),
              app_status_to_json_tree(app_status_from(settings_default(), s, {})));
    EXPECT_EQ(collector::live_status_to_json(s), collector::live_status_to_json_tree(s));
  }
}

TEST(page_replies_bytes, the_radio_poll_of_every_field) {
  const collector::LiveStatus status = every_field_status();
  for (const collector::LiveStatus& s : {status, collector::LiveStatus{}}) {
    for (std::uint64_t after : {0u, 41u, 43u}) {
      EXPECT_EQ(radio_poll_to_json(radio_poll_from(s, after)),
                radio_poll_to_json_tree(radio_poll_from(s, after)));
    }
  }
}

TEST(page_replies_bytes, the_overlay_state_of_every_field) {
  const collector::LiveStatus status = every_field_status();
  for (const collector::LiveStatus& s : {status, collector::LiveStatus{}}) {
    for (const Settings& settings : {every_field_settings(), settings_default()}) {
      EXPECT_EQ(overlay_state_to_json(overlay_state_from(settings, s, true, 0)),
                overlay_state_to_json_tree(overlay_state_from(settings, s, true, 0)));
    }
  }
}

}  // namespace
}  // namespace wendivalo::app
