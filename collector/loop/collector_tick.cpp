#include "collector/loop/collector_tick.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json_writer.h"
#include "collector/engineer/radio_reports.h"
#include "collector/engineer/said_calls.h"
#include "collector/engineer/timing.h"
#include "collector/records/saved_sessions.h"
#include "collector/records/session_record_json.h"
#include "collector/session/session_saver.h"
#include "collector/status/app_log.h"
#include "engine/digest/digest_commands.h"
#include "engine/features/feature_registry.h"
#include "engine/records/facts.h"
#include "f1/state_to_snapshot.h"
#include "iracing/telemetry_snapshot.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

constexpr double kWithdrawWindow_s = 30.0;
constexpr std::size_t kMomentLines = 5;
constexpr auto kF1StepEvery = std::chrono::milliseconds(100);

SharedLiveStatus* status_of(const EngineerState& state) {
  return state.folder && state.folder->status ? state.folder->status.get() : nullptr;
}

// The last component of a folder path, a trailing separator ignored.
std::string last_component(const std::string& path_text) {
  std::filesystem::path path(path_text);
  if (!path.has_filename()) path = path.parent_path();
  return path.filename().string();
}

// The pages' reports of the radio lines, moved out of the live status (its
// lock held by the caller).
void page_reports_take(LiveStatus& s, std::vector<RadioPlayed>& played,
                       std::vector<double>& dropped) {
  played.assign(std::make_move_iterator(s.played_reports.begin()),
                std::make_move_iterator(s.played_reports.end()));
  s.played_reports.clear();
  dropped.assign(s.dropped_reports.begin(), s.dropped_reports.end());
  s.dropped_reports.clear();
}

// What the tick takes from the folder's question queue and the live status,
// each under its own lock in turn: the finished questions, then the pages'
// reports, the moment marks with their data and the talking flag at once.
// The recording folder's name is kept in the state, copied only when it
// changes.
EngineerTickInput gather_inputs(EngineerState& state, double t,
                                const snapshot::GameSnapshot& snapshot) {
  EngineerTickInput input{.t = t, .snapshot = snapshot, .recording = state.folder_name};
  if (state.folder) {
    std::lock_guard<std::mutex> lock(state.folder->ptt_takes_mutex);
    input.questions.swap(state.folder->ptt_takes);
  }
  SharedLiveStatus* status = status_of(state);
  if (!status) return input;
  status->with([&](LiveStatus& s) {
    page_reports_take(s, input.played, input.dropped);
    input.marks = s.moment_marks;
    s.moment_marks = 0;
    if (input.marks != 0) input.mark_data = moment_report_lines(s);
    input.talking = s.ptt.listening;
    if (s.recording_dir == state.recording_dir) return;
    state.recording_dir = s.recording_dir;
    state.folder_name.reset();
    if (s.recording_dir) state.folder_name = last_component(*s.recording_dir);
  });
  return input;
}

std::string brain_word(const EngineerState& state) {
  if (!engineer_has_client(state)) return "off";
  return state.last_error ? *state.last_error : "ok";
}

// Drops the frame recording's reference with a reset frame and flushes it.
base::Result<void> recording_reset(std::optional<KtfWriter>& writer, const SessionFolder& folder) {
  if (!writer) return base::ok();
  if (auto reset = ktf_writer_reset(*writer, session_time_us(folder)); !reset) return reset;
  return ktf_writer_flush(*writer);
}

// A failed save shows in the live status and goes to the server once per
// distinct text.
void save_error_report(EngineerState& state, const std::string& error) {
  std::string text = "saving session: " + error;
  bool report = true;
  if (SharedLiveStatus* status = status_of(state)) {
    report = status->with([&](LiveStatus& s) {
      const bool changed = !s.error || s.error->empty() || *s.error != text;
      s.error = text;
      return changed;
    });
  }
  // Sent with no lock held: the report goes to the server client.
  if (report) engineer_report_error(state, "sessions", text);
}

