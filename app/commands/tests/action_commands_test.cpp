// The local action commands through the dispatcher with the shell's bodies
// registered: report_moment, feature, microphones, local_pipeline,
// resend_all (on real recording and session folders with their markers),
// recheck_setup, open_folder (with a stand-in opener) and update_not_now.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/open_folder_command.h"
#include "app/commands/tests/action_rig.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "collector/server/backend_client.h"
#include "collector/status/live_status.h"
#include "engine/features/feature.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// s8.report_moment as the server's set would have it, for the life of the guard.
struct ActionMomentSwitch {
  // The installed set carries this one flag, so other switches keep their defaults. The destructor
  // installs an empty set rather than the one that was there before. Guards therefore do not nest:
  // when an inner one ends, the outer one's setting is gone too.
  explicit ActionMomentSwitch(bool on) {
    engine::Set set;
    set.flags["s8.report_moment"] = on;
    engine::feature_overrides_install(std::move(set));
  }
  ActionMomentSwitch(const ActionMomentSwitch&) = delete;
  ActionMomentSwitch& operator=(const ActionMomentSwitch&) = delete;
  ~ActionMomentSwitch() { engine::feature_overrides_install(engine::Set{}); }
};

// Puts a fresh F1Link in place even when `on` is false, so the "no racing session" row has a link
// that says it is not in a session, which is a different case from having no link.
void action_in_session(ActionRig& rig, bool on) {
  rig.engine.live->with([on](collector::LiveStatus& s) {
    s.f1 = collector::F1Link{};
    s.f1->in_session = on;
  });
}

TEST(action_report_moment, takes_the_mark_only_with_the_switch_the_engineer_and_a_session) {
  struct Row {
    const char* what;
    bool on, engineer, session;
    const char* reply;
  };
  // Each refused row lacks exactly one of the three conditions, so a check dropped from the
  // command shows up as a failure of its own row.
  const Row rows[] = {
      {"switch off", false, true, true, "ok:false"},
      {"engineer off", true, false, true, "ok:false"},
      {"no racing session", true, true, false, "ok:false"},
      {"all three", true, true, true, "ok:true"},
  };
  for (const Row& row : rows) {
    // A new rig for each row starts moment_marks at zero; with a shared rig the expected 0 or 1
    // would depend on the rows before it.
    ActionRig rig;
    ActionMomentSwitch on(row.on);
    rig.engine.engineer_on->store(row.engineer);
    action_in_session(rig, row.session);
    EXPECT_EQ(rig.invoke("report_moment"), row.reply) << row.what;
    // row.reply is a const char*, so the std::string on the right makes this compare text; two
    // bare pointers would compare addresses. A refused call must leave the count at 0.
    EXPECT_EQ(rig.live().moment_marks, row.reply == std::string("ok:true") ? 1u : 0u) << row.what;
  }
}

TEST(action_report_moment, two_marks_before_the_collector_takes_them_count_two) {
  ActionRig rig;
  ActionMomentSwitch on(true);
  rig.engine.engineer_on->store(true);
  // A Le Mans Ultimate session seen through its REST answer this time.
  rig.engine.live->with([](collector::LiveStatus& s) {
    // f1 stays unset here, so the session can only be recognised from this answer: DRIVING and not
    // a replay.
    s.game_state = std::make_shared<const base::json::Value>(
        *base::json::parse(R"({"MultiStintState":"DRIVING","isReplayActive":false})"));
  });
  EXPECT_EQ(rig.invoke("report_moment"), "ok:true");
  EXPECT_EQ(rig.invoke("report_moment"), "ok:true");
  EXPECT_EQ(rig.live().moment_marks, 2u);
  // The engineer switched off meanwhile: refused, the count stays.
  rig.engine.engineer_on->store(false);
  EXPECT_EQ(rig.invoke("report_moment"), "ok:false");
  EXPECT_EQ(rig.live().moment_marks, 2u);
}

