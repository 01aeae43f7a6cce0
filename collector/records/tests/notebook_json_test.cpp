/*
 * Holds the JSON form of a saved notebook to three promises: what is written reads back equal, the
 * written text is fixed to the letter, and a text with a fault gives an error and no notebook.
 * full_notebook supplies the value that the round trip and the two long hand-written texts are
 * compared with, so a change to it must be repeated in those texts. with_book wraps a book text in
 * a fixed outer object, and the error table counts its columns through that wrapper. Results are
 * asserted before they are dereferenced, since a failed read holds an error in place of the value.
 */
#include "collector/records/notebook_json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace wendivalo::collector {
namespace {

// A notebook with something in every field.
OnDisk full_notebook() {
  OnDisk d;
  d.saved_unix = 1700000123.25;
  d.saved_t = 842.5;
  Notebook& b = d.book;
  // One entry has an answer and the other has none, so a single round trip covers both the string
  // and the null form of the third member.
  b.talk = {Asked{310.5, "how are the tyres?", "Fronts are 92. Rears 95."},
            Asked{600, "gap behind?", std::nullopt}};
  // The quotes inside the second text must be escaped on the way out and restored on the way in.
  b.notes = {Kept{120, 1920, Note{"goal", "Top five in class", 30}},
             Kept{400.25, 460.25, Note{"car", "Understeer \"mid\" corner", 1}}};
  b.earlier = {"practice: Spun at Turn 4", "practice corners: Turn 1 late; Turn 9 early"};
  b.now = SoFar{"race", {"Contact with damage"}, {512.0}, {"Turn 1 braking early"}};
  b.track = std::pair<std::string, double>{"Monza", 5.5};
  // The lowest 32-bit value must survive the trip; the table of refusals below holds the other
  // edge, where 2147483648 is one over the highest.
  b.driving = Driving{"Monza", "race", std::numeric_limits<std::int32_t>::min(), 1234.5};
  b.briefed = true;
  b.knowledge = {"kb_monza_1", "kb_monza_4"};
  return d;
}

// Puts `book` in as the last value with 42 characters ahead of it, so the book text starts at
// column 43. The errors below depend on that: a book without `now` is reported at column 43, and a
// null `talk`, nine characters further in, at column 52. A change to the prefix, even one blank,
// moves those columns.
std::string with_book(std::string_view book) {
  return R"({"saved_unix": 1.5, "saved_t": 2, "book": )" + std::string(book) + "}";
}

// Leaves `marks_at` out, which the reader allows in the object form. The text is 40 characters
// long, and that length is part of the columns expected for whatever follows `now`.
constexpr std::string_view kNow = R"({"kind": "", "marks": [], "corners": []})";

TEST(notebook_on_disk_json, reads_back_what_it_wrote) {
  const OnDisk d = full_notebook();
  const std::string text = notebook_on_disk_to_json(d);
  auto back = notebook_on_disk_from_json(text);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, d);
  // Writing the result again and comparing the texts does not depend on which fields the equality
  // above looks at.
  EXPECT_EQ(notebook_on_disk_to_json(*back), text);
}

TEST(notebook_on_disk_to_json, writes_every_key_in_order_on_one_line) {
  OnDisk d;
  // Whole values show that a double keeps a fraction in the text: 10 is written as 10.0.
  d.saved_unix = 10;
  d.saved_t = 0.5;
  d.book.talk = {Asked{1, "q", std::nullopt}};
  d.book.notes = {Kept{2, 3, Note{"agreed", "box lap 9", 0}}};
  d.book.dirty = true;  // in memory only
  // Neither flag has a key in the expected text, so setting both proves that they are left out;
  // after the read they stand at false again.
  d.book.from_disk = true;
  // An absent optional is written as null and an empty list as [], so no key drops out for want of
  // a value.
  EXPECT_EQ(notebook_on_disk_to_json(d),
            R"({"saved_unix":10.0,"saved_t":0.5,"book":{)"
            R"("talk":[{"t":1.0,"question":"q","heard":null}],)"
            R"("notes":[{"t":2.0,"until":3.0,"note":{"about":"agreed","text":"box lap 9","keep_min":0.0}}],)"
            R"("earlier":[],"now":{"kind":"","marks":[],"marks_at":[],"corners":[]},)"
            R"("track":null,"driving":null,"briefed":false,"knowledge":[]}})");
  auto back = notebook_on_disk_from_json(notebook_on_disk_to_json(d));
  ASSERT_TRUE(back) << back.error();
  EXPECT_FALSE(back->book.dirty);
  EXPECT_FALSE(back->book.from_disk);
}

