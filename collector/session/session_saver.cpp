#include "collector/session/session_saver.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>

#include "base/overloaded.h"
#include "collector/records/saved_sessions.h"
#include "collector/records/small_files.h"

namespace wendivalo::collector {
namespace {

struct OpenSave {
  // A copy of the rows when samples.json is due: it shares the tracker's
  // full chunks, which never change, and holds its own last chunk.
  std::optional<SessionSamples> samples;
  // Per attempt, how many of its race events the record leaves out: those
  // the writer holds from the open save before, unchanged. The record holds
  // the events after them. Empty: the record is whole.
  std::vector<std::uint64_t> events_from;
};

struct ClosedSave {
  SessionSamples samples;
};

struct SaveJob {
  std::filesystem::path root;
  engine::SessionRecord record;
  std::variant<OpenSave, ClosedSave> what;
};

}  // namespace

struct SessionSaver {
  // The collector thread's own.
  std::string open_id;                      // the open session last handed over
  std::optional<double> samples_queued_at;  // when its samples were last queued for writing

  // The writer thread's own: the record of the last open save, whole, which
  // the next one's events follow on from.
  std::optional<engine::SessionRecord> last_open;

  // Shared with the writer thread, under `mutex`.
  std::mutex mutex;
  std::condition_variable work;     // a job was queued, or the saver stops
  std::condition_variable written;  // a job was written
  std::deque<SaveJob> jobs;
  std::uint64_t queued_count = 0;
  std::uint64_t written_count = 0;
  bool stopping = false;
  std::vector<std::string> errors;
  // The writer could not make an open save whole: the next goes whole.
  bool send_whole = false;

  std::thread writer;

  SessionSaver() = default;
  SessionSaver(const SessionSaver&) = delete;
  SessionSaver& operator=(const SessionSaver&) = delete;
  ~SessionSaver() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    work.notify_one();
    if (writer.joinable()) writer.join();
  }
};

