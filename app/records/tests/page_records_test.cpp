/*
 * Checks how settings, live status, imports, updates and features become the JSON that the pages
 * read. Most tests go in two steps: a `_from` function gathers a plain struct, then a `_to_json`
 * or `_to_value` function writes it. Whole texts are compared where key order and null against a
 * missing key matter, and a fragment where one field is the point. The radio and overlay tests
 * share status_with_lines, so a change there can alter expectations in both.
 */
#include "app/records/page_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/settings/settings.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "collector/status/live_status.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::app {
namespace {

namespace json = base::json;

// The time is taken from the number, so lines made with rising numbers also rise in time.
// Priority, clip and the optional members keep their defaults.
collector::RadioLine line(std::uint64_t seq, const char* say) {
  collector::RadioLine l;
  l.seq = seq;
  l.t_s = static_cast<double>(seq);
  l.say = say;
  l.source = "spotter";
  return l;
}

// The newest line has seq 2, and the tests choose their `after` values around that. The withdrawn
// list holds 2 twice, and the expected text keeps [1,2,2]: repeats are passed on as they are.
collector::LiveStatus status_with_lines() {
  collector::LiveStatus s;
  s.radio = {line(1, "Box box"), line(2, "Car left")};
  s.withdrawn = {1, 2, 2};
  s.upcoming = {{"Gap 1.2", engine::Priority::engineer}};
  s.live.car_ahead = "ANA";
  return s;
}

// With 2 as the newest seq, an `after` of 2 tests the boundary and 9 a number past it.
TEST(radio_poll, an_after_at_or_above_the_newest_gives_no_lines_and_everything_else) {
  for (std::uint64_t after : {2u, 9u}) {
    const std::string text = radio_poll_to_json(radio_poll_from(status_with_lines(), after));
    // In `live` an unset text has no key at all: car_ahead is set here, so gap_ahead, car_behind
    // and gap_behind are missing. In `ptt` and `road` unset members such as last and brake_in_s
    // are written as null, though an empty `dropped` list is left out.
    EXPECT_EQ(
        text,
        R"({"lines":[],"upcoming":[["Gap 1.2","engineer"]],"ptt":{"listening":false,"taps":0,)"
        R"("last":null,"error":null,"button":null,"missing":false,"changes":0},)"
        R"("road":{"busy":false,"hard":false,"side":false,"brake_in_s":null,"place":null},)"
        R"("live":{"car_ahead":"ANA","hold_ahead":false,"hold_behind":false},"withdrawn":[1,2,2]})");
  }
  // An `after` of 1 drops seq 1 and keeps seq 2, so the comparison is strictly greater. The two
  // ASSERT lines must come before items[0] is read, since they end the test when the parse failed
  // or the list is empty.
  auto lines = json::parse(radio_poll_to_json(radio_poll_from(status_with_lines(), 1)));
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->find("lines")->items.size(), 1u);
  EXPECT_EQ(lines->find("lines")->items[0].find("seq")->unsigned_integer, 2u);
  EXPECT_EQ(lines->find("withdrawn")->items.size(), 3u);  // whatever `after` is
}

// JSON has no NaN, so writing one as a number would make the whole reply unreadable. An `after` of
// 0 lets the line with seq 1 through.
TEST(radio_poll, a_time_that_is_not_finite_is_null) {
  collector::LiveStatus s;
  s.radio = {line(1, "x")};
  s.radio[0].t_s = std::numeric_limits<double>::quiet_NaN();
  const std::string text = radio_poll_to_json(radio_poll_from(s, 0));
  EXPECT_NE(text.find(R"("t_s":null)"), std::string::npos) << text;
}

