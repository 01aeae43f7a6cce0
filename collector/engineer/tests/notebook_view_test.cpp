/*
 * The tests build a Notebook by hand, take its view at a chosen time, and compare the view's lists
 * or its JSON text with expected values. The view is made in stages that the tests pin down:
 * expired notes leave the book itself, ages are rounded, advice already heard in an answer is left
 * out, the newest six entries stay, and then whole items are trimmed until the page text fits
 * kNotebookViewMostChars. The size tests measure the text separately through the JSON writer, so
 * the view's own count is checked against what is really written. Expected sizes therefore depend
 * on key names and on the number of digits in an age.
 */
#include "collector/engineer/notebook_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "collector/engineer/notebook.h"
#include "collector/records/json_form.h"
#include "collector/records/notebook_json.h"
#include "engine/guard/answers/heard_advice.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

// The comparisons are made on exact compact text, so key order and a missing key both show up as
// differences.
std::string text_of(const NotebookView& v, JsonForm form) {
  return json::write_compact(notebook_view_to_json(v, form));
}

// Characters of the view's compact text, counted apart from the view's own count.
std::size_t view_chars(const NotebookView& v) {
  // Decoding to UTF-32 makes one element per code point, so an accented letter counts once
  // although it takes two bytes. The page form is the one measured; the server form has the same
  // length because only the order of keys differs.
  return base::utf8_to_u32(text_of(v, JsonForm::page)).size();
}

// Parentheses pick the count-and-character constructor; braces would make a list of characters
// instead.
std::string filler(char c, std::size_t n) { return std::string(n, c); }

// The time t is on the same clock as the view's time, so an age is the view's time minus t. A
// heard of nullopt means no answer was recorded, which differs from an empty answer.
Asked asked_at(double t, std::string question, std::optional<std::string> heard) {
  return Asked{t, std::move(question), std::move(heard)};
}

// The note's own duration is derived in minutes from the two times, so it agrees with the expiry:
// 100 to 9000 gives 8900 / 60, about 148.3.
Kept kept_note(double t, double until, std::string about, std::string text) {
  return Kept{t, until, Note{std::move(about), std::move(text), (until - t) / 60}};
}

TEST(notebook_view, gives_no_view_when_everything_is_empty) {
  Notebook book;
  // A book with nothing to show gives nullopt rather than an empty view, so callers have to test
  // the result before using it.
  EXPECT_EQ(notebook_view(book, 100, {}), std::nullopt);
  // Only expired notes: nothing left either.
  book.notes = {kept_note(0, 50, "goal", "top five")};
  EXPECT_EQ(notebook_view(book, 100, {}), std::nullopt);
  // Advice alone makes a view.
  auto v = notebook_view(book, 100, {{130, "Brake earlier into T1"}});
  // A fatal assertion, because the next statement dereferences the optional.
  ASSERT_TRUE(v);
  EXPECT_EQ(text_of(*v, JsonForm::server),
            R"({"advice":[{"ago_s":130,"text":"Brake earlier into T1"}]})");
}

// Rows cover both sides of the limit: at exactly 20 s a missing answer is still null, at 20.5 s it
// becomes an empty string. A recorded answer is shown as it is at any age, even an empty one after
// 3 s.
TEST(notebook_view, says_an_unanswered_question_got_nothing_after_20_s) {
  struct Row {
    double ago_s;
    std::optional<std::string> heard;  // as recorded
    std::optional<std::string> shown;
    std::uint32_t shown_ago_s;
  };
  // Shown ages round halves up (2.5 gives 3, 2.4 gives 2), ages below zero become 0, and 1e12
  // stops at the largest 32-bit value. A question from the future is thus simply 0 s old and still
  // waiting.
  const Row rows[] = {
      {10, std::nullopt, std::nullopt, 10},  {20, std::nullopt, std::nullopt, 20},
      {20.5, std::nullopt, "", 21},          {25, std::nullopt, "", 25},
      {25, "Two laps.", "Two laps.", 25},    {3, "", "", 3},
      {2.5, std::nullopt, std::nullopt, 3},  {2.4, std::nullopt, std::nullopt, 2},
      {3.6, std::nullopt, std::nullopt, 4},  {-1, std::nullopt, std::nullopt, 0},
      {-0.4, std::nullopt, std::nullopt, 0}, {1e12, std::nullopt, "", 4294967295u},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ago_s);
    Notebook book;
    // Subtracting the age from 1000 here is undone inside the view. Halves such as 2.5 and 20.5
    // are exact in binary, so they survive the round trip and really test the rounding of a half.
    book.talk = {asked_at(1000 - row.ago_s, "fuel?", row.heard)};
    auto v = notebook_view(book, 1000, {});
    ASSERT_TRUE(v);
    ASSERT_EQ(v->talk.size(), 1u);
    EXPECT_EQ(v->talk[0], (TalkItem{row.shown_ago_s, "fuel?", row.shown}));
  }
}

