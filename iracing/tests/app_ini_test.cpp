/*
 * Checks how the telemetry key of app.ini is read, located and switched on, first on plain strings
 * and then on real files. The string tests fix the grammar: which section and value count, and
 * which bytes a rewrite may touch. The app_ini_test fixture gives each file test a fresh folder,
 * where iracing_app_ini_write must report success, an unchanged file or an error, and leave the
 * right files behind. The file tests use POSIX calls and match the system's English error texts.
 */
#include "iracing/app_ini.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "base/files.h"

namespace wendivalo::iracing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(iracing_ini_bool, reads_the_key_of_the_misc_section_only) {
  struct Row {
    std::string text;
    IniKeyState key;
  };
  // Only a value of exactly 0, ended by white space, a semicolon or the end of the text, reads as
  // off. Other values, even an empty one or 00, read as on, and a line without an equals sign is
  // no key line. Section and key match in either case, but a comment after the section's bracket
  // makes the header unrecognised.
  const Row rows[] = {
      {"[Misc]\nirsdkEnableMem=0\n", IniKeyState::off},
      {"[MISC]\r\nIRSDKENABLEMEM=0\r\n", IniKeyState::off},
      {"[misc]\n  irsdkEnableMem =  0 ;was 1\n", IniKeyState::off},
      {"[misc]\nirsdkEnableMem= 0;comment", IniKeyState::off},
      {"  [misc]  \nirsdkEnableMem=0", IniKeyState::off},
      {"[misc]\nirsdkEnableMem=1\n", IniKeyState::on},
      {"[misc]\nirsdkEnableMem=\n", IniKeyState::on},
      {"[misc]\nirsdkEnableMem=00\n", IniKeyState::on},
      {"[misc]\nirsdkEnableMem=off\n", IniKeyState::on},
      {"[misc]\nirsdkEnableMem=\xE9\n", IniKeyState::on},
      {"[misc]\nirsdkEnableMem\n", IniKeyState::missing},
      {"[misc]\n;irsdkEnableMem=0\n", IniKeyState::missing},
      {"[Graphics]\nirsdkEnableMem=0\n", IniKeyState::missing},
      {"irsdkEnableMem=0\n[misc]\n", IniKeyState::missing},
      {"[misc] ;telemetry\nirsdkEnableMem=0\n", IniKeyState::missing},
      {"[misc]\n[Audio]\nirsdkEnableMem=0\n", IniKeyState::missing},
      {"[misc]\nirsdkEnableMemory=0\n", IniKeyState::missing},
      {"[misc]\nirsdkEnableMem=1\nirsdkEnableMem=0\n", IniKeyState::on},  // the first line counts
      {"", IniKeyState::missing},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(iracing_ini_key_on(row.text), row.key);
    // A missing key gives telemetry_on, as an on key does. The running argument matters only for
    // an off key, where it selects telemetry_off_running.
    const AppIniState idle =
        row.key == IniKeyState::off ? AppIniState::telemetry_off : AppIniState::telemetry_on;
    const AppIniState running = row.key == IniKeyState::off ? AppIniState::telemetry_off_running
                                                            : AppIniState::telemetry_on;
    EXPECT_EQ(iracing_ini_bool(row.text, false), idle);
    EXPECT_EQ(iracing_ini_bool(row.text, true), running);
  }
  // nullopt means that there is no file. It differs from the empty text in the table, which is a
  // file with a missing key.
  EXPECT_EQ(iracing_ini_bool(std::nullopt, false), AppIniState::no_file);
  EXPECT_EQ(iracing_ini_bool(std::nullopt, true), AppIniState::no_file);
}

// The range is half-open and starts after the indentation. Here the section line takes 8 bytes and
// the tab and space 2 more, so it runs from 10 to 28, with the two trailing spaces included.
TEST(iracing_ini_find_key_line, spans_from_the_key_to_the_line_end_without_its_cr_lf) {
  const std::string text = "[misc]\r\n\t irsdkEnableMem=0  \r\nnext=1";
  const auto range = iracing_ini_find_key_line(text);
  ASSERT_TRUE(range);
  EXPECT_EQ(text.substr(range->begin, range->end - range->begin), "irsdkEnableMem=0  ");
  EXPECT_FALSE(iracing_ini_find_key_line("[misc]\nother=0\n"));
}

