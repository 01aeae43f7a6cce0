/*
 * Keeps sessions on disk, a folder for each under a root, with the record in session.json and the
 * samples in samples.json. Reading the records goes through saved_sessions_read, which passes over
 * folders whose record does not read; writing goes through write_via_temp, which fills a temporary
 * file and renames it over the target. Records are matched by same_game_session rather than by id,
 * and listing, importing and finding folders build on that. Functions that join a given id to the
 * root check it with session_id_bad first.
 */
#include "collector/records/saved_sessions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "base/files.h"
#include "collector/records/session_record_json.h"
#include "collector/records/small_files.h"
#include "collector/status/file_errors.h"

namespace wendivalo::collector {
namespace {

// Doubles in IEEE total order as signed integers: negative values have every
// bit but the sign flipped, so NaNs sort beyond the infinities.
std::int64_t total_order_key(double d) {
  const auto bits = std::bit_cast<std::int64_t>(d);
  // For a negative value the signed shift gives all ones, and the unsigned shift by one clears the
  // top bit, leaving a mask of every bit but the sign. For other values the mask is 0 and the bits
  // stay as they are.
  return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}

// Every entry of the root whose session.json reads, in path order so that
// equal keys later keep one order whatever the file system lists first.
std::vector<SavedSession> saved_sessions_read(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> folders;
  std::error_code ec;
  std::filesystem::directory_iterator it(root, ec);
  // A root that is missing or cannot be opened counts as holding no sessions, not as an error.
  if (ec) return {};
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    // A failing step ends the walk but keeps the folders gathered before it.
    if (ec) break;
    folders.push_back(it->path());
  }
  std::sort(folders.begin(), folders.end());
  std::vector<SavedSession> out;
  out.reserve(folders.size());
  for (std::filesystem::path& folder : folders) {
    // Plain files in the root drop out here too, since nothing can be read below them.
    auto bytes = base::read_file(folder / "session.json");
    if (!bytes) continue;
    auto record = session_record_from_json(*bytes);
    if (!record) continue;
    out.push_back(SavedSession{std::move(folder), std::move(*record)});
  }
  return out;
}

// The file's modification time in seconds with its fraction; none before 1970.
std::optional<double> modified_unix(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || st.st_mtim.tv_sec < 0) return std::nullopt;
  return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
}

// What `fill` hands to its sink, to `path`, created or truncated; errno on
// failure.
int write_streamed(const std::filesystem::path& path,
                   const std::function<bool(const std::function<bool(std::string_view)>&)>& fill) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int err = 0;
  const auto sink = [fd, &err](std::string_view bytes) {
    std::size_t done = 0;
    // write may take fewer bytes than offered, so the loop goes on from `done`. After EINTR
    // nothing was written and the same bytes are offered again.
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        err = errno;
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  };
  // When `fill` gives up without a failed write there is no errno to report, so EIO stands for it;
  // an error the sink has stored is kept.
  if (!fill(sink) && err == 0) err = EIO;
  // On disk before the rename, so a crash cannot leave an empty file in place.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (err != 0) {
    ::close(fd);
    return err;
  }
  if (::close(fd) != 0) return errno;
  return 0;
}

base::Result<void> write_via_temp(
    const std::filesystem::path& target,
    const std::function<bool(const std::function<bool(std::string_view)>&)>& fill) {
  std::filesystem::path tmp = target;
  // session.json is written as session.tmp and samples.json as samples.tmp, so the two do not
  // collide. Being in the target's own folder keeps the rename within one directory.
  tmp.replace_extension("tmp");
  if (const int err = write_streamed(tmp, fill); err != 0) {
    return base::fail(file_error_writing(tmp, std::strerror(err)));
  }
  // rename replaces the target in one step, so a reader finds the whole old file or the whole new
  // one.
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    return base::fail(file_error_renaming(tmp, target, std::strerror(errno)));
  }
  return base::ok();
}

}  // namespace

bool session_id_bad(std::string_view id) {
  // The length 3 is given because a view made from the bare literal would end at its zero byte and
  // search for the two slashes alone.
  return id.empty() || id == "." || id == ".." ||
         id.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos;
}

bool same_game_session(const engine::SessionRecord& a, const engine::SessionRecord& b) {
  // Starts of 1000.0 and 1005.0 match, 1000.0 and 1005.1 do not, and a NaN start matches nothing.
  // Matching does not carry over: 1000 matches 1004 and 1004 matches 1008, yet 1000 does not match
  // 1008.
  return a.kind == b.kind && a.number == b.number &&
         std::fabs(a.started_unix - b.started_unix) <= 5.0;
}

std::vector<SavedSession> sync_keep_same_session_folders(std::vector<SavedSession> entries,
                                                         const engine::SessionRecord& reference) {
  std::erase_if(entries, [&reference](const SavedSession& entry) {
    return !same_game_session(entry.record, reference);
  });
  return entries;
}

