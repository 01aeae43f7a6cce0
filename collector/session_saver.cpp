#include "collector/session_saver.h"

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

  // Shared with the writer thread, under `mutex`.
  std::mutex mutex;
  std::condition_variable work;     // a job was queued, or the saver stops
  std::condition_variable written;  // a job was written
  std::deque<SaveJob> jobs;
  std::uint64_t queued_count = 0;
  std::uint64_t written_count = 0;
  bool stopping = false;
  std::vector<std::string> errors;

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
    try {
      result = write_job(*job);
    } catch (const std::bad_alloc&) {
      // Nothing may escape the thread; the next save tries again.
      result = base::fail("out of memory");
    }
    job.reset();  // its rows are freed before anyone waits on them
    {
      std::lock_guard<std::mutex> lock(saver.mutex);
      ++saver.written_count;
      if (!result) saver.errors.push_back(result.error());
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
  // Still one job to wait for: a flush waits for the newer files instead.
  replaced = std::exchange(waiting, std::move(job));
  return true;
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
  SaveJob job{root, open.record, std::move(save)};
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
