/*
 * Checks how a settings record becomes JSON text and comes back, without touching the disk. Writer
 * tests compare the text, then read it again and expect an equal record; reader tests feed text
 * written by hand and expect either a whole record or a refusal. Tests that meet tokens share one
 * fake store whose protected form can be read by eye. The last two tests take the radio levels
 * entry alone, in its JSON, wire and packed forms.
 */
#include "app/settings/settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/settings/radio_levels_entry.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "collector/server/backend_client.h"
#include "platform/secret_store.h"

namespace wendivalo::app {
namespace {

// The fake writes "tok" as wv1:<tok>, so a test can spell out a protected token. A text with the
// wv1: prefix but no angle brackets, such as wv1:damaged-sealed, does not open.
const platform::SecretStore kFake = platform::secret_store_fake();

std::string written(const Settings& s) { return settings_to_json(s, kFake).value(); }

TEST(settings_to_json, writes_the_default_record_as_the_golden_text) {
  // The exact text is pinned: key order, two spaces a level, null for what is not set, no line
  // break at the end. An empty token stays "" with no wv1: prefix. The raw string is cut in two so
  // that the address comes from backend_default(); a new field in the record needs its line here.
  const std::string want = std::string(R"({
  "engineer_on": false,
  "library_root": null,
  "backend": {
    "url": ")") + collector::backend_default().url +
                           R"(",
    "token": "",
    "language": "en",
    "email": ""
  },
  "dev_server": null,
  "ui_language": null,
  "lmu_sync": false,
  "lmu_extra_api": true,
  "ptt": {
    "enabled": false,
    "button": null,
    "microphone": null
  },
  "f1_port": 20777,
  "iracing_side_calls": false,
  "overlay": null,
  "radio_volume": null,
  "last_version": null,
  "radio_levels": null
})";
  const std::string text = written(settings_default());
  EXPECT_EQ(text, want);
  auto back = settings_from_json(text, kFake);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, settings_default());
}

// One file, and what it reads as: a change from the defaults, or a refusal.
struct FileCase {
  const char* name;
  std::string text;
  std::optional<Settings> want;  // none: the file is refused
};

// A plain function pointer is enough because the changes capture nothing. Each call starts from
// fresh defaults, so a case names just the fields its text moves.
Settings with(void (*change)(Settings&)) {
  Settings s = settings_default();
  change(s);
  return s;
}