TEST(iracing_ini_enable_text, rewrites_only_the_value_of_the_key) {
  struct Row {
    std::string text;
    std::string want;
  };
  // White space between the equals sign and the old value goes, while white space before the sign
  // and all text after the value stay. The last row holds bytes that are not valid UTF-8, which
  // must come through as they are. When adding rows, note that a \x escape swallows every hex
  // digit after it, so no letter from a to f may follow directly.
  const Row rows[] = {
      {"[misc]\nirsdkEnableMem=0     ;on for telemetry\n",
       "[misc]\nirsdkEnableMem=1     ;on for telemetry\n"},
      {"[misc]\r\n  irsdkEnableMem = \t0\r\n[x]\r\n", "[misc]\r\n  irsdkEnableMem =1\r\n[x]\r\n"},
      {"[misc]\nirsdkEnableMem=0", "[misc]\nirsdkEnableMem=1"},
      {"[misc]\nirsdkEnableMem=0\xC2\xA0;\xE9t\xE9\n",
       "[misc]\nirsdkEnableMem=1\xC2\xA0;\xE9t\xE9\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(iracing_ini_enable_text(row.text), row.want);
  }
  // No result means nothing to rewrite: the key is already on, has no value, or stands in another
  // section.
  for (std::string_view unchanged :
       {"[misc]\nirsdkEnableMem=1\n", "[misc]\nirsdkEnableMem\n", "[other]\nirsdkEnableMem=0\n"}) {
    SCOPED_TRACE(unchanged);
    EXPECT_FALSE(iracing_ini_enable_text(unchanged));
  }
}

// The returned text includes the white space it starts at, and is empty when there is none.
TEST(text_from_first_space, starts_at_the_first_white_space_character) {
  EXPECT_EQ(text_from_first_space("0  ;x"), "  ;x");
  EXPECT_EQ(text_from_first_space("0\xC2\xA0 x"), "\xC2\xA0 x");  // U+00A0 counts
  EXPECT_EQ(text_from_first_space("0\xA0 x"), " x");              // a lone 0xA0 byte does not
  EXPECT_EQ(text_from_first_space("abc"), "");
}

// Each test gets its own folder, named after the process and the test, so parallel runs don't
// share files. SetUp creates the iRacing folder but no app.ini; a test that needs one writes it
// with put.
class app_ini_test : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() /
            ("wendivalo-app-ini-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a killed run with the same process id may have left; a path that doesn't exist
    // is no error here.
    fs::remove_all(base_);
    fs::create_directories(base_ / "iRacing");
    ini_ = base_ / "iRacing" / "app.ini";
    backup_ = base_ / "iRacing" / "app.ini.wendivalo-backup";
  }
  void TearDown() override { fs::remove_all(base_); }

  // Replaces the whole file. Binary mode keeps CR LF as given, and the temporary stream closes at
  // the end of the statement, so the bytes are there for the next call.
  static void put(const fs::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // A failed read returns its error as text, so a comparison fails with the reason shown.
  static std::string read(const fs::path& p) {
    auto bytes = base::read_file(p);
    return bytes ? *bytes : "<unreadable: " + bytes.error() + ">";
  }
  // A set, because directory_iterator gives names in no fixed order. Comparing the whole folder
  // also reveals leftover temporary files.
  std::set<std::string> folder() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(base_ / "iRacing"))
      names.insert(e.path().filename().string());
    return names;
  }

  fs::path base_, ini_, backup_;
};

TEST_F(app_ini_test, finds_app_ini_only_as_a_file) {
  EXPECT_FALSE(iracing_app_ini_path(base_));
  fs::create_directory(ini_);
  EXPECT_FALSE(iracing_app_ini_path(base_));
  // The directory must go first, or put couldn't create a file of that name.
  fs::remove(ini_);
  put(ini_, "");
  EXPECT_EQ(iracing_app_ini_path(base_), ini_);
}

TEST_F(app_ini_test, the_rewrite_keeps_every_other_byte_whatever_its_encoding) {
  // Windows-1252 and stray bytes around the key; CRLF endings; no final newline.
  const std::string before =
      "[Graphics]\r\nlastSkin=Caf\xE9 \x80\x81\xFF\r\n"
      "[misc]\r\n"
      "  irsdkEnableMem=0     ;Pilote : r\xE9glage\r\n"
      "name=\xC3\xA9t\xE9\r\n"
      "[Audio]\r\nvolume=0";
  const std::string after =
      "[Graphics]\r\nlastSkin=Caf\xE9 \x80\x81\xFF\r\n"
      "[misc]\r\n"
      "  irsdkEnableMem=1     ;Pilote : r\xE9glage\r\n"
      "name=\xC3\xA9t\xE9\r\n"
      "[Audio]\r\nvolume=0";
  put(ini_, before);
  auto changed = iracing_app_ini_write(ini_);
  // The result has two levels: whether the call succeeded, then whether it changed the file.
  ASSERT_TRUE(changed) << changed.error();
  EXPECT_TRUE(*changed);
  EXPECT_EQ(read(ini_), after);
  EXPECT_EQ(read(backup_), before);
  EXPECT_EQ(folder(),
            (std::set<std::string>{"app.ini", "app.ini.wendivalo-backup"}));  // no temporary left
}

