/*
 * Checks how a JSON text becomes a list of corner notes, and which text gets read.
 * condition_notes_parse gives either the full list or an error, with no partial result.
 * condition_notes_load builds on it: it takes an optional path and a built-in text, falls back to
 * the built-in text when the file cannot be read, and turns a parse failure into an empty list.
 * The file tests write into a directory of their own and pass a small built-in text, so their
 * results do not depend on the embedded table.
 */
#include "engine/knowledge/condition_notes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace wendivalo::engine {
namespace {

namespace fs = std::filesystem;

// The parsed form of the night note that stands as JSON in the first table below and in builtin_
// of the file fixture. The three copies must change together, because the comparisons cover the
// wording too.
const ConditionNote kSpaNight{
    "spa", "T1", {1}, "night", "brake_later",
    "Boards are hard to see in the dark: use a second reference, like the start of the kerb.", "S"};

TEST(condition_notes_parse, reads_objects_and_value_arrays) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<ConditionNote> want;
  };
  // A note is either an object with named keys or an array read by position: track, label, turns,
  // condition, finding, text and an optional seventh value, conf. Missing turns give an empty
  // list, a missing or null finding gives nullopt, and a missing or null conf gives an empty
  // string. The row with "snow", "fly" and turn -1 shows that the parser does not check the
  // vocabulary or the turn range, so users of the notes must cope with such values.
  const Row rows[] = {
      {"empty array and a line feed", "[]\n", {}},
      {"object with every key",
       R"([{"track_id":"spa","corner_label":"T1","turns":[1],"condition":"night",
            "finding":"brake_later","conf":"S","text_en":"Boards are hard to see in the dark: use a second reference, like the start of the kerb."}])",
       {kSpaNight}},
      {"no finding, no conf, no turns",
       R"([{"track_id":"spa","corner_label":"T2-4","condition":"wet","text_en":"Leave a gap."}])",
       {{"spa", "T2-4", {}, "wet", std::nullopt, "Leave a gap.", ""}}},
      {"null finding and conf, other keys ignored",
       R"([{"track_id":"monza","corner_label":"T11","turns":[11],"condition":"hot","finding":null,
            "conf":null,"text_en":"Easy.","text_pt":"Calma.","src":"a.md","src_also":["b.md"],
            "why":"research","anything":{"deep":[1,2]}}])",
       {{"monza", "T11", {11}, "hot", std::nullopt, "Easy.", ""}}},
      {"six and seven values",
       R"([["lemans","T8-9",[8,9],"wet",null,"Wet."],
           ["laguna_seca","T8-8A",[8],"wind","off","Sand.","V"]])",
       {{"lemans", "T8-9", {8, 9}, "wet", std::nullopt, "Wet.", ""},
        {"laguna_seca", "T8-8A", {8}, "wind", "off", "Sand.", "V"}}},
      {"unknown words load", R"([["fuji","T1",[-1, 0],"snow","fly","Hm.","X"]])",
       {{"fuji", "T1", {-1, 0}, "snow", "fly", "Hm.", "X"}}},
      {"the 64-bit turn limits",
       R"([["a","b",[9223372036854775807,-9223372036854775808],"wet",null,"t"]])",
       {{"a", "b", {INT64_MAX, INT64_MIN}, "wet", std::nullopt, "t", ""}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto notes = condition_notes_parse(row.text);
    // ASSERT ends the test here on an error, because the next line dereferences the result.
    ASSERT_TRUE(notes) << notes.error();
    EXPECT_EQ(*notes, row.want);
  }
}

