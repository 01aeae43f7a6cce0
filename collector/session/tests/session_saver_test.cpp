#include "collector/session/session_saver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/files.h"
#include "collector/engineer/engineer.h"
#include "collector/loop/collector_tick.h"
#include "collector/records/session_record_json.h"
#include "collector/records/small_files.h"
#include "collector/session/session_folder.h"
#include "collector/testing/offline_sign_in.h"
#include "collector/testing/temp_folder.h"
#include "engine/session/session_identity.h"
#include "engine/session/session_tracker.h"

namespace wendivalo::collector {
namespace {

using engine::SessionChange;
using engine::SessionChangeKind;
using testing::TempFolder;

constexpr double kStart = 1'700'000'000.0;
constexpr double kStep = 0.125;

std::string file_text(const std::filesystem::path& path) {
  auto bytes = base::read_file(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

engine::TrackerSample row(float t, float speed) {
  return {t, 0, t, speed, 1, 0, 0, 4, 9000, t, -t};
}

// An open session with two attempts, laps and events, as the tracker keeps one.
engine::OpenSession open_session() {
  engine::OpenSession open;
  engine::SessionRecord& r = open.record;
  r.id = "1700000000-race1";
  r.sim = "lmu";
  r.kind = "race";
  r.number = 1;
  r.track = "Le Mans";
  r.driver = "Me";
  r.started_unix = kStart;
  r.restarts = 1;
  r.best_lap_s = 211.5;
  for (int a = 0; a < 2; ++a) {
    engine::Attempt attempt;
    attempt.started_unix = kStart + a * 100;
    attempt.cars = 60;
    attempt.laps.push_back(engine::LapRecord{1, 211.5, 3, 4.25, 0, 2});
    attempt.events.push_back(
        engine::RaceEvent{12.5, "overtake", engine::Priority::engineer, "Up to P3.", std::nullopt});
    r.attempts.push_back(std::move(attempt));
    open.samples.push_back({row(0.1f, 10), row(0.2f, 20), row(0.3f, 30)});
  }
  r.attempts[0].outcome = engine::SessionStatus::restarted;
  return open;
}

struct Saved {
  std::string session;
  std::string samples;
};

Saved saved_in(const std::filesystem::path& root, const std::string& id) {
  return {file_text(root / id / "session.json"), file_text(root / id / "samples.json")};
}

TEST(session_saver, writes_the_bytes_of_the_synchronous_writers) {
  TempFolder tmp;
  auto saver = session_saver_start();
  ASSERT_TRUE(saver);
  engine::OpenSession open = open_session();
  session_saver_save_open(*saver, tmp.path(), open, kStart);
  session_saver_flush(*saver);
  Saved s = saved_in(tmp.path(), open.record.id);
  EXPECT_EQ(s.session, session_record_to_json(open.record));
  EXPECT_EQ(s.samples, samples_to_json(open.samples));

  engine::ClosedSession closed{open.record, open.samples};
  closed.record.ended_unix = kStart + 500;
  closed.record.status = engine::SessionStatus::abandoned;
  closed.samples[1].push_back(row(0.4f, 40));
  session_saver_save_closed(*saver, tmp.path(), closed);
  session_saver_flush(*saver);
  s = saved_in(tmp.path(), open.record.id);
  EXPECT_EQ(s.session, session_record_to_json(closed.record));
  EXPECT_EQ(s.samples, samples_to_json(closed.samples));
  EXPECT_TRUE(session_saver_take_errors(*saver).empty());
}

TEST(session_saver, writes_open_samples_at_most_every_5_minutes_and_at_close) {
  struct Save {
    double after_s;  // since the first save
    bool samples_written;
  };
  const Save saves[] = {{0, true},    {30, false},  {299.9, false}, {300, true},
                        {330, false}, {599, false}, {900, true},    {-3600, true}};
  TempFolder tmp;
  auto saver = session_saver_start();
  ASSERT_TRUE(saver);
  engine::OpenSession open = open_session();
  std::string samples_on_disk;
  float t = 1;
  for (const Save& save : saves) {
    SCOPED_TRACE(save.after_s);
    open.samples.back().push_back(row(t, t));
    open.record.driving_s = t++;
    session_saver_save_open(*saver, tmp.path(), open, kStart + save.after_s);
    session_saver_flush(*saver);
    if (save.samples_written) samples_on_disk = samples_to_json(open.samples);
    const Saved s = saved_in(tmp.path(), open.record.id);
    EXPECT_EQ(s.session, session_record_to_json(open.record));  // at every save
    EXPECT_EQ(s.samples, samples_on_disk);
  }

  open.samples.back().push_back(row(t, t));
  session_saver_save_closed(*saver, tmp.path(), engine::ClosedSession{open.record, open.samples});
  session_saver_flush(*saver);
  EXPECT_EQ(saved_in(tmp.path(), open.record.id).samples, samples_to_json(open.samples));
}

// A practice at Monza with the player driving laps of `lap_s`, on the session
// clock `clock_s`.
snapshot::GameSnapshot driving(double clock_s, double lap_s) {
  snapshot::GameSnapshot snap;
  snap.sim = snapshot::Sim::lmu;
  snap.session.track_name = "Monza";
  snap.session.session_kind = snapshot::SessionKind::practice;
  snap.session.session_number = 1;
  snap.session.phase = snapshot::SessionPhase::green;
  snap.session.in_realtime = true;
  snap.session.time_s = clock_s;
  snapshot::CarSnapshot me;
  me.is_player = true;
  me.driver = "Me";
  me.class_ = "GT3";
  snap.cars.push_back(me);
  snap.player.emplace();
  const int laps_done = static_cast<int>(clock_s / lap_s);
  snap.player->lap_number = laps_done + 1;
  snap.player->lap_start_s = laps_done * lap_s;
  snap.player->elapsed_s = clock_s;
  snap.player->speed_kmh = clock_s;
  return snap;
}

// Drives the real tracker through rewinds, a lap driven again and a restart,
// saving now and then; whenever samples.json is written it must hold exactly
// the tracker's rows, with none of the rows cut away.
TEST(session_saver, rows_cut_by_a_rewind_or_a_lap_driven_again_are_not_kept) {
  TempFolder tmp;
  auto saver = session_saver_start();
  ASSERT_TRUE(saver);
  engine::SessionTracker tracker;
  double t = kStart;        // the tracker's clock
  double clock_s = 0;       // the game's session clock
  double save_at = kStart;  // the saver's clock, stepped per save to pick the samples writes
  const auto drive = [&](double seconds) {
    for (double end = t + seconds; t < end; t += kStep, clock_s += kStep) {
      (void)engine::session_tracker_step(tracker, t, driving(clock_s, 50), {},
                                         SessionChange{SessionChangeKind::same});
    }
  };
  const auto change = [&](SessionChange c) {
    (void)engine::session_tracker_step(tracker, t, driving(clock_s, 50), {}, c);
    t += kStep;
    clock_s += kStep;
  };
  const auto save = [&](bool samples_due) {
    save_at += samples_due ? kOpenSamplesEvery_s : 1;
    session_saver_save_open(*saver, tmp.path(), *tracker.open, save_at);
    session_saver_flush(*saver);
    if (samples_due) {
      EXPECT_EQ(saved_in(tmp.path(), tracker.open->record.id).samples,
                samples_to_json(tracker.open->samples));
    }
  };

  drive(40);
  save(true);
  drive(10);
  save(false);
  // Back 25 s, then more driven than was cut: same row count, other rows.
  clock_s -= 25;
  change(SessionChange{SessionChangeKind::rewound, false, 0, clock_s, clock_s + 25});
  drive(30);
  save(true);
  drive(60);  // into lap 3
  save(false);
  // Back across the line into lap 2 without a save in between.
  const std::size_t rows_before = tracker.open->samples.back().size();
  clock_s = 95;
  change(SessionChange{SessionChangeKind::same});
  ASSERT_LT(tracker.open->samples.back().size(), rows_before);
  drive(2);
  save(true);
  change(SessionChange{SessionChangeKind::restarted, false, 1});
  clock_s = 0;
  drive(5);
  save(false);
  clock_s -= 2;
  change(SessionChange{SessionChangeKind::rewound, false, 0, clock_s, clock_s + 2});
  drive(1);
  save(true);
  ASSERT_EQ(tracker.open->samples.size(), 2u);

  std::optional<engine::ClosedSession> closed = engine::session_close(tracker, t);
  ASSERT_TRUE(closed);
  const std::string want = samples_to_json(closed->samples);
  session_saver_save_closed(*saver, tmp.path(), std::move(*closed));
  session_saver_flush(*saver);
  EXPECT_EQ(saved_in(tmp.path(), tracker.last_closed->record.id).samples, want);
}

TEST(session_saver, writes_everything_queued_before_it_goes) {
  TempFolder tmp;
  auto saver = session_saver_start();
  ASSERT_TRUE(saver);
  engine::OpenSession open = open_session();
  std::vector<std::string> ids;
  for (int i = 0; i < 20; ++i) {
    engine::ClosedSession closed{open.record, open.samples};
    closed.record.id = std::to_string(1000 + i) + "-race1";
    ids.push_back(closed.record.id);
    session_saver_save_closed(*saver, tmp.path(), std::move(closed));
  }
  session_saver_save_open(*saver, tmp.path(), open, kStart);
  saver.reset();
  ids.push_back(open.record.id);
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    EXPECT_EQ(saved_in(tmp.path(), id).samples, samples_to_json(open.samples));
  }
}

// Holds the writer thread: a save of session `id` under `root` blocks opening
// its session.json's temporary file, a pipe, until release() reads it.
struct HeldWriter {
  std::filesystem::path pipe;
  bool held = true;

  HeldWriter(const std::filesystem::path& root, const std::string& id)
      : pipe(root / id / "session.tmp") {
    std::filesystem::create_directories(root / id);
    EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  }
  HeldWriter(const HeldWriter&) = delete;
  HeldWriter& operator=(const HeldWriter&) = delete;
  ~HeldWriter() { release(); }

  void release() {
    if (!std::exchange(held, false)) return;
    const int fd = ::open(pipe.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char buffer[4096];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
    ::close(fd);
  }
};

// Saves queued while the writer is busy give way to the next one: the files
// end byte for byte as those of a writer that keeps up, the rows of the
// last save that carried rows included.
TEST(session_saver, saves_waiting_behind_a_slow_write_end_as_written_one_by_one) {
  struct Case {
    const char* name;
    std::vector<double> saves_after_s;  // since the first save, which carries rows
  };
  const Case cases[] = {
      {"rows only in the first", {0, 30, 60}},
      {"rows in a later one, then none", {0, 30, 300, 330}},
      {"rows in the last", {0, 30, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder kept_up;
    TempFolder held_back;
    auto prompt = session_saver_start();
    auto slow = session_saver_start();
    ASSERT_TRUE(prompt && slow);
    engine::OpenSession open = open_session();
    engine::OpenSession open_too = open;
    HeldWriter hold(held_back.path(), "1-hold");
    engine::ClosedSession holding;
    holding.record.id = "1-hold";
    session_saver_save_closed(*slow, held_back.path(), std::move(holding));
    float t = 1;
    for (const double after_s : c.saves_after_s) {
      open.samples.back().push_back(row(t, t));
      open.record.driving_s = t++;
      open_too.samples = open.samples;
      open_too.record = open.record;
      session_saver_save_open(*prompt, kept_up.path(), open, kStart + after_s);
      session_saver_flush(*prompt);
      session_saver_save_open(*slow, held_back.path(), open_too, kStart + after_s);
    }
    hold.release();
    session_saver_flush(*slow);
    const Saved want = saved_in(kept_up.path(), open.record.id);
    const Saved got = saved_in(held_back.path(), open.record.id);
    EXPECT_EQ(got.session, want.session);
    EXPECT_EQ(got.samples, want.samples);
    EXPECT_EQ(session_saver_take_errors(*slow).size(), 1u);  // the held write, into a pipe
  }
}

// The race events go over once: each open save carries only those its writer
// lacks. Through events said now and then, rewinds that forget some and a
// restart, every save writes the record whole, and a writer held back while
// saves pile up (each giving way to the next) ends with the same file. A
// session handed to a new saver goes whole to it.
TEST(session_saver, open_saves_carry_each_event_once_and_write_the_record_whole) {
  TempFolder kept_up;
  TempFolder held_back;
  auto prompt = session_saver_start();
  auto slow = session_saver_start();
  ASSERT_TRUE(prompt && slow);
  auto hold = std::make_unique<HeldWriter>(held_back.path(), "1-hold");
  engine::ClosedSession holding;
  holding.record.id = "1-hold";
  session_saver_save_closed(*slow, held_back.path(), std::move(holding));

  // Two trackers in step, one for each saver: a saver keeps its own count of
  // the events it took in the open session.
  engine::SessionTracker tracker;
  engine::SessionTracker tracker_too;
  double t = kStart;
  double clock_s = 0;
  int saves = 0;
  int said = 0;
  const auto step = [&](SessionChange change) {
    std::vector<engine::RaceEvent> events;
    if (static_cast<long>((t - kStart) / kStep) % 37 == 0) {
      events.push_back(engine::RaceEvent{0, "overtake", engine::Priority::engineer,
                                         "Up to P" + std::to_string(++said % 9 + 1) + ".",
                                         std::nullopt});
    }
    const engine::TrackerStep out =
        engine::session_tracker_step(tracker, t, driving(clock_s, 97.3), events, change);
    (void)engine::session_tracker_step(tracker_too, t, driving(clock_s, 97.3), events, change);
    if (out.save_open && tracker.open) {
      ++saves;
      session_saver_save_open(*prompt, kept_up.path(), *tracker.open, t);
      session_saver_flush(*prompt);
      EXPECT_EQ(saved_in(kept_up.path(), tracker.open->record.id).session,
                session_record_to_json(tracker.open->record))
          << "save " << saves;
      session_saver_save_open(*slow, held_back.path(), *tracker_too.open, t);
    }
    t += kStep;
    clock_s += kStep;
  };
  const auto drive = [&](double seconds) {
    const double end = t + seconds;
    while (t < end) step(SessionChange{SessionChangeKind::same});
  };
  for (int i = 0; i < 4; ++i) {
    drive(300);
    clock_s -= 25;
    step(SessionChange{SessionChangeKind::rewound, false, 0, clock_s, clock_s + 25});
  }
  hold->release();  // the saves held back, one left of them, go now
  session_saver_flush(*slow);
  EXPECT_EQ(saved_in(held_back.path(), tracker.open->record.id).session,
            saved_in(kept_up.path(), tracker.open->record.id).session);
  drive(200);
  step(SessionChange{SessionChangeKind::restarted, false, 1});
  clock_s = 0;
  drive(400);
  session_saver_flush(*slow);
  ASSERT_TRUE(tracker.open);
  const std::string id = tracker.open->record.id;
  EXPECT_GT(saves, 8);
  EXPECT_GT(tracker.open->record.attempts.front().events.size(), 20u);
  EXPECT_EQ(saved_in(held_back.path(), id).session, saved_in(kept_up.path(), id).session);
  EXPECT_EQ(session_saver_take_errors(*slow).size(), 1u);  // the held write, into a pipe
  EXPECT_TRUE(session_saver_take_errors(*prompt).empty());

  // A new saver holds none of the events: the open session goes whole.
  TempFolder fresh;
  auto next = session_saver_start();
  ASSERT_TRUE(next);
  session_saver_save_open(*next, fresh.path(), *tracker.open, t);
  session_saver_flush(*next);
  EXPECT_EQ(saved_in(fresh.path(), id).session, session_record_to_json(tracker.open->record));
}

// The collector's side: a background failure reaches the live status and the
// server at the next step, once per distinct text.
TEST(session_saver, a_background_failure_is_reported_at_the_next_step) {
  TempFolder tmp;
  std::ofstream(tmp / "file") << "x";
  auto folder = std::make_shared<SessionFolder>();
  folder->status = std::make_shared<SharedLiveStatus>();
  folder->start = std::chrono::steady_clock::now();
  EngineerState state = engineer_state_new(std::nullopt, "test", "en");
  state.folder = folder;
  state.sessions_root = tmp / "file";
  std::vector<std::string> reports;
  engineer_sign_in_offline(state, [&](const std::string& kind, const std::string& text) {
    reports.push_back(kind + "|" + text);
  });

  collector_tick(state, driving(10, 50), 1.0);
  ASSERT_TRUE(state.tracker.open && state.saver);
  session_saver_flush(*state.saver);  // written and failed, not yet reported
  EXPECT_TRUE(reports.empty());
  collector_tick(state, driving(10.1, 50), 1.1);

  const std::string want = "saving session: creating " +
                           (tmp / "file" / state.tracker.open->record.id).string() +
                           ": Not a directory";
  EXPECT_EQ(live_status_snapshot(*folder->status).error, want);
  EXPECT_EQ(reports, std::vector<std::string>{"sessions|" + want});
  game_gone_close(state);
  session_saves_finish(state);
  EXPECT_EQ(reports.size(), 1u);  // the same text again
}

// FNV-1a, 64 bits: a fixed hash of the saved bytes.
std::uint64_t fnv1a(std::uint64_t hash, const std::string& bytes) {
  for (const unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// A shortened long race through the real tracker and saver: over an hour of
// laps with a rewind every 7 minutes, a lap driven again and a restart, the
// open session saved whenever the tracker asks and the closed one at the
// end. The files written along the way hash to what the saver wrote before
// it shared the tracker's rows and wrote samples.json as it formatted it.
TEST(session_saver, a_long_race_saves_the_same_bytes_as_before) {
  TempFolder tmp;
  auto saver = session_saver_start();
  ASSERT_TRUE(saver);
  engine::SessionTracker tracker;
  double t = kStart;
  double clock_s = 0;
  std::uint64_t hash = 14695981039346656037ull;
  std::uint64_t bytes = 0;
  std::optional<double> samples_at;
  const auto take = [&](const std::string& id) {
    session_saver_flush(*saver);
    const Saved s = saved_in(tmp.path(), id);
    hash = fnv1a(fnv1a(hash, s.session), s.samples);
    bytes += s.session.size() + s.samples.size();
  };
  const auto step = [&](SessionChange change) {
    const engine::TrackerStep out =
        engine::session_tracker_step(tracker, t, driving(clock_s, 97.3), {}, change);
    if (out.save_open && tracker.open) {
      session_saver_save_open(*saver, tmp.path(), *tracker.open, t);
      if (!samples_at || t - *samples_at >= kOpenSamplesEvery_s) {
        samples_at = t;
        take(tracker.open->record.id);
      }
    }
    t += kStep;
    clock_s += kStep;
  };
  const auto drive = [&](double seconds) {
    const double end = t + seconds;
    while (t < end) step(SessionChange{SessionChangeKind::same});
  };

  for (int i = 0; i < 6; ++i) {
    drive(420);
    clock_s -= 20 + i;
    step(SessionChange{SessionChangeKind::rewound, false, 0, clock_s, clock_s + 20 + i});
  }
  drive(30);
  clock_s -= 60;  // back across the line without a rewind: the lap is driven again
  drive(1200);
  step(SessionChange{SessionChangeKind::restarted, false, 1});
  clock_s = 0;
  drive(900);

  std::optional<engine::ClosedSession> closed = engine::session_close(tracker, t);
  ASSERT_TRUE(closed);
  const std::string id = closed->record.id;
  session_saver_save_closed(*saver, tmp.path(), std::move(*closed));
  take(id);
  EXPECT_EQ(bytes, 16487356u);
  EXPECT_EQ(hash, 1952172878224367856u);
}

}  // namespace
}  // namespace wendivalo::collector
