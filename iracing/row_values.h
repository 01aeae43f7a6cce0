// Reads of the newest row as the snapshot builder takes them: one value of a
// variable converted to a 64-bit float or a signed 64-bit integer (the
// conversions of iracing_value_f64 and iracing_value_i64), and whole per-car
// arrays read into storage the caller keeps between frames, so a frame's
// array reads allocate nothing once the lists have grown.
//
//   double clock = iracing_f64(view, "SessionTime").value_or(0);
//   iracing_fill_f64(view, "CarIdxLapDistPct", scratch);   // empty when missing
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "iracing/image.h"

namespace wendivalo::iracing {

// Element 0 of the named variable; nothing when the variable is missing or
// has no element.
std::optional<double> iracing_f64(const IracingView& view, std::string_view name);
std::optional<std::int64_t> iracing_i64(const IracingView& view, std::string_view name);

// Every element of the named variable, in index order, replacing what `out`
// held; `out` is left empty when no variable has the name. The same values
// as iracing_read_array_f64 / _i64 over 0 to the variable's count, with one
// name lookup for the whole array.
void iracing_fill_f64(const IracingView& view, std::string_view name, std::vector<double>& out);
void iracing_fill_i64(const IracingView& view, std::string_view name,
                      std::vector<std::int64_t>& out);

}  // namespace wendivalo::iracing
