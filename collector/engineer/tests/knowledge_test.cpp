/*
 * Checks when a track tip may be spoken and which of the driver's notes and corner findings are
 * kept. The tip tests step one moment by hand through KnowledgeRun, whose briefing and notebook
 * carry the memory from call to call. The briefing holds the two clocks and the tips said on the
 * present track; the notebook outlasts both a change of track and a run. A tip found in either is
 * refused, so a test that needs a second tip has to change the track.
 */
#include "collector/engineer/knowledge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "collector/engineer/briefing.h"
#include "collector/records/notebook_json.h"
#include "engine/digest/digest_state.h"
#include "engine/features/tests/installed_switches.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {
namespace {

using engine::InstalledSwitches;

constexpr const char* kHeavyOnFuel = "Kansas is heavy on fuel";

// A race at Kansas, 10 l in the tank for 40 laps at 3 l a lap and the driver
// calm at speed: the knowledge base has lines for the moment.
snapshot::GameSnapshot kansas_short_of_fuel() {
  snapshot::GameSnapshot s;
  s.sim = snapshot::Sim::iracing;
  s.session.track_name = "Kansas Speedway";
  s.session.session_kind = snapshot::SessionKind::race;
  s.session.phase = snapshot::SessionPhase::green;
  s.session.in_realtime = true;
  s.session.max_laps = 50;
  s.player.emplace();
  s.player->speed_kmh = 150;
  // With 50 laps to run and 10 done, 40 remain; at the digest's 3 l a lap that takes 120 l against
  // these 10.
  s.player->fuel = 10;
  snapshot::CarSnapshot me;
  me.is_player = true;
  me.laps = 10;
  s.cars.push_back(me);
  return s;
}

engine::DigestState kansas_digest() {
  engine::DigestState digest;
  digest.fuel_lap_use.use_per_lap = 3;
  return digest;
}

struct KnowledgeRun {
  // Members are built from the top down and destroyed in reverse, so the switches are there before
  // the rest and outlast it.
  InstalledSwitches switches{{"kn.offer", true}, {"sk.track_knowledge", true}};
  BriefingState briefing;
  Notebook book = notebook_empty();
  engine::DigestState digest = kansas_digest();
  snapshot::GameSnapshot snap = kansas_short_of_fuel();

  std::optional<engine::RaceEvent> at(double t, bool side_call = false, bool busy = false) {
    return engineer_knowledge_line(briefing, t, snap, digest, book, side_call, busy);
  }
};

TEST(engineer_knowledge_line, gives_a_line_and_remembers_it_in_the_notebook) {
  KnowledgeRun run;
  const std::optional<engine::RaceEvent> line = run.at(1000);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, (engine::RaceEvent{1000, "track_knowledge", engine::Priority::info, kHeavyOnFuel,
                                      std::nullopt}));
  EXPECT_EQ(run.briefing.knowledge_said, (std::vector<std::string>{kHeavyOnFuel}));
  EXPECT_EQ(run.book.knowledge, (std::vector<std::string>{kHeavyOnFuel}));
  EXPECT_TRUE(run.book.dirty);
  EXPECT_EQ(run.briefing.knowledge_track, "Kansas Speedway");
}

// Daytona's briefing line, offered in the first minutes of a practice.
void to_daytona_practice(snapshot::GameSnapshot& snap) {
  snap.session.track_name = "Daytona";
  snap.session.session_kind = snapshot::SessionKind::practice;
  snap.session.time_s = 10;
}

TEST(engineer_knowledge_line, lines_are_at_least_60_s_apart) {
  KnowledgeRun run;
  ASSERT_TRUE(run.at(1000));
  // The Kansas tip has been said and would be refused anyway. With a different one on offer, only
  // the 60 s can hold it back; at exactly 60 s, t = 1060, it comes.
  to_daytona_practice(run.snap);
  for (double t : {1030.0, 1059.9}) EXPECT_FALSE(run.at(t)) << t;
  // Not looked for inside the 60 s, so the try clock did not move.
  EXPECT_EQ(run.briefing.last_knowledge_try, 1000);
  const std::optional<engine::RaceEvent> second = run.at(1060);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->say.starts_with("track knowledge, Daytona: ")) << second->say;
  EXPECT_EQ(run.briefing.last_knowledge_at, 1060);
  EXPECT_EQ(run.book.knowledge, (std::vector<std::string>{kHeavyOnFuel, second->say}));
}

