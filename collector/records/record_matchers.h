// Values read back from JSON a record reader set aside: the flattened
// `topics`/`severity` label of a server line, a topic, a text, a list of texts.
// Every error text keeps the reason words callers and logs look for
// ("invalid type", "invalid length", "duplicate field", "missing field", ...).
//
//   auto label = label_topics_from_buffer(set_aside);   // strict: both keys, once each
//   if (label) line.label = *label;
//
// Null as an absent optional field is not matched here: RecordReader::nullable
// reads it from the parsed tree, where a truncated `nul` never got past the parser.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "engine/guard/review/radio_levels.h"
#include "engine/records/brain_line.h"

namespace wendivalo::collector {

// The topics and severity of a server line. In JSON the two keys stand
// directly in the line's object, not in an object of their own.
using engine::Label;

// Takes `topics` (a list of topic words, each a string or {"word": null}) and
// `severity` (an integer 0 to 255) from the pairs, skipping every other key.
// Either key twice, either missing, or either not reading is an error.
base::Result<Label> label_topics_from_buffer(std::span<const base::json::Member> buffered);

// An unsigned integer as the topic's position (below 7) or a topic word.
base::Result<engine::Topic> topic_from_buffer(const base::json::Value& v);

// A string; a list of strings.
base::Result<std::string> text_from_buffer(const base::json::Value& v);
base::Result<std::vector<std::string>> texts_from_buffer(const base::json::Value& v);

}  // namespace wendivalo::collector