TEST(notebook_view, removes_expired_notes_from_the_book_without_setting_dirty) {
  Notebook book;
  // At time 100 a note whose end is exactly 100 is already expired, while one ending at 100.5
  // stays. The surviving note began at 10, so its age is 90.
  book.notes = {kept_note(0, 100, "goal", "expired at t"), kept_note(10, 100.5, "car", "kept"),
                kept_note(20, 99, "knows", "long gone")};
  auto v = notebook_view(book, 100, {});
  ASSERT_TRUE(v);
  EXPECT_EQ(v->notes, (std::vector<NoteView>{{"car", "kept", 90}}));
  // The view call edits the caller's book, so the expired notes are gone from it afterwards and
  // not just hidden from the view.
  ASSERT_EQ(book.notes.size(), 1u);
  EXPECT_EQ(book.notes[0].note.text, "kept");
  // Dropping expired notes does not count as a change to the book.
  EXPECT_FALSE(book.dirty);
}

TEST(notebook_view, copies_the_earlier_lines_and_leaves_the_book_as_it_was) {
  Notebook book;
  notebook_note_question(book, 90, "gap?");
  book.earlier = {"practice: Spun.", "qualifying corners: T1 late"};
  // Cleared by hand so that the comparison of whole books below also catches the view setting the
  // flag.
  book.dirty = false;
  const Notebook before = book;
  auto v = notebook_view(book, 100, {});
  ASSERT_TRUE(v);
  EXPECT_EQ(v->earlier, before.earlier);
  // The question is 10 s old and nothing has expired, so neither an answer text nor a removal may
  // be written back into the book.
  EXPECT_EQ(book, before);
}

