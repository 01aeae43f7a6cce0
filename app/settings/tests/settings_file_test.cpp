/*
 * Runs the save and read paths against real files in a temporary folder. Most tests change a
 * SharedSettings through settings_update or settings_store_version, then look at what lies on
 * disk: the text, the mode bits and the files beside settings.json. The result is read back with
 * settings_file_read, which also fills `rejected`, or with settings_from_json on the raw text,
 * which leaves the SettingsFile as it was.
 */
#include "app/settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/settings/settings.h"
#include "app/shell/settings_update.h"
#include "base/json.h"
#include "collector/status/app_log.h"
#include "collector/testing/temp_folder.h"
#include "platform/secret_store.h"

namespace wendivalo::app {
namespace {

using collector::testing::TempFolder;

// A file that does not open gives an empty text, in which no token is found either. A search that
// must find nothing therefore needs a second check that the file is there, such as its mode or a
// text it must hold.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A failed stat gives 0, which matches none of the expected modes. The mask drops the file type
// and keeps the permission bits: 0100600 for a regular file becomes 0600.
unsigned file_mode(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

TEST(settings_file, saves_private_files_and_keeps_tokens_only_protected) {
  TempFolder tmp;
  const std::filesystem::path folder = tmp / "config" / "com.wendivalo.app";
  SettingsFile file{folder / "settings.json",
                    platform::secret_store_key_file(folder / "token.key")};
  SharedSettings shared;
  ASSERT_FALSE(settings_file_read(file));  // missing: the defaults, nothing rejected
  EXPECT_FALSE(file.rejected);
  // The two tokens are separate fields, so each is searched for on its own in the saved text.
  auto saved = settings_update(shared, file, [](Settings& s) {
    s.backend.token = "clear-token-123";
    s.dev_server = DevServer{"http://127.0.0.1:9", "dev-token-456"};
  });
  ASSERT_TRUE(saved) << saved.error();
  const std::string text = file_text(file.path);
  EXPECT_EQ(text.find("clear-token-123"), std::string::npos);
  EXPECT_EQ(text.find("dev-token-456"), std::string::npos);
  EXPECT_EQ(file_mode(file.path), 0600u);
  EXPECT_EQ(file_mode(folder / "token.key"), 0600u);
  EXPECT_EQ(file_mode(folder), 0700u);
  // The temporary file is named after the target with .tmp added; once the rename is done, nothing
  // may remain under that name.
  EXPECT_FALSE(std::filesystem::exists(file.path.string() + ".tmp"));

  // Read at the next start through the same key: the same tokens.
  SettingsFile next{file.path, platform::secret_store_key_file(folder / "token.key")};
  auto back = settings_file_read(next);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->backend.token, "clear-token-123");
  EXPECT_EQ(back->dev_server->token, "dev-token-456");
}

TEST(settings_file, a_clear_token_in_the_file_is_stored_protected_at_the_next_save) {
  TempFolder tmp;
  SettingsFile file{tmp / "settings.json", platform::secret_store_key_file(tmp / "token.key")};
  {
    std::ofstream(file.path)
        << R"({"backend": {"url": "u", "token": "hand-typed", "language": "en"}})";
  }
  SharedSettings shared;
  shared.settings = settings_file_read(file).value();
  EXPECT_EQ(shared.settings.backend.token, "hand-typed");
  // This changes the version and not the token, but a save writes the whole record, so the token
  // typed by hand is protected along the way.
  ASSERT_TRUE(settings_store_version(shared, file, "0.13.8"));
  const std::string text = file_text(file.path);
  EXPECT_EQ(text.find("hand-typed"), std::string::npos);
  EXPECT_NE(text.find("\"token\": \"wv1:"), std::string::npos);
  EXPECT_NE(text.find("\"last_version\": \"0.13.8\""), std::string::npos);
}

TEST(settings_file, a_rejected_file_is_kept_as_bad_before_the_defaults_are_saved) {
  TempFolder tmp;
  SettingsFile file{tmp / "settings.json", platform::secret_store_fake()};
  // The port 70000 is above 65535, so the whole file is refused. The library_root value is a
  // marker to look for in the log.
  const std::string rejected = R"({"f1_port": 70000, "library_root": "secret-ish"})";
  { std::ofstream(file.path) << rejected; }
  { std::ofstream(file.path.string() + ".bad") << "older"; }
  EXPECT_FALSE(settings_file_read(file));
  ASSERT_TRUE(file.rejected);
  SharedSettings shared;
  ASSERT_TRUE(settings_store_version(shared, file, "0.13.8"));
  EXPECT_EQ(file_text(file.path.string() + ".bad"), rejected);
  // The line names the reason and no value of the file.
  bool found = false;
  // The log is not tied to this SettingsFile, so the line is picked out by its fixed start and
  // end.
  for (const base::json::Value& item : collector::applog_since(600).items) {
    const std::string& line = item.find("line")->text;
    if (line.starts_with("[app] settings.json not read (") &&
        line.ends_with("); kept as settings.json.bad")) {
      found = true;
      EXPECT_EQ(line.find("secret-ish"), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(found);
  auto back = settings_from_json(file_text(file.path), file.tokens);
  ASSERT_TRUE(back);
  Settings want = settings_default();
  want.last_version = "0.13.8";
  EXPECT_EQ(*back, want);
  // Set aside once: a later save leaves the .bad file alone.
  ASSERT_TRUE(settings_update(shared, file, [](Settings& s) { s.engineer_on = true; }));
  EXPECT_EQ(file_text(file.path.string() + ".bad"), rejected);
}

TEST(settings_file, a_string_value_never_reaches_the_set_aside_line) {
  TempFolder tmp;
  SettingsFile file{tmp / "settings.json", platform::secret_store_fake()};
  {
    std::ofstream(file.path)
        << R"({"engineer_on": "tok-in-wrong-place", "overlay": {"tok2": null}})";
  }
  EXPECT_FALSE(settings_file_read(file));
  ASSERT_TRUE(file.rejected);
  // The reason ends up in the log line, so it must not quote the text found where a boolean
  // belongs.
  EXPECT_EQ(file.rejected->find("tok-in-wrong-place"), std::string::npos) << *file.rejected;
}

TEST(settings_file, an_older_copy_never_overwrites_a_newer_one) {
  TempFolder tmp;
  SettingsFile file{tmp / "settings.json", platform::secret_store_fake()};
  Settings newer = settings_default();
  newer.f1_port = 2;
  Settings older = settings_default();
  older.f1_port = 1;
  // Calling the write directly lets the test choose the generations: 2 is written first, so the
  // copy with 1 counts as older and the port on disk stays 2.
  ASSERT_TRUE(settings_file_write(file, newer, 2));
  ASSERT_TRUE(settings_file_write(file, older, 1));  // skipped, not an error
  EXPECT_EQ(settings_from_json(file_text(file.path), file.tokens)->f1_port, 2);
}

TEST(settings_file, two_threads_saving_end_with_the_newest_copy) {
  TempFolder tmp;
  SettingsFile file{tmp / "settings.json", platform::secret_store_fake()};
  SharedSettings shared;
  auto saver = [&](int from) {
    for (int i = 0; i < 200; ++i) {
      ASSERT_TRUE(settings_update(shared, file, [&](Settings& s) {
        // Both fields get the same number, and the ranges 1000 to 1199 and 5000 to 5199 do not
        // meet, so each value tells which thread set it.
        s.f1_port = static_cast<std::uint16_t>(from + i);
        s.library_root = std::to_string(from + i);
      }));
    }
  };
  std::thread a(saver, 1000);
  std::thread b(saver, 5000);
  a.join();
  b.join();
  // Both threads are joined, so no lock is needed here. Either may have made the last change (1199
  // or 5199), hence the comparison with memory and not with a fixed number.
  const Settings in_memory = shared.settings;
  auto on_disk = settings_from_json(file_text(file.path), file.tokens);
  ASSERT_TRUE(on_disk);
  EXPECT_EQ(*on_disk, in_memory);
}

TEST(settings_file, a_save_that_cannot_make_its_folder_fails_with_the_system_text) {
  TempFolder tmp;
  { std::ofstream(tmp / "blocker") << "a file"; }
  // A regular file stands where the folder should be, so creating the folder fails whatever rights
  // the user has.
  SettingsFile file{tmp / "blocker" / "settings.json", platform::secret_store_fake()};
  SharedSettings shared;
  auto saved = settings_update(shared, file, [](Settings& s) { s.engineer_on = true; });
  ASSERT_FALSE(saved);
  EXPECT_FALSE(saved.error().empty());
  EXPECT_TRUE(shared.settings.engineer_on);  // the change stays in memory
}

}  // namespace
}  // namespace wendivalo::app
