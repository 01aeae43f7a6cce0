/*
 * Turns the bytes of one telemetry row into doubles or signed 64-bit integers. A single read takes
 * element 0 through iracing_read_value and then converts that value. An array read looks the
 * variable up once, checks that its whole extent lies inside the row, and walks a pointer over the
 * elements, converting each by the variable's type. No state is kept between calls, and the output
 * vector belongs to the caller.
 */
#include "iracing/row_values.h"

#include <bit>

#include "base/numbers.h"

namespace wendivalo::iracing {
namespace {

// The lowest byte comes first whatever the host's byte order, and p needs no alignment: bytes 01
// 02 give 0x0201. size must not exceed 8, because a shift by 64 or more is undefined.
std::uint64_t load_le(const std::byte* p, std::size_t size) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < size; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return v;
}

// Parsing guarantees offset + count x size <= row_length, and the row of a
// view is row_length bytes; the check keeps a hand-made view safe as well.
bool element_inside(const IracingVariable& v, std::size_t row_size) {
  const std::uint64_t end = static_cast<std::uint64_t>(v.offset) +
                            static_cast<std::uint64_t>(v.count) * iracing_element_size(v.type);
  return end <= row_size;
}

double element_f64(const IracingVariable& v, const std::byte* p) {
  switch (v.type) {
    case IracingVarType::Byte:
      return static_cast<double>(load_le(p, 1));
    case IracingVarType::Bool:
      return load_le(p, 1) != 0 ? 1.0 : 0.0;
    case IracingVarType::Int:
      // The signed 32-bit step matters: 0xFFFFFFFF becomes -1 here, but 4294967295 for a BitField.
      return static_cast<double>(static_cast<std::int32_t>(load_le(p, 4)));
    case IracingVarType::BitField:
      return static_cast<double>(static_cast<std::uint32_t>(load_le(p, 4)));
    case IracingVarType::Float:
      return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(load_le(p, 4))));
    case IracingVarType::Double:
      return std::bit_cast<double>(load_le(p, 8));
  }
  return 0;
}

std::int64_t element_i64(const IracingVariable& v, const std::byte* p) {
  switch (v.type) {
    case IracingVarType::Byte:
      return static_cast<std::int64_t>(load_le(p, 1));
    case IracingVarType::Bool:
      return load_le(p, 1) != 0 ? 1 : 0;
    case IracingVarType::Int:
      return static_cast<std::int32_t>(load_le(p, 4));
    case IracingVarType::BitField:
      return static_cast<std::int64_t>(static_cast<std::uint32_t>(load_le(p, 4)));
    case IracingVarType::Float:
    case IracingVarType::Double:
      // Goes through the double because a plain cast of a value outside the 64-bit range would be
      // undefined.
      return base::saturating_cast<std::int64_t>(element_f64(v, p));
  }
  return 0;
}

template <class T, class Convert>
void fill(const IracingView& view, std::string_view name, std::vector<T>& out, Convert convert) {
  // Cleared before the lookup, so an early return cannot leave the previous call's values behind.
  // The capacity survives for the next frame.
  out.clear();
  const IracingVariable* v = iracing_variable_index(view, name);
  if (v == nullptr || !element_inside(*v, view.row.size())) return;
  const std::size_t size = iracing_element_size(v->type);
  const std::byte* p = view.row.data() + v->offset;
  out.reserve(v->count);
  for (std::size_t i = 0; i < v->count; ++i, p += size) out.push_back(convert(*v, p));
}

}  // namespace

std::optional<double> iracing_f64(const IracingView& view, std::string_view name) {
  const std::optional<IracingValue> value = iracing_read_value(view, name, 0);
  if (!value) return std::nullopt;
  return iracing_value_f64(*value);
}

std::optional<std::int64_t> iracing_i64(const IracingView& view, std::string_view name) {
  const std::optional<IracingValue> value = iracing_read_value(view, name, 0);
  if (!value) return std::nullopt;
  return iracing_value_i64(*value);
}

void iracing_fill_f64(const IracingView& view, std::string_view name, std::vector<double>& out) {
  fill(view, name, out, element_f64);
}

void iracing_fill_i64(const IracingView& view, std::string_view name,
                      std::vector<std::int64_t>& out) {
  fill(view, name, out, element_i64);
}

}  // namespace wendivalo::iracing
