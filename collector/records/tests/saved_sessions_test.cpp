/*
 * Exercises the store of saved sessions on real temporary folders: listing, finding copies of one
 * game session, closing sessions left in progress, importing, and reading and writing samples. A
 * session is a folder named by its id that holds session.json and samples.json. Tests fill the
 * folder with saved_folder_put, call an operation and compare its result, often together with the
 * tree of names on disk. Records belong to the same game session when kind and number are equal
 * and their starts lie no more than 5 s apart, a rule that the listing, import and same-game tests
 * share.
 */
#include "collector/records/saved_sessions.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "collector/records/session_record_json.h"
#include "collector/records/small_files.h"
#include "collector/testing/saved_session_fixtures.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::collector {
namespace {

using engine::SessionStatus;
using testing::saved_folder_put;
using testing::saved_record;
using testing::TempFolder;

// Keeps the order of the records, so comparing the result checks the sorting as well as the
// content.
std::vector<std::string> listed_ids(const std::vector<engine::SessionRecord>& records) {
  std::vector<std::string> ids;
  for (const auto& r : records) ids.push_back(r.id);
  return ids;
}

// Takes the name from the folder path and not from the record, so a test sees which folder was
// found.
std::vector<std::string> saved_folder_names(const std::vector<SavedSession>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.folder.filename().string());
  return names;
}