TEST(settings_from_json, reads_or_refuses_each_file_as_a_whole) {
  const std::string url = collector::backend_default().url;
  // The rules behind the cases: a missing key keeps its default, an unknown key is skipped
  // whatever it holds, a known key given twice is refused, and null fits the optional fields but
  // not engineer_on, lmu_extra_api, backend or ptt. One bad value refuses the whole file. An array
  // gives the fields by position, and may stop early.
  const FileCase cases[] = {
      {"empty object", "{}", settings_default()},
      {"white space around", " \r\n\t{}\n ", settings_default()},
      {"extra key holding an array", R"({"future": {"a": [1, {"b": null}]}, "f1_port": 1})",
       with([](Settings& s) { s.f1_port = 1; })},
      {"f1_port at its top", R"({"f1_port": 65535})", with([](Settings& s) { s.f1_port = 65535; })},
      {"f1_port above", R"({"f1_port": 65536})", std::nullopt},
      {"f1_port as text", R"({"f1_port": "20777"})", std::nullopt},
      {"f1_port negative", R"({"f1_port": -1})", std::nullopt},
      {"radio_volume 255", R"({"radio_volume": 255})",
       with([](Settings& s) { s.radio_volume = 255; })},
      {"radio_volume 300", R"({"radio_volume": 300})", std::nullopt},
      {"radio_volume -1", R"({"radio_volume": -1})", std::nullopt},
      {"radio_volume 5.0", R"({"radio_volume": 5.0})", std::nullopt},
      {"engineer_on null", R"({"engineer_on": null})", std::nullopt},
      {"lmu_extra_api null", R"({"lmu_extra_api": null})", std::nullopt},
      {"backend null", R"({"backend": null})", std::nullopt},
      {"ptt null", R"({"ptt": null})", std::nullopt},
      {"overlay null", R"({"overlay": null})", settings_default()},
      {"overlay text", R"({"overlay": "left"})", with([](Settings& s) { s.overlay = "left"; })},
      {"unknown topic", R"({"radio_levels": {"topics": {"weather": "more"}}})", std::nullopt},
      {"array of one", "[true]", with([](Settings& s) { s.engineer_on = true; })},
      {"array of fourteen",
       R"([true, "/lib", ["u", "", "en"], null, "pt-BR", true, false, {"enabled": true}, 9, true, "off", 40, "0.1", null])",
       with([](Settings& s) {
         // The entries follow the key order of the golden text: the third is backend, the eighth
         // ptt, the ninth (9) f1_port. The nulls in fourth and last place leave dev_server and
         // radio_levels unset, so they are not listed here. The record has fourteen fields, which
         // is why the next case, with fifteen entries, is refused.
         s.engineer_on = true;
         s.library_root = "/lib";
         s.backend = {"u", "", "en", ""};
         s.ui_language = "pt-BR";
         s.lmu_sync = true;
         s.lmu_extra_api = false;
         s.ptt.enabled = true;
         s.f1_port = 9;
         s.iracing_side_calls = true;
         s.overlay = "off";
         s.radio_volume = 40;
         s.last_version = "0.1";
       })},
      {"array of fifteen",
       "[false, null, [\"u\", \"\", \"en\"], null, null, false, true, null, 20777, false, null, "
       "null, null, null, "
       "1]",
       std::nullopt},
      {"duplicate key", R"({"engineer_on": true, "engineer_on": true})", std::nullopt},
      {"comma after the last entry", R"({"engineer_on": true,})", std::nullopt},
      {"character after the brace", R"({"engineer_on": true}x)", std::nullopt},
      {"second value after the brace", R"({} {})", std::nullopt},
      {"not an object", R"("settings")", std::nullopt},
      {"backend without email", R"({"backend": {"url": "u", "token": "t", "language": "pt-BR"}})",
       with([](Settings& s) {
         // The email may be left out and reads as empty; the next two cases show that language and
         // token may not.
         s.backend = {"u", "t", "pt-BR", ""};
       })},
      {"backend without language", R"({"backend": {"url": "u", "token": "t"}})", std::nullopt},
      {"backend without token", R"({"backend": {"url": "u", "language": "en"}})", std::nullopt},
      {"backend with an extra key",
       R"({"backend": {"url": "u", "token": "", "language": "en", "email": "a@b", "x": [1]}})",
       with([](Settings& s) {
         s.backend = {"u", "", "en", "a@b"};
       })},
      {"backend token null", R"({"backend": {"url": "u", "token": null, "language": "en"}})",
       std::nullopt},
      {"backend as an array", R"({"backend": ["u", "t", "en"]})", with([](Settings& s) {
         // By position a backend is url, token, language, email. Three entries leave the email
         // empty, and a fifth is refused.
         s.backend = {"u", "t", "en", ""};
       })},
      {"backend array of five", R"({"backend": ["u", "t", "en", "e", "x"]})", std::nullopt},
      {"dev_server null", R"({"dev_server": null})", settings_default()},
      {"dev_server with only url", R"({"dev_server": {"url": "http://127.0.0.1:1"}})",
       std::nullopt},
      {"dev_server whole", R"({"dev_server": {"url": "http://127.0.0.1:1", "token": ""}})",
       with([](Settings& s) {
         // The token may be empty, but its key has to be there: the case above, with the url
         // alone, is refused.
         s.dev_server = DevServer{"http://127.0.0.1:1", ""};
       })},
      {"ptt without enabled", R"({"ptt": {"button": null}})", std::nullopt},
      {"unknown device", R"({"ptt": {"enabled": true, "button": {"device": "wheel"}}})",
       std::nullopt},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = settings_from_json(c.text, kFake);
    // Comparing the outcome first makes it certain that both sides hold a record below. The
    // message shows the record that should have been refused, or the reason for an unexpected
    // refusal.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << (got ? written(*got) : got.error());
    if (got) {
      EXPECT_EQ(*got, *c.want) << written(*got);
    }
  }
}

