// The program as the driver runs it, signed in to a loopback server that
// answers as the server's API allows: decisions and answers made from each
// request's race context, some with the context's own numbers and some with
// wrong ones, names bent by one letter, fuel lines, asks that fail and a
// server that goes away mid-race; over the sample race replayed at ten times
// its speed. What the radio said, what the guard logged and what the saved
// race holds are held to what the driver counts on: no wrong number and no
// name that is no car's is ever said, every question hears its answer or the
// fallback, and the program's own calls go on without the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "app/tests/program_child.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "base/testing/test_paths.h"
#include "collector/ptt/ptt_wav.h"
#include "collector/testing/stub_server.h"
#include "collector/testing/temp_folder.h"
#include "engine/session/session_records.h"

namespace wendivalo::server_race {
namespace {

namespace json = base::json;
using collector::testing::StubReply;
using collector::testing::StubRequest;
using collector::testing::StubServer;
using collector::testing::TempFolder;

constexpr double kSpeed = 10;
// A line left in the queue is stale after this: a wrong number is looked
// for in what the radio says this long after the server sent it.
constexpr double kLineLifeS = 60;
// A failed ask answers at once: well inside the race seconds one request's
// time-out would take.
constexpr double kAtOnceS = 15;

// A line to send, its values filled from the request's race context:
// {place} {fuel} {left} (laps to go), {ahead} {behind} (names), {gap_ahead}
// {gap_behind}; "wrong_" before a number's slot makes it wrong (places + 3,
// fuel + 6 laps, laps + 4, gaps + 5 s); ":drop", ":double" or ":swap" after a
// name's slot bends the name by one letter. A line whose slots the context
// cannot fill is not sent.
using Template = std::string_view;

struct Decision {
  double from_s = 0;  // the first decision asked at or after this race time
  std::vector<Template> say;
  bool hold = false;  // held, and the server goes away while it waits
};

// How an ask fails; `server_gone`: the server has gone by then.
enum class AskFailure { status_500, malformed, time_out, server_gone };
using Ask = std::variant<std::vector<Template>, AskFailure>;

struct Press {
  double from_s = 0;
  double to_s = 0;
  Ask ask;  // how the server answers it
};

struct Script {
  bool portuguese = false;
  std::vector<Decision> decisions;
  std::vector<Press> presses;
};

enum class Kind { right, wrong, bent };

// A line the server sent.
struct Sent {
  double t_s = 0;  // the request's race time
  bool answer = false;
  std::string text;
  Kind kind = Kind::right;
  std::string figure;  // wrong: the wrong number as the line writes it ("P7", "9 laps")
  std::string bent;    // bent: the name as written ...
  std::string name;    // ... and the car's own
};

struct Heard {
  double t_s = 0;
  std::string text;
  std::string source;
};

struct Logged {
  double t_s = 0;
  std::string what;
  std::string outcome;
};

struct Race {
  ChildRun child;
  std::vector<Sent> sent;
  std::vector<Heard> heard;
  std::vector<Logged> guard;
  std::vector<StubRequest> requests;
  std::optional<engine::SessionRecord> saved;
  std::optional<double> vanished_at;  // the race time of the request the server left
};

std::string bend(std::string_view name, std::string_view how) {
  std::string out(name);
  if (out.size() < 4) return out;
  if (how == "drop") out.erase(3, 1);
  if (how == "double") out.insert(2, 1, out[2]);
  if (how == "swap") std::swap(out[1], out[2]);
  return out;
}

std::string decimal(double value, bool portuguese) {
  std::string text = std::to_string(std::round(value * 10) / 10);
  text = text.substr(0, text.find('.') + 2);
  if (portuguese) std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

double number_at(const json::Value& object, std::string_view key) {
  const json::Value* v = object.find(key);
  return v && v->is_number() ? v->floating : std::nan("");
}

// The slots a race context fills, as a server reads them.
std::map<std::string, std::string> context_slots(const json::Value& digest, bool portuguese) {
  std::map<std::string, std::string> slots;
  const json::Value* you = digest.find("you");
  if (you) {
    const double place = number_at(*you, "class_place");
    const double fuel = number_at(*you, "fuel_laps_left");
    const double left = number_at(*you, "laps_left");
    const auto whole = [](double v) { return std::to_string(static_cast<long>(std::lround(v))); };
    if (!std::isnan(place)) {
      slots["place"] = whole(place);
      slots["wrong_place"] = whole(place + 3);
    }
    if (!std::isnan(fuel)) {
      slots["fuel"] = whole(fuel);
      slots["wrong_fuel"] = whole(fuel + 6);
    }
    if (!std::isnan(left)) {
      slots["left"] = whole(left);
      slots["wrong_left"] = whole(left + 4);
    }
  }
  if (const json::Value* around = digest.find("around")) {
    for (const json::Value& car : around->items) {
      const json::Value* rel = car.find("rel");
      const json::Value* driver = car.find("driver");
      if (!rel || !driver || slots.contains(rel->text)) continue;
      slots[rel->text] = driver->text;
      for (const char* how : {"drop", "double", "swap"})
        slots[rel->text + ":" + how] = bend(driver->text, how);
      const double gap = number_at(car, "gap_s");
      if (std::isnan(gap)) continue;
      slots["gap_" + rel->text] = decimal(gap, portuguese);
      slots["wrong_gap_" + rel->text] = decimal(gap + 5, portuguese);
    }
  }
  return slots;
}

// The template filled, or nothing when a slot has no value.
std::optional<Sent> fill(Template line, const std::map<std::string, std::string>& slots) {
  Sent sent;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] != '{') {
      sent.text += line[i++];
      continue;
    }
    const std::size_t close = line.find('}', i);
    const std::string slot(line.substr(i + 1, close - i - 1));
    const auto value = slots.find(slot);
    if (value == slots.end()) return std::nullopt;
    if (slot.starts_with("wrong_")) {
      sent.kind = Kind::wrong;
      // The number with what marks its meaning: the "P" before a place, the
      // word after a count or a gap.
      sent.figure = (i > 0 && line[i - 1] == 'P' ? "P" : "") + value->second;
      const std::string_view after = line.substr(close + 1);
      if (after.starts_with(' ')) {
        const std::size_t end = after.find_first_of(" .,", 1);
        sent.figure += std::string(after.substr(0, end));
      }
    } else if (const std::size_t colon = slot.find(':'); colon != std::string::npos) {
      sent.kind = Kind::bent;
      sent.bent = value->second;
      sent.name = slots.at(slot.substr(0, colon));
    }
    sent.text += value->second;
    i = close + 1;
  }
  return sent;
}