TEST(engineer_knowledge_line, the_digest_is_asked_at_most_once_a_second) {
  KnowledgeRun run;
  // A look that finds nothing still sets the try clock, so the tip that turns up at 1000.5 waits
  // until 1001. No line was given, so the 60 s play no part.
  run.snap.session.phase = snapshot::SessionPhase::before_start;  // nothing to offer
  EXPECT_FALSE(run.at(1000));
  EXPECT_EQ(run.briefing.last_knowledge_try, 1000);
  run.snap.session.phase = snapshot::SessionPhase::green;  // now there is
  EXPECT_FALSE(run.at(1000.5));
  EXPECT_FALSE(run.at(1000.99));
  EXPECT_EQ(run.briefing.last_knowledge_try, 1000);
  EXPECT_TRUE(run.at(1001));
}

TEST(engineer_knowledge_line, nothing_while_a_side_call_stands_or_the_server_is_busy) {
  for (const auto& [side_call, busy] : {std::pair{true, false}, {false, true}, {true, true}}) {
    KnowledgeRun run;
    EXPECT_FALSE(run.at(1000, side_call, busy));
    // Not even looked for: the next step may ask at once.
    EXPECT_FALSE(run.briefing.last_knowledge_try);
    // Only 0.2 s after the refused call: had that one counted as a try, the one-second limit would
    // refuse this one too.
    EXPECT_TRUE(run.at(1000.2));
  }
}

TEST(engineer_knowledge_line, a_new_track_empties_the_said_list_but_not_the_notebooks) {
  KnowledgeRun run;
  ASSERT_TRUE(run.at(1000));
  to_daytona_practice(run.snap);
  const std::optional<engine::RaceEvent> daytona = run.at(1100);
  ASSERT_TRUE(daytona);
  EXPECT_EQ(run.briefing.knowledge_track, "Daytona");
  EXPECT_EQ(run.briefing.knowledge_said, (std::vector<std::string>{daytona->say}));
  // Back at Kansas the said list starts empty, yet the notebook remembers.
  run.snap = kansas_short_of_fuel();
  // This call notices the change of track and empties the said list, and is then refused by the
  // notebook; 100 s have passed, so the 60 s are not the reason.
  EXPECT_FALSE(run.at(1200));
  EXPECT_TRUE(run.briefing.knowledge_said.empty());
  EXPECT_EQ(run.book.knowledge, (std::vector<std::string>{kHeavyOnFuel, daytona->say}));
}

TEST(engineer_knowledge_line, a_tip_given_in_an_earlier_run_is_not_given_again) {
  KnowledgeRun earlier;
  earlier.book.knowledge = {kHeavyOnFuel};  // the notebook as the file kept it
  EXPECT_FALSE(earlier.at(1000));
  // The same moment with an empty notebook does give the tip, which shows that the refusal above
  // came from the notebook.
  KnowledgeRun fresh;
  EXPECT_TRUE(fresh.at(1000));
}

TEST(engineer_knowledge_line, the_said_list_keeps_a_tip_from_coming_back_in_this_run) {
  KnowledgeRun run;
  ASSERT_TRUE(run.at(1000));
  run.book.knowledge.clear();  // a notebook started afresh: the run still remembers
  // 100 s on and with the notebook empty, the said list alone is left to refuse the tip.
  EXPECT_FALSE(run.at(1100));
}

Note known_note(std::string about, std::string text, double keep_min) {
  return Note{std::move(about), std::move(text), keep_min};
}

