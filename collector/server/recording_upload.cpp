/*
 * Takes a recording folder from its file walk to a marker on disk. upload_recording_folder settles
 * whether there is anything to do, asks the server for addresses and hands an Attempt to
 * send_to_storage or send_direct. Both push each file through put_file, whose body pulls from a
 * CountingReader, and both end in finished, which writes the marker only after the last file went.
 * Errors travel up as return values without touching the status; upload_scan_pass passes them to
 * upload_folder_failed. The marker functions at the end undo the marking so that later passes send
 * again.
 */
#include "collector/server/recording_upload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "base/files.h"
#include "base/overloaded.h"
#include "base/utf.h"
#include "collector/server/endpoints_sessions.h"
#include "collector/server/recording_files.h"
#include "collector/status/app_log.h"

namespace wendivalo::collector {

namespace fs = std::filesystem;
namespace json = base::json;
using Clock = std::chrono::system_clock;

namespace {

// The transfers add to the folder's counter without a lock.
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

constexpr std::chrono::milliseconds kTransferConnect{10000};
constexpr std::chrono::seconds kTransferStall{120};

Clock::time_point now_of(const UploadClock& now) { return now ? now() : Clock::now(); }

// The last change of `file`, without following a link.
std::optional<Clock::time_point> modified_at(const fs::path& file) {
  // lstat reads a link's own time, not its target's. Any failure, a missing file included, gives
  // none, which callers treat as "no such file" rather than as an error.
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return std::nullopt;
  // The cast is needed because the system clock's tick may be coarser than a nanosecond, and such
  // a conversion is not implicit.
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
      std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
}

// The folder's last path component as text; none for "", "." and "..".
std::optional<std::string> folder_name(const fs::path& folder) {
  // A trailing slash leaves an empty last component: "recordings/abc/" has filename "", so its
  // parent "recordings/abc" is taken and the name becomes "abc". The name serves as the key in the
  // status map and as a part of the request addresses, so bytes that are not UTF-8 give none.
  fs::path p = folder;
  if (p.filename().empty() && p.has_parent_path()) p = p.parent_path();
  const std::string name = p.filename().native();
  if (name.empty() || name == "." || name == ".." || !base::utf8_valid(name)) return std::nullopt;
  return name;
}

std::string file_reason(int err) { return std::strerror(err); }

BackendResult<void> marker_write(const fs::path& marker, std::string_view fingerprint) {
  base::Result<void> written = base::write_file_atomic(marker, fingerprint);
  if (!written) return backend_error(written.error());
  return {};
}

// A marker that is missing or cannot be read counts as no match, so the folder is handled again
// rather than skipped.
bool marker_matches(const fs::path& marker, const std::string& fingerprint) {
  base::Result<std::string> text = base::read_file(marker);
  return text && *text == fingerprint;
}

// One PUT of a file through its counting reader. The client's error keeps
// its root and takes `context` in place of the URL, which for storage
// addresses carries the signature the server gave.
BackendResult<void> put_file(const platform::HttpAgent& agent, const Backend& account,
                             std::string url, std::vector<platform::HttpHeader> headers,
                             CountingReader& reader, platform::HttpRedirects redirects,
                             std::string context) {
  // The address is needed twice: it is copied into the outer request first and moved into the
  // inner one after. In the other order the copy would be taken from a moved-from string.
  BackendRequest request;
  request.url = url;
  request.request.method = "PUT";
  request.request.url = std::move(url);
  request.request.headers = std::move(headers);
  request.request.redirects = redirects;
  // The body holds the reader by reference and is pulled while backend_send runs, so the caller's
  // reader must stay open until this function returns. The length is the one the reader was opened
  // with, so the reader can neither give more than was announced nor end early without an error.
  request.request.body = platform::HttpBody{
      .pull = [&reader](char* into,
                        std::size_t room) { return counting_reader_read(reader, into, room); },
      .length = reader.length};
  BackendClient client{account, std::nullopt, agent};
  BackendResult<platform::HttpReply> reply = backend_send(client, std::move(request));
  if (reply) return {};
  BackendError error = reply.error();
  // Only the last context entry is replaced. The check is needed because pop_back on an empty
  // container is undefined.
  if (!error.context.empty()) error.context.pop_back();
  return backend_error_context(std::move(error), std::move(context));
}

// What the steps of one folder's attempt share. Apart from the agent, the total and the counter it
// holds references to the locals and arguments of upload_recording_folder, so it must not outlive
// that call. `files` and `list` run in parallel: index i is the same file in both, once as a path
// on disk and once as the relative path and size told to the server.
struct Attempt {
  const Backend& account;
  const fs::path& folder;
  const std::vector<fs::path>& files;
  const std::vector<UploadFile>& list;
  const std::string& name;
  std::uint64_t total;
  const std::string& fingerprint;
  UploadStatusMap& statuses;
  platform::HttpAgent agent;
  // Runs on across all files of the folder and is not reset between them, so progress is that of
  // the folder. With files of 1000 and 200 bytes it stands at 1000 when the second one starts and
  // ends at 1200.
  std::atomic<std::uint64_t> counter{0};
};

// The length is a parameter because the two routes take it from different places: storage from the
// list the server was given, the direct route from the disk just before opening.
BackendResult<CountingReader> reader_for(Attempt& a, std::size_t i, std::uint64_t length) {
  base::Result<CountingReader> reader =
      counting_reader_open(a.files[i], length, a.counter, a.statuses, a.name, a.total);
  if (!reader) return backend_error(reader.error());
  return std::move(*reader);
}

// The marker goes first: if it cannot be written the attempt fails and "sent" is not shown, and a
// later pass sends the folder again. `how` follows the file count directly, so it begins with a
// blank: 3 files give "3 files to storage".
BackendResult<void> finished(Attempt& a, const char* how) {
  if (auto written = marker_write(a.folder / ".uploaded", a.fingerprint); !written) return written;
  upload_status_set(a.statuses, a.name, "sent", a.total, a.total, std::nullopt);
  log_line("[upload] " + a.name + ": " + std::to_string(a.list.size()) + how);
  return {};
}

// Uploads in list order and stops at the first failure. The server is told that the recording is
// done only after every file went, and the marker follows only when the server accepted that.
BackendResult<void> send_to_storage(Attempt& a, BackendClient& client, const json::Value& urls) {
  for (std::size_t i = 0; i < a.list.size(); ++i) {
    const UploadFile& file = a.list[i];
    // Each address is looked up just before its file, so one missing for the third file is noticed
    // after the first two were sent.
    std::optional<std::string> url = upload_url_for(urls, file.path);
    if (!url) return backend_error("no upload URL for " + file.path);
    BackendResult<CountingReader> reader = reader_for(a, i, file.size);
    if (!reader) return reader.error();
    // Storage addresses are signed by the server: no token goes there.
    BackendResult<void> put = put_file(a.agent, Backend{}, std::move(*url), {}, *reader,
                                       platform::HttpRedirects::follow, "upload " + file.path);
    // Closed before the result is looked at, so that a failed transfer does not leak the
    // descriptor; CountingReader has no destructor that would do it.
    counting_reader_close(*reader);
    if (!put) return put;
  }
  if (auto done = backend_recording_done(client, a.name, a.list); !done) return done;
  return finished(a, " files to storage");
}

// The route for a server that offers no storage addresses. Every file goes to the account's own
// address with the account's token, and no closing request follows: after the last PUT only the
// marker and the status remain.
BackendResult<void> send_direct(Attempt& a) {
  for (std::size_t i = 0; i < a.list.size(); ++i) {
    const std::string url = upload_direct_url(a.account, a.name, a.list[i].path);
    std::error_code ec;
    // The size is read again here instead of being taken from the list, so the announced length is
    // that of the file as it is now, not as it was when the addresses were asked for.
    const std::uintmax_t size = fs::file_size(a.files[i], ec);
    if (ec) {
      return backend_error("reading the size of " + a.files[i].string() + ": " + ec.message());
    }
    BackendResult<CountingReader> reader = reader_for(a, i, size);
    if (!reader) return reader.error();
    BackendResult<void> put = put_file(
        a.agent, a.account, url,
        {{"Authorization", "Bearer " + a.account.token}, {"X-Wendivalo-Driver", driver_identity()}},
        *reader, platform::HttpRedirects::follow_secure, "PUT " + url);
    counting_reader_close(*reader);
    if (!put) return put;
  }
  return finished(a, " files sent");
}

}  // namespace

// Starts from the options of ordinary requests and drops their overall limit, since a large file
// on a slow line may rightly take long. The stall limit then is what ends a dead transfer.
platform::HttpAgentOptions upload_transfer_agent_options() {
  platform::HttpAgentOptions options = backend_agent_options();
  options.overall_timeout.reset();
  options.connect_timeout = kTransferConnect;
  options.stall_timeout = kTransferStall;
  return options;
}

base::Result<CountingReader> counting_reader_open(const fs::path& file, std::uint64_t length,
                                                  std::atomic<std::uint64_t>& counter,
                                                  UploadStatusMap& statuses, std::string name,
                                                  std::uint64_t total) {
  // O_NOFOLLOW makes the open fail if the file was replaced by a symbolic link after the folder
  // walk, and O_CLOEXEC keeps the descriptor out of programs started meanwhile. The caller owns
  // the result and must pass it to counting_reader_close.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return base::fail(file.string() + ": " + file_reason(errno));
  CountingReader reader;
  reader.fd = fd;
  reader.length = length;
  reader.counter = &counter;
  reader.statuses = &statuses;
  reader.name = std::move(name);
  reader.total = total;
  reader.path = file.string();
  return reader;
}

void counting_reader_close(CountingReader& reader) {
  if (reader.fd >= 0) ::close(reader.fd);
  // The -1 makes a second close of the same reader do nothing. A copy of the reader would still
  // hold the old number, so only one of them may be closed.
  reader.fd = -1;
}

base::Result<std::size_t> counting_reader_read(CountingReader& reader, char* into,
                                               std::size_t room) {
  // `given` never passes `length`, because a read asks for at most what is left, so this
  // subtraction cannot wrap. With length 1000, 900 given and room for 4096, 100 bytes are asked
  // for; the next call returns 0, the end of the body. Bytes added to the file since it was opened
  // are therefore not sent.
  const std::uint64_t left = reader.length - reader.given;
  if (left == 0 || room == 0) return std::size_t{0};
  const std::size_t want = left < room ? static_cast<std::size_t>(left) : room;
  ssize_t n = 0;
  // A signal can interrupt the read before any byte arrived; that is no failure, so it is tried
  // again.
  do {
    n = ::read(reader.fd, into, want);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return base::fail(reader.path + ": " + file_reason(errno));
  // There are still bytes owed here, so an end of file means the file shrank. It must be an error:
  // a 0 would look like a normal end with fewer bytes than announced.
  if (n == 0) {
    return base::fail(reader.path + ": the file ended after " + std::to_string(reader.given) +
                      " of " + std::to_string(reader.length) + " bytes");
  }
  const auto got = static_cast<std::uint64_t>(n);
  reader.given += got;
  // fetch_add returns the value before the addition, so `got` is added again to get the new sum.
  // Relaxed order is enough because no other data is published through the counter.
  const std::uint64_t sent = reader.counter->fetch_add(got, std::memory_order_relaxed) + got;
  upload_status_progress(*reader.statuses, reader.name, sent, reader.total);
  return static_cast<std::size_t>(n);
}

std::optional<std::string> upload_url_for(const json::Value& urls, std::string_view path) {
  if (urls.kind != json::Kind::object) return std::nullopt;
  const json::Value* url = urls.find(path);
  if (url == nullptr || url->kind != json::Kind::string) return std::nullopt;
  return url->text;
}

// Splits before encoding so that the separators go in as they are. For "laps/shm.ktf" the first
// slash is at 4, giving "laps"; `from` becomes 5 and no further slash is found, so the count is
// huge and substr cuts it to the rest, "shm.ktf".
std::string upload_direct_url(const Backend& account, std::string_view folder_name,
                              std::string_view relative_path) {
  std::string url =
      backend_base_address(account.url) + "/v1/recordings/" + backend_path_value(folder_name) + "/";
  std::size_t from = 0;
  while (true) {
    const std::size_t slash = relative_path.find('/', from);
    url += backend_path_value(relative_path.substr(from, slash - from));
    if (slash == std::string_view::npos) break;
    url += '/';
    from = slash + 1;
  }
  return url;
}

BackendResult<void> upload_recording_folder(const Backend& account, const fs::path& folder,
                                            const UploadOptions& options) {
  UploadStatusMap& statuses = options.statuses ? *options.statuses : upload_status_process_map();
  BackendResult<std::vector<fs::path>> files = upload_folder_walk(folder);
  if (!files) return files.error();

  // Starts at the clock's epoch, so a folder without readable times counts as long quiet.
  Clock::time_point newest{};
  std::uint64_t total = 0;
  for (const fs::path& file : *files) {
    if (auto at = modified_at(file); at && *at > newest) newest = *at;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    // A size that cannot be read adds nothing to the total here; upload_file_list is the step that
    // turns it into an error.
    if (!ec) total += size;
  }
  const std::optional<std::string> name = folder_name(folder);
  if (!name) return backend_error("recording folder name");

  // A time in the future is as good as now: the collector may be writing.
  if (now_of(options.now) - newest < kUploadQuiet) {
    upload_status_set(statuses, *name, "recording", 0, total, std::nullopt);
    return {};
  }
  // Taken before the transfer and written to the marker after it. If a file changes size in
  // between, the next pass computes another fingerprint, finds no match and sends the folder
  // again.
  const std::string fingerprint = upload_fingerprint(folder, *files);
  if (marker_matches(folder / ".uploaded", fingerprint)) {
    upload_status_set(statuses, *name, "sent", total, total, std::nullopt);
    return {};
  }
  if (marker_matches(folder / ".not-sent", fingerprint)) {
    upload_status_set(statuses, *name, "off", 0, total, std::nullopt);
    return {};
  }

  upload_status_set(statuses, *name, "uploading", 0, total, std::nullopt);
  BackendResult<std::vector<UploadFile>> list = upload_file_list(folder, *files);
  if (!list) return list.error();
  // Members are in the order of the struct; the counter is left to its default of 0. The transfer
  // agent is separate from the client below, which carries the short requests for addresses and
  // completion.
  Attempt attempt{
      account,
      folder,
      *files,
      *list,
      *name,
      total,
      fingerprint,
      statuses,
      platform::http_agent_new(options.transfer_agent.value_or(upload_transfer_agent_options()))};
  BackendClient client = backend_client_new(account);
  BackendResult<UploadAddress> where = backend_recording_upload_urls(client, *name, *list);
  if (!where) return where.error();
  // All three answers finish inside this call, while the locals the attempt refers to are alive.
  return std::visit(
      base::Overloaded{
          [&](const UploadTo& to) { return send_to_storage(attempt, client, to.urls); },
          [&](const UploadUnavailable&) { return send_direct(attempt); },
          [&](const UploadSkip&) -> BackendResult<void> {
            // Marked with the same fingerprint, so the server is not asked again until the files
            // change or the marker is cleared.
            if (auto w = marker_write(folder / ".not-sent", fingerprint); !w) return w;
            upload_status_set(statuses, *name, "off", 0, total, std::nullopt);
            log_line("[upload] " + *name + ": kept on this PC (sending recordings is off)");
            return {};
          },
      },
      *where);
}

void upload_folder_failed(const fs::path& folder, const BackendError& error,
                          UploadStatusMap& statuses) {
  const std::string text = backend_error_text(error);
  log_line("[upload] " + folder.string() + ": " + text);
  const std::optional<std::string> name = folder_name(folder);
  if (!name) return;
  // Read before the entry is overwritten, so a failed folder keeps showing its known size.
  const std::uint64_t previous = upload_status_total(statuses, *name).value_or(0);
  upload_status_set(statuses, *name, "failed", 0, previous, text);
}

void upload_scan_pass(const Backend& account, const fs::path& recordings,
                      const UploadOptions& options) {
  if (!backend_signed_in(account)) return;
  std::error_code ec;
  fs::directory_iterator it(recordings, ec);
  if (ec) return;
  // The listing is completed before the first upload, which may take long; folders that appear
  // meanwhile wait for the next pass.
  std::vector<fs::path> entries;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    entries.push_back(it->path());
  }
  // Chosen by the same rule as in upload_recording_folder, so a failure lands in the map that
  // holds the folder's other states.
  UploadStatusMap& statuses = options.statuses ? *options.statuses : upload_status_process_map();
  for (const fs::path& entry : entries) {
    if (!upload_folder_has_recording(entry)) continue;
    BackendResult<void> sent = upload_recording_folder(account, entry, options);
    if (!sent) upload_folder_failed(entry, sent.error(), statuses);
  }
}

std::uint64_t upload_marker_clear(std::uint64_t count, const fs::path& folder,
                                  const UploadClock& now) {
  // Stays empty when none of the three recordings exists, which leaves other folders alone. Times
  // of other files in the folder do not count.
  std::optional<Clock::time_point> newest;
  for (const char* name : {"shm.ktf", "f1.ktf", "iracing.ktf"}) {
    if (auto at = modified_at(folder / name); at && (!newest || *at > *newest)) newest = at;
  }
  if (!newest) return count;
  const auto age = now_of(now) - *newest;
  if (age < Clock::duration::zero() || age >= kUploadForgetWithin) return count;
  std::error_code ec;
  bool removed = fs::remove(folder / ".uploaded", ec);
  // The removal stands left of the "||" so that it runs even when the first marker was already
  // removed. Two removed markers still add only one to the count.
  removed = fs::remove(folder / ".not-sent", ec) || removed;
  return removed ? count + 1 : count;
}

// Passes the running count through upload_marker_clear, so the result is the number of folders
// cleared, not of markers. An error midway through the listing ends it with the count so far.
std::uint64_t upload_forget_sent(const fs::path& recordings, const UploadClock& now) {
  std::error_code ec;
  fs::directory_iterator it(recordings, ec);
  if (ec) return 0;
  std::uint64_t count = 0;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    count = upload_marker_clear(count, it->path(), now);
  }
  return count;
}

}  // namespace wendivalo::collector