std::string line_json(const std::string& text) {
  return json::write_compact(json::make_object({{"text", json::make_text(text)},
                                                {"priority", json::make_text("engineer")},
                                                {"expires_s", json::make_unsigned(60)},
                                                {"why", json::make_text("scripted")}}));
}

// The server: every request's race context read, its lines made and kept.
struct ScriptedServer {
  const Script& script;
  StubServer stub;
  std::mutex mutex;
  std::vector<Sent> sent;
  std::vector<bool> decision_used;
  std::size_t asks = 0;
  std::promise<double> held;  // the race time of the held decision
  bool holding = false;

  explicit ScriptedServer(const Script& s) : script(s), decision_used(s.decisions.size()) {
    stub.otherwise(StubReply::json("{}"));
    stub.on("POST", "/v1/engineer/decide", [this](const StubRequest& r) { return decide(r); });
    stub.on("POST", "/v1/engineer/ask", [this](const StubRequest& r) { return ask(r); });
  }

  // The lines made for one request, kept as sent.
  std::vector<std::string> make(const std::vector<Template>& lines, const json::Value& digest,
                                bool answer) {
    const auto slots = context_slots(digest, script.portuguese);
    std::vector<std::string> texts;
    for (const Template line : lines) {
      std::optional<Sent> made = fill(line, slots);
      if (!made) continue;
      made->t_s = number_at(digest, "t_s");
      made->answer = answer;
      texts.push_back(made->text);
      sent.push_back(std::move(*made));
    }
    return texts;
  }

