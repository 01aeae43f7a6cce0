/*
 * Checks the rules by which a notebook takes in questions, answers, notes, incidents and session
 * starts, in memory and with times passed in as plain seconds. Most tests run a table of rows,
 * each on a fresh book, and name the failing row through SCOPED_TRACE. Small helpers reduce a book
 * to the part a test compares. The session tests start from one filled practice book, because
 * carrying a session over depends on the track, time and driving context recorded before it. Where
 * a step's effect on `dirty` matters, the flag is cleared first if the setup may have set it.
 */
#include "collector/engineer/notebook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "collector/records/note.h"
#include "collector/records/notebook_json.h"
#include "engine/events/race_event.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::collector {
namespace {

// `n` copies of `piece`.
std::string repeated(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

std::vector<std::string> questions_of(const Notebook& book) {
  std::vector<std::string> out;
  for (const Asked& a : book.talk) out.push_back(a.question);
  return out;
}

// One line of speech and its engineer time in seconds, used for the driver's questions as well as
// for the answers.
struct Said {
  double t;
  std::string text;
};

TEST(notebook_note_question, notes_a_question_once_within_20_s_and_never_a_blank_one) {
  struct Row {
    const char* name;
    std::vector<Said> asked;
    std::vector<std::string> kept;
    std::vector<double> times;
  };
  // The 20 s limit is exclusive: a repeat at 119 is dropped and the time stays 100, but one at 120
  // is a new question. Only the latest question is compared, so "gap?" at 102 is kept again once
  // "fuel?" has come between. The bytes C2 A0 are a no-break space, which counts as blank.
  const Row rows[] = {
      {"same_twice_within_19_s",
       {{100, "how are the tyres"}, {119, "how are the tyres"}},
       {"how are the tyres"},
       {100}},
      {"same_twice_20_s_apart",
       {{100, "how are the tyres"}, {120, "how are the tyres"}},
       {"how are the tyres", "how are the tyres"},
       {100, 120}},
      {"same_after_trimming", {{100, "gap?"}, {105, "  gap?\t"}}, {"gap?"}, {100}},
      {"another_within_19_s", {{100, "gap?"}, {101, "fuel?"}}, {"gap?", "fuel?"}, {100, 101}},
      {"same_again_after_another",
       {{100, "gap?"}, {101, "fuel?"}, {102, "gap?"}},
       {"gap?", "fuel?", "gap?"},
       {100, 101, 102}},
      {"spaces_only", {{100, "   "}, {101, "\xC2\xA0\t"}}, {}, {}},
      {"trimmed_when_kept", {{100, " box this lap? \n"}}, {"box this lap?"}, {100}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Notebook book;
    for (const Said& s : row.asked) notebook_note_question(book, s.t, s.text);
    EXPECT_EQ(questions_of(book), row.kept);
    std::vector<double> times;
    for (const Asked& a : book.talk) times.push_back(a.t);
    EXPECT_EQ(times, row.times);
    // Blank questions alone must leave the book clean, so that nothing looks changed when nothing
    // was kept.
    EXPECT_EQ(book.dirty, !row.kept.empty());
  }
}

TEST(notebook_note_question, keeps_the_last_ten) {
  Notebook book;
  // The texts all differ, so the rule for repeats does not swallow any of them although they are
  // one second apart. The eleventh pushes out "q1".
  for (int i = 1; i <= 11; ++i) notebook_note_question(book, i, "q" + std::to_string(i));
  ASSERT_EQ(book.talk.size(), 10u);
  EXPECT_EQ(book.talk.front().question, "q2");
  EXPECT_EQ(book.talk.back().question, "q11");
}

TEST(notebook_note_question, mends_bytes_that_are_not_utf8_so_the_book_always_saves) {
  Notebook book;
  // C3 announces a two-byte character, but a space follows it. Only the broken byte becomes U+FFFD
  // (EF BF BD); the space and the text after it survive.
  notebook_note_question(book, 1, "caf\xC3 ok");
  notebook_note_answer(book, 2, "sim\xFF");
  notebook_update_notes(book, 3, {Note{"goal", "P\xE9nalty", 10}});
  ASSERT_EQ(book.talk.size(), 1u);
  EXPECT_EQ(book.talk[0].question, "caf\xEF\xBF\xBD ok");
  EXPECT_EQ(book.talk[0].heard, "sim\xEF\xBF\xBD");
  ASSERT_EQ(book.notes.size(), 1u);
  EXPECT_EQ(book.notes[0].note.text, "P\xEF\xBF\xBDnalty");
  // `dirty` is not written to the file, so left set it would make the book read back differ from
  // this one.
  book.dirty = false;  // in memory only
  auto back = notebook_on_disk_from_json(notebook_on_disk_to_json(OnDisk{0, 3, book}));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->book, book);
}

TEST(notebook_note_answer, joins_the_lines_said_up_to_20_s_after_the_question) {
  struct Row {
    const char* name;
    std::vector<Said> said;  // after the question at 100
    std::optional<std::string> heard;
  };
  // Here the limit is inclusive, unlike the one for repeated questions: 120 still belongs to the
  // question at 100 and 121 does not. The window counts from the question, not from the last line,
  // so "c" at 121 is dropped though it comes 2 s after "b". Lines are joined by one space and are
  // not trimmed.
  const Row rows[] = {
      {"at_20_s", {{120, "Two laps."}}, "Two laps."},
      {"at_21_s", {{121, "Two laps."}}, std::nullopt},
      {"two_lines", {{101, "Box now."}, {104, "Tyres ready."}}, "Box now. Tyres ready."},
      {"untrimmed", {{101, " Box. "}}, " Box. "},
      {"three_lines_last_too_late", {{101, "a"}, {119, "b"}, {121, "c"}}, "a b"},
      // An empty first line is replaced, not joined with a space.
      {"after_an_empty_line", {{101, ""}, {102, "Box."}}, "Box."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Notebook book;
    notebook_note_question(book, 100, "what now?");
    // Noting the question set the flag; clearing it lets the check below see the answer's effect
    // alone.
    book.dirty = false;
    for (const Said& s : row.said) notebook_note_answer(book, s.t, s.text);
    ASSERT_EQ(book.talk.size(), 1u);
    EXPECT_EQ(book.talk[0].heard, row.heard);
    EXPECT_EQ(book.dirty, row.heard.has_value());
  }
}

TEST(notebook_note_answer, without_a_question_changes_nothing) {
  Notebook book;
  notebook_note_answer(book, 10, "Box.");
  EXPECT_TRUE(book.talk.empty());
  EXPECT_FALSE(book.dirty);
}

engine::RaceEvent event_of(std::string kind, std::string say, double t_s) {
  engine::RaceEvent e;
  e.t_s = t_s;
  e.kind = std::move(kind);
  e.say = std::move(say);
  return e;
}

TEST(notebook_note_incident, marks_the_first_sentence_of_a_serious_incident) {
  struct Row {
    const char* kind;
    const char* say;
    std::optional<std::string> mark;  // none: no mark
  };
  // The kind must match exactly, so "contact" and "Penalty" leave no mark. The sentence ends at
  // the first full stop, exclamation or question mark, even inside a number: "Penalty of 2.5
  // seconds." gives "Penalty of 2.". Without such a sign the whole trimmed text is the mark, and
  // an empty text still adds an empty mark.
  const Row rows[] = {
      {"penalty", "Five second penalty. Serve it at the stop.", "Five second penalty."},
      {"disqualified", "You are disqualified! Sorry.", "You are disqualified!"},
      {"contact_heavy", "Big hit? Check the car.", "Big hit?"},
      {"contact_damage", "  Front wing damage, box  ", "Front wing damage, box"},
      {"penalty", "Penalty of 2.5 seconds.", "Penalty of 2."},
      {"penalty", "", ""},
      {"penalty", "   ", ""},
      {"contact", "Contact. Careful.", std::nullopt},
      {"Penalty", "Five second penalty.", std::nullopt},
      {"yellow_flag", "Yellow in sector two.", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.kind) + ": " + row.say);
    Notebook book;
    notebook_note_incident(book, event_of(row.kind, row.say, 42.5));
    if (row.mark) {
      EXPECT_EQ(book.now.marks, std::vector<std::string>{*row.mark});
      EXPECT_EQ(book.now.marks_at, std::vector<double>{42.5});
      EXPECT_TRUE(book.dirty);
    } else {
      EXPECT_TRUE(book.now.marks.empty());
      EXPECT_TRUE(book.now.marks_at.empty());
      EXPECT_FALSE(book.dirty);
    }
  }
}

TEST(notebook_note_incident, keeps_four_marks_a_session) {
  Notebook book;
  // The fifth incident is ignored, so the first four of a session stay. This is the reverse of the
  // questions, where the oldest gives way.
  for (int i = 1; i <= 5; ++i) {
    notebook_note_incident(book, event_of("penalty", "Penalty " + std::to_string(i) + "!", i));
  }
  EXPECT_EQ(book.now.marks,
            (std::vector<std::string>{"Penalty 1!", "Penalty 2!", "Penalty 3!", "Penalty 4!"}));
  EXPECT_EQ(book.now.marks_at, (std::vector<double>{1, 2, 3, 4}));
}

// A flat copy of a kept note, so that the rows below stay short. It leaves out the stored minutes,
// which have a test of their own.
struct KeptNote {
  std::string about;
  std::string text;
  double t;
  double until;

  bool operator==(const KeptNote&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `KeptNote`. Without it a failure prints raw bytes instead of the note.
void PrintTo(const KeptNote& k, std::ostream* os) {
  *os << k.about << " \"" << k.text << "\" " << k.t << ".." << k.until;
}

std::vector<KeptNote> kept_of(const Notebook& book) {
  std::vector<KeptNote> out;
  // The order of the book is kept, so the rows also check where a replaced note ends up.
  for (const Kept& k : book.notes) out.push_back({k.note.about, k.note.text, k.t, k.until});
  return out;
}

// The notes given in one call at one time; a row is a sequence of such calls.
struct NotesAt {
  double t;
  std::vector<Note> notes;
};

TEST(notebook_update_notes, keeps_each_subject_by_its_rules) {
  // NaN is neither below nor above any bound, so a limit made of plain comparisons can let it
  // through. The row with it pins the default of 30 minutes.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* name;
    std::vector<NotesAt> given;
    std::vector<KeptNote> kept;
  };
  // A note ends at its time plus its minutes times 60: 0 minutes becomes 30, so 100 + 1800 = 1900,
  // and 500 becomes 240, so 100 + 14400 = 14500. A goal, car or intent note replaces the one
  // before it and goes to the end of the list. Three "knows" notes fit, and an "agreed" one does
  // not count among them. Repeating a text moves it to the end with new times and pushes out no
  // other note.
  const Row rows[] = {
      {"keep_min_0_is_30_minutes",
       {{100, {{"car", "loose rear", 0}}}},
       {{"car", "loose rear", 100, 1900}}},
      {"keep_min_500_is_240_minutes",
       {{100, {{"car", "loose rear", 500}}}},
       {{"car", "loose rear", 100, 14500}}},
      {"negative_and_nan_are_30_minutes",
       {{100, {{"knows", "a", -5}, {"knows", "b", nan}}}},
       {{"knows", "a", 100, 1900}, {"knows", "b", 100, 1900}}},
      {"own_keep_min", {{0, {{"intent", "push", 2.5}}}}, {{"intent", "push", 0, 150}}},
      {"unknown_about_ignored", {{0, {{"mood", "happy", 10}, {"Car", "x", 10}}}}, {}},
      {"blank_text_ignored", {{0, {{"goal", " \t ", 10}, {"goal", "", 10}}}}, {}},
      {"text_trimmed", {{0, {{"goal", "  top five  ", 1}}}}, {{"goal", "top five", 0, 60}}},
      {"second_goal_replaces",
       {{0, {{"goal", "top five", 1}}}, {5, {{"goal", "finish", 1}}}},
       {{"goal", "finish", 5, 65}}},
      {"one_car_one_intent",
       {{0, {{"car", "a", 1}, {"intent", "b", 1}}}, {1, {{"car", "c", 1}}}},
       {{"intent", "b", 0, 60}, {"car", "c", 1, 61}}},
      {"fourth_knows_removes_the_oldest",
       {{0, {{"knows", "k1", 1}}},
        {1, {{"knows", "k2", 1}}},
        {2, {{"agreed", "a1", 1}}},
        {3, {{"knows", "k3", 1}}},
        {4, {{"knows", "k4", 1}}}},
       {{"knows", "k2", 1, 61},
        {"agreed", "a1", 2, 62},
        {"knows", "k3", 3, 63},
        {"knows", "k4", 4, 64}}},
      {"same_agreed_twice_leaves_one_with_the_later_times",
       {{0, {{"agreed", "box lap 9", 1}}}, {7, {{"agreed", "box lap 9", 2}}}},
       {{"agreed", "box lap 9", 7, 127}}},
      {"same_knows_text_again_keeps_the_others",
       {{0, {{"knows", "k1", 1}, {"knows", "k2", 1}, {"knows", "k3", 1}}},
        {1, {{"knows", "k1", 1}}}},
       {{"knows", "k2", 0, 60}, {"knows", "k3", 0, 60}, {"knows", "k1", 1, 61}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Notebook book;
    for (const NotesAt& at : row.given) notebook_update_notes(book, at.t, at.notes);
    EXPECT_EQ(kept_of(book), row.kept);
    EXPECT_EQ(book.dirty, !row.kept.empty());
  }
}

TEST(notebook_update_notes, keeps_the_computed_minutes_with_the_note) {
  Notebook book;
  notebook_update_notes(book, 0, {Note{"car", "x", 0}, Note{"goal", "y", 999}});
  ASSERT_EQ(book.notes.size(), 2u);
  // The note stores the minutes after the limits are applied, not the 0 and 999 it was given, so
  // they agree with its end time.
  EXPECT_EQ(book.notes[0].note.keep_min, 30);
  EXPECT_EQ(book.notes[1].note.keep_min, 240);
}

TEST(notebook_update_notes, cuts_a_long_text_to_140_characters_not_bytes) {
  struct Row {
    const char* name;
    std::string text;
    std::string kept;
  };
  // The limit counts UTF-8 characters, and a cut must not split one. The mixed piece is 4
  // characters in 6 bytes, so 35 pieces make 140 characters but 210 bytes. The four-byte row loses
  // exactly one character.
  const Row rows[] = {
      {"ascii", repeated("a", 300), repeated("a", 140)},
      {"two_byte", repeated("\xC3\xA9", 300), repeated("\xC3\xA9", 140)},  // é
      {"mixed", repeated("a\xC3\xA7\xC3\xA3o", 100),                       // ação
       repeated("a\xC3\xA7\xC3\xA3o", 35)},
      {"four_byte", repeated("\xF0\x9F\x8F\x81", 141), repeated("\xF0\x9F\x8F\x81", 140)},
      {"exactly_140", repeated("\xC3\xA9", 140), repeated("\xC3\xA9", 140)},
      // Trimmed first: the leading blanks do not count.
      {"trimmed_then_cut", "   " + repeated("b", 150), repeated("b", 140)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Notebook book;
    notebook_update_notes(book, 0, {Note{"knows", row.text, 10}});
    ASSERT_EQ(book.notes.size(), 1u);
    EXPECT_EQ(book.notes[0].note.text, row.kept);
  }
}

TEST(text_first_chars, counts_characters) {
  EXPECT_EQ(text_first_chars("", 3), "");
  // Zero gives an empty text, and a count equal to the length gives the whole text back.
  EXPECT_EQ(text_first_chars("abc", 0), "");
  EXPECT_EQ(text_first_chars("abc", 3), "abc");
  EXPECT_EQ(text_first_chars("\xC3\xA9\xC3\xA9x", 2), "\xC3\xA9\xC3\xA9");
  EXPECT_EQ(text_first_chars("\xC3\xA9\xC3\xA9x", 1), "\xC3\xA9");
}

Driving driving_at(std::string track, std::string kind, std::int32_t number, double elapsed_s) {
  return Driving{std::move(track), std::move(kind), number, elapsed_s};
}

TEST(notebook_set_driving, keeps_the_track_and_the_context_without_setting_dirty) {
  Notebook book;
  notebook_set_driving(book, 50, driving_at("Spa", "race", 1, 300));
  ASSERT_TRUE(book.track);
  // The pair holds the track's name and the engineer time it was last driven; the 3 hour rule
  // further down counts from that time.
  EXPECT_EQ(*book.track, (std::pair<std::string, double>{"Spa", 50}));
  EXPECT_EQ(book.driving, driving_at("Spa", "race", 1, 300));
  EXPECT_FALSE(book.dirty);

  // An empty track makes the whole call do nothing: neither the time 60 nor the elapsed 310 gets
  // in.
  notebook_set_driving(book, 60, driving_at("", "race", 1, 310));
  EXPECT_EQ(*book.track, (std::pair<std::string, double>{"Spa", 50})) << "an empty track";
  EXPECT_EQ(book.driving, driving_at("Spa", "race", 1, 300));
}

TEST(notebook_set_track, keeps_the_label_and_the_first_two_corner_lines) {
  struct Row {
    const char* name;
    std::vector<std::string> before;
    std::vector<std::string> given;
    std::vector<std::string> after;
    bool dirty;
  };
  // The lines are cut to two before they are compared, so giving a, b, c over a, b is no change
  // and leaves `dirty` alone. An empty list means nothing new to say and does not erase what is
  // there.
  const Row rows[] = {
      {"empty_keeps_the_lines", {"T1 late"}, {}, {"T1 late"}, false},
      {"three_keep_two", {}, {"a", "b", "c"}, {"a", "b"}, true},
      {"same_two_again", {"a", "b"}, {"a", "b", "c"}, {"a", "b"}, false},
      {"one_fewer", {"a", "b"}, {"a"}, {"a"}, true},
      {"one_differs", {"a", "b"}, {"a", "x"}, {"a", "x"}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Notebook book;
    // The label is set beforehand to the one passed below, so only the corner lines can set
    // `dirty` in these rows.
    book.now.kind = "race";
    book.now.corners = row.before;
    notebook_set_track(book, "race", row.given);
    EXPECT_EQ(book.now.corners, row.after);
    EXPECT_EQ(book.dirty, row.dirty);
  }
  Notebook book;
  notebook_set_track(book, "qualifying", {});
  EXPECT_EQ(book.now.kind, "qualifying");
  EXPECT_TRUE(book.dirty) << "a new label";
}

// A book as the engineer leaves it after a practice at Spa: driven until
// t = 1000, with talk, notes of every subject, marks, corner lines, a tip
// given and the briefing.
Notebook practice_book() {
  Notebook book;
  // The session tests count from these two numbers: last driven at 1000, which puts the 3 hour
  // limit at 11800, and 900 s into the session, which the check after a load compares with.
  notebook_set_driving(book, 1000, driving_at("Spa", "practice", 1, 900));
  notebook_note_question(book, 990, "how is the car?");
  notebook_note_answer(book, 995, "Fine.");
  // Kept for 240 minutes, the notes last until 990 + 14400 = 15390. One that is gone after a
  // session start at 1500 was dropped for its subject, not for its age.
  notebook_update_notes(book, 990,
                        {Note{"knows", "brakes late", 240}, Note{"car", "loose rear", 240},
                         Note{"goal", "top five", 240}, Note{"intent", "push", 240},
                         Note{"agreed", "box lap 9", 240}});
  notebook_set_track(book, "practice", {"T1 late braking", "T5 early throttle"});
  notebook_note_incident(book, event_of("contact_heavy", "Big hit at T1. Check it.", 950));
  notebook_note_incident(book, event_of("penalty", "Track limits penalty.", 960));
  book.knowledge = {"spa.t1.brake"};
  book.briefed = true;
  // Cleared so that a later true value can only come from the call under test.
  book.dirty = false;
  return book;
}

std::vector<std::string> abouts_of(const Notebook& book) {
  std::vector<std::string> out;
  for (const Kept& k : book.notes) out.push_back(k.note.about);
  return out;
}

TEST(notebook_carry_earlier, sums_a_session_up_at_the_same_track_within_3_hours) {
  Notebook book = practice_book();
  notebook_carry_earlier(book, 1500, driving_at("Spa", "qualifying", 1, 0));
  // The summary is built from the label, the marks joined by spaces and the corner lines joined by
  // semicolons. Only "Big hit at T1." is there because the mark kept just the first sentence.
  EXPECT_EQ(book.earlier,
            (std::vector<std::string>{"practice: Big hit at T1. Track limits penalty.",
                                      "practice corners: T1 late braking; T5 early throttle"}));
  // What is known of the driver and the car outlives the session; goal, intent and agreement end
  // with it.
  EXPECT_EQ(abouts_of(book), (std::vector<std::string>{"knows", "car"}));
  EXPECT_EQ(book.knowledge, std::vector<std::string>{"spa.t1.brake"});
  EXPECT_TRUE(book.briefed);
  EXPECT_TRUE(book.talk.empty()) << "questions never carry into another session";
  EXPECT_EQ(book.now, SoFar{});
  // The session start itself moves the track time from 1000 to 1500, so the 3 hours count anew
  // from here.
  EXPECT_EQ(*book.track, (std::pair<std::string, double>{"Spa", 1500}));
  EXPECT_TRUE(book.dirty);
}

TEST(notebook_carry_earlier, starts_afresh_on_another_track_or_3_hours_after_driving) {
  struct Row {
    const char* name;
    double t;
    const char* track;
  };
  // 1000 + 10800 is exactly 3 hours after driving and already too late; the check after the loop
  // shows that one second less still carries over. An empty track counts as another track here,
  // while `notebook_set_driving` ignores it.
  const Row rows[] = {
      {"another_track", 1500, "Monza"},
      {"10800_s_after", 1000 + 10800, "Spa"},
      {"long_after", 1000 + 20000, "Spa"},
      {"empty_track", 1500, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Notebook book = practice_book();
    // An old line is planted so that an empty list proves both that it was cleared and that the
    // practice was not summed up.
    book.earlier = {"older line"};
    notebook_carry_earlier(book, row.t, driving_at(row.track, "qualifying", 1, 0));
    EXPECT_TRUE(book.notes.empty());
    EXPECT_TRUE(book.earlier.empty());
    EXPECT_TRUE(book.knowledge.empty());
    EXPECT_FALSE(book.briefed);
    EXPECT_TRUE(book.talk.empty());
    EXPECT_EQ(book.now, SoFar{});
    EXPECT_EQ(*book.track, (std::pair<std::string, double>{row.track, row.t}));
    EXPECT_TRUE(book.dirty);
  }
  Notebook book = practice_book();
  notebook_carry_earlier(book, 1000 + 10799, driving_at("Spa", "qualifying", 1, 0));
  EXPECT_TRUE(book.briefed) << "10,799 s after: the same track";
  EXPECT_EQ(book.earlier.size(), 2u);
}

TEST(notebook_carry_earlier, adds_a_line_for_marks_and_one_for_corners_four_at_most) {
  struct Row {
    const char* name;
    std::vector<std::string> earlier;
    std::string kind;
    std::vector<std::string> marks;
    std::vector<std::string> corners;
    std::vector<std::string> after;
  };
  // The line for marks comes first, then the one for corners, and the oldest go until four are
  // left: 4 + 2 = 6 drops e1 and e2. A session with neither adds no line, and one without a label
  // is called "earlier session".
  const Row rows[] = {
      {"nothing_to_say", {"e1"}, "race", {}, {}, {"e1"}},
      {"both", {}, "race", {"Hit."}, {"T1"}, {"race: Hit.", "race corners: T1"}},
      {"marks_only", {}, "race", {"A.", "B."}, {}, {"race: A. B."}},
      {"no_label", {}, "", {}, {"T1", "T2"}, {"earlier session corners: T1; T2"}},
      {"fifth_drops_the_oldest",
       {"e1", "e2", "e3", "e4"},
       "race",
       {"Hit."},
       {},
       {"e2", "e3", "e4", "race: Hit."}},
      {"sixth_drops_two",
       {"e1", "e2", "e3", "e4"},
       "race",
       {"Hit."},
       {"T1"},
       {"e3", "e4", "race: Hit.", "race corners: T1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Notebook book;
    notebook_set_driving(book, 100, driving_at("Spa", "race", 1, 50));
    book.earlier = row.earlier;
    book.now.kind = row.kind;
    book.now.marks = row.marks;
    // Filled only to keep one time for each mark; the value 10 has no effect on the lines
    // expected.
    book.now.marks_at.assign(row.marks.size(), 10);
    book.now.corners = row.corners;
    notebook_carry_earlier(book, 200, driving_at("Spa", "race", 2, 0));
    EXPECT_EQ(book.earlier, row.after);
  }
}

TEST(notebook_carry_earlier, without_event_memory_keeps_no_notes_nor_earlier_lines) {
  // The named object lives to the end of the test, so the switch is still installed when the
  // session start is carried.
  engine::InstalledSwitches off{{"s2.event_memory", false}};
  Notebook book = practice_book();
  book.earlier = {"older line"};
  notebook_carry_earlier(book, 1500, driving_at("Spa", "qualifying", 1, 0));
  EXPECT_TRUE(book.notes.empty());
  // Both the older line and the summary of the practice itself are absent, so with the switch off
  // nothing is added in place of what was cleared.
  EXPECT_TRUE(book.earlier.empty());
  // The track is still the same one: what was said there stays said.
  EXPECT_EQ(book.knowledge, std::vector<std::string>{"spa.t1.brake"});
  EXPECT_TRUE(book.briefed);
}

TEST(notebook_carry_earlier, right_after_a_load_keeps_the_session_that_goes_on) {
  struct Row {
    const char* name;
    Driving next;
    bool kept;
  };
  // The session goes on when track, kind and number match and its clock is at most 5 s behind the
  // saved 900: 895 passes and 894 does not. A clock that is ahead, as at 1200, passes too.
  const Row rows[] = {
      {"5_s_behind", driving_at("Spa", "practice", 1, 895), true},
      {"ahead", driving_at("Spa", "practice", 1, 1200), true},
      {"6_s_behind", driving_at("Spa", "practice", 1, 894), false},
      {"another_number", driving_at("Spa", "practice", 2, 900), false},
      {"another_kind", driving_at("Spa", "qualifying", 1, 900), false},
      {"another_track", driving_at("Monza", "practice", 1, 900), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Notebook book = practice_book();  // driving Spa practice 1 at 900 s
    book.from_disk = true;
    const Notebook before = book;
    notebook_carry_earlier(book, 1005, row.next);
    // The flag is used up by the first session start whether or not the session goes on, so the
    // next start follows the ordinary rules.
    EXPECT_FALSE(book.from_disk);
    if (row.kept) {
      Notebook want = before;
      want.from_disk = false;
      // This includes the track time, which stays at 1000 instead of moving to 1005, and `dirty`,
      // which stays false.
      EXPECT_EQ(book, want) << "everything stays, the conversation too";
    } else {
      EXPECT_TRUE(book.talk.empty());
      EXPECT_TRUE(book.dirty);
    }
  }
  // Only the first session start after a load.
  Notebook book = practice_book();
  // The same track, kind, number and clock as the saved session, so the missing `from_disk` is the
  // only reason the talk is cleared.
  notebook_carry_earlier(book, 1005, driving_at("Spa", "practice", 1, 900));
  EXPECT_TRUE(book.talk.empty()) << "not from disk: a session start ends the conversation";
}

TEST(notebook_driving_from_state, copies_the_session_without_checks) {
  snapshot::GameSnapshot snap;
  snap.session.track_name = "Spa";
  snap.session.session_kind = snapshot::SessionKind::race;
  snap.session.session_number = 2;
  snap.session.time_s = 123.5;
  EXPECT_EQ(notebook_driving_from_state(snap), driving_at("Spa", "race", 2, 123.5));
  // A snapshot without a session gives an empty track name rather than an error;
  // `notebook_set_driving` is the one that ignores it.
  EXPECT_EQ(notebook_driving_from_state(snapshot::GameSnapshot{}).track, "");
}

}  // namespace
}  // namespace wendivalo::collector