TEST(action_feature, answers_only_a_switch_of_exactly_that_name_that_is_on) {
  ActionRig rig;
  ActionMomentSwitch on(true);
  const std::pair<const char*, const char*> rows[] = {
      {"s8.report_moment", "ok:true"},
      {"S8.report_moment", "ok:false"},
      {"s8.Report_Moment", "ok:false"},
      {"s8.report_moment ", "ok:false"},
      {"s2.hold_while_talking", "ok:true"},  // on by default
      {"S2.HOLD_WHILE_TALKING", "ok:false"},
      {"s8.no_such_switch", "ok:false"},
      {"", "ok:false"},
  };
  for (const auto& [name, reply] : rows) {
    // The name is pasted into the JSON unescaped, so a row may not hold a quote or a backslash.
    // The row with a trailing space shows that names are not trimmed before the lookup.
    EXPECT_EQ(rig.invoke("feature", std::string(R"({"name":")") + name + "\"}"), reply) << name;
  }
  // Takes the override away while the guard is still alive; the guard's destructor then installs
  // the same empty set again, which changes nothing.
  engine::feature_overrides_install(engine::Set{});
  EXPECT_EQ(rig.invoke("feature", R"({"name":"s8.report_moment"})"), "ok:false") << "off again";
}

TEST(action_microphones, lists_the_default_first_and_a_repeated_neighbour_once) {
  struct Row {
    const char* what;
    std::vector<std::string> devices;
    std::optional<std::string> default_name;
    bool fails = false;
    const char* reply;
  };
  // In the first row USB moves to the front and leaves Mic A, Headset, Headset, Mic A. The two
  // Headsets are neighbours and become one, but the two Mic A entries are not, so both stay. The
  // "no devices" row has a default name that matches no device, and that name must not be added to
  // the list.
  const std::vector<Row> rows = {
      {"the default moves first, neighbours that repeat go",
       {"Mic A", "Headset", "Headset", "USB", "Mic A"},
       "USB",
       false,
       R"(ok:["USB","Mic A","Headset","Mic A"])"},
      {"a default listed twice is named once", {"A", "D", "D"}, "D", false, R"(ok:["D","A"])"},
      {"no default: the system's order", {"B", "A", "A"}, std::nullopt, false, R"(ok:["B","A"])"},
      {"no devices", {}, "default", false, "ok:[]"},
      {"the listing fails", {"A"}, "A", true, "ok:[]"},
  };
  for (const Row& row : rows) {
    ActionRig rig;
    std::vector<platform::FakeAudioDevice> devices;
    // The devices share one format because the reply holds names only.
    for (const std::string& name : row.devices) devices.push_back({name, {48000, 1, "I16"}});
    rig.audio.set_devices(devices, row.default_name);
    // A failed listing still answers ok with an empty list, even though a device and a default are
    // set.
    if (row.fails) rig.audio.fail_listing("no sound system");
    EXPECT_EQ(rig.invoke("microphones"), row.reply) << row.what;
  }
}

TEST(action_local_pipeline, replies_the_device_then_the_sync_errors_then_the_uploads) {
  ActionRig rig;
  const std::string reply = rig.invoke("local_pipeline");
  // The identity goes through the JSON writer so that characters that need escaping match the
  // reply. The text comparison also fixes the key order, device before sync_errors.
  const std::string head =
      R"(ok:{"device":)" +
      base::json::write_compact(base::json::make_text(collector::driver_identity())) +
      R"(,"sync_errors":{)";
  EXPECT_TRUE(reply.starts_with(head)) << reply;
  EXPECT_NE(reply.find(R"(},"uploads":[)"), std::string::npos) << reply;
  EXPECT_TRUE(reply.ends_with("]}")) << reply;
}

TEST(action_recheck_setup, raises_the_count_the_collector_watches_and_the_status_shows) {
  ActionRig rig;
  EXPECT_EQ(rig.invoke("recheck_setup"), "ok:null");
  EXPECT_EQ(rig.invoke("recheck_setup"), "ok:null");
  const collector::LiveStatus live = rig.live();
  EXPECT_EQ(live.recheck_setup, 2u);
  // The comma after the 2 is part of the search: without it, a value such as 20 would match as
  // well.
  EXPECT_NE(collector::live_status_to_json(live).find(R"("recheck_setup":2,)"), std::string::npos);
}