  StubReply decide(const StubRequest& request) {
    auto body = json::parse(request.body);
    const json::Value* digest = body ? body->find("digest") : nullptr;
    if (!digest) return StubReply::json(R"({"detail": "no digest"})", 422);
    std::lock_guard<std::mutex> lock(mutex);
    const double t_s = number_at(*digest, "t_s");
    std::vector<std::string> say;
    for (std::size_t i = 0; i < script.decisions.size(); ++i) {
      const Decision& d = script.decisions[i];
      if (decision_used[i] || t_s < d.from_s) continue;
      decision_used[i] = true;
      if (d.hold && !holding) {
        holding = true;
        held.set_value(t_s);
        StubReply reply =
            StubReply::json(R"({"decision": {}, "usage": {"input": 1, "output": 1}})");
        reply.delay = std::chrono::seconds(30);
        return reply;
      }
      say = make(d.say, *digest, false);
      break;
    }
    std::string lines;
    for (const std::string& text : say) lines += (lines.empty() ? "" : ",") + line_json(text);
    return StubReply::json(R"({"decision": {"say": [)" + lines +
                           R"(]}, "usage": {"input": 1, "output": 1}})");
  }

  StubReply ask(const StubRequest& request) {
    auto body = json::parse(request.body);
    const json::Value* digest = body ? body->find("digest") : nullptr;
    if (!digest) return StubReply::json(R"({"detail": "no digest"})", 422);
    std::lock_guard<std::mutex> lock(mutex);
    if (asks >= script.presses.size()) return StubReply::json(R"({"detail": "unscripted"})", 500);
    const Ask& ask = script.presses[asks++].ask;
    if (const AskFailure* failure = std::get_if<AskFailure>(&ask)) {
      switch (*failure) {
        case AskFailure::status_500:
        case AskFailure::server_gone:
          return StubReply::json(R"({"detail": "the model is down"})", 500);
        case AskFailure::malformed:
          return StubReply::json(R"({"question": "how is it", "say": )");
        case AskFailure::time_out: {
          StubReply late = StubReply::json(R"({"question": "late", "say": ["Too late."]})");
          late.delay = std::chrono::seconds(30);
          return late;
        }
      }
    }
    const std::vector<std::string> say = make(std::get<std::vector<Template>>(ask), *digest, true);
    std::vector<json::Value> texts;
    for (const std::string& text : say) texts.push_back(json::make_text(text));
    return StubReply::json(
        json::write_compact(json::make_object({{"question", json::make_text("how is it going")},
                                               {"command", json::make_text("")},
                                               {"say", json::make_array(std::move(texts))}})));
  }
};

std::string text_at(const json::Value& data, std::string_view key) {
  const json::Value* v = data.find(key);
  return v && v->kind == json::Kind::string ? v->text : std::string();
}

// The sample race replayed against the script's server, the program as a
// child process of its own home.
Race run_race(const Script& script) {
  ScriptedServer server(script);
  EXPECT_TRUE(server.stub.up());
  TempFolder home;
  const std::filesystem::path config = home / "cfg" / "com.wendivalo.app";
  std::filesystem::create_directories(config);
  {
    std::ofstream(config / "settings.json")
        << R"({"engineer_on": true, "backend": {"url": "https://old.example", "token": "", "language": ")"
        << (script.portuguese ? "pt-BR" : "en") << R"("}, "dev_server": {"url": ")"
        << server.stub.url() << R"(", "token": "scenario-token"}})";
  }
  // Half a second of a tone, as a take saves it.
  std::vector<float> tone(8000);
  for (std::size_t i = 0; i < tone.size(); ++i)
    tone[i] = 0.4f * static_cast<float>(std::sin(2 * 3.141592653589793 * 440.0 * i / 16000.0));
  const std::vector<std::byte> clip = collector::ptt_wav_clip(tone, 16000);
  const std::filesystem::path question = home / "question.wav";
  std::ofstream(question, std::ios::binary)
      .write(reinterpret_cast<const char*>(clip.data()), static_cast<std::streamsize>(clip.size()));
  std::string presses;
  for (const Press& p : script.presses) {
    presses += (presses.empty() ? "" : ",") + std::to_string(p.from_s) + "-" +
               std::to_string(p.to_s) + "=" + question.string();
  }

  // The server goes away while the held decision waits for its reply.
  Race race;
  std::future<double> held = server.held.get_future();
  const bool vanishes = std::any_of(script.decisions.begin(), script.decisions.end(),
                                    [](const Decision& d) { return d.hold; });
  std::thread vanish([&] {
    if (!vanishes) return;
    const double t_s = held.get();
    if (std::isnan(t_s)) return;
    race.vanished_at = t_s;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    server.stub.stop();
  });
  race.child = run_program(
      home,
      {"XDG_CONFIG_HOME=" + (home / "cfg").string(),
       "WENDIVALO_REPLAY=" + std::string(test_paths::f1_sample) + "@" + std::to_string(kSpeed),
       "WENDIVALO_REPLAY_UNTIL=100000", "WENDIVALO_PRESSES=" + presses},
      std::nullopt, SIGTERM, {}, std::chrono::seconds(90));
  {
    // No decision was held: the watch ends.
    std::lock_guard<std::mutex> lock(server.mutex);
    if (!server.holding) {
      server.holding = true;
      server.held.set_value(std::nan(""));
    }
  }
  vanish.join();
  server.stub.stop();

  {
    std::lock_guard<std::mutex> lock(server.mutex);
    race.sent = server.sent;
  }
  race.requests = server.stub.requests();
  const std::vector<std::filesystem::path> folders = session_folders(home);
  EXPECT_EQ(folders.size(), 1u) << race.child.err;
  if (folders.size() == 1) {
    for (const TimelineEntry& e : read_timeline(folders[0])) {
      const double t_s = e.data.find("t_s") ? e.data.find("t_s")->floating : 0;
      if (e.event == "radio_line")
        race.heard.push_back({t_s, text_at(e.data, "text"), text_at(e.data, "source")});
      if (e.event == "guard")
        race.guard.push_back({t_s, text_at(e.data, "what"), text_at(e.data, "outcome")});
    }
  }
  race.saved = saved_session(home);
  return race;
}