// JSON has no way to write NaN or infinity, and the reader refuses null where a number is due, as
// the rows with a null `t` and a null inside `track` show below. Zero keeps the text readable, so
// a bad time costs its own value and not the whole notebook.
TEST(notebook_on_disk_to_json, writes_a_time_that_is_not_finite_as_zero_so_it_reads_back) {
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (double x : bad) {
    SCOPED_TRACE(x);
    OnDisk d = full_notebook();
    d.saved_unix = x;
    d.saved_t = x;
    // The indexing and dereferencing from here on rely on full_notebook filling `talk`, `notes`
    // and `marks_at` and setting `track` and `driving`; with one of them empty this would be
    // undefined behaviour.
    d.book.talk[0].t = x;
    d.book.notes[0].t = x;
    d.book.notes[0].until = x;
    d.book.notes[0].note.keep_min = x;
    d.book.now.marks_at[0] = x;
    d.book.track->second = x;
    d.book.driving->elapsed_s = x;
    auto back = notebook_on_disk_from_json(notebook_on_disk_to_json(d));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->saved_unix, 0);
    EXPECT_EQ(back->saved_t, 0);
    EXPECT_EQ(back->book.talk[0].t, 0);
    EXPECT_EQ(back->book.notes[0].t, 0);
    EXPECT_EQ(back->book.notes[0].until, 0);
    EXPECT_EQ(back->book.notes[0].note.keep_min, 0);
    EXPECT_EQ(back->book.now.marks_at[0], 0);
    EXPECT_EQ(back->book.track->second, 0);
    EXPECT_EQ(back->book.driving->elapsed_s, 0);
  }
}

TEST(notebook_on_disk_from_json, gives_the_defaults_of_left_out_keys) {
  // Neither track, driving, briefed, knowledge, marks_at nor keep_min.
  auto d = notebook_on_disk_from_json(with_book(
      R"({"talk": [], "notes": [{"t": 1, "until": 2, "note": {"about": "car", "text": "x"}}],)"
      R"( "earlier": [], "now": {"kind": "", "marks": [], "corners": []}})"));
  ASSERT_TRUE(d) << d.error();
  EXPECT_EQ(d->saved_unix, 1.5);
  EXPECT_EQ(d->saved_t, 2);
  EXPECT_EQ(d->book.notes.at(0).note.keep_min, 0);
  // `notes` is copied from the result, so the comparison speaks for the other fields; the
  // `keep_min` of the one note has its own check above.
  Notebook want = notebook_empty();
  want.notes = d->book.notes;
  EXPECT_EQ(d->book, want);
  // `want` came from notebook_empty, so these lines pin what the defaults are, and the equality
  // above carries them over to the notebook that was read.
  EXPECT_FALSE(want.track);
  EXPECT_FALSE(want.driving);
  EXPECT_FALSE(want.briefed);
}