TEST(settings_from_json, a_refusal_says_where_and_why) {
  auto got = settings_from_json("{\n  \"f1_port\": 65536\n}", kFake);
  ASSERT_FALSE(got);
  EXPECT_NE(got.error().find("at line 2"), std::string::npos) << got.error();
}

TEST(settings_to_json, escapes_a_tab_and_a_quote_and_reads_them_back) {
  Settings s = settings_default();
  // The \x01 comes last because a hex escape takes in every hex digit that follows it.
  s.library_root = "C:\\races\t\"new\"\x01";
  const std::string text = written(s);
  EXPECT_NE(text.find(R"("library_root": "C:\\races\t\"new\"\u0001")"), std::string::npos) << text;
  EXPECT_EQ(settings_from_json(text, kFake).value(), s);
}

TEST(settings_to_json, writes_every_field_and_reads_the_same_record_back) {
  Settings s = settings_default();
  s.engineer_on = true;
  s.library_root = "/home/ana/Wendivalo";
  s.backend = {collector::backend_default().url, "tok", "pt-BR", "ana@example.com"};
  s.dev_server = DevServer{"http://127.0.0.1:8000", "dev-tok"};
  s.ui_language = "pt-BR";
  s.lmu_sync = true;
  s.ptt.enabled = true;
  s.ptt.microphone = "USB Mic";
  s.f1_port = 20888;
  s.overlay = "top-left";
  s.radio_volume = 70;
  s.last_version = "0.13.8";
  // The record holds the levels packed, so the wire form is packed first and the comparison at the
  // end is between packed values.
  s.radio_levels = engine::radio_levels_from_wire(
      {engine::Level::more, {{engine::Topic::pace, engine::Level::only_important}}});
  const std::string text = written(s);
  // Tokens are written only in their protected form.
  EXPECT_NE(text.find("\"token\": \"wv1:<tok>\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"token\": \"wv1:<dev-tok>\""), std::string::npos) << text;
  // Nested in the settings, the entry moves in by one level: topics stands at four spaces and pace
  // at six, where the entry written alone has two and four.
  EXPECT_NE(text.find("    \"topics\": {\n      \"pace\": \"only_important\"\n    }"),
            std::string::npos)
      << text;
  EXPECT_EQ(settings_from_json(text, kFake).value(), s);
}

TEST(settings_from_json, takes_a_clear_token_as_it_is_and_an_unopened_one_as_signed_out) {
  struct Row {
    const char* token;
    const char* want_token;
    const char* want_email;
    bool logged;
  };
  // A token without the prefix is taken as it stands. One that has the prefix but does not open
  // empties the token and the email together, while the language stays, and adds one log line.
  const Row rows[] = {
      {"clear-tok", "clear-tok", "a@b", false},
      {"", "", "a@b", false},
      {"wv1:<sealed>", "sealed", "a@b", false},
      {"wv1:damaged-sealed", "", "", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.token);
    // The token goes into the JSON as it is, so a new row must not hold a quote or a backslash.
    const std::string text = std::string(R"({"backend": {"url": "u", "token": ")") + row.token +
                             R"(", "language": "pt-BR", "email": "a@b"}})";
    std::vector<std::string> log;
    auto got = settings_from_json(text, kFake, &log);
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(got->backend.token, row.want_token);
    EXPECT_EQ(got->backend.email, row.want_email);
    EXPECT_EQ(got->backend.language, "pt-BR");
    // The size is asserted before log[0] is read, and also shows that tokens that open, or are
    // clear or empty, log nothing.
    ASSERT_EQ(log.size(), row.logged ? 1u : 0u);
    if (row.logged) {
      // "sealed" is part of the damaged token, so finding it would mean that the line quotes the
      // token.
      EXPECT_EQ(log[0].find("sealed"), std::string::npos) << log[0];
      EXPECT_TRUE(log[0].starts_with("[app] ")) << log[0];
    }
  }
  // The dev server's token alike: empty, one line, the address kept.
  std::vector<std::string> log;
  auto dev =
      settings_from_json(R"({"dev_server": {"url": "https://d", "token": "wv1:x"}})", kFake, &log);
  ASSERT_TRUE(dev);
  EXPECT_EQ(dev->dev_server, (DevServer{"https://d", ""}));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].find("wv1:x"), std::string::npos);
}

