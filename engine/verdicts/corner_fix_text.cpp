/*
 * Builds one corner's notebook sentence by appending in order: the name, the turn label if there
 * is one, then either the spin advice or the tips joined by ", or ".
 */
#include "engine/verdicts/corner_fix_text.h"

#include <array>
#include <string_view>

namespace wendivalo::engine {
namespace {

// The tip of each fix kind, by code.
constexpr std::array<std::string_view, fix_kind_count> kTipWords = {
    "brake later",
    "brake at your marker, not later",
    "a touch less brake pressure",
    "pick up the throttle sooner",
    "carry more speed in",
    "work on the exit",
    "easier on the throttle",
};

}  // namespace

// The code indexes the table unchecked, so the table must keep the order of the codes; the view
// points at a string literal and never dangles.
std::string_view fix_kind_words(FixKind kind) { return kTipWords[fix_kind_code(kind)]; }

std::string corner_fix_text(const CornerFixNote& fix) {
  std::string text = fix.name;
  if (!fix.turn_label.empty()) {
    text += " (turn ";
    text += fix.turn_label;
    text += ')';
  }
  if (fix.spun) {
    text +=
        ": spun after a full lift and then the brake with the wheel turned; keep some "
        "throttle through it";
    return text;
  }
  text += ": ";
  bool first = true;
  for (const FixKind tip : fix.tips) {
    if (!first) text += ", or ";
    text += fix_kind_words(tip);
    first = false;
  }
  return text;
}

}  // namespace wendivalo::engine