// The test is one-way and ignores case: advice goes when its whole text lies inside one answer. An
// answer that holds only the beginning of the advice does not remove it, because the rest has not
// been heard.
TEST(collect_rounded_unless_named, leaves_out_advice_heard_inside_an_answer) {
  struct Row {
    const char* name;
    // A nullopt stands for a question without an answer and can match nothing. An empty string is
    // an answer, and empty advice is found inside it, so that pair is left out.
    std::vector<std::optional<std::string>> heard;  // one talk item each
    std::string advice;
    bool kept;
  };
  const Row rows[] = {
      {"capitals_inside_a_longer_answer",
       {"Copy, brake earlier into turn one, yes."},
       "BRAKE EARLIER INTO TURN ONE",
       false},
      {"answer_in_capitals", {"BOX THIS LAP"}, "box this lap", false},
      {"portuguese_capitals", {"você pode frear mais tarde"}, "VOCÊ PODE FREAR", false},
      {"portuguese_accent_lowered", {"ÁGUA NA CURVA UM"}, "água na curva", false},
      {"answer_only_part_of_the_advice", {"brake earlier"}, "brake earlier into turn one", true},
      {"another_answer", {"fuel is fine"}, "brake earlier", true},
      {"items_without_heard", {std::nullopt, std::nullopt}, "brake earlier", true},
      {"second_item_names_it", {"fuel is fine", "and brake earlier"}, "brake earlier", false},
      {"empty_advice_with_an_answer", {std::nullopt, "fuel is fine"}, "", false},
      {"empty_advice_with_an_empty_answer", {""}, "", false},
      {"empty_advice_without_answers", {std::nullopt}, "", true},
      {"empty_advice_without_talk", {}, "", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<TalkItem> talk;
    for (const auto& h : row.heard) talk.push_back(TalkItem{5, "q", h});
    const auto out = collect_rounded_unless_named({{130, row.advice}}, talk);
    if (row.kept) {
      // Lower-casing serves the comparison only; the advice that stays keeps its own capitals.
      EXPECT_EQ(out, (std::vector<AdviceItem>{{130, row.advice}})) << "the text unchanged";
    } else {
      EXPECT_TRUE(out.empty());
    }
  }
}

// Every pair of characters of the first 256 code points and a few beyond, as
// advice and as the answer heard around it: left out exactly when the full
// Unicode lower-case mapping finds one inside the other.
TEST(collect_rounded_unless_named, lower_cases_as_the_unicode_tables_do) {
  std::vector<std::string> chars;
  // Starts at 1, leaving out the zero character, and gives 255 one-character texts.
  for (char32_t c = 1; c < 0x100; ++c) chars.push_back(base::u32_to_utf8(std::u32string(1, c)));
  // U+0130 lower-cases to two code points, U+1E9E and U+0178 lower-case to letters within the
  // first 256, and the lone \xC3 is a cut sequence that is also the first UTF-8 byte of U+00C0 to
  // U+00FF.
  for (const char* more : {"\u0130", "\u03A3", "\u1E9E", "\u0178", "\xC3"}) chars.push_back(more);
  for (const std::string& a : chars) {
    for (const std::string& h : chars) {
      // The fixed text around the character means that o, k, e and the space, in either case, are
      // named in every row, whatever h is.
      const std::string heard = "Ok " + h + " e";
      const bool named = base::to_lower(heard).find(base::to_lower(a)) != std::string::npos;
      const auto out = collect_rounded_unless_named({{130, a}}, {TalkItem{5, "q", heard}});
      // Fatal, so one wrong mapping stops the test at its first pair instead of printing a failure
      // for each of the many pairs it touches.
      ASSERT_EQ(out.empty(), named) << "advice \"" << a << "\", heard \"" << heard << "\"";
    }
  }
}

// Every pair of ASCII characters in texts long enough to be lower-cased eight
// bytes at a time, and ASCII beside accents within those eight bytes.
TEST(collect_rounded_unless_named, lower_cases_long_ascii_texts_as_the_unicode_tables_do) {
  // With a signed char, adding one to 127 gives -128, which ends the loop after the characters 1
  // to 127.
  for (char a = 1; a > 0; ++a) {
    for (char h = 1; h > 0; ++h) {
      // The run of 12 makes a text of 17 bytes, and the advice of 9 is longer than one eight-byte
      // step. The advice is therefore found exactly when both characters are the same apart from
      // case.
      const std::string heard = "Ok " + std::string(12, h) + " e";
      const std::string advice(9, a);
      const bool named = base::to_lower(heard).find(base::to_lower(advice)) != std::string::npos;
      const auto out = collect_rounded_unless_named({{130, advice}}, {TalkItem{5, "q", heard}});
      // Printed as numbers because many of these characters are control codes.
      ASSERT_EQ(out.empty(), named) << "advice " << int{a} << ", heard " << int{h};
    }
  }
  // The accented capital takes bytes 6 and 7, so the first eight bytes mix ASCII with a two-byte
  // letter. The advice below starts at that letter, in lower case.
  const std::string heard = "AGUA \xC3\x81GUA NA CURVA UM, FREIE ANTES";
  EXPECT_TRUE(collect_rounded_unless_named({{130, "\xC3\xA1gua na curva um, freie"}},
                                           {TalkItem{5, "q", heard}})
                  .empty());
  // Different words at the end keep this advice, so the long comparison does not stop at a
  // matching beginning.
  EXPECT_EQ(
      collect_rounded_unless_named({{130, "agua na curva dois"}}, {TalkItem{5, "q", heard}}).size(),
      1u);
}

TEST(collect_rounded_unless_named, rounds_the_age_into_32_bits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Converting a double outside the range of a 32-bit integer is undefined in C++, so the age has
  // to be limited before the cast. NaN and negative ages give 0; 1e12 and infinity give
  // 4294967295.
  const std::pair<double, std::uint32_t> rows[] = {
      {2.5, 3},
      {2.4, 2},
      {-2.5, 0},
      {-0.4, 0},
      {1e12, 4294967295u},
      {nan, 0},
      {std::numeric_limits<double>::infinity(), 4294967295u},
      {599.5, 600}};
  for (const auto& [age, want] : rows) {
    SCOPED_TRACE(age);
    const auto out = collect_rounded_unless_named({{age, "x"}}, {});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].ago_s, want);
  }
}

