// The sample F1 race stepped through the collector's step with the engineer
// signed in to the loopback stub, on the real server threads and the real
// race-log sender; and the same race without a client and with the engineer
// switched off, which must say what the radio says today.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/engineer/engineer_state.h"
#include "collector/loop/collector_tick.h"
#include "collector/ptt/ptt_take.h"
#include "collector/ptt/ptt_wav.h"
#include "collector/server/backend_client.h"
#include "collector/server/endpoints_engineer.h"
#include "collector/session/session_folder.h"
#include "collector/status/live_status.h"
#include "collector/status/timeline_writer.h"
#include "collector/testing/stub_server.h"
#include "collector/testing/live_session_folder.h"
#include "collector/testing/temp_folder.h"
#include "collector/testing/timeline_entries.h"
#include "engine/digest/news_gate.h"
#include "f1/testing/sample_race_steps.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

constexpr double kStubRaceUnix = 1'718'000'000.0;

struct StubSaid {
  double t_s = 0;
  std::string text;
  std::string source;
  bool operator==(const StubSaid&) const = default;
};

void PrintTo(const StubSaid& said, std::ostream* out) {
  *out << said.t_s << " " << said.source << ": " << said.text;
}

struct StubRace {
  std::vector<StubSaid> said;         // the timeline's radio_line entries
  std::vector<json::Value> race_log;  // every event the stub received, in order
  std::vector<testing::StubRequest> requests;
};

struct StubRaceOptions {
  testing::StubServer* stub = nullptr;  // none: no client
  bool engineer_on = true;
  // Called before each step with the engineer and the step's time.
  std::function<void(EngineerState&, double)> before_step{};
};

// Every event of the race-log posts, in the order they were sent.
std::vector<json::Value> stub_race_events(const std::vector<testing::StubRequest>& requests) {
  std::vector<json::Value> out;
  for (const testing::StubRequest& r : requests) {
    if (r.path != "/v1/races/events") continue;
    auto body = json::parse(r.body);
    if (!body) continue;
    const json::Value* events = body->find("events");
    if (!events) continue;
    for (const json::Value& e : events->items) out.push_back(e);
  }
  return out;
}

// The stub answers before the next snapshot, however busy the machine: the
// race goes alike every time.
void stub_race_wait_for_replies(EngineerState& state) {
  if (state.pending_decision) {
    (void)state.pending_decision->reply.wait_for(std::chrono::seconds(5));
  }
  if (state.pending_question) {
    (void)state.pending_question->reply.wait_for(std::chrono::seconds(5));
  }
}

StubRace stub_race_replay(const StubRaceOptions& options) {
  engine::digest_news_gate_forget_all();
  testing::TempFolder tmp;
  auto folder = testing::live_session_folder(tmp.path());
  std::optional<BackendClient> client;
  if (options.stub)
    client = backend_client_new(Backend{options.stub->url(), "stub-token", "en", ""});
  StubRace out;
  {
    EngineerState state = engineer_state_new(std::move(client), "sample", "en");
    state.engineer_on->store(options.engineer_on);
    state.folder = folder;
    for (f1::testing::F1SampleStep& step : f1::testing::f1_sample_race_steps(100'000)) {
      if (options.before_step) options.before_step(state, step.t);
      collector_tick(state, std::move(step.snapshot), step.t, kStubRaceUnix + step.t);
    }
    // Dropping the engineer closes the race log; its sender posts the rest.
  }
  (void)timeline_flush(*folder);
  for (const json::Value& data : testing::timeline_entries(tmp / "timeline.jsonl", "radio_line")) {
    out.said.push_back(
        {data.find("t_s")->floating, data.find("text")->text, data.find("source")->text});
  }
  if (options.stub) {
    // The sender sends at most every 2 s: wait until the posts stop coming.
    std::size_t seen = 0;
    for (int quiet = 0; quiet < 3;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      const std::size_t now = options.stub->request_count();
      quiet = now == seen ? quiet + 1 : 0;
      seen = now;
    }
    out.requests = options.stub->requests();
    out.race_log = stub_race_events(out.requests);
  }
  return out;
}

TEST(engineer_stub_race, switched_off_it_says_what_the_radio_says_without_a_client) {
  const StubRace alone = stub_race_replay({});
  testing::StubServer stub;
  stub.otherwise(testing::StubReply::json("{}"));
  const StubRace off = stub_race_replay({.stub = &stub, .engineer_on = false});
  ASSERT_FALSE(alone.said.empty());
  EXPECT_EQ(off.said, alone.said);
  // Nothing was logged, asked or decided.
  EXPECT_TRUE(off.race_log.empty());
  for (const testing::StubRequest& r : off.requests) {
    EXPECT_TRUE(r.path != "/v1/engineer/decide" && r.path != "/v1/engineer/ask") << r.path;
  }
}

// Half a second of a 440 Hz tone at 16 kHz, as a push-to-talk take saves it.
std::vector<std::byte> stub_race_clip() {
  std::vector<float> samples(8000);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = 0.4f * static_cast<float>(std::sin(2 * 3.141592653589793 * 440.0 * i / 16000.0));
  }
  return ptt_wav_clip(samples, 16000);
}