namespace {

base::Result<void> write_open(const SaveJob& job, const OpenSave& save) {
  if (auto written = session_folder_write_record(job.root, job.record); !written) return written;
  if (!save.samples) return base::ok();
  return samples_file_write(job.root / job.record.id / "samples.json", *save.samples);
}

base::Result<void> write_closed(const SaveJob& job, const ClosedSave& save) {
  return session_folder_write(job.root, job.record, save.samples);
}

base::Result<void> write_job(const SaveJob& job) {
  return std::visit(
      base::Overloaded{[&](const OpenSave& save) { return write_open(job, save); },
                       [&](const ClosedSave& save) { return write_closed(job, save); }},
      job.what);
}

// `after` becomes the first `keep` events of `before` (taken from it), then
// its own.
void events_after_kept(std::vector<engine::RaceEvent>& before, std::size_t keep,
                       std::vector<engine::RaceEvent>& after) {
  std::vector<engine::RaceEvent> events = std::move(before);
  events.resize(std::min(events.size(), keep));
  events.insert(events.end(), std::make_move_iterator(after.begin()),
                std::make_move_iterator(after.end()));
  after = std::move(events);
}

// Makes an open save's record whole with the events the writer holds before
// those it carries, taken from `last_open`. False, with nothing changed, when
// the writer does not hold them.
bool events_made_whole(std::optional<engine::SessionRecord>& last_open, SaveJob& job,
                       const OpenSave& save) {
  const auto& from = save.events_from;
  if (std::all_of(from.begin(), from.end(), [](std::uint64_t n) { return n == 0; })) return true;
  if (!last_open || last_open->id != job.record.id || from.size() > job.record.attempts.size())
    return false;
  for (std::size_t a = 0; a < from.size(); ++a) {
    if (from[a] > 0 &&
        (a >= last_open->attempts.size() || from[a] > last_open->attempts[a].events.size()))
      return false;
  }
  for (std::size_t a = 0; a < from.size(); ++a) {
    if (from[a] > 0)
      events_after_kept(last_open->attempts[a].events, from[a], job.record.attempts[a].events);
  }
  return true;
}

void writer_loop(SessionSaver& saver) {
  for (;;) {
    std::optional<SaveJob> job;
    {
      std::unique_lock<std::mutex> lock(saver.mutex);
      saver.work.wait(lock, [&] { return saver.stopping || !saver.jobs.empty(); });
      if (saver.jobs.empty()) return;  // stopping, and everything is written
      job = std::move(saver.jobs.front());
      saver.jobs.pop_front();
    }
    base::Result<void> result = base::ok();
    bool whole = true;
    try {
      if (const auto* open = std::get_if<OpenSave>(&job->what)) {
        whole = events_made_whole(saver.last_open, *job, *open);
        // Written or not, the record is the one the next save follows on from.
        if (whole) result = write_job(*job);
        saver.last_open.reset();
        if (whole) saver.last_open = std::move(job->record);
      } else {
        saver.last_open.reset();
        result = write_job(*job);
      }
    } catch (const std::bad_alloc&) {
      // Nothing may escape the thread; the next save tries again, whole.
      result = base::fail("out of memory");
      saver.last_open.reset();
      whole = false;
    }
    job.reset();  // its rows are freed before anyone waits on them
    {
      std::lock_guard<std::mutex> lock(saver.mutex);
      ++saver.written_count;
      if (!result) saver.errors.push_back(result.error());
      // Not written: the files stay as the last save left them until the
      // next, sent whole.
      if (!whole) saver.send_whole = true;
    }
    saver.written.notify_all();
  }
}

void queue(SessionSaver& saver, SaveJob job) {
  {
    std::lock_guard<std::mutex> lock(saver.mutex);
    saver.jobs.push_back(std::move(job));
    ++saver.queued_count;
  }
  saver.work.notify_one();
}

// The events of `later`, an open save that follows on from `earlier`, made to
// follow on from what `earlier` followed on from, so that `later` alone ends
// the writer's record as both would: per attempt, the events `earlier`
// carries that `later` leaves out go before those `later` carries.
void events_follow_on(SaveJob& earlier, OpenSave& earlier_save, SaveJob& later,
                      OpenSave& later_save) {
  std::vector<std::uint64_t>& from = later_save.events_from;
  const std::vector<std::uint64_t>& earlier_from = earlier_save.events_from;
  for (std::size_t a = 0; a < from.size() && a < later.record.attempts.size(); ++a) {
    const std::uint64_t before = a < earlier_from.size() ? earlier_from[a] : 0;
    if (from[a] < before || a >= earlier.record.attempts.size()) continue;
    events_after_kept(earlier.record.attempts[a].events, from[a] - before,
                      later.record.attempts[a].events);
    from[a] = before;
  }
}

// An open save still waiting behind the writer's job would only be written
// over by this one: the newer record takes its place, and the rows too when
// this one carries rows. Otherwise a writer slower than the saves (a slow
// disk, a long samples.json) would queue a copy of the record per save. The
// files end as they would have after both. `replaced` is freed by the
// caller, outside the lock. False when there is no such job.
bool replace_waiting_open(SessionSaver& saver, SaveJob& job, std::optional<SaveJob>& replaced) {
  std::lock_guard<std::mutex> lock(saver.mutex);
  if (saver.jobs.empty()) return false;
  SaveJob& waiting = saver.jobs.back();
  auto* waiting_open = std::get_if<OpenSave>(&waiting.what);
  if (!waiting_open || waiting.root != job.root || waiting.record.id != job.record.id) {
    return false;
  }
  OpenSave& save = std::get<OpenSave>(job.what);
  if (!save.samples) save.samples = std::move(waiting_open->samples);
  events_follow_on(waiting, *waiting_open, job, save);
  // Still one job to wait for: a flush waits for the newer files instead.
  replaced = std::exchange(waiting, std::move(job));
  return true;
}

// A copy of the open record for its save, with the events of each attempt
// after those the writer already holds unchanged (their counts into
// `save.events_from`): a long race's events are copied once, not at every
// save. Raises `open.events_unchanged` to the event counts.
engine::SessionRecord record_after_unchanged_events(SessionSaver& saver, engine::OpenSession& open,
                                                    OpenSave& save) {
  std::vector<engine::Attempt>& attempts = open.record.attempts;
  std::vector<std::uint64_t>& unchanged = open.events_unchanged;
  {
    std::lock_guard<std::mutex> lock(saver.mutex);
    if (std::exchange(saver.send_whole, false)) unchanged.clear();
  }
  unchanged.resize(attempts.size(), 0);
  save.events_from.assign(attempts.size(), 0);
  // The events stand aside while the rest is copied; they are put back
  // whatever happens.
  std::vector<std::vector<engine::RaceEvent>> aside(attempts.size());
  struct PutBack {
    std::vector<engine::Attempt>& attempts;
    std::vector<std::vector<engine::RaceEvent>>& aside;
    ~PutBack() {
      for (std::size_t a = 0; a < aside.size(); ++a) attempts[a].events = std::move(aside[a]);
    }
  };
  engine::SessionRecord copy;
  {
    for (std::size_t a = 0; a < attempts.size(); ++a) aside[a] = std::move(attempts[a].events);
    const PutBack put_back{attempts, aside};
    copy = open.record;
  }
  for (std::size_t a = 0; a < attempts.size(); ++a) {
    const std::vector<engine::RaceEvent>& events = attempts[a].events;
    const std::uint64_t from = std::min<std::uint64_t>(unchanged[a], events.size());
    save.events_from[a] = from;
    copy.attempts[a].events.assign(events.begin() + static_cast<std::ptrdiff_t>(from), events.end());
  }
  // Raised only once the copy is made: a copy that failed hands nothing over.
  for (std::size_t a = 0; a < attempts.size(); ++a) unchanged[a] = attempts[a].events.size();
  return copy;
}

}  // namespace