TEST(briefing_note_known, keeps_what_the_driver_knows) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* name;
    std::vector<Note> notes;
    std::vector<KnownNote> want;
  };
  // The subject must be exactly "knows". A note lasts from 240 minutes up, and once lasting it
  // stays so, whichever order the two come in. Comparisons with NaN are false, so such a note is
  // kept but not lasting. Trimming comes before the comparisons and takes the wide space U+3000
  // too.
  const Row rows[] = {
      {"30 then 300 minutes: lasting",
       {known_note("knows", "Eau Rouge flat", 30), known_note("knows", "Eau Rouge flat", 300)},
       {{"Eau Rouge flat", true}}},
      {"300 then 30 minutes: still lasting",
       {known_note("knows", "Eau Rouge flat", 300), known_note("knows", "Eau Rouge flat", 30)},
       {{"Eau Rouge flat", true}}},
      {"239.9 minutes is not lasting, 240 is",
       {known_note("knows", "a", 239.9), known_note("knows", "b", 240)},
       {{"a", false}, {"b", true}}},
      {"a keep_min that is not a number", {known_note("knows", "a", kNaN)}, {{"a", false}}},
      {"Knows with a capital", {known_note("Knows", "a", 300)}, {}},
      {"knows with a space", {known_note("knows ", "a", 300)}, {}},
      {"other subjects", {known_note("car", "a", 300), known_note("goal", "b", 300)}, {}},
      {"only white space", {known_note("knows", " \t\u3000 ", 300)}, {}},
      {"trimmed, and the same note then",
       {known_note("knows", "  late braking\n", 30), known_note("knows", "late braking", 300)},
       {{"late braking", true}}},
      {"a stated preference", {known_note("knows", " prefers a loose rear ", 300)}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BriefingState briefing;
    // Matches the last row only after its outer spaces are trimmed; a stated preference is not
    // kept a second time as a known note.
    briefing.preferences = {"prefers a loose rear"};
    briefing_note_known(briefing, row.notes);
    EXPECT_EQ(briefing.known_notes, row.want);
  }
}

TEST(briefing_note_known, adds_to_the_notes_kept_since_the_last_lap) {
  BriefingState briefing;
  briefing.known_notes = {{"a", false}};
  briefing_note_known(briefing, {known_note("knows", "b", 10), known_note("knows", "a", 500)});
  // "a" keeps its place and turns lasting, as 500 is over 240, while "b" goes to the end although
  // it came first in the call.
  EXPECT_EQ(briefing.known_notes, (std::vector<KnownNote>{{"a", true}, {"b", false}}));
}

engine::Finding track_finding(std::string note) {
  engine::Finding f;
  f.skill = "track";
  f.note = std::move(note);
  // Made to differ from note, so a result taken from the filled text would fail the comparison. It
  // reads f.note because the parameter has been moved from.
  f.now = "filled: " + f.note;
  return f;
}

TEST(corner_loss_notes, keeps_the_findings_about_lost_or_gained_time) {
  struct Row {
    const char* note;
    bool kept;
  };
  // "slower" and "faster" count anywhere, even inside a longer word, but a text that begins with
  // "track:" is left out whatever it says.
  const Row rows[] = {
      {"you lost 0.3 s at La Source", true},
      {"La Source: 0.3 s lost.", false},   // " lost " needs a space after it
      {"lost 0.3 s at La Source", false},  // and one before it
      {"0.2 s slower through Pouhon", true},
      {"Pouhon slowerthan before", true},
      {"Slower through Pouhon", false},  // case counts
      {"0.1 s faster at Bus Stop", true},
      {"track: you lost time here, slower and slower", false},
      {"track:slower", false},
      {"kerbs are high at Bus Stop", false},
  };
  std::vector<engine::Finding> findings;
  std::vector<std::string> want;
  for (const Row& row : rows) {
    findings.push_back(track_finding(row.note));
    if (row.kept) want.push_back(row.note);
  }
  EXPECT_EQ(corner_loss_notes(findings), want);
}

TEST(corner_loss_notes, cuts_a_kept_text_to_160_characters) {
  std::string long_text = "slower ";
  while (long_text.size() < 400) long_text += "Raidillon é ";  // é is two bytes
  const std::vector<std::string> kept = corner_loss_notes({track_finding(long_text)});
  ASSERT_EQ(kept.size(), 1u);
  std::size_t chars = 0;
  // Counts the bytes that do not continue a UTF-8 character, so é counts once. The cut falls after
  // 7 + 12 * 12 + 9 characters, at the end of a "Raidillon"; the 12 é before it make that 172
  // bytes.
  for (unsigned char c : kept[0]) chars += (c & 0xC0) != 0x80;
  EXPECT_EQ(chars, 160u);
  EXPECT_TRUE(long_text.starts_with(kept[0]));
  EXPECT_GT(kept[0].size(), 160u);

  const std::string exactly(160, 'x');
  // 6 + 154 characters is exactly 160, the longest text that is kept whole.
  EXPECT_EQ(corner_loss_notes({track_finding("slower" + exactly.substr(6))}),
            (std::vector<std::string>{"slower" + exactly.substr(6)}));
}

}  // namespace
}  // namespace wendivalo::collector