// Every name under `root`, recursively, sorted; the tree's shape in one value.
std::vector<std::string> tree_of(const std::filesystem::path& root) {
  std::vector<std::string> names;
  std::error_code ec;
  // Errors go to ec instead of being thrown, and an iterator that fails becomes the end iterator,
  // so a root that cannot be opened gives an empty list. Only names are collected; a file whose
  // contents changed looks the same here, so tests that care read it as well.
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    names.push_back(std::filesystem::relative(it->path(), root).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Sets access and modification time alike. ASSERT_EQ returns from the function it stands in, so
// this helper has to be void; after a failure here the calling test still runs on.
void set_modified(const std::filesystem::path& path, std::time_t sec, long nsec) {
  const struct timespec times[2] = {{sec, nsec}, {sec, nsec}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

engine::SessionRecord saved_read_back(const std::filesystem::path& folder) {
  auto record = session_record_from_json(base::read_file(folder / "session.json").value());
  // EXPECT and not ASSERT, because the function returns a value. On a failed read the caller gets
  // an empty record, and its own comparisons go on from there.
  EXPECT_TRUE(record) << record.error();
  return record ? *record : engine::SessionRecord{};
}

TEST(sync_keep_same_session_folders, keeps_equal_kind_and_number_within_five_seconds) {
  const engine::SessionRecord reference = saved_record("ref", "race", 1, 1000.0);
  struct Row {
    engine::SessionRecord record;
    bool kept;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Both ends of the window belong to it: 995 and 1005 are kept, 1005.001 is not. Kinds are
  // compared with case, so "Race" is another kind, and a start that is NaN does not match.
  const Row rows[] = {
      {saved_record("same", "race", 1, 1000.0), true},
      {saved_record("plus5", "race", 1, 1005.0), true},
      {saved_record("minus5", "race", 1, 995.0), true},
      {saved_record("plus5.001", "race", 1, 1005.001), false},
      {saved_record("case", "Race", 1, 1000.0), false},
      {saved_record("number", "race", 2, 1000.0), false},
      {saved_record("nan", "race", 1, nan), false},
  };
  std::vector<SavedSession> entries;
  std::vector<std::string> want;
  for (const Row& row : rows) {
    entries.push_back(SavedSession{std::filesystem::path("/s") / row.record.id, row.record});
    // Kept ids are collected in the order of the entries, so the comparison also asks the function
    // to leave that order alone.
    if (row.kept) want.push_back(row.record.id);
  }
  EXPECT_EQ(saved_folder_names(sync_keep_same_session_folders(entries, reference)), want);
  EXPECT_TRUE(sync_keep_same_session_folders({}, reference).empty());
}

TEST(local_sessions_list, keeps_the_longest_of_a_game_session_and_lists_newest_first) {
  struct Row {
    double second_start;
    std::vector<std::string> want;
  };
  // "a" starts at 1000 with 100 s of driving. A second start of 1005 is still the same game
  // session and one entry remains; 1005.1 and 994.9 both lie 5.1 s away, so both records are
  // listed.
  const Row rows[] = {
      {1005.0, {"b"}},       // the one with 200 s of driving
      {1005.1, {"b", "a"}},  // two game sessions, the later start first
      {994.9, {"a", "b"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.second_start);
    TempFolder tmp;
    ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("a", "race", 1, 1000.0, 100.0)));
    ASSERT_TRUE(
        saved_folder_put(tmp.path(), saved_record("b", "race", 1, row.second_start, 200.0)));
    EXPECT_EQ(listed_ids(local_sessions_list(tmp.path())), row.want);
  }
}

TEST(local_sessions_list, orders_many_by_start_and_leaves_unreadable_folders_alone) {
  TempFolder tmp;
  // By start the order is q at 3000, r at 2000 and p at 1000. p2 starts 4 s after p but has 10 s
  // of driving against 90, so p stands for both and p2 is not listed.
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("q", "qualify", 1, 3000.0, 50.0)));
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("p", "practice", 1, 1000.0, 90.0)));
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("p2", "practice", 1, 1004.0, 10.0)));
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("r", "race", 1, 2000.0, 10.0)));
  // Three things that are no readable session: a folder without files, a folder whose JSON breaks
  // off, and a plain file directly under the root.
  std::filesystem::create_directories(tmp / "empty");
  std::filesystem::create_directories(tmp / "broken");
  std::ofstream(tmp / "broken" / "session.json") << R"({"id":"broken","kind":)";
  // A fixed time in the past makes a rewrite visible: writing even the same bytes again would move
  // the modification time to the present.
  set_modified(tmp / "broken" / "session.json", 1'600'000'000, 0);
  std::ofstream(tmp / "loose-file") << "x";
  const auto before = tree_of(tmp.path());

  EXPECT_EQ(listed_ids(local_sessions_list(tmp.path())), (std::vector<std::string>{"q", "r", "p"}));
  EXPECT_EQ(sessions_close_left_in_progress(tmp.path()), 0u);
  EXPECT_TRUE(local_sessions_same_game(tmp.path(), "broken").empty());
  EXPECT_TRUE(local_sessions_same_game(tmp.path(), "empty").empty());

  EXPECT_EQ(tree_of(tmp.path()), before);
  EXPECT_EQ(base::read_file(tmp / "broken" / "session.json").value(), R"({"id":"broken","kind":)");
  // from_sys converts Unix seconds to the clock of file times, whose epoch need not be 1970, so
  // the two cannot be compared directly.
  EXPECT_EQ(std::filesystem::last_write_time(tmp / "broken" / "session.json"),
            std::filesystem::file_time_type::clock::from_sys(
                std::chrono::sys_seconds(std::chrono::seconds(1'600'000'000))));
}

TEST(local_sessions_list, a_root_that_cannot_be_listed_gives_nothing) {
  TempFolder tmp;
  // A missing root counts as one without sessions: the lists are empty and the count is 0, with no
  // error for the caller to handle.
  EXPECT_TRUE(local_sessions_list(tmp / "missing").empty());
  EXPECT_TRUE(local_sessions_same_game(tmp / "missing", "a").empty());
  EXPECT_EQ(sessions_close_left_in_progress(tmp / "missing"), 0u);
}

TEST(local_sessions_same_game, finds_the_named_folder_and_its_game_session_in_path_order) {
  TempFolder tmp;
  // Same game session as "m" whatever the folder is called; "z" is another.
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("m", "race", 1, 1000.0)));
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("c", "race", 1, 1004.0)));
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("x", "race", 1, 996.0)));
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("a", "race", 1, 1003.0)));
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("z", "race", 1, 1006.0)));
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("k", "race", 2, 1000.0)));

  // Starts are measured from "m" at 1000: a, c and x lie within 5 s, z is 6 s away and k has
  // another number. x at 996 and c at 1004 are 8 s apart, yet both belong, since each is compared
  // with "m" and not with the other.
  const auto same = local_sessions_same_game(tmp.path(), "m");
  EXPECT_EQ(saved_folder_names(same), (std::vector<std::string>{"a", "c", "m", "x"}));
  EXPECT_EQ(same[2].folder, tmp / "m");
  EXPECT_EQ(same[2].record.id, "m");
  EXPECT_TRUE(local_sessions_same_game(tmp.path(), "nobody").empty());
  // Folder names are matched with case, so "M" does not find "m".
  EXPECT_TRUE(local_sessions_same_game(tmp.path(), "M").empty());
}