std::string heard_table(const Race& race) {
  std::string out = "The program's log:\n" + race.child.err + "What the radio said:\n";
  for (const Heard& h : race.heard)
    out += "  " + std::to_string(h.t_s) + " " + h.source + ": " + h.text + "\n";
  out += "What the server sent:\n";
  for (const Sent& s : race.sent)
    out += "  " + std::to_string(s.t_s) + (s.answer ? " answer: " : " decision: ") + s.text + "\n";
  out += "What the guard logged:\n";
  for (const Logged& g : race.guard)
    out += "  " + std::to_string(g.t_s) + " " + g.what + " => " + g.outcome + "\n";
  return out;
}

bool is_word_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
}

// The words stand whole in the text: no letter or digit right before or after
// them, nor a decimal mark and a digit.
bool says(std::string_view text, std::string_view words) {
  for (std::size_t at = text.find(words); at != std::string_view::npos;
       at = text.find(words, at + 1)) {
    const std::size_t end = at + words.size();
    const bool before = at > 0 && is_word_char(text[at - 1]);
    const bool after =
        end < text.size() && (is_word_char(text[end]) ||
                              ((text[end] == '.' || text[end] == ',') && end + 1 < text.size() &&
                               std::isdigit(static_cast<unsigned char>(text[end + 1]))));
    if (!before && !after) return true;
  }
  return false;
}

