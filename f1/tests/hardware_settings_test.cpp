/*
 * Runs the settings finder, reader and rewriter on real files in a temporary folder of each test's
 * own, and compares whole files byte for byte. The fixtures are one settings text before and after
 * the change, as UTF-8 and as UTF-16. A typical test writes a fixture, makes the call, then checks
 * the result, the file's bytes and the names left in the folder. The rewriter's result has three
 * outcomes: an error, success with false when nothing was written, and success with true when the
 * file was replaced.
 */
#include "f1/hardware_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "base/files.h"

namespace wendivalo::f1 {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kName = "hardware_settings_config.xml";
// A fixed name, not one built from the settings file's own: the tests that use another file name
// still expect this backup beside it.
constexpr std::string_view kBackup = "hardware_settings_config.xml.wendivalo-backup";

// One settings file in three spellings. Written once as plain literals and once
// with a u"" prefix, so the UTF-16 fixture is made by the compiler rather than
// by the code under test. The comment and the decoy tag must survive untouched.
#define SETTINGS_HEAD                                                   \
  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"                      \
  "<hardware_settings_config version=\"3\">\r\n"                        \
  "  <!-- Pérez • ✓ 🏁 -->\r\n"                                         \
  "  <motion>\r\n"                                                      \
  "    <udpSettings enabled=\"false\" />\r\n"                           \
  "    "
// The udpSettings tag in the head comes first and also carries enabled="false", so a search for
// the bare prefix "<udp" would edit the wrong element.
#define SETTINGS_UDP_BEFORE                                             \
  "<udp enabled=\"false\" broadcast=\"false\" ip=\"127.0.0.1\" "        \
  "port=\"20777\" sendRate=\"20\" format=\"2025\" yourTelemetry=\"restricted\" />"
// Only enabled and port differ from the line before. A rewrite that drops, reorders or respaces
// any other attribute fails the byte comparison.
#define SETTINGS_UDP_AFTER                                              \
  "<udp enabled=\"true\" broadcast=\"false\" ip=\"127.0.0.1\" "         \
  "port=\"20778\" sendRate=\"20\" format=\"2025\" yourTelemetry=\"restricted\" />"
// The CRLF line ends are part of the comparison too, so a rewrite must not turn them into bare
// newlines.
#define SETTINGS_TAIL                                                   \
  "\r\n  </motion>\r\n"                                                 \
  "</hardware_settings_config>\r\n"

const std::string kBeforeUtf8 = SETTINGS_HEAD SETTINGS_UDP_BEFORE SETTINGS_TAIL;
const std::string kAfterUtf8 = SETTINGS_HEAD SETTINGS_UDP_AFTER SETTINGS_TAIL;
// Adjacent literals join into one, and a single u prefix makes the whole of it char16_t, so the
// empty literal in front converts all three parts. The flag emoji becomes a surrogate pair, two
// units.
const std::u16string kBeforeUtf16 = u"" SETTINGS_HEAD SETTINGS_UDP_BEFORE SETTINGS_TAIL;
const std::u16string kAfterUtf16 = u"" SETTINGS_HEAD SETTINGS_UDP_AFTER SETTINGS_TAIL;

// Writes the FF FE mark, then each unit low byte first: 'P' (0x0050) becomes 50 00. Nothing is
// validated, so the tests can append a stray byte or half a surrogate pair to the result.
std::string utf16le_file(std::u16string_view text) {
  std::string out = "\xFF\xFE";
  for (char16_t u : text) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

// Gives each test an empty folder named after the process and the test, so test processes running
// at the same time do not share files.
class hardware_settings_test : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("wendivalo-f1-settings-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed never reached TearDown, and process ids are reused. Its leftovers
    // would show up in names_in and in the empty-folder check.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Makes the parent folders as well, so a test can name a nested path directly. The stream closes
  // on return, so the bytes can be read back at once.
  static void write(const fs::path& p, std::string_view bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // An unreadable file comes back as a marked text rather than ending the test, so the failed
  // comparison prints the reason.
  static std::string read(const fs::path& p) {
    auto bytes = base::read_file(p);
    return bytes ? *bytes : "<unreadable: " + bytes.error() + ">";
  }
  // A set, because a directory is listed in no particular order.
  static std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  }

  fs::path dir_;
};

TEST_F(hardware_settings_test, finds_the_game_folder_by_its_letters_and_digits) {
  struct Row {
    std::string folder;  // under My Games; empty: no My Games at all
    bool file_inside;
    bool found;
  };
  // With case and separators ignored, the first four names all come down to "f125". "F1 25 Beta"
  // comes down to "f125beta", so a match on the start of the name alone would wrongly accept it.
  const Row rows[] = {
      {"F1 25", true, true},   {"f1_25", true, true},       {"F1-25", true, true},
      {"F125", true, true},    {"F1 25 Beta", true, false}, {"F1 24", true, false},
      {"F1 25", false, false}, {"", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.folder);
    // The row's index gives each row a documents folder of its own; in a shared one, an earlier
    // row's match would be found for a later row.
    fs::path docs = dir_ / ("docs-" + std::to_string(&row - rows));
    fs::create_directories(docs);
    fs::path file = docs / "My Games" / row.folder / "hardwaresettings" / kName;
    if (!row.folder.empty()) {
      fs::create_directories(file.parent_path());
      if (row.file_inside) write(file, "<udp/>");
    }
    std::optional<fs::path> got = f1_find_hardware_settings(docs);
    ASSERT_EQ(got.has_value(), row.found);
    if (got) {
      // The path keeps the folder's spelling on disk, not a normalised form.
      EXPECT_EQ(*got, file);
    }
  }
}

TEST_F(hardware_settings_test, a_folder_in_place_of_the_file_does_not_count_and_links_are_followed) {
  fs::path docs = dir_ / "docs";
  fs::create_directories(docs / "My Games" / "F1 25" / "hardwaresettings" / kName);
  EXPECT_FALSE(f1_find_hardware_settings(docs).has_value());

  // The folder from the first half stays in place, and "f1.25" matches by name as well. The finder
  // therefore has to go on past a matching folder that holds no usable file.
  fs::path real = dir_ / "elsewhere.xml";
  write(real, "<udp/>");
  fs::path link = docs / "My Games" / "f1.25" / "hardwaresettings" / kName;
  fs::create_directories(link.parent_path());
  fs::create_symlink(real, link);
  std::optional<fs::path> got = f1_find_hardware_settings(docs);
  ASSERT_TRUE(got.has_value());
  // The link's own path is returned, not the file it points to.
  EXPECT_EQ(*got, link);
}

// The result has two layers: the outer one fails when the file cannot be read, and the inner one
// is empty when the file was read but gives no settings.
TEST_F(hardware_settings_test, reads_the_settings_or_passes_the_file_error_on) {
  fs::path file = dir_ / kName;
  write(file, utf16le_file(kBeforeUtf16));
  auto read_back = f1_read_udp_settings(file);
  ASSERT_TRUE(read_back);
  ASSERT_TRUE(read_back->has_value());
  EXPECT_FALSE((*read_back)->enabled);
  EXPECT_EQ((*read_back)->port, 20777);
  EXPECT_EQ((*read_back)->format, 2025);

  write(file, "<hardware_settings_config/>");
  read_back = f1_read_udp_settings(file);
  ASSERT_TRUE(read_back);
  EXPECT_FALSE(read_back->has_value());

  // The element is complete, but one byte that is not UTF-8 makes the whole file count as no text,
  // so no settings are taken from it.
  write(file, "<udp enabled=\"true\"/>\xFF");
  read_back = f1_read_udp_settings(file);
  ASSERT_TRUE(read_back);
  EXPECT_FALSE(read_back->has_value());

  // The file layer's message, unchanged.
  fs::path missing = dir_ / "absent.xml";
  auto failed = f1_read_udp_settings(missing);
  ASSERT_FALSE(failed);
  // Compared with what the file layer says for the same path, so the test does not depend on the
  // wording.
  EXPECT_EQ(failed.error(), base::read_file(missing).error());
}

TEST_F(hardware_settings_test, rewrites_in_the_same_encoding_and_backs_up_the_original) {
  // Both fixtures hold the same text, characters outside the BMP included.
  std::optional<DecodedSettingsText> utf16 = f1_decode_settings_text(utf16le_file(kBeforeUtf16));
  ASSERT_TRUE(utf16.has_value());
  // The decoded text is UTF-8 without the mark, which is why it equals the plain fixture.
  ASSERT_EQ(utf16->text, kBeforeUtf8);

  struct Row {
    std::string name;
    std::string before;
    std::string after;
  };
  const Row rows[] = {
      {"utf-8", kBeforeUtf8, kAfterUtf8},
      {"utf-8 with mark", "\xEF\xBB\xBF" + kBeforeUtf8, "\xEF\xBB\xBF" + kAfterUtf8},
      {"utf-16le", utf16le_file(kBeforeUtf16), utf16le_file(kAfterUtf16)},
      // The stray byte is not text, so it is not written back; the backup keeps it.
      {"utf-16le odd length", utf16le_file(kBeforeUtf16) + "!", utf16le_file(kAfterUtf16)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::path folder = dir_ / ("case-" + std::to_string(&row - rows));
    fs::path file = folder / kName;
    write(file, row.before);

    auto changed = f1_enable_udp_telemetry(file, 20778);
    ASSERT_TRUE(changed) << changed.error();
    EXPECT_TRUE(*changed);
    EXPECT_EQ(read(file), row.after);
    // The backup holds the raw bytes, mark and stray byte included, not the decoded text encoded
    // again.
    EXPECT_EQ(read(folder / kBackup), row.before);
    // Nothing else: the temporary file was renamed into place.
    EXPECT_EQ(names_in(folder), (std::set<std::string>{std::string(kName), std::string(kBackup)}));

    // Reading the result back shows that the new file still decodes in its encoding and that the
    // reader sees the values just written.
    auto settings = f1_read_udp_settings(file);
    ASSERT_TRUE(settings);
    ASSERT_TRUE(settings->has_value());
    EXPECT_TRUE((*settings)->enabled);
    EXPECT_EQ((*settings)->port, 20778);
  }
}

TEST_F(hardware_settings_test, the_backup_is_made_once_and_never_overwritten) {
  fs::path file = dir_ / kName;
  write(file, kBeforeUtf8);
  // value_or(false) makes an error and "nothing changed" fail the same way; here the call must
  // really have written.
  ASSERT_TRUE(f1_enable_udp_telemetry(file, 20778).value_or(false));

  auto again = f1_enable_udp_telemetry(file, 20778);  // already set
  ASSERT_TRUE(again);
  EXPECT_FALSE(*again);

  auto other_port = f1_enable_udp_telemetry(file, 20779);
  ASSERT_TRUE(other_port);
  EXPECT_TRUE(*other_port);
  EXPECT_NE(read(file).find("port=\"20779\""), std::string::npos);
  // Still the file from before the first change, not the port 20778 version that the last call
  // replaced.
  EXPECT_EQ(read(dir_ / kBackup), kBeforeUtf8);

  // A backup left by an earlier run is kept as it is.
  write(file, kBeforeUtf8);
  write(dir_ / kBackup, "older");
  ASSERT_TRUE(f1_enable_udp_telemetry(file, 20778).value_or(false));
  EXPECT_EQ(read(dir_ / kBackup), "older");
}

TEST_F(hardware_settings_test, writes_nothing_when_there_is_nothing_to_change) {
  struct Row {
    std::string name;
    std::string bytes;
  };
  // The first row counts as already on only because its port equals the 20777 passed below;
  // another port would be a change. The last four rows are not decodable text. Those with zero
  // bytes give their length, since a literal would otherwise end at the first zero: the big-endian
  // row is a 2-byte mark and six 2-byte characters, 14 in all.
  const Row rows[] = {
      {"already on",
       "<udp enabled=\"true\" broadcast=\"false\" ip=\"127.0.0.1\" port=\"20777\" format=\"2025\"/>"},
      {"no element", "<hardware_settings_config><udpSettings/></hardware_settings_config>"},
      {"invalid utf-8", "<udp enabled=\"false\"/> P\xE9rez"},
      {"big-endian mark", std::string("\xFE\xFF\0<\0u\0d\0p\0/\0>", 14)},
      {"utf-16le lone surrogate", utf16le_file(u"<udp/>") + std::string("\x00\xD8", 2)},
      {"utf-8 mark, invalid body", "\xEF\xBB\xBF<udp/>\xC0\xAF"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::path folder = dir_ / ("case-" + std::to_string(&row - rows));
    fs::path file = folder / kName;
    write(file, row.bytes);
    auto changed = f1_enable_udp_telemetry(file, 20777);
    ASSERT_TRUE(changed) << changed.error();
    EXPECT_FALSE(*changed);
    EXPECT_EQ(read(file), row.bytes);
    // No backup either: one is made only when there is a change to write.
    EXPECT_EQ(names_in(folder), std::set<std::string>{std::string(kName)});
  }
}

TEST_F(hardware_settings_test, file_errors_are_returned_as_the_file_layer_words_them) {
  // A missing file: the read error, and nothing is created.
  fs::path missing = dir_ / kName;
  auto unread = f1_enable_udp_telemetry(missing, 20777);
  ASSERT_FALSE(unread);
  EXPECT_EQ(unread.error(), base::read_file(missing).error());
  // Neither a backup nor a temporary file may appear for a settings file that is not there.
  EXPECT_TRUE(fs::is_empty(dir_));

  // A name so long that the temporary name beside it is refused: the
  // replacement fails, the settings file keeps its bytes and no temporary stays.
  fs::path folder = dir_ / "long";
  // The name is 244 bytes, within the usual limit of 255 for one name, so the file itself can be
  // made. The backup's shorter fixed name fits as well.
  fs::path file = folder / (std::string(240, 's') + ".xml");
  write(file, kBeforeUtf8);
  auto unwritten = f1_enable_udp_telemetry(file, 20778);
  ASSERT_FALSE(unwritten);
  // The error names the settings file, not the temporary one that was refused.
  EXPECT_EQ(unwritten.error(), file.string() + ": File name too long");
  EXPECT_EQ(read(file), kBeforeUtf8);
  // The backup stays because it is made before the replacement is tried.
  EXPECT_EQ(names_in(folder), (std::set<std::string>{file.filename().string(), std::string(kBackup)}));
}

TEST_F(hardware_settings_test, a_failed_backup_leaves_the_settings_file_alone) {
  // A folder deep enough that the settings file opens but the longer backup
  // path passes the system's path limit; this fails even for root.
  const std::size_t limit = 4096;  // PATH_MAX, the terminating zero included
  // The folder path will be 4070 bytes. "/s.xml" brings the settings file to 4076, under the
  // limit, while a slash and the 45-byte backup name come to 4116, over it.
  const std::size_t depth = limit - 26;
  fs::path folder = dir_;
  while (folder.string().size() + 1 + 200 + 1 + 20 < depth) folder /= std::string(200, 'd');
  // Fills the path to exactly that depth, less one for the separator. The loop leaves 21 to 221
  // bytes for this last name, so it is neither empty nor too long for a single name.
  folder /= std::string(depth - folder.string().size() - 1, 'e');
  fs::path file = folder / "s.xml";
  ASSERT_LT(file.string().size(), limit);
  ASSERT_GE((folder / kBackup).string().size(), limit);
  write(file, kBeforeUtf8);
  // Shows that the settings file can be written and read at this length, so the error below can
  // only come from the longer path.
  ASSERT_EQ(read(file), kBeforeUtf8);

  auto failed = f1_enable_udp_telemetry(file, 20778);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), (folder / kBackup).string() + ": File name too long");
  EXPECT_EQ(read(file), kBeforeUtf8);
  // The backup comes first, so its failure stops the call before a temporary file is made.
  EXPECT_EQ(names_in(folder), std::set<std::string>{"s.xml"});
}

}  // namespace
}  // namespace wendivalo::f1
