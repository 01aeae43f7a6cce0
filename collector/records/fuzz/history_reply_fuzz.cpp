// Feeds arbitrary bytes to the history reply reader, whole and cut into
// pieces of a size taken from the first byte: both must give the same record
// or the same error, never crash. The program never writes a history, so the
// round trip goes through a test-only writer of the object form.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json_writer.h"
#include "collector/testing/reply_pieces.h"
#include "collector/records/history_reply.h"

namespace {

namespace collector = wendivalo::collector;
namespace json = wendivalo::base::json;
using wendivalo::base::Result;

// A plain function rather than an overload set, so that `list` can take it by name for the
// preferences.
json::Value text(const std::string& s) { return json::make_text(s); }
// An absent number is written as null instead of losing its key, so the object has the same keys
// for every record.
json::Value number(const std::optional<double>& d) {
  return d ? json::make_float(*d) : json::make_null();
}
json::Value optional_text(const std::optional<std::string>& s) {
  return s ? json::make_text(*s) : json::make_null();
}
// `write` turns one item into its value; the items keep their order, and an empty vector gives an
// empty array.
template <class T, class F>
json::Value list(const std::vector<T>& items, F write) {
  std::vector<json::Value> out;
  for (const T& item : items) out.push_back(write(item));
  return json::make_array(std::move(out));
}

// Null stands for a missing visit as a whole, while a visit that exists but has no date keeps its
// other keys and has null only there.
json::Value visit(const std::optional<collector::Visit>& v) {
  if (!v) return json::make_null();
  return json::make_object({{"lap_s", json::make_float(v->lap_s)},
                            {"car", text(v->car)},
                            {"class", text(v->class_)},
                            {"kind", text(v->kind)},
                            {"date", optional_text(v->date)}});
}

// The figures go through `number`, so one that is absent becomes null; `off` is a plain flag and
// always true or false.
json::Value corner(const collector::CornerPass& c) {
  return json::make_object({{"corner", text(c.corner)},
                            {"s", number(c.s)},
                            {"brake_m", number(c.brake_m)},
                            {"min_kmh", number(c.min_kmh)},
                            {"throttle_m", number(c.throttle_m)},
                            {"exit_kmh", number(c.exit_kmh)},
                            {"off", json::make_bool(c.off)}});
}

// Has to write what the reader keeps: a value left out here would not come back, and the
// comparison after the second read would trap although the reader did nothing wrong.
json::Value history(const collector::History& h) {
  json::Value reference = json::make_null();
  if (h.reference) {
    reference = json::make_object({{"drivers", json::make_unsigned(h.reference->drivers)},
                                   {"lap_s", json::make_float(h.reference->lap_s)},
                                   {"corners", list(h.reference->corners, corner)}});
  }
  return json::make_object({
      {"last", visit(h.last)},
      {"best", visit(h.best)},
      {"loses", list(h.loses,
                     [](const collector::Loss& l) {
                       return json::make_object({{"corner", text(l.corner)},
                                                 {"loss_s", json::make_float(l.loss_s)},
                                                 {"how", optional_text(l.how)},
                                                 {"by", number(l.by)}});
                     })},
      {"mistakes", list(h.mistakes,
                        [](const collector::Mistake& m) {
                          return json::make_object({{"key", text(m.key)},
                                                    {"times", json::make_unsigned(m.times)},
                                                    {"here", json::make_bool(m.here)}});
                        })},
      {"preferences", list(h.preferences, text)},
      {"reference", std::move(reference)},
  });
}

}  // namespace

// The first byte only steers the run and the reply text starts at the second, so an empty input
// has to leave before data[0] is read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Gives 1 to 16 and never 0: a first byte of 37 leaves 5, so the pieces are 6 bytes long.
  const std::size_t piece = 1 + data[0] % 16;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

  const auto read = [](collector::ReplyStream& reply) { return collector::history_from_reply(reply); };
  const std::optional<collector::History> whole =
      collector::testing::read_alike_whole_and_in_pieces<collector::History>(input, piece, read);
  // A text that is refused ends the run here, as there is no record to write again.
  if (!whole) return 0;

  const std::string written = json::write_compact(history(*whole));
  collector::ReplyStream again_reply = collector::testing::reply_in_pieces(written);
  const Result<collector::History> again = collector::history_from_reply(again_reply);
  // `again` is tested first because it may be dereferenced only when the second read succeeded.
  if (!again || !(*again == *whole)) __builtin_trap();

  // Dropping fast visits never touches anything else.
  const double layout_m = static_cast<double>(data[0]) * 40.0;
  // The first byte serves a second time, now as a layout length from 0 to 10200 m in steps of 40.
  // `whole` is const, so the call cannot alter it and the comparison below is against the record
  // as it was read.
  collector::History dropped = collector::history_drop_fast_visits(*whole, layout_m);
  if (dropped.loses != whole->loses || dropped.reference != whole->reference) __builtin_trap();
  return 0;
}
