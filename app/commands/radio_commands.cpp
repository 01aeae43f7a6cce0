/*
 * Moves radio lines and reports between the page and the live status, which the commands reach
 * through its with() call. The polls copy state out and turn it into JSON afterwards; the reports
 * prepare their data first and then store it under the lock. The bodies at the end take the
 * decoded arguments by position and leave the work to the functions above them.
 */
#include "app/commands/radio_commands.h"

#include <mutex>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "app/shell/engine.h"
#include "base/utf.h"
#include "collector/ptt/ptt_state.h"

namespace wendivalo::app {
namespace {

// Decoding ran in the row's order, so the kinds are known here.
template <class T>
T& arg(CommandCall& call, std::size_t i) {
  // Throws on a missing argument or another kind. It returns a reference, so a body can move a
  // text out instead of copying it; that argument is spent afterwards.
  return std::get<T>(call.decoded.args.at(i));
}

}  // namespace

std::string_view text_first_characters(std::string_view text, std::size_t most) {
  std::size_t pos = 0;
  // Counts characters but advances in bytes: for "né" with most 2, pos goes 1, then 3. A larger
  // most stops at the end of the text.
  for (std::size_t n = 0; n < most && pos < text.size(); ++n) {
    pos += base::utf8_char_at(text, pos).length;
  }
  return text.substr(0, pos);
}

// The poll still holds the previous reply's values, so each field the JSON shows has to be
// assigned here; one left out would repeat its old value.
void radio_since_copy(const collector::LiveStatus& s, std::uint64_t after, RadioPoll& poll) {
  // Assigned over the elements already there, so their texts keep their room.
  std::size_t n = 0;
  for (const collector::RadioLine& line : s.radio) {
    if (line.seq <= after) continue;
    if (n < poll.lines.size()) {
      poll.lines[n] = line;
    } else {
      poll.lines.push_back(line);
    }
    ++n;
  }
  poll.lines.resize(n);
  poll.upcoming = s.upcoming;
  // The written part of the push-to-talk state; its on-air and waiting
  // lines stay behind.
  poll.ptt.listening = s.ptt.listening;
  poll.ptt.taps = s.ptt.taps;
  poll.ptt.last = s.ptt.last;
  poll.ptt.error = s.ptt.error;
  poll.ptt.button = s.ptt.button;
  poll.ptt.missing = s.ptt.missing;
  poll.ptt.changes = s.ptt.changes;
  poll.ptt.dropped = s.ptt.dropped;
  poll.road = s.road;
  poll.live = s.live;
  poll.withdrawn.assign(s.withdrawn.begin(), s.withdrawn.end());
}

std::string radio_since_reply(const collector::SharedLiveStatus& live, std::uint64_t after) {
  // The event loop's thread polls ten times a second: its copy goes into the
  // same buffers every time, so a page that is up to date costs no
  // allocation but its reply's text.
  thread_local RadioPoll poll;
  // The copy is complete when the lock is released, so writing the JSON does not hold up the
  // collector.
  live.with([&](const collector::LiveStatus& s) { radio_since_copy(s, after, poll); });
  return radio_poll_to_json(poll);
}

OverlayState overlay_poll_state(const Engine& engine, std::uint64_t after) {
  // Settings, window flag and live status are read one after another, not as one snapshot, so a
  // change in between can show in one and not yet in another.
  const Settings settings = settings_copy(engine);
  const bool in_front = engine.overlay_visible->load();
  return engine.live->with([&](const collector::LiveStatus& s) {
    return overlay_state_from(settings, s, in_front, after);
  });
}

void radio_on_air_report(collector::SharedLiveStatus& live, std::string text, double seconds) {
  live.with([&](collector::LiveStatus& s) {
    collector::ptt_note_on_air(s.ptt, std::move(text), seconds);
  });
}

void radio_played_report(collector::SharedLiveStatus& live, collector::RadioPlayed played) {
  // Only the view's length is kept, since the view points into the very text that is shortened
  // next. The cut happens before the lock is taken.
  const std::size_t keep = text_first_characters(played.text, kPlayedTextChars).size();
  played.text.resize(keep);
  live.with([&](collector::LiveStatus& s) {
    collector::push_bounded(s.played_reports, std::move(played), collector::kPageReportsKept);
  });
}

void radio_dropped_report(collector::SharedLiveStatus& live, const CountNumberPairs& lines) {
  if (lines.empty()) return;
  live.with([&](collector::LiveStatus& s) {
    // Only the second value of each pair is stored: {42, 3.5} adds 3.5, and the line's number is
    // not kept.
    for (const auto& [seq, t_s] : lines) {
      collector::push_bounded(s.dropped_reports, t_s, collector::kPageReportsKept);
    }
  });
}

void radio_waiting_report(collector::SharedLiveStatus& live, const CountTextPairs& lines) {
  // Built before the lock, so the allocations happen outside it. Unlike the dropped report, an
  // empty list is passed on too, as it says that no line waits.
  std::vector<collector::WaitingLine> waiting;
  waiting.reserve(lines.size());
  for (const auto& [seq, text] : lines) waiting.push_back({seq, text});
  live.with([&](collector::LiveStatus& s) {
    collector::radio_set_waiting_lines(s.ptt, std::move(waiting));
  });
}

void radio_since_body(CommandCall& call) {
  call.reply.settle(
      ReplyJson{radio_since_reply(*call.decoded.engine->live, arg<std::uint64_t>(call, 0))});
}

void overlay_poll_body(CommandCall& call) {
  call.reply.settle(ReplyJson{overlay_state_to_json(
      overlay_poll_state(*call.decoded.engine, arg<std::uint64_t>(call, 0)))});
}

void radio_on_air_body(CommandCall& call) {
  radio_on_air_report(*call.decoded.engine->live, std::move(arg<std::string>(call, 0)),
                      arg<double>(call, 1));
  call.reply.resolve_null();
}

void radio_played_body(CommandCall& call) {
  collector::RadioPlayed played;
  // The positions must match the row's argument order. Swapping 1 and 2 would go unnoticed,
  // because both have the same type, and would exchange the waiting and voice times.
  played.text = std::move(arg<std::string>(call, 0));
  played.waited_ms = arg<std::uint64_t>(call, 1);
  played.voice_ms = arg<std::uint64_t>(call, 2);
  played.seconds = arg<double>(call, 3);
  played.lost = std::move(arg<std::optional<std::string>>(call, 4));
  radio_played_report(*call.decoded.engine->live, std::move(played));
  call.reply.resolve_null();
}

void radio_dropped_body(CommandCall& call) {
  radio_dropped_report(*call.decoded.engine->live, arg<CountNumberPairs>(call, 0));
  call.reply.resolve_null();
}

void radio_waiting_body(CommandCall& call) {
  radio_waiting_report(*call.decoded.engine->live, arg<CountTextPairs>(call, 0));
  call.reply.resolve_null();
}

}  // namespace wendivalo::app
