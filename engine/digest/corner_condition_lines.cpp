/*
 * Sorts loss rows by size into three wordings and keeps their order. Figures stay as placeholders
 * built from the corner's number, so the lines hold no measured value themselves.
 */
#include "engine/digest/corner_condition_lines.h"

#include <cstddef>

#include "engine/features/feature_registry.h"
#include "engine/skills/corner_braking_words.h"

namespace wendivalo::engine {
namespace {

// Index 11, written corner_12, is the last that gets a line.
constexpr std::size_t kCornersWithKeys = 12;
// Under this the corner went as on the best; over the other, a mistake or traffic.
constexpr double kAsBestS = 0.15;
constexpr double kLostALotS = 1.5;

}  // namespace

std::vector<std::string> corner_condition_lines(std::span<const CornerLossRow> losses,
                                                double raining, double wetness_avg) {
  const bool wet = feature_on("sk.corner_conditions") && (raining >= 0.05 || wetness_avg >= 0.5);
  std::vector<std::string> lines;
  for (const CornerLossRow& row : losses) {
    if (row.corner >= kCornersWithKeys) continue;
    // Both limits are strict: a loss of exactly 0.15 or 1.5 s gets the placeholder line.
    if (row.loss_s < kAsBestS) {
      lines.push_back(std::string(row.name) + " as on your best");
      continue;
    }
    if (row.loss_s > kLostALotS) {
      lines.push_back(std::string(row.name) +
                      " lost a lot (well over a second: a mistake or traffic)");
      continue;
    }
    // Indices count from 0 and keys from 1: index 2 reads corner_3_loss and corner_3_delta.
    const std::string corner = "corner_" + std::to_string(row.corner + 1);
    std::string line = std::string(row.name) + " {" + corner + "_loss} s slower";
    if (row.kind) line += ", " + corner_braking_words(*row.kind, corner + "_delta", wet);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace wendivalo::engine