TEST(session_id_bad, refuses_ids_that_leave_or_name_the_root) {
  // The length is needed: built from the pointer alone, the string would end at the NUL and hold
  // just "a".
  const std::string with_nul("a\0b", 3);
  for (const std::string& id :
       {std::string(), std::string("."), std::string(".."), std::string("a/b"), std::string("a\\b"),
        with_nul, std::string("/abs")}) {
    EXPECT_TRUE(session_id_bad(id)) << id;
  }
  // Dots alone do not make an id bad. Only the exact names "." and ".." lead out of or back to the
  // root; "...", a dot at either end, a space or a non-ASCII letter are ordinary folder names.
  for (const char* id : {"500-race1", "...", ".a", "a.", "sessão 1"}) {
    EXPECT_FALSE(session_id_bad(id)) << id;
  }
}

TEST(session_id_bad, every_operation_refuses_before_touching_the_disk) {
  const std::string with_nul("a\0b", 3);
  for (const std::string& id : {std::string(), std::string("."), std::string(".."),
                                std::string("a/b"), std::string("a\\b"), with_nul}) {
    SCOPED_TRACE(id);
    TempFolder tmp;
    // The root sits one level inside the temporary folder, so that ".." leads to a place which
    // belongs to the test and which tree_of covers.
    const std::filesystem::path root = tmp / "sessions";
    std::filesystem::create_directories(root);
    // Readable samples where "." and ".." would lead.
    std::ofstream(root / "samples.json") << "[[]]";
    std::ofstream(tmp / "samples.json") << "[[]]";
    const auto before = tree_of(tmp.path());

    // Without the check on the id, "." and the empty id would read root/samples.json and ".." the
    // file beside the root, and the read would succeed.
    auto read = session_samples_read(root, id);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "bad session id");

    // Both writers take the folder name from record.id, so the bad id goes into the record itself.
    // The tree compared at the end shows that neither made a folder or left a temporary file.
    engine::SessionRecord record = saved_record(id, "race", 1, 1000.0);
    auto written = session_folder_write(root, record, {{}});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "bad session id");
    auto imported = imported_session_save(root, record, {{}});
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error(), "bad session id");
    EXPECT_EQ(tree_of(tmp.path()), before);
  }
}

TEST(session_samples_read, reads_the_folders_samples_or_says_why_not) {
  TempFolder tmp;
  // One group with a single row of eleven numbers and one empty group, so the test also shows that
  // an empty group is kept. 0.5 has an exact binary form and comes back equal.
  const std::vector<engine::SampleRows> samples = {{{0.5f, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {}};
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("a", "race", 1, 1000.0), samples));
  auto read = session_samples_read(tmp.path(), "a");
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, samples);

  auto missing = session_samples_read(tmp.path(), "b");
  ASSERT_FALSE(missing);
  // rfind with position 0 looks at the start only. The rest of the message is left open, since the
  // reason for a failed read depends on the system.
  EXPECT_EQ(missing.error().rfind("reading samples: ", 0), 0u) << missing.error();

  // Valid JSON but no valid sample row. The parser's message is handed on unchanged, without the
  // "reading samples: " prefix of a file that could not be read.
  std::ofstream(tmp / "a" / "samples.json", std::ios::trunc) << "[[1,2]]";
  auto bad = session_samples_read(tmp.path(), "a");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), samples_json_read("[[1,2]]").error());
}

