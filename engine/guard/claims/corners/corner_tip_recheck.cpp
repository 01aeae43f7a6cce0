#include "engine/guard/claims/corners/corner_tip_recheck.h"

#include <cstddef>

#include "engine/guard/claims/corner_references.h"
#include "engine/guard/text/fact_rows.h"

namespace wendivalo::engine {

std::vector<CornerTip> claims_corner_tip_recheck(std::string_view text, const Facts& facts) {
  const auto list = claims_corner_fix_list_kept(facts);
  if (list->empty()) return {};
  // The corners first: most lines name none, and reading the fixes costs more.
  const std::vector<std::size_t> named = claims_corners_named_kept(text, list);
  if (named.empty()) return {};
  const std::vector<FixKind> kinds = digest_read_the_data_kinds(text);
  if (kinds.empty()) return {};

  // The list opens with one entry per `corner_fixes` line, in its order.
  std::vector<std::string_view> lines;
  any_fact_line(facts, "corner_fixes", [&](std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    return false;
  });
  std::vector<CornerTip> tips;
  tips.reserve(named.size() * kinds.size());
  for (const std::size_t at : named) {
    const std::string_view line = at < lines.size() ? lines[at] : std::string_view{};
    for (const FixKind kind : kinds)
      tips.push_back(CornerTip{(*list)[at].name, kind, std::string(line)});
  }
  return tips;
}

}  // namespace wendivalo::engine