// The modification time of `path` set to kActionNow minus `age`.
void action_age(const fs::path& path, std::chrono::seconds age) {
  // Whole seconds with tv_nsec at zero keep the age exact, which the rows one second apart at the
  // seven-day limit depend on.
  const auto at =
      std::chrono::duration_cast<std::chrono::seconds>((kActionNow - age).time_since_epoch());
  // utimensat takes two times, access first and then modification; both get the same value.
  timespec times[2];
  for (timespec& t : times) {
    t.tv_sec = static_cast<time_t>(at.count());
    t.tv_nsec = 0;
  }
  // A failed ASSERT returns from this helper only; the calling test is marked failed but runs on.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Writing the file gives it the real clock's time, so action_age has to come after this call, not
// before it.
void action_touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

TEST(action_resend_all, clears_the_markers_of_the_last_seven_days_and_every_synced_session) {
  ActionRig rig;
  const fs::path rec = rig.engine.recordings_root;
  struct Folder {
    const char* name;
    const char* frames;  // none: no frame recording
    std::chrono::seconds age;
    bool uploaded, not_sent;
    bool cleared;  // both markers gone
  };
  // Seven days are 7 * 86,400 = 604,800 s. An age of 604,799 s is cleared and one of exactly
  // 604,800 s is kept. "no-frames" keeps its marker although its age is 0, as it has no frame
  // recording to take an age from.
  const Folder folders[] = {
      {"just-inside", "shm.ktf", 604'799s, true, true, true},
      {"at-seven-days", "shm.ktf", 604'800s, true, false, false},
      {"eight-days", "f1.ktf", 8 * 86'400s, true, true, false},
      {"yesterday", "iracing.ktf", 86'400s, false, true, true},
      {"no-frames", nullptr, 0s, true, false, false},
      {"no-markers", "shm.ktf", 10s, false, false, true},
  };
  for (const Folder& f : folders) {
    fs::create_directories(rec / f.name);
    if (f.uploaded) action_touch(rec / f.name / ".uploaded");
    if (f.not_sent) action_touch(rec / f.name / ".not-sent");
    if (f.frames) {
      action_touch(rec / f.name / f.frames);
      action_age(rec / f.name / f.frames, f.age);
    }
  }
  // A file written now beside an old frame recording does not make it new.
  action_touch(rec / "eight-days" / "meta.json");
  const fs::path ses = rig.engine.sessions_root;
  for (const char* name : {"s1", "s2", "s3"}) fs::create_directories(ses / name);
  action_touch(ses / "s1" / ".synced");
  action_touch(ses / "s3" / ".synced");

  // Folders are counted, not markers: "just-inside" loses two markers but counts once, and with
  // "yesterday" that makes 2. "no-markers" is recent enough but has nothing to clear, so it is not
  // counted. The sessions s1 and s3 make the second 2.
  EXPECT_EQ(rig.invoke("resend_all"), "ok:[2,2]");
  for (const Folder& f : folders) {
    EXPECT_EQ(fs::exists(rec / f.name / ".uploaded"), f.uploaded && !f.cleared) << f.name;
    EXPECT_EQ(fs::exists(rec / f.name / ".not-sent"), f.not_sent && !f.cleared) << f.name;
  }
  for (const char* name : {"s1", "s2", "s3"}) EXPECT_FALSE(fs::exists(ses / name / ".synced"));
  // Nothing left to clear.
  EXPECT_EQ(rig.invoke("resend_all"), "ok:[0,0]");
}

TEST(action_resend_all, a_missing_folder_counts_nothing) {
  ActionRig rig;
  EXPECT_EQ(rig.invoke("resend_all"), "ok:[0,0]");
  // Creates the sessions folder while the recordings folder is still missing, so the next call
  // shows that one missing root does not keep the other from being cleared.
  action_touch(rig.engine.sessions_root / "s1" / ".synced");
  EXPECT_EQ(rig.invoke("resend_all"), "ok:[0,1]");
}

TEST(action_open_folder, opens_an_existing_folder_by_its_absolute_path_or_an_https_address) {
  ActionRig rig;
  fs::create_directories(rig.home / "recordings");
  action_touch(rig.home / "launcher.desktop");
  const std::string home = rig.home.path().string();
  struct Row {
    std::string path;  // JSON-escaped
    bool opens;
  };
  // launcher.desktop exists and its path is absolute, yet it is refused because it is not a
  // folder. The https prefix counts in lower case only.
  const std::vector<Row> rows = {
      {home + "/recordings", true},
      {"https://example.org/help?x=1", true},
      {"/etc/passwd", false},
      {home + "/missing", false},
      {home + "/launcher.desktop", false},
      {"http://x", false},
      {"HTTPS://example.org", false},
      {"file:///tmp", false},
      {"recordings", false},
      {".", false},
      {"-h", false},
      {"", false},
      {"/tmp\\u0000/etc/passwd", false},
  };
  std::vector<std::string> opened;
  for (const Row& row : rows) {
    const std::string reply = rig.invoke("open_folder", R"({"path":")" + row.path + "\"}");
    if (row.opens) {
      EXPECT_EQ(reply, "ok:null") << row.path;
      opened.push_back(row.path);
    } else {
      // The length is given because a plain C string would end at the NUL: 4 characters for /tmp,
      // 1 for the NUL and 11 for /etc/passwd make 16. The refusal must repeat the whole path, not
      // just the part before the NUL.
      const std::string path =
          row.path.starts_with("/tmp\\u0000") ? std::string("/tmp\0/etc/passwd", 16) : row.path;
      EXPECT_EQ(reply, "err:" + std::string(kOpenFolderRefused) + path) << row.path;
    }
  }
  // Equal lists mean the opener got the accepted paths unchanged and in order, and none of the
  // refused ones.
  EXPECT_EQ(rig.opener.opened(), opened);
}

TEST(action_open_folder, an_opener_that_cannot_start_rejects_with_its_text) {
  ActionRig rig;
  rig.opener.fail_with("No such file or directory");
  // /tmp has to be a folder that passes the path check, or the call would be refused before it
  // reached the opener. The opener's text comes back without the kOpenFolderRefused prefix.
  EXPECT_EQ(rig.invoke("open_folder", R"({"path":"/tmp"})"), "err:No such file or directory");
}

TEST(action_update_not_now, puts_off_only_an_offer_that_is_not_mandatory_and_not_under_way) {
  struct Row {
    const char* what;
    std::optional<UpdateOffer> offer;
    std::optional<UpdateOffer> after;
  };
  const UpdateOffer ask{"0.14.0", false, "ask", 0, std::nullopt};
  const UpdateOffer failed{"0.14.0", false, "failed", 0, "Download request failed"};
  const UpdateOffer mandatory{"0.14.0", true, "failed", 0, "Download request failed"};
  const UpdateOffer downloading{"0.14.0", false, "downloading", 0.4, std::nullopt};
  const UpdateOffer installing{"0.14.0", false, "installing", 1, std::nullopt};
  const UpdateOffer later{"0.14.0", false, "later", 0, std::nullopt};
  // Takes the offer by value, so the constants above keep their state and can be used in several
  // rows.
  auto as = [](UpdateOffer o, const char* state) {
    o.state = state;
    return o;
  };
  const std::vector<Row> rows = {
      {"no offer", std::nullopt, std::nullopt},
      {"ask", ask, later},
      {"failed: the error stays", failed, as(failed, "later")},
      {"later stays later", later, later},
      {"mandatory", mandatory, mandatory},
      {"mandatory and waiting", as(mandatory, "waiting"), as(mandatory, "waiting")},
      {"downloading", downloading, downloading},
      {"installing", installing, installing},
  };
  for (const Row& row : rows) {
    ActionRig rig;
    rig.updates.offer.offer = row.offer;
    // The reply is ok:null whether or not the offer changed, so only the comparison below tells
    // the rows apart.
    EXPECT_EQ(rig.invoke("update_not_now"), "ok:null") << row.what;
    const std::optional<UpdateOffer>& now = rig.updates.offer.offer;
    // Has to be an ASSERT: if only one side held an offer, the lines below would dereference an
    // empty optional.
    ASSERT_EQ(now.has_value(), row.after.has_value()) << row.what;
    if (!now) continue;
    EXPECT_EQ(now->version, row.after->version) << row.what;
    EXPECT_EQ(now->mandatory, row.after->mandatory) << row.what;
    EXPECT_EQ(now->state, row.after->state) << row.what;
    EXPECT_EQ(now->progress, row.after->progress) << row.what;
    EXPECT_EQ(now->error, row.after->error) << row.what;
  }
}

}  // namespace
}  // namespace wendivalo::app
