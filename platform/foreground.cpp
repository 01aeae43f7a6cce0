#include "platform/foreground.h"

namespace wendivalo::platform {

// Without a window-system binding the window in front is unknown; the overlay
// then simply stays hidden.
std::optional<ForegroundWindow> foreground_window() { return std::nullopt; }

}  // namespace wendivalo::platform