// The failures of the background saves finished since the last look.
void save_errors_report(EngineerState& state) {
  if (!state.saver) return;
  for (const std::string& error : session_saver_take_errors(*state.saver)) {
    save_error_report(state, error);
  }
}

// The engine's saver, started by session_saves_start or else at the first
// save; none when no writer thread can be had, and then the caller writes
// the files itself.
SessionSaver* saver_of(EngineerState& state) {
  if (!state.saver) state.saver = session_saver_start();
  return state.saver.get();
}

}  // namespace

double unix_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const double s = std::chrono::duration<double>(since).count();
  return s > 0 ? s : 0.0;
}

void collector_tick(EngineerState& state, snapshot::GameSnapshot snapshot, double t,
                    std::optional<double> tracker_unix) {
  state.last_step_at = std::chrono::steady_clock::now();
  const bool identity_on = engine::feature_on("sx.session_identity");
  if (identity_on) snapshot::snapshot_number_f1_session(snapshot);

  // Taken under the lock and read after it, so the slow loop never waits
  // on the digest. A vector: an empty one costs no allocation on the many
  // ticks without answers.
  std::vector<std::pair<std::string, json::Value>> answers;
  if (state.folder) {
    {
      std::lock_guard<std::mutex> lock(state.folder->rest_answers_mutex);
      std::deque<std::pair<std::string, json::Value>>& queued = state.folder->rest_answers;
      answers.assign(std::make_move_iterator(queued.begin()),
                     std::make_move_iterator(queued.end()));
      queued.clear();
    }
    for (const auto& [endpoint, body] : answers) {
      engine::digest_ingest_rest(state.digest, endpoint, body);
    }
  }

  save_errors_report(state);
  EngineerTickOutput outputs = engineer_tick(state, t, gather_inputs(state, t, snapshot));
  // A new session's reset wipes what this step read; the slow loop sends an
  // answer only when it changes, so it would stay missing.
  if (outputs.identity && (outputs.identity->change == engine::SessionChangeKind::new_ ||
                           outputs.identity->change == engine::SessionChangeKind::restarted)) {
    for (const auto& [endpoint, body] : answers) {
      engine::digest_ingest_rest(state.digest, endpoint, body);
    }
  }

  // The saved race keeps the lines said that no event words, once each.
  for (engine::RaceEvent& said :
       said_calls_uncovered(state.said_calls, t, outputs.events, outputs.lines)) {
    outputs.events.push_back(std::move(said));
  }

  const double now = tracker_unix ? *tracker_unix : unix_now();
  std::optional<engine::SessionChange> identity;
  if (identity_on) identity = outputs.identity;
  engine::TrackerStep step =
      engine::session_tracker_step(state.tracker, now, snapshot, outputs.events, identity);

  if (identity_on && state.tracker.open) {
    const engine::SessionRecord& open = state.tracker.open->record;
    engineer_set_session_page(state, t, open.id, open.attempts.size());
  }

  for (engine::ClosedSession& closed : step.closed) session_save(state, std::move(closed));
  if (step.save_open && state.tracker.open) session_save_open(state, *state.tracker.open, now);

  if (SharedLiveStatus* status = status_of(state)) {
    collector_publish(state, *status, t, engine::snapshot_driving_state(snapshot),
                      std::move(outputs));
  }
}