std::vector<engine::SessionRecord> local_sessions_list(const std::filesystem::path& root) {
  std::vector<SavedSession> saved = saved_sessions_read(root);
  // Longest driving first, so the copy kept of a repeated session is the one with the most
  // driving. The key gives NaN a fixed place, which a plain comparison would not, and the sort
  // needs a consistent order.
  std::stable_sort(saved.begin(), saved.end(), [](const SavedSession& a, const SavedSession& b) {
    return total_order_key(a.record.driving_s) > total_order_key(b.record.driving_s);
  });
  std::vector<engine::SessionRecord> kept;
  kept.reserve(saved.size());
  for (SavedSession& entry : saved) {
    // Compares with the kept records only. Of starts at 0, 4 and 8 s, just the one at 4 remains if
    // it has the most driving; if the one at 0 has, 4 is dropped and 8 stays.
    const bool repeats = std::any_of(kept.begin(), kept.end(), [&entry](const auto& k) {
      return same_game_session(k, entry.record);
    });
    if (!repeats) kept.push_back(std::move(entry.record));
  }
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    return total_order_key(a.started_unix) > total_order_key(b.started_unix);
  });
  return kept;
}

std::vector<SavedSession> local_sessions_same_game(const std::filesystem::path& root,
                                                   std::string_view id) {
  std::vector<SavedSession> saved = saved_sessions_read(root);
  const auto named = std::find_if(saved.begin(), saved.end(), [id](const SavedSession& entry) {
    // Goes by the folder's name, not by the id inside its record.
    return entry.folder.filename().native() == id;
  });
  if (named == saved.end()) return {};
  // session.json holds only finite starts, so the named folder is always kept.
  const engine::SessionRecord reference = named->record;
  return sync_keep_same_session_folders(std::move(saved), reference);
}

base::Result<std::string> imported_session_save(const std::filesystem::path& root,
                                                engine::SessionRecord record,
                                                const std::vector<engine::SampleRows>& samples) {
  if (session_id_bad(record.id)) return base::fail(std::string(kBadSessionId));
  for (const engine::SessionRecord& listed : local_sessions_list(root)) {
    if (same_game_session(listed, record)) {
      // Taking over the listed id makes the import replace that session's files instead of adding
      // a second folder for it. session_folder_write checks this id again before using it.
      record.id = listed.id;
      break;
    }
  }
  if (auto written = session_folder_write(root, record, samples); !written) {
    return base::fail(written.error());
  }
  // May differ from the id passed in, so a caller must go on with this one.
  return std::move(record.id);
}

base::Result<SessionSamples> session_samples_read(const std::filesystem::path& root,
                                                  std::string_view id) {
  if (session_id_bad(id)) return base::fail(std::string(kBadSessionId));
  auto bytes = base::read_file(root / id / "samples.json");
  if (!bytes) return base::fail("reading samples: " + bytes.error());
  return samples_json_read(*bytes);
}

std::uint64_t sessions_close_left_in_progress(const std::filesystem::path& root) {
  std::uint64_t closed = 0;
  for (SavedSession& entry : saved_sessions_read(root)) {
    engine::SessionRecord& record = entry.record;
    if (record.status != engine::SessionStatus::in_progress) continue;
    const std::filesystem::path file = entry.folder / "session.json";
    // The file's last change stands for the end of the session, so it has to be read before the
    // rewrite below renews it. Without it the session ends at its own start.
    const double end = modified_unix(file).value_or(record.started_unix);
    const engine::SessionStatus now =
        record.kind == "race" ? engine::SessionStatus::abandoned : engine::SessionStatus::finished;
    // Only the last attempt is closed, and only while in progress; an end time already recorded is
    // kept.
    if (!record.attempts.empty() &&
        record.attempts.back().outcome == engine::SessionStatus::in_progress) {
      engine::Attempt& last = record.attempts.back();
      last.outcome = now;
      if (!last.ended_unix) last.ended_unix = end;
    }
    record.status = now;
    if (!record.ended_unix) record.ended_unix = end;
    // Writes back to the folder the record was read from, whatever its id says, and leaves
    // samples.json alone. A failed write is not counted, and the file on disk still says in
    // progress, so a later call takes it up again.
    if (file_write_via_temp(file, session_record_to_json(record))) ++closed;
  }
  return closed;
}

base::Result<void> file_write_via_temp(const std::filesystem::path& target,
                                       std::string_view bytes) {
  return write_via_temp(target, [bytes](const auto& sink) { return sink(bytes); });
}

base::Result<void> samples_file_write(const std::filesystem::path& target,
                                      const std::vector<engine::SampleRows>& samples) {
  return write_via_temp(target,
                        [&samples](const auto& sink) { return samples_json_write(samples, sink); });
}

base::Result<void> session_folder_write_record(const std::filesystem::path& root,
                                               const engine::SessionRecord& record) {
  // Must come before the join below: an id of ".." would name the folder above the root.
  if (session_id_bad(record.id)) return base::fail(std::string(kBadSessionId));
  const std::filesystem::path folder = root / record.id;
  std::error_code ec;
  // A folder that already exists is no error, so saving a session again works.
  std::filesystem::create_directories(folder, ec);
  if (ec) return base::fail(file_error_creating(folder, ec.message()));
  return file_write_via_temp(folder / "session.json", session_record_to_json(record));
}

base::Result<void> session_folder_write(const std::filesystem::path& root,
                                        const engine::SessionRecord& record,
                                        const std::vector<engine::SampleRows>& samples) {
  // The record goes first because this call checks the id and creates the folder samples.json
  // needs; when it fails, the samples are not touched.
  if (auto written = session_folder_write_record(root, record); !written) return written;
  return samples_file_write(root / record.id / "samples.json", samples);
}

}  // namespace wendivalo::collector