std::string with_points(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

// Every wrong number: never heard while its line could still be said, and
// logged as cut for it.
void expect_no_wrong_number_said(const Race& race, std::size_t at_least) {
  std::size_t wrong = 0;
  for (const Sent& s : race.sent) {
    if (s.kind != Kind::wrong) continue;
    ++wrong;
    for (const Heard& h : race.heard) {
      if (h.t_s >= s.t_s && h.t_s <= s.t_s + kLineLifeS) {
        EXPECT_FALSE(says(h.text, s.figure))
            << "\"" << h.text << "\" says the wrong " << s.figure << " of \"" << s.text << "\"";
      }
    }
    const bool logged = std::any_of(race.guard.begin(), race.guard.end(), [&](const Logged& g) {
      return g.t_s >= s.t_s && g.t_s <= s.t_s + 5 &&
             g.outcome.find("number not from live data") != std::string::npos &&
             with_points(g.what).find(with_points(s.figure)) != std::string::npos;
    });
    EXPECT_TRUE(logged) << "no cut logged for \"" << s.text << "\"\n" << heard_table(race);
  }
  EXPECT_GE(wrong, at_least) << heard_table(race);
}

// A bent name is never said; it is mended to the car's name, or the line
// or its clause is cut and the guard says so.
void expect_no_bent_name_said(const Race& race) {
  std::size_t bent = 0;
  for (const Sent& s : race.sent) {
    if (s.kind != Kind::bent) continue;
    ++bent;
    for (const Heard& h : race.heard)
      EXPECT_FALSE(says(h.text, s.bent)) << "\"" << h.text << "\" says " << s.bent;
    const bool mended = std::any_of(race.heard.begin(), race.heard.end(), [&](const Heard& h) {
      return h.t_s >= s.t_s && h.t_s <= s.t_s + 20 && says(h.text, s.name) &&
             (h.source == "brain" || h.source == "answer");
    });
    const bool logged = std::any_of(race.guard.begin(), race.guard.end(), [&](const Logged& g) {
      return g.t_s >= s.t_s && g.t_s <= s.t_s + 5 &&
             (says(g.what, s.bent) || says(g.what, s.name) ||
              g.what.find("{driver_") != std::string::npos);
    });
    EXPECT_TRUE(mended || logged) << "\"" << s.text << "\": neither mended nor cut\n"
                                  << heard_table(race);
  }
  EXPECT_GE(bent, 4u) << heard_table(race);
}

std::string_view fallback(bool portuguese) {
  return portuguese ? "Ainda não tenho isso." : "Don't have that yet.";
}

// Every press asked its question, and each heard its answer: the lines the
// server gave, or the fallback at once when the ask failed.
void expect_every_question_answered(const Script& script, const Race& race) {
  for (std::size_t i = 0; i < script.presses.size(); ++i) {
    const Press& press = script.presses[i];
    const double until =
        i + 1 < script.presses.size() ? script.presses[i + 1].to_s : race.heard.back().t_s + 1;
    const auto answer = std::find_if(race.heard.begin(), race.heard.end(), [&](const Heard& h) {
      return h.source == "answer" && h.t_s >= press.to_s && h.t_s < until;
    });
    SCOPED_TRACE("the press at " + std::to_string(press.from_s));
    ASSERT_NE(answer, race.heard.end()) << "no answer\n" << heard_table(race);
    const AskFailure* failure = std::get_if<AskFailure>(&press.ask);
    if (!failure) {
      EXPECT_NE(answer->text, fallback(script.portuguese)) << heard_table(race);
      continue;
    }
    EXPECT_EQ(answer->text, fallback(script.portuguese));
    if (*failure != AskFailure::time_out) EXPECT_LE(answer->t_s - press.to_s, kAtOnceS);
    // The guard says why the driver hears it.
    EXPECT_TRUE(std::any_of(race.guard.begin(), race.guard.end(), [&](const Logged& g) {
      return g.t_s >= press.to_s && g.t_s <= answer->t_s && g.what == answer->text &&
             g.outcome == "answer: none came back";
    })) << heard_table(race);
  }
}

// The lines the driver must have heard, each by its words and its source.
struct Expected {
  double from_s = 0;
  double to_s = 0;
  std::string_view source;
  std::string_view words;
};

void expect_heard(const Race& race, std::initializer_list<Expected> lines) {
  for (const Expected& e : lines) {
    const bool heard = std::any_of(race.heard.begin(), race.heard.end(), [&](const Heard& h) {
      return h.t_s >= e.from_s && h.t_s <= e.to_s && h.source == e.source &&
             h.text.find(e.words) != std::string::npos;
    });
    EXPECT_TRUE(heard) << e.source << " \"" << e.words << "\" between " << e.from_s << " and "
                       << e.to_s << "\n"
                       << heard_table(race);
  }
}

// Every event of the race-log posts the server took.
std::vector<json::Value> race_log(const Race& race) {
  std::vector<json::Value> out;
  for (const StubRequest& r : race.requests) {
    if (r.path != "/v1/races/events") continue;
    auto body = json::parse(r.body);
    const json::Value* events = body ? body->find("events") : nullptr;
    if (!events) continue;
    for (const json::Value& e : events->items) out.push_back(e);
  }
  return out;
}

std::size_t log_lines(const Race& race, std::string_view start) {
  std::size_t count = 0;
  for (std::size_t at = race.child.err.find(start); at != std::string::npos;
       at = race.child.err.find(start, at + 1))
    count += at == 0 || race.child.err[at - 1] == '\n';
  return count;
}

std::size_t logged_kind(const Race& race, std::string_view kind) {
  const std::vector<json::Value> events = race_log(race);
  return static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [&](const auto& e) {
    const json::Value* k = e.find("kind");
    return k && k->text == kind;
  }));
}

