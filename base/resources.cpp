/*
 * Scans the table in order and returns the bytes of the first entry whose path matches exactly.
 */
#include "base/resources.h"

namespace wendivalo::base {

std::optional<std::string_view> find_resource(std::span<const Resource> table,
                                              std::string_view path) {
  for (const Resource& r : table) {
    if (r.path == path) return r.bytes;
  }
  return std::nullopt;
}

}  // namespace wendivalo::base
