/*
 * Checks the final-check steps that rewrite, cut, join or drop a picked line just before it is
 * said, with place calls as the main subject. Each case fills a Scene with a line, facts and guard
 * state, and run_step plays a single step on its own copy of it. The Outcome then shows whether
 * the line was kept, the working text, the line and the state after the step. The clock is fixed,
 * so ages are set by subtracting from it, and rows sit on both sides of many time limits. Most
 * cases also compare the whole guard log, so an extra or differently worded entry fails too.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/review/final_check.h"
#include "engine/guard/text/derived_facts.h"

namespace wendivalo::engine {
namespace {

// The time the step sees as now. An event is given an age by storing kPlaceNow minus that age:
// heard 60 s ago is stored as 940.
constexpr double kPlaceNow = 1000;

using Step = bool (*)(FinalCheckRun&);

// One picked line with the facts and guard state it is checked against.
struct Scene {
  GuardState state = guard_state_new(false);
  QueuedLine line{};
  Facts facts{};
  std::string flag = "green";
  bool multiclass = false;
  std::optional<std::string> working{};  // the working text a later step gets; else the line's
};

// The line and the working text are kept apart because steps differ in what they change:
// final_check_line_rewrites edits line.text, while the gap, once and repeat steps edit the working
// text and can leave the template in line.text as it was.
struct Outcome {
  bool kept = true;
  std::string text;  // the working text after the step
  QueuedLine line;
  GuardState state;
};

// Takes the scene by value, so the step changes a copy. The caller's scene stays as it was set up,
// which lets a test compare the result with scene.line and run the same scene again after changing
// one field.
Outcome run_step(Step step, Scene scene) {
  // Built from the copied facts and declared before the run, so it is there for as long as the
  // step uses it.
  const DerivedFacts derived{scene.facts};
  FinalCheckRun run{.state = scene.state,
                    .now_s = kPlaceNow,
                    .line = scene.line,
                    .multiclass = scene.multiclass,
                    .flag = scene.flag,
                    .facts = scene.facts,
                    .derived = derived,
                    .book = phrase_book_for(scene.state.portuguese)};
  // Set after the aggregate is built: a scene with a working text starts from that, the others
  // from the line's own text, placeholders included.
  run.text = scene.working.value_or(scene.line.text);
  // The step has to run before anything is moved out. Its changes to the line and the state are
  // read back from scene, and its text from run.
  const bool kept = step(run);
  std::string text = run.text;
  return Outcome{kept, std::move(text), std::move(scene.line), std::move(scene.state)};
}

// The line is one second old and has 30 s left, so by default it is fresh and unexpired. Tests
// about waiting lines overwrite made_at afterwards.
QueuedLine line_of(std::string text, std::string kind = "brain") {
  QueuedLine line;
  line.text = std::move(text);
  line.kind = std::move(kind);
  line.made_at = kPlaceNow - 1;
  line.expires_at = kPlaceNow + 30;
  return line;
}

// The full log expected after a drop or a cut that records only one text. It is compared as a
// whole vector, so it also proves that the step logged nothing else.
std::vector<GuardLogEntry> one_entry(std::string tag, std::string reason) {
  return {GuardLogEntry{std::move(tag), std::move(reason), kPlaceNow}};
}

// A rewrite logged with the text before and after it.
std::vector<GuardLogEntry> one_rewrite(std::string before, std::string after, std::string reason) {
  return {GuardLogEntry{std::move(before), std::move(reason), kPlaceNow, std::move(after)}};
}

// A bare place call turns into the move when the place heard before differs from the class_place
// fact. A smaller number is a gain: 9 to 7 is kPlaceGained, 9 to 11 is kPlaceLost. The new text
// has the number written in, not the placeholder.
TEST(final_check_line_rewrites, a_bare_place_heard_otherwise_becomes_the_move) {
  struct Row {
    const char* heard;
    const char* place;
    const char* flag;
    bool multiclass;
    std::string text;  // the line's text after the step; "" for unchanged
    std::uint8_t move;
  };
  // The same gain from 9 to 6 is worded by the situation: "Nice move" under green, the plain "Up
  // to P6." under a full course yellow, and "in class" added for multiclass. A place must read as
  // a whole number: "+9" works as 9, while "-9", "9a" and "256" on the heard side, or "256" as the
  // fact, leave the line alone.
  const Row rows[] = {
      {"9", "7", "green", false, "Moved up, P7.", kPlaceGained},
      {"9", "6", "green", false, "Nice move, P6.", kPlaceGained},
      {"9", "6", "full_course_yellow", false, "Up to P6.", kPlaceGained},
      {"9", "11", "green", false, "Dropped to P11.", kPlaceLost},
      {"9", "6", "green", true, "Nice move, P6 in class.", kPlaceGained},
      {"+9", "6", "green", false, "Nice move, P6.", kPlaceGained},
      {"-9", "6", "green", false, "", kNoPlaceMove},
      {"9a", "6", "green", false, "", kNoPlaceMove},
      {"256", "6", "green", false, "", kNoPlaceMove},
      {"9", "256", "green", false, "", kNoPlaceMove},
      {"6", "6", "green", false, "", kNoPlaceMove},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.heard) + " -> " + row.place + " " + row.flag);
    Scene scene{.line = line_of("P{class_place}."), .facts = {{"class_place", row.place}}};
    scene.state.place_heard = TimedText{kPlaceNow - 60, row.heard};
    scene.flag = row.flag;
    scene.multiclass = row.multiclass;
    const Outcome out = run_step(final_check_line_rewrites, scene);
    ASSERT_TRUE(out.kept);
    // An unchanged row compares the whole line, so the move and the place said must be untouched
    // as well as the text.
    if (row.text.empty()) {
      EXPECT_EQ(out.line, scene.line);
      continue;
    }
    EXPECT_EQ(out.line.text, row.text);
    EXPECT_EQ(out.line.place_move, row.move);
    EXPECT_EQ(out.line.place_said, row.place);
    EXPECT_EQ(out.state.log, one_rewrite("P{class_place}.", row.text,
                                         "rewritten: a bare place said as the move to it"));
  }
  // Only a brain line, and only a bare place ("P4 in class." is one).
  Scene fallback{.line = line_of("P{class_place}.", "fallback"), .facts = {{"class_place", "6"}}};
  // Heard 9 and holding 6 would be rewritten for a brain line, as the table shows, so the kind
  // "fallback" is what stops it here.
  fallback.state.place_heard = TimedText{kPlaceNow - 60, "9"};
  EXPECT_EQ(run_step(final_check_line_rewrites, fallback).line, fallback.line);
  Scene longer = fallback;
  // line_of gives the kind "brain" again, which leaves the extra words as the reason the line
  // stays.
  longer.line = line_of("P{class_place}, keep pushing.");
  EXPECT_EQ(run_step(final_check_line_rewrites, longer).line, longer.line);
  Scene in_class = fallback;
  // The copy still holds the fact "6" and the heard place "9". The result is P6 and not P4, so the
  // number comes from the fact and not from the digits in the text. "in class" goes too, as the
  // scene is not multiclass.
  in_class.line = line_of("P4 in class.");
  EXPECT_EQ(run_step(final_check_line_rewrites, in_class).line.text, "Nice move, P6.");
}

// The window after a lap is open at its end: 11.9 s still adds the words, 12 s does not. The first
// placeholder gets them and the second does not, a text that already says "for now" is left alone,
// and so is a literal "P4." without the placeholder.
TEST(final_check_line_rewrites, a_place_in_qualifying_is_for_now_just_after_a_lap) {
  const InstalledSwitches on{{"s3.place_for_now", true}};
  struct Row {
    double lap_age_s;
    const char* session;
    bool portuguese;
    std::string text;
    std::string want;
  };
  const std::string two = "P{class_place} on this lap. P{class_place} holds.";
  const Row rows[] = {
      {11.9, "qualifying", false, two, "P{class_place} for now on this lap. P{class_place} holds."},
      {11.9, "qualifying", true, two,
       "P{class_place} por enquanto on this lap. P{class_place} holds."},
      {12, "qualifying", false, two, two},
      {5, "race", false, two, two},
      {5, "qualifying", false, "P{class_place} for now.", "P{class_place} for now."},
      {5, "qualifying", false, "P4.", "P4."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text + " " + std::to_string(row.lap_age_s));
    Scene scene{.line = line_of(row.text, "fallback"), .facts = {{"session_kind", row.session}}};
    scene.state.portuguese = row.portuguese;
    scene.state.lap_changed_at = kPlaceNow - row.lap_age_s;
    const Outcome out = run_step(final_check_line_rewrites, scene);
    EXPECT_EQ(out.line.text, row.want);
    if (row.want == row.text) {
      EXPECT_TRUE(out.state.log.empty());
    } else {
      EXPECT_EQ(out.state.log,
                one_rewrite(row.text, row.want, "rewritten: a place just after a lap is for now"));
    }
  }
  // No lap time is set here, so being in qualifying is not enough on its own.
  Scene no_lap{.line = line_of(two, "fallback"), .facts = {{"session_kind", "qualifying"}}};
  EXPECT_EQ(run_step(final_check_line_rewrites, no_lap).line.text, two);
  const InstalledSwitches off{{"s3.place_for_now", false}};
  // One second after a lap is well inside the window, so it is the switch being off that keeps the
  // text.
  no_lap.state.lap_changed_at = kPlaceNow - 1;
  EXPECT_EQ(run_step(final_check_line_rewrites, no_lap).line.text, two);
}

// A place written as a bare number is refreshed when the fact has moved on from place_said. With 7
// said and 5 held, the separate 7s at the start and the end become 5, while the 7 inside "P7",
// "75" and "17" is part of a longer word and stays.
TEST(final_check_line_rewrites, the_place_written_is_made_the_place_held_now) {
  const InstalledSwitches on{{"w2.place_settled", true}};
  Scene scene{.line = line_of("7 of them, P7, 75 points, 17 laps, now 7", "fallback"),
              .facts = {{"class_place", "5"}}};
  scene.line.place_said = "7";
  Outcome out = run_step(final_check_line_rewrites, scene);
  EXPECT_EQ(out.line.text, "5 of them, P7, 75 points, 17 laps, now 5");
  EXPECT_EQ(out.line.place_said, "5");
  EXPECT_EQ(out.state.log, one_rewrite(scene.line.text, out.line.text,
                                       "rewritten: the place refreshed to the one held now"));

  // Nothing standalone: the line and its place stay.
  scene.line.text = "P7, 75 points.";
  // The first run changed its own copy, so place_said is still "7" here. Comparing the whole line
  // shows that it is not moved to "5" when no number in the text was replaced.
  EXPECT_EQ(run_step(final_check_line_rewrites, scene).line, scene.line);
  // The placeholder speaks for itself.
  scene.line.text = "P{class_place}, 7 to go.";
  // The 7 in "7 to go" stands alone and would match, but it counts something else. A line with the
  // placeholder is skipped as a whole, so that number survives.
  EXPECT_EQ(run_step(final_check_line_rewrites, scene).line, scene.line);
  // Same place, or no place fact.
  scene.line.text = "7 of them.";
  scene.facts = {{"class_place", "7"}};
  EXPECT_EQ(run_step(final_check_line_rewrites, scene).line, scene.line);
  scene.facts = {};
  EXPECT_EQ(run_step(final_check_line_rewrites, scene).line, scene.line);
}

// The rule that made a line is found in its why field, not in its text. A contact rule is matched
// by how it begins, so "contact_hit" counts and "contac" does not, while "blue_flags" is not taken
// for "blue_flag". Both limits are open: a rewind 7.9 s ago drops the line and 8 s does not; a
// faster-car call does so at 9.9 s and not at 10 s.
TEST(final_check_line_rewrites, a_maker_reason_the_race_undid_drops_the_line) {
  const InstalledSwitches on{{"rv.rewind_contact", true}, {"w2.traffic_once", true}};
  struct Row {
    const char* why;
    std::optional<double> rewind_age_s;
    std::optional<double> faster_call_age_s;
    const char* reason;  // "": kept
  };
  const Row rows[] = {
      {"rule: contact", 7.9, {}, "dropped: a hit the rewind undid"},
      {"rule: contact_hit", 0, {}, "dropped: a hit the rewind undid"},
      {"rule: contact", 8, {}, ""},
      {"rule: contact", {}, {}, ""},
      {"rule: contac", 1, {}, ""},
      {"rule: blue_flag", {}, 9.9, "dropped: the spotter just called the faster car"},
      {"rule: blue_flag", {}, 10, ""},
      {"rule: blue_flags", {}, 1, ""},
      {"rule: blue_flag", {}, {}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Scene scene{.line = line_of("Contact there, all OK?", "fallback")};
    scene.line.why = row.why;
    // Without an age the time stays unset, which covers the case where no rewind has happened at
    // all.
    if (row.rewind_age_s) scene.state.rewind_at = kPlaceNow - *row.rewind_age_s;
    if (row.faster_call_age_s)
      scene.state.urgent_faster_call_at = kPlaceNow - *row.faster_call_age_s;
    const Outcome out = run_step(final_check_line_rewrites, scene);
    EXPECT_EQ(out.kept, std::string_view(row.reason).empty());
    if (!out.kept) {
      EXPECT_EQ(out.state.log, one_entry(scene.line.text, row.reason));
    }
  }
}

// A line that announces a move is checked once more against the place last heard. If the direction
// has turned, it is reworded even when fresh and even for a brain line: 5 heard and 6 held makes a
// gain into "Down to". If the direction still fits, age decides for a fallback line: 3 s leaves
// it, 6 s words it afresh. A brain line going the same way is left even after 30 s.
TEST(final_check_line_rewrites, a_place_change_is_judged_again_against_the_place_heard) {
  struct Row {
    const char* what;
    const char* kind;
    std::uint8_t move;
    double age_s;
    std::optional<std::string> heard;
    std::optional<std::string> fact;
    bool stale_plain;
    std::string want;  // "": unchanged
    std::uint8_t want_move;
  };
  // The first two rows differ in the switch alone. With 7 heard and 7 held there is no move left
  // to tell, so the old line becomes the plain place and loses its move; with the switch off it is
  // still worded as a gain. Where the fact is missing, place_said stands in for it: 6 said against
  // 5 heard is a loss.
  const Row rows[] = {
      {"heard unchanged, old", "fallback", kPlaceGained, 8.5, "7", "7", true, "P{class_place} now.",
       kNoPlaceMove},
      {"heard unchanged, old, plain off", "fallback", kPlaceGained, 8.5, "7", "7", false,
       "Moved up, P{class_place}.", kPlaceGained},
      {"heard unchanged, fresh", "fallback", kPlaceGained, 3, "6", "6", true, "", kPlaceGained},
      {"lost since", "fallback", kPlaceGained, 2, "5", "6", true, "Down to P{class_place}.",
       kPlaceLost},
      {"gained since", "fallback", kPlaceLost, 2, "9", "6", true, "Up to P{class_place}.",
       kPlaceGained},
      {"same way, fresh", "fallback", kPlaceGained, 3, "9", "6", true, "", kPlaceGained},
      {"nothing heard, old",
       "fallback",
       kPlaceGained,
       6,
       {},
       "6",
       true,
       "Up to P{class_place}.",
       kPlaceGained},
      {"brain, same way, old", "brain", kPlaceGained, 30, "9", "6", true, "", kPlaceGained},
      {"brain, the other way", "brain", kPlaceGained, 1, "5", "6", true, "Down to P{class_place}.",
       kPlaceLost},
      {"no place fact",
       "brain",
       kPlaceGained,
       1,
       "5",
       {},
       true,
       "Down to P{class_place}.",
       kPlaceLost},
      {"no place at all", "fallback", kPlaceGained, 30, "5", "x", true, "", kPlaceGained},
      {"no place change", "fallback", kNoPlaceMove, 30, "5", "6", true, "", kNoPlaceMove},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Made inside the loop because the switch value differs from row to row; it ends with the row.
    const InstalledSwitches switches{{"s3.stale_move_plain", row.stale_plain}};
    Scene scene{.line = line_of("Great move!", row.kind)};
    scene.line.made_at = kPlaceNow - row.age_s;
    scene.line.place_move = row.move;
    scene.line.place_said = "6";
    if (row.heard) scene.state.place_heard = TimedText{kPlaceNow - 30, *row.heard};
    if (row.fact) scene.facts.emplace("class_place", *row.fact);
    // The "x" row is meant to have no usable place, so the said place has to go as well; otherwise
    // it would stand in for the fact, as in the row without one.
    if (row.fact && *row.fact == "x") scene.line.place_said.reset();
    // Keeps the said place equal to the fact, so these rows test the move and not a place that
    // changed in between.
    if (row.fact && *row.fact == "7") scene.line.place_said = "7";
    const Outcome out = run_step(final_check_line_rewrites, scene);
    EXPECT_EQ(out.line.text, row.want.empty() ? scene.line.text : row.want);
    EXPECT_EQ(out.line.place_move, row.want_move);
    if (row.want.empty()) {
      EXPECT_TRUE(out.state.log.empty());
    } else {
      // The expected reason follows from the move left on the line: a line said as the plain place
      // has none, a reworded one keeps or turns its direction.
      const char* reason = row.want_move == kNoPlaceMove
                               ? "rewritten: a move that waited, said as the place"
                               : "rewritten: the move worded afresh for the place held now";
      EXPECT_EQ(out.state.log, one_rewrite(scene.line.text, row.want, reason));
    }
  }
}

// A gain call that names the car passed still has news when it is late, so at 8.5 s it stays where
// a nameless gain becomes "P{class_place} now." That needs own_gain_call and a place no worse than
// the one heard: with 5 held, hearing 5 or 7 is fine, but hearing 4 means the place was lost again
// and the call turns into a drop.
TEST(final_check_line_rewrites, a_pass_call_keeps_its_pass_while_the_place_holds) {
  struct Row {
    const char* what;
    const char* text;
    bool own_gain;
    double age_s;
    std::optional<std::string> heard;
    std::string want;  // "": unchanged
  };
  const Row rows[] = {
      {"waited 8.5 s, the place heard", "Passed Lima. Nice move, P{class_place}.", true, 8.5, "5",
       ""},
      {"waited 6 s, nothing heard", "Passed Lima. Nice move, P{class_place}.", true, 6, {}, ""},
      {"gained again since", "Passed Lima. Nice move, P{class_place}.", true, 9, "7", ""},
      {"in Portuguese", "Você passou o Lima. Boa, P{class_place}.", true, 8.5, "5", ""},
      {"lost since: no longer true", "Passed Lima. Nice move, P{class_place}.", true, 2, "4",
       "Dropped to P{class_place}."},
      {"a nameless gain", "Nice move, P{class_place}.", true, 8.5, "5", "P{class_place} now."},
      {"not the race's own call", "Passed Lima. Nice move, P{class_place}.", false, 8.5, "5",
       "P{class_place} now."},
  };
  const InstalledSwitches switches{{"s3.stale_move_plain", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scene scene{.line = line_of(row.text, "fallback")};
    // The language is taken from the row's own text, so the Portuguese pass is checked with the
    // Portuguese phrase book.
    scene.state.portuguese = std::string_view(row.text).starts_with("Você");
    scene.line.made_at = kPlaceNow - row.age_s;
    scene.line.place_move = kPlaceGained;
    scene.line.own_gain_call = row.own_gain;
    scene.line.place_said = "5";
    if (row.heard) scene.state.place_heard = TimedText{kPlaceNow - 3, *row.heard};
    scene.facts.emplace("class_place", "5");
    const Outcome out = run_step(final_check_line_rewrites, scene);
    if (row.want.empty()) {
      EXPECT_EQ(out.line.text, scene.line.text);
      EXPECT_EQ(out.line.place_move, kPlaceGained);
      EXPECT_TRUE(out.state.log.empty());
    } else {
      EXPECT_EQ(out.line.text, row.want);
    }
  }
}

// While crawling, a clause with a gap placeholder is cut and the next one gets a capital: "Gap
// {gap_ahead}, keep it tidy." leaves "Keep it tidy." If the gap is all the line has, the line is
// dropped. Either way the log holds the full template.
TEST(final_check_crawl_gaps, gap_clauses_go_while_we_crawl) {
  const InstalledSwitches on{{"s3.no_gap_crawling", true}};
  Scene scene{.line = line_of("Gap {gap_ahead}, keep it tidy.")};
  scene.state.crawling = true;
  Outcome out = run_step(final_check_crawl_gaps, scene);
  EXPECT_TRUE(out.kept);
  EXPECT_EQ(out.text, "Keep it tidy.");
  EXPECT_EQ(out.line.text, scene.line.text);  // the template stays
  EXPECT_EQ(out.state.log, one_entry(scene.line.text, "gap cut: we crawl"));

  scene.line.text = "He is {gap_change_behind} closer.";
  out = run_step(final_check_crawl_gaps, scene);
  EXPECT_FALSE(out.kept);
  EXPECT_EQ(out.state.log, one_entry(scene.line.text, "dropped: a gap while we crawl"));

  // The working text starts as the line's, whatever a step had before.
  scene.working = "stale";
  scene.line.text = "Keep it tidy.";
  out = run_step(final_check_crawl_gaps, scene);
  EXPECT_EQ(out.text, "Keep it tidy.");
  EXPECT_TRUE(out.state.log.empty());

  // The working text is still "stale", so this also shows the copy being made when we are not
  // crawling, with the gap left in.
  scene.state.crawling = false;
  scene.line.text = "Gap {gap_ahead}.";
  out = run_step(final_check_crawl_gaps, scene);
  EXPECT_EQ(out.text, "Gap {gap_ahead}.");
  EXPECT_TRUE(out.state.log.empty());
}

// The talk is judged against space_ahead_s, with 5 s as an open limit: 4.9 drops the line, 5 keeps
// it. A value that is not a plain number, such as "4,9" or "x", keeps the line, and so does a
// missing fact.
TEST(final_check_clean_air, clean_air_talk_goes_once_a_car_is_close_ahead) {
  struct Row {
    const char* space;
    const char* text;
    bool kept;
  };
  const Row rows[] = {
      {"4.9", "Clean air now, push.", false},
      {"4.9", "Ar limpo, acelera.", false},
      {"4.9", "Pista limpa.", false},
      {"5", "Clean air now, push.", true},
      {"4,9", "Clean air now, push.", true},
      {"x", "Clean air now, push.", true},
      {"2", "Push now.", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.space) + " " + row.text);
    Scene scene{.line = line_of("{template}"), .facts = {{"space_ahead_s", row.space}}};
    // The template has no clean-air words in it, so a drop can come only from the working text.
    // The log entry carries that text too.
    scene.working = row.text;
    const Outcome out = run_step(final_check_clean_air, scene);
    EXPECT_EQ(out.kept, row.kept);
    if (!row.kept) {
      EXPECT_EQ(out.state.log, one_entry(row.text, "dropped: no longer clean air"));
    }
  }
  Scene no_fact{.line = line_of("Clean air now.")};
  EXPECT_TRUE(run_step(final_check_clean_air, no_fact).kept);
}

// Once the class has been said within 600 s, the words are removed wherever they occur in the
// line, and the rest stays. The limit is open: 599 s cuts, 600 s does not. The search in what was
// heard minds capitals, so "In Class" does not count as said.
TEST(final_check_once_rules, in_class_is_said_once_in_ten_minutes) {
  struct Row {
    bool portuguese;
    double heard_age_s;
    const char* heard;
    const char* text;
    const char* want;
  };
  const Row rows[] = {
      {false, 599, "P4 in class.", "Up to P3 in class. P3 in class now.", "Up to P3. P3 now."},
      {false, 600, "P4 in class.", "Up to P3 in class.", "Up to P3 in class."},
      {false, 10, "P4 In Class.", "Up to P3 in class.", "Up to P3 in class."},
      {true, 10, "P4 na classe.", "Subimos pra P3 na classe.", "Subimos pra P3."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Scene scene{.line = line_of(row.text)};
    scene.state.portuguese = row.portuguese;
    scene.state.said.push_back({kPlaceNow - row.heard_age_s, row.heard});
    const Outcome out = run_step(final_check_once_rules, scene);
    EXPECT_TRUE(out.kept);
    EXPECT_EQ(out.text, row.want);
    if (std::string_view(row.want) == row.text) {
      EXPECT_TRUE(out.state.log.empty());
    } else {
      EXPECT_EQ(out.state.log,
                one_rewrite(row.text, row.want, "rewritten: the class said once already"));
    }
  }
}

// The question alone is cut and the rest of the line is still said; the point in 1.2 does not end
// a sentence. If nothing is left, the line is dropped. Other wording counts as the same question:
// "All good?" goes because "You OK?" was heard.
TEST(final_check_once_rules, the_driver_is_asked_if_he_is_ok_once) {
  Scene scene{.line = line_of("You OK? Gap is 1.2.")};
  scene.state.said.push_back({kPlaceNow - 100, "Big hit. You OK?"});
  Outcome out = run_step(final_check_once_rules, scene);
  EXPECT_TRUE(out.kept);
  EXPECT_EQ(out.text, "Gap is 1.2.");
  EXPECT_EQ(out.state.log,
            one_rewrite("You OK? Gap is 1.2.", "Gap is 1.2.", "cut: already asked if OK"));

  scene.facts = {{"heavy_hit", "yes"}};  // then only the last minute counts
  out = run_step(final_check_once_rules, scene);
  EXPECT_EQ(out.text, "You OK? Gap is 1.2.");

  // Clearing the hit brings back the longer window, in which the question asked 100 s ago counts
  // again.
  scene.facts = {};
  scene.line.text = "All good?";
  out = run_step(final_check_once_rules, scene);
  EXPECT_FALSE(out.kept);
  EXPECT_EQ(out.state.log, one_entry("All good?", "dropped: already asked if OK"));

  // At 180 s the earlier question no longer counts, so the same line passes.
  scene.state.said.front().t_s = kPlaceNow - 180;
  EXPECT_TRUE(run_step(final_check_once_rules, scene).kept);
}

// Exact repeats are remembered longer than repeated news: the same words go after 300 s, while the
// same news in other words goes at 60 s and passes at 120 s. Urgent lines pass both checks. A
// changed number makes a line new, as with 4 laps to 3, but a gap moving from 1.2 to 1.4 is too
// small a change to count.
TEST(final_check_repeats, a_line_heard_word_for_word_or_as_the_same_news_goes) {
  const InstalledSwitches on{{"pe.name_news", true}};
  struct Row {
    const char* what;
    const char* heard;
    double heard_age_s;
    const char* text;
    bool urgent;
    const char* reason;  // "": kept
  };
  const Row rows[] = {
      {"word for word", "Tyres look good.", 300, "Tyres look good.", false,
       "dropped: already said"},
      {"word for word, urgent", "Tyres look good.", 300, "Tyres look good.", true, ""},
      {"same news", "The tyres look good now.", 60, "Tyres look good now.", false,
       "dropped: says what was just said"},
      {"same news, urgent", "The tyres look good now.", 60, "Tyres look good now.", true, ""},
      {"same news, long ago", "The tyres look good now.", 120, "Tyres look good now.", false, ""},
      {"a number changed", "Fuel for 4 laps now.", 60, "Fuel for 3 laps now.", false, ""},
      {"a gap within half a second", "Gap is 1.2 now.", 60, "Gap is 1.4 now.", false,
       "dropped: says what was just said"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scene scene{.line = line_of(row.text)};
    scene.line.urgent = row.urgent;
    scene.state.said.push_back({kPlaceNow - row.heard_age_s, row.heard});
    const Outcome out = run_step(final_check_repeats, scene);
    EXPECT_EQ(out.kept, std::string_view(row.reason).empty());
    if (!out.kept) {
      EXPECT_EQ(out.state.log, one_entry(row.text, row.reason));
    }
  }
  // The first final-lap call is news, however much it shares with a place call.
  for (const bool said_before : {false, true}) {
    SCOPED_TRACE(said_before);
    Scene scene{.line = line_of("Última volta, P12. Traz pra casa.")};
    scene.state.portuguese = true;
    // The flag alone decides here: the line is kept while the last lap has not been called, and
    // dropped as a repeat of the P12 call once it has.
    scene.state.last_lap_said = said_before;
    scene.state.said.push_back({kPlaceNow - 60, "Caímos pra P12."});
    EXPECT_EQ(run_step(final_check_repeats, scene).kept, !said_before);
  }
}

TEST(final_check_repeats, what_the_driver_asked_for_is_no_repeat) {
  const InstalledSwitches on{{"pe.name_news", true}};
  struct Row {
    const char* what;
    const char* heard;
    const char* text;
  };
  const Row rows[] = {
      {"the fallback again", "Don't have that yet.", "Don't have that yet."},
      {"an answer word for word", "Tyres look good.", "Tyres look good."},
      {"an answer with the same news", "The tyres look good now.", "Tyres look good now."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scene scene{.line = line_of(row.text, "answer")};
    // The asked flag lifts both repeat checks. The last row's texts are dropped at the same 60 s
    // in the table above, where the flag is not set.
    scene.line.asked = true;
    scene.state.said.push_back({kPlaceNow - 60, row.heard});
    const Outcome out = run_step(final_check_repeats, scene);
    EXPECT_TRUE(out.kept);
    EXPECT_TRUE(out.state.log.empty());
  }
}

// Tells a place the driver already knows from one that is news. A bare call of the place heard is
// dropped. In a longer line the sentence with the place is cut and the rest is said, if the place
// was heard only moments ago.
TEST(final_check_repeats, a_place_just_heard_is_not_said_again) {
  const InstalledSwitches on{{"s3.pass_once", true}};
  // A bare place call of the place heard.
  Scene scene{.line = line_of("P4.", "fallback")};
  scene.line.place_said = "4";
  scene.state.place_heard = TimedText{kPlaceNow - 60, "4"};
  Outcome out = run_step(final_check_repeats, scene);
  EXPECT_FALSE(out.kept);
  EXPECT_EQ(out.state.log, one_entry("P4.", "dropped: position already heard"));

  // Another place was heard: the line says it, and it becomes the place heard.
  scene.state.place_heard = TimedText{kPlaceNow - 60, "5"};
  out = run_step(final_check_repeats, scene);
  EXPECT_TRUE(out.kept);
  EXPECT_EQ(out.text, "P4.");
  // A line that gets through updates place_heard to its own place and the present time, which is
  // what later place calls are compared with.
  EXPECT_EQ(out.state.place_heard, (TimedText{kPlaceNow, "4"}));

  // Just heard: the move to it goes too, and the log says so.
  Scene move{.line = line_of("Great move, up to P{class_place} now! Push."),
             .facts = {{"class_place", "4"}}};
  // The line is made at 999 in both runs, so the time the place was heard decides: 995 cuts the
  // sentence, 980 leaves the whole line.
  move.state.place_heard = TimedText{kPlaceNow - 5, "4"};
  out = run_step(final_check_repeats, move);
  EXPECT_TRUE(out.kept);
  EXPECT_EQ(out.text, "Push.");
  EXPECT_EQ(out.state.log, one_rewrite(move.line.text, "Push.", "cut: position already heard"));
  // Heard a while after the line was made is no longer just heard.
  move.state.place_heard = TimedText{kPlaceNow - 20, "4"};
  EXPECT_EQ(run_step(final_check_repeats, move).text, move.line.text);
  // Without s3.pass_once a brain line with no place said is no place line.
  {
    // The braces end this override together with its scene.
    const InstalledSwitches off{{"s3.pass_once", false}};
    Scene bare{.line = line_of("P{class_place}."), .facts = {{"class_place", "4"}}};
    bare.state.place_heard = TimedText{kPlaceNow - 5, "4"};
    EXPECT_TRUE(run_step(final_check_repeats, bare).kept);
  }
  // A last-lap line is no place line.
  Scene last{.line = line_of("P{class_place}, {last_lap}."), .facts = {{"class_place", "4"}}};
  // Place and age match the scene that lost its sentence above, so the {last_lap} placeholder is
  // what keeps this one.
  last.state.place_heard = TimedText{kPlaceNow - 5, "4"};
  EXPECT_TRUE(run_step(final_check_repeats, last).kept);
}

// The text has no digits, so the place is known from place_said. The memory lasts just under 120
// s: 119.9 drops the line, 120 keeps it. A brain line passes even at 60 s.
TEST(final_check_repeats, a_place_already_said_goes_from_every_line_but_the_brains) {
  struct Row {
    const char* kind;
    double heard_age_s;
    bool kept;
  };
  const Row rows[] = {{"fallback", 60, false},
                      {"answer", 119.9, false},
                      {"fallback", 120, true},
                      {"brain", 60, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.kind) + " " + std::to_string(row.heard_age_s));
    Scene scene{.line = line_of("Holding fourth place.", row.kind)};
    scene.line.place_said = "4";
    scene.state.place_heard = TimedText{kPlaceNow - row.heard_age_s, "4"};
    const Outcome out = run_step(final_check_repeats, scene);
    EXPECT_EQ(out.kept, row.kept);
    if (!row.kept) {
      EXPECT_EQ(out.state.log,
                one_entry("Holding fourth place.", "dropped: position already said"));
    }
  }
}

TEST(final_check_repeats, a_short_place_line_gets_the_gap_of_a_close_fight) {
  const InstalledSwitches on{{"s3.gap_settled", true}, {"nr.phase_rules", true}};
  const Facts fight{{"gap_ahead", "0.8"}, {"driver_ahead", "Ana Souza"}, {"drivers", "Ana Souza"}};
  struct Row {
    const char* what;
    const char* text;
    const char* kind;
    std::optional<double> place_changed_age_s;
    const char* flag;
    bool clip;
    bool gap_added;
  };
  const Row rows[] = {
      {"bare place", "P5.", "brain", {}, "green", false, true},
      {"place settled", "P5.", "brain", 4, "green", false, true},
      {"place settling", "P5.", "brain", 3.9, "green", false, false},
      {"under the yellow", "P5.", "brain", {}, "full_course_yellow", false, false},
      {"an answer under the yellow", "P5.", "answer", {}, "full_course_yellow", false, true},
      {"with a clip", "P5.", "brain", {}, "green", true, false},
      {"no place", "Tyres are good.", "brain", {}, "green", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scene scene{.line = line_of(row.text, row.kind), .facts = fight};
    scene.flag = row.flag;
    if (row.clip) scene.line.clip = "p5";
    if (row.place_changed_age_s)
      scene.state.place_changed_at = kPlaceNow - *row.place_changed_age_s;
    const Outcome out = run_step(final_check_repeats, scene);
    EXPECT_TRUE(out.kept);
    EXPECT_EQ(out.text, row.gap_added ? std::string(row.text) + " Souza, 0.8 ahead." : row.text);
  }
  // A place change of up to five words counts; a sixth word does not.
  Scene move{.line = line_of("Up to P{class_place}, nice.", "fallback"), .facts = fight};
  // Marks the line as a place change, as it is more than a bare place. The words are counted in
  // the working text: "Up to P5, nice one." has five and gets the gap, though the template has
  // four.
  move.line.place_move = kPlaceGained;
  move.working = "Up to P5, nice one.";
  EXPECT_EQ(run_step(final_check_repeats, move).text, "Up to P5, nice one. Souza, 0.8 ahead.");
  move.working = "Up to P5, nice one there.";
  EXPECT_EQ(run_step(final_check_repeats, move).text, "Up to P5, nice one there.");
}

// Shows where the remembered place comes from. With the placeholder in the template the fact wins,
// so 7 is stored though 6 was said; without the fact, place_said is used.
TEST(final_check_repeats, the_place_said_becomes_the_place_heard) {
  Scene scene{.line = line_of("P{class_place} now.", "fallback"), .facts = {{"class_place", "7"}}};
  scene.line.place_said = "6";
  EXPECT_EQ(run_step(final_check_repeats, scene).state.place_heard, (TimedText{kPlaceNow, "7"}));
  scene.facts = {};
  scene.working = "P6 now.";
  EXPECT_EQ(run_step(final_check_repeats, scene).state.place_heard, (TimedText{kPlaceNow, "6"}));
  // No placeholder now, so the fact "7" is not what the driver hears and the 6 from place_said is
  // stored.
  scene.line.text = "Sixth now.";
  scene.facts = {{"class_place", "7"}};
  EXPECT_EQ(run_step(final_check_repeats, scene).state.place_heard, (TimedText{kPlaceNow, "6"}));
  // The working text still reads "P6 now.", yet nothing is stored: the place is not read out of
  // the spoken words.
  scene.line.place_said.reset();
  EXPECT_EQ(run_step(final_check_repeats, scene).state.place_heard, std::nullopt);
}

// A waiting line with the same kind and priority is added to the end of the picked one and leaves
// the queue, so it is not said a second time. Being made 30 s apart does not prevent it.
TEST(final_check_repeats, a_waiting_line_of_the_same_kind_joins_it) {
  Scene scene{.line = line_of("Gap is steady.")};
  scene.line.priority = Priority::engineer;
  QueuedLine partner = line_of("Tyres look good.");
  partner.priority = Priority::engineer;
  partner.made_at = scene.line.made_at - 30;  // another moment
  scene.state.queue.push_back(partner);
  Outcome out = run_step(final_check_repeats, scene);
  EXPECT_TRUE(out.kept);
  EXPECT_EQ(out.text, "Gap is steady. Tyres look good.");
  EXPECT_TRUE(out.state.queue.empty());

  // With a clip on the picked line nothing is joined, and the partner must stay in the queue or
  // its news would be lost.
  scene.line.clip = "gap";
  out = run_step(final_check_repeats, scene);
  EXPECT_EQ(out.text, "Gap is steady.");
  EXPECT_EQ(out.state.queue.size(), 1u);
}

}  // namespace
}  // namespace wendivalo::engine
