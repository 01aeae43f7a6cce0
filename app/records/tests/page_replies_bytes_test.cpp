// The three page replies of a status that sets every field, and of the
// initial one, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/records/page_records.h"
#include "app/settings/settings.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "collector/ptt/ptt_button.h"
#include "collector/status/live_status.h"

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
  // Holds a quote, a tab, a newline and a backslash, which the reply must escape, and the two
  // UTF-8 bytes of é, which it passes through unchanged. The space after \xA9 matters: a hex
  // escape takes in the hex digits that follow it, so the b of "bem" directly behind would be read
  // as part of the escape.
  full.say = "Car \"ahead\" is 1.4\tup,\nbox \\ now, \xC3\xA9 bem";
  full.priority = engine::Priority::urgent;
  full.clip = "/clips/41.wav";
  full.source = "brain";
  full.valid_s = 12.0;
  full.place = 7;
  // The members go by position: the gaps, each with side, car and figure, then the bare text, the
  // claims and the ends.
  full.life = LineLife{{GapClaim{"ahead", "#51 Ferrari", "1.4"}, GapClaim{"behind", "ANA", "0.8"}},
                       "Car ahead is up the road.",
                       {"gap", "pace"},
                       {"gap_ahead", "lap"}};
  // Priority, clip, valid_s, place and life stay unset. The reply gives "info" for the priority
  // and null for the other four, and the NaN time is null too.
  RadioLine bare;
  bare.seq = 42;
  bare.t_s = std::numeric_limits<double>::quiet_NaN();
  bare.say = "";
  bare.source = "spotter";
  RadioLine empty_life;
  empty_life.seq = 43;
  // Large enough to be written with an exponent: the reply has 1e16, without a decimal point.
  empty_life.t_s = 1e16;
  empty_life.say = "Yellow in sector 2.";
  empty_life.priority = engine::Priority::engineer;
  empty_life.source = "answer";
  // Infinity is written as null, the same text as an unset valid_s, so a page cannot tell the two
  // apart.
  empty_life.valid_s = std::numeric_limits<double>::infinity();
  // A life that is set but has nothing in it is written as {}, with none of its four keys, while
  // the unset life of the line before is null.
  empty_life.life = LineLife{};
  // The numbers rise as 41, 42, 43, and the poll test relies on that when it asks for what follows
  // 41.
  return {full, bare, empty_life};
}