TEST_F(app_ini_test, the_backup_is_made_once_and_never_overwritten) {
  const std::string first = "[misc]\nirsdkEnableMem=0\nfirst=1\n";
  put(ini_, first);
  ASSERT_TRUE(iracing_app_ini_write(ini_));
  put(ini_, "[misc]\nirsdkEnableMem=0\nsecond=1\n");  // the user turned it off again
  auto again = iracing_app_ini_write(ini_);
  ASSERT_TRUE(again) << again.error();
  EXPECT_TRUE(*again);
  EXPECT_EQ(read(ini_), "[misc]\nirsdkEnableMem=1\nsecond=1\n");
  // The second rewrite must still report a change, yet the backup keeps the text from before the
  // first one.
  EXPECT_EQ(read(backup_), first);
}

TEST_F(app_ini_test, nothing_is_written_when_nothing_needs_changing) {
  for (std::string_view text :
       {"[misc]\nirsdkEnableMem=1\n", "[misc]\nirsdkEnableMem\n", "[Audio]\nirsdkEnableMem=0\n"}) {
    SCOPED_TRACE(text);
    put(ini_, text);
    auto changed = iracing_app_ini_write(ini_);
    ASSERT_TRUE(changed) << changed.error();
    // No change is a success with the value false, and neither a backup nor a temporary file may
    // appear.
    EXPECT_FALSE(*changed);
    EXPECT_EQ(read(ini_), text);
    EXPECT_EQ(folder(), std::set<std::string>{"app.ini"});
  }
}

TEST_F(app_ini_test, a_linked_app_ini_stays_a_link_to_the_rewritten_file) {
  // The real file lies outside the iRacing folder, while the backup is expected beside the link.
  // Renaming a temporary file onto the link itself would replace the link with a plain file.
  const fs::path real = base_ / "real-app.ini";
  put(real, "[misc]\nirsdkEnableMem=0\n");
  fs::create_symlink(real, ini_);
  ASSERT_TRUE(iracing_app_ini_write(ini_));
  EXPECT_TRUE(fs::is_symlink(ini_));
  EXPECT_EQ(read(real), "[misc]\nirsdkEnableMem=1\n");
  EXPECT_EQ(read(backup_), "[misc]\nirsdkEnableMem=0\n");
}

TEST_F(app_ini_test, a_file_that_cannot_be_read_gives_the_system_error) {
  auto missing = iracing_app_ini_write(ini_);
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("app.ini: No such file or directory"), std::string::npos)
      << missing.error();
}

TEST_F(app_ini_test, a_failed_backup_leaves_app_ini_untouched) {
  // A file-size limit below the file's size makes every write of it fail,
  // for root as well (file permissions would not).
  const std::string before = "[misc]\nirsdkEnableMem=0\n" + std::string(4096, ';') + "\n";
  // 4121 bytes, written before the limit is lowered because the limit would stop this write too.
  put(ini_, before);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // The default action of SIGXFSZ ends the process; when it is ignored, the write fails with "File
  // too large" instead.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit drops. An unprivileged process can't raise a lowered hard limit again.
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The limit holds for the whole process, so it is restored right after this call, before an
  // assertion can leave the test.
  auto result = iracing_app_ini_write(ini_);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);

  ASSERT_FALSE(result);
  EXPECT_NE(result.error().find("app.ini.wendivalo-backup: File too large"), std::string::npos)
      << result.error();
  EXPECT_EQ(read(ini_), before);
  // A partial backup must not remain: since a backup is never overwritten, a cut one would block a
  // whole one later.
  EXPECT_EQ(folder(), std::set<std::string>{"app.ini"});
}

TEST_F(app_ini_test, a_failed_rewrite_keeps_the_backup_and_the_file) {
  // A name so long that the temporary name beside it is refused, while the
  // backup's fixed name is fine.
  const fs::path long_ini = base_ / "iRacing" / std::string(250, 'a');
  const std::string before = "[misc]\nirsdkEnableMem=0\n";
  put(long_ini, before);
  auto result = iracing_app_ini_write(long_ini);
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().find("File name too long"), std::string::npos) << result.error();
  EXPECT_EQ(read(long_ini), before);
  // The backup comes before the rewrite, so it survives the failure. Its name is fixed and doesn't
  // follow the name of the file.
  EXPECT_EQ(read(backup_), before);
  EXPECT_EQ(folder(), (std::set<std::string>{std::string(250, 'a'), "app.ini.wendivalo-backup"}));
}

}  // namespace
}  // namespace wendivalo::iracing