TEST(notebook_on_disk_from_json, reads_array_forms_unknown_keys_and_trailing_blanks) {
  struct Row {
    std::string_view what;
    std::string text;
  };
  // In the array form a value's place stands for its key, in the order the writer uses: `driving`
  // is track, kind, number, elapsed_s. The second text mixes the forms, with one note as an object
  // and the other as an array inside an object, and its second `talk` entry has no `heard`, which
  // reads as no value. 512 without a fraction is taken for a double.
  const Row rows[] = {
      {"every record as an array",
       R"([1700000123.25, 842.5, [[[310.5, "how are the tyres?", "Fronts are 92. Rears 95."], [600, "gap behind?", null]],)"
       R"( [[120, 1920, ["goal", "Top five in class", 30]], [400.25, 460.25, ["car", "Understeer \"mid\" corner", 1]]],)"
       R"( ["practice: Spun at Turn 4", "practice corners: Turn 1 late; Turn 9 early"],)"
       R"( ["race", ["Contact with damage"], [512], ["Turn 1 braking early"]],)"
       R"( ["Monza", 5.5], ["Monza", "race", -2147483648, 1234.5], true, ["kb_monza_1", "kb_monza_4"]]])"},
      {"keys in another order, unknown keys at every level, blank lines after",
       R"({"book": {"knowledge": ["kb_monza_1", "kb_monza_4"], "briefed": true, "x": {"deep": [null]},)"
       R"( "driving": {"elapsed_s": 1234.5, "number": -2147483648, "kind": "race", "track": "Monza", "y": 1},)"
       R"( "track": ["Monza", 5.5], "now": {"corners": ["Turn 1 braking early"], "marks_at": [512],)"
       R"( "marks": ["Contact with damage"], "kind": "race", "z": "?"},)"
       R"( "earlier": ["practice: Spun at Turn 4", "practice corners: Turn 1 late; Turn 9 early"],)"
       R"( "notes": [{"note": {"keep_min": 30, "text": "Top five in class", "about": "goal", "w": 0},)"
       R"( "until": 1920, "t": 120, "extra": []}, {"t": 400.25, "until": 460.25,)"
       R"( "note": ["car", "Understeer \"mid\" corner", 1]}],)"
       R"( "talk": [{"question": "how are the tyres?", "t": 310.5, "heard": "Fronts are 92. Rears 95.", "v": false},)"
       R"( {"t": 600, "question": "gap behind?"}]}, "saved_t": 842.5, "version": 3,)"
       "\"saved_unix\": 1700000123.25}\n\r\n\t "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto d = notebook_on_disk_from_json(row.text);
    ASSERT_TRUE(d) << d.error();
    EXPECT_EQ(*d, full_notebook());
  }
  // The trailing `briefed` and `knowledge`, and `keep_min`, may be left off an array.
  auto short_arrays = notebook_on_disk_from_json(
      with_book(R"([[], [[1, 2, ["car", "x"]]], [], ["", [], [], []], null, null])"));
  ASSERT_TRUE(short_arrays) << short_arrays.error();
  EXPECT_FALSE(short_arrays->book.briefed);
  EXPECT_TRUE(short_arrays->book.knowledge.empty());
}

