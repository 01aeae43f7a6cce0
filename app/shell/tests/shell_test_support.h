// What the shell's tests share: the app log lines written lately that begin
// with a prefix, and a sleeper that records each pause and ends a loop after
// a given number of passes.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "base/json.h"
#include "collector/status/app_log.h"

namespace wendivalo::app {
namespace {

inline std::vector<std::string> shell_log_lines(const std::string& prefix) {
  std::vector<std::string> out;
  for (const base::json::Value& line : collector::applog_since(600).items) {
    const base::json::Value* text = line.find("line");
    if (text && text->text.starts_with(prefix)) out.push_back(text->text);
  }
  return out;
}

struct PauseLog {
  std::size_t passes = 1;  // the loop ends after this many
  std::vector<std::chrono::seconds> pauses{};

  bool operator()(std::chrono::seconds pause) {
    pauses.push_back(pause);
    return pauses.size() < passes;
  }
};

}  // namespace
}  // namespace wendivalo::app