TEST(sessions_close_left_in_progress, closes_at_the_files_modification_time) {
  struct Row {
    std::string name;
    std::string kind;
    std::optional<double> ended;       // the record's own end before closing
    SessionStatus last_outcome;        // of the last attempt before closing
    std::optional<double> last_ended;  // of the last attempt before closing
    SessionStatus want_status;
    double want_ended;
    SessionStatus want_last_outcome;
    std::optional<double> want_last_ended;
  };
  // The quarter second is exact in a double and equals the 250'000'000 ns set on the file below,
  // so a close that dropped the fraction would show.
  const double mtime = 1'700'000'000.25;
  // An open "race" ends as abandoned, while the practice and "Race" rows end as finished, so the
  // kind is compared with case. An end time already in the record stays, and a last attempt that
  // was finished before keeps its outcome and its end.
  const Row rows[] = {
      {"race",
       "race",
       {},
       SessionStatus::in_progress,
       {},
       SessionStatus::abandoned,
       mtime,
       SessionStatus::abandoned,
       mtime},
      {"practice",
       "practice",
       {},
       SessionStatus::in_progress,
       {},
       SessionStatus::finished,
       mtime,
       SessionStatus::finished,
       mtime},
      {"Race",
       "Race",
       {},
       SessionStatus::in_progress,
       {},
       SessionStatus::finished,
       mtime,
       SessionStatus::finished,
       mtime},
      {"ended kept", "race", 1200.0, SessionStatus::in_progress, 1100.0, SessionStatus::abandoned,
       1200.0, SessionStatus::abandoned, 1100.0},
      {"last attempt kept",
       "race",
       {},
       SessionStatus::finished,
       1150.0,
       SessionStatus::abandoned,
       mtime,
       SessionStatus::finished,
       1150.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder tmp;
    engine::SessionRecord r =
        saved_record("s", row.kind, 1, 1000.0, 60.0, SessionStatus::in_progress);
    r.ended_unix = row.ended;
    // back() needs a record with at least one attempt, which saved_record has to supply.
    r.attempts.back().outcome = row.last_outcome;
    r.attempts.back().ended_unix = row.last_ended;
    ASSERT_TRUE(saved_folder_put(tmp.path(), r));
    // A second session that is already closed. The count of 1 and the byte comparison below show
    // that closing passes it by.
    ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("done", "race", 1, 5000.0)));
    const std::string done_before = base::read_file(tmp / "done" / "session.json").value();
    // This text is not valid JSON, so it can survive only if closing leaves the samples file alone
    // and does not read and rewrite it.
    std::ofstream(tmp / "s" / "samples.json", std::ios::trunc) << "[[]] kept as it is";
    // Has to follow saved_folder_put, which writes session.json and so sets a new modification
    // time.
    set_modified(tmp / "s" / "session.json", 1'700'000'000, 250'000'000);

    EXPECT_EQ(sessions_close_left_in_progress(tmp.path()), 1u);
    const engine::SessionRecord back = saved_read_back(tmp / "s");
    EXPECT_EQ(back.status, row.want_status);
    ASSERT_TRUE(back.ended_unix);
    EXPECT_DOUBLE_EQ(*back.ended_unix, row.want_ended);
    EXPECT_EQ(back.attempts.back().outcome, row.want_last_outcome);
    EXPECT_EQ(back.attempts.back().ended_unix, row.want_last_ended);
    EXPECT_EQ(base::read_file(tmp / "s" / "samples.json").value(), "[[]] kept as it is");
    EXPECT_EQ(base::read_file(tmp / "done" / "session.json").value(), done_before);
    EXPECT_FALSE(std::filesystem::exists(tmp / "s" / "session.tmp"));
    // A second pass finds nothing in progress, so closing can be repeated without moving the end
    // times again.
    EXPECT_EQ(sessions_close_left_in_progress(tmp.path()), 0u);
  }
}