std::shared_ptr<SessionSaver> session_saver_start() {
  auto saver = std::make_shared<SessionSaver>();
  try {
    saver->writer = std::thread([raw = saver.get()] { writer_loop(*raw); });
  } catch (const std::system_error&) {
    return nullptr;
  }
  return saver;
}

void session_saver_save_open(SessionSaver& saver, const std::filesystem::path& root,
                             engine::OpenSession& open, double now) {
  if (open.record.id != saver.open_id) {
    saver.open_id = open.record.id;
    saver.samples_queued_at.reset();
    open.events_unchanged.clear();  // this writer holds none of them
  }
  OpenSave save;
  // A clock set back counts as due rather than holding the trace back.
  if (!saver.samples_queued_at || now < *saver.samples_queued_at ||
      now - *saver.samples_queued_at >= kOpenSamplesEvery_s) {
    saver.samples_queued_at = now;
    save.samples = open.samples;
  }
  open.samples_unchanged.resize(open.samples.size(), 0);
  for (std::size_t a = 0; a < open.samples.size(); ++a) {
    open.samples_unchanged[a] = open.samples[a].size();
  }
  SaveJob job{root, record_after_unchanged_events(saver, open, save), std::move(save)};
  std::optional<SaveJob> replaced;
  if (!replace_waiting_open(saver, job, replaced)) queue(saver, std::move(job));
}

void session_saver_save_closed(SessionSaver& saver, const std::filesystem::path& root,
                               engine::ClosedSession session) {
  queue(saver, SaveJob{root, std::move(session.record), ClosedSave{std::move(session.samples)}});
}

void session_saver_flush(SessionSaver& saver) {
  std::unique_lock<std::mutex> lock(saver.mutex);
  const std::uint64_t target = saver.queued_count;
  saver.written.wait(lock, [&] { return saver.written_count >= target; });
}

std::vector<std::string> session_saver_take_errors(SessionSaver& saver) {
  std::vector<std::string> taken;
  std::lock_guard<std::mutex> lock(saver.mutex);
  taken.swap(saver.errors);
  return taken;
}

}  // namespace wendivalo::collector
