/*
 * Tests the last stage that turns a queued line into a CheckedLine, at two levels. The
 * final_check_finish tests go through Survivor, which starts a run, sets the spoken words by hand
 * and finishes it, so the text under test is exactly the one passed in. The guard_check_line tests
 * send a queued line through the whole check and look at what was kept, cut or dropped. Both
 * levels also read the GuardState afterwards, since the said lines, their times and the log
 * entries are part of the result.
 */
#include "engine/guard/review/final_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/claim_kinds.h"
#include "engine/guard/claims/line_topic_severity.h"
#include "engine/guard/text/derived_facts.h"

namespace wendivalo::engine {
namespace {

// Fixed clock for these tests. Ages are made by subtracting from it, so a made_at of 250 is an age
// of 50 s.
constexpr double kCheckNow = 300;

// A line that survived the rules, about to be built into its checked form.
struct Survivor {
  // The defaults keep this an aggregate, so a test can name just the members it needs. The state
  // is a member and not a local of finish, so what was recorded can be read after the call.
  GuardState state = guard_state_new(false);
  QueuedLine line{};
  Facts facts{};

  CheckedLine finish(std::string said, bool claim_validity_ran = false) {
    const DerivedFacts derived{facts};
    FinalCheckRun run = final_check_run_start(state, kCheckNow, line, false, "green", derived);
    // line.text keeps the queued wording while run.text holds the words as spoken. Passing a
    // different text here plays the part of a line whose placeholders have been filled.
    run.text = std::move(said);
    run.claim_validity_ran = claim_validity_ran;
    return final_check_finish(run);
  }
};

QueuedLine line_to_check(std::string text, std::string kind = "brain") {
  QueuedLine line;
  line.text = std::move(text);
  line.kind = std::move(kind);
  // Four seconds old by default, which gives the planned_at of 296 and the waited_s of 4 expected
  // in builds_the_checked_line.
  line.made_at = kCheckNow - 4;
  return line;
}

TopicSeverity low_severity() {
  TopicSeverity low;
  low.severity = 1;
  return low;
}

TEST(final_check_finish, valid_for_30_5_or_6_seconds_without_the_claim_validity) {
  struct Row {
    const char* what;
    std::string template_text;
    std::string said;
    bool asked;
    std::optional<double> want;
  };
  // With both calls in one line the box call wins, so that row expects 30 and not 5. In the gap
  // row the placeholder stands only in the queued text, as the spoken "Gap 1.2." has none left. A
  // place gets its 6 seconds only when the line was asked for.
  const Row rows[] = {
      {"box call", "Box this lap.", "Box this lap.", false, 30.0},
      {"box call beats a fight", "Attack him, then box this lap.", "Attack him, then box this lap.",
       false, 30.0},
      {"attack call", "Attack!", "Attack!", false, 5.0},
      {"defend call", "Defend the inside.", "Defend the inside.", false, 5.0},
      {"gap placeholder", "Gap {gap_ahead}.", "Gap 1.2.", false, 5.0},
      {"asked place", "You're P{class_place}.", "You're P3.", true, 6.0},
      {"unasked place", "You're P{class_place}.", "You're P3.", false, std::nullopt},
      {"nothing to hold", "Keep it tidy.", "Keep it tidy.", true, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new state for each row, so that nothing recorded for one row can affect the next.
    Survivor survivor{.line = line_to_check(row.template_text)};
    survivor.line.asked = row.asked;
    const CheckedLine checked = survivor.finish(row.said);
    EXPECT_EQ(checked.valid_s, row.want);
    // finish was called with claim_validity_ran left false, so no claim report may appear.
    EXPECT_EQ(checked.claim_report, std::nullopt);
  }
  // Declared after the loop, so the rows above ran without it. With this switch off, the same
  // asked place line that got 6 seconds gets no validity.
  const InstalledSwitches place_off{{"s3.place_valid", false}};
  Survivor survivor{.line = line_to_check("You're P{class_place}.")};
  survivor.line.asked = true;
  EXPECT_EQ(survivor.finish("You're P3.").valid_s, std::nullopt);
}

TEST(final_check_finish, the_claim_validity_counts_from_the_facts_time_else_from_made_at) {
  // A claim on the car lives a minute: 50 s and 70 s of age tell apart.
  const std::string said = "No damage, keep it tidy.";
  const std::vector<LineClaimKind> kinds = claim_kinds_of_text(said, false);
  // If both ages gave the same validity, the checks below could not tell which time was used, so
  // the test stops here in that case.
  ASSERT_NE(claim_validity_s(kinds, 50, false), claim_validity_s(kinds, 70, false));

  Survivor made{.line = line_to_check(said)};
  made.line.made_at = kCheckNow - 50;
  const CheckedLine by_made = made.finish(said, true);
  EXPECT_EQ(by_made.valid_s, claim_validity_s(kinds, 50, false));
  ASSERT_TRUE(by_made.claim_report);

  Survivor facts{.line = line_to_check(said)};
  facts.line.made_at = kCheckNow - 50;
  // Facts taken at 230 and a line made at 250 give ages of 70 and 50 s. The validity must follow
  // the 70.
  facts.line.facts_at = kCheckNow - 70;
  const CheckedLine by_facts = facts.finish(said, true);
  EXPECT_EQ(by_facts.valid_s, claim_validity_s(kinds, 70, false));
  // The wait counts from made_at all the same.
  EXPECT_EQ(by_facts.waited_s, 50);

  // Facts from the future count as no age at all.
  Survivor future{.line = line_to_check(said)};
  future.line.facts_at = kCheckNow + 5;
  EXPECT_EQ(future.finish(said, true).valid_s, claim_validity_s(kinds, 0, false));
}

TEST(final_check_finish, builds_the_checked_line) {
  // gap_behind is a known fact that the template does not use. It is there to show that
  // placeholders lists just the facts the line drew on.
  Survivor survivor{.line = line_to_check("Gap {gap_ahead}, keep pushing.", "fallback"),
                    .facts = {{"gap_ahead", "1.2"}, {"gap_behind", "3.0"}}};
  survivor.line.clip = "gap.ogg";
  survivor.line.why = "rule: gap";
  const CheckedLine checked = survivor.finish("Gap 1.2, keep pushing.");
  EXPECT_EQ(checked.text, "Gap 1.2, keep pushing.");
  EXPECT_EQ(checked.template_text, "Gap {gap_ahead}, keep pushing.");
  EXPECT_EQ(checked.placeholders, (std::map<std::string, std::string>{{"gap_ahead", "1.2"}}));
  EXPECT_EQ(checked.clip, "gap.ogg");
  EXPECT_EQ(checked.why, "rule: gap");
  EXPECT_EQ(checked.kind, "fallback");
  EXPECT_EQ(checked.planned_at, kCheckNow - 4);
  EXPECT_EQ(checked.withdrawn_at, std::nullopt);
  EXPECT_EQ(checked.checked_at, kCheckNow);
  EXPECT_EQ(checked.waited_s, 4);
  EXPECT_EQ(checked.topic_severity, low_severity());
  // Finishing also writes to the state: the spoken text, not the template, goes into said and into
  // the log, both stamped with the check time.
  EXPECT_EQ(survivor.state.said.back().text, "Gap 1.2, keep pushing.");
  EXPECT_EQ(survivor.state.last_said_at, kCheckNow);
  EXPECT_EQ(survivor.state.log.back(),
            (GuardLogEntry{"Gap 1.2, keep pushing.", "spoken: fallback", kCheckNow}));

  // Unchanged text: no template.
  Survivor same{.line = line_to_check("Keep it tidy.")};
  EXPECT_EQ(same.finish("Keep it tidy.").template_text, std::nullopt);
}

TEST(final_check_finish, topics_of_a_brain_line_come_from_its_words) {
  const TopicSeverity given{{Topic::strategy}, true, 2};
  // The same words and the same given topics go through for each kind, so a difference in the
  // outcome can come only from the kind.
  for (const std::string kind : {"brain", "answer", "fallback"}) {
    SCOPED_TRACE(kind);
    Survivor survivor{.line = line_to_check("Box next lap.", kind)};
    survivor.line.topic_severity = given;
    const CheckedLine checked = survivor.finish("Box next lap.");
    if (kind == "brain") {
      // The topics given with a brain line are not copied over. They are handed in as a span of
      // one next to the words, and the expected value is worked out the same way.
      EXPECT_EQ(checked.topic_severity,
                line_topic_severity("Box next lap.", false, std::span(&given, 1)));
      EXPECT_EQ(survivor.state.log.back().reason, "spoken: brain");
    } else {
      EXPECT_EQ(checked.topic_severity, given);
      EXPECT_EQ(survivor.state.log.back().reason,
                kind == "answer" ? "spoken: answer" : "spoken: fallback");
    }
  }
}

TEST(guard_check_line, a_kept_line_is_filled_recorded_and_logged_as_spoken) {
  GuardState state = guard_state_new(false);
  // No fact fills gap_ahead, so the second sentence has to go while the first can stand alone.
  QueuedLine line = line_to_check("Keep it tidy. Gap {gap_ahead} to him.");
  const Facts facts{};
  const std::optional<CheckedLine> checked =
      guard_check_line(state, kCheckNow, line, false, "green", facts);
  ASSERT_TRUE(checked);
  EXPECT_EQ(checked->text, "Keep it tidy.");
  // The template is the whole queued text, including the sentence that was cut, because it differs
  // from what was said.
  EXPECT_EQ(checked->template_text, line.text);
  EXPECT_EQ(state.said_times, std::deque<double>{kCheckNow});
  EXPECT_EQ(state.said.back().text, "Keep it tidy.");
  EXPECT_EQ(state.unasked_said_at, kCheckNow);
  // The order matters: the cut is logged first with the full queued text, then the spoken entry
  // with what remained.
  EXPECT_EQ(state.log,
            (std::vector<GuardLogEntry>{{line.text, "cut: a fact is not available", kCheckNow},
                                        {"Keep it tidy.", "spoken: brain", kCheckNow}}));
}

TEST(guard_check_line, the_claim_validity_step_decides_how_validity_is_worked_out) {
  for (const bool validity : {false, true}) {
    SCOPED_TRACE(validity);
    // Built inside the loop so that each pass runs with its own setting of the switch.
    const InstalledSwitches switches{{"pe.claim_validity", validity}};
    GuardState state = guard_state_new(false);
    const std::optional<CheckedLine> checked =
        guard_check_line(state, kCheckNow, line_to_check("Keep it tidy."), false, "green", {});
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->claim_report.has_value(), validity);
    // These words get no validity on either path, so the presence of the claim report is what
    // tells the two apart.
    EXPECT_EQ(checked->valid_s, std::nullopt);
  }
}

TEST(guard_check_line, a_dropped_line_leaves_its_reason_and_nothing_said) {
  GuardState state = guard_state_new(false);
  const std::optional<CheckedLine> checked =
      guard_check_line(state, kCheckNow, line_to_check("Gap {gap_ahead}."), false, "green", {});
  EXPECT_FALSE(checked);
  // The only sentence cannot be filled, so nothing remains to say. The log then holds a single
  // "dropped" entry instead of a "cut" followed by a "spoken".
  EXPECT_EQ(state.log, (std::vector<GuardLogEntry>{
                           {"Gap {gap_ahead}.", "dropped: a fact is not available", kCheckNow}}));
  EXPECT_TRUE(state.said.empty());
  EXPECT_TRUE(state.said_times.empty());
}

TEST(guard_check_line, a_clip_comes_back_and_an_answer_is_spoken_as_fallback) {
  GuardState state = guard_state_new(false);
  QueuedLine clip = line_to_check("Keep it tidy.", "fallback");
  clip.clip = "tidy.ogg";
  const std::optional<CheckedLine> with_clip =
      guard_check_line(state, kCheckNow, clip, false, "green", {});
  ASSERT_TRUE(with_clip);
  EXPECT_EQ(with_clip->clip, "tidy.ogg");

  // A separate state, because the clip line above was unasked and its record would spoil the
  // unasked_said_at check below.
  GuardState answering = guard_state_new(false);
  QueuedLine answer = line_to_check("Copy, keep it tidy.", "answer");
  answer.asked = true;
  const std::optional<CheckedLine> answered =
      guard_check_line(answering, kCheckNow, answer, false, "green", {});
  ASSERT_TRUE(answered);
  EXPECT_EQ(answering.log.back(),
            (GuardLogEntry{"Copy, keep it tidy.", "spoken: answer", kCheckNow}));
  // An asked line must leave this time unset, unlike the unasked line in the kept-line test, which
  // sets it to the check time.
  EXPECT_EQ(answering.unasked_said_at, std::nullopt);
  EXPECT_TRUE(answered->asked);
}

}  // namespace
}  // namespace wendivalo::engine
