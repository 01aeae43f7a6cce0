/*
 * Runs line_rules_whole_line over tables of cases in English and Portuguese, and checks whether
 * the line is kept, what text it ends with, and exactly which entries it leaves in the guard
 * state's log. A row is plain data: expect_whole_line builds a new GuardState and a LineRuleRun
 * from it, makes one call and compares. Rows share no guard state, so their order within a table
 * doesn't matter. Most tests pair lines that trip a rule with near misses that must pass. The last
 * two check that a first refusal silences later rules and that switched-off rules leave a line
 * alone.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/line_rule_run.h"
#include "engine/guard/text/derived_facts.h"

namespace wendivalo::engine {
namespace {

// One expected log entry. It has no time field because expect_whole_line requires every entry to
// carry the row's now_s. Both members are views, so they must point at text that outlives the row,
// as string literals do.
struct Logged {
  std::string_view tag;
  std::string_view reason;
};

// Rows use designated initializers, which C++ accepts only in declaration order, so moving a field
// here breaks the rows that set it. The defaults give an English line that isn't proactive, in a
// race still on, with no facts and nothing said. A row that leaves out want expects a refusal, and
// one that leaves out log expects that nothing was logged.
struct WholeLineRow {
  std::string_view name;
  bool portuguese = false;
  std::string_view server_text;  // the line as the server sent it
  // Because empty means fall back, a row can't test an empty working text. Where it differs from
  // server_text, the row also shows which of the two the log quotes.
  std::string_view text{};       // the working text after earlier rules; empty: the server's
  Facts facts{};
  std::vector<SaidLine> said{};
  bool proactive = false;
  bool race_over = false;
  bool finished = false;
  // On the same clock as now_s, in seconds. Left empty, it stands for no lap change seen, which is
  // not the same as a change at 0.
  std::optional<double> lap_changed_at{};
  std::optional<MoveCall> last_move_call{};
  // Rows that don't set a time count back from here: a line said at 170 is 30 s old, one said at
  // 140 is 60 s old.
  double now_s = 200;
  std::optional<std::string_view> want{};  // nothing: dropped or rejected
  // Compared in order and in full, for kept lines too: some cuts log an entry and others are
  // silent, and an empty list here asserts the silence.
  std::vector<Logged> log{};
};

void expect_whole_line(const WholeLineRow& row) {
  SCOPED_TRACE(row.name);
  // The state and the phrase book below both take their language from row.portuguese; setting them
  // apart would judge a line by mixed languages.
  GuardState state = guard_state_new(row.portuguese);
  state.said.assign(row.said.begin(), row.said.end());
  state.race_over = row.race_over;
  state.finished = row.finished;
  state.lap_changed_at = row.lap_changed_at;
  state.last_move_call = row.last_move_call;
  BrainLine line;
  line.text = row.server_text;
  const DerivedFacts derived{row.facts};
  // The state is inspected after the call, so the run has to write its log into this very object.
  // The text is an owned string because the rules rewrite it, while the row holds only views of
  // literals.
  LineRuleRun run{.state = state,
                  .now_s = row.now_s,
                  .line = line,
                  .facts = row.facts,
                  .derived = derived,
                  .book = phrase_book_for(row.portuguese),
                  .text = std::string(row.text.empty() ? row.server_text : row.text),
                  .proactive = row.proactive};
  const bool kept = line_rules_whole_line(run);
  // Not fatal, so a wrong verdict still lets the log be compared, and the log's reason usually
  // tells which rule spoke.
  EXPECT_EQ(kept, row.want.has_value());
  // The text is compared only when the line was kept and a text was expected. What a refusal
  // leaves in run.text is not checked, and an empty want must not be dereferenced.
  if (kept && row.want) {
    EXPECT_EQ(run.text, *row.want);
  }
  // Fatal, because the loop indexes both lists by the same i and would read past the end of the
  // shorter one. ASSERT_EQ returns from this function only, so expect_rows still goes on to the
  // next row.
  ASSERT_EQ(state.log.size(), row.log.size());
  for (std::size_t i = 0; i < row.log.size(); ++i) {
    EXPECT_EQ(state.log[i].tag, row.log[i].tag);
    EXPECT_EQ(state.log[i].reason, row.log[i].reason);
    EXPECT_EQ(state.log[i].t_s, row.now_s);
  }
}

// The trace set in expect_whole_line lasts for one call, so a failure is reported with the name of
// its own row.
void expect_rows(const std::vector<WholeLineRow>& rows) {
  for (const WholeLineRow& row : rows) expect_whole_line(row);
}

// Reasons are compared as whole strings, so rewording one in the rules means changing it here as
// well.
constexpr std::string_view kRaceOver = "dropped: race is over";
constexpr std::string_view kOldLap = "dropped: lap time is old news";

// Either race_over or finished is enough to drop a proactive line; the same praise passes when it
// isn't proactive. A question about the driver saves the whole line, praise included, not just its
// own sentence.
TEST(line_rules_whole_line, after_the_flag_only_a_check_on_the_driver_goes_proactively) {
  expect_rows({
      {.name = "race over, proactive praise",
       .server_text = "P{class_place}, great drive.",
       .proactive = true,
       .race_over = true,
       .log = {{"P{class_place}, great drive.", kRaceOver}}},
      {.name = "with you ok",
       .server_text = "P{class_place}, great drive. You ok?",
       .proactive = true,
       .race_over = true,
       .want = "P{class_place}, great drive. You ok?"},
      {.name = "covering a candidate",
       .server_text = "P{class_place}, great drive.",
       .race_over = true,
       .want = "P{class_place}, great drive."},
      {.name = "own flag taken",
       .server_text = "P{class_place}, great drive.",
       .proactive = true,
       .finished = true,
       .log = {{"P{class_place}, great drive.", kRaceOver}}},
      {.name = "race on",
       .server_text = "P{class_place}, great drive.",
       .proactive = true,
       .want = "P{class_place}, great drive."},
      {.name = "pt, race over",
       .portuguese = true,
       .server_text = "P{class_place}, mandou bem.",
       .proactive = true,
       .race_over = true,
       .log = {{"P{class_place}, mandou bem.", kRaceOver}}},
      {.name = "pt, tudo bem",
       .portuguese = true,
       .server_text = "P{class_place}, mandou bem. Tudo bem?",
       .proactive = true,
       .finished = true,
       .want = "P{class_place}, mandou bem. Tudo bem?"},
  });
}

// The limit itself still passes: 130 - 100 = 30 s is kept, 131 - 100 = 31 s is dropped. The rule
// needs both a known lap change and {last_lap} in the line; with either one absent, the line
// stands however late it is.
TEST(line_rules_whole_line, a_lap_time_is_old_news_after_30_s) {
  expect_rows({
      {.name = "31 s",
       .server_text = "{last_lap}, good lap.",
       .lap_changed_at = 100,
       .now_s = 131,
       .log = {{"{last_lap}, good lap.", kOldLap}}},
      {.name = "30 s",
       .server_text = "{last_lap}, good lap.",
       .lap_changed_at = 100,
       .now_s = 130,
       .want = "{last_lap}, good lap."},
      {.name = "no lap change seen",
       .server_text = "{last_lap}, good lap.",
       .now_s = 131,
       .want = "{last_lap}, good lap."},
      {.name = "no lap time",
       .server_text = "Good lap.",
       .lap_changed_at = 100,
       .now_s = 131,
       .want = "Good lap."},
      {.name = "pt, 31 s",
       .portuguese = true,
       .server_text = "{last_lap}, boa volta.",
       .lap_changed_at = 100,
       .now_s = 131,
       .log = {{"{last_lap}, boa volta.", kOldLap}}},
  });
}

// Where a row's working text differs from the server's, the expected entry quotes the server's. In
// the null value row only the working text holds NaN, so the refusal comes from the one and the
// logged words from the other.
TEST(line_rules_whole_line, names_placeholders_language_and_corners_log_the_servers_words) {
  // The fact holds the full name, yet a line with the surname alone must match it: Halden passes,
  // while Becker, who is not in the list, is refused.
  const Facts halden{{"rivals", "Kai Halden"}};
  // One corner per line, split by a newline. A corner word that isn't listed, such as the chicane,
  // is let through.
  const Facts corners{{"other_corners", "Eau Rouge\nRaidillon"}};
  // The last lap is 0.80 s slower than the best (93.10 against 92.30), so a line calling it the
  // best contradicts the facts.
  const Facts laps{{"last_lap", "1:33.10"}, {"best_lap", "1:32.30"}};
  expect_rows({
      {.name = "example surname",
       .server_text = "Becker is closing fast.",
       .text = "Becker is closing.",
       .facts = halden,
       .log = {{"Becker is closing fast.", "rejected: a name no car of this race has"}}},
      {.name = "a rival's surname",
       .server_text = "Halden is closing.",
       .facts = halden,
       .want = "Halden is closing."},
      {.name = "null value",
       .server_text = "Gap {gap_ahead}.",
       .text = "Gap NaN.",
       .log = {{"Gap {gap_ahead}.",
                "rejected: a placeholder that never had a value (NaN, null, undefined)"}}},
      {.name = "pt, null value",
       .portuguese = true,
       .server_text = "Diferença null.",
       .log = {{"Diferença null.",
                "rejected: a placeholder that never had a value (NaN, null, undefined)"}}},
      {.name = "portuguese in english",
       .server_text = "Box now, você tá bem?",
       .log = {{"Box now, você tá bem?", "rejected: not in the driver's language"}}},
      {.name = "english in portuguese",
       .portuguese = true,
       .server_text = "Keep pushing, you are quick.",
       .log = {{"Keep pushing, you are quick.", "rejected: not in the driver's language"}}},
      {.name = "defend from the car ahead",
       .server_text = "Defend from {driver_ahead}.",
       .log = {{"Defend from {driver_ahead}.", "rejected: gap next to the wrong car"}}},
      {.name = "pt, defend from the car ahead",
       .portuguese = true,
       .server_text = "Defende do {driver_ahead}.",
       .log = {{"Defende do {driver_ahead}.", "rejected: gap next to the wrong car"}}},
      {.name = "best delta without a comparison",
       .server_text = "{best_delta_behind} off {best_lap}.",
       .log = {{"{best_delta_behind} off {best_lap}.", "rejected: gap next to the wrong car"}}},
      {.name = "corner of another track",
       .server_text = "Brake late into Eau Rouge.",
       .facts = corners,
       .log = {{"Brake late into Eau Rouge.", "rejected: corner from another track"}}},
      {.name = "corner of this track",
       .server_text = "Brake late into the chicane.",
       .facts = corners,
       .want = "Brake late into the chicane."},
      {.name = "last lap called the best",
       .server_text = "Your best, {last_lap}.",
       .text = "Your best {last_lap}.",
       .facts = laps,
       .log = {{"Your best, {last_lap}.", "rejected: last lap called the best"}}},
  });
}

// With a gain on record, a typed name that matches the car behind is silently turned into its
// placeholder, but claiming to have passed the car ahead is still refused. With no gain, the pass
// clause is cut and the rest capitalised: "Passed Whitaker, great move!" becomes "Great move!",
// its exclamation mark showing that the working text was edited. If nothing else is left, the line
// is rejected under a different reason.
TEST(line_rules_whole_line, cars_and_passes_are_grounded_in_place) {
  const Facts behind{{"driver_behind", "Edvin Vidrel"}, {"drivers", "Edvin Vidrel"}};
  const MoveCall gain{190, true};
  expect_rows({
      {.name = "the name becomes the car behind",
       .server_text = "Passed Vidrel.",
       .facts = behind,
       .last_move_call = gain,
       .want = "Passed {driver_behind}."},
      {.name = "the car ahead still ahead",
       .server_text = "You passed {driver_ahead}.",
       .last_move_call = gain,
       .log = {{"You passed {driver_ahead}.", "rejected: pass said against the class order"}}},
      {.name = "no place gain called",
       .server_text = "Passed Whitaker, great move.",
       .text = "Passed Whitaker, great move!",
       .want = "Great move!",
       .log = {{"Passed Whitaker, great move.", "pass said the way the class order shows"}}},
      {.name = "pt, the pass goes, the praise stays",
       .portuguese = true,
       .server_text = "Passou o Whitaker, boa.",
       .want = "Boa.",
       .log = {{"Passou o Whitaker, boa.", "pass said the way the class order shows"}}},
      {.name = "pt, no place gain called",
       .portuguese = true,
       .server_text = "Passou o Whitaker!",
       .log = {{"Passou o Whitaker!", "rejected: pass said against the class order"}}},
  });
}

// Formation and countdown count as before the start. A full-course yellow doesn't, and a missing
// phase blocks nothing, so gap talk survives when the phase is unknown.
TEST(line_rules_whole_line, gap_talk_waits_for_the_start) {
  const std::string_view gap = "Gap to the car ahead is {gap_ahead}.";
  const std::string_view reason = "rejected: gap talk before the start";
  expect_rows({
      {.name = "before the green",
       .server_text = gap,
       .facts = {{"phase", "formation"}},
       .log = {{gap, reason}}},
      {.name = "best delta before the green",
       .server_text = "{best_delta_ahead} quicker than the car ahead.",
       .facts = {{"phase", "countdown"}},
       .log = {{"{best_delta_ahead} quicker than the car ahead.", reason}}},
      {.name = "full-course yellow",
       .server_text = gap,
       .facts = {{"phase", "full_course_yellow"}},
       .want = gap},
      {.name = "green", .server_text = gap, .facts = {{"phase", "green"}}, .want = gap},
      {.name = "no phase", .server_text = gap, .want = gap},
      {.name = "pt, before the green",
       .portuguese = true,
       .server_text = "Diferença {gap_ahead}.",
       .facts = {{"phase", "formation"}},
       .log = {{"Diferença {gap_ahead}.", reason}}},
  });
}

// Damage counts as already said only if a damage line was spoken after damage_t: one at 105
// follows the hit at 100, one at 95 comes before it and doesn't count. The repeated sentence is
// cut without a log entry if something useful remains. A box call or {gap_ahead} is useful enough;
// a sentence whose only placeholder is {driver_ahead} is not, and the whole line goes.
TEST(line_rules_whole_line, damage_is_said_once) {
  const Facts hit{{"damage_t", "100.0"}};
  const std::vector<SaidLine> heard{{105, "Front wing damage."}};
  const std::vector<SaidLine> heard_pt{{105, "Dano na asa dianteira."}};
  const std::string_view reason = "dropped: damage already said";
  expect_rows({
      {.name = "box sentence stays",
       .server_text = "Front wing damage. Box this lap.",
       .facts = hit,
       .said = heard,
       .want = "Box this lap."},
      {.name = "only damage talk",
       .server_text = "Front wing damage.",
       .facts = hit,
       .said = heard,
       .log = {{"Front wing damage.", reason}}},
      {.name = "a fact placeholder stays",
       .server_text = "Front wing damage. Gap {gap_ahead}.",
       .facts = hit,
       .said = heard,
       .want = "Gap {gap_ahead}."},
      {.name = "a car's name is no fact",
       .server_text = "Front wing damage. Watch {driver_ahead}.",
       .facts = hit,
       .said = heard,
       .log = {{"Front wing damage. Watch {driver_ahead}.", reason}}},
      {.name = "said before the damage",
       .server_text = "Front wing damage.",
       .facts = hit,
       .said = {{95, "Front wing damage."}},
       .want = "Front wing damage."},
      {.name = "no damage_t",
       .server_text = "Front wing damage.",
       .said = heard,
       .want = "Front wing damage."},
      {.name = "pt, box sentence stays",
       .portuguese = true,
       .server_text = "Dano na asa. Box nessa volta.",
       .facts = hit,
       .said = heard_pt,
       .want = "Box nessa volta."},
      {.name = "pt, only damage talk",
       .portuguese = true,
       .server_text = "Asa danificada.",
       .facts = hit,
       .said = heard_pt,
       .log = {{"Asa danificada.", reason}}},
  });
}

// Works from what was said, with no damage_t in the facts. At now_s 200, damage spoken at 170 is
// 30 s old and blocks the claim; at 140 it is exactly 60 s old and no longer does. "No damage."
// mentions damage but must not count as a report of it.
TEST(line_rules_whole_line, the_car_is_not_fine_a_minute_after_its_damage) {
  const std::vector<SaidLine> heard{{170, "Front wing damage."}};
  // Two reasons for one rule: this one when nothing is left of the line, the next when the
  // remaining sentences are kept. Unlike the repeated-damage cut, this cut is logged.
  const std::string_view drop = "dropped: the car said fine a minute after its damage";
  const std::string_view cut = "cut: the car said fine a minute after its damage";
  expect_rows({
      {.name = "fine sentence cut",
       .server_text = "Car looks fine. Keep pushing.",
       .said = heard,
       .want = "Keep pushing.",
       .log = {{"Car looks fine. Keep pushing.", cut}}},
      {.name = "only fine",
       .server_text = "Car looks fine.",
       .said = heard,
       .log = {{"Car looks fine.", drop}}},
      {.name = "damage a minute ago",
       .server_text = "Car looks fine.",
       .said = {{140, "Front wing damage."}},
       .want = "Car looks fine."},
      {.name = "no damage was said",
       .server_text = "Car looks fine.",
       .said = {{170, "No damage."}},
       .want = "Car looks fine."},
      {.name = "pt, only fine",
       .portuguese = true,
       .server_text = "O carro tá bom.",
       .said = {{170, "Dano na asa."}},
       .log = {{"O carro tá bom.", drop}}},
  });
}

// A lost place or an incident fact each trigger the rule on their own. Only the attack sentence
// goes, and silently; an entry is written just when nothing else remains.
TEST(line_rules_whole_line, no_attack_right_after_an_incident) {
  const std::string_view drop = "dropped: attack call right after an incident";
  expect_rows({
      {.name = "attack sentence goes silently",
       .server_text = "Attack {driver_ahead}. Keep pushing.",
       .facts = {{"places_lost", "1"}},
       .want = "Keep pushing."},
      {.name = "only attack",
       .server_text = "Attack him now.",
       .facts = {{"incident", "yes"}},
       .log = {{"Attack him now.", drop}}},
      {.name = "no incident", .server_text = "Attack him now.", .want = "Attack him now."},
      {.name = "pt, only attack",
       .portuguese = true,
       .server_text = "Ataca ele agora.",
       .facts = {{"incident", "yes"}},
       .log = {{"Ataca ele agora.", drop}}},
  });
}

// The incident fact makes the attack rule remove "Attack now." first, and that cut triggers a
// second look at the remainder. "He is closing." then names no car, so it goes too. The entries
// quote the text left by the first cut rather than the server's full line, so the order of these
// two steps shows in the log.
TEST(line_rules_whole_line, what_a_memory_cut_left_is_judged_again) {
  const Facts incident{{"incident", "yes"}};
  expect_rows({
      {.name = "a pronoun with no car left",
       .server_text = "Attack now. He is closing.",
       .facts = incident,
       .log = {{"He is closing.", "dropped: a cut left nothing to stand on"}}},
      {.name = "part of it stands",
       .server_text = "Attack now. He is closing. Gap {gap_ahead}.",
       .facts = incident,
       .want = "Gap {gap_ahead}.",
       .log = {{"He is closing. Gap {gap_ahead}.",
                "cut: what a cut left had nothing to stand on"}}},
  });
}

// The rivals fact decides: the surname alone is enough to match Kai Brandt, while a car that isn't
// in the list may be given way to.
TEST(line_rules_whole_line, no_yielding_to_a_class_rival) {
  const std::string_view reason = "rejected: told to yield to a class rival";
  const Facts rivals{{"rivals", "Kai Brandt"}};
  expect_rows({
      {.name = "give way",
       .server_text = "Give way to Brandt.",
       .facts = rivals,
       .log = {{"Give way to Brandt.", reason}}},
      {.name = "another car",
       .server_text = "Give way to the prototype.",
       .facts = rivals,
       .want = "Give way to the prototype."},
      {.name = "pt, dá passagem",
       .portuguese = true,
       .server_text = "Dá passagem pro Brandt.",
       .facts = rivals,
       .log = {{"Dá passagem pro Brandt.", reason}}},
  });
}

// The single expected entry is the point: the yield would be refused on its own, so a second entry
// would mean that rules went on after the race-over refusal.
TEST(line_rules_whole_line, the_first_refusal_ends_the_run) {
  // Over, proactive, and yielding to a rival: only the first rule speaks.
  expect_whole_line({.name = "race over and a yield",
                     .server_text = "Give way to Brandt.",
                     .facts = {{"rivals", "Kai Brandt"}},
                     .proactive = true,
                     .race_over = true,
                     .log = {{"Give way to Brandt.", kRaceOver}}});
}

TEST(line_rules_whole_line, switched_off_rules_are_skipped) {
  // A named local, so that it lives until the rows have run; an unnamed temporary would be
  // destroyed at the end of its own statement, before expect_rows starts.
  InstalledSwitches off{
      {"s3.example_names", false}, {"s1.no_ok_after_damage", false}, {"pe.cut_rejudge", false}};
  // Each row would be cut or refused with its switch on. In the last one the attack rule is still
  // active and removes "Attack now."; only the second look is off, so "He is closing." stays, with
  // nothing logged.
  expect_rows({
      {.name = "example surname",
       .server_text = "Becker is closing.",
       .facts = {{"rivals", "Kai Halden"}},
       .want = "Becker is closing."},
      {.name = "fine after damage",
       .server_text = "Car looks fine.",
       .said = {{170, "Front wing damage."}},
       .want = "Car looks fine."},
      {.name = "no re-judging",
       .server_text = "Attack now. He is closing.",
       .facts = {{"incident", "yes"}},
       .want = "He is closing."},
  });
}

}  // namespace
}  // namespace wendivalo::engine
