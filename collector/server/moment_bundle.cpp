/*
 * Builds one JSON document from the events, log lines and state around a marked moment and shrinks
 * it until its compressed form fits a byte cap. Events are serialised up front and again only when
 * their data is cut; a pass joins the kept texts, compresses them and measures the result. If that
 * is too big, one cut is made and the pass repeats: first heavy data of ordinary events, then log
 * lines, heavy data of decision events and at last whole events. The cuts are counted in the
 * document itself.
 */
#include "collector/server/moment_bundle.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/json_writer.h"
#include "base/utf.h"
#include "collector/server/bundle_too_large.h"
#include "collector/server/gzip.h"

namespace wendivalo::collector {
namespace json = base::json;

namespace {

// The size has to match the list: with fewer names the rest would be empty strings, and an event
// of kind "" would count as a decision.
constexpr std::array<std::string_view, 8> kDecisionKinds = {
    "guard",       "brain_decision", "radio_line",   "driver_question",
    "moment_mark", "brain_error",    "engine_panic", "spotter_event"};

constexpr int kGzipLevel = 6;

// One event of the working list with what the cuts need to know of it; its
// compact text is kept so that a pass writes only what changed.
struct WorkEvent {
  json::Value event;
  std::string text;
  std::size_t data_bytes = 4;  // a missing data counts as null
  bool cuttable = false;       // has data, and not already {"cut_bytes": ...}
  bool decision = false;
  bool is_mark = false;
};

std::string compact(const json::Value& v) { return json::write_compact(v); }

// The first `limit` characters of `text`; ill-formed bytes count as one each.
std::string first_chars(const std::string& text, std::size_t limit) {
  // Counts characters but cuts at a byte offset, so no character is split: with limit 2, "éab"
  // gives "éa", which is 3 bytes. A text of `limit` characters or fewer comes back whole.
  std::size_t chars = 0;
  for (std::size_t at = 0; at < text.size(); at += base::utf8_char_at(text, at).length) {
    if (chars == limit) return text.substr(0, at);
    ++chars;
  }
  return text;
}

json::Value live_copy(const json::Value& live) {
  json::Value out = live;
  if (out.kind == json::Kind::object) {
    // Only strings directly in the object are shortened; text deeper down stays whole.
    for (json::Member& m : out.members) {
      if (m.value.kind == json::Kind::string)
        m.value.text = first_chars(m.value.text, kBundleLiveChars);
    }
  }
  return json::generic(std::move(out));
}

WorkEvent work_event(json::Value event, std::uint64_t mark_seq) {
  WorkEvent w;
  w.event = json::generic(std::move(event));
  w.decision = bundle_is_decision_kind(w.event);
  const json::Value* kind = w.event.find("kind");
  const json::Value* seq = w.event.find("seq");
  // Both kind and seq must match, because other moment_mark events may lie in the same window and
  // those can be dropped.
  w.is_mark = kind && kind->kind == json::Kind::string && kind->text == "moment_mark" && seq &&
              seq->kind == json::Kind::unsigned_integer && seq->unsigned_integer == mark_seq;
  if (const json::Value* data = w.event.find("data")) {
    w.data_bytes = compact(*data).size();
    // Data that is already a cut_bytes marker is left alone; cutting it again would replace the
    // original size with the marker's own.
    w.cuttable = !(data->kind == json::Kind::object && data->find("cut_bytes"));
  }
  w.text = compact(w.event);
  return w;
}

// The window has no upper end, and an event without a numeric t_s is left out. For a mark at 200 s
// it opens at 20 s, that moment included.
bool in_window(const json::Value& event, double from) {
  const json::Value* t = event.find("t_s");
  return t && t->is_number() && t->floating >= from;
}

// Cuts the data of the heavier half of the side's heavy events; false when
// the side has none.
bool cut_heavy(std::vector<WorkEvent>& events, bool decision, std::uint64_t& events_cut) {
  std::vector<std::pair<std::size_t, std::size_t>> heavy;  // (size, position)
  for (std::size_t i = 0; i < events.size(); ++i) {
    const WorkEvent& w = events[i];
    if (w.decision == decision && w.cuttable && w.data_bytes >= kBundleHeavyBytes) {
      heavy.emplace_back(w.data_bytes, i);
    }
  }
  if (heavy.empty()) return false;
  // Largest first, and of equal sizes the later first.
  std::sort(heavy.begin(), heavy.end(), [](const auto& a, const auto& b) { return a > b; });
  // Rounds up, so a single heavy event is still taken: 1 of 1, 3 of 5. The rest wait until the
  // document has been measured again.
  const std::size_t take = (heavy.size() + 1) / 2;
  for (std::size_t k = 0; k < take; ++k) {
    WorkEvent& w = events[heavy[k].second];
    for (json::Member& m : w.event.members) {
      if (m.key != "data") continue;
      m.value = json::make_object({{"cut_bytes", json::make_unsigned(w.data_bytes)}});
      w.data_bytes = compact(m.value).size();
    }
    // Keeps the event out of later passes, so its data is cut at most once and repeated calls run
    // out of work.
    w.cuttable = false;
    w.text = compact(w.event);
  }
  events_cut += take;
  return true;
}

// Drops up to a quarter of the events (at least one) from the front, never
// the marking event; false when none can go.
bool drop_oldest(std::vector<WorkEvent>& events, std::uint64_t& events_dropped) {
  const std::size_t n = events.size();
  if (n < 2) return false;
  // Ten events lose 2, three lose 1. The marking event is passed over without using up the limit,
  // so the events after it go instead.
  const std::size_t limit = std::max<std::size_t>(1, n / 4);
  std::size_t taken = 0;
  for (const WorkEvent& w : events) {
    if (taken < limit && !w.is_mark) ++taken;
  }
  if (taken == 0) return false;
  std::size_t left = taken;
  std::erase_if(events, [&](const WorkEvent& w) {
    if (left == 0 || w.is_mark) return false;
    --left;
    return true;
  });
  events_dropped += taken;
  return true;
}

void append_member(std::string& out, std::string_view key, std::string_view value_text,
                   bool first = false) {
  if (!first) out += ',';
  out += '"';
  out += key;  // the document's own keys need no escaping
  out += "\":";
  out += value_text;
}

}  // namespace

bool bundle_is_decision_kind(const json::Value& event) {
  const json::Value* kind = event.find("kind");
  if (!kind || kind->kind != json::Kind::string) return false;
  return std::find(kDecisionKinds.begin(), kDecisionKinds.end(), kind->text) !=
         kDecisionKinds.end();
}

json::Value bundle_truncation_to_value(const BundleTruncation& t) {
  return json::make_object({
      {"cap_bytes", json::make_unsigned(t.cap_bytes)},
      {"events_cut", json::make_unsigned(t.events_cut)},
      {"events_dropped", json::make_unsigned(t.events_dropped)},
      {"from_t_s", t.from_t_s},
      {"rule", json::make_text(std::string(kBundleRule))},
      {"stderr_dropped", json::make_unsigned(t.stderr_dropped)},
  });
}

base::Result<std::string> moment_bundle_build(const BundleRequest& request,
                                              std::uint64_t cap_bytes) {
  return moment_bundle_build(request, cap_bytes, [](std::string_view document) {
    return gzip_compress(document, kGzipLevel);
  });
}

base::Result<std::string> moment_bundle_build(const BundleRequest& request, std::uint64_t cap_bytes,
                                              const BundleCompressor& compress) {
  std::vector<WorkEvent> events;
  const double from = request.mark_t_s - 180.0;
  for (const json::Value& event : request.events) {
    if (in_window(event, from)) events.push_back(work_event(event, request.mark_seq));
  }
  std::vector<std::string> lines;
  lines.reserve(request.log_lines.size());
  for (const json::Value& line : request.log_lines) lines.push_back(compact(json::generic(line)));

  // The members that no cut changes, written once.
  const std::string app_version = compact(json::make_text(request.app_version));
  const std::string live = compact(live_copy(request.live));
  const std::string mark =
      compact(json::make_object({{"seq", json::make_unsigned(request.mark_seq)},
                                 {"t_s", json::make_float(request.mark_t_s)}}));
  const std::string race = compact(json::make_text(request.race));
  const std::string recording =
      request.recording
          ? compact(json::make_object({{"name", json::make_text(*request.recording)},
                                       {"second", json::make_float(request.mark_t_s)}}))
          : std::string("null");
  // window_s states the same 180 s that `from` subtracts above; the two literals must change
  // together.
  const std::string tail = ",\"version\":1,\"window_s\":" + compact(json::make_float(180.0)) + "}";

  BundleTruncation cut;
  cut.cap_bytes = cap_bytes;
  std::size_t first_line = 0;  // log lines before it are dropped
  std::string document;
  for (;;) {
    document.clear();
    document += '{';
    // Members are written by hand in the byte order of their keys, so a new one has to go in its
    // place.
    append_member(document, "app_version", app_version, true);
    document += ",\"events\":[";
    for (std::size_t i = 0; i < events.size(); ++i) {
      if (i) document += ',';
      document += events[i].text;
    }
    document += ']';
    append_member(document, "live", live);
    append_member(document, "mark", mark);
    append_member(document, "race", race);
    append_member(document, "recording", recording);
    document += ",\"stderr\":[";
    for (std::size_t i = first_line; i < lines.size(); ++i) {
      if (i > first_line) document += ',';
      document += lines[i];
    }
    document += ']';
    if (cut.events_cut + cut.events_dropped + cut.stderr_dropped != 0) {
      // Read anew in each pass, since drop_oldest may have removed the event that was first.
      // Nothing here sorts the events, so the oldest is simply the first in request.events.
      const json::Value* t = events.empty() ? nullptr : events.front().event.find("t_s");
      cut.from_t_s = t ? *t : json::Value{};
      append_member(document, "truncated", compact(bundle_truncation_to_value(cut)));
    }
    document += tail;

    base::Result<std::string> packed = compress(document);
    if (!packed) return base::fail(packed.error());
    if (packed->size() <= cap_bytes) return packed;

    // Each continue compresses and measures again, so a later kind of cut is reached only when the
    // earlier ones have nothing left to take.
    if (cut_heavy(events, false, cut.events_cut)) continue;
    if (first_line < lines.size()) {
      // The front lines go first, half of them rounded up: 5 lines lose 3, then 1, then the last
      // one.
      const std::size_t drop = (lines.size() - first_line + 1) / 2;
      first_line += drop;
      cut.stderr_dropped += drop;
      continue;
    }
    if (cut_heavy(events, true, cut.events_cut)) continue;
    // An event whose data was cut earlier and that is dropped now counts in both events_cut and
    // events_dropped.
    if (drop_oldest(events, cut.events_dropped)) continue;
    // No heavy data, log line or droppable event is left. The fixed members are not reduced any
    // further, so a large live value can lead here.
    return bundle_too_large_error(cap_bytes);
  }
}

}  // namespace wendivalo::collector
