// Parses a stream of frame images into views the way iracing_parse_image
// does, reusing the previous frame's work where the bytes are unchanged: the
// variable table (names, index) is rebuilt only when the variable headers or
// the row length change, and the session-info text is decoded again only when
// its bytes change. The view it gives equals iracing_parse_image's for the
// same image, and it fails exactly when that fails.
//
//   IracingViewCache cache;
//   for (const auto& frame : frames)
//     if (const IracingView* view = iracing_parse_image_cached(cache, frame)) use(*view);
//
// The view's row points into the image last passed in, so it is only valid
// while that image lives.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "iracing/image.h"

namespace wendivalo::iracing {

struct IracingViewCache {
  std::vector<std::byte> variable_headers;  // the bytes `view` was built from
  std::vector<std::byte> session_info;      // up to the first NUL
  std::optional<IracingView> view;
};

// The image's view, or null when iracing_parse_image would refuse the image
// (the cache then keeps what it had).
const IracingView* iracing_parse_image_cached(IracingViewCache& cache,
                                              std::span<const std::byte> image);

}  // namespace wendivalo::iracing
