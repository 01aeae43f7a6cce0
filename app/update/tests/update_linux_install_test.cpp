// The Linux install for real: packages written at test time into a temp
// install root, the unpack rules, the swap of `current`, and one whole run in
// a child process that must end with status 0 while the new version's program
// (a script) runs with --after-update and the child's pid.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/update/tests/update_fixtures.h"
#include "app/update/update_install.h"
#include "base/testing/test_paths.h"
#include "collector/testing/stub_server.h"
#include "collector/testing/temp_folder.h"
#include "platform/installer.h"

extern char** environ;

namespace wendivalo::app {
namespace {

namespace fs = std::filesystem;
using collector::testing::TempFolder;

// R with the marker, version 0.13.8 and `current` pointing at it.
struct InstallRoot {
  TempFolder dir;
  fs::path root() const { return dir.path(); }

  // Builds a small but complete install: an empty marker file in the root, one version folder with
  // its program, and current. The link target is relative, so it is resolved from the root, and
  // current() returns exactly versions/0.13.8.
  InstallRoot() {
    std::ofstream(root() / platform::kInstallMarker) << "";
    fs::create_directories(root() / "versions" / "0.13.8" / "bin");
    const fs::path exe = root() / "versions" / "0.13.8" / "bin" / "wendivalo";
    std::ofstream(exe) << kStubProgram;
    fs::permissions(exe, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory_symlink("versions/0.13.8", root() / "current");
  }

  fs::path exe() const { return root() / "versions" / "0.13.8" / "bin" / "wendivalo"; }

  // Every path under R, for "nothing was written".
  std::set<std::string> listing() const {
    std::set<std::string> out;
    // The iterator does not follow folder links by default, so current is listed as one name and
    // its files are not listed twice. The set holds names alone: a link moved to another version
    // leaves it equal, which is why tests check current() as well.
    for (const auto& e : fs::recursive_directory_iterator(root())) {
      out.insert(fs::relative(e.path(), root()).string());
    }
    return out;
  }

  std::string current() const { return fs::read_symlink(root() / "current").string(); }
};

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string whole_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(installer_unpack, refuses_unsafe_packages_and_leaves_no_partial_folder) {
  const std::string top = "wendivalo-0.13.9";
  // The extra entry comes last, behind entries that are fine on their own. A refusal therefore
  // also has to clear away whatever was unpacked before it.
  auto with = [&](std::vector<TarEntry> extra) {
    std::vector<TarEntry> entries = good_package_entries("0.13.9");
    entries.insert(entries.end(), extra.begin(), extra.end());
    return entries;
  };
  struct Case {
    const char* name;
    std::vector<TarEntry> entries;
    std::string error;
  };
  // Names outside the top folder, links, devices and a second top folder are refused by entry. The
  // three rows about bin/wendivalo have harmless entries but lack an executable regular file
  // there: mode 0644 fails, and so does a folder with 0755. A repeated name is refused too, so a
  // later entry cannot replace a file already accepted.
  const Case cases[] = {
      {"a name with ..", with({{top + "/../x", "x", AE_IFREG, 0644, "", ""}}),
       "the update package has an unsafe entry: wendivalo-0.13.9/../x"},
      {"a plain ../x", with({{"../x", "x", AE_IFREG, 0644, "", ""}}),
       "the update package has an unsafe entry: ../x"},
      {"an absolute name", with({{"/etc/x", "x", AE_IFREG, 0644, "", ""}}),
       "the update package has an unsafe entry: /etc/x"},
      {"a symbolic link", with({{top + "/bin/link", "", AE_IFLNK, 0777, "/etc/passwd", ""}}),
       "the update package has an unsafe entry: wendivalo-0.13.9/bin/link"},
      {"a hard link", with({{top + "/bin/hard", "", AE_IFREG, 0644, "", top + "/bin/wendivalo"}}),
       "the update package has an unsafe entry: wendivalo-0.13.9/bin/hard"},
      {"a device", with({{top + "/dev", "", AE_IFCHR, 0644, "", ""}}),
       "the update package has an unsafe entry: wendivalo-0.13.9/dev"},
      {"a fifo", with({{top + "/fifo", "", AE_IFIFO, 0644, "", ""}}),
       "the update package has an unsafe entry: wendivalo-0.13.9/fifo"},
      {"two top folders", with({{"other/readme", "x", AE_IFREG, 0644, "", ""}}),
       "the update package has an unsafe entry: other/readme"},
      {"the wrong top folder", good_package_entries("0.13.10"),
       "the update package has an unsafe entry: wendivalo-0.13.10/"},
      {"no bin/wendivalo",
       {{top + "/readme", "x", AE_IFREG, 0644, "", ""}},
       "the update package has no bin/wendivalo"},
      {"bin/wendivalo not executable",
       {{top + "/bin/wendivalo", "x", AE_IFREG, 0644, "", ""}},
       "the update package has no bin/wendivalo"},
      {"bin/wendivalo a folder",
       {{top + "/bin/wendivalo/", "", AE_IFDIR, 0755, "", ""}},
       "the update package has no bin/wendivalo"},
      {"the same file twice", with({{top + "/bin/wendivalo", "again", AE_IFREG, 0755, "", ""}}),
       "the update package has an unsafe entry: wendivalo-0.13.9/bin/wendivalo"},
  };
  for (const Case& c : cases) {
    InstallRoot r;
    const auto before = r.listing();
    platform::InstallPlan plan;
    plan.version = "0.13.9";
    const std::string package = tar_gz(c.entries);
    plan.package = package;
    bool exited = false;
    // This hook belongs to the handover to the new version, so a refused package must not reach
    // it.
    plan.before_exit = [&] { exited = true; };
    auto done = platform::installer_swap_and_start(r.root(), plan, {});
    ASSERT_FALSE(done) << c.name;
    EXPECT_EQ(done.error(), c.error) << c.name;
    EXPECT_EQ(r.listing(), before) << c.name;
    EXPECT_EQ(r.current(), "versions/0.13.8") << c.name;
    EXPECT_FALSE(exited) << c.name;
  }
  InstallRoot r;
  platform::InstallPlan plan;
  plan.version = "0.13.9";
  // This is no archive, so the failure is in reading and not in an entry check. Just the prefix is
  // compared, because the rest can depend on the archive library.
  plan.package = "not a tar.gz at all";
  auto done = platform::installer_swap_and_start(r.root(), plan, {});
  ASSERT_FALSE(done);
  EXPECT_TRUE(done.error().starts_with("the update package cannot be read: ")) << done.error();
}

TEST(installer_unpack, keeps_only_the_permission_bits_0755) {
  TempFolder dir;
  const std::string top = "wendivalo-0.13.9";
  auto entries = good_package_entries("0.13.9");
  // 06777 is setuid, setgid and full access for everyone. 06777 & 0755 gives 0755, so the special
  // bits and the write bits for group and others are dropped, while 0644 & 0755 leaves readme.txt
  // at 0644.
  entries.push_back({top + "/share/setuid", "x", AE_IFREG, 06777, "", ""});
  // The package's top folder is not kept in the target: wendivalo-0.13.9/share/setuid lands at
  // v/share/setuid.
  ASSERT_TRUE(platform::installer_unpack(tar_gz(entries), dir / "v", top));
  EXPECT_EQ(fs::status(dir / "v" / "share" / "setuid").permissions(), static_cast<fs::perms>(0755));
  EXPECT_EQ(fs::status(dir / "v" / "share" / "readme.txt").permissions(),
            static_cast<fs::perms>(0644));
  EXPECT_EQ(whole_file(dir / "v" / "bin" / "wendivalo"), kStubProgram);
}

// A gzip stream that breaks off inside an entry's data: libarchive gives no
// error text for it, and the refusal must still read.
TEST(installer_unpack, a_stream_broken_inside_an_entry_is_refused_with_a_text) {
  // The length is passed because the data has zero bytes in it; without it the string would end at
  // the first one.
  const std::string broken(
      "\x1f\x8b\x08\x00\x08\x75\x32\x6b\x02\xff\xed\xd4\xbd\x0a\xc2\x30\x14\x40\xe1\x3b\xfb\x14\x15"
      "\x67"
      "\x9b\xbf\xc6\xd2\xc7\x89\x58\xb0\x20\x15\x5a\xb5\x7d\x7c\x43\x07\x87\xb8\x6a\x0a\x7a\xbe\x25"
      "\x21"
      "\x4b\x86\x93\x9b\xa9\xed\x4f\xdd\x23\x5c\xae\x7b\x5d\x1a\x57\x36\x4a\x3e\x4f\x47\xb5\xf7\xcb"
      "\x1a"
      "\xa5\xeb\xfb\xde\xe8\xea\xe0\xa4\xf0\x92\xc1\x7d\xbc\x85\x21\x5e\x2f\xff\x69\x4a\xfb\x1f\xbb"
      "\x5e"
      "\xad\xde\xdf\x58\x47\xff\xf5\xfa\xbf\x0e\x33\xf5\x37\x36\xe9\xef\x4c\x65\xa5\xd0\xf4\xff\xba"
      "\xdd"
      "\x76\x29\x3e\x9e\x37\x02\xe6\xbf\x89\x2f\x21\x0c\xad\x0a\x79\xff\x7f\x93\xfe\xff\xb5\x65\xfe"
      "\xb3"
      "\x98\x19\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xf8\x09\x4f\xca\xc8\xa7\x00\x28\x00"
      "\x00",
      167);
  TempFolder dir;
  auto done = platform::installer_unpack(broken, dir / "v", "wendivalo-0.13.9");
  ASSERT_FALSE(done);
  EXPECT_TRUE(done.error().starts_with("the update package cannot be read: ")) << done.error();
  // A stream that fails partway must leave no target folder, since a half-filled one could be
  // taken for a finished version.
  EXPECT_FALSE(fs::exists(dir / "v"));
}

TEST(installer_root_of, refuses_a_copy_that_was_not_installed_from_a_package) {
  InstallRoot r;
  auto root = platform::installer_root_of(r.exe());
  ASSERT_TRUE(root) << root.error();
  EXPECT_EQ(*root, r.root());
  // The folder layout stays the same, so the missing marker alone turns the next result into a
  // refusal.
  fs::remove(r.root() / platform::kInstallMarker);
  EXPECT_EQ(platform::installer_root_of(r.exe()).error(),
            "this copy was not installed from an update package: " + r.exe().string());
  // This test binary runs from the build folder.
  platform::Installer here = platform::installer_linux({});
  EXPECT_EQ(here.bundle_type(), "unknown");
  platform::InstallPlan plan;
  plan.version = "0.13.9";
  auto refused = here.install(plan);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("this copy was not installed from an update package: /"))
      << refused.error();
  // r.exe() has the right layout, but its marker was removed above, so the type is unknown here as
  // well.
  EXPECT_EQ(platform::installer_linux({.exe = r.exe(), .release_instance = {}}).bundle_type(),
            "unknown");
}

TEST(installer_swap_and_start, a_start_that_fails_puts_current_back_and_restarts) {
  InstallRoot r;
  // Entry 2 is bin/wendivalo. It gets plain text for a body but stays a regular file with mode
  // 0755, so it passes the unpack checks. The failure comes later, when the system finds neither a
  // script line nor a binary format it knows.
  auto entries = good_package_entries("0.13.9");
  // A program the system cannot start.
  entries[2].body = "not a program";
  const std::string package = tar_gz(entries);
  std::vector<std::string> steps;
  platform::InstallPlan plan;
  plan.version = "0.13.9";
  plan.package = package;
  plan.before_exit = [&] { steps.push_back("before exit, current " + r.current()); };
  plan.after_failed_exit = [&] { steps.push_back("after, current " + r.current()); };
  auto done =
      platform::installer_swap_and_start(r.root(), plan, [&] { steps.push_back("released"); });
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "cannot start the new version: Exec format error");
  // The order matters: current already points to the new version when before_exit runs, and the
  // release comes next. Once the start has failed, current is put back before after_failed_exit,
  // so that hook sees 0.13.8 again.
  EXPECT_EQ(steps, (std::vector<std::string>{"before exit, current versions/0.13.9", "released",
                                             "after, current versions/0.13.8"}));
  EXPECT_EQ(r.current(), "versions/0.13.8");
  EXPECT_TRUE(
      fs::exists(r.root() / "versions" / "0.13.9"));  // old version folders stay, so may this one
}

// A bad signature is refused before anything reaches the install root.
TEST(update_install, refuses_a_badly_signed_package_and_writes_nothing_under_the_root) {
  const TestKey key = TestKey::make();
  const std::string package = tar_gz(good_package_entries("0.13.9"));
  struct Case {
    const char* name;
    std::string signature;
    std::string error;
  };
  // The rows share one good package, so the signature is what differs. break_global flips one bit
  // in the signature over the trusted comment and leaves the package's own signature right. The
  // comment carries the version, so it needs this check of its own.
  const Case cases[] = {
      {"another key", sign_package(TestKey::make(), package, version_comment("0.13.9")),
       kSignatureOtherKey},
      {"another version", sign_package(key, package, version_comment("0.14.0")),
       "the update signature is for version 0.14.0, not 0.13.9"},
      {"no version field", sign_package(key, package, "timestamp:1"), kSignatureNoVersion},
      {"a corrupted global signature",
       sign_package(key, package, version_comment("0.13.9"),
                    {.hashed = true, .algorithm = "", .break_global = true}),
       kSignatureBadComment},
      {"not Base64", "!!", kSignatureNotMinisign},
  };
  for (const Case& c : cases) {
    InstallRoot r;
    const auto before = r.listing();
    Updates updates;
    PendingUpdate p;
    p.version = "0.13.9";
    p.signature = c.signature;
    auto config = std::make_shared<UpdaterConfig>();
    config->public_key = key.public_key();
    p.config = config;
    updates.pending.update = p;
    updates.offer.offer = UpdateOffer{"0.13.9", false, "ask", 0, std::nullopt};
    UpdateInstallDeps deps;
    // The download hands over the bytes unverified: the install's own check must refuse them.
    deps.download = [&](const PendingUpdate&, const UpdateChunk&) -> base::Result<std::string> {
      return package;
    };
    // This is the real swap on the temp root, not a fake. If the check let a row through, a 0.13.9
    // folder would appear and the listings would differ.
    deps.installer.install = [&](const platform::InstallPlan& plan) {
      return platform::installer_swap_and_start(r.root(), plan, {});
    };
    auto run = update_install(updates, {}, deps, {});
    ASSERT_FALSE(run) << c.name;
    EXPECT_EQ(run.error(), c.error) << c.name;
    EXPECT_EQ(update_offer_copy(updates)->state, "failed") << c.name;
    EXPECT_EQ(r.listing(), before) << c.name;
  }
}

// Polls every 20 ms on the steady clock, so a change of the system time does not alter the limit.
// The stub program writes args.tmp and renames it to args.txt, so once that file exists its text
// is complete.
bool wait_for_file(const fs::path& path, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (fs::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(update_install, a_signed_package_from_the_loopback_server_installs_and_starts_in_a_child) {
  InstallRoot r;
  const TestKey key = TestKey::make();
  const std::string package = tar_gz(good_package_entries("0.13.9"));
  collector::testing::StubServer server(collector::testing::StubScheme::https);
  server.on("GET", "/download/wendivalo-0.13.9-linux-x86_64.tar.gz",
            collector::testing::StubReply::text(package, 200, "application/gzip"));
  const fs::path ca = r.root() / "ca.pem";
  // The temporary stream is closed at the end of this statement, so the certificate is fully
  // written before the child is given its path.
  std::ofstream(ca) << server.certificate_pem();
  const std::string url = server.url() + "/download/wendivalo-0.13.9-linux-x86_64.tar.gz";
  const std::string signature = sign_package(key, package, version_comment("0.13.9"));
  const std::string public_key = key.public_key();

  std::vector<std::string> texts{test_paths::update_install_child,
                                 r.root().string(),
                                 url,
                                 ca.string(),
                                 public_key,
                                 signature,
                                 "0.13.9"};
  // posix_spawn takes mutable char pointers that end with a null. They point into texts, which
  // must not grow or change from here until the spawn.
  std::vector<char*> argv;
  for (std::string& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);
  // This is the child's whole environment; nothing is inherited from the test. PATH names the
  // usual folders of dirname and mv, which the stub script calls, and HOME lies under the temp
  // root.
  std::vector<std::string> env_texts{
      "WENDIVALO_REPLAY=" + std::string(test_paths::f1_sample) + "@1",
      "HOME=" + (r.root() / "home").string(), "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (std::string& t : env_texts) envp.push_back(t.data());
  envp.push_back(nullptr);
  const fs::path out = r.root() / "child-out.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Actions run in the order they are added: standard output is opened on the file first, then
  // standard error is pointed at it. The other way round, errors would go to the test's own output
  // and be missing from the text shown on failure.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, test_paths::update_install_child, &actions, nullptr, argv.data(),
                        envp.data()),
            0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // The child is the process that installs. Its exit status says nothing about the new version it
  // started, so that program is checked through args.txt.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << whole_file(out);

  ASSERT_TRUE(wait_for_file(r.root() / "args.txt", std::chrono::seconds(10)));
  // echo joins the arguments with a space and adds the newline. The number must be the pid of the
  // child that ran the update, not that of the test or the new program.
  EXPECT_EQ(whole_file(r.root() / "args.txt"), "--after-update " + std::to_string(pid) + "\n");
  EXPECT_EQ(r.current(), "versions/0.13.9");
  EXPECT_TRUE(fs::is_directory(r.root() / "versions" / "0.13.8"));
  EXPECT_EQ(whole_file(r.root() / "versions" / "0.13.9" / "share" / "readme.txt"),
            "the new version\n");
  // No folder with this prefix may remain beside the finished versions.
  for (const auto& e : fs::directory_iterator(r.root() / "versions")) {
    EXPECT_FALSE(e.path().filename().string().starts_with(".partial-")) << e.path();
  }
  EXPECT_EQ(whole_file(r.root() / "timeline-last.txt"), "collector_stopped");
  // The package is fetched once, with no second request for the check or the install.
  EXPECT_EQ(server.request_count(), 1u);
}

}  // namespace
}  // namespace wendivalo::app
