// The line readers of the recording logs over arbitrary bytes: as plain
// timeline text handed out in pieces of every size, with a read error at
// any byte, and as arbitrary LZ4 frames for the REST log. Nothing may crash;
// the records must be those of the text's lines in file order, whatever the
// pieces, and a read error must end the list with the lines before it.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/utf.h"
#include "collector/recording/log_lines.h"
#include "collector/recording/lz4_file_reader.h"

namespace {

using namespace wendivalo;
using namespace wendivalo::collector;

// The records the rules give for `text` read to `end` (none: to its end,
// the last line without its line feed included; else only the lines whose
// line feed lies before `end`).
std::vector<ApiRecord> expected(std::string_view text, std::optional<std::size_t> end) {
  std::vector<ApiRecord> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t feed = text.find('\n', at);
    std::string_view line;
    if (feed == std::string_view::npos) {
      if (end) break;
      line = text.substr(at);
      at = text.size();
    } else {
      if (end && feed >= *end) break;
      line = text.substr(at, feed - at);
      at = feed + 1;
    }
    if (!base::utf8_valid(line)) break;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto r = api_line_read(line)) out.push_back(std::move(*r));
  }
  return out;
}

LogBytes pieces_of(std::string_view text, std::size_t step, std::optional<std::size_t> fail_at) {
  auto at = std::make_shared<std::size_t>(0);
  return [text, step, fail_at, at](std::span<char> out) -> base::Result<std::size_t> {
    if (fail_at && *at >= *fail_at) return base::fail("read error");
    std::size_t end = std::min({text.size(), *at + step, *at + out.size()});
    if (fail_at) end = std::min(end, *fail_at);
    std::memcpy(out.data(), text.data() + *at, end - *at);
    const std::size_t n = end - *at;
    *at = end;
    return n;
  };
}

bool same(const std::vector<ApiRecord>& a, const std::vector<ApiRecord>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const bool same_time = a[i].t_s == b[i].t_s || (a[i].t_s != a[i].t_s && b[i].t_s != b[i].t_s);
    if (!same_time || a[i].endpoint != b[i].endpoint || !base::json::equal(a[i].body, b[i].body)) {
      return false;
    }
  }
  return true;
}

void check_plain(std::string_view text, std::uint8_t knob) {
  const std::size_t step = 1 + knob % 61;
  const std::vector<ApiRecord> whole = expected(text, std::nullopt);
  if (!same(api_lines_read(pieces_of(text, step, std::nullopt)), whole)) std::abort();
  const std::size_t fail_at = text.empty() ? 0 : (knob * 7919u) % (text.size() + 1);
  if (!same(api_lines_read(pieces_of(text, step, fail_at)), expected(text, fail_at))) std::abort();
  // The timeline reader takes the same lines.
  const std::vector<TimelineRecord> timeline =
      timeline_lines_read(pieces_of(text, step, std::nullopt));
  if (timeline.size() != whole.size()) std::abort();
  const auto last = timeline_last_read(pieces_of(text, step, std::nullopt));
  if (last.has_value() != !timeline.empty()) std::abort();
  if (last && (last->event != timeline.back().event ||
               !base::json::equal(last->data, timeline.back().data))) {
    std::abort();
  }
}

// The content an LZ4 reader gives, read in big pieces.
std::string lz4_content(int fd) {
  Lz4FileReader reader(::dup(fd));
  std::string out;
  char buf[65536];
  for (;;) {
    auto n = reader.read_some(std::as_writable_bytes(std::span<char>(buf)));
    if (!n || *n == 0) break;
    out.append(buf, *n);
  }
  return out;
}

void check_lz4(std::span<const std::uint8_t> bytes) {
  const int fd = ::memfd_create("log_lines_fuzz", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  if (!bytes.empty() &&
      ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    std::abort();
  }
  ::lseek(fd, 0, SEEK_SET);
  const std::string content = lz4_content(fd);
  ::lseek(fd, 0, SEEK_SET);
  Lz4FileReader reader(::dup(fd));
  const std::vector<ApiRecord> got = api_lines_read(
      [&](std::span<char> out) { return reader.read_some(std::as_writable_bytes(out)); });
  if (!same(got, expected(content, std::nullopt))) std::abort();
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  if (mode & 1) {
    check_lz4(rest);
  } else {
    check_plain(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()),
                mode >> 1);
  }
  return 0;
}