TEST(overlay_state, shows_and_places_by_the_setting) {
  struct Row {
    std::optional<std::string> overlay;
    bool in_front;
    bool show;
    const char* place;
  };
  // "off" hides the overlay even with the game in front. An unknown or unset place falls back to
  // "right". With the game not in front, show is false but the chosen place is kept.
  const Row rows[] = {
      {"off", true, false, "off"},
      {"off", false, false, "off"},
      {"sideways", true, true, "right"},
      {std::nullopt, true, true, "right"},
      {"top-left", false, false, "top-left"},
      {"bottom", true, true, "bottom"},
  };
  for (const Row& row : rows) {
    // Tells which row failed. The two "off" rows give the same trace and differ in in_front alone.
    SCOPED_TRACE(row.overlay.value_or("(none)"));
    Settings settings = settings_default();
    settings.overlay = row.overlay;
    const OverlayState o = overlay_state_from(settings, collector::LiveStatus{}, row.in_front, 0);
    EXPECT_EQ(o.show, row.show);
    EXPECT_EQ(o.place, row.place);
  }
}

TEST(overlay_state, takes_the_button_from_the_push_to_talk_state_and_writes_every_key) {
  Settings settings = settings_default();
  settings.ui_language = "pt-BR";
  settings.engineer_on = true;
  collector::LiveStatus s = status_with_lines();
  // An `after` of 5 lies above both lines, so the list is empty, yet its key is still written, and
  // ptt_button is null while the status has no button.
  EXPECT_EQ(overlay_state_to_json(overlay_state_from(settings, s, true, 5)),
            R"({"show":true,"place":"right","engineer_on":true,"lines":[],"listening":false,)"
            R"("ptt_button":null,"ui_language":"pt-BR"})");
  // Button and listening are changed on the status while the settings stay as they were, so the
  // new fragment below can come from the status alone.
  s.ptt.button = json::make_object({{"device", json::make_text("mouse")}});
  s.ptt.listening = true;
  const std::string text = overlay_state_to_json(overlay_state_from(settings, s, true, 0));
  EXPECT_NE(text.find(R"("listening":true,"ptt_button":{"device":"mouse"})"), std::string::npos)
      << text;
}

