/*
 * Pins the JSON text of a session record in both directions: what is written, what is accepted
 * when read, and which message a refused text gives. Round trips start from monza_race(). The
 * reading tests build their texts from pairs of key and raw JSON, change one key, and wrap the
 * piece up to a whole session. kAttempt and kSession are computed from kLap and kEvent at
 * start-up, so these constants must stay in that order. The last tests save real files, one of
 * them from a child process that is killed while it writes.
 */
#include "collector/records/session_record_json.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/files.h"
#include "collector/records/small_files.h"

namespace wendivalo::collector {
namespace {

namespace fs = std::filesystem;
using engine::Attempt;
using engine::LapRecord;
using engine::Priority;
using engine::RaceEvent;
using engine::SessionRecord;
using engine::SessionStatus;

// The worked example: a race at Monza with one restart and a finish.
SessionRecord monza_race() {
  const double t = 1700000000;
  SessionRecord s;
  s.id = "1700000000-race1";
  s.sim = "lmu";
  s.kind = "race";
  s.number = 1;
  s.track = "Monza";
  s.vehicle = "LMP2 #22";
  s.model = "LMP2";
  s.class_ = "LMP2";
  // The quotes here and the line break in the last event's text have to be escaped in JSON, so the
  // plain example covers escaping too.
  s.driver = "Ana \"Flash\" Souza";
  s.started_unix = t + 0.25;
  s.ended_unix = t + 990.5;
  s.status = SessionStatus::finished;
  s.restarts = 1;
  s.driving_s = 968.5;
  s.best_lap_s = 95.318;

  Attempt first;
  first.started_unix = t + 0.25;
  first.ended_unix = t + 191.0;
  first.outcome = SessionStatus::restarted;
  first.cars = 24;
  first.cars_in_class = 8;
  first.start_class_place = 5;
  first.class_place = 5;
  first.place = 12;
  // A lap with neither a time nor fuel, so the worked example holds empty optionals next to the
  // filled ones of the second attempt.
  first.laps.push_back(LapRecord{1, std::nullopt, 5, std::nullopt, 0, 402});
  first.events.push_back(RaceEvent{12.4, "green_flag", Priority::urgent, "Green, green, green!", "green_flag"});

  Attempt second;
  second.started_unix = t + 191.0;
  second.ended_unix = t + 990.5;
  second.outcome = SessionStatus::finished;
  second.cars = 24;
  second.cars_in_class = 8;
  second.start_class_place = 5;
  second.class_place = 2;
  second.place = 7;
  for (int i = 0; i < 10; ++i) {
    // Sample ranges include both ends and meet without a gap: lap 1 covers 0 to 948, lap 2 covers
    // 949 to 1897. The casts are needed because brace initialization does not let an int variable
    // narrow to an unsigned type.
    second.laps.push_back(LapRecord{i + 1, 95.318 + i * 0.1, 4, 2.41, std::uint64_t(i) * 949,
                                    std::uint64_t(i) * 949 + 948});
  }
  second.events.push_back(RaceEvent{640.2, "lap", Priority::info, "Lap 5: 1:35.3.", std::nullopt});
  second.events.push_back(RaceEvent{900.0, "place", Priority::engineer, "P2 in class.\nGood job", std::nullopt});

  s.attempts = {first, second};
  return s;
}

// On a failed read this records the error and returns an empty record, so the calling test runs on
// and its own checks fail as well.
SessionRecord read_ok(std::string_view text) {
  auto r = session_record_from_json(text);
  EXPECT_TRUE(r) << r.error();
  return r ? std::move(*r) : SessionRecord{};
}

TEST(session_record_json, reads_back_field_for_field) {
  SessionRecord no_attempts = monza_race();
  no_attempts.attempts.clear();

  SessionRecord no_laps = monza_race();
  for (Attempt& a : no_laps.attempts) a.laps.clear();

  // Clears the optionals at each level: session, attempt, lap and event.
  SessionRecord all_none = monza_race();
  all_none.ended_unix.reset();
  all_none.best_lap_s.reset();
  for (Attempt& a : all_none.attempts) {
    a.ended_unix.reset();
    a.start_class_place.reset();
    a.class_place.reset();
    a.place.reset();
    for (LapRecord& lap : a.laps) {
      lap.time_s.reset();
      lap.fuel_used_l.reset();
    }
    for (RaceEvent& e : a.events) e.clip.reset();
  }

  SessionRecord extremes = monza_race();
  extremes.number = std::numeric_limits<std::int32_t>::min();
  extremes.restarts = std::numeric_limits<std::uint32_t>::max();
  extremes.driving_s = 0.1 + 0.2;  // needs all 17 digits
  // The smallest positive double; a writer with a fixed number of decimals would turn it into 0.
  extremes.started_unix = 5e-324;
  // A reader that took integers through a double would lose the last digits of this value.
  extremes.attempts[0].cars = std::numeric_limits<std::uint64_t>::max();
  extremes.attempts[0].place = 255;
  extremes.attempts[0].laps[0].lap = -3;
  // An empty id reads back without complaint: the reader does not judge whether an id could serve
  // as a folder name.
  extremes.id = "";
  // Mixes what JSON must escape, a control character and a backslash, with a slash and multi-byte
  // UTF-8 characters, which may stand as they are.
  extremes.driver = "Zé \x01 \\ / \xF0\x9F\x8F\x81";

  const std::pair<const char*, SessionRecord> rows[] = {
      {"worked example", monza_race()}, {"no attempts", no_attempts},
      {"attempts without laps", no_laps}, {"every optional none", all_none},
      {"range ends and awkward texts", extremes},
  };
  for (const auto& [name, record] : rows) {
    SCOPED_TRACE(name);
    std::string text = session_record_to_json(record);
    EXPECT_EQ(read_ok(text), record);
  }
}

TEST(session_record_json, writes_the_compact_form_in_declaration_order) {
  SessionRecord s;
  s.id = "500-race1";
  s.sim = "f1";
  s.kind = "race";
  s.number = 1;
  s.track = "Monza";
  s.vehicle = "V";
  s.model = "M";
  s.class_ = "C";
  s.driver = "D";
  s.started_unix = 500.25;
  s.status = SessionStatus::in_progress;
  s.driving_s = 12;
  Attempt a;
  a.started_unix = 500.25;
  a.outcome = SessionStatus::in_progress;
  a.cars = 20;
  a.cars_in_class = 20;
  a.laps.push_back(LapRecord{1, std::nullopt, 3, std::nullopt, 0, 9});
  a.events.push_back(RaceEvent{1.5, "lap", Priority::info, "Lap.", std::nullopt});
  a.events.push_back(RaceEvent{2, "green_flag", Priority::urgent, "Green.", "green_flag"});
  s.attempts.push_back(a);

  // Floats with a whole value keep a decimal, so driving_s 12 is written as 12.0 and t_s 2 as 2.0,
  // while integers stay bare. Empty optionals are written as null with one exception: an event
  // without a clip has no "clip" key.
  EXPECT_EQ(session_record_to_json(s),
            R"({"id":"500-race1","sim":"f1","kind":"race","number":1,"track":"Monza","vehicle":"V",)"
            R"("model":"M","class":"C","driver":"D","started_unix":500.25,"ended_unix":null,)"
            R"("status":"in_progress","restarts":0,"driving_s":12.0,"best_lap_s":null,"attempts":[)"
            R"({"started_unix":500.25,"ended_unix":null,"outcome":"in_progress","cars":20,)"
            R"("cars_in_class":20,"start_class_place":null,"class_place":null,"place":null,)"
            R"("laps":[{"lap":1,"time_s":null,"class_place":3,"fuel_used_l":null,"first_sample":0,)"
            R"("last_sample":9}],"events":[{"t_s":1.5,"kind":"lap","priority":"info","say":"Lap."},)"
            R"({"t_s":2.0,"kind":"green_flag","priority":"urgent","say":"Green.","clip":"green_flag"}]}]})");
}

TEST(session_record_json, keeps_the_file_readable_when_a_float_is_not_finite) {
  SessionRecord s = monza_race();
  // Optional and required floats part ways here. An optional one reads back as none, but the
  // reader refuses null in a required float, so a NaN driving_s and an infinite t_s must leave a
  // number in the file and come back as 0.0.
  s.driving_s = std::numeric_limits<double>::quiet_NaN();
  s.best_lap_s = std::numeric_limits<double>::infinity();
  s.attempts[0].events[0].t_s = -std::numeric_limits<double>::infinity();
  s.attempts[1].laps[0].time_s = std::numeric_limits<double>::quiet_NaN();
  SessionRecord back = read_ok(session_record_to_json(s));
  EXPECT_EQ(back.driving_s, 0.0);
  EXPECT_EQ(back.best_lap_s, std::nullopt);
  EXPECT_EQ(back.attempts[0].events[0].t_s, 0.0);
  EXPECT_EQ(back.attempts[1].laps[0].time_s, std::nullopt);
}

// Text fixtures: each record as (key, raw JSON) pairs, so a row can replace,
// drop or add one key anywhere.
using Fields = std::vector<std::pair<std::string, std::string>>;

// Values are pasted as they are, so a text must bring its own quotes. That also lets a row build
// broken JSON on purpose. The size is over 1 from the second pair on, which puts the commas
// between the pairs.
std::string object(const Fields& fields) {
  std::string out = "{";
  for (const auto& [key, raw] : fields) {
    if (out.size() > 1) out += ',';
    out += '"' + key + "\":" + raw;
  }
  return out + "}";
}

// Works on a copy, so the shared constants stay as they are. A known key is replaced in place and
// keeps its position, which the line and column test depends on; a new key goes to the end.
Fields with(Fields f, const std::string& key, const std::string& raw) {
  for (auto& [k, v] : f) {
    if (k == key) {
      v = raw;
      return f;
    }
  }
  f.emplace_back(key, raw);
  return f;
}

// A key that is not in the list changes nothing and raises no error, so a misspelt key here gives
// back the full record.
Fields without(Fields f, const std::string& key) {
  std::erase_if(f, [&](const auto& kv) { return kv.first == key; });
  return f;
}

const Fields kLap = {{"lap", "1"},          {"time_s", "95.318"},  {"class_place", "4"},
                     {"fuel_used_l", "2.41"}, {"first_sample", "0"}, {"last_sample", "948"}};
const Fields kEvent = {{"t_s", "12.4"},
                       {"kind", R"("green_flag")"},
                       {"priority", R"("urgent")"},
                       {"say", R"("Green, green, green!")"},
                       {"clip", R"("green_flag")"}};

// Both texts are pasted between brackets as they stand, so each should be one complete JSON value.
Fields attempt_with(const std::string& lap, const std::string& event) {
  return {{"started_unix", "1700000000.25"},
          {"ended_unix", "null"},
          {"outcome", R"("in_progress")"},
          {"cars", "24"},
          {"cars_in_class", "8"},
          {"start_class_place", "5"},
          {"class_place", "5"},
          {"place", "12"},
          {"laps", "[" + lap + "]"},
          {"events", "[" + event + "]"}};
}

Fields session_with(const std::string& attempt) {
  return {{"id", R"("1700000000-race1")"},
          {"sim", R"("lmu")"},
          {"kind", R"("race")"},
          {"number", "1"},
          {"track", R"("Monza")"},
          {"vehicle", R"("LMP2 #22")"},
          {"model", R"("LMP2")"},
          {"class", R"("LMP2")"},
          {"driver", R"("Ana")"},
          {"started_unix", "1700000000.25"},
          {"ended_unix", "1700000990.5"},
          {"status", R"("finished")"},
          {"restarts", "1"},
          {"driving_s", "968.5"},
          {"best_lap_s", "95.318"},
          {"attempts", "[" + attempt + "]"}};
}

std::string session_text(const Fields& session) { return object(session); }
std::string with_attempt(const Fields& attempt) {
  return object(session_with(object(attempt)));
}
// Wraps the lap in an attempt and a session, so that a row can break the innermost record while
// reading still starts at the top.
std::string with_lap(const std::string& lap) {
  return with_attempt(attempt_with(lap, object(kEvent)));
}
std::string with_event(const std::string& event) {
  return with_attempt(attempt_with(object(kLap), event));
}
const Fields kAttempt = attempt_with(object(kLap), object(kEvent));
const Fields kSession = session_with(object(kAttempt));

TEST(session_record_from_json, reads_the_fixture_and_its_defaults) {
  SessionRecord s = read_ok(object(kSession));
  EXPECT_EQ(s.class_, "LMP2");
  EXPECT_EQ(s.status, SessionStatus::finished);
  ASSERT_EQ(s.attempts.size(), 1u);
  EXPECT_EQ(s.attempts[0].laps.at(0).fuel_used_l, 2.41);
  EXPECT_EQ(s.attempts[0].events.at(0).priority, Priority::urgent);

  // Missing and null optional keys both read as none.
  const std::string optional_rows[] = {
      session_text(without(without(kSession, "ended_unix"), "best_lap_s")),
      session_text(with(with(kSession, "ended_unix", "null"), "best_lap_s", "null")),
  };
  for (const std::string& text : optional_rows) {
    SessionRecord r = read_ok(text);
    EXPECT_EQ(r.ended_unix, std::nullopt);
    EXPECT_EQ(r.best_lap_s, std::nullopt);
  }

  EXPECT_TRUE(read_ok(session_text(with(kSession, "attempts", "[]"))).attempts.empty());
  // A status may also come as an object with the name as its only key and null as its value. Any
  // other value in it is refused, as the table of failures shows with {"finished":1}.
  EXPECT_EQ(read_ok(session_text(with(kSession, "status", R"({"abandoned":null})"))).status,
            SessionStatus::abandoned);
  // An integer is taken where a float is expected. The reverse does not hold: restarts of 1.0 is
  // refused below.
  SessionRecord whole = read_ok(session_text(with(kSession, "started_unix", "1700000000")));
  EXPECT_EQ(whole.started_unix, 1700000000.0);

  // The missing key gives none for this field alone, and start_class_place beside it keeps its 5.
  // In a lap the same name class_place is required, and leaving it out fails the whole read.
  Attempt a = read_ok(with_attempt(without(kAttempt, "class_place"))).attempts.at(0);
  EXPECT_EQ(a.class_place, std::nullopt);
  EXPECT_EQ(a.start_class_place, 5);
  EXPECT_EQ(read_ok(with_attempt(with(kAttempt, "place", "null"))).attempts.at(0).place, std::nullopt);

  for (const std::string& event : {object(without(kEvent, "clip")), object(with(kEvent, "clip", "null"))}) {
    SessionRecord r = read_ok(with_event(event));
    EXPECT_EQ(r.attempts.at(0).events.at(0).clip, std::nullopt);
    // Written again, the event has no clip key, even when it was read from a text with
    // "clip":null.
    EXPECT_EQ(session_record_to_json(r).find("\"clip\""), std::string::npos);
  }
}

TEST(session_record_from_json, skips_unknown_keys_at_every_level) {
  // Arrays and objects inside each other, so the reader has to step over a whole nested value, not
  // just a single number or text.
  const std::string extra = R"({"a":[{"b":[1,{"c":[[null]]}]}],"d":{}})";
  const std::string rows[] = {
      session_text(with(kSession, "from_a_newer_program", extra)),
      with_attempt(with(kAttempt, "extra", extra)),
      with_lap(object(with(kLap, "extra", extra))),
      with_event(object(with(kEvent, "extra", extra))),
  };
  for (const std::string& text : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(read_ok(text).attempts.size(), 1u);
  }
}

TEST(session_record_from_json, reads_every_record_in_its_array_form) {
  // In the array form position stands for the key, in the same order as the written keys. Nothing
  // can be left out, so an empty optional is null, the clip of an event included.
  const std::string lap = "[1,null,4,2.41,0,948]";
  const std::string event = R"([12.4,"lap","info","Lap 1.",null])";
  // start_class_place and class_place stand side by side as null and 5, so a reader that swapped
  // them would be caught below.
  const std::string attempt =
      "[1700000000.25,null,\"in_progress\",24,8,null,5,12,[" + lap + "],[" + event + "]]";
  const std::string session = R"(["1-race1","lmu","race",1,"Monza","V","M","C","D",1.5,null,)"
                              R"("in_progress",0,2.5,null,[)" + attempt + "]]";
  SessionRecord s = read_ok(session);
  EXPECT_EQ(s.id, "1-race1");
  EXPECT_EQ(s.driving_s, 2.5);
  ASSERT_EQ(s.attempts.size(), 1u);
  EXPECT_EQ(s.attempts[0].class_place, 5);
  EXPECT_EQ(s.attempts[0].start_class_place, std::nullopt);
  EXPECT_EQ(s.attempts[0].laps.at(0), (LapRecord{1, std::nullopt, 4, 2.41, 0, 948}));
  EXPECT_EQ(s.attempts[0].events.at(0), (RaceEvent{12.4, "lap", Priority::info, "Lap 1.", std::nullopt}));
}

TEST(session_record_from_json, fails_as_a_whole_with_the_reason_and_place) {
  struct Row {
    const char* name;
    std::string text;
    std::string_view reason;
  };
  // Nesting: the record itself is level 1, so an extra value of 126 arrays
  // reaches level 127 (allowed, checked below) and one of 127 reaches 128.
  auto arrays = [](std::size_t n) { return std::string(n, '[') + std::string(n, ']'); };
  // Number rows sit just past a type's range: 2147483648 is one above the 32-bit maximum, 256 one
  // above the 8-bit one. The array rows miss the six values of a lap by one either way. The rows
  // with a doubled key paste the second key in as part of the first one's raw value.
  const Row rows[] = {
      {"no attempts", session_text(without(kSession, "attempts")), "missing field `attempts`"},
      {"null attempts", session_text(with(kSession, "attempts", "null")), "invalid type: null"},
      {"no id", session_text(without(kSession, "id")), "missing field `id`"},
      {"status in capitals", session_text(with(kSession, "status", R"("FINISHED")")), "unknown variant"},
      {"status outside the set", session_text(with(kSession, "status", R"("paused")")), "unknown variant"},
      {"status object with a value", session_text(with(kSession, "status", R"({"finished":1})")),
       "invalid type"},
      {"restarts -1", session_text(with(kSession, "restarts", "-1")), "invalid value: integer `-1`"},
      {"restarts 1.0", session_text(with(kSession, "restarts", "1.0")), "invalid type: floating point"},
      {"number too large", session_text(with(kSession, "number", "2147483648")), "invalid value"},
      {"number as exponent", session_text(with(kSession, "number", "2e1")), "invalid type: floating point"},
      {"cars 20.0", with_attempt(with(kAttempt, "cars", "20.0")), "invalid type: floating point"},
      {"place 256", with_attempt(with(kAttempt, "place", "256")), "invalid value: integer `256`"},
      {"lap without class_place", with_lap(object(without(kLap, "class_place"))),
       "missing field `class_place`"},
      {"outcome missing", with_attempt(without(kAttempt, "outcome")), "missing field `outcome`"},
      {"priority outside the set", with_event(object(with(kEvent, "priority", R"("high")"))),
       "unknown variant"},
      {"text as number", session_text(with(kSession, "track", "7")), "invalid type: integer `7`"},
      {"null in a text", session_text(with(kSession, "driver", "null")), "invalid type: null"},
      {"null in a required float", session_text(with(kSession, "driving_s", "null")), "invalid type: null"},
      {"track twice", session_text(with(kSession, "track", R"("Monza","track":"Spa")")),
       "duplicate field `track`"},
      {"key twice inside a lap", with_lap(object(with(kLap, "lap", "1,\"lap\":2"))), "duplicate field `lap`"},
      {"second object after", object(kSession) + "\n{}", "trailing characters"},
      {"text after", object(kSession) + " x", "trailing characters"},
      {"byte order mark", "\xEF\xBB\xBF" + object(kSession), "byte order mark"},
      {"a string", R"("session")", "invalid type: string"},
      {"empty", "", "at line 1, column 1"},
      {"lap array of 5", with_lap("[1,null,4,null,0]"), "invalid length 5"},
      {"lap array of 7", with_lap("[1,null,4,null,0,948,1]"), "invalid length 7"},
      {"event array of 4", with_event(R"([1.0,"lap","info","x"])"), "invalid length 4"},
      {"invalid UTF-8", session_text(with(kSession, "track", "\"Mon\xFFza\"")), "at line 1"},
      {"lone surrogate", session_text(with(kSession, "track", R"("\ud800")")), "at line 1"},
      {"nested 128 deep", session_text(with(kSession, "x", arrays(127))), "recursion limit"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto r = session_record_from_json(row.text);
    ASSERT_FALSE(r);
    // Looks for a piece of the message, so its other details may change, but each refusal has to
    // name a place in the text as well.
    EXPECT_NE(r.error().find(row.reason), std::string::npos) << r.error();
    EXPECT_NE(r.error().find(" at line "), std::string::npos) << r.error();
  }
  EXPECT_TRUE(session_record_from_json(session_text(with(kSession, "x", arrays(126)))));
  // White space behind the record is accepted, line breaks included, while any other text there
  // counts as trailing characters.
  EXPECT_TRUE(session_record_from_json(object(kSession) + "\n\r\n\t \n"));
}

TEST(session_record_from_json, error_points_at_the_line_and_column) {
  // One key a line: "number" stands on line 4, its value in column 12.
  std::string text = object(with(kSession, "number", "1.5"));
  for (std::size_t at = text.find(",\""); at != std::string::npos; at = text.find(",\"", at + 4)) {
    text.replace(at, 1, ",\n  ");
  }
  auto r = session_record_from_json(text);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("at line 4, column 12"), std::string::npos) << r.error();
}

TEST(json_text_to_value, lets_the_sync_see_only_a_string_status) {
  struct Row {
    std::string text;
    bool in_progress;
  };
  // The last row is a status that session_record_from_json would accept as in progress. Seen
  // through the plain JSON value it is an object and no string, so it does not count here.
  const Row rows[] = {
      {session_text(with(kSession, "status", R"("in_progress")")), true},
      {session_text(without(kSession, "status")), false},
      {session_text(with(kSession, "status", "0")), false},
      {session_text(with(kSession, "status", R"({"in_progress":null})")), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto v = json_text_to_value(row.text);
    // Parsing succeeds even for a record without a status or with a number in its place, because
    // only the JSON is checked and not the fields of a session.
    ASSERT_TRUE(v) << v.error();
    const base::json::Value* status = v->find("status");
    // find gives a null pointer for a missing key, so the pointer is tested before the kind, and
    // the kind before the text.
    bool found = status != nullptr && status->kind == base::json::Kind::string && status->text == "in_progress";
    EXPECT_EQ(found, row.in_progress);
  }
  EXPECT_FALSE(json_text_to_value(object(kSession) + "{}"));
}

// Gives each test a folder of its own: the process id keeps parallel runs apart, the test name
// keeps the tests of one run apart. SetUp empties the folder first, as an earlier run with the
// same process id may have left files there.
class session_record_save_test : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("wendivalo-session-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(session_record_save_test, replaces_the_file_whole) {
  fs::path file = dir_ / "session.json";
  SessionRecord first = monza_race();
  SessionRecord second = monza_race();
  second.status = SessionStatus::abandoned;
  ASSERT_TRUE(session_record_save(file, first));
  ASSERT_TRUE(session_record_save(file, second));
  auto text = base::read_file(file);
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(read_ok(*text), second);
  // Counts the entries of the folder. One entry means that session.json is there and no temporary
  // file was left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  // Saving does not create a missing folder; it fails and reports that.
  EXPECT_FALSE(session_record_save(dir_ / "absent" / "session.json", first));
}

// A writer killed at any moment leaves the previous file or the new one.
TEST_F(session_record_save_test, a_killed_writer_never_leaves_half_a_file) {
  fs::path file = dir_ / "session.json";
  SessionRecord small = monza_race();
  SessionRecord large = monza_race();
  // 2000 events of more than 100 bytes each make this text over 200 KB. That stretches the time in
  // which a kill can hit a write, and a cut-off text cannot pass for the small record.
  for (int i = 0; i < 2000; ++i) {
    large.attempts[1].events.push_back(RaceEvent{double(i), "lap", Priority::info, std::string(100, 'x'), "lap"});
  }
  // A complete file has to exist before the first round; a child killed before its first save
  // would otherwise leave nothing to read.
  ASSERT_TRUE(session_record_save(file, small));

  // The waits grow from 3000 to 20500 microseconds over the eight rounds, so the kills fall at
  // different points of the write loop. Each round starts from whatever file the one before left.
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) {
        // The loop has no end of its own: the child stays in it until it is killed, or leaves
        // through _exit if a save fails. It must not return into the test, where it would go on as
        // a second copy of the test program and remove the folder in TearDown.
        if (!session_record_save(file, i % 2 == 0 ? large : small)) ::_exit(3);
      }
    }
    ::usleep(static_cast<useconds_t>(3000 + round * 2500));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    // The child has to be gone before the file is read, so that no writer is still at work on it.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Tells the kill apart from a child that left by itself with code 3 after a failed save, in
    // which case the round would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << status;

    auto text = base::read_file(file);
    ASSERT_TRUE(text) << text.error();
    SessionRecord back = read_ok(*text);
    // Which of the two records is found depends on timing, so both are accepted. Half a file would
    // already fail to parse in read_ok, and a mixture would equal neither.
    EXPECT_TRUE(back == small || back == large);
  }
}

}  // namespace
}  // namespace wendivalo::collector
