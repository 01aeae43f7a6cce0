/*
 * Reads and writes switch values and override sets as JSON. The text entry points only parse and
 * pass the document on to the value readers, so both routes apply the same rules; the writers
 * build a JSON tree, which the pretty form then prints with indents. A parse or shape error comes
 * back as the failed result, and nothing here checks names or words against the switch table.
 */
#include "engine/features/feature_json.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json_writer.h"

namespace wendivalo::engine {

namespace json = base::json;

namespace {

// Declaration order: the written order and the array form, where only the
// version must be given.
constexpr std::array<std::string_view, 4> kSetFields{"version", "title", "flags", "values"};

}  // namespace

base::Result<Value> untagged_value_from_json_value(const json::Value& v) {
  switch (v.kind) {
    case json::Kind::boolean:
      return Value{v.boolean};
    case json::Kind::string:
      return Value{v.text};
    case json::Kind::array: {
      std::vector<std::string> words;
      words.reserve(v.items.size());
      for (const json::Value& item : v.items) {
        // Stopping at the first non-string leaves words shorter than the array, which the size
        // test below turns into the error: for ["a", 1] it is 1 against 2. An empty array gives 0
        // against 0 and reads as an empty list.
        if (item.kind != json::Kind::string) break;
        words.push_back(item.text);
      }
      if (words.size() == v.items.size()) return Value{std::move(words)};
      break;
    }
    case json::Kind::null:
    case json::Kind::unsigned_integer:
    case json::Kind::negative_integer:
    case json::Kind::floating:
    case json::Kind::object:
      break;
  }
  return base::fail(json::error_at(v, "data did not match any variant of untagged enum Value"));
}

base::Result<Value> untagged_value_from_json_text(std::string_view text) {
  auto doc = json::parse(text);
  if (!doc) return base::fail(doc.error());
  return untagged_value_from_json_value(*doc);
}

json::Value feature_value_write(const Value& value) {
  if (const auto* b = std::get_if<bool>(&value)) return json::make_bool(*b);
  if (const auto* word = std::get_if<std::string>(&value)) return json::make_text(*word);
  std::vector<json::Value> items;
  for (const std::string& w : std::get<std::vector<std::string>>(value)) {
    items.push_back(json::make_text(w));
  }
  // An empty list is written as an empty array, which the reader above takes back as a list.
  return json::make_array(std::move(items));
}

base::Result<Set> feature_set_read(const json::Value& v) {
  auto rec = json::RecordReader::open(v, kSetFields, 1);
  if (!rec) return base::fail(rec.error());
  Set set;
  auto version = rec->required_text("version");
  if (!version) return base::fail(version.error());
  set.version = std::move(*version);
  auto title = rec->optional<std::string>("title", "");
  if (!title) return base::fail(title.error());
  set.title = std::move(*title);
  // A missing flags or values member is no error; its map stays empty.
  if (const json::Value* flags = rec->find("flags")) {
    auto read = json::read_map<bool>(*flags, json::read_bool);
    if (!read) return base::fail(read.error());
    set.flags.insert(read->begin(), read->end());
  }
  if (const json::Value* values = rec->find("values")) {
    auto read = json::read_map<Value>(*values, untagged_value_from_json_value);
    if (!read) return base::fail(read.error());
    for (auto& [name, value] : *read) set.values.emplace(name, std::move(value));
  }
  return set;
}

base::Result<Set> feature_set_from_json(std::string_view text) {
  auto doc = json::parse(text);
  if (!doc) return base::fail(doc.error());
  return feature_set_read(*doc);
}

json::Value feature_set_write(const Set& set) {
  std::vector<json::Member> flags;
  // The maps are walked in name order, so equal sets give the same text whatever order their
  // entries were added in.
  for (const auto& [name, on] : set.flags) flags.push_back({name, json::make_bool(on)});
  std::vector<json::Member> values;
  for (const auto& [name, value] : set.values) values.push_back({name, feature_value_write(value)});
  // All four members are written even when empty, in the order of the set's field list.
  return json::make_object({
      {"version", json::make_text(set.version)},
      {"title", json::make_text(set.title)},
      {"flags", json::make_object(std::move(flags))},
      {"values", json::make_object(std::move(values))},
  });
}

std::string feature_set_to_json_pretty(const Set& set) {
  return json::write_indented(feature_set_write(set));
}

}  // namespace wendivalo::engine
