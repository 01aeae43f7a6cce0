/*
 * Reads two environment variables into lists of texts. Each has a function that does the work on a
 * given value and a wrapper that runs it on the process environment and keeps the result in a
 * function-local static. Changing a variable after the wrapper's first call therefore has no
 * effect.
 */
#include "engine/features/knowledge_sources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/files.h"
#include "base/utf.h"

namespace wendivalo::engine {

// A variable that is set but empty gives an empty text, not nullopt. The bytes are copied at once
// because a later change to the environment may invalidate the pointer from getenv.
std::optional<std::string> environment_text(const char* name) {
  const char* raw = std::getenv(name);
  if (raw == nullptr) return std::nullopt;
  std::string text(raw);
  if (!base::utf8_valid(text)) return std::nullopt;
  return text;
}

std::optional<std::vector<std::string>> knowledge_folder_read(
    const std::optional<std::string>& variable) {
  namespace fs = std::filesystem;
  if (!variable) return std::nullopt;
  std::error_code ec;
  fs::directory_iterator it(fs::path(*variable), ec);
  if (ec) return std::nullopt;
  std::vector<fs::path> paths;
  // increment with an error code is used because ++ would throw. If listing fails partway, the
  // paths gathered so far are still used.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& p = it->path();
    // The extension must be "json" exactly; ".json" alone is a hidden file
    // with no extension.
    if (p.extension() == ".json") paths.push_back(p);
  }
  // Directory order is unspecified, so the paths are sorted to give the same list on each run. The
  // comparison is by native code units: "B.json" comes before "a.json".
  std::sort(paths.begin(), paths.end(),
            [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
  std::vector<std::string> texts;
  for (const fs::path& p : paths) {
    auto bytes = base::read_file(p);
    if (!bytes || !base::utf8_valid(*bytes)) continue;
    texts.push_back(std::move(*bytes));
  }
  return texts;
}

const std::optional<std::vector<std::string>>& knowledge_folder_documents() {
  static const std::optional<std::vector<std::string>> documents =
      knowledge_folder_read(environment_text("WENDIVALO_KNOWLEDGE"));
  return documents;
}

// " a, ,b," gives "a" and "b": the blank item and the one after the last comma trim to nothing and
// are dropped.
std::vector<std::string> guard_off_parse(std::string_view variable) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = variable.find(',', start);
    std::string_view item = base::trim_white_space(variable.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (!item.empty()) words.emplace_back(item);
    if (comma == std::string_view::npos) break;
    // After a trailing comma, start equals the length; substr accepts that and yields an empty
    // view, so the loop ends normally.
    start = comma + 1;
  }
  return words;
}

const std::vector<std::string>& guard_off_list() {
  static const std::vector<std::string> words =
      guard_off_parse(environment_text("WENDIVALO_GUARD_OFF").value_or(std::string()));
  return words;
}

}  // namespace wendivalo::engine
