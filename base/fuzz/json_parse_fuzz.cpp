// json::parse against the lexer's reader it replaced as the oracle: every
// text gives both the same tree (kinds, values to the bit, texts, member
// order, positions) or both the same error text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/json.h"
#include "base/json_lexer_reader.h"

namespace {

using namespace wendivalo::base;

// Compares representations: 0.0 and -0.0 differ, and a NaN matches the same NaN, where == would
// say the opposite of both.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_tree(const json::Value& a, const json::Value& b) {
  // The sizes are compared here so that the loops below can index `b` by the positions of `a`.
  if (a.kind != b.kind || !(a.at == b.at) || a.boolean != b.boolean ||
      a.unsigned_integer != b.unsigned_integer || a.negative_integer != b.negative_integer ||
      !same_bits(a.floating, b.floating) || a.text != b.text || a.items.size() != b.items.size() ||
      a.members.size() != b.members.size())
    return false;
  for (std::size_t i = 0; i < a.items.size(); ++i)
    if (!same_tree(a.items[i], b.items[i])) return false;
  // Members are paired by position, so {"a":1,"b":2} and {"b":2,"a":1} count as different trees.
  for (std::size_t i = 0; i < a.members.size(); ++i)
    if (a.members[i].key != b.members[i].key || !same_tree(a.members[i].value, b.members[i].value))
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Result<json::Value> got = json::parse(text);
  const Result<json::Value> want = json::detail::parse_by_lexer(text);
  // Past this check both readers accepted or both refused, so testing `got` alone settles the case
  // for `want` too.
  if (got.has_value() != want.has_value()) {
    // Exactly one side holds an error here, and the one printed comes from the reader that
    // refused.
    std::fprintf(stderr, "accepted by one reader only: %s\n",
                 got ? want.error().c_str() : got.error().c_str());
    std::abort();
  }
  if (!got) {
    if (got.error() != want.error()) {
      std::fprintf(stderr, "errors differ:\n  %s\n  %s\n", got.error().c_str(), want.error().c_str());
      std::abort();
    }
    return 0;
  }
  if (!same_tree(*got, *want)) {
    // Aborting makes the fuzzer record the input as a crash.
    std::fprintf(stderr, "trees differ\n");
    std::abort();
  }
  return 0;
}
