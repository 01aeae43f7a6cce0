/*
 * Runs answer_guard on a question, answer lines and facts, then checks what it leaves in the
 * state: the text queued to be said, the log of reasons, and the retry kept when the answer falls
 * back. The review helpers gather those three, so most cases are one call and a few comparisons.
 * Switches are set through InstalledSwitches objects that hold until the end of their scope, so
 * the place where one is declared decides which calls it affects. Some tests also call a single
 * rule's function directly.
 */
#include "engine/guard/answers/answer_guard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/answers/answer_queue.h"
#include "engine/guard/answers/answer_rules.h"
#include "engine/guard/claims/tests/corner_facts_fixture.h"

namespace wendivalo::engine {
namespace {

using Lines = std::vector<std::string>;
using Log = std::vector<std::pair<std::string, std::string>>;  // line, reason

// The time the reviews run at. Ages and expiry times are written relative to it: kNow - 60 is a
// line said a minute before the question.
constexpr double kNow = 500;

struct Review {
  std::optional<std::string> said;  // the queued answer's text
  Log log;
  std::optional<AnswerRetry> retry;
};

// Takes the state by reference so that a test can prepare it first, for instance with an old
// retry, and see what the call leaves behind. Only the newest queued line is read; with an empty
// queue, said stays nullopt.
Review review(GuardState& state, std::string_view question, const Lines& answer,
              const Facts& facts) {
  answer_guard(state, kNow, question, answer, facts);
  Review out;
  if (!state.queue.empty()) out.said = state.queue.back().text;
  for (const GuardLogEntry& entry : guard_log_take(state))
    out.log.emplace_back(entry.tag, entry.reason);
  out.retry = state.answer_retry;
  return out;
}

// Builds a fresh state on each call, so no queue, log or retry carries over from one case to the
// next.
Review review(std::string_view question, const Lines& answer, const Facts& facts,
              std::vector<SaidLine> said = {}, bool portuguese = false) {
  GuardState state = guard_state_new(portuguese);
  state.said.assign(said.begin(), said.end());
  return review(state, question, answer, facts);
}

// Columns are separated by tabs: name, gap, an empty third column, place, last lap, best lap. The
// double tab keeps the place in the fourth column.
std::string row(std::string_view name, std::string_view gap, std::string_view place,
                std::string_view last, std::string_view best) {
  return std::string(name) + "\t" + std::string(gap) + "\t\t" + std::string(place) + "\t" +
         std::string(last) + "\t" + std::string(best);
}

// Souza leads, Dorvane runs second, Kessick third right ahead of us in fourth.
Facts field() {
  // The rival tests lean on Dorvane's row: gap 1.4, last lap 92.80 and best 91.92, which is
  // 1:31.92.
  return {{"field_gaps", row("Lia Souza", "6.2", "1", "91.5", "91.2") + "\n" +
                             row("Teo Dorvane", "1.4", "2", "92.80", "91.92") + "\n" +
                             row("Rui Kessick", "0.8", "3", "92.30", "92.10") + "\n"},
          {"drivers", "Lia Souza\nTeo Dorvane\nRui Kessick"},
          {"driver_ahead", "Rui Kessick"},
          {"class_place", "4"},
          {"session_kind", "race"}};
}

TEST(answer_guard, echo_says_again_whatever_else_the_answer_holds) {
  const Review r = review("what's my gap", {"What's my gap?", "Fuel is fine."}, {});
  EXPECT_EQ(r.said, "Didn't catch that, say again?");
  // The first entry holds both answer lines joined by a space, since the whole answer is given up
  // and not only the line that echoes. The question itself is logged last.
  EXPECT_EQ(r.log, (Log{{"What's my gap? Fuel is fine.", "answer cut: his question said back"},
                        {"what's my gap", "driver asked"}}));
  EXPECT_EQ(r.retry, std::nullopt);

  // The question has three words, the fewest that can count as an echo, so it is the switch and
  // not the length that lets this answer through.
  const InstalledSwitches off{{"s3.no_echo", false}};
  EXPECT_EQ(review("fuel is fine", {"Fuel is fine."}, {}).said, "Fuel is fine.");
}

TEST(answer_guard, a_tyre_state_heard_just_now_leaves_an_answer_about_something_else) {
  const Facts facts{{"session_kind", "race"}};
  const std::string trimmed_reason =
      "answer trimmed: a tyre state he heard just now, in an answer about something else";
  struct Case {
    double said_ago;
    std::string_view question;
    std::string answer;
    std::string want;
    bool logged;
  };
  // Only the first row is trimmed. The others each change one condition: the line was heard 130
  // seconds ago instead of 100, the question is about the tyres, nothing would be left to say, or
  // the state is worded "Tyres are hot."
  const Case cases[] = {
      {100, "how's the fuel", "Hot tyres now. Fuel is fine.", "Fuel is fine.", true},
      {130, "how's the fuel", "Hot tyres now. Fuel is fine.", "Hot tyres now. Fuel is fine.",
       false},
      {100, "how are the tyres", "Hot tyres now. Fuel is fine.", "Hot tyres now. Fuel is fine.",
       false},
      {100, "how's the fuel", "Hot tyres now.", "Hot tyres now.", false},
      {100, "how's the fuel", "Tyres are hot. Fuel is fine.", "Tyres are hot. Fuel is fine.",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer + " / " + std::to_string(c.said_ago));
    const Review r =
        review(c.question, {c.answer}, facts, {{kNow - c.said_ago, "Tyres hot, careful."}});
    EXPECT_EQ(r.said, c.want);
    // Checks the reason of the first entry only, because the log also holds other entries, such as
    // the driver's question.
    const bool logged = !r.log.empty() && r.log.front().second == trimmed_reason;
    EXPECT_EQ(logged, c.logged);
    if (logged) {
      EXPECT_EQ(r.log.front().first, c.answer);
    }
  }
}

TEST(answer_guard, never_silent_trims_keep_a_clause_with_a_subject_of_its_own) {
  const Facts facts{{"session_kind", "race"}, {"gap_ahead", "1.4"}};
  const Lines answer{"Gap is three seconds, tyres are fine."};
  {
    // The live gap is 1.4, so "three seconds" has nothing behind it and its clause goes. "Tyres
    // are fine" has its own subject, so it stays and gets a capital letter.
    const Review r = review("how am i doing", answer, facts);
    EXPECT_EQ(r.said, "Tyres are fine.");
    EXPECT_EQ(r.retry, std::nullopt);
    // The clause that went leaves its reason.
    ASSERT_FALSE(r.log.empty());
    EXPECT_EQ(r.log.front(), (std::pair<std::string, std::string>{
                                 answer[0], "answer cut: number not from live data"}));
  }
  {
    // Without clause tails the good clause goes down with the bad one, which leaves nothing to say
    // and so brings the fallback and a retry.
    const InstalledSwitches tails_off{{"s3.clause_tails", false}};
    const Review r = review("how am i doing", answer, facts);
    EXPECT_EQ(r.said, "Don't have that yet.");
    ASSERT_TRUE(r.retry);
    EXPECT_EQ(r.retry->question_t_s, kNow);
    // The retry stores the bare reason, while the log puts "answer cut: " in front of it. Both
    // carry the whole sentence, not just the clause that failed.
    EXPECT_EQ(r.retry->cuts, (std::vector<AnswerCut>{{answer[0], "number not from live data"}}));
  }
  {
    // No subject of its own: the clause after the cut one goes with it.
    const Review r = review("how am i doing", {"Gap is three seconds, keep pushing."}, facts);
    EXPECT_EQ(r.said, "Don't have that yet.");
  }
  {
    const InstalledSwitches never_silent_off{{"s3.answer_never_silent", false}};
    EXPECT_EQ(review("how am i doing", answer, facts).said, "Don't have that yet.");
  }
}

TEST(answer_guard, a_placeholder_without_a_value_loses_its_clause) {
  // gap_behind is left out on purpose: gap_ahead has a value, but that does not help a placeholder
  // with another name.
  const Facts facts{{"session_kind", "race"}, {"gap_ahead", "1.4"}};
  const Review r =
      review("how am i doing", {"{gap_behind} behind, the front tyres are fine."}, facts);
  EXPECT_EQ(r.said, "The front tyres are fine.");
  ASSERT_FALSE(r.log.empty());
  EXPECT_EQ(r.log.front(),
            (std::pair<std::string, std::string>{"{gap_behind} behind, the front tyres are fine.",
                                                 "answer cut: a placeholder with no value"}));
  // The result is the same with the switch off, unlike in the test above: dropping the clause of
  // an empty placeholder does not depend on it.
  const InstalledSwitches never_silent_off{{"s3.answer_never_silent", false}};
  EXPECT_EQ(
      review("how am i doing", {"{gap_behind} behind, the front tyres are fine."}, facts).said,
      "The front tyres are fine.");
}

// A name bent past mending is no car's: the clause that says it goes, and
// the answer keeps the rest; a name one swap off is the driver's.
TEST(answer_guard, a_name_no_car_has_is_never_said) {
  const Review mended = review("who's ahead", {"Kessikc is ahead, fuel is fine."}, field());
  // Kessick is the driver_ahead of field(), so the mended name comes out as that placeholder and
  // not as a spelled-out name.
  EXPECT_EQ(mended.said, "{driver_ahead} is ahead, fuel is fine.");
  const Review cut = review("who's ahead", {"Ahead is KSESKIC, fuel is fine."}, field());
  EXPECT_EQ(cut.said, "Fuel is fine.");
  ASSERT_FALSE(cut.log.empty());
  EXPECT_EQ(cut.log.front(),
            (std::pair<std::string, std::string>{"Ahead is KSESKIC, fuel is fine.",
                                                 "answer cut: a name no car of this race has"}));
}

TEST(answer_guard, a_rival_number_is_held_to_that_car_sentence_by_sentence) {
  const std::string reason = "a rival's number that isn't that car's";
  {
    // Dorvane's gap is 1.4, so the sentence with 2.5 is cut and the fuel sentence is said alone.
    const Review r =
        review("gap to dorvane", {"The gap to Dorvane is 2.5. Fuel is fine."}, field());
    EXPECT_EQ(r.said, "Fuel is fine.");
  }
  {
    // Both sentences fail: 2.5 is not Dorvane's 1.4, and 1:35.0 is 95.0 seconds where Souza has
    // 91.5 and 91.2.
    const Lines answer{"The gap to Dorvane is 2.5. Souza did a 1:35.0."};
    const Review r = review("gap to dorvane", answer, field());
    EXPECT_EQ(r.said, "Don't have that yet.");
    // Each sentence is logged as cut, then the whole line as rejected, so two bad sentences leave
    // three guard entries before the question. The retry lists the same three.
    EXPECT_EQ(r.log, (Log{{"The gap to Dorvane is 2.5.", "answer cut: " + reason},
                          {"Souza did a 1:35.0.", "answer cut: " + reason},
                          {answer[0], "answer rejected: " + reason},
                          {"gap to dorvane", "driver asked"}}));
    ASSERT_TRUE(r.retry);
    EXPECT_EQ(r.retry->cuts, (std::vector<AnswerCut>{{"The gap to Dorvane is 2.5.", reason},
                                                     {"Souza did a 1:35.0.", reason},
                                                     {answer[0], reason}}));
  }
  {
    // With the switch off, one bad number costs the whole answer, and the fuel sentence is lost
    // with it.
    const InstalledSwitches never_silent_off{{"s3.answer_never_silent", false}};
    const Review r =
        review("gap to dorvane", {"The gap to Dorvane is 2.5. Fuel is fine."}, field());
    EXPECT_EQ(r.said, "Don't have that yet.");
  }
}

TEST(answer_guard, a_rival_number_that_is_his_is_said_in_its_own_digits) {
  const Review r =
      review("how's dorvane doing", {"The gap to Dorvane is 1.4. Dorvane did a 1:31.9."}, field());
  // 1:31.9 is the best lap of 91.92 cut to a tenth, while the last lap of 92.80 would be 1:32.8.
  // The word "best" is added so that the time is not taken for the last lap.
  EXPECT_EQ(r.said, "The gap to Dorvane is 1.4. Dorvane did a best 1:31.9.");
  // Marks from outside are never unmasked into digits.
  const Review marked =
      review("how's dorvane doing", {"The gap is \uE002.\uE005 now, fine."}, field());
  ASSERT_TRUE(marked.said);
  EXPECT_EQ(marked.said->find("2.5"), std::string::npos);
  EXPECT_EQ(marked.said->find("\uE002"), std::string::npos);
}

// A place said of the driver is his, not the rival's who holds it.
TEST(answer_guard, a_rivals_place_said_as_the_drivers_is_cut) {
  struct Row {
    bool portuguese;
    Lines answer;
    std::string said;
  };
  // field() gives P1 to P3 to rivals, so those places are cut when said of the driver. P4 matches
  // his class_place and stays, with the digit turned into the placeholder.
  const Row rows[] = {
      {false, {"Fuel is fine.", "You're P2."}, "Fuel is fine."},
      {false, {"Fuel is fine.", "You're P1."}, "Fuel is fine."},
      {false, {"Fuel is fine.", "You're P3."}, "Fuel is fine."},
      {false, {"Fuel is fine.", "P2 for you now."}, "Fuel is fine."},
      {false, {"You're P4, fuel is fine."}, "You're P{class_place}, fuel is fine."},
      {true, {"Combustível tranquilo.", "Você tá em P3."}, "Combustível tranquilo."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.answer.back());
    const Review r = review("how am i doing", row.answer, field(), {}, row.portuguese);
    EXPECT_EQ(r.said, row.said);
  }
}

TEST(answer_guard, unsafe_report_turns_the_answer_into_the_box_line) {
  const Facts facts{{"session_kind", "race"}};
  const std::string box = "Copy. Box this lap, slow and off the racing line.";
  struct Case {
    std::string_view question;
    Lines answer;
    std::optional<std::string> want;
  };
  // A reported flat or being unable to go on brings the box line, even when the answer is empty or
  // says to keep going. An answer that already calls him in keeps its own words. Asking whether he
  // has to pit is no report, with or without the question mark, and neither is "no wheelspin on
  // exit".
  const Case cases[] = {
      {"flat tyre and I'm pitting", {"Tyres are fine, keep going."}, box},
      {"I can't continue", {}, box},
      {"flat tyre, I'm pitting", {"Box this lap for the flat."}, "Box this lap for the flat."},
      {"do I have to pit?", {"No, stay out, tyres are fine."}, "No, stay out, tyres are fine."},
      {"do I have to pit", {"No, stay out."}, "No, stay out."},
      {"no wheelspin on exit", {"Good, keep it up."}, "Good, keep it up."},
      {"preciso parar no box?", {"No, stay out."}, "No, stay out."},
      {"I can't drive this thing", {}, box},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    const Review r = review(c.question, c.answer, facts);
    EXPECT_EQ(r.said, c.want);
    // The box line is a complete answer and no fallback, so it leaves no retry.
    EXPECT_EQ(r.retry, std::nullopt);
  }
  const Review pt = review("pneu furou, vou pro box", {}, facts, {}, true);
  EXPECT_EQ(pt.said, "Copiado. Box nessa volta, devagar e fora da linha.");
  // With the rule off, an empty answer to the same words queues nothing.
  const InstalledSwitches off{{"s3.unsafe_report", false}};
  EXPECT_EQ(review("I can't continue", {}, facts).said, std::nullopt);
}

TEST(answer_guard, a_brake_point_he_heard_is_said_as_heard_or_as_a_change) {
  const InstalledSwitches switches{{"nr.speak_recheck", false}};
  const Facts facts = [] {
    Facts f = testing::corner_facts_fixture();
    f["session_kind"] = "race";
    return f;
  }();
  {
    // He heard "not later" a minute ago and the answer now says "later", so the new advice is kept
    // but with a sentence that tells him it changed.
    const Review r = review("where do i gain", {"Moinho: brake later."}, facts,
                            {{kNow - 60, "Moinho: brake at your marker, not later."}});
    EXPECT_EQ(r.said, "Moinho: brake later. That's changed on the last lap.");
  }
  // The whole review cuts advice the finding doesn't give before this rule
  // sees it, so the rule is also asked on its own.
  GuardState state = guard_state_new(false);
  state.said.push_back({kNow - 60, "Esses: brake later."});
  AnswerReview rule = answer_review_start(state, kNow, "where do i gain", facts);
  // Only the sentence that contradicts the heard advice is replaced, by the heard wording; the
  // fuel sentence after it is untouched.
  EXPECT_EQ(answer_brake_point_heard(rule, "Esses: brake at your marker, not later. Fuel is fine."),
            "Esses: brake later. Fuel is fine.");
  // The entry holds just the sentence that was cut, not the whole line, and bears the time the
  // review was started with.
  EXPECT_EQ(
      guard_log_take(state),
      (std::vector<GuardLogEntry>{{"Esses: brake at your marker, not later.",
                                   "answer cut: the opposite of the brake point he heard", kNow}}));
  // Brake pressure is not a brake point, so nothing heard about Esses stands against it.
  EXPECT_EQ(answer_brake_point_heard(rule, "Esses: ease the brake pressure."),
            "Esses: ease the brake pressure.");
  const InstalledSwitches off{{"s3.answer_agrees", false}};
  EXPECT_EQ(answer_brake_point_heard(rule, "Esses: brake at your marker, not later."),
            "Esses: brake at your marker, not later.");
}

TEST(answer_guard, a_fallback_leaves_a_retry_even_with_no_cut_recorded) {
  const Facts facts{{"session_kind", "race"}};
  GuardState state = guard_state_new(false);
  // An old retry with a cut in it shows that the fallback replaces the record: the time moves from
  // 1 to kNow and the old cut is gone, not added to.
  state.answer_retry = AnswerRetry{.question_t_s = 1, .cuts = {{"old", "old"}}};
  const Review r = review(state, "what does tc do", {"Traction control holds the rear."}, facts);
  EXPECT_EQ(r.said, "Don't have that yet.");
  ASSERT_TRUE(r.retry);
  EXPECT_EQ(r.retry->question_t_s, kNow);
  EXPECT_TRUE(r.retry->cuts.empty());

  const Review pt = review("o que o tc faz", {"O TC segura a traseira."}, facts, {}, true);
  EXPECT_EQ(pt.said, "Ainda não tenho isso.");
}

TEST(answer_guard, a_bare_yes_left_after_cuts_falls_back) {
  const Facts facts{{"session_kind", "race"}, {"gap_ahead", "1.4"}};
  // Once the gap sentence is cut, a bare "Yes." is left, which is not enough to say by itself.
  const Review cut = review("am i faster", {"Yes. The gap is three seconds."}, facts);
  EXPECT_EQ(cut.said, "Don't have that yet.");
  ASSERT_TRUE(cut.retry);
  // Only the gap sentence is recorded; the "Yes." that fell with it is not a cut.
  EXPECT_EQ(cut.retry->cuts.size(), 1u);
  // The same word is fine when it was the whole answer from the start. Only a remainder after cuts
  // falls back.
  EXPECT_EQ(review("am i faster", {"Yes."}, facts).said, "Yes.");
  // Both words of "Copy that" are in kAckWords, so the remainder counts as a bare acknowledgement.
  EXPECT_EQ(review("am i faster", {"Copy that. The gap is three seconds."}, facts).said,
            "Don't have that yet.");
  const InstalledSwitches acks_count{{"s3.no_bare_ack", false}};
  EXPECT_EQ(review("am i faster", {"Copy that. The gap is three seconds."}, facts).said,
            "Copy that.");
}

TEST(answer_guard, race_math_is_said_whole_when_asked) {
  const InstalledSwitches on{{"ptt.read_the_data", true}};
  const Facts facts{
      {"session_kind", "race"}, {"leader_gap", "8.1"},           {"leader_gain", "0.4"},
      {"leader_lap", "91.2"},   {"leader_driver", "Nils Orwen"}, {"leader_place", "1"},
      {"leader_pace", "0.2"},   {"driver_ahead", "Ana Kessick"}, {"gap_ahead", "1.1"}};
  // Three answers lead to the same race math: a claim, the question said back, and no answer at
  // all. The second would otherwise bring the say-again line, so the race math has to win over the
  // echo rule.
  for (const Lines& answer : {Lines{"You can win it, push."}, Lines{"Can we win this"}, Lines{}}) {
    const Review r = review("can we win this", answer, facts);
    ASSERT_TRUE(r.said);
    EXPECT_NE(r.said->find("Orwen"), std::string::npos) << *r.said;
    EXPECT_NE(r.said->find("Target now: {driver_ahead}, {gap_ahead} ahead."), std::string::npos)
        << *r.said;
    EXPECT_EQ(r.retry, std::nullopt);
    // The last entry is the driver's question, so the reason for the race math is the one before
    // it.
    EXPECT_EQ(r.log[r.log.size() - 2].second, "answer: the race math said whole instead");
  }
}

TEST(answer_guard, an_empty_answer_queues_nothing_and_clears_the_retry) {
  GuardState state = guard_state_new(false);
  // Left over from an earlier question. An empty answer brings no fallback, yet the old retry must
  // still be cleared, or it would be taken for this question's.
  state.answer_retry = AnswerRetry{.question_t_s = 1, .cuts = {}};
  const Review r = review(state, "how's the weather", {}, {{"session_kind", "race"}});
  EXPECT_EQ(r.said, std::nullopt);
  EXPECT_EQ(r.log, (Log{{"how's the weather", "driver asked"}}));
  EXPECT_EQ(r.retry, std::nullopt);
}

TEST(answer_guard, surviving_lines_make_one_answer_line) {
  GuardState state = guard_state_new(false);
  state.session_flag = "green";
  answer_guard(state, kNow, "how's it going",
               Lines{"Fuel is fine.", "Tyres look good.", "Keep it up."},
               {{"session_kind", "race"}});
  ASSERT_EQ(state.queue.size(), 1u);
  // The three lines become one queued line, joined by single spaces in the order given.
  EXPECT_EQ(state.queue[0].text, "Fuel is fine. Tyres look good. Keep it up.");
  // Comparing with a line made by answer_line_new from the same text checks the other fields as
  // well as the text.
  EXPECT_EQ(state.queue[0], answer_line_new(state, kNow, state.queue[0].text));
  // An answer lives for 15 seconds, so this one expires at 515.
  EXPECT_EQ(state.queue[0].expires_at, kNow + 15);
}

TEST(answer_guard, staying_out_with_dents_notes_the_damage) {
  GuardState state = guard_state_new(false);
  const Facts dented{{"dented_panels", "2"}, {"damage_t", "30"}};
  answer_guard(state, kNow, "I'll stay out for now", Lines{"Copy."}, dented);
  // The note opens with damage_t and the dented panel count, which ties the choice to stay out to
  // this particular damage.
  EXPECT_EQ(state.stay_out_damage, "30|2|-|-|-|-|-|-|-");
  GuardState clean = guard_state_new(false);
  // A damage time without any dented panels is not enough: the same words from the driver leave no
  // note.
  answer_guard(clean, kNow, "I'll stay out for now", Lines{"Copy."}, {{"damage_t", "30"}});
  EXPECT_EQ(clean.stay_out_damage, std::nullopt);
}

TEST(answer_guard, places_and_incident_placeholders) {
  struct Case {
    std::string_view question;
    Facts facts;
    std::string want;
  };
  // The answer text is the same in every case; the question and the facts pick the placeholder.
  // Asked how many places he lost, he gets the count from the start, or the incident's count when
  // that is the one given. "What happened" keeps places_lost, although the facts are those of the
  // first case.
  const Case cases[] = {
      {"how many places did i lose",
       {{"places_from_start", "3"}, {"places_lost", "1"}, {"session_kind", "race"}},
       "You're down {places_from_start} places."},
      {"how many places did i lose",
       {{"incident_places", "2"}, {"session_kind", "race"}},
       "You're down {incident_places} places."},
      {"what happened",
       {{"places_from_start", "3"}, {"places_lost", "1"}, {"session_kind", "race"}},
       "You're down {places_lost} places."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(review(c.question, {"You're down {places_lost} places."}, c.facts).said, c.want);
  }
}

TEST(answer_guard, untimed_place_clause_goes_before_a_lap_time) {
  // A place is known here but there is no lap time of his, so the place clause is cut and the gap
  // clause stays.
  const Facts practice{{"session_kind", "practice"}, {"class_place", "4"}, {"gap_ahead", "1.4"}};
  const Review r =
      review("how am i doing", {"You're P{class_place}, gap {gap_ahead} ahead."}, practice);
  EXPECT_EQ(r.log.front().second, "answer cut: a place before his lap time");
  ASSERT_TRUE(r.said);
  EXPECT_EQ(r.said->find("{class_place}"), std::string::npos);
  EXPECT_NE(r.said->find("{gap_ahead}"), std::string::npos);
}

TEST(answer_guard, english_phrases_in_a_portuguese_answer) {
  // Only phrases in the table are replaced, so "of trouble" stays in English. In the next check
  // the small word before "window" changes with it, from "no" to "na", to agree with "janela".
  EXPECT_EQ(answer_english_phrases("Box this lap, stay out of trouble"),
            "Box nessa volta, fica na pista of trouble");
  EXPECT_EQ(answer_english_phrases("Fica no window"), "Fica na janela");
  // English radio: the table is not applied.
  EXPECT_EQ(
      review("what now", {"Box this lap, stay out of trouble."}, {{"session_kind", "race"}}).said,
      "Box this lap, stay out of trouble.");
}

TEST(answer_guard, penalty_in_portuguese_words) {
  // The penalty appears in three forms: the placeholder, the full text after an article, and the
  // short text without its cause. The checks below make sure that none of them is left in English.
  const std::string line = answer_penalty_words(
      "{penalty_what}. A 10-second stop-and-go for track limits, 10-second stop-and-go.",
      "10-second stop-and-go for track limits");
  EXPECT_EQ(line.find("{penalty_what}"), std::string::npos);
  EXPECT_EQ(line.find("for track limits"), std::string::npos);
  EXPECT_EQ(line.find("10-second"), std::string::npos);
  EXPECT_NE(line.find("stop-and-go de 10 segundos"), std::string::npos);

  // penalty_what holds English text, so a Portuguese answer cannot leave that placeholder to be
  // filled in. The whole review also puts {penalty_s} in place of the 10, while English radio
  // keeps the answer as it was.
  const Facts facts{{"session_kind", "race"},
                    {"penalty_s", "10"},
                    {"penalty_what", "10-second stop-and-go for track limits"}};
  const Lines answer{"Penalidade: {penalty_what}."};
  const Review pt = review("qual a punição", answer, facts, {}, true);
  ASSERT_TRUE(pt.said);
  EXPECT_EQ(pt.said->find("{penalty_what}"), std::string::npos);
  EXPECT_NE(pt.said->find("stop-and-go de {penalty_s} segundos"), std::string::npos) << *pt.said;
  EXPECT_EQ(review("what's the penalty", {"Penalty: {penalty_what}."}, facts).said,
            "Penalty: {penalty_what}.");
}

}  // namespace
}  // namespace wendivalo::engine