TEST(notebook_on_disk_from_json, refuses_the_whole_file_at_the_first_fault) {
  const std::string now(kNow);
  // Has no braces, so a row can close it at once or add a key behind it. Inside with_book it ends
  // at column 130, which puts the null of an added `briefed` at column 144.
  const std::string base = R"("talk": [], "notes": [], "earlier": [], "now": )" + now;
  struct Row {
    std::string text;
    std::string_view error;  // empty: only that it fails
  };
  // Columns point at the value of the wrong type or length, at the opening brace of the object
  // that lacks a key, or at the value behind a repeated key. The second `saved_t` has its value at
  // column 44, and the repeat is what gets reported although the empty `book` after it would fail
  // too. Null is refused for `briefed`, `knowledge` and `marks_at`, even though an object may
  // leave these keys out.
  const Row rows[] = {
      {"", "syntax error while parsing value - unexpected end of input; "
       "expected '[', '{', or a literal at line 1, column 1"},
      {with_book("{" + base + R"(, "briefed": null})"), "invalid type: null, expected a boolean at line 1, column 144"},
      {with_book("{" + base + R"(, "knowledge": null})"), "invalid type: null, expected an array at line 1, column 146"},
      {with_book(R"({"talk": null, "notes": [], "earlier": [], "now": )" + now + "}"),
       "invalid type: null, expected an array at line 1, column 52"},
      {with_book("{" + base + R"(, "track": ["Monza"]})"),
       "invalid length 1, expected a tuple of size 2 at line 1, column 142"},
      {with_book("{" + base + R"(, "track": ["Monza", 1, 2]})"), ""},
      {with_book("{" + base + R"(, "track": ["Monza", null]})"), ""},
      {with_book("{" + base + R"(, "track": [5, "Monza"]})"), ""},
      {with_book("{" + base + R"(, "track": {"Monza": 1}})"), ""},
      {with_book("{" + base + R"(, "driving": {"track": "M", "kind": "race", "number": 3.0, "elapsed_s": 0}})"),
       "invalid type: floating point `3.0`, expected a signed 32-bit integer at line 1, column 185"},
      {with_book("{" + base + R"(, "driving": ["M", "race", 2147483648, 0]})"), ""},
      {with_book("{" + base + R"(, "driving": ["M", "race", 3, 0, 1]})"), ""},
      {with_book(R"({"talk": [], "notes": [], "earlier": [], "now": {"kind": "", "marks": [], "marks_at": null, "corners": []}})"), ""},
      {with_book(R"({"talk": [], "notes": [], "earlier": [], "now": ["", [], []]})"), ""},  // marks_at must be in the array
      {with_book(R"({"talk": [[1, "q"]], "notes": [], "earlier": [], "now": )" + now + "}"), ""},  // so must heard
      {with_book(R"({"talk": [{"t": null, "question": "q"}], "notes": [], "earlier": [], "now": )" + now + "}"), ""},
      {with_book(R"({"talk": [], "notes": [{"t": 1, "note": ["car", "x"]}], "earlier": [], "now": )" + now + "}"),
       "missing field `until` at line 1, column 66"},
      {with_book(R"({"talk": [], "notes": [], "earlier": [], "now": )" + now + R"(, "now": )" + now + "}"), ""},
      {with_book(R"({"talk": [], "notes": [], "earlier": []})"), "missing field `now` at line 1, column 43"},
      {with_book(R"([[], [], [], ["", [], [], []], null])"), "invalid length 5, expected 6 to 8 values at line 1, column 43"},
      {with_book(R"([[], [], [], ["", [], [], []], null, null, false, [], 1])"), ""},
      {R"({"saved_unix": 1, "saved_t": 2, "saved_t": 2, "book": {}})", "duplicate field `saved_t` at line 1, column 44"},
      {R"({"saved_unix": 1, "saved_t": 2})", "missing field `book` at line 1, column 1"},
      {R"({"saved_unix": "1", "saved_t": 2, "book": {}})", ""},
      {with_book("{" + base + "}") + " {}", "trailing characters at line 1, column 134"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto d = notebook_on_disk_from_json(row.text);
    ASSERT_FALSE(d);
    if (!row.error.empty()) {
      EXPECT_EQ(d.error(), row.error);
    }
  }
}

TEST(notebook_on_disk_from_json, refuses_nesting_of_128_levels) {
  // The top object and the book are the first two levels; an unknown key's
  // value holds the rest.
  auto nested = [](std::size_t levels) {
    // `levels` must be at least 2, or the unsigned subtraction wraps around. For 127 it leaves 125
    // brackets, which make 127 levels with the two objects around them.
    const std::size_t inner = levels - 2;
    return with_book(R"({"talk": [], "notes": [], "earlier": [], "now": )" + std::string(kNow) +
                     R"(, "x": )" + std::string(inner, '[') + std::string(inner, ']') + "}");
  };
  // The two calls pin both sides of the limit: 127 levels read and 128 do not. The depth sits
  // under a key the reader skips, so skipped values count towards it as well.
  auto deep = notebook_on_disk_from_json(nested(127));
  EXPECT_TRUE(deep) << deep.error();
  EXPECT_FALSE(notebook_on_disk_from_json(nested(128)));
}

}  // namespace
}  // namespace wendivalo::collector
