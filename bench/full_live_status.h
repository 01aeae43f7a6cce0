// A full live status and settings for the benchmarks of the page replies: 50
// radio lines with their lives, 30 timeline events, the REST answers of
// ../shared/data/lmu as game_state and session_info, and the brain context of
// a question moment of the 40-car Spa race (bench_race.h) with a full answer.
// Needs WENDIVALO_SHARED_DATA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/settings/settings.h"
#include "base/files.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "bench/bench_race.h"
#include "bench/full_answer.h"
#include "collector/records/engineer_context_json.h"
#include "collector/status/live_status.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "engine/moments/question_moment.h"

namespace wendivalo::bench {

namespace json = base::json;

// Builds fixed data for the page replies, with full_status as the main entry. It loads two REST
// answers from disk, optionally grows them, fills the event, radio and other lists up to the
// collector's own limits, and runs a simulated race to get the brain context. Input that can't be
// had becomes a JSON null or a null pointer instead of stopping the build. full_settings stands
// apart and shares no data with the rest.
inline constexpr double kStepS = 0.1;
inline constexpr int kWarmTicks = 3000;  // 300 s of the race: two laps done, trails full

// A file that can't be read or parsed gives JSON null, with no message. The benchmark still runs
// then, but on a much smaller document, so check the data folder when its figures drop suddenly.
inline json::Value shared_answer(const char* name) {
  const std::filesystem::path path = std::filesystem::path(WENDIVALO_SHARED_DATA) / "lmu" / name;
  auto text = base::read_file(path);
  if (!text) return json::make_null();
  auto doc = json::parse(*text);
  return doc ? std::move(*doc) : json::make_null();
}

// A question moment of the 40-car Spa race, in the pages' form.
inline std::shared_ptr<const std::string> spa_brain_context() {
  bench::BenchRace race = bench_race(40);
  race.builder.flashback_reach(0);
  engine::DigestState digest;
  snapshot::testing::ScenarioFrame f;
  for (int i = 0; i < kWarmTicks; ++i) {
    // Each frame goes through the digest in race order, and f outlives the loop because the
    // question moment below is built from the last frame the digest has seen.
    f = bench_race_step(race, kStepS);
    engine::digest_tick(digest, f.t, f.snapshot);
  }
  engine::DigestMoment m = engine::digest_question_moment(
      digest, f.t, f.snapshot, {"[12 s ago] Box this lap.", "[40 s ago] Gap 1.2."});
  // Without a moment there is nothing to write, so the caller gets a null pointer and the status
  // carries no brain context.
  if (!m) return nullptr;
  collector::BrainContext brain{f.t, std::move(*m), std::nullopt, std::nullopt};
  // The answer has to be taken before the text is made, or the text would lack it. Its time, 1.8 s
  // after the moment, is close to the 1840 ms that full_answer gives as its duration.
  collector::brain_context_take_answer(brain, full_answer(), f.t + 1.8);
  return std::make_shared<const std::string>(collector::brain_context_to_text(brain));
}

// Everything that varies comes from seq, so the same number gives the same line. For example, seq
// 5 gives 637.5 s, sector 3, urgent priority, source "spotter" and place 6.
inline collector::RadioLine radio_line(std::uint64_t seq) {
  collector::RadioLine line;
  line.seq = seq;
  line.t_s = 600.0 + 7.5 * static_cast<double>(seq);
  line.say = "Car ahead is 1.4 seconds up the road, you are two tenths quicker in sector " +
             std::to_string(seq % 3 + 1) + ".";
  line.priority = seq % 5 == 0 ? engine::Priority::urgent : engine::Priority::engineer;
  line.source = seq % 2 == 0 ? "brain" : "spotter";
  line.valid_s = 12.0;
  // The remainder keeps the place between 1 and 40, which fits the narrow type however large seq
  // grows.
  line.place = static_cast<std::uint8_t>(seq % 40 + 1);
  collector::LineLife life;
  life.gaps = {{"ahead", "#51 Ferrari", "1.4"}, {"behind", "#92 Porsche", "0.8"}};
  // The same sentence as say without its two figures; the sector must be worked out the same way
  // in both.
  life.bare =
      "Car ahead is up the road, you are quicker in sector " + std::to_string(seq % 3 + 1) + ".";
  life.claims = {"gap", "pace"};
  life.ends = {"gap_ahead", "lap"};
  line.life = std::move(life);
  return line;
}

// A REST answer grown to about `bytes` of JSON text: the answer itself and
// copies of it under numbered keys, as a long session's answers come.
inline json::Value rest_answer_of_size(const json::Value& answer, std::size_t bytes) {
  const std::size_t one = json::write_compact(answer).size();
  std::vector<json::Member> members{{"answer", answer}};
  // Only the answer's own text is counted, not keys or punctuation, and the last copy may pass the
  // target. With a 300-byte answer and a target of 1000, n goes 300, 600, 900, 1200: three copies
  // join the first. A target below the answer's size adds none.
  for (std::size_t n = one; n < bytes; n += one) {
    // The size before the push numbers the key, so the keys run copy1, copy2 and so on without a
    // duplicate.
    members.push_back({"copy" + std::to_string(members.size()), answer});
  }
  return json::make_object(std::move(members));
}

// `rest_bytes` 0: the REST answers as captured; else each grown to about that.
inline collector::LiveStatus full_status(std::size_t rest_bytes = 0) {
  collector::LiveStatus s;
  s.games = {{"lmu", "Le Mans Ultimate", true, true, true},
             {"f1_25", "F1 25", true, false, false},
             {"iracing", "iRacing", true, true, false}};
  s.recording_dir = "/home/driver/Wendivalo/recordings/2024-10-24-spa";
  s.game_running = true;
  s.game_exe = "Le Mans Ultimate.exe";
  s.api_up = s.shm_connected = s.shm_synced = true;
  s.shm_mapping_bytes = 1u << 22;
  s.header_found = true;
  json::Value game_state = shared_answer("rest-garage-getVehicleCondition.json");
  json::Value session_info = shared_answer("rest-strategy-pitstop-estimate.json");
  // The target holds for each answer separately, so the two together come to about twice
  // rest_bytes.
  if (rest_bytes > 0) {
    game_state = rest_answer_of_size(game_state, rest_bytes);
    session_info = rest_answer_of_size(session_info, rest_bytes);
  }
  s.game_state = std::make_shared<const json::Value>(std::move(game_state));
  s.session_info = std::make_shared<const json::Value>(std::move(session_info));
  s.frames_per_sec = 49.8;
  s.recorded_bytes = 812'000'000;
  // Values follow from i: event 4 is a "pit_entry" at 616000 for car #5 on lap 2 with a gap of
  // 5.0. The kinds alternate, and the lap rises every three events.
  for (std::uint64_t i = 0; i < collector::kRecentEventsKept; ++i) {
    json::Value data =
        json::make_object({{"car", json::make_text("#" + std::to_string(i + 1))},
                           {"lap", json::make_unsigned(i / 3 + 1)},
                           {"gap_s", json::make_float(1.25 * static_cast<double>(i))}});
    s.recent_events.push_back(
        {600'000 + 4'000 * i, i % 2 ? "overtake" : "pit_entry", std::move(data)});
  }
  // Sequence numbers start at 1 here, unlike the event loop above, so the last line has the number
  // kRadioLinesKept.
  for (std::uint64_t seq = 1; seq <= collector::kRadioLinesKept; ++seq)
    s.radio.push_back(radio_line(seq));
  for (std::uint64_t i = 0; i < collector::kWithdrawnKept; ++i) s.withdrawn.push_back(3 + 2 * i);
  s.brain = "ok";
  s.upcoming = {{"Box this lap for tyres.", engine::Priority::urgent},
                {"Yellow in sector 2.", engine::Priority::engineer}};
  s.road = {true, false, true, 2.4, 7};
  s.live = {"#51 Ferrari", "+1.4", "#92 Porsche", "-0.8", false, true};
  s.driving = "driving";
  // This runs all the warm-up ticks on every call, which is slow, so build the status outside a
  // timed loop.
  s.brain_context = spa_brain_context();
  s.ptt.taps = 12;
  s.ptt.last = collector::PttLastTake{2.4f, true, "tap"};
  s.ptt.button = json::make_object({{"device", json::make_text("keyboard")}});
  for (std::uint64_t i = 0; i < collector::kPttDroppedKept; ++i) s.ptt.dropped.push_back(10 + i);
  return s;
}

// Starts from the defaults, so a setting not named here keeps its default value, including one
// added later.
inline app::Settings full_settings() {
  app::Settings s = app::settings_default();
  s.engineer_on = true;
  s.library_root = "/home/driver/Games/SteamLibrary";
  s.backend.token = "token-of-the-account";
  s.backend.email = "driver@example.invalid";
  s.backend.language = "pt-BR";
  s.ui_language = "pt-BR";
  s.overlay = "top_right";
  s.radio_volume = 80;
  s.last_version = "0.13.8";
  return s;
}

}  // namespace wendivalo::bench
