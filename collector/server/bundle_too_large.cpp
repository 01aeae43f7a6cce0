/*
 * Puts the limit into the text as plain decimal digits: 2048 reads "fit in 2048 bytes".
 */
#include "collector/server/bundle_too_large.h"

#include <string>

namespace wendivalo::collector {

base::Failure bundle_too_large_error(std::uint64_t limit) {
  return base::fail("a bundle doesn't fit in " + std::to_string(limit) +
                    " bytes even with one event");
}

}  // namespace wendivalo::collector