void collector_publish(EngineerState& state, SharedLiveStatus& status, double t,
                       engine::DrivingState driving, EngineerTickOutput outputs) {
  std::string brain = brain_word(state);
  // The page form is made only when a decision goes out or comes back:
  // publishing copies the pointer, whatever the context's size.
  std::shared_ptr<const std::string> context = state.decision_page;

  std::vector<std::string> log_lines;
  log_lines.reserve(outputs.lines.size());
  bool feed_changed = !outputs.lines.empty() || !outputs.withdrawn.empty();
  status.with([&](LiveStatus& s) {
    s.brain = std::move(brain);
    // A waiting line come or gone is told; its numbers moving are not: a
    // page reads them only to fetch their voices ahead, and polls at its
    // full pace while it does.
    if (s.upcoming.size() != outputs.upcoming.size()) feed_changed = true;
    s.upcoming = std::move(outputs.upcoming);
    s.road = std::move(outputs.road);
    s.live = std::move(outputs.live);
    s.driving = std::string(engine::driving_state_word(driving));
    // Feed lines the driver's question cancelled go to the takes' list only;
    // the withdrawn list keeps the lines ending happenings took back.
    for (std::uint64_t seq : outputs.withdrawn) push_bounded(s.ptt.dropped, seq, kPttDroppedKept);
    s.brain_context = std::move(context);
    if (!outputs.changed.empty()) {
      for (std::size_t at : radio_lines_to_withdraw(s.radio, t, outputs.changed)) {
        push_bounded(s.withdrawn, s.radio[at].seq, kWithdrawnKept);
        feed_changed = true;
      }
    }
    // Numbers go on after the feed's newest line, also one that another
    // writer put there (the test bridge's feed).
    if (!s.radio.empty()) state.radio_seq = std::max(state.radio_seq, s.radio.back().seq);
    for (RadioLineRecord& said : outputs.lines) {
      RadioLine line;
      line.seq = ++state.radio_seq;
      line.t_s = said.t_s;
      line.say = std::move(said.text);
      line.priority = said.priority;
      line.clip = std::move(said.clip);
      line.source = std::move(said.source);
      line.valid_s = said.valid_s;
      line.place = outputs.place;
      line.life = std::move(said.life);
      log_lines.push_back(fmt::format("[radio] {:>7.1f}s {:<8} {}", line.t_s,
                                      priority_word(line.priority), line.say));
      push_bounded(s.radio, std::move(line), kRadioLinesKept);
    }
  });
  // Logged after the lock: the status command never waits on the error stream.
  for (std::string& line : log_lines) log_line(std::move(line));
  if (feed_changed) status.feed_changed();
}

void f1_tick(EngineerState& state, const f1::F1State& f1_state, double t,
             std::optional<ReplayStepClock> replay) {
  const auto now = replay ? replay->gate : std::chrono::steady_clock::now();
  if (f1_state.session_ended && !state.f1_mark_seen) {
    state.f1_mark_seen = true;
  } else if (state.last_f1_step && now - *state.last_f1_step < kF1StepEvery) {
    return;
  }
  state.last_f1_step = now;
  if (std::optional<snapshot::GameSnapshot> snap = f1::f1_state_to_snapshot(f1_state)) {
    collector_tick(state, std::move(*snap), t,
                   replay ? std::optional<double>(replay->unix_s) : std::nullopt);
  }
}

void collector_take_page_reports(EngineerState& state, double t) {
  SharedLiveStatus* status = status_of(state);
  if (!status) return;
  std::vector<RadioPlayed> played;
  std::vector<double> dropped;
  status->with([&](LiveStatus& s) { page_reports_take(s, played, dropped); });
  radio_report_played(state, t, std::move(played));
  radio_report_dropped(state, t, std::move(dropped));
}

void game_gone_close(EngineerState& state, std::optional<double> unix_s) {
  save_errors_report(state);
  const double now = unix_s ? *unix_s : unix_now();
  if (std::optional<engine::ClosedSession> closed = engine::session_close(state.tracker, now)) {
    session_save(state, std::move(*closed));
  }
}

void session_save(EngineerState& state, engine::ClosedSession session) {
  if (!state.sessions_root) return;
  if (SessionSaver* saver = saver_of(state)) {
    session_saver_save_closed(*saver, *state.sessions_root, std::move(session));
    return;
  }
  base::Result<void> saved =
      session_folder_write(*state.sessions_root, session.record, session.samples);
  if (!saved) save_error_report(state, saved.error());
}

