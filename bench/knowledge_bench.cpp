// What the knowledge catalogues add to one moment of the engineer's step: the
// four knowledge fact builders on top of the digest's own facts, then the
// catalogue lines of every topic the catalogue serves. The track library in
// use is a folder of 100 generated track documents (WENDIVALO_KNOWLEDGE), so
// the lookups run against a full-sized library; the car and rules knowledge
// are the embedded tables.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "base/testing/alloc_counter.h"
#include "engine/knowledge/car_control_facts.h"
#include "engine/knowledge/catalogue_entries.h"
#include "engine/knowledge/rule_selection.h"
#include "engine/knowledge/track_facts.h"
#include "engine/knowledge/track_library.h"
#include "engine/digest/digest_state.h"

namespace {

using namespace wendivalo;

// Measures one full knowledge lookup for a fixed race moment: the facts are copied, four builders
// add to them, and the offers for each topic are made from the result. The generated documents and
// the snapshot take track name and length from the same two functions, so the moment is on a track
// that has a document. The library is loaded once per process, before the loop, and the run aborts
// if its document count is off. Lines and allocations are summed over the loop and reported per
// moment.
constexpr int kTracks = 100;
// Must stay at 5 or more: the race section of every document refers to corners up to c05 by id.
constexpr int kCorners = 14;
// Has to be below kTracks, or no document carries the snapshot's track name.
constexpr int kPlayerTrack = 57;
constexpr const char* kTopics[] = {"tyres", "car", "track_knowledge", "rules", "car_controls",
                                   "stint"};

std::string track_name(int i) { return fmt::format("Generated Circuit {:03}", i); }
// Gives every track its own length, from 4000 m up to 7663 m; track 57 has 6109 m.
double track_length(int i) { return 4000.0 + 37.0 * i; }

// One track document in the knowledge base's form: names in the three games,
// a layout, notes, pit figures and kCorners corners spread over the lap.
std::string track_document(int i) {
  std::string corners;
  for (int c = 0; c < kCorners; ++c) {
    // Puts each corner in the middle of its equal share of the lap: on track 57 the first is at
    // 6109 * 0.5 / 14, written as 218.
    const double at = track_length(i) * (c + 0.5) / kCorners;
    const char* level = c % 3 == 0 ? "heavy" : c % 3 == 1 ? "medium" : "light";
    // Doubled braces come out as single ones in the JSON, and the first corner gets no leading
    // comma. The last corner (c = 13) has gt3 gear 5, apex 171 and braking from 180 + 39 = 219.
    corners += fmt::format(
        R"({}{{"id": "c{:02}", "turns": [{}], "label": "T{}", "name": "Corner {} of {}",
           "famous": {}, "distance_m": {{"v": {:.0f}, "conf": "V"}},
           "braking": {{"level": "{}", "conf": "S"}},
           "lap_time": {{"key": {}}},
           "line": {{"tips": [{{"text": "Brake in a straight line, then release.", "conf": "V"}}]}},
           "hazards": [{{"text": "The kerb on exit is high.", "conf": "S", "tag": "rain"}}],
           "by_class": {{"gt3": {{"gear": {}, "apex_kph": {}, "brake_from_kph": {}, "conf": "S"}},
                         "hypercar": {{"gear": {}, "conf": "V"}}}}}})",
        c == 0 ? "" : ",\n", c + 1, c + 1, c + 1, c + 1, i, c % 5 == 0 ? "true" : "false", at,
        level, c % 4 == 0 ? "true" : "false", 2 + c % 5, 80 + 7 * c, 180 + 3 * c, 3 + c % 4);
  }
  // The corners go in as an argument, so fmt copies their single braces as they are. The lmu entry
  // holds the bare track name, the one the snapshot uses, while the f1 and iracing entries add
  // words to it. The green pit loss varies by track: 23.0 for track 57.
  return fmt::format(R"json({{
  "id": "track_{:03}", "name": "{}", "radio_name": "Circuit {}",
  "sims": {{"lmu": [{{"name": "{}", "layout": "gp"}}],
           "f1": [{{"name": "F1 {}"}}],
           "iracing": [{{"name": "{} GP", "layout": "gp"}}, {{"name": "{} Short", "layout": "short"}}]}},
  "layouts": [{{"id": "gp", "length_m": {{"v": {:.0f}, "conf": "V"}}, "primary": true}},
              {{"id": "short", "length_m": {{"v": 2500, "conf": "S"}}}}],
  "summary": {{"text": "A fast track with heavy braking zones.", "conf": "V"}},
  "by_class": [
    {{"class": "gt3", "text": "Traction out of the slow corners decides the lap.", "conf": "S"}},
    {{"class": "hypercar", "text": "Deploy on the long straights.", "conf": "V"}},
    {{"class": "all", "text": "Track limits are watched closely.", "conf": "U"}}
  ],
  "weather": [
    {{"text": "Rain comes from the west.", "conf": "V", "tag": "rain"}},
    {{"text": "Wind on the back straight.", "conf": "S", "tag": "wind"}}
  ],
  "race": {{
    "first_lap_danger": [{{"corners": ["c01", "c02"], "note": "The first corner is tight.", "conf": "V"}}],
    "fuel_energy_heavy": [{{"note": "Long full-throttle run.", "from": "c03", "to": "c05", "conf": "S"}}],
    "pit_loss_s": {{"green": {{"v": {:.1f}, "conf": "V"}}, "safety_car": {{"v": 12.5, "conf": "S"}}}},
    "pit_lane": {{"speed_limit_kph": {{"v": 60, "conf": "S"}}}}
  }},
  "character": {{"fuel_consumption": {{"v": "high"}}}},
  "corners": [
{}
  ]
}})json",
                     i, track_name(i), i, track_name(i), track_name(i), track_name(i),
                     track_name(i), track_length(i), 20.0 + i % 9, corners);
}