std::string stub_race_bytes(const std::vector<std::byte>& bytes) {
  std::string out(bytes.size(), '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<char>(bytes[i]);
  return out;
}

const json::Value* stub_race_data(const json::Value& event) { return event.find("data"); }

TEST(engineer_stub_race, signed_in_it_logs_the_race_decides_and_answers_the_driver) {
  constexpr std::string_view kBrainLine = "P{class_place}, keep it tidy.";
  constexpr std::string_view kAnswerLine = "Copy that, keep going.";
  testing::StubServer stub;
  stub.otherwise(testing::StubReply::json("{}"));
  // The third decision, at the race's first lap, says one line; the others
  // nothing. (The first comes before the start, whose phase change would
  // drop any line.)
  const testing::StubReply nothing =
      testing::StubReply::json(R"({"decision":{},"usage":{"input":1,"output":1}})");
  stub.on(
      "POST", "/v1/engineer/decide",
      std::vector<testing::StubReply>{
          nothing, nothing,
          testing::StubReply::json(R"({"decision":{"say":[{"text":")" + std::string(kBrainLine) +
                                   R"(","priority":"engineer","expires_s":60,"why":"test"}]},)"
                                   R"("usage":{"input":1,"output":1}})"),
          nothing});
  stub.on("POST", "/v1/engineer/ask",
          testing::StubReply::json(R"({"question":"where is the car behind","command":"",)"
                                   R"("say":[")" +
                                   std::string(kAnswerLine) + R"("]})"));
  const std::vector<std::byte> clip = stub_race_clip();
  bool asked = false;
  const StubRace race =
      stub_race_replay({.stub = &stub, .before_step = [&](EngineerState& state, double t) {
                          stub_race_wait_for_replies(state);
                          if (asked || t < 90.0) return;
                          asked = true;
                          std::lock_guard<std::mutex> lock(state.folder->ptt_takes_mutex);
                          state.folder->ptt_takes.push_back(PttQuestion{clip, {}, {}});
                        }});

  // The race log: its start first, then the race's calls with their moment.
  ASSERT_FALSE(race.race_log.empty());
  EXPECT_EQ(race.race_log[0].find("kind")->text, "race_started");
  EXPECT_EQ(race.race_log[0].find("seq")->unsigned_integer, 1u);
  std::uint64_t last_seq = 0;
  std::size_t spotter = 0;
  std::size_t guard = 0;
  std::size_t radio = 0;
  bool decision_logged = false;
  for (const json::Value& e : race.race_log) {
    const std::string& kind = e.find("kind")->text;
    if (e.find("race")->text == race.race_log[0].find("race")->text) {
      EXPECT_GT(e.find("seq")->unsigned_integer, last_seq) << kind;
      last_seq = e.find("seq")->unsigned_integer;
    }
    if (kind == "spotter_event") ++spotter;
    if (kind == "guard" || kind == "radio_line") {
      ++(kind == "guard" ? guard : radio);
      EXPECT_TRUE(stub_race_data(e)->find("moment")) << json::write_compact(e);
    }
    if (kind == "brain_decision") decision_logged = true;
  }
  EXPECT_GT(spotter, 0u);
  EXPECT_GT(guard, 0u);
  EXPECT_GT(radio, 0u);
  EXPECT_TRUE(decision_logged);

  // The decision's line and the answer were said.
  const auto said = [&](std::string_view text, std::string_view source) {
    return std::any_of(race.said.begin(), race.said.end(),
                       [&](const StubSaid& s) { return s.text == text && s.source == source; });
  };
  EXPECT_TRUE(std::any_of(race.said.begin(), race.said.end(), [](const StubSaid& s) {
    return s.source == "brain" && s.text.ends_with(", keep it tidy.");
  }));
  EXPECT_TRUE(said(kAnswerLine, "answer"));

  // The question went with its WAV in Base64.
  std::size_t asks = 0;
  for (const testing::StubRequest& r : race.requests) {
    if (r.path != "/v1/engineer/ask") continue;
    ++asks;
    auto body = json::parse(r.body);
    ASSERT_TRUE(body);
    ASSERT_TRUE(body->find("audio"));
    EXPECT_EQ(body->find("audio")->text, base64_standard(stub_race_bytes(clip)));
  }
  EXPECT_EQ(asks, 1u);
}

