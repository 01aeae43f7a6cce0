/*
 * Reads the car-system table from JSON and finds the row that fits a car name. Rows are judged at
 * lookup and not while reading, so the table can hold rows that are never returned. A found row is
 * a pointer into the table passed in, which has to outlive it; the built-in table lives until the
 * program ends.
 */
#include "engine/knowledge/car_system_rows.h"

#include "base/json.h"
#include "base/resources.h"
#include "base/result.h"
#include "base/words.h"
#include "engine/knowledge/internal/car_knowledge_resources.h"

namespace wendivalo::engine {
namespace {

namespace json = base::json;

// JSON true or false; the word "unknown" stands for an open question and
// reads as not present.
base::Result<bool> read_present(const json::Value* v) {
  // A missing field reads as false and does not fail the row.
  if (v == nullptr) return false;
  if (v->kind == json::Kind::string && v->text == "unknown") return false;
  return json::read_bool(*v);
}

base::Result<Row> read_row(const json::Value& v) {
  auto rec = json::RecordReader::open(v);
  if (!rec) return base::fail(rec.error());
  Row row;
  auto game = rec->required_text("game");
  auto car = rec->required_text("car");
  auto system = rec->required_text("system");
  auto present = read_present(rec->find("present"));
  // A missing higher_is or conf becomes empty text. Such a row still loads, but
  // car_system_row_find passes over it.
  auto higher_is = rec->optional<std::string>("higher_is", "");
  auto min = rec->nullable<std::int64_t>("min");
  auto max = rec->nullable<std::int64_t>("max");
  auto off_at = rec->nullable<std::int64_t>("off_at");
  auto conf = rec->optional<std::string>("conf", "");
  // All fields are read before this one check, so a single bad field rejects the row and the
  // dereferences below are valid.
  if (!game || !car || !system || !present || !higher_is || !min || !max || !off_at || !conf) {
    return base::fail("car-system row");
  }
  row.game = std::move(*game);
  row.car = std::move(*car);
  row.system = std::move(*system);
  row.present = *present;
  row.higher_is = std::move(*higher_is);
  row.min = *min;
  row.max = *max;
  row.off_at = *off_at;
  row.conf = std::move(*conf);
  return row;
}

// Whether `needle` occurs in `haystack` with ASCII letters compared without
// case; no copy is made, as the lookup runs on every facts build.
bool contains_ascii_folded(std::string_view haystack, std::string_view needle) {
  if (needle.size() > haystack.size()) return false;
  // The last start position is included so that a match at the very end counts: "m4" in "BMW M4"
  // is found at 4, which is 6 minus 2.
  for (std::size_t at = 0; at + needle.size() <= haystack.size(); ++at) {
    std::size_t i = 0;
    while (i < needle.size() && base::ascii_lower(haystack[at + i]) == base::ascii_lower(needle[i]))
      ++i;
    if (i == needle.size()) return true;
  }
  return false;
}

}  // namespace

std::vector<Row> car_systems_from_text(std::string_view text) {
  auto doc = json::parse(text);
  // A text that does not parse gives an empty table and no error, so lookups then find nothing.
  if (!doc) return {};
  auto rows = json::read_list<Row>(*doc, read_row);
  if (!rows) return {};
  return std::move(*rows);
}

const std::vector<Row>& car_systems() {
  // Built once, on the first call, even when several threads arrive together. If the resource is
  // missing, the table stays empty for the rest of the run.
  static const std::vector<Row> table = [] {
    auto text = base::find_resource(internal::car_knowledge_resources(), "car_systems.json");
    return text ? car_systems_from_text(*text) : std::vector<Row>{};
  }();
  return table;
}

const Row* car_system_row_find(std::span<const Row> table, std::string_view car_name,
                               std::string_view system) {
  if (car_name.empty()) return nullptr;
  const Row* best = nullptr;
  for (const Row& row : table) {
    // Callers rely on this filter: a returned row has min and max set and "more" or "less" as its
    // direction.
    if (row.game != "iracing" || row.system != system || row.conf != "V" || !row.present ||
        (row.higher_is != "more" && row.higher_is != "less") || !row.min || !row.max) {
      continue;
    }
    // An empty car text names no car; it would otherwise match every name.
    if (row.car.empty() || !contains_ascii_folded(car_name, row.car)) continue;
    // The longest matching text wins as the most specific: for "BMW M4 GT3 EVO", a row "BMW M4
    // GT3" (10 bytes) beats "M4 GT3" (6) in either order. Between equal lengths the later row
    // wins.
    if (best == nullptr || row.car.size() >= best->car.size()) best = &row;
  }
  return best;
}

}  // namespace wendivalo::engine