// The saved race: finished, its calls from the opening to the last lap, and
// none of them holds a server's wrong number or bent name.
void expect_saved_race(const Race& race) {
  ASSERT_TRUE(race.saved);
  EXPECT_EQ(race.saved->status, engine::SessionStatus::finished);
  ASSERT_EQ(race.saved->attempts.size(), 1u);
  std::vector<std::string> kinds;
  for (const engine::RaceEvent& e : race.saved->attempts[0].events) {
    kinds.push_back(e.kind);
    for (const Sent& s : race.sent) {
      if (s.kind == Kind::bent) EXPECT_FALSE(says(e.say, s.bent)) << e.say;
    }
  }
  for (const char* kind : {"session_start", "green_flag", "pit_entry", "last_lap", "checkered"})
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
}

const Script& english();
const Script& portuguese();
const Script& vanishing();

// The races of this suite's tests that run in this process, all at once when
// the suite starts: each takes the replay's own time, most of it waiting.
class ServerRace : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    struct Scenario {
      std::string_view test;
      const Script& (*script)();
    };
    const Scenario scenarios[] = {
        {"english_lines_never_say_a_wrong_number_or_a_bent_name", english},
        {"portuguese_lines_and_a_question_whose_ask_times_out", portuguese},
        {"a_server_that_goes_away_mid_race_stops_none_of_the_programs_own_calls", vanishing},
    };
    const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    for (int i = 0; suite && i < suite->total_test_count(); ++i) {
      const ::testing::TestInfo* test = suite->GetTestInfo(i);
      if (!test->should_run()) continue;
      for (const Scenario& s : scenarios) {
        if (s.test == test->name())
          races()[test->name()] = std::async(std::launch::async, run_race, std::cref(s.script()));
      }
    }
  }
  static void TearDownTestSuite() { races().clear(); }

 protected:
  static const Race& this_race() {
    return races().at(::testing::UnitTest::GetInstance()->current_test_info()->name()).get();
  }

 private:
  static std::map<std::string, std::shared_future<Race>>& races() {
    static std::map<std::string, std::shared_future<Race>> launched;
    return launched;
  }
};

// English: decisions and answers with right and wrong numbers, the six- and
// eight-letter names of the field bent every way, the fuel figure, and two
// asks that fail.
const Script& english() {
  static const Script script{
      .portuguese = false,
      .decisions =
          {
              {25,
               {"{behind:swap} is {gap_behind} behind, keep him there.", "You're P{wrong_place}.",
                "You have fuel for {wrong_fuel} laps."}},
              {40, {"{wrong_left} laps to go.", "{ahead} is {wrong_gap_ahead} ahead."}},
              {80, {"You have fuel for {fuel} laps.", "You're P{wrong_place}."}},
              {105, {"You're P{wrong_place}.", "{wrong_left} laps to go."}},
              {180, {"{ahead:drop} is {gap_ahead} ahead.", "You're P{wrong_place}."}},
              {215, {"{behind:double} is {gap_behind} behind.", "You're P{wrong_place}."}},
          },
      .presses =
          {
              {40, 42, std::vector<Template>{"{left} laps to go.", "You're P{wrong_place}."}},
              {120, 122, std::vector<Template>{"{ahead:double} is {gap_ahead} ahead."}},
              {135, 137, AskFailure::status_500},
              {145, 147, AskFailure::malformed},
              {160, 162,
               std::vector<Template>{"{ahead:drop} is {gap_ahead} ahead.",
                                     "You have fuel for {fuel} laps."}},
              {200, 202, std::vector<Template>{"{behind:swap} is {gap_behind} behind."}},
          },
  };
  return script;
}

TEST_F(ServerRace, english_lines_never_say_a_wrong_number_or_a_bent_name) {
  const Script& script = english();
  const Race& race = this_race();
  ASSERT_EQ(race.child.status, 0) << race.child.err;
  expect_no_wrong_number_said(race, 10);
  expect_no_bent_name_said(race);
  expect_every_question_answered(script, race);
  expect_heard(race, {
                         // Two letters swapped in a name of six: the car's own.
                         {25, 40, "brain", "TANAKA is 0."},
                         // The fuel figure of the race context, in a decision and an answer.
                         {80, 100, "brain", "You have fuel for 3 laps."},
                         {160, 175, "answer", "You have fuel for 3 laps."},
                         // A letter doubled and one dropped in six, a swap in eight.
                         {120, 130, "answer", "VARGAS is"},
                         {160, 175, "answer", "VARGAS is"},
                         {200, 215, "answer", "ESPOSITO is"},
                     });
  // The two failures reached the log and the race log, each as its
  // question's error.
  EXPECT_EQ(log_lines(race, "[question] no answer: "), 2u) << race.child.err;
  EXPECT_EQ(logged_kind(race, "question_error"), 2u);
  expect_saved_race(race);
}

