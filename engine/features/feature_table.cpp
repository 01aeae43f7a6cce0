/*
 * Turns a features.json text into a FeatureTable in two passes. read_row builds a Feature from
 * each array item and settles shape alone; check_row then judges the rows in file order, and a row
 * enters the name index once it has passed. The first error ends the load, so a caller gets a
 * fully checked table or a message. The two lookups at the end work through that index.
 */
#include "engine/features/feature_table.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/json.h"
#include "engine/features/feature_json.h"

namespace wendivalo::engine {
namespace {

namespace json = base::json;

// Stream, behaviour and option words: a to z, 0 to 9 and "_", at least one.
bool is_word(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// The length test comes before the indexing, so name[stream.size()] is in range. For stream "s14",
// "s14.f1" passes: the character at 3 is the dot and "f1" is a word. "s14." fails on its empty
// rest, and "s14.a.b" fails because a dot is no word character.
bool name_fits_stream(std::string_view name, std::string_view stream) {
  return is_word(stream) && name.size() > stream.size() && name.starts_with(stream) &&
         name[stream.size()] == '.' && is_word(name.substr(stream.size() + 1));
}

// Reads the fields without judging whether they agree; that is left to check_row. "kind" and
// "options" may be absent and then keep what a fresh Feature holds, while the three texts and
// "default" are required.
base::Result<Feature> read_row(const json::Value& v) {
  auto rec = json::RecordReader::open(v);
  if (!rec) return base::fail(rec.error());
  Feature row;
  // Pairs each key with the member it fills. A row lacking several texts is reported for the first
  // in this order.
  for (auto [key, field] : {std::pair{"name", &row.name}, std::pair{"stream", &row.stream},
                            std::pair{"about", &row.about}}) {
    auto text = rec->required_text(key);
    if (!text) return base::fail(text.error());
    *field = std::move(*text);
  }
  if (const json::Value* kind = rec->find("kind")) {
    // In the order of FeatureKind.
    static constexpr std::array<std::string_view, 3> kWords = {"bool", "single", "multi"};
    auto read = json::read_word_as<FeatureKind>(*kind, kWords);
    if (!read) return base::fail(read.error());
    row.kind = *read;
  }
  if (const json::Value* options = rec->find("options")) {
    auto words = json::read_texts(*options);
    if (!words) return base::fail(words.error());
    row.options = std::move(*words);
  }
  auto fallback = rec->required("default");
  if (!fallback) return base::fail(fallback.error());
  // The first star unwraps the result, the second follows the pointer to the JSON value. The
  // value's type comes from the JSON alone here, so a word as the default of a bool row gets
  // through until check_row.
  auto value = untagged_value_from_json_value(**fallback);
  if (!value) return base::fail(value.error());
  row.default_value = std::move(*value);
  return row;
}

// The checks of one row, in their fixed order; `table.index` holds the rows before it.
base::Result<void> check_row(const FeatureTable& table, const Feature& row) {
  const std::string& name = row.name;
  if (!name_fits_stream(name, row.stream)) {
    return base::fail(name + ": not <stream>.<behaviour> of stream " + row.stream);
  }
  // Since the index holds just the earlier rows, it is the second of two equal names that fails.
  if (table.index.contains(name)) return base::fail(name + " twice");
  if (row.kind == FeatureKind::boolean) {
    if (!row.options.empty()) return base::fail(name + ": a bool has no options");
  } else {
    // A single with the one option "a" is refused, while a multi with the same list passes.
    const std::size_t least = row.kind == FeatureKind::single ? 2 : 1;
    if (row.options.size() < least ||
        !std::all_of(row.options.begin(), row.options.end(),
                     [](const std::string& o) { return is_word(o); })) {
      return base::fail(name + ": options are words, two or more for a single");
    }
  }
  // Comes last, so the default is compared with options already known to be well formed. The
  // registry falls back to this value when no override applies.
  if (!feature_value_fits(row, row.default_value)) {
    return base::fail(name + ": its default isn't a value of its kind and options");
  }
  return base::ok();
}

}  // namespace

base::Result<FeatureTable> feature_table_load(std::string_view text) {
  auto doc = json::parse(text);
  if (!doc) return base::fail(doc.error());
  if (doc->kind != json::Kind::array) return base::fail(json::error_at(*doc, "expected an array"));
  // The whole array is read before any row is checked: a reading error anywhere
  // is reported ahead of a failed check.
  FeatureTable table;
  table.rows.reserve(doc->items.size());
  for (const json::Value& item : doc->items) {
    auto row = read_row(item);
    if (!row) return base::fail(row.error());
    table.rows.push_back(std::move(*row));
  }
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    auto checked = check_row(table, table.rows[i]);
    if (!checked) return base::fail(checked.error());
    // Must follow check_row: entered earlier, the row would find its own name and fail as given
    // twice. The index stores positions, not pointers, so it stays right when the table is moved
    // to the caller.
    table.index.emplace(table.rows[i].name, i);
  }
  return table;
}

// The pointer leads into table.rows, so it is good as long as the table lives and its rows are not
// changed.
const Feature* feature_table_find(const FeatureTable& table, std::string_view name) {
  const auto it = table.index.find(name);
  return it == table.index.end() ? nullptr : &table.rows[it->second];
}

// An unknown name is refused before any value is compared. feature_overrides_install drops what
// fails here, which is why it can then use its index lookups without testing for a miss.
bool feature_set_value_fits(const FeatureTable& table, std::string_view name, const Value& value) {
  const Feature* row = feature_table_find(table, name);
  return row != nullptr && feature_value_fits(*row, value);
}

}  // namespace wendivalo::engine