// Any fault anywhere empties the whole list, so one good note beside a bad one
// shows the rule.
TEST(condition_notes_parse, any_fault_fails_the_whole_text) {
  // The smallest object that loads: turns, finding and conf are left out. It has no brackets of
  // its own, so a row can put it first in an array or use it bare as an object at the top level.
  const std::string good =
      R"({"track_id":"spa","corner_label":"T1","condition":"wet","text_en":"Fine."})";
  struct Row {
    const char* name;
    std::string text;
  };
  // Several rows sit one step outside what is accepted: 9223372036854775808 is INT64_MAX + 1, and
  // five or eight values surround the valid six and seven. 3.0 fails although its value is whole,
  // so the spelling as a fraction decides. The invalid byte needs an ordinary literal between two
  // raw ones, since a raw string does not read \xff as an escape.
  const Row rows[] = {
      {"empty text", ""},
      {"not JSON", "[{"},
      {"an object, not an array", good},
      {"null", "null"},
      {"a character after the array", "[] x"},
      {"a comma after the array", "[],"},
      {"a byte order mark", "\xEF\xBB\xBF[]"},
      {"invalid UTF-8 in a text", "[" + good + R"(,{"track_id":"s)" "\xff" R"(","corner_label":"T1","condition":"wet","text_en":"x"}])"},
      {"missing text_en", "[" + good + R"(,{"track_id":"spa","corner_label":"T1","condition":"wet"}])"},
      {"missing track_id", R"([{"corner_label":"T1","condition":"wet","text_en":"x"}])"},
      {"a duplicate key", R"([{"track_id":"spa","track_id":"monza","corner_label":"T1","condition":"wet","text_en":"x"}])"},
      {"a fraction in turns", "[" + good + R"(,{"track_id":"spa","corner_label":"T1","turns":[3.5],"condition":"wet","text_en":"x"}])"},
      {"an integer written as a fraction", R"([["spa","T1",[3.0],"wet",null,"x"]])"},
      {"a turn beyond 64 bits", R"([["spa","T1",[9223372036854775808],"wet",null,"x"]])"},
      {"a turn below 64 bits", R"([["spa","T1",[-9223372036854775809],"wet",null,"x"]])"},
      {"a turn as text", R"([["spa","T1",["3"],"wet",null,"x"]])"},
      {"turns not an array", R"([["spa","T1",3,"wet",null,"x"]])"},
      {"turns null", R"([["spa","T1",null,"wet",null,"x"]])"},
      {"a number for a text", R"([{"track_id":7,"corner_label":"T1","condition":"wet","text_en":"x"}])"},
      {"a null required text", R"([["spa","T1",[],null,null,"x"]])"},
      {"finding not a text", R"([["spa","T1",[],"wet",true,"x"]])"},
      {"conf not a text", R"([["spa","T1",[],"wet",null,"x",1]])"},
      {"five values", R"([["spa","T1",[1],"wet",null]])"},
      {"eight values", R"([["spa","T1",[1],"wet",null,"x","V","extra"]])"},
      {"a note that is a text", R"(["spa"])"},
      {"a nested array note", R"([[["spa"]]])"},
      {"deep nesting", std::string(200, '[') + std::string(200, ']')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(condition_notes_parse(row.text));
    // Here the faulty text plays the built-in one. With no path there is nothing left to fall back
    // on, so the loader answers with an empty list and not with an error.
    EXPECT_TRUE(condition_notes_load(std::nullopt, row.text).empty());
  }
}

// Guards the embedded table: since a fault in it would silently leave no notes at run time, it has
// to show up here. The second check ties the loader's default argument to that same table.
TEST(condition_notes_parse, the_built_in_table_is_a_valid_notes_array) {
  auto notes = condition_notes_parse(condition_notes_embedded_text());
  ASSERT_TRUE(notes) << notes.error();
  EXPECT_EQ(condition_notes_load(std::nullopt), *notes);
}

// Gives each test an empty directory. The name holds the process id and the test name, so test
// processes running side by side do not delete each other's files.
class condition_notes_file : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("wendivalo-notes-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left, for example after a crash
    // that skipped TearDown.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Writes a file and returns its path. The stream is a temporary, so it is flushed and closed at
  // the end of that statement, before the path is handed to the loader. Binary mode keeps line
  // feeds and odd bytes as given, and a second call with the same name replaces the content.
  std::string put(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  fs::path dir_;
  // Stands in for the embedded table.
  const std::string builtin_ =
      R"([["spa","T1",[1],"night","brake_later","Boards are hard to see in the dark: use a second reference, like the start of the kerb.","S"]])";
};

TEST_F(condition_notes_file, a_readable_file_replaces_the_built_in_notes) {
  const std::string path = put("notes.json", R"([["fuji","T3",[3],"wet","smoother","Easy.","S"]])");
  EXPECT_EQ(condition_notes_load(path, builtin_),
            (std::vector<ConditionNote>{{"fuji", "T3", {3}, "wet", "smoother", "Easy.", "S"}}));
  // Without a path the same call gives the built-in note, which shows that the file above replaced
  // it and was not added to it.
  EXPECT_EQ(condition_notes_load(std::nullopt, builtin_), std::vector<ConditionNote>{kSpaNight});
}

TEST_F(condition_notes_file, an_unreadable_file_gives_the_built_in_notes) {
  // The byte e3 opens a three-byte UTF-8 sequence, but the letter o follows, so the text is not
  // valid UTF-8. The loader treats this like a file it cannot read, not like a parse failure.
  const std::string not_utf8 = put("latin1.json", "[[\"s\xe3o\",\"T1\",[1],\"wet\",null,\"x\"]]");
  for (const std::string& path :
       {(dir_ / "missing.json").string(), dir_.string(), not_utf8, std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(condition_notes_load(path, builtin_), std::vector<ConditionNote>{kSpaNight});
  }
}

// The counterpart of the test above: once a file has been read as text, its content stands, even
// when it is empty or broken. "[]\n" is valid and simply holds no notes, while the other texts
// fail to parse; the caller sees the same empty list for both.
TEST_F(condition_notes_file, a_file_that_fails_to_parse_gives_no_notes_not_the_built_in_ones) {
  for (const char* text : {"[]\n", "[]x", "{}", "", R"([["spa","T1",[3.5],"wet",null,"x"]])"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(condition_notes_load(put("notes.json", text), builtin_).empty());
  }
}

}  // namespace
}  // namespace wendivalo::engine
