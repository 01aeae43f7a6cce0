// Marks of a run's outputs for the tests that hold them byte for byte: a
// 64-bit FNV-1a mark of bytes, of a step's facts in key order, of a timeline
// without its wall-clock times and of saved files without the values that
// follow a replay's start on the wall clock; and the check of the queue
// review's few facts against the full build's.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "base/files.h"
#include "engine/digest/facts/review_facts.h"
#include "engine/records/facts.h"

namespace wendivalo {
namespace {

struct OutputMark {
  std::uint64_t value = 0xcbf29ce484222325ULL;

  void add(std::string_view bytes) {
    for (const char c : bytes) {
      value ^= static_cast<unsigned char>(c);
      value *= 0x100000001b3ULL;
    }
    // A separator, so "ab" + "c" and "a" + "bc" differ.
    value ^= 0xff;
    value *= 0x100000001b3ULL;
  }
};

void mark_facts(OutputMark& mark, const engine::Facts& facts) {
  const std::map<std::string_view, std::string_view> sorted(facts.begin(), facts.end());
  mark.add("step");
  for (const auto& [key, value] : sorted) {
    mark.add(key);
    mark.add(value);
  }
}

// The keys where the few facts of the queue review (review_facts.h) differ
// from the full build's: a value of its own, or one present and the other
// not. Empty when they agree, as they must on every step.
std::string review_facts_differ(const engine::Facts& few, const engine::Facts& full) {
  std::string differ;
  const auto check = [&](std::string_view key) {
    if (engine::fact_text(few, key) == engine::fact_text(full, key)) return;
    differ += differ.empty() ? "" : " ";
    differ += key;
  };
  for (const std::string_view key : engine::kReviewFactKeys) check(key);
  // The name lists are written only in a step that asked for them.
  for (const std::string_view key : engine::kReviewNameKeys)
    if (few.contains(key)) check(key);
  const auto listed = [](const auto& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  };
  for (const auto& [key, value] : few) {
    if (!listed(engine::kReviewFactKeys, key) && !listed(engine::kReviewNameKeys, key)) {
      differ += " unlisted:" + key;
    }
  }
  return differ;
}

// A timeline line without its leading {"t_ms":N, (the run's wall clock).
std::string_view without_wall_clock(std::string_view line) {
  constexpr std::string_view kHead = "{\"t_ms\":";
  if (!line.starts_with(kHead)) return line;
  const std::size_t comma = line.find(',');
  return comma == std::string_view::npos ? line : line.substr(comma + 1);
}

// A saved file with the values that follow the replay's start on the wall
// clock blanked: the session id's leading Unix seconds and the start and end
// times.
std::string without_start_time(std::string text) {
  const auto blank = [&](std::string_view key, std::string_view ends) {
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
      const std::size_t from = at + key.size();
      const std::size_t to = text.find_first_of(ends, from);
      if (to != std::string::npos) text.erase(from, to - from);
    }
  };
  blank("\"id\":\"", "-\"");
  blank("\"started_unix\":", ",}");
  blank("\"ended_unix\":", ",}");
  return text;
}

// The lines of a timeline file, each without its wall-clock time; gives the
// number of radio lines said among them, so a mark that holds no line shows.
int mark_timeline(OutputMark& mark, const std::filesystem::path& path) {
  const std::string text = base::read_file(path).value_or("");
  int radio_lines = 0;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t feed = rest.find('\n');
    const std::string_view line = without_wall_clock(rest.substr(0, feed));
    if (line.starts_with("\"event\":\"radio_line\"")) ++radio_lines;
    // The replay's start names the recording by its path, which is where the
    // build happens to be: only its kind counts.
    constexpr std::string_view kReplayStarted = "\"event\":\"replay_started\"";
    mark.add(line.starts_with(kReplayStarted) ? kReplayStarted : line);
    rest = feed == std::string_view::npos ? std::string_view() : rest.substr(feed + 1);
  }
  return radio_lines;
}

// Every regular file under `root` by its path there, in path order, without
// the wall-clock start of a replay (which also leads the session folder's name).
void mark_saved_files(OutputMark& mark, const std::filesystem::path& root) {
  std::map<std::string, std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string name = std::filesystem::relative(entry.path(), root).generic_string();
    name.erase(0, name.find_first_not_of("0123456789"));
    files.emplace(std::move(name), entry.path());
  }
  for (const auto& [name, path] : files) {
    mark.add(name);
    mark.add(without_start_time(base::read_file(path).value_or("unreadable")));
  }
}

}  // namespace
}  // namespace wendivalo
