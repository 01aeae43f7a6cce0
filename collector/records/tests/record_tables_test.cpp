// The tables the record writers are made of: one table gives a record in its
// own order for the pages and in byte order of the keys for the server.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/records/internal/json_values.h"
#include "collector/records/json_form.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using internal::field;

struct TableRow {
  double traffic_called = 1;
  std::optional<double> traffic;
  std::string upper = "U";
};

// Keys whose byte order differs from a case-blind or a word-wise one.
constexpr auto kTableRow = internal::record<TableRow>(
    field("traffic_called", [](auto& m, const TableRow& r, JsonForm) { m.f64(r.traffic_called); }),
    field("traffic", [](auto& m, const TableRow& r, JsonForm) { m.f64_if(r.traffic); }),
    field("alpha", [](auto& m, const TableRow&, JsonForm) { m.null(); }),
    field("Zeta", [](auto& m, const TableRow& r, JsonForm) { m.text(r.upper); }),
    field("a", [](auto& m, const TableRow&, JsonForm) { m.boolean(true); }));

TEST(record_table, gives_its_own_order_to_the_pages_and_byte_order_to_the_server) {
  TableRow row;
  row.traffic = 2;
  EXPECT_EQ(json::write_compact(internal::record_value<kTableRow>(row, JsonForm::page)),
            R"({"traffic_called":1.0,"traffic":2.0,"alpha":null,"Zeta":"U","a":true})");
  const json::Value server = internal::record_value<kTableRow>(row, JsonForm::server);
  EXPECT_EQ(json::write_compact(server),
            R"({"Zeta":"U","a":true,"alpha":null,"traffic":2.0,"traffic_called":1.0})");
  EXPECT_TRUE(json::equal(json::generic(server), server));
}

TEST(record_table, leaves_out_in_both_orders_a_member_that_writes_nothing) {
  const TableRow row;  // no `traffic`
  EXPECT_EQ(json::write_compact(internal::record_value<kTableRow>(row, JsonForm::page)),
            R"({"traffic_called":1.0,"alpha":null,"Zeta":"U","a":true})");
  EXPECT_EQ(json::write_compact(internal::record_value<kTableRow>(row, JsonForm::server)),
            R"({"Zeta":"U","a":true,"alpha":null,"traffic_called":1.0})");
}

TEST(record_table, lists_its_records_in_place) {
  json::Value list;
  internal::write_records<kTableRow>(list, std::vector<TableRow>(3), JsonForm::server);
  ASSERT_EQ(list.kind, json::Kind::array);
  ASSERT_EQ(list.items.size(), 3u);
  for (const json::Value& item : list.items) EXPECT_EQ(item.members.size(), 4u);
  json::Value empty;
  internal::write_records<kTableRow>(empty, std::vector<TableRow>(), JsonForm::page);
  EXPECT_EQ(json::write_compact(empty), "[]");
}

TEST(record_text, mends_a_byte_that_is_not_utf8_wherever_it_stands) {
  // Texts are tested eight bytes at a time, the last eight overlapping, and
  // short ones in pieces: a stray byte must be seen at every place.
  for (std::size_t length = 1; length <= 20; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string text(length, 'a');
      text[at] = '\xFF';
      json::Value v;
      internal::set_text(v, text);
      std::string want = text.substr(0, at) + "\xEF\xBF\xBD" + text.substr(at + 1);
      EXPECT_EQ(v.text, want) << length << " " << at;
      // A valid two-byte letter there is kept as it is.
      text.replace(at, 1, "\xC3\xA9");
      internal::set_text(v, text);
      EXPECT_EQ(v.text, text) << length << " " << at;
    }
  }
}

}  // namespace
}  // namespace wendivalo::collector