// Writes the documents to a fresh folder, points WENDIVALO_KNOWLEDGE at it
// and builds the library in use, then removes the folder (the library keeps
// what it read).
void load_generated_library() {
  // A static local, because Google Benchmark may call a benchmark function several times while it
  // settles the iteration count; the folder is written on the first call only.
  static const bool loaded = [] {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         fmt::format("wendivalo-knowledge-bench-{}", ::getpid());
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kTracks; ++i) {
      // The temporary stream closes at the end of the statement, so each document is written out
      // before the library is built.
      std::ofstream(folder / fmt::format("track_{:03}.json", i)) << track_document(i);
    }
    ::setenv("WENDIVALO_KNOWLEDGE", folder.c_str(), 1);
    // WENDIVALO_KNOWLEDGE has to be set before this call, and the folder may go only after it.
    const std::size_t count = engine::track_library_in_use().documents.size();
    std::filesystem::remove_all(folder);
    return count == kTracks;
  }();
  if (!loaded) std::abort();
}

// A Le Mans Ultimate race moment on one of the generated tracks: the player's
// GT3 car a third of the way round, with the facts the digest would hold.
snapshot::GameSnapshot moment_snapshot() {
  snapshot::GameSnapshot snap;
  snap.sim = snapshot::Sim::lmu;
  snap.session.track_name = track_name(kPlayerTrack);
  snap.session.track_length_m = track_length(kPlayerTrack);
  snap.session.session_kind = snapshot::SessionKind::race;
  snap.session.time_s = 1800;
  snap.session.track_temp_c = 31;
  // The player is empty until this line, so it must come before any write through it.
  snap.player.emplace();
  snap.player->car_model = "BMW M4 GT3 EVO";
  snap.player->water_temp_c = 92;
  snap.player->aids.tc = 3;
  snap.player->aids.tc_max = 11;
  snap.player->aids.abs = 2;
  snap.player->aids.abs_max = 12;
  // The first two wheels take 88 and the others 84, the values digest_facts gives as front_tyre_c
  // and rear_tyre_c.
  for (std::size_t w = 0; w < 4; ++w) {
    snap.player->wheels[w].carcass_temp_c = w < 2 ? 88 : 84;
    snap.player->wheels[w].optimal_temp_c = 92;
    snap.player->wheels[w].wear = 0.7;
  }
  // Car 7 is the player, placed 8th at 0.349 of the lap, about 2132 m; the last car is at 0.913,
  // so no distance passes the lap's length.
  for (int c = 0; c < 20; ++c) {
    snapshot::CarSnapshot car;
    car.is_player = c == 7;
    car.class_ = "LMGT3";
    car.vehicle = "BMW M4 GT3 EVO";
    car.place = static_cast<std::uint8_t>(c + 1);
    car.class_place = car.place;
    car.lap_distance_m = track_length(kPlayerTrack) * (0.02 + 0.047 * c);
    snap.cars.push_back(car);
  }
  return snap;
}

// Some values repeat the snapshot's (tc 3, abs 2, track_c 31), so a change to one needs the same
// change in the other. corner_fixes packs one row per line with tab-separated fields.
engine::Facts digest_facts() {
  return {{"gap_ahead", "2.4"},        {"gap_behind", "3.1"},       {"laps_left", "14"},
          {"laps_done", "22"},         {"front_tyre_c", "88"},      {"rear_tyre_c", "84"},
          {"front_tyre_band", "window"}, {"rear_tyre_band", "little_under"},
          {"optimal_tyre_c", "92"},    {"tread_pct", "71"},         {"wear_pct", "1.8"},
          {"tyre_laps", "20"},         {"front_brake_c", "420"},    {"rear_brake_c", "380"},
          {"front_psi", "27.4"},       {"rear_psi", "27.1"},        {"tc", "3"},
          {"abs", "2"},                {"fuel_l", "41.5"},          {"fuel_lap_l", "3.2"},
          {"track_c", "31"},           {"fuel_laps", "12.9"},       {"pit_loss_s", "24.1"},
          {"corners", "Corner 1\nCorner 2\nCorner 3"},
          {"corner_fixes", "a\t1\tbrake_later,exit\nb\t5-6\tsmoother"}};
}

void BM_knowledge_moment(benchmark::State& state) {
  load_generated_library();
  const snapshot::GameSnapshot snap = moment_snapshot();
  const engine::Facts base = digest_facts();
  const engine::DigestState digest;
  std::size_t lines = 0;
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    // A fresh copy each pass, so the builders start from the same facts rather than from their own
    // earlier output; the copy counts in the time and the allocations.
    engine::Facts facts = base;
    engine::track_knowledge_facts(digest, snap, facts);
    engine::rules_knowledge_facts(digest, snap, facts);
    engine::car_controls_direction_facts(snap, facts);
    engine::cars_kb_control_facts(snap.player->car_model, snap.player->aids.tc,
                                  snap.player->aids.abs, facts);
    const engine::EntryContext context{snap, facts, digest, "clear"};
    for (const char* topic : kTopics) {
      auto offered = engine::digest_topic_offers(topic, context);
      // A topic's result can be empty, so it is tested before its size is read.
      if (offered) lines += offered->size();
      benchmark::DoNotOptimize(offered);
    }
  }
  state.counters["lines_per_moment"] =
      benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
  state.counters["allocs_per_moment"] = benchmark::Counter(
      double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_knowledge_moment)->Unit(benchmark::kMicrosecond);

}  // namespace
