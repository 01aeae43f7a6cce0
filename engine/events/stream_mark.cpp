/*
 * Both functions work on a StreamMark the caller owns: the first compares it with the stream, the
 * second moves it to the stream's end.
 */
#include "engine/events/stream_mark.h"

namespace wendivalo::engine {

std::size_t stream_first_unread(const std::vector<std::string>& lines, const StreamMark& mark) {
  // The count and size tests come first, so front() and the index below stay in range on an empty
  // or shortened stream.
  if (mark.read_count > 0 && lines.size() >= mark.read_count && lines.front() == mark.first_line &&
      lines[mark.read_count - 1] == mark.last_line) {
    return mark.read_count;
  }
  return 0;
}

void stream_mark_read(const std::vector<std::string>& lines, std::size_t from, StreamMark& mark) {
  if (from == lines.size() && from == mark.read_count) return;  // nothing new
  mark.read_count = lines.size();
  if (lines.empty()) {
    mark.first_line.clear();
    mark.last_line.clear();
    return;
  }
  // Above 0, the stored first line has just been matched and needs no copy.
  if (from == 0) mark.first_line = lines.front();
  mark.last_line = lines.back();
}

}  // namespace wendivalo::engine
