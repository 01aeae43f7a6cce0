// Any bytes as a telemetry image copy: parsing, reading every element and the
// compact copy must stay inside the input, and the compact copy must parse
// exactly when the image does, to the same variables, text and row.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "iracing/image.h"

using namespace wendivalo::iracing;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void read_everything(const IracingView& view) {
  for (const IracingVariable& v : view.variables) {
    // A repeated name reads the later variable only.
    if (iracing_variable_index(view, v.name) != &v) continue;
    // A count beyond the row cannot pass the parse, so reading all of it is bounded.
    const auto f = iracing_read_array_f64(view, v.name, 0, v.count);
    const auto i = iracing_read_array_i64(view, v.name, 0, v.count);
    check(f.has_value() && i.has_value());
    check(!iracing_read_value(view, v.name, v.count));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::byte> image(reinterpret_cast<const std::byte*>(data), size);
  (void)iracing_parse_header(image);
  auto view = iracing_parse_image(image);
  if (view) read_everything(*view);

  auto compact = iracing_compact_image(image);
  if (view) check(compact.has_value());
  if (!compact) return 0;
  auto copy = iracing_parse_image(*compact);
  check(copy.has_value() == view.has_value());
  if (!view) return 0;
  check(copy->header.buffer_count == 1);
  check(copy->session_info == view->session_info);
  check(copy->variables.size() == view->variables.size());
  for (std::size_t k = 0; k < copy->variables.size(); ++k) {
    check(copy->variables[k].name == view->variables[k].name);
    check(copy->variables[k].offset == view->variables[k].offset);
    check(copy->variables[k].count == view->variables[k].count);
    check(copy->variables[k].type == view->variables[k].type);
  }
  check(std::equal(copy->row.begin(), copy->row.end(), view->row.begin(), view->row.end()));
  return 0;
}
