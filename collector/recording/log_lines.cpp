/*
 * Cuts a log that arrives in 8 KiB reads into lines and turns those that parse as JSON into
 * records. `log_lines_each` does the cutting and the UTF-8 check, the two line readers parse one
 * line, and the list readers join both through `lines_read`. Views handed to a callback point into
 * buffers that are reused, so whatever outlives the call must be copied.
 */
#include "collector/recording/log_lines.h"

#include <array>
#include <utility>

#include "base/utf.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

constexpr std::size_t kReadBytes = 8 * 1024;

// `t_ms` of any number kind in seconds, else 0.
double seconds_of(const json::Value& line) {
  if (line.kind != json::Kind::object) return 0;
  const json::Value* t = line.find("t_ms");
  if (t == nullptr || !t->is_number()) return 0;
  // 1500 gives 1.5.
  return t->floating / 1000.0;
}

std::string text_of(const json::Value& line, std::string_view key) {
  if (line.kind != json::Kind::object) return {};
  const json::Value* v = line.find(key);
  if (v == nullptr || v->kind != json::Kind::string) return {};
  return v->text;
}

json::Value value_of(json::Value& line, std::string_view key) {
  if (line.kind != json::Kind::object) return json::Value();
  // The last member of that name, as `find` takes it, moved out.
  for (auto it = line.members.rbegin(); it != line.members.rend(); ++it) {
    // The value is moved out of the parsed line, so a name can be taken this way just once per
    // document.
    if (it->key == key) return json::generic(std::move(it->value));
  }
  return json::Value();
}

template <class Record, class Read>
std::vector<Record> lines_read(const LogBytes& source, Read read) {
  std::vector<Record> out;
  log_lines_each(source, [&](std::string_view line) {
    if (auto record = read(line)) out.push_back(std::move(*record));
  });
  return out;
}

}  // namespace

void log_lines_each(const LogBytes& source, const std::function<void(std::string_view)>& line) {
  std::array<char, kReadBytes> buffer;
  std::string pending;  // the start of a line that the next read goes on with
  auto hand_on = [&](std::string_view text) {
    // False stops the whole reading, not just this line. The check runs on complete lines, so a
    // character split between two reads is joined before it is judged.
    if (!base::utf8_valid(text)) return false;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    line(text);
    return true;
  };
  for (;;) {
    auto n = source(buffer);
    if (!n) return;  // a line cut by the error is no line
    if (*n == 0) break;
    std::string_view chunk(buffer.data(), *n);
    // Reads of "ab\ncd" and "ef\n" give the lines "ab" and "cdef": "cd" waits in `pending` until
    // its end arrives.
    for (std::size_t end; (end = chunk.find('\n')) != std::string_view::npos;) {
      bool read_on;
      if (pending.empty()) {
        // A line that lies whole in the chunk is handed on without a copy.
        read_on = hand_on(chunk.substr(0, end));
      } else {
        pending.append(chunk.substr(0, end));
        read_on = hand_on(pending);
        pending.clear();
      }
      if (!read_on) return;
      chunk.remove_prefix(end + 1);
    }
    pending.append(chunk);
  }
  // A last line without its "\n"; a cut one is no JSON and is skipped.
  if (!pending.empty()) hand_on(pending);
}

std::optional<TimelineRecord> timeline_line_read(std::string_view line) {
  auto doc = json::parse(line);
  if (!doc) return std::nullopt;
  TimelineRecord r;
  r.t_s = seconds_of(*doc);
  r.event = text_of(*doc, "event");
  r.data = value_of(*doc, "data");
  return r;
}

std::optional<ApiRecord> api_line_read(std::string_view line) {
  auto doc = json::parse(line);
  if (!doc) return std::nullopt;
  ApiRecord r;
  r.t_s = seconds_of(*doc);
  r.endpoint = text_of(*doc, "endpoint");
  r.body = value_of(*doc, "body");
  return r;
}

std::vector<TimelineRecord> timeline_lines_read(const LogBytes& source) {
  return lines_read<TimelineRecord>(source, timeline_line_read);
}

std::optional<TimelineRecord> timeline_last_read(const LogBytes& source) {
  std::string lines;
  std::vector<std::size_t> ends;
  // Lines are stored end to end without separators, and `ends` holds where each one stops. "{}"
  // and then "x" give ends 2 and 3, so the loop below tries bytes 2 to 3 first and then 0 to 2. A
  // blank line repeats the previous end and gives an empty view.
  log_lines_each(source, [&](std::string_view line) {
    lines.append(line);
    ends.push_back(lines.size());
  });
  for (std::size_t i = ends.size(); i-- > 0;) {
    const std::size_t begin = i == 0 ? 0 : ends[i - 1];
    if (auto record = timeline_line_read(std::string_view(lines).substr(begin, ends[i] - begin))) {
      return record;
    }
  }
  return std::nullopt;
}

std::vector<ApiRecord> api_lines_read(const LogBytes& source) {
  return lines_read<ApiRecord>(source, api_line_read);
}

}  // namespace wendivalo::collector
