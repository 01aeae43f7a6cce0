// gzip of a text in memory, for the moment bundles the server takes.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace wendivalo::collector {

// `text` as one gzip member (zlib's default header, no file name) at
// compression `level` (0 to 9); zlib's message on failure.
base::Result<std::string> gzip_compress(std::string_view text, int level);

}  // namespace wendivalo::collector
