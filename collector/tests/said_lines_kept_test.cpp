// The sample F1 race through the collector's step with a sessions folder:
// the saved race holds every line the radio said, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "base/json.h"
#include "collector/engineer/engineer.h"
#include "collector/loop/collector_tick.h"
#include "collector/records/session_record_json.h"
#include "collector/session/session_folder.h"
#include "collector/testing/live_session_folder.h"
#include "collector/testing/temp_folder.h"
#include "collector/testing/timeline_entries.h"
#include "engine/digest/news_gate.h"
#include "engine/guard/text/sentences.h"
#include "f1/testing/sample_race_steps.h"

namespace wendivalo::collector {
namespace {

// Wall-clock time of race second 0; each step adds its own race time to it.
constexpr double kRaceUnix = 1'718'000'000.0;

TEST(said_lines_kept, the_saved_race_holds_every_line_said_once) {
  // Clears what the news gate remembers, so that calls made by an earlier test in this process
  // cannot change what is said here.
  engine::digest_news_gate_forget_all();
  testing::TempFolder tmp;
  auto folder = testing::live_session_folder(tmp.path());
  {
    EngineerState state = engineer_state_new(std::nullopt, "sample", "en");
    state.folder = folder;
    state.sessions_root = tmp / "sessions";
    double last = 0;
    for (f1::testing::F1SampleStep& step : f1::testing::f1_sample_race_steps(100'000)) {
      last = step.t;
      collector_tick(state, std::move(step.snapshot), step.t, kRaceUnix + step.t);
    }
    // The race is closed one second after its last step and the saves are finished before the
    // folder is read below; otherwise session.json could still be missing or incomplete.
    game_gone_close(state, kRaceUnix + last + 1);
    session_saves_finish(state);
  }
  (void)timeline_flush(*folder);

  std::vector<std::string> said;
  for (const base::json::Value& data :
       testing::timeline_entries(tmp / "timeline.jsonl", "radio_line")) {
    said.push_back(data.find("text")->text);
  }
  // Without a minimum, a silent radio would pass the loops below with nothing to compare.
  ASSERT_GE(said.size(), 10u);

  std::vector<engine::RaceEvent> saved;
  for (const auto& entry : std::filesystem::directory_iterator(tmp / "sessions")) {
    auto bytes = base::read_file(entry.path() / "session.json");
    ASSERT_TRUE(bytes) << entry.path();
    auto record = session_record_from_json(*bytes);
    ASSERT_TRUE(record) << entry.path();
    // Events of all attempts in all saved sessions go into one pool, so a line counts as kept
    // wherever it was saved.
    for (const engine::Attempt& a : record->attempts)
      saved.insert(saved.end(), a.events.begin(), a.events.end());
  }

  // The guard's own place call after the pit stop, which no detector event words.
  EXPECT_TRUE(std::any_of(saved.begin(), saved.end(), [](const engine::RaceEvent& e) {
    return e.kind == "position_lost" && e.say == "Down to P12.";
  }));
  // Each sentence said takes one saved sentence: none is missing, and a
  // line kept whole is not kept a second time.
  std::vector<std::string> sentences;
  for (const engine::RaceEvent& e : saved)
    for (std::string_view s : engine::guard_split_sentences(e.say)) sentences.emplace_back(s);
  // Lines are compared sentence by sentence, because one radio line may join the words of several
  // events.
  for (const std::string& text : said) {
    std::vector<std::string> parts;
    for (std::string_view s : engine::guard_split_sentences(text)) parts.emplace_back(s);
    for (const std::string& part : parts) {
      auto found = std::find(sentences.begin(), sentences.end(), part);
      EXPECT_NE(found, sentences.end()) << "said, not kept: " << part << " (of \"" << text << "\")";
      // Each match is used up: a sentence said twice needs two saved copies, and with one copy the
      // second search fails.
      if (found != sentences.end()) sentences.erase(found);
    }
  }
  // Counts saved events whose whole text was said exactly once but stands in more than one event.
  // A line said once and saved twice gives 2, and one said twice and saved twice gives 0, since
  // its repeat is genuine.
  const auto kept_whole =
      std::count_if(saved.begin(), saved.end(), [&](const engine::RaceEvent& e) {
        return std::count(said.begin(), said.end(), e.say) == 1 &&
               std::count_if(saved.begin(), saved.end(),
                             [&](const engine::RaceEvent& o) { return o.say == e.say; }) > 1;
      });
  EXPECT_EQ(kept_whole, 0) << "a line said once is kept twice";
}

}  // namespace
}  // namespace wendivalo::collector
