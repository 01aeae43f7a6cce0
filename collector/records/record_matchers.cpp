/*
 * Turns parsed JSON values into topics, texts and a label, handing the first error met back to the
 * caller. A topic on its own may be a position or a plain word, while the topics of a label's list
 * go straight to topic_word_read, which takes {"word": null} but no number.
 */
#include "collector/records/record_matchers.h"

#include <fmt/format.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using engine::Topic;

// A string or {"word": null}; an unknown word names the seven expected ones.
base::Result<Topic> topic_word_read(const json::Value& v) {
  // {} and {"a": null, "b": null} stop here; an object with one member goes on to read_word_as,
  // which judges the word.
  if (v.kind == json::Kind::object && v.members.size() != 1) {
    return base::fail(json::error_at(v, "invalid value: map, expected map with a single key"));
  }
  if (v.kind != json::Kind::string && v.kind != json::Kind::object) {
    return base::fail(json::invalid_type(v, "string or map"));
  }
  return json::read_word_as<Topic>(v, engine::kTopicWords);
}

}  // namespace

base::Result<Topic> topic_from_buffer(const json::Value& v) {
  if (v.kind == json::Kind::unsigned_integer) {
    if (auto topic = engine::topic_from_code(v.unsigned_integer)) return *topic;
    return base::fail(json::error_at(
        v, fmt::format("invalid value: integer `{}`, expected variant index 0 <= i < {}", v.unsigned_integer,
                       engine::kTopicCount)));
  }
  // An object stops here, so {"word": null} reads inside a label's list but not as a topic on its
  // own.
  if (v.kind != json::Kind::string) return base::fail(json::invalid_type(v, "variant identifier"));
  return topic_word_read(v);
}

base::Result<std::string> text_from_buffer(const json::Value& v) { return json::read_text(v); }

base::Result<std::vector<std::string>> texts_from_buffer(const json::Value& v) {
  return json::read_texts(v);
}

base::Result<Label> label_topics_from_buffer(std::span<const json::Member> buffered) {
  // Being set marks a key as seen, so an empty list and a severity of 0 still count as present.
  std::optional<std::vector<Topic>> topics;
  std::optional<std::uint8_t> severity;
  for (const json::Member& m : buffered) {
    if (m.key == "topics") {
      // Asked before the value is read, so a second `topics` is reported as a duplicate even when
      // its value would not read.
      if (topics) return base::fail(json::error_at(m.value, "duplicate field `topics`"));
      auto read = json::read_list<Topic>(m.value, topic_word_read);
      if (!read) return base::fail(read.error());
      topics = std::move(*read);
    } else if (m.key == "severity") {
      if (severity) return base::fail(json::error_at(m.value, "duplicate field `severity`"));
      auto read = json::read_integer<std::uint8_t>(m.value);
      if (!read) return base::fail(read.error());
      severity = *read;
    }
  }
  // The pairs carry no place of their own object, so these two name none.
  if (!topics) return base::fail("missing field `topics`");
  if (!severity) return base::fail("missing field `severity`");
  return Label{std::move(*topics), *severity};
}

}  // namespace wendivalo::collector
