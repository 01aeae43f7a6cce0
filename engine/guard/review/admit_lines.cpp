#include "engine/guard/review/admit_lines.h"

namespace wendivalo::engine {

// Placeholders until admission is built.
void guard_admit_lines(GuardState&, double, double, std::span<const BrainLine>,
                       std::span<const std::string>, const Facts&) {}
void guard_line_rules(GuardState&, double, std::span<const BrainLine>,
                      std::span<const std::string>, const Facts&) {}
bool guard_cut_stale_keep_check(GuardState&, double, QueuedLine) { return false; }
bool guard_levels_active(const GuardState&) { return false; }

}  // namespace wendivalo::engine