TEST(notebook_view, keeps_the_last_six_advice_entries_not_heard_in_an_answer) {
  Notebook book;
  book.talk = {asked_at(95, "what about turn one?", "Brake earlier into turn one.")};
  std::vector<engine::HeardAdvice> advice;
  for (int i = 1; i <= 8; ++i) advice.push_back({100.0 + i, "tip " + std::to_string(i)});
  // Inserted between tip 7 and tip 8, which makes nine entries in all, and within the last six.
  advice.insert(advice.begin() + 7, {200, "BRAKE EARLIER"});  // heard: left out before the cut
  auto v = notebook_view(book, 1000, std::move(advice));
  ASSERT_TRUE(v);
  std::vector<std::string> texts;
  for (const AdviceItem& a : v->advice) texts.push_back(a.text);
  // Filtering first leaves eight tips, and the last six are 3 to 8. Cutting first would take tips
  // 4 to 7, the heard entry and tip 8, leaving five.
  EXPECT_EQ(texts,
            (std::vector<std::string>{"tip 3", "tip 4", "tip 5", "tip 6", "tip 7", "tip 8"}));
  EXPECT_EQ(v->advice.front().ago_s, 103u);
}

TEST(notebook_view_to_json, writes_the_server_form_in_byte_order_and_the_page_form_as_declared) {
  NotebookView v;
  // One question without an answer and one with, since the missing answer is written as null and
  // its key stays.
  v.talk = {{12, "gap?", std::nullopt}, {30, "fuel?", "Two laps."}};
  v.notes = {{"goal", "top five", 600}};
  v.advice = {{130, "Brake earlier"}};
  v.earlier = {"practice: Spun."};
  // In the server form the keys are sorted at each level: advice comes before earlier, and ago_s
  // before text inside a note.
  EXPECT_EQ(
      text_of(v, JsonForm::server),
      R"({"advice":[{"ago_s":130,"text":"Brake earlier"}],"earlier":["practice: Spun."],)"
      R"("notes":[{"about":"goal","ago_s":600,"text":"top five"}],)"
      R"("talk":[{"ago_s":12,"asked":"gap?","heard":null},{"ago_s":30,"asked":"fuel?","heard":"Two laps."}]})");
  EXPECT_EQ(
      text_of(v, JsonForm::page),
      R"({"talk":[{"ago_s":12,"asked":"gap?","heard":null},{"ago_s":30,"asked":"fuel?","heard":"Two laps."}],)"
      R"("notes":[{"about":"goal","text":"top five","ago_s":600}],)"
      R"("advice":[{"ago_s":130,"text":"Brake earlier"}],"earlier":["practice: Spun."]})");
  // The same keys and values: sorting the page form gives the server form.
  EXPECT_TRUE(json::equal(json::generic(notebook_view_to_json(v, JsonForm::page)),
                          notebook_view_to_json(v, JsonForm::server)));
  // A single note, talk item or piece of advice has its own writer, with the same key order as
  // inside the whole view. Of the three, only the note differs between the forms.
  EXPECT_EQ(json::write_compact(note_view_to_json(v.notes[0], JsonForm::server)),
            R"({"about":"goal","ago_s":600,"text":"top five"})");
  EXPECT_EQ(json::write_compact(talk_item_to_json(v.talk[1], JsonForm::page)),
            R"({"ago_s":30,"asked":"fuel?","heard":"Two laps."})");
  EXPECT_EQ(json::write_compact(advice_item_to_json(v.advice[0], JsonForm::page)),
            R"({"ago_s":130,"text":"Brake earlier"})");
}

TEST(notebook_view_to_json, leaves_out_the_keys_of_empty_lists) {
  NotebookView v;
  v.notes = {{"car", "loose rear", 5}};
  for (JsonForm form : {JsonForm::server, JsonForm::page}) {
    const json::Value value = notebook_view_to_json(v, form);
    ASSERT_EQ(value.members.size(), 1u);
    EXPECT_EQ(value.members[0].key, "notes");
  }
  // A view built directly can be empty and still writes an object, while notebook_view returns
  // nullopt in that case.
  EXPECT_EQ(text_of(NotebookView{}, JsonForm::server), "{}");
}

// Counts per list of what the cap left.
struct Left {
  std::size_t talk, notes, advice, earlier;

  bool operator==(const Left&) const = default;
};

// GoogleTest finds this by the namespace of its argument and uses it for failure messages; without
// it the struct would be printed as raw bytes.
void PrintTo(const Left& l, std::ostream* os) {
  *os << "talk " << l.talk << ", notes " << l.notes << ", advice " << l.advice << ", earlier "
      << l.earlier;
}