void session_save_open(EngineerState& state, engine::OpenSession& open, double now) {
  if (!state.sessions_root) return;
  if (SessionSaver* saver = saver_of(state)) {
    session_saver_save_open(*saver, *state.sessions_root, open, now);
    return;
  }
  base::Result<void> saved = session_folder_write(*state.sessions_root, open.record, open.samples);
  if (!saved) save_error_report(state, saved.error());
}

void session_saves_start(EngineerState& state) {
  if (state.sessions_root) (void)saver_of(state);
}

void session_saves_finish(EngineerState& state) {
  if (state.saver) session_saver_flush(*state.saver);
  save_errors_report(state);
}

base::Result<void> iracing_link_gone(IracingSource& source, SessionFolder& folder,
                                     EngineerState& state) {
  source.last_data.reset();
  source.state = iracing::iracing_state_new(source.state.side_calls);
  game_gone_close(state);
  if (auto reset = recording_reset(source.writer, folder); !reset) return reset;
  if (folder.status) {
    folder.status->with([](LiveStatus& s) {
      if (!s.iracing) return;
      s.iracing->connected = false;
      s.iracing->in_session = false;
    });
  }
  return timeline_append(folder, "iracing_gone", json::make_object());
}

base::Result<void> f1_link_gone(F1Source& source, SessionFolder& folder, EngineerState& state) {
  source.last_data.reset();
  source.state = f1::f1_state_new();
  game_gone_close(state);
  if (auto reset = recording_reset(source.writer, folder); !reset) return reset;
  if (folder.status) {
    F1Link link;
    link.port = source.port;
    link.setup = source.last_setup;
    folder.status->with([&](LiveStatus& s) { s.f1 = std::move(link); });
  }
  return timeline_append(folder, "f1_gone", json::make_object());
}

void iracing_status_update(const IracingSource& source, SharedLiveStatus& status,
                           const snapshot::GameSnapshot& snapshot) {
  IracingLink link;
  link.connected = true;
  link.in_session = snapshot.session.in_realtime;
  link.track = snapshot.session.track_name;
  link.session = std::string(snapshot::session_kind_word(snapshot.session.session_kind));
  link.setup = source.setup;
  link.turned_on = source.turned_on;
  link.side_calls = source.state.side_calls;
  status.with([&](LiveStatus& s) { s.iracing = std::move(link); });
}

bool collector_in_session(const LiveStatus& status) {
  if (status.game_state) {
    const json::Value* stint = status.game_state->find("MultiStintState");
    const json::Value* replay = status.game_state->find("isReplayActive");
    const bool on_track =
        stint && stint->kind == json::Kind::string &&
        (stint->text == "DRIVING" || stint->text == "PAUSED" || stint->text == "END_OF_RACE_GRACE");
    const bool replaying = replay && replay->kind == json::Kind::boolean && replay->boolean;
    if (on_track && !replaying) return true;
  }
  if (status.f1 && status.f1->in_session) return true;
  return status.iracing && status.iracing->in_session;
}

std::vector<std::size_t> radio_lines_to_withdraw(const std::deque<RadioLine>& radio, double t,
                                                 std::span<const std::string> keys) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < radio.size(); ++i) {
    const RadioLine& line = radio[i];
    if (!line.life) continue;
    const double age = t - line.t_s;
    if (!(age > 0 && age <= kWithdrawWindow_s)) continue;
    for (const std::string& key : keys) {
      if (std::find(line.life->ends.begin(), line.life->ends.end(), key) != line.life->ends.end()) {
        found.push_back(i);
        break;
      }
    }
  }
  return found;
}

json::Value moment_report_lines(const LiveStatus& status) {
  const std::size_t skip =
      status.radio.size() > kMomentLines ? status.radio.size() - kMomentLines : 0;
  std::vector<json::Value> lines;
  for (std::size_t i = skip; i < status.radio.size(); ++i) {
    lines.push_back(radio_line_to_value(status.radio[i]));
  }
  return json::make_object({{"lines", json::make_array(std::move(lines))}});
}

}  // namespace wendivalo::collector