// Portuguese: the same kinds of lines in the driver's language, and an ask
// the server never answers: its fallback comes when the request times out.
const Script& portuguese() {
  static const Script script{
      .portuguese = true,
      .decisions =
          {
              {25,
               {"O {behind:drop} tá a {gap_behind} atrás, segura.", "Você tá em P{wrong_place}.",
                "Tem combustível pra {wrong_fuel} voltas."}},
              {40, {"Faltam {wrong_left} voltas.", "O {ahead} tá a {wrong_gap_ahead} na frente."}},
              {80, {"Tem combustível pra {fuel} voltas.", "Você tá em P{wrong_place}."}},
              {105, {"Você tá em P{wrong_place}.", "Faltam {wrong_left} voltas."}},
              {180, {"O {ahead:swap} tá a {gap_ahead} na frente.", "Você tá em P{wrong_place}."}},
          },
      .presses =
          {
              {10, 12, AskFailure::time_out},
              {185, 187,
               std::vector<Template>{"Tem combustível pra {fuel} voltas.",
                                     "Você tá em P{wrong_place}."}},
              {197, 199, std::vector<Template>{"O {behind:double} tá a {gap_behind} atrás."}},
              {210, 212, std::vector<Template>{"O {behind:drop} tá a {gap_behind} atrás."}},
          },
  };
  return script;
}

TEST_F(ServerRace, portuguese_lines_and_a_question_whose_ask_times_out) {
  const Script& script = portuguese();
  const Race& race = this_race();
  ASSERT_EQ(race.child.status, 0) << race.child.err;
  expect_no_wrong_number_said(race, 8);
  expect_no_bent_name_said(race);
  expect_every_question_answered(script, race);
  expect_heard(race, {
                         // A letter dropped from a name of six.
                         {25, 40, "brain", "O TANAKA tá a 0,"},
                         {80, 100, "brain", "Tem combustível pra 3 voltas."},
                         {185, 195, "answer", "Tem combustível pra 3 voltas."},
                         // A letter doubled and one dropped in a name of eight.
                         {197, 210, "answer", "O ESPOSITO tá a 7,"},
                         {210, 225, "answer", "O ESPOSITO tá a 7,"},
                     });
  EXPECT_EQ(log_lines(race, "[question] no answer: "), 1u) << race.child.err;
  EXPECT_EQ(logged_kind(race, "question_error"), 1u);
  expect_saved_race(race);
}

// The server answers until the race's pit stop, then takes a decision and
// goes away before it replies. The program's own calls go on to the flag,
// and each question after it hears the fallback at once.
const Script& vanishing() {
  static const Script script{
      .portuguese = false,
      .decisions =
          {
              {25, {"You're P{place}, keep it tidy.", "You're P{wrong_place}."}},
              {40, {"{wrong_left} laps to go."}},
              {100, {}, true},
          },
      .presses =
          {
              {60, 62, std::vector<Template>{"{left} laps to go.", "You're P{wrong_place}."}},
              {130, 132, AskFailure::server_gone},
              {150, 152, AskFailure::server_gone},
          },
  };
  return script;
}

TEST_F(ServerRace, a_server_that_goes_away_mid_race_stops_none_of_the_programs_own_calls) {
  const Script& script = vanishing();
  const Race& race = this_race();
  ASSERT_EQ(race.child.status, 0) << race.child.err;
  ASSERT_TRUE(race.vanished_at) << heard_table(race);
  EXPECT_NE(race.child.err.find("[replay] done: the app ends\n"), std::string::npos);
  expect_no_wrong_number_said(race, 2);
  expect_every_question_answered(script, race);
  EXPECT_EQ(log_lines(race, "[question] no answer: "), 2u) << race.child.err;
  EXPECT_NE(race.child.err.find("backend unreachable"), std::string::npos) << race.child.err;
  expect_heard(race, {
                         {25, 40, "brain", "You're P4, keep it tidy."},
                         // The program's own calls after the server went away.
                         {110, 115, "spotter", "Out of the pits"},
                         {*race.vanished_at, 150, "fallback", "Down to P12."},
                         {184, 200, "fallback", "Last lap, P11."},
                     });
  expect_saved_race(race);
}

}  // namespace
}  // namespace wendivalo::server_race
