/*
 * Keeps recent log lines in one ring for the whole process and hands them out as JSON. log_line
 * prints first, then the line is stamped, cut and pushed; applog_since reads the same clock, so
 * its window and the stamps are comparable.
 */
#include "collector/status/app_log.h"

#include <chrono>
#include <cstdio>
#include <cmath>
#include <utility>

#include "base/json_writer.h"

namespace wendivalo::collector {
namespace {

AppLogRing& process_ring() {
  // Built on first use, which the language makes safe when several threads log at once.
  static AppLogRing ring;
  return ring;
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string applog_cut(std::string text) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_continuation(text[i])) continue;
    // Tested only at the start of a character, so the 400th keeps all its bytes: with 401 two-byte
    // characters the cut falls at byte 800.
    if (chars == kAppLogMaxChars) {
      text.resize(i);
      break;
    }
    ++chars;
  }
  return text;
}

double applog_clock_now() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  if (ns < 0) return 0.0;
  // Whole seconds and the remainder are converted apart, because the full nanosecond count is too
  // large for a double to hold exactly.
  return static_cast<double>(ns / 1'000'000'000) + static_cast<double>(ns % 1'000'000'000) / 1e9;
}

void AppLogRing::push(double t, std::string text) {
  // Cut before the lock is taken, to keep the locked part short.
  AppLogLine line{t, applog_cut(std::move(text))};
  std::lock_guard<std::mutex> lock(mutex_);
  if (lines_.size() >= kAppLogMaxLines) lines_.pop_front();
  lines_.push_back(std::move(line));
}

base::json::Value AppLogRing::since(double now, double window_s) const {
  const double from = now - window_s;
  std::vector<base::json::Value> items;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const AppLogLine& line : lines_) {
      // Each line is tested, as the wall clock can be set back and stamps need not ascend. The
      // negated form also skips a stamp that is not a number.
      if (!(line.t >= from)) continue;
      items.push_back(base::json::make_object({
          {"at", base::json::make_float(std::round(line.t * 10.0) / 10.0)},
          {"line", base::json::make_text(line.text)},
      }));
    }
  }
  return base::json::make_array(std::move(items));
}

std::vector<AppLogLine> AppLogRing::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {lines_.begin(), lines_.end()};
}

void applog_line(std::string text) { process_ring().push(applog_clock_now(), std::move(text)); }

base::json::Value applog_since(double window_s) {
  const double now = applog_clock_now();
  return process_ring().since(now, window_s);
}

void log_line(std::string line) {
  // The line feed joins the text so that one write carries both, and is taken off again before the
  // ring gets the line.
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  line.pop_back();
  applog_line(std::move(line));
}

}  // namespace wendivalo::collector