TEST(sessions_close_left_in_progress, a_time_before_1970_ends_at_the_start) {
  TempFolder tmp;
  ASSERT_TRUE(saved_folder_put(
      tmp.path(), saved_record("s", "race", 1, 1234.5, 0, SessionStatus::in_progress)));
  // 100 s before the Unix epoch. Such a time cannot serve as the end, so the session ends at its
  // own start of 1234.5 with no length.
  set_modified(tmp / "s" / "session.json", -100, 0);
  EXPECT_EQ(sessions_close_left_in_progress(tmp.path()), 1u);
  EXPECT_EQ(saved_read_back(tmp / "s").ended_unix, 1234.5);
}

TEST(imported_session_save, takes_the_id_of_a_saved_copy_of_the_same_game_session) {
  struct Row {
    double rebuilt_start;
    std::string rebuilt_id;
    std::string want_id;
    std::vector<std::string> want_folders;
  };
  // 1003 is within 5 s of the saved start of 1000, so the import goes into the existing folder and
  // no second one appears. 1006 is 6 s away and gets a folder under its own id.
  const Row rows[] = {
      {1003.0,
       "1003-race1",
       "1000-race1",
       {"1000-race1", "1000-race1/samples.json", "1000-race1/session.json"}},
      {1006.0,
       "1006-race1",
       "1006-race1",
       {"1000-race1", "1000-race1/samples.json", "1000-race1/session.json", "1006-race1",
        "1006-race1/samples.json", "1006-race1/session.json"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rebuilt_start);
    TempFolder tmp;
    ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("1000-race1", "race", 1, 1000.0, 50.0)));
    const engine::SessionRecord rebuilt =
        saved_record(row.rebuilt_id, "race", 1, row.rebuilt_start, 70.0);
    const std::vector<engine::SampleRows> samples = {{{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}};
    auto saved = imported_session_save(tmp.path(), rebuilt, samples);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(*saved, row.want_id);
    EXPECT_EQ(tree_of(tmp.path()), row.want_folders);
    const engine::SessionRecord back = saved_read_back(tmp / row.want_id);
    // The id inside the file must agree with the folder: in the first row the record arrives as
    // 1003-race1 and has to be stored as 1000-race1.
    EXPECT_EQ(back.id, row.want_id);
    // The saved copy had 50 s of driving, so 70 shows that the imported record replaced it.
    EXPECT_EQ(back.driving_s, 70.0);
    EXPECT_EQ(session_samples_read(tmp.path(), row.want_id).value(), samples);

    // Importing again finds the copy it wrote.
    auto again = imported_session_save(tmp.path(), rebuilt, samples);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(*again, row.want_id);
    EXPECT_EQ(tree_of(tmp.path()), row.want_folders);
  }
}

TEST(session_folder_write, a_second_write_replaces_both_files_and_leaves_no_temporary) {
  TempFolder tmp;
  engine::SessionRecord r = saved_record("a", "race", 1, 1000.0, 10.0);
  ASSERT_TRUE(saved_folder_put(tmp.path(), r, {{{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}));
  r.driving_s = 20.0;
  // Differs from the first write in the number of groups as well as in the values, so leftovers of
  // the old samples would show.
  const std::vector<engine::SampleRows> second = {{}, {{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}};
  ASSERT_TRUE(saved_folder_put(tmp.path(), r, second));
  EXPECT_EQ(saved_read_back(tmp / "a"), r);
  EXPECT_EQ(session_samples_read(tmp.path(), "a").value(), second);
  EXPECT_EQ(tree_of(tmp.path()),
            (std::vector<std::string>{"a", "a/samples.json", "a/session.json"}));
}

}  // namespace
}  // namespace wendivalo::collector
