// How far a stream of text lines that only grows within a session was read,
// so each look reads only the lines added since. A stream no shorter than the
// count read that still holds the same first line and the same line at the
// last position read is taken as grown; any other (a restart, a shorter or
// rewritten one) is read again from its start.
//
//   std::size_t from = stream_first_unread(lines, mark);
//   for (std::size_t i = from; i < lines.size(); ++i) read(lines[i]);
//   stream_mark_read(lines, from, mark);
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace wendivalo::engine {

struct StreamMark {
  std::size_t read_count = 0;  // lines of the stream read at the last look
  std::string first_line;      // the stream's first line then
  std::string last_line;       // its line at read_count - 1 then

  bool operator==(const StreamMark&) const = default;
};

// The index of the first line not read before: 0 when the stream must be
// read again whole.
std::size_t stream_first_unread(const std::vector<std::string>& lines, const StreamMark& mark);

// The stream read to its end, from `from` as stream_first_unread gave it.
// Copies nothing when no line was added.
void stream_mark_read(const std::vector<std::string>& lines, std::size_t from, StreamMark& mark);

}  // namespace wendivalo::engine
