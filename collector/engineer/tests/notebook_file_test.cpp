// notebook.json on disk: real files in a temporary folder, loaded with an
// injected wall clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "collector/engineer/notebook.h"
#include "collector/records/notebook_json.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::collector {
namespace {

// The quarter second has an exact binary form, so adding and subtracting this clock loses nothing
// and the tests can compare shifted times with plain equality.
constexpr double kSavedUnix = 1'750'000'000.25;  // the wall clock at the save

// A book saved at engineer time 8000 whose driver was last seen on the
// track `driven_ago_s` before the save.
Notebook saved_book(double driven_ago_s) {
  Notebook book;
  // The track time moves with `driven_ago_s`, while the question, the answer and the note keep
  // fixed times. With 7200 the track reads 800, yet the question stays at 7990.
  notebook_set_driving(book, 8000 - driven_ago_s, Driving{"Spa", "race", 1, 2400});
  notebook_note_question(book, 7990, "fuel?");
  notebook_note_answer(book, 7995, "Three laps.");
  // Kept for 120 minutes, so the note runs from 7000 until 7000 + 7200 = 14200. Both ends must
  // move by the same shift on a load.
  notebook_update_notes(book, 7000, {Note{"car", "loose rear", 120}});
  book.now.kind = "race";
  book.now.marks = {"Hit."};
  // One time for each entry of `marks`, in the same order; the two lists must stay the same
  // length.
  book.now.marks_at = {7500};
  book.earlier = {"practice: Hit."};
  book.knowledge = {"spa.t1"};
  book.briefed = true;
  return book;
}

void write_text(const std::filesystem::path& path, const std::string& text) {
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the caller loads it. Binary mode keeps the bytes as given.
  std::ofstream(path, std::ios::binary) << text;
}

TEST(notebook_load, keeps_a_fresh_book_with_its_times_on_the_new_clock) {
  testing::TempFolder tmp;
  const auto path = tmp / "notebook.json";
  Notebook book = saved_book(0);
  ASSERT_TRUE(notebook_save(book, path, 8000, kSavedUnix));

  // Loaded 30 minutes of wall clock later at engineer time 0.
  const Notebook got = notebook_load(path, 0, kSavedUnix + 1800);
  // The shift is the new gap between engineer time and wall clock minus the gap at the save. The
  // 8000 s already on the old clock and the 1800 s that passed since give -9800.
  const double shift = 0 - (kSavedUnix + 1800) - (8000 - kSavedUnix);  // -9800
  Notebook want = book;
  want.talk[0].t += shift;
  want.notes[0].t += shift;
  want.notes[0].until += shift;
  want.track->second += shift;
  want.from_disk = true;
  want.dirty = false;
  // Comparing whole books also catches a field that moved but should not have, not just the four
  // times shifted above.
  EXPECT_EQ(got, want);
  // Driven 1800 s of wall clock ago: -1800 on the new clock.
  EXPECT_DOUBLE_EQ(got.track->second, -1800);
  EXPECT_DOUBLE_EQ(got.talk[0].t, -1810);
  EXPECT_EQ(got.now.marks_at, std::vector<double>{7500}) << "marks_at stays as saved";
  EXPECT_EQ(got.driving, book.driving) << "the game's clock stays as saved";
}

TEST(notebook_load, drops_a_book_driven_3_hours_of_wall_clock_ago) {
  struct Row {
    const char* name;
    double driven_before_save_s;
    double loaded_after_save_s;
    bool kept;
  };
  // The time since driving is the part before the save plus the part after it. 7200 + 5400 = 12600
  // s is past the limit of 10800, while 7200 + 1800 = 9000 s is not. The limit itself already
  // drops the book, and a negative age counts as fresh.
  const Row rows[] = {
      {"2_h_then_1.5_h", 7200, 5400, false}, {"2_h_then_30_min", 7200, 1800, true},
      {"just_below_3_h", 0, 10799.5, true},  {"exactly_3_h", 0, 10800, false},
      {"a_clock_gone_back", 0, -500, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::TempFolder tmp;
    const auto path = tmp / "notebook.json";
    Notebook book = saved_book(row.driven_before_save_s);
    ASSERT_TRUE(notebook_save(book, path, 8000, kSavedUnix));
    // At an engineer time other than 0 too: only the wall clock counts.
    for (double t : {0.0, 250.0}) {
      const Notebook got = notebook_load(path, t, kSavedUnix + row.loaded_after_save_s);
      if (row.kept) {
        EXPECT_TRUE(got.from_disk);
        ASSERT_TRUE(got.track);
        // The age must come out the same whatever the new engineer time is. For the clock gone
        // back it is -500, so the track time lies ahead of `t`.
        EXPECT_NEAR(t - got.track->second, row.driven_before_save_s + row.loaded_after_save_s,
                    1e-6);
      } else {
        EXPECT_EQ(got, notebook_empty());
      }
    }
  }
}

TEST(notebook_load, gives_an_empty_book_for_anything_it_cannot_keep) {
  struct Row {
    const char* name;
    std::optional<std::string> text;  // none: no file
  };
  // Both overflow rows are valid JSON and fail only in the arithmetic. In the first, -1.7e308 -
  // 1.7e308 is beyond the largest double, so the shift is infinite. In the second the shift is
  // finite, about 1.7e308, but adding it to the track time of 1.7e308 overflows.
  const Row rows[] = {
      {"no_file", std::nullopt},
      {"empty_file", ""},
      {"not_json", "{\"saved_unix\": 1"},
      {"not_a_notebook", "[1, 2, 3]"},
      {"no_track",
       R"({"saved_unix":1750000000.0,"saved_t":5.0,"book":{"talk":[{"t":1.0,"question":"q","heard":null}],)"
       R"("notes":[],"earlier":[],"now":{"kind":"","marks":[],"marks_at":[],"corners":[]},)"
       R"("track":null,"driving":null,"briefed":true,"knowledge":["k"]}})"},
      // Clocks that cannot be carried over.
      {"clocks_overflow",
       R"({"saved_unix":1.7e308,"saved_t":-1.7e308,"book":{"talk":[],"notes":[],"earlier":[],)"
       R"("now":{"kind":"","marks":[],"marks_at":[],"corners":[]},"track":["Spa",0.0],)"
       R"("driving":null,"briefed":false,"knowledge":[]}})"},
      {"track_time_overflows",
       R"({"saved_unix":0.0,"saved_t":-1.7e308,"book":{"talk":[],"notes":[],"earlier":[],)"
       R"("now":{"kind":"","marks":[],"marks_at":[],"corners":[]},"track":["Spa",1.7e308],)"
       R"("driving":null,"briefed":false,"knowledge":[]}})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::TempFolder tmp;
    const auto path = tmp / "notebook.json";
    // A missing text leaves the path without a file, which is a different case from the empty
    // string, where a file of zero bytes exists.
    if (row.text) write_text(path, *row.text);
    EXPECT_EQ(notebook_load(path, 0, kSavedUnix), notebook_empty());
  }
  testing::TempFolder tmp;
  EXPECT_EQ(notebook_load(tmp.path(), 0, kSavedUnix), notebook_empty()) << "a folder";
}

TEST(notebook_save, writes_the_whole_book_with_both_clocks_and_clears_dirty) {
  testing::TempFolder tmp;
  const auto path = tmp / "notebook.json";
  write_text(path, "old content that is longer than nothing at all");
  Notebook book = saved_book(0);
  book.dirty = true;
  ASSERT_TRUE(notebook_save(book, path, 8000, kSavedUnix));
  EXPECT_FALSE(book.dirty);
  auto text = base::read_file(path);
  ASSERT_TRUE(text) << text.error();
  // `book` is serialized after the save, so this also shows that the save changed nothing that
  // reaches the file. The old content must be gone entirely.
  EXPECT_EQ(*text, notebook_on_disk_to_json(OnDisk{kSavedUnix, 8000, book}));
  // The braces make the end iterator, so the vector holds every entry of the folder.
  EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(tmp.path()), {}),
            std::vector<std::filesystem::path>{path})
      << "no temporary file is left";
}

TEST(notebook_save, returns_the_error_and_still_clears_dirty) {
  testing::TempFolder tmp;
  Notebook book = saved_book(0);
  book.dirty = true;
  const Notebook before = book;
  // The folder `missing` is never made, and the save does not make it either. The error names
  // notebook.tmp, so the write failed on the temporary file, before notebook.json was touched.
  auto saved = notebook_save(book, tmp / "missing" / "notebook.json", 8000, kSavedUnix);
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find("notebook.tmp"), std::string::npos) << saved.error();
  // The flag is cleared whether or not anything reached the disk, so the returned error is the
  // only sign of a failed save.
  EXPECT_FALSE(book.dirty);
  Notebook want = before;
  want.dirty = false;
  EXPECT_EQ(book, want) << "nothing else changes";
}

TEST(notebook_wall_clock_now, reads_seconds_since_1970) {
  const double now = notebook_wall_clock_now();
  // The bounds catch a wrong unit or a wrong clock: milliseconds would be near 1e12, and a clock
  // counting from boot would be far below 1.7e9.
  EXPECT_GT(now, 1.7e9);
  EXPECT_LT(now, 1e10);
}

}  // namespace
}  // namespace wendivalo::collector