collector::LiveStatus every_field_status() {
  collector::LiveStatus s;
  // Each game is given as id, name, supported, installed, running. Only f1_25 is marked as
  // running.
  s.games = {{"lmu", "Le Mans Ultimate", true, true, false},
             {"f1_25", "F1 25", true, true, true},
             {"iracing", "iRacing", true, true, false}};
  s.recording_dir = "/home/ana/rec/2024-10-24-spa";
  s.game_running = true;
  // Two backslashes in this literal are one in the text, and the JSON escapes it to two again.
  s.game_exe = "C:\\Games\\F1 25.exe";
  s.api_up = true;
  s.shm_mapping_bytes = 4194304;
  s.plugins_needed = true;
  s.header_found = true;
  // A document of unknown shape that the reply embeds whole. It mixes nesting, an empty object, a
  // negative number and a float, and its keys come out in the order given (gamePhase, cars, neg),
  // not sorted.
  s.game_state = std::make_shared<const json::Value>(json::make_object(
      {{"gamePhase", json::make_unsigned(5)},
       {"cars", json::make_array({json::make_object({{"n", json::make_text("#7")},
                                                     {"fuel", json::make_float(0.125)}}),
                                  json::make_object()})},
       {"neg", json::make_signed(-3)}}));
  // The top level is an array here, so the writer must not count on an object.
  s.session_info = std::make_shared<const json::Value>(
      json::make_array({json::make_null(), json::make_bool(false)}));
  s.frames_per_sec = 49.8;
  s.recorded_bytes = 812000000;
  for (std::uint64_t i = 0; i < 3; ++i) {
    // For i = 0, 1, 2 this gives the times 600000, 604000 and 608000, the events pit_entry,
    // overtake and pit_entry, and the gaps 0.0, 1.25 and 2.5. These quarter steps are exact in
    // binary, so the expected digits are short.
    s.recent_events.push_back(
        {600000 + 4000 * i, i % 2 ? "overtake" : "pit_entry",
         json::make_object({{"car", json::make_text("#" + std::to_string(i + 1))},
                            {"gap_s", json::make_float(1.25 * static_cast<double>(i))}})});
  }
  // The vector returned by the call lives until the loop ends, so its lines can be moved out one
  // by one.
  for (RadioLine& line : every_kind_of_line()) s.radio.push_back(std::move(line));
  // The last number is the largest that 64 bits hold. It must be written as an integer, since a
  // double would round it up by one. The repeated 5 is kept.
  s.withdrawn = {3, 5, 5, 18446744073709551615ull};
  s.brain = "server said \"no\"";
  // The braces in the second text are sent as they stand: the reply does not fill in {gap_ahead}.
  s.upcoming = {{"Box this lap.", engine::Priority::urgent},
                {"Gap {gap_ahead}.", engine::Priority::engineer},
                {"Rain soon.", engine::Priority::info}};
  // By position: busy, hard, side, brake_in_s, place.
  s.road = {true, true, false, 2.4, 3};
  // By position: car ahead and its gap, car behind and its gap, then hold_ahead and hold_behind.
  // With all four texts set, all six keys appear in the reply.
  s.live = {"#51 Ferrari", "+1.4", "#92 Porsche", "-0.8", true, false};
  s.driving = "driving";
  // This member holds text that is already JSON. The reply puts it in as an object, not as a
  // quoted string, so what is stored here has to be valid JSON or the whole reply breaks.
  s.brain_context = std::make_shared<const std::string>(json::write_compact(json::make_object(
      {{"t_s", json::make_float(611.5)},
       {"digest", json::make_object({{"situation", json::make_text("close fight")}})},
       {"answer", json::make_null()},
       {"ms", json::make_unsigned(1840)}})));
  s.ptt.listening = true;
  s.ptt.taps = 12;
  // The seconds are single precision and are written as 2.1. Widened to a double first, the same
  // value would come out as 2.0999999046325684.
  s.ptt.last = collector::PttLastTake{2.1f, true, "silence"};
  s.ptt.error = "microphone: device busy";
  // Has fewer members than the button in every_field_settings (no controller, name or label), so
  // the expected texts show which of the two a reply uses. The null vendor is kept.
  s.ptt.button = json::make_object({{"device", json::make_text("keyboard")},
                                    {"code", json::make_unsigned(67)},
                                    {"vendor", json::make_null()}});
  s.ptt.missing = true;
  s.ptt.changes = 9;
  // A list with entries gets its key in the reply, whereas the initial status, where it is empty,
  // has no `dropped` key.
  s.ptt.dropped = {10, 11};
  s.error = "the game closed";
  // By position: port, connected, in_session, track, session, error, setup. The setup type decides
  // the shape of its object: this one becomes state "other_app" with port 20777 and ours 20778.
  s.f1 = collector::F1Link{
      20778, true, true, "Spa", "race", "port taken", collector::F1SetupOtherApp{20777, 20778}};
  // By position: connected, in_session, track, session, setup, turned_on, side_calls. Here the
  // setup is an enum and is written as a plain text, "turn_on", not as an object like the one for
  // f1.
  s.iracing = collector::IracingLink{
      true, false, "spa", "practice", collector::IracingSetup::turn_on, true, true};
  s.recheck_setup = 4;
  s.settings_pending = true;
  // played_reports, dropped_reports and moment_marks have no key in kEveryFieldStatus. Setting
  // them checks that they stay out of the reply.
  s.played_reports.push_back({"never written", std::nullopt, 1, 2, 3});
  s.dropped_reports.push_back(4.5);
  s.moment_marks = 3;
  return s;
}

Settings every_field_settings() {
  Settings s = settings_default();
  s.engineer_on = true;
  // The quotes inside the path have to come out escaped.
  s.library_root = "/home/ana/Games/Steam \"Library\"";
  s.backend.email = "ana@example.invalid";
  s.backend.language = "pt-BR";
  s.ui_language = "pt-BR";
  s.overlay = "top-left";
  s.radio_volume = 80;
  s.lmu_sync = true;
  s.iracing_side_calls = true;
  s.ptt.enabled = true;
  // Code 0x43 is written in decimal as 67, and the missing vendor and product as null. The reply
  // also carries a label in English and one in Portuguese, made from the device and the name F9.
  s.ptt.button = collector::ptt_button_from_saved(collector::PttDevice::keyboard, "", "F9", 0x43,
                                                  std::nullopt, std::nullopt);
  s.ptt.microphone = "USB Mic";
  return s;
}