TEST(notebook_view, trims_talk_to_two_then_advice_earlier_notes_and_the_last_talk) {
  struct Row {
    const char* name;
    std::vector<std::size_t> talk;  // heard length of each question, oldest first
    std::size_t advice;             // texts of 200 characters
    std::size_t earlier;            // lines of 200 characters
    std::size_t notes;              // notes of 140 characters
    Left left;
    std::vector<std::string> questions_left;
  };
  // The cap is 1100 characters. In the second row, two questions, one note, two pieces of advice
  // and three earlier lines make 1754. Dropping advice gives 1530, then 1295, and one earlier line
  // less gives 1092, which fits. In the fourth row the last two questions alone take 1134, so one
  // more goes.
  const Row rows[] = {
      {"fits", {100, 100}, 1, 1, 1, {2, 1, 1, 1}, {"q1", "q2"}},
      {"talk_down_to_two_then_advice_and_earlier",
       {200, 200, 200, 200},
       2,
       3,
       1,
       {2, 1, 0, 2},
       {"q3", "q4"}},
      {"then_notes", {300, 300, 300, 300}, 1, 1, 3, {2, 2, 0, 0}, {"q3", "q4"}},
      {"then_the_last_talk", {500, 450, 600}, 1, 1, 1, {1, 0, 0, 0}, {"q3"}},
      {"nothing_fits", {1200}, 0, 0, 1, {0, 0, 0, 0}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Notebook book;
    for (std::size_t i = 0; i < row.talk.size(); ++i) {
      // Ages run from 100 down to 97, so the first question's age has one digit more than the
      // others, and that digit counts towards the size.
      book.talk.push_back(asked_at(900 + i, "q" + std::to_string(i + 1), filler('h', row.talk[i])));
    }
    // Three entries, so a row may ask for at most three notes.
    const char* abouts[] = {"knows", "agreed", "goal"};
    for (std::size_t i = 0; i < row.notes; ++i) {
      // The end at 5000 is far beyond the view's time of 1000, so a missing note was trimmed and
      // did not expire.
      book.notes.push_back(kept_note(10, 5000, abouts[i], filler('n', 140)));
    }
    for (std::size_t i = 0; i < row.earlier; ++i) book.earlier.push_back(filler('e', 200));
    std::vector<engine::HeardAdvice> advice;
    // A different letter from the answers' filler, so the advice is not taken as already heard and
    // only the cap can remove it.
    for (std::size_t i = 0; i < row.advice; ++i) advice.push_back({150, filler('a', 200)});
    const auto v = notebook_view(book, 1000, std::move(advice));
    // When trimming takes everything, the result is the same nullopt as for an empty book.
    if (row.left == Left{0, 0, 0, 0}) {
      EXPECT_EQ(v, std::nullopt);
      continue;
    }
    ASSERT_TRUE(v);
    EXPECT_EQ((Left{v->talk.size(), v->notes.size(), v->advice.size(), v->earlier.size()}),
              row.left);
    // The counts alone would not show which questions went; the names show that the newest stay.
    std::vector<std::string> questions;
    for (const TalkItem& item : v->talk) questions.push_back(item.asked);
    EXPECT_EQ(questions, row.questions_left);
    EXPECT_LE(view_chars(*v), kNotebookViewMostChars);
  }
}

// A Portuguese view padded with an earlier line to exactly `chars` characters.
Notebook portuguese_book(std::size_t chars) {
  Notebook book;
  book.talk = {asked_at(970, "quanto combustível falta?", "Três voltas, você está bem."),
               asked_at(990, "e os pneus?", std::nullopt)};
  book.notes = {kept_note(100, 9000, "goal", "Terminar entre os cinco primeiros, sem erros."),
                kept_note(200, 9000, "knows", "Freia tarde na curva um e perde a traseira.")};
  // Escapes of every kind and a byte that is not UTF-8 (written as U+FFFD).
  book.earlier = {"treino: Batida na curva \"Raidillon\".\nPerdeu a asa \\ \x01 \xC3.", ""};
  // Measured with the same time and advice as the callers use, since both add to the size. The
  // unpadded view has to fit the cap, or the probe would be a trimmed one. The empty last line
  // already pays for its quotes and comma, so each pad character adds exactly one.
  NotebookView probe = *notebook_view(book, 1000, {{150, "Cuidado com a zebra à direita"}});
  const std::size_t without_pad = view_chars(probe);
  // The needed count is unsigned, so chars must not be below the unpadded size. Five bytes hold
  // three characters, so twice the count in bytes is more than enough: for 300 characters, 600
  // bytes hold 360.
  std::string pad;
  while (pad.size() < 2 * (chars - without_pad)) pad += "ção";  // 3 characters, 5 bytes
  pad = std::string(text_first_chars(pad, chars - without_pad));
  book.earlier.back() = pad;
  return book;
}

TEST(notebook_view, counts_the_cap_in_characters_not_bytes) {
  Notebook book = portuguese_book(1100);
  auto v = notebook_view(book, 1000, {{150, "Cuidado com a zebra à direita"}});
  ASSERT_TRUE(v);
  EXPECT_EQ(view_chars(*v), 1100u);
  // A limit counted in bytes would have trimmed this view, since it is well above 1100 bytes.
  EXPECT_GT(text_of(*v, JsonForm::page).size(), 1400u) << "about 1,500 bytes";
  EXPECT_EQ(v->talk.size(), 2u);
  EXPECT_EQ(v->advice.size(), 1u) << "not trimmed";
  EXPECT_EQ(v->earlier.size(), 2u);
  EXPECT_EQ(text_of(*v, JsonForm::server).size(), text_of(*v, JsonForm::page).size());

  Notebook over = portuguese_book(1101);
  auto trimmed = notebook_view(over, 1000, {{150, "Cuidado com a zebra à direita"}});
  ASSERT_TRUE(trimmed);
  EXPECT_EQ(trimmed->advice.size(), 0u) << "one character over: the advice goes first";
  EXPECT_EQ(trimmed->talk.size(), 2u);
  EXPECT_EQ(trimmed->earlier.size(), 2u);
}

// The cap's count of one text against the characters the writer writes for
// it: malformed sequences of every kind (each written as U+FFFD), sequences
// across the eight-byte steps, escapes beside non-ASCII bytes.
TEST(notebook_view, counts_each_text_as_the_writer_writes_it) {
  // A hex escape takes in every hex digit that follows it. That is why one row writes c and a as
  // escapes after \xBA, and another splits its literal before "def".
  const struct {
    const char* name;
    std::string text;
  } rows[] = {
      {"ascii", "abcdefghijklmnopq"},
      {"two_byte", "caf\xC3\xA9 com a\xC3\xA7\xC3\xBA\x63\x61r"},
      {"three_byte", "\xE2\x82\xAC 12"},
      {"four_byte", "\xF0\x9F\x8F\x81 bandeira"},
      {"across_a_step", "abcdefg\xC3\xA9hijklmno\xE2\x82\xACpq"},
      {"escapes_beside_accents", "\xC3\xA9\"\\\n\x01\xC3\xA9 abcdefgh\t\x1F\xC3\xA7"},
      {"lone_continuation",
       "abc\x80"
       "def"},
      {"cut_at_the_end", "abcdefgh\xC3"},
      {"cut_three_byte", "\xE2\x82"},
      {"cut_four_byte_then_more", "\xF0\x9F\x8F tail that runs past a step"},
      {"overlong_two", "\xC0\xAF"},
      {"overlong_three", "\xE0\x80\x80 x"},
      {"surrogate", "\xED\xA0\x80 x"},
      {"above_u10ffff", "\xF4\x90\x80\x80"},
      {"lead_f5", "\xF5\x80\x80\x80"},
      {"bad_second_trail", "\xE2\x82X abcdefgh"},
      {"bad_after_a_step", "abcdefghijklmnop\xFFqrstuvwx"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Notebook book;
    book.earlier = {row.text, ""};
    const std::size_t without_pad = view_chars(*notebook_view(book, 1000, {}));
    // The subtraction below is unsigned and would wrap to a huge length if the text alone passed
    // the cap.
    ASSERT_LT(without_pad, kNotebookViewMostChars);
    book.earlier.back() = filler('p', kNotebookViewMostChars - without_pad);
    // The pair of checks holds the count from both sides: counting one too many would trim this
    // view, and counting one too few would keep both lines in the next.
    auto fits = notebook_view(book, 1000, {});
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->earlier.size(), 2u) << "exactly at the cap: kept";
    EXPECT_EQ(view_chars(*fits), kNotebookViewMostChars);

    book.earlier.back() += "p";
    auto over = notebook_view(book, 1000, {});
    ASSERT_TRUE(over);
    EXPECT_EQ(over->earlier.size(), 1u) << "one character over: the text goes";
  }
}

}  // namespace
}  // namespace wendivalo::collector