TEST(import_progress, writes_running_failed_and_finished_imports) {
  struct Row {
    ImportProgress p;
    const char* want;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The members are given by position: id, recording, progress, done, sessions, error. A failed
  // import is done with an error and null sessions, a finished one is done with a count. Progress
  // 1.0 keeps its decimal point, and NaN becomes null.
  const Row rows[] = {
      {{1, "/r/a", 0.5, false, std::nullopt, std::nullopt},
       R"({"id":1,"recording":"/r/a","progress":0.5,"done":false,"sessions":null,"error":null})"},
      {{2, "/r/b", 1.0, true, std::nullopt, "bad file"},
       R"({"id":2,"recording":"/r/b","progress":1.0,"done":true,"sessions":null,"error":"bad file"})"},
      {{3, "/r/c", 1.0, true, 4, std::nullopt},
       R"({"id":3,"recording":"/r/c","progress":1.0,"done":true,"sessions":4,"error":null})"},
      {{4, "/r/d", nan, false, std::nullopt, std::nullopt},
       R"({"id":4,"recording":"/r/d","progress":null,"done":false,"sessions":null,"error":null})"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(json::write_compact(import_progress_to_value(row.p)), row.want);
}

TEST(update_offer, keeps_the_error_of_a_failure_put_off_later) {
  // Putting the update off does not clear what went wrong: state "later" stands beside both error
  // and failure in the same reply.
  const UpdateOffer offer{"0.14.0", false, "later", 0.0, "download failed", "download"};
  EXPECT_EQ(json::write_compact(update_offer_to_value(offer)),
            R"({"version":"0.14.0","mandatory":false,"state":"later","progress":0.0,)"
            R"("error":"download failed","failure":"download"})");
  const UpdateOffer inf{"0.14.0", true, "downloading", std::numeric_limits<double>::infinity(),
                        std::nullopt};
  EXPECT_NE(json::write_compact(update_offer_to_value(inf)).find(R"("progress":null)"),
            std::string::npos);
}

TEST(feature_state, lists_every_switch_sorted_and_leaves_out_empty_values) {
  const FeatureState now = feature_state_now();
  // Equal sizes, together with each table name being found in the loop, leave no room for a flag
  // that the table does not have.
  EXPECT_EQ(now.flags.size(), engine::feature_table().size());
  for (const engine::Feature& row : engine::feature_table()) {
    // Must stop the test here, because at() throws for a name that is missing.
    ASSERT_TRUE(now.flags.contains(row.name)) << row.name;
    EXPECT_EQ(now.flags.at(row.name), engine::feature_on(row.name)) << row.name;
  }
  // The flags are given as b.x, a.y and come out sorted. With no values the `values` key is left
  // out, not written as {}.
  FeatureState state{"", "t", {{"b.x", true}, {"a.y", false}}, {}};
  state.version = "latest";
  EXPECT_EQ(json::write_compact(feature_state_to_value(state)),
            R"({"version":"latest","title":"t","flags":{"a.y":false,"b.x":true}})");
  // Values are sorted by name too, so m comes before z, and each keeps its own JSON kind: a
  // boolean stays true and a list of texts becomes an array.
  state.values = {{"z", engine::Value{std::vector<std::string>{"a"}}}, {"m", engine::Value{true}}};
  EXPECT_EQ(
      json::write_compact(feature_state_to_value(state)),
      R"({"version":"latest","title":"t","flags":{"a.y":false,"b.x":true},"values":{"m":true,"z":["a"]}})");
}

TEST(app_status, writes_the_settings_the_pages_show) {
  struct Row {
    std::optional<std::uint8_t> volume;
    std::uint8_t want;
  };
  // An unset volume counts as 100, and a set one is held within 20 to 100: 5 is raised to 20, 55
  // stays, 200 is lowered to 100.
  for (const Row row : {Row{std::nullopt, 100}, Row{5, 20}, Row{55, 55}, Row{200, 100}}) {
    Settings s = settings_default();
    s.radio_volume = row.volume;
    EXPECT_EQ(app_status_from(s, {}, {}).radio_volume, row.want);
  }
  Settings s = settings_default();
  s.overlay = "nowhere";
  // This token and the account's below share a marked ending, so the single search at the end of
  // the test finds either one at any depth of the reply.
  s.dev_server = DevServer{"http://127.0.0.1:9", "dev-tok-marked"};
  s.backend.token = "acct-tok-marked";
  StatusInputs inputs;
  inputs.account = {"http://127.0.0.1:9", "dev-tok-marked", "en", ""};
  inputs.recordings_root = "/home/ana/Documents/Wendivalo/recordings";
  const AppStatus status = app_status_from(s, {}, inputs);
  EXPECT_EQ(status.overlay, "right");
  EXPECT_TRUE(status.signed_in);
  EXPECT_TRUE(status.account_email.empty());
  const std::string text = app_status_to_json(status);
  auto doc = json::parse(text);
  ASSERT_TRUE(doc) << text;
  const char* keys[] = {
      "running",    "engineer_on", "recordings_root",  "library_root",  "backend_url",
      "dev_server", "ui_language", "backend_language", "signed_in",     "account_email",
      "replaying",  "debug_build", "lmu_sync",         "lmu_extra_api", "iracing_side_calls",
      "ptt",        "overlay",     "radio_volume",     "import",        "update",
      "in_session", "lmu",         "game_setup",       "features"};
  // Has to be an ASSERT: with fewer members than keys, the loop below would index past the end.
  // The loop then pins the order of the keys as well as their names.
  ASSERT_EQ(doc->members.size(), std::size(keys));
  for (std::size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(doc->members[i].key, keys[i]);
  EXPECT_FALSE(doc->find("debug_build")->boolean);
  // The key is present with a null value while no import runs, which differs from a key that is
  // left out.
  EXPECT_EQ(doc->find("import")->kind, json::Kind::null);
  EXPECT_EQ(doc->find("update")->kind, json::Kind::null);
  // No token reaches the reply.
  EXPECT_EQ(text.find("tok-marked"), std::string::npos);
}

}  // namespace
}  // namespace wendivalo::app
