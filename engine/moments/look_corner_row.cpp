#include "engine/moments/look_corner_row.h"

#include <string>
#include <utility>
#include <vector>

#include "base/join.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/digest/corner_reference_lines.h"
#include "engine/digest/digest_state.h"
#include "engine/features/feature_registry.h"
#include "engine/moments/corner_fix_words.h"
#include "engine/verdicts/corner_losses.h"
#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {
namespace {

constexpr std::size_t kNamePartMinChars = 4;
// Below this loss the pass counts as on the best; above the big loss (or
// past the corners that have loss facts) it is a mistake or traffic.
constexpr double kOnBestLossS = 0.15;
constexpr double kBigLossS = 1.5;

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// "turn 3", "curva 3" or "t3" give "3"; the number must start with a digit.
std::optional<std::string_view> asked_turn(std::string_view asked) {
  std::string_view rest;
  if (asked.starts_with("turn ")) {
    rest = asked.substr(5);
  } else if (asked.starts_with("curva ")) {
    rest = asked.substr(6);
  } else if (asked.starts_with("t")) {
    rest = asked.substr(1);
  } else {
    return std::nullopt;
  }
  if (rest.empty() || !is_ascii_digit(rest.front())) return std::nullopt;
  return rest;
}

bool label_holds_turn(std::string_view label, std::string_view turn) {
  while (true) {
    const std::size_t dash = label.find('-');
    if (base::equal_ignoring_ascii_case(label.substr(0, dash), turn)) return true;
    if (dash == std::string_view::npos) return false;
    label.remove_prefix(dash + 1);
  }
}

// Codes of the first `corner_fixes` line of this corner: its third column.
std::vector<std::string> fix_words_for(const Facts& facts, std::string_view corner) {
  const std::optional<std::string_view> text = fact_text(facts, "corner_fixes");
  if (!text) return {};
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t feed = rest.find('\n');
    std::string_view line = rest.substr(0, feed);
    rest = feed == std::string_view::npos ? std::string_view{} : rest.substr(feed + 1);
    if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t tab1 = line.find('\t');
    if (line.substr(0, tab1) != corner) continue;
    if (tab1 == std::string_view::npos) return {};
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) return {};
    const std::string_view codes = line.substr(tab2 + 1);
    return corner_fix_words(codes.substr(0, codes.find('\t')));
  }
  return {};
}

void add_lap_parts(const DigestState& digest, std::size_t i, const Facts& facts,
                   std::vector<std::string>& parts) {
  const CornerBook& book = digest.corners;
  const std::vector<CornerLossRow> rows =
      collect_corner_rows_indexed(book, i, i + 1, track_latest_segments_sum(book), false);
  if (!rows.empty()) {
    const double loss = rows.front().loss_s;
    if (loss < kOnBestLossS) {
      parts.emplace_back("the time there as on your best");
    } else if (i >= kCornerKeyRows || loss > kBigLossS) {
      parts.emplace_back("lost a lot there (well over a second: a mistake or traffic)");
    } else {
      parts.push_back(fact_placeholder("corner_" + std::to_string(i + 1) + "_loss") +
                      " s slower than your best there");
    }
  }
  if (feature_on("s4.corner_book") && i < kCornerKeyRows) {
    // Without a detail row the corner still has the others' brake points.
    const std::vector<CornerDetailRow> detail = collect_corner_rows(book, rows);
    const CornerComparison comparison =
        detail.empty() ? CornerComparison{} : corner_comparison_of(detail.front());
    for (std::string& line : digest_corner_reference_lines(digest, i, comparison, facts))
      parts.push_back(std::move(line));
  }
}

}  // namespace

std::optional<std::size_t> look_corner_find(const CornerBook& book, std::string_view asked_text) {
  const std::string asked = base::to_lower(base::trim_white_space(asked_text));
  const std::optional<std::string_view> turn = asked_turn(asked);
  const bool long_enough = base::utf8_to_u32(asked).size() >= kNamePartMinChars;
  for (std::size_t i = 0; i < book.corners.size(); ++i) {
    const GuideCorner* corner = book.corners[i];
    if (corner == nullptr) continue;
    const std::string name = base::to_lower(corner->name);
    if (name == asked) return i;
    if (long_enough && name.find(asked) != std::string::npos) return i;
    if (turn && label_holds_turn(corner->turns, *turn)) return i;
  }
  return std::nullopt;
}

std::optional<Finding> look_corner_row(const DigestState& digest, std::string_view asked,
                                       const Facts& facts) {
  const std::optional<std::size_t> found = look_corner_find(digest.corners, asked);
  if (!found) return std::nullopt;
  const std::size_t i = *found;
  const GuideCorner& corner = *digest.corners.corners[i];

  std::vector<std::string> parts;
  if (!fact_present(facts, "untimed_lap")) add_lap_parts(digest, i, facts, parts);
  const std::vector<std::string> fixes = fix_words_for(facts, corner.name);
  if (!fixes.empty()) parts.push_back("the fix there: " + base::join(fixes, ", or "));
  if (parts.empty()) parts.emplace_back("no timed pass there to compare yet");

  std::string label = corner.name;
  if (!corner.turns.empty()) label += " (turn " + corner.turns + ")";

  Finding row;
  row.skill = "track";
  row.note = "looking closer at " + label + ", your last lap there: " + base::join(parts, "; ");
  row.now = facts_placeholder_map(facts, row.note);
  return row;
}

}  // namespace wendivalo::engine
