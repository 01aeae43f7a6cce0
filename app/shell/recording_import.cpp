/*
 * Runs an importer on the calling thread, times it and publishes its progress and result through
 * an optional record shared with the page. The lock is taken only around each update, so the
 * record can be read or dismissed while the import works.
 */
#include "app/shell/recording_import.h"

#include <cstdint>

#include "collector/recording/recorded_session_rebuild.h"
#include "collector/status/app_log.h"

namespace wendivalo::app {

namespace {

// `whole` and then `rest` (of `digits` decimal places) without trailing zeros.
std::string with_fraction(std::uint64_t whole, std::uint64_t rest, int digits) {
  std::string text = std::to_string(whole);
  if (rest == 0) return text;
  std::string fraction = std::to_string(rest);
  // Restores the leading zeros that to_string drops: for 1.005 s the rest is 5000000, padded to
  // "005000000" and trimmed to "005". `rest` must be below ten to the power `digits`, or the
  // subtraction wraps.
  fraction.insert(0, static_cast<std::size_t>(digits) - fraction.size(), '0');
  while (fraction.back() == '0') fraction.pop_back();
  return text + "." + fraction;
}

}  // namespace

RecordingImporter recorded_session_importer() {
  return [](const std::string& recording, const std::filesystem::path& sessions_root,
            const std::function<void(double)>& progress) {
    return collector::recorded_session_open(recording, sessions_root, progress);
  };
}

std::string elapsed_text(std::chrono::nanoseconds taken) {
  // A negative time counts as zero and prints as "0ns".
  const std::uint64_t ns = taken.count() < 0 ? 0 : static_cast<std::uint64_t>(taken.count());
  if (ns >= 1'000'000'000) return with_fraction(ns / 1'000'000'000, ns % 1'000'000'000, 9) + "s";
  if (ns >= 1'000'000) return with_fraction(ns / 1'000'000, ns % 1'000'000, 6) + "ms";
  if (ns >= 1'000) return with_fraction(ns / 1'000, ns % 1'000, 3) + "\u00b5s";
  return std::to_string(ns) + "ns";
}

void recording_import_thread(const std::string& recording,
                             const std::filesystem::path& sessions_root,
                             const RecordingImporter& importer, std::mutex& lock,
                             std::optional<ImportProgress>& progress, const SteadyNow& now) {
  const SteadyNow clock = now ? now : [] { return std::chrono::steady_clock::now(); };
  const auto started = clock();
  // No lock is held across this call, because the callback takes it and a std::mutex cannot be
  // locked twice by one thread.
  const base::Result<std::vector<std::string>> made =
      importer(recording, sessions_root, [&](double fraction) {
        std::lock_guard hold(lock);
        // A dismissal empties the record but does not stop the importer, so each report checks
        // again.
        if (progress) progress->progress = fraction;
      });
  const std::string outcome =
      made ? "Ok(" + std::to_string(made->size()) + ")" : "Err(" + made.error() + ")";
  collector::log_line("[import] " + recording + ": " + outcome + " in " +
                      elapsed_text(clock() - started));
  std::lock_guard hold(lock);
  if (!progress) return;  // dismissed meanwhile
  progress->done = true;
  // Set on failure too; `error` tells the two endings apart.
  progress->progress = 1.0;
  if (made) {
    progress->sessions = made->size();
  } else {
    progress->error = made.error();
  }
}

}  // namespace wendivalo::app