StatusInputs every_field_inputs(const Settings& settings) {
  StatusInputs in;
  in.running = true;
  in.recordings_root = "/home/ana/rec";
  // The account begins as a copy of the settings' backend, which gives the reply its e-mail and
  // language. The token is set on the copy alone, and the reply shows signed_in but not the
  // token's text.
  in.account = settings.backend;
  in.account.token = "tok";
  in.replaying = true;
  in.in_session = true;
  // An error on an import that is not done, with no sessions: each member is written for itself,
  // whatever the others say.
  in.import = ImportProgress{7, "/home/ana/r/spa.ktf", 0.42, false, std::nullopt, "bad lap"};
  in.update = UpdateOffer{"0.14.0", true, "later", 1.0, "download failed", "download"};
  // The values are given as words, on, word and are expected sorted as on, word, words. The three
  // kinds, a list, a boolean and a text, each keep their JSON form.
  in.features = FeatureState{"2024.10",
                             "Autumn set",
                             {{"a.one", true}, {"b.two", false}},
                             {{"words", engine::Value{std::vector<std::string>{"x", "y"}}},
                              {"on", engine::Value{true}},
                              {"word", engine::Value{std::string("calm")}}}};
  return in;
}

// Written by the tree writers the page replies had before they were written
// in place: the bytes the pages have always received.
constexpr std::string_view kEveryFieldStatus =
    R"({"running":true,"engineer_on":true,"recordings_root":"/home/ana/rec",)"
    R"("library_root":"/home/ana/Games/Steam \"Library\"",)"
    R"("backend_url":"https://server.wendivalo.invalid","dev_server":false,"ui_language":"pt-BR",)"
    R"("backend_language":"pt-BR","signed_in":true,"account_email":"ana@example.invalid",)"
    R"("replaying":true,"debug_build":false,"lmu_sync":true,"lmu_extra_api":true,)"
    R"("iracing_side_calls":true,"ptt":{"enabled":true,"button":{"device":"keyboard",)"
    R"("controller":"","name":"F9","code":67,"vendor":null,"product":null,"label":"Keyboard · F9",)"
    R"("label_pt":"Teclado · F9"},"microphone":"USB Mic"},"overlay":"top-left","radio_volume":80,)"
    R"("import":{"id":7,"recording":"/home/ana/r/spa.ktf","progress":0.42,"done":false,)"
    R"("sessions":null,"error":"bad lap"},"update":{"version":"0.14.0","mandatory":true,)"
    R"("state":"later","progress":1.0,"error":"download failed","failure":"download"},)"
    R"("in_session":true,)"
    R"("lmu":{"games":[{"id":"lmu","name":"Le Mans Ultimate","supported":true,"installed":true,)"
    R"("running":false},{"id":"f1_25","name":"F1 25","supported":true,"installed":true,)"
    R"("running":true},{"id":"iracing","name":"iRacing","supported":true,"installed":true,)"
    R"("running":false}],"recording_dir":"/home/ana/rec/2024-10-24-spa","game_running":true,)"
    R"("game_exe":"C:\\Games\\F1 25.exe","api_up":true,"shm_connected":false,"shm_synced":false,)"
    R"("shm_mapping_bytes":4194304,"plugins_needed":true,"header_found":true,)"
    R"("game_state":{"gamePhase":5,"cars":[{"n":"#7","fuel":0.125},{}],"neg":-3},)"
    R"("session_info":[null,false],"frames_per_sec":49.8,"recorded_bytes":812000000,)"
    R"("recent_events":[{"t_ms":600000,"event":"pit_entry","data":{"car":"#1","gap_s":0.0}},)"
    R"({"t_ms":604000,"event":"overtake","data":{"car":"#2","gap_s":1.25}},{"t_ms":608000,)"
    R"("event":"pit_entry","data":{"car":"#3","gap_s":2.5}}],"radio":[{"seq":41,"t_s":812.25,)"
    R"("say":"Car \"ahead\" is 1.4\tup,\nbox \\ now, é bem","priority":"urgent",)"
    R"("clip":"/clips/41.wav","source":"brain","valid_s":12.0,"place":7,)"
    R"("life":{"gaps":[{"side":"ahead","car":"#51 Ferrari","figure":"1.4"},{"side":"behind",)"
    R"("car":"ANA","figure":"0.8"}],"bare":"Car ahead is up the road.","claims":["gap","pace"],)"
    R"("ends":["gap_ahead","lap"]}},{"seq":42,"t_s":null,"say":"","priority":"info","clip":null,)"
    R"("source":"spotter","valid_s":null,"place":null,"life":null},{"seq":43,"t_s":1e16,)"
    R"("say":"Yellow in sector 2.","priority":"engineer","clip":null,"source":"answer",)"
    R"("valid_s":null,"place":null,"life":{}}],"withdrawn":[3,5,5,18446744073709551615],)"
    R"("brain":"server said \"no\"","upcoming":[["Box this lap.","urgent"],["Gap {gap_ahead}.",)"
    R"("engineer"],["Rain soon.","info"]],"road":{"busy":true,"hard":true,"side":false,)"
    R"("brake_in_s":2.4,"place":3},"live":{"car_ahead":"#51 Ferrari","gap_ahead":"+1.4",)"
    R"("car_behind":"#92 Porsche","gap_behind":"-0.8","hold_ahead":true,"hold_behind":false},)"
    R"("driving":"driving","brain_context":{"t_s":611.5,"digest":{"situation":"close fight"},)"
    R"("answer":null,"ms":1840},"ptt":{"listening":true,"taps":12,"last":{"seconds":2.1,)"
    R"("speech":true,"ended":"silence"},"error":"microphone: device busy",)"
    R"("button":{"device":"keyboard","code":67,"vendor":null},"missing":true,"changes":9,)"
    R"("dropped":[10,11]},"error":"the game closed","f1":{"port":20778,"connected":true,)"
    R"("in_session":true,"track":"Spa","session":"race","error":"port taken",)"
    R"("setup":{"state":"other_app","port":20777,"ours":20778}},"iracing":{"connected":true,)"
    R"("in_session":false,"track":"spa","session":"practice","setup":"turn_on","turned_on":true,)"
    R"("side_calls":true},"recheck_setup":4,"settings_pending":true},"game_setup":[{"game":"f1_25",)"
    R"("state":"ok","hint":"ready","port":20778,"ours":null,"ip":null,"broadcast":false,)"
    R"("error":null},{"game":"iracing","state":"ok","hint":"ready","port":null,"ours":null,)"
    R"("ip":null,"broadcast":false,"error":null}],"features":{"version":"2024.10",)"
    R"("title":"Autumn set","flags":{"a.one":true,"b.two":false},"values":{"on":true,"word":"calm",)"
    R"("words":["x","y"]}}})";

// What a page gets before anything is known. Most unset members are null, but the four texts of
// `live`, the `dropped` list of `ptt` and the `values` of `features` have no key, and the unset
// overlay and volume already show as "right" and 100. The raw pieces are joined without a
// separator, so a break between two pieces means nothing, while a space inside one counts.
constexpr std::string_view kInitialStatus =
    R"({"running":false,"engineer_on":false,"recordings_root":"","library_root":null,)"
    R"("backend_url":"","dev_server":false,"ui_language":null,"backend_language":"en",)"
    R"("signed_in":false,"account_email":"","replaying":false,"debug_build":false,"lmu_sync":false,)"
    R"("lmu_extra_api":true,"iracing_side_calls":false,"ptt":{"enabled":false,"button":null,)"
    R"("microphone":null},"overlay":"right","radio_volume":100,"import":null,"update":null,)"
    R"("in_session":false,"lmu":{"games":[],"recording_dir":null,"game_running":false,)"
    R"("game_exe":null,"api_up":false,"shm_connected":false,"shm_synced":false,)"
    R"("shm_mapping_bytes":0,"plugins_needed":false,"header_found":null,"game_state":null,)"
    R"("session_info":null,"frames_per_sec":0.0,"recorded_bytes":0,"recent_events":[],"radio":[],)"
    R"("withdrawn":[],"brain":"","upcoming":[],"road":{"busy":false,"hard":false,"side":false,)"
    R"("brake_in_s":null,"place":null},"live":{"hold_ahead":false,"hold_behind":false},)"
    R"("driving":"","brain_context":null,"ptt":{"listening":false,"taps":0,"last":null,)"
    R"("error":null,"button":null,"missing":false,"changes":0},"error":null,"f1":null,)"
    R"("iracing":null,"recheck_setup":0,"settings_pending":false},"game_setup":[],)"
    R"("features":{"version":"","title":"","flags":{}}})";

constexpr std::string_view kEveryFieldPollAfter41 =
    R"({"lines":[{"seq":42,"t_s":null,"say":"","priority":"info","clip":null,"source":"spotter",)"
    R"("valid_s":null,"place":null,"life":null},{"seq":43,"t_s":1e16,"say":"Yellow in sector 2.",)"
    R"("priority":"engineer","clip":null,"source":"answer","valid_s":null,"place":null,"life":{}}],)"
    R"("upcoming":[["Box this lap.","urgent"],["Gap {gap_ahead}.","engineer"],["Rain soon.",)"
    R"("info"]],"ptt":{"listening":true,"taps":12,"last":{"seconds":2.1,"speech":true,)"
    R"("ended":"silence"},"error":"microphone: device busy","button":{"device":"keyboard",)"
    R"("code":67,"vendor":null},"missing":true,"changes":9,"dropped":[10,11]},"road":{"busy":true,)"
    R"("hard":true,"side":false,"brake_in_s":2.4,"place":3},"live":{"car_ahead":"#51 Ferrari",)"
    R"("gap_ahead":"+1.4","car_behind":"#92 Porsche","gap_behind":"-0.8","hold_ahead":true,)"
    R"("hold_behind":false},"withdrawn":[3,5,5,18446744073709551615]})";

// The place comes from the settings, while ptt_button is the status's button: it has no controller
// or label, unlike the one saved in the settings.
constexpr std::string_view kEveryFieldOverlay =
    R"({"show":true,"place":"top-left","engineer_on":true,"lines":[{"seq":41,"t_s":812.25,)"
    R"("say":"Car \"ahead\" is 1.4\tup,\nbox \\ now, é bem","priority":"urgent",)"
    R"("clip":"/clips/41.wav","source":"brain","valid_s":12.0,"place":7,)"
    R"("life":{"gaps":[{"side":"ahead","car":"#51 Ferrari","figure":"1.4"},{"side":"behind",)"
    R"("car":"ANA","figure":"0.8"}],"bare":"Car ahead is up the road.","claims":["gap","pace"],)"
    R"("ends":["gap_ahead","lap"]}},{"seq":42,"t_s":null,"say":"","priority":"info","clip":null,)"
    R"("source":"spotter","valid_s":null,"place":null,"life":null},{"seq":43,"t_s":1e16,)"
    R"("say":"Yellow in sector 2.","priority":"engineer","clip":null,"source":"answer",)"
    R"("valid_s":null,"place":null,"life":{}}],"listening":true,"ptt_button":{"device":"keyboard",)"
    R"("code":67,"vendor":null},"ui_language":"pt-BR"})";

TEST(page_replies_bytes, the_status_reply_of_every_field) {
  // Kept in a variable because the inputs copy their account from the same settings that the
  // status is built from.
  const Settings settings = every_field_settings();
  EXPECT_EQ(app_status_to_json(
                app_status_from(settings, every_field_status(), every_field_inputs(settings))),
            kEveryFieldStatus);
  // Default settings with an empty status and empty inputs.
  EXPECT_EQ(app_status_to_json(app_status_from(settings_default(), {}, {})), kInitialStatus);
}

TEST(page_replies_bytes, the_radio_poll_of_every_field) {
  // 41 is the seq of the first line itself, so that line must be left out.
  EXPECT_EQ(radio_poll_to_json(radio_poll_from(every_field_status(), 41)), kEveryFieldPollAfter41);
}

TEST(page_replies_bytes, the_overlay_state_of_every_field) {
  // With the game in front, the saved place "top-left" gives show as true, and an `after` of 0
  // lets all three lines through.
  EXPECT_EQ(overlay_state_to_json(
                overlay_state_from(every_field_settings(), every_field_status(), true, 0)),
            kEveryFieldOverlay);
}

}  // namespace
}  // namespace wendivalo::app
