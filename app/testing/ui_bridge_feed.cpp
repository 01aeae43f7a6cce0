/*
 * Turns a JSON array into radio lines and appends them to the live status with fresh sequence
 * numbers. Reading and appending are separate steps: the first touches no shared state and refuses
 * the whole body at the first bad line, so a batch is never half applied. The second takes the
 * status lock once for the batch and signals the change afterwards.
 */
#include "app/testing/ui_bridge_feed.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "base/json.h"
#include "collector/records/claim_words.h"

namespace wendivalo::app {
namespace {

namespace json = base::json;

// The full set of accepted names; a field read below must be listed here too, or it is refused as
// unknown.
constexpr std::string_view kFields[] = {"say", "priority", "clip", "source", "valid_s", "place"};

base::Result<collector::RadioLine> feed_line(const json::Value& item) {
  if (item.kind != json::Kind::object) return base::fail("not an object");
  for (std::size_t i = 0; i < item.members.size(); ++i) {
    const std::string& key = item.members[i].key;
    if (std::find(std::begin(kFields), std::end(kFields), key) == std::end(kFields)) {
      return base::fail("unknown field `" + key + "`");
    }
    // Looks back over the members already passed. Without this, a repeated key would leave it to
    // `find` which of the two values counts.
    for (std::size_t j = 0; j < i; ++j) {
      if (item.members[j].key == key) return base::fail("`" + key + "` given twice");
    }
  }
  collector::RadioLine line;
  const json::Value* say = item.find("say");
  if (!say || say->kind != json::Kind::string || say->text.empty()) {
    return base::fail("`say` must be a text that is not empty");
  }
  line.say = say->text;
  const json::Value* priority = item.find("priority");
  const auto* word = priority && priority->kind == json::Kind::string
                         ? std::find(collector::kPriorityWords.begin(),
                                     collector::kPriorityWords.end(), priority->text)
                         : collector::kPriorityWords.end();
  // A missing priority, one of another kind and an unknown word all end at this same marker.
  if (word == collector::kPriorityWords.end()) {
    return base::fail(R"(`priority` must be "info", "engineer" or "urgent")");
  }
  // The word's position in the table becomes the enum value, so the table and the enum must keep
  // the same order.
  line.priority = static_cast<engine::Priority>(word - collector::kPriorityWords.begin());
  const json::Value* source = item.find("source");
  if (!source || source->kind != json::Kind::string || source->text.empty()) {
    return base::fail(R"(`source` must be a text such as "spotter", "brain" or "answer")");
  }
  line.source = source->text;
  if (const json::Value* clip = item.find("clip"); clip && clip->kind != json::Kind::null) {
    if (clip->kind != json::Kind::string || clip->text.empty()) {
      return base::fail("`clip` must be a clip key or null");
    }
    line.clip = clip->text;
  }
  if (const json::Value* valid = item.find("valid_s"); valid && valid->kind != json::Kind::null) {
    // Zero is accepted; a negative or infinite number is not.
    if (!valid->is_number() || !std::isfinite(valid->floating) || valid->floating < 0) {
      return base::fail("`valid_s` must be seconds (0 or more) or null");
    }
    line.valid_s = valid->floating;
  }
  if (const json::Value* place = item.find("place"); place && place->kind != json::Kind::null) {
    // The range test comes before the cast to eight bits, which would otherwise turn 256 into 0.
    if (place->kind != json::Kind::unsigned_integer || place->unsigned_integer > 255) {
      return base::fail("`place` must be a whole number from 0 to 255 or null");
    }
    line.place = static_cast<std::uint8_t>(place->unsigned_integer);
  }
  return line;
}

}  // namespace

base::Result<std::vector<collector::RadioLine>> bridge_feed_read(std::string_view body) {
  base::Result<json::Value> doc = json::parse(body);
  if (!doc) return base::fail("the body is not JSON: " + doc.error());
  if (doc->kind != json::Kind::array) return base::fail("the body must be a JSON array of lines");
  std::vector<collector::RadioLine> lines;
  for (std::size_t i = 0; i < doc->items.size(); ++i) {
    base::Result<collector::RadioLine> line = feed_line(doc->items[i]);
    if (!line) return base::fail("line " + std::to_string(i + 1) + ": " + line.error());
    lines.push_back(std::move(*line));
  }
  return lines;
}

std::vector<std::uint64_t> bridge_feed_append(collector::SharedLiveStatus& live,
                                              std::atomic<std::uint64_t>& radio_seq,
                                              std::vector<collector::RadioLine> lines, double t_s) {
  std::vector<std::uint64_t> seqs;
  seqs.reserve(lines.size());
  live.with([&](collector::LiveStatus& s) {
    // Starts from the larger of the two, so numbers never go back. With the counter at 9 and the
    // newest line at 7, two lines get 10 and 11 and the counter ends at 11.
    std::uint64_t last = std::max(radio_seq.load(), s.radio.empty() ? 0 : s.radio.back().seq);
    for (collector::RadioLine& line : lines) {
      line.seq = ++last;
      line.t_s = t_s;
      // The number is noted before the line is moved into the feed.
      seqs.push_back(line.seq);
      collector::push_bounded(s.radio, std::move(line), collector::kRadioLinesKept);
    }
    radio_seq.store(last);
  });
  // Called after the hold has ended, and only if something was added.
  if (!seqs.empty()) live.feed_changed();
  return seqs;
}

}  // namespace wendivalo::app
