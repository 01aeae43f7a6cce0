#pragma once

namespace wendivalo::collector {

// How a number the form always holds is written when it is not finite: 0 in
// the saved files, whose readers take numbers only; null in the pages' replies.
enum class NotFinite { zero, null };

}  // namespace wendivalo::collector