TEST(radio_levels_entry, reads_and_writes_the_settings_form) {
  namespace json = base::json;
  struct Row {
    const char* text;
    std::optional<std::string> written;  // the pretty form read back, or none for a refusal
  };
  // A missing overall level reads as normal, and topics are written in a fixed order, not in the
  // order read. A topic given twice keeps the last value, whereas overall given twice is refused.
  // A level may also be an object with the level as its key and null as its value, and an array
  // means overall, then topics. Names must match in case.
  const Row rows[] = {
      {"{}", "{\n  \"overall\": \"normal\",\n  \"topics\": {}\n}"},
      {R"({"topics": {"tyres": "more", "near_cars": "less"}})",
       "{\n  \"overall\": \"normal\",\n  \"topics\": {\n    \"near_cars\": \"less\",\n    "
       "\"tyres\": \"more\"\n  }\n}"},
      {R"({"topics": {"tyres": "more", "tyres": "less"}})",
       "{\n  \"overall\": \"normal\",\n  \"topics\": {\n    \"tyres\": \"less\"\n  }\n}"},
      {R"({"overall": {"less": null}})", "{\n  \"overall\": \"less\",\n  \"topics\": {}\n}"},
      {R"(["more"])", "{\n  \"overall\": \"more\",\n  \"topics\": {}\n}"},
      {R"(["more", {"car": "less"}])",
       "{\n  \"overall\": \"more\",\n  \"topics\": {\n    \"car\": \"less\"\n  }\n}"},
      {R"(["more", {}, 1])", std::nullopt},
      {R"({"topics": {"Tyres": "more"}})", std::nullopt},
      {R"({"overall": "More"})", std::nullopt},
      {R"({"topics": null})", std::nullopt},
      {R"({"overall": "less", "overall": "less"})", std::nullopt},
      {R"("more")", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Every row has to parse as JSON, the ones with repeated keys included, so a refusal can come
    // only from levels_wire_from_value.
    auto wire = levels_wire_from_value(json::parse(row.text).value());
    ASSERT_EQ(wire.has_value(), row.written.has_value());
    if (wire) {
      EXPECT_EQ(levels_wire_to_json_pretty(*wire), *row.written);
    }
  }
  // The result has two layers: the outer says that null was read without error, the inner that no
  // levels are set. Writing an empty entry gives null again.
  auto none = radio_levels_entry_from_json(json::make_null());
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
  EXPECT_EQ(radio_levels_entry_to_value(std::nullopt).kind, json::Kind::null);
}

TEST(radio_levels_entry, unpacks_only_the_topics_that_are_set) {
  const engine::RadioLevels packed = engine::radio_levels_from_wire(
      {engine::Level::more, {{engine::Topic::pace, engine::Level::only_important}}});
  const engine::LevelsWire back = engine::radio_levels_to_wire(packed);
  EXPECT_EQ(back.overall, engine::Level::more);
  // One topic was set, so one comes back; the others are not filled in with the overall level
  // "more".
  ASSERT_EQ(back.topics.size(), 1u);
  EXPECT_EQ(back.topics.at(engine::Topic::pace), engine::Level::only_important);
}

}  // namespace
}  // namespace wendivalo::app