TEST(engineer_stub_race, every_question_whose_ask_fails_hears_the_fallback_and_one_report) {
  testing::StubServer stub;
  stub.otherwise(testing::StubReply::json("{}"));
  stub.on("POST", "/v1/engineer/decide",
          testing::StubReply::json(R"({"decision":{},"usage":{"input":1,"output":1}})"));
  // Two 500s alike, a malformed reply, then a 500 again.
  const testing::StubReply down = testing::StubReply::json(R"({"detail":"down"})", 500);
  stub.on("POST", "/v1/engineer/ask",
          std::vector<testing::StubReply>{down, down, testing::StubReply::json("{\"say\":"), down});
  const std::vector<std::byte> clip = stub_race_clip();
  const double asked_at[] = {90.0, 130.0, 170.0, 210.0};
  std::size_t asked = 0;
  const StubRace race =
      stub_race_replay({.stub = &stub, .before_step = [&](EngineerState& state, double t) {
                          stub_race_wait_for_replies(state);
                          if (asked == std::size(asked_at) || t < asked_at[asked]) return;
                          ++asked;
                          std::lock_guard<std::mutex> lock(state.folder->ptt_takes_mutex);
                          state.folder->ptt_takes.push_back(PttQuestion{clip, {}, {}});
                        }});
  ASSERT_EQ(asked, 4u);
  EXPECT_EQ(std::count_if(race.requests.begin(), race.requests.end(),
                          [](const testing::StubRequest& r) { return r.path == "/v1/engineer/ask"; }),
            4);
  // Each question got its answer: the fallback, said every time.
  const auto fallbacks = std::count_if(race.said.begin(), race.said.end(), [](const StubSaid& said) {
    return said.source == "answer" && said.text == "Don't have that yet.";
  });
  EXPECT_EQ(fallbacks, 4);
  std::size_t errors_logged = 0;
  for (const json::Value& e : race.race_log) {
    if (e.find("kind")->text == "question_error") ++errors_logged;
  }
  EXPECT_EQ(errors_logged, 4u);
  // The server hears of its own failures, the same one not twice in a row.
  std::vector<std::string> reported;
  for (const testing::StubRequest& r : race.requests) {
    if (r.path != "/v1/app/errors") continue;
    auto body = json::parse(r.body);
    ASSERT_TRUE(body);
    if (body->find("source")->text == "question") reported.push_back(body->find("message")->text);
  }
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0], reported[1]) << "the 500 again after the malformed reply";
  EXPECT_NE(reported[0].find("backend 500"), std::string::npos) << reported[0];
}

}  // namespace
}  // namespace wendivalo::collector

namespace wendivalo::collector {
namespace {

// A server that answers every decision 5 s late: the steps run on without
// waiting, so the race moves on while each decision is out. The program's
// own radio check is made as the driver gets in, before the lights: it is
// said then, not after the start behind the server's silence.
TEST(engineer_stub_race, the_radio_check_is_said_before_the_start_behind_a_slow_server) {
  testing::StubServer stub;
  testing::StubReply late =
      testing::StubReply::json(R"({"decision":{},"usage":{"input":1,"output":1}})");
  late.delay = std::chrono::milliseconds(5000);
  stub.on("POST", "/v1/engineer/decide", late);
  testing::StubReply slow = testing::StubReply::json("{}");
  slow.delay = std::chrono::milliseconds(5000);
  stub.otherwise(slow);
  const StubRace race = stub_race_replay({.stub = &stub});
  const auto check = std::find_if(race.said.begin(), race.said.end(), [](const StubSaid& s) {
    return s.text.find("Radio check.") != std::string::npos;
  });
  ASSERT_NE(check, race.said.end()) << ::testing::PrintToString(race.said);
  const auto green = std::find_if(race.said.begin(), race.said.end(), [](const StubSaid& s) {
    return s.text == "Green, green, green!";
  });
  ASSERT_NE(green, race.said.end());
  EXPECT_LT(check->t_s, green->t_s) << ::testing::PrintToString(race.said);
}

}  // namespace
}  // namespace wendivalo::collector
