// Sending one finished recording folder to the service: wait until it has
// been quiet for 120 s, skip it when its marker matches its fingerprint, ask
// the server where each file goes, stream every file through the counting
// reader (which keeps the folder's upload state current), tell the server it
// is complete and leave `.uploaded`. A 503 sends the files straight to the
// server instead; a "skip" keeps them on this PC and leaves `.not-sent`.
//
//   auto sent = upload_recording_folder(account, recordings / "1718000000-lmu");
//   if (!sent) log_line(backend_error_text(sent.error()));
//   upload_scan_pass(account, recordings);  // every recording folder, once
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "collector/server/backend_client.h"
#include "collector/server/upload_status.h"
#include "platform/http_agent.h"

namespace wendivalo::collector {

// A folder whose newest file changed less than this long ago is still
// being written.
inline constexpr std::chrono::seconds kUploadQuiet{120};
// upload_forget_sent clears the markers of recordings newer than this.
inline constexpr std::chrono::seconds kUploadForgetWithin{604800};

using UploadClock = std::function<std::chrono::system_clock::time_point()>;

struct UploadOptions {
  UploadClock now{};                    // empty: the system clock
  UploadStatusMap* statuses = nullptr;  // null: the process's map
  // The agent of the folder's file transfers; empty: upload_transfer_agent_options().
  std::optional<platform::HttpAgentOptions> transfer_agent{};
};

// Connect 10 s, a transfer that stalls for 120 s fails, no overall limit.
platform::HttpAgentOptions upload_transfer_agent_options();

// The counting reader of one file: every read adds its bytes to the folder's
// lock-free counter and then, under the map's lock, sets the folder's `sent`
// to the counter and its `total`. It hands out at most `length` bytes (the
// Content-Length sent); a file that ends sooner fails the read.
struct CountingReader {
  int fd = -1;
  std::uint64_t length = 0;
  std::uint64_t given = 0;
  std::atomic<std::uint64_t>* counter = nullptr;
  UploadStatusMap* statuses = nullptr;
  std::string name;  // the folder's
  std::uint64_t total = 0;
  std::string path;  // for the error text
};

// Opens `file` (no link followed) for reading; the system's error otherwise.
base::Result<CountingReader> counting_reader_open(const std::filesystem::path& file,
                                                  std::uint64_t length,
                                                  std::atomic<std::uint64_t>& counter,
                                                  UploadStatusMap& statuses, std::string name,
                                                  std::uint64_t total);
void counting_reader_close(CountingReader& reader);
// Up to `room` bytes into `into`; 0 once `length` bytes were given.
base::Result<std::size_t> counting_reader_read(CountingReader& reader, char* into,
                                               std::size_t room);

// The reply's "urls" member looked up by the relative path, unchanged
// (blanks and all); a missing or non-text entry is none.
std::optional<std::string> upload_url_for(const base::json::Value& urls, std::string_view path);

// The direct address of a file: the account's address without its trailing
// "/", "/v1/recordings/", the folder name, "/", and each component of the
// relative path as one percent-encoded segment, the "/" between them kept.
std::string upload_direct_url(const Backend& account, std::string_view folder_name,
                              std::string_view relative_path);

// One attempt for one folder.
BackendResult<void> upload_recording_folder(const Backend& account,
                                            const std::filesystem::path& folder,
                                            const UploadOptions& options = {});

// What the scan loop does with a failed attempt: logs "[upload] {folder}:
// {error}" and, when the folder's name is valid text, sets "failed" with sent
// 0, the previous entry's total (0 without one) and the error text.
void upload_folder_failed(const std::filesystem::path& folder, const BackendError& error,
                          UploadStatusMap& statuses);

// One pass of the scan loop while signed in: every entry of `recordings`
// that holds a recording, in the order the system lists them; a failure is
// recorded by upload_folder_failed and the other folders are still tried.
// Nothing is done signed out or when the folder cannot be listed.
void upload_scan_pass(const Backend& account, const std::filesystem::path& recordings,
                      const UploadOptions& options = {});

// Removes `.uploaded` and `.not-sent` of a recording folder whose newest
// frame recording (shm.ktf, f1.ktf, iracing.ktf) changed at most 604,799
// whole seconds ago (a time in the future does not count); `count` plus one
// when at least one marker went.
std::uint64_t upload_marker_clear(std::uint64_t count, const std::filesystem::path& folder,
                                  const UploadClock& now = {});
// upload_marker_clear over every entry of `recordings`; 0 when it cannot be
// listed.
std::uint64_t upload_forget_sent(const std::filesystem::path& recordings,
                                 const UploadClock& now = {});

}  // namespace wendivalo::collector
