// The small JSON files of the session folders and the untyped server replies:
// meta.json of a recording, samples.json of a saved session, the flagged
// drivers' dirty-drivers.json, and generic values.
//
//   auto meta = meta_json_read(bytes);          // key -> generic value
//   auto start = meta ? meta_started_unix(*meta) : std::nullopt;
//
// Every reader takes the whole text and gives the whole result or one error
// with the line and column where it stopped; only white space may follow the
// top value. Generic values hold their object keys in byte order, a key given
// twice keeping its later value.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "collector/records/not_finite.h"
#include "collector/records/reply_stream.h"
#include "engine/session/session_records.h"

namespace wendivalo::collector {

using MetaJson = std::map<std::string, base::json::Value>;

// One list of samples per attempt.
using SessionSamples = std::vector<engine::SampleRows>;

// meta.json: the whole file must be one object.
base::Result<MetaJson> meta_json_read(std::string_view bytes);
// The recording's start as the list of recordings takes it: only a
// non-negative integer counts.
std::optional<std::uint64_t> meta_started_unix(const MetaJson& meta);
// The collector's version text, when it is a string.
std::optional<std::string> meta_collector_version(const MetaJson& meta);

// samples.json: an array of arrays of rows of exactly 11 numbers. Read without
// building a document tree, since a long session's file runs to tens of MB.
base::Result<SessionSamples> samples_json_read(std::string_view bytes);
// The compact written form, each number as the shortest text that reads back
// to the same 32-bit float. A value that is not finite is written as 0: the
// reader takes numbers only, and one null would lose the whole file.
std::string samples_to_json(const SessionSamples& samples);
// The same bytes handed to `sink` as they are formatted, some tens of KB at a
// time, so a long session's file is never held whole. Stops, returning
// false, at the first piece the sink refuses.
bool samples_json_write(const SessionSamples& samples,
                        const std::function<bool(std::string_view)>& sink);
// One finite sample value as samples.json writes it: the shortest text that
// reads back to the same float, with ".0" on whole values (3 is "3.0").
void sample_number_append(std::string& out, float f);
// One row as `[n,...]`, each finite number as sample_number_append writes it
// (samples.json writes 0 for one that is not, a page's reply null).
void sample_row_append(std::string& out, const engine::TrackerSample& row, NotFinite gap);

// dirty-drivers.json: an array of names.
base::Result<std::vector<std::string>> dirty_drivers_json_read(std::string_view bytes);
// The names in their order, indented by two blanks; a name that is not valid
// UTF-8 is mended, so the file always reads back.
std::string dirty_drivers_to_json(const std::vector<std::string>& names);

// Any whole JSON text as a generic value (the history sync's look at a
// session's `status`, the rebuild's look at meta.json's `started_unix`).
base::Result<base::json::Value> json_text_to_value(std::string_view bytes);

// One generic value from a reply; only white space may follow it.
base::Result<base::json::Value> json_value_from_reply(ReplyStream& reply);

}  // namespace wendivalo::collector
