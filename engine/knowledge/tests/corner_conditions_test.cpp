/*
 * Checks which corner notes are said for the present conditions, how they are worded, in what
 * order, and which are news. corner_conditions_entry filters the notes by track and condition,
 * places each corner ahead of the car, joins it with the time lost on the last lap and answers at
 * most four lines. The last two tests take its helpers alone: the memory that decides whether news
 * is still fresh, and the parser of the corner_fixes fact. News depends on earlier calls, so tests
 * that expect it run on a fresh thread.
 */
#include "engine/knowledge/corner_conditions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/knowledge/tests/fresh_thread.h"
#include "engine/knowledge/tests/knowledge_entry_fixture.h"

namespace wendivalo::engine {
namespace {

using snapshot::SessionKind;
using testing::fixture_library;
using testing::spa_moment;

// Builds a note with the arguments that vary most in front. The order differs from the struct,
// where the track comes first, so the track stands last here and defaults to "spa", with conf "S"
// before it.
ConditionNote note(std::string label, std::vector<std::int64_t> turns, std::string condition,
                   std::optional<std::string> finding, std::string text, std::string conf = "S",
                   std::string track = "spa") {
  return ConditionNote{std::move(track),   std::move(label), std::move(turns), std::move(condition),
                       std::move(finding), std::move(text),  std::move(conf)};
}

// The inputs of one call, starting in practice at the start line with no facts and no occasion.
// The occasion is a view, so whatever is assigned to it must outlive the call.
struct ConditionsMoment {
  snapshot::GameSnapshot snap = spa_moment(SessionKind::practice, 0);
  Facts facts;
  DigestState digest;
  std::string_view occasion;
};

std::vector<SkillNote> ask(const ConditionsMoment& m, const std::vector<ConditionNote>& notes) {
  return corner_conditions_entry(EntryContext{m.snap, m.facts, m.digest, m.occasion},
                                 fixture_library(), notes);
}

// The condition word each line begins with.
std::vector<std::string> conditions_said(const std::vector<SkillNote>& lines) {
  std::vector<std::string> out;
  // Without a comma, find gives npos and substr keeps the whole line, so a line worded in another
  // way shows up in the comparison and is not lost.
  for (const SkillNote& line : lines) out.push_back(line.text.substr(0, line.text.find(',')));
  return out;
}

TEST(corner_conditions_entry, reads_the_conditions_of_the_moment) {
  // One note per condition at La Source, 400 m ahead; no occasion, so no news.
  const std::vector<ConditionNote> notes = {
      note("T1", {1}, "wet", std::nullopt, "Wet."),
      note("T1", {1}, "damp", std::nullopt, "Damp."),
      note("T1", {1}, "cold", std::nullopt, "Cold."),
      note("T1", {1}, "hot", std::nullopt, "Hot."),
      note("T1", {1}, "night", std::nullopt, "Night."),
      note("T1", {1}, "wind", std::nullopt, "Wind."),
      note("T1", {1}, "fog", std::nullopt, "Never."),
      note("T1", {1}, "wet", std::nullopt, "Another track.", "V", "monza"),
  };
  // The defaults describe a dry, calm day at 600 s, well past the 40 s before which nothing is
  // said. The rows are filled by position, so a new field belongs at the end or each row has to be
  // changed.
  struct Row {
    const char* name;
    double raining = 0;
    Facts facts;
    double wind = 0;
    bool headlights = false;
    bool by_headlights = true;
    double time_s = 600;
    std::vector<std::string> want;
  };
  // Rows come in pairs around a limit: cold holds at 15 but not 15.5, hot at 45 but not 44.9, wind
  // at 8 but not 7.9. A wet_pct of 30 brings both wet and damp notes, while 50 brings wet ones
  // alone. Facts that are not numbers count as absent. The "fog" note and the note for another
  // track must not appear in any row, even when everything holds at once.
  const Row rows[] = {
      {"rain", 0.05, {}, 0, false, true, 600, {"wet"}},
      {"a damp track admits the wet notes",
       0.04,
       {{"wet_pct", "30"}},
       0,
       false,
       true,
       600,
       {"wet", "damp"}},
      {"a wet line", 0, {{"wet_pct", "50"}}, 0, false, true, 600, {"wet"}},
      {"wet tyres", 0, {{"on_wets", "yes"}}, 0, false, true, 600, {"wet"}},
      {"cold at 15 C", 0, {{"track_c", "15"}}, 0, false, true, 600, {"cold"}},
      {"neither at 15.5 C", 0, {{"track_c", "15.5"}}, 0, false, true, 600, {}},
      {"hot at 45 C", 0, {{"track_c", "45"}}, 0, false, true, 600, {"hot"}},
      {"neither at 44.9 C", 0, {{"track_c", "44.9"}}, 0, false, true, 600, {}},
      {"an unreadable temperature", 0, {{"track_c", "warm"}}, 0, false, true, 600, {}},
      {"night, headlights off", 0, {{"night", "yes"}}, 0, false, true, 600, {}},
      {"night, headlights on", 0, {{"night", "yes"}}, 0, true, true, 600, {"night"}},
      {"night by the clock alone", 0, {{"night", "yes"}}, 0, false, false, 600, {"night"}},
      {"wind of 7.9 m/s", 0, {}, 7.9, false, true, 600, {}},
      {"wind of 8 m/s", 0, {}, 8, false, true, 600, {"wind"}},
      {"everything at once",
       0.3,
       {{"track_c", "9"}, {"night", "yes"}},
       12,
       true,
       true,
       600,
       {"wet", "cold", "night", "wind"}},
      {"before 40 s of session", 0.5, {}, 0, false, true, 39.9, {}},
      {"at 40 s of session", 0.5, {}, 0, false, true, 40, {"wet"}},
      {"nothing holds", 0, {{"wet_pct", "nope"}}, 0, false, true, 600, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Declared inside the loop so that each row has its own switch value. With the switch on,
    // night also needs the headlights; with it off, the night fact is enough.
    InstalledSwitches switches{{"sk.night_by_headlights", row.by_headlights}};
    ConditionsMoment m;
    m.snap.session.raining = row.raining;
    m.snap.session.wind_speed = row.wind;
    m.snap.session.time_s = row.time_s;
    m.snap.player->headlights = row.headlights;
    m.facts = row.facts;
    const auto lines = ask(m, notes);
    EXPECT_EQ(conditions_said(lines), row.want);
    // No occasion is set, so no line may be news. That is also why this loop can do without a
    // fresh thread for each row.
    for (const SkillNote& line : lines) EXPECT_FALSE(line.news);
  }
}

TEST(corner_conditions_entry, words_a_line_from_the_note) {
  ConditionsMoment m;
  m.snap.session.raining = 0.5;
  // The note ends in three full stops and the line in none: trailing stops are dropped. The corner
  // is named from the track document, and the turn follows in brackets.
  const auto lines = ask(m, {note("T1", {1}, "wet", std::nullopt, "Spray hides the car ahead...")});
  EXPECT_EQ(
      lines,
      (std::vector<SkillNote>{{false, "wet, La Source (turn 1): Spray hides the car ahead"}}));
  // The notes are tied to "spa" through the track name of the session. A name that is not known
  // gives no lines at all, though it rains and the note is the same.
  m.snap.session.track_name = "Nowhere Raceway";
  EXPECT_TRUE(ask(m, {note("T1", {1}, "wet", std::nullopt, "x")}).empty());
}

TEST(corner_conditions_entry, joins_the_note_with_the_last_lap) {
  const std::string lost = ", where your last lap lost time: ";
  struct Row {
    const char* name;
    ConditionNote note;
    double car_m;
    std::string fixes;
    std::optional<std::string> want;
  };
  // Les Combes lies at 2,200 m, so a car at 2100 has it 100 m ahead and a car at 2300 has passed
  // it by 100 m.
  const ConditionNote brake_later = note("T5-6", {5, 6}, "wet", "brake_later", "Brake later.");
  // A fix at the note's own turn decides first. If the note has a finding and the fixes there do
  // not include it, the note is dropped; if they do, or the note has no finding, the corner counts
  // as lost and is said even when passed or without a known distance. A note that is not lost
  // needs its corner a short way ahead: from 700 m (1,500 m to go) it is said, from 600 m (1,600
  // m) or 2190 m (10 m) it is not.
  const Row rows[] = {
      {"another fix at its turn drops it", brake_later, 2100, "Les Combes\t5-6\tthrottle_sooner",
       std::nullopt},
      {"its own fix says it as lost, even when passed", brake_later, 2300,
       "Les Combes\t5-6\tthrottle_sooner,brake_later", "wet, turns 5 to 6" + lost + "Brake later"},
      {"no fix at its turn: said as news of the corner ahead", brake_later, 2100,
       "La Source\t1\tbrake_later", "wet, turns 5 to 6: Brake later"},
      {"without a finding any fix counts", note("T5-6", {5}, "wet", std::nullopt, "Easy."), 2300,
       "x\t5\tmore_speed", "wet, turns 5 to 6" + lost + "Easy"},
      {"a corner without a distance, lost", note("T8", {8}, "wet", std::nullopt, "Bumps."), 0,
       "x\t8\tsmoother", "wet, turn 8" + lost + "Bumps"},
      {"a corner without a distance, not lost", note("T8", {8}, "wet", std::nullopt, "Bumps."), 0,
       "", std::nullopt},
      {"10 m ahead, not lost", brake_later, 2190, "", std::nullopt},
      {"10 m ahead, lost", brake_later, 2190, "x\t5\tbrake_later",
       "wet, turns 5 to 6" + lost + "Brake later"},
      {"1,600 m ahead", brake_later, 600, "", std::nullopt},
      {"1,500 m ahead", brake_later, 700, "", "wet, turns 5 to 6: Brake later"},
      {"a note without turns has no distance", note("T5-6", {}, "wet", std::nullopt, "Easy."), 2100,
       "x\t5\tbrake_later", std::nullopt},
      {"a label the document lacks", note("T99", {99}, "wet", std::nullopt, "Lost."), 0,
       "x\t99\tbrake_later", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ConditionsMoment m;
    m.snap = spa_moment(SessionKind::race, row.car_m);
    m.snap.session.raining = 0.5;
    // Leaves the fact out when a row has no fixes, so the case tested is a missing fact, not an
    // empty one.
    if (!row.fixes.empty()) m.facts["corner_fixes"] = row.fixes;
    const auto lines = ask(m, {row.note});
    if (!row.want) {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].text, *row.want);
    }
  }
}

TEST(corner_conditions_entry, places_the_corner_where_the_digest_measured_it_first) {
  // Les Combes is 2,200 m into the document's lap: too far from the start line
  // to be said, unless the digest measured it nearer.
  const ConditionNote combes = note("T5-6", {5, 6}, "wet", std::nullopt, "Easy.");
  struct Row {
    const char* name;
    double guide_lap_m;
    std::string label;
    bool located;
    bool want;
  };
  // The car is at the start line, so 300 m is near enough and the document's 2,200 m is not; a
  // line therefore proves that the measured place was used. A guide lap of 7300 is about 4 %
  // longer than 7004, and its measurement is set aside. With label "5" and no span the search
  // stops at that corner, although the next one has the same number and a place. "T5" does not
  // read as a number, so the next corner answers with 310 m.
  const Row rows[] = {
      {"measured at 300 m", 7004, "5-6", true, true},
      {"measured, the label read trimmed", 7004, " 5 -6", true, true},
      {"measured on a lap 4 % longer", 7300, "5-6", true, false},
      {"the first corner with the number has no place", 7004, "5", false, false},
      {"a label that is no number is passed over for the next", 7004, "T5", true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TrackGuide guide;
    guide.lap_m = row.guide_lap_m;
    guide.corners.push_back(GuideCorner{
        row.located ? std::optional<GuideCornerSpan>(GuideCornerSpan{300, 350}) : std::nullopt,
        "Les Combes", row.label, "chicane", true, false});
    guide.corners.push_back(GuideCorner{GuideCornerSpan{310, 360}, "Later", "5", "", false, false});
    ConditionsMoment m;
    m.snap.session.raining = 0.5;
    // The digest only points to the guide, so the guide must live until the call below has
    // returned. Both are locals of the same loop pass.
    m.digest.corners.guide = &guide;
    EXPECT_EQ(ask(m, {combes}).size(), row.want ? 1u : 0u);
  }
}

TEST(corner_conditions_entry, keeps_one_note_per_corner_and_condition) {
  struct Row {
    const char* name;
    std::vector<ConditionNote> notes;
    std::string fixes;
    std::string want;
  };
  // The notes of each row share corner and condition, so only one may remain. List order settles
  // equal notes, "V" outranks "S" whichever comes first, and lost time outranks both. In the last
  // row the note without turns cannot match the fix at turn 1, while the second one, having no
  // finding, is lost through the fix "exit".
  const Row rows[] = {
      {"two sourced notes: the earlier stays",
       {note("T1", {1}, "wet", std::nullopt, "First."),
        note("T1", {1}, "wet", std::nullopt, "Second.")},
       "",
       "wet, La Source (turn 1): First"},
      {"a verified note replaces a sourced one",
       {note("T1", {1}, "wet", std::nullopt, "First."),
        note("T1", {1}, "wet", std::nullopt, "Verified.", "V")},
       "",
       "wet, La Source (turn 1): Verified"},
      {"a sourced note does not replace a verified one",
       {note("T1", {1}, "wet", std::nullopt, "Verified.", "V"),
        note("T1", {1}, "wet", std::nullopt, "Second.")},
       "",
       "wet, La Source (turn 1): Verified"},
      {"a lost note beats a verified one",
       {note("T1", {}, "wet", std::nullopt, "Verified.", "V"),
        note("T1", {1}, "wet", std::nullopt, "Lost.")},
       "x\t1\texit",
       "wet, La Source (turn 1), where your last lap lost time: Lost"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ConditionsMoment m;
    m.snap.session.raining = 0.5;
    if (!row.fixes.empty()) m.facts["corner_fixes"] = row.fixes;
    const auto lines = ask(m, row.notes);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, row.want);
  }
}

TEST(corner_conditions_entry, answers_four_lines_news_then_lost_then_nearest) {
  // The wet note at La Source has to be news here, so the thread must not have seen it before.
  on_fresh_thread([] {
    ConditionsMoment m;  // practice, 600 s, car at the start line
    m.occasion = "clear";
    m.snap.session.raining = 0.5;
    m.facts = {
        {"track_c", "10"},
        {"corner_fixes", "Les Combes\t5-6\tbrake_later\nBruxelles\t8\tmore_speed\nx\t9\texit\n"}};
    const std::vector<ConditionNote> notes = {
        note("T2-4", {2, 3, 4}, "wet", std::nullopt, "Eau Rouge in the wet."),  // 1,200 m
        note("T5-6", {5, 6}, "wet", "brake_later", "Combes lost."),             // 2,200 m, lost
        note("T8", {8}, "wet", std::nullopt, "Bruxelles lost."),                // no distance, lost
        note("T9", {9}, "cold", std::nullopt, "Nine lost."),                    // 4,000 m, lost
        note("T1", {1}, "cold", std::nullopt, "Cold La Source."),               // 400 m ahead
        note("T1", {1}, "wet", std::nullopt, "Wet La Source.", "V"),            // ahead, news
    };
    const std::string lost = ", where your last lap lost time: ";
    // Six notes hold and four are said. The news comes first, then the lost corners by distance:
    // 2,200 m, 4,000 m and, last, the one without a distance. The cold note at 400 m and the one
    // at 1,200 m are nearer but neither news nor lost, so they fall off the end. Lost corners are
    // not bound by the reach that limits the others, or the one at 4,000 m would be missing.
    EXPECT_EQ(ask(m, notes), (std::vector<SkillNote>{
                                 {true, "wet, La Source (turn 1): Wet La Source"},
                                 {false, "wet, turns 5 to 6" + lost + "Combes lost"},
                                 {false, "cold, turn 9" + lost + "Nine lost"},
                                 {false, "wet, turn 8" + lost + "Bruxelles lost"},
                             }));
  });
}

TEST(corner_conditions_entry, is_news_for_a_corner_just_ahead_on_a_clear_lap) {
  struct Row {
    const char* name;
    ConditionNote note;
    std::string_view occasion;
    double car_m;  // La Source lies at 400 m
    std::string fixes;
    std::optional<bool> offer;  // nothing: no line
  };
  const ConditionNote wet_v = note("T1", {1}, "wet", std::nullopt, "Wet.", "V");
  // News needs several things at once: a wet or night note (the cold one stays false), a "V" mark
  // or lost time, an occasion that counts as a clear lap, and a corner more than 20 m and at most
  // 400 m ahead. A car at -1 is 401 m away and at 379 it is 21 m away. Missing one of these
  // usually costs only the mark; at 20 m a corner that is not lost gives no line.
  const Row rows[] = {
      {"verified wet note ahead", wet_v, "practice", 0, "", true},
      {"verified night note ahead", note("T1", {1}, "night", std::nullopt, "Dark.", "V"),
       "qualifying", 0, "", true},
      {"verified cold note ahead", note("T1", {1}, "cold", std::nullopt, "Cold.", "V"), "clear", 0,
       "", false},
      {"sourced wet note ahead", note("T1", {1}, "wet", std::nullopt, "Wet."), "clear", 0, "",
       false},
      {"sourced note lost and ahead", note("T1", {1}, "wet", std::nullopt, "Wet."), "recovery", 0,
       "x\t1\texit", true},
      {"not a clear lap", wet_v, "caution", 0, "", false},
      {"401 m ahead", wet_v, "clear", -1, "", false},
      {"21 m ahead", wet_v, "clear", 379, "", true},
      {"20 m ahead, not lost: as good as passed", wet_v, "clear", 380, "", std::nullopt},
      {"20 m ahead, lost: said, never news", wet_v, "clear", 380, "x\t1\texit", false},
  };
  for (const Row& row : rows) {
    on_fresh_thread([&] {
      SCOPED_TRACE(row.name);
      ConditionsMoment m;
      m.snap = spa_moment(SessionKind::practice, row.car_m);
      m.snap.session.raining = 0.5;
      m.snap.player->headlights = true;
      // Together with the rain and the headlights above, this makes wet, cold and night hold in
      // each row, so a missing line or mark comes from the row's own values and not from the
      // weather.
      m.facts = {{"track_c", "5"}, {"night", "yes"}};
      if (!row.fixes.empty()) m.facts["corner_fixes"] = row.fixes;
      m.occasion = row.occasion;
      const auto lines = ask(m, {row.note});
      if (!row.offer) {
        EXPECT_TRUE(lines.empty());
      } else {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].news, *row.offer);
      }
    });
  }
}

TEST(corner_conditions_entry, the_same_news_is_not_news_again_after_20_s) {
  on_fresh_thread([] {
    ConditionsMoment m;
    m.occasion = "clear";
    m.snap.session.raining = 0.5;
    const std::vector<ConditionNote> notes = {note("T1", {1}, "wet", std::nullopt, "Wet.", "V")};
    // Answers true only for a single line that is news; no line and a line without news both read
    // as false.
    auto offer_at = [&](double time_s, SessionKind kind) {
      m.snap.session.time_s = time_s;
      m.snap.session.session_kind = kind;
      const auto lines = ask(m, notes);
      return lines.size() == 1 && lines[0].news;
    };
    EXPECT_TRUE(offer_at(600, SessionKind::practice));
    EXPECT_TRUE(offer_at(615, SessionKind::practice));
    EXPECT_FALSE(offer_at(625, SessionKind::practice));
    // More than an hour later the same corner is still not news. Unlike the consistency line, this
    // memory does not run out with time; only a different key, such as another session kind,
    // starts it again.
    EXPECT_FALSE(offer_at(5000, SessionKind::practice));
    // The key holds the session kind: qualifying is news of its own.
    EXPECT_TRUE(offer_at(5000, SessionKind::qualifying));
  });
}

TEST(corner_condition_memo_news, answers_from_the_first_clock_it_saw) {
  on_fresh_thread([] {
    struct Ask {
      const char* key;
      double now;
      bool want;
    };
    // The window is 20 s to either side of the first clock, ends included: after 100, both 120 and
    // 80 are still news, while 121 and 79 are not. The answer at 120 does not move the window, or
    // 121 would be news too. The repeat inside the window lets a caller that asks several times in
    // a row get the same answer.
    for (const Ask& a :
         {Ask{"spa|practice|T1|night", 100, true}, Ask{"spa|practice|T1|night", 120, true},
          Ask{"spa|practice|T1|night", 121, false}, Ask{"spa|practice|T1|night", 80, true},
          Ask{"spa|practice|T1|night", 79, false}, Ask{"spa|race|T1|night", 5000, true}}) {
      SCOPED_TRACE(std::string(a.key) + " " + std::to_string(a.now));
      EXPECT_EQ(corner_condition_memo_news(a.key, a.now), a.want);
    }
  });
}

TEST(corner_fixes_parse, reads_turns_and_fix_words_line_by_line) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<CornerTurnFix> want;
  };
  // A line is split at tabs into name, turns and fixes. The turn is the number the second field
  // starts with, after spaces and a plus sign, so "12-13" gives 12. A line is skipped when that
  // field gives no usable turn: "T1", -3, a number too large or nothing. An empty or missing third
  // field yields one empty word, not an empty list, and words are split at commas without
  // trimming, so " b" keeps its space.
  const Row rows[] = {
      {"empty", "", {}},
      {"one corner", "La Source\t1\tbrake_later,exit", {{1, {"brake_later", "exit"}}}},
      {"a range, carriage returns, a signed turn and an empty third field",
       "x\t12-13\tsmoother\r\nx\t +5 \t\r\n",
       {{12, {"smoother"}}, {5, {""}}}},
      {"no third field", "x\t7", {{7, {""}}}},
      {"pieces kept as they are, a fourth field ignored", "x\t7\ta, b\textra", {{7, {"a", " b"}}}},
      {"lines that give no turn are skipped",
       "no tab "
       "here\nx\tT1\tbrake_later\nx\t-3\texit\nx\t99999999999999999999\texit\nx\t\tx\nx\t4\tok",
       {{4, {"ok"}}}},
      {"a carriage return without a line feed stays", "x\t1\ta\r", {{1, {"a\r"}}}},
      {"blank lines", "\n\n", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(corner_fixes_parse(row.text), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
