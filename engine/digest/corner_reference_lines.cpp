/*
 * Writes the corner book: for each corner, how the last lap differed from the driver's best and
 * where reference drivers brake. Loss rows are collected first, detail rows are built from them,
 * and each detail row becomes a CornerComparison that digest_corner_reference_lines turns into
 * phrases. Values in the comparison decide only whether a phrase appears and which direction it
 * takes; the figures are placeholders from the corner's keys. Corners without phrases are gathered
 * into one closing text.
 */
#include "engine/digest/corner_reference_lines.h"

#include <unordered_map>
#include <utility>

#include "base/join.h"
#include "engine/digest/finding_records.h"
#include "engine/digest/reference_rival.h"
#include "engine/verdicts/fact_templates.h"
#include "engine/verdicts/reference_laps.h"

namespace wendivalo::engine {

namespace {

// Said once per corner, with the first brake line: the driver must not take
// the figure as a braking marker.
constexpr std::string_view kBrakeNote =
    " (measured against his own best pass: not a distance to brake at, and not a marker)";

// An index past the book, a null corner and a corner without a span all give nothing; the caller
// passes that on to the reference lookup as it is.
std::optional<CornerSpan> corner_span(const CornerBook& book, std::size_t index) {
  if (index >= book.corners.size() || book.corners[index] == nullptr) return std::nullopt;
  const std::optional<GuideCornerSpan>& at = book.corners[index]->at;
  if (!at) return std::nullopt;
  return CornerSpan{at->start_m, at->end_m};
}

// "<label> brakes about {key} m later than your last lap".
std::string brakes_about(std::string_view label, const BrakeAgainstReference& found,
                         std::string_view key) {
  std::string line(label);
  line += " brakes about " + fact_placeholder(key) + " m ";
  // Positive means the reference brakes later than the driver. The sign in CornerComparison reads
  // differently: there a positive brake value means the driver braked earlier than on his best.
  line += found.difference_m > 0 ? "later" : "earlier";
  line += " than your last lap";
  return line;
}

// The reference's brake point at the corner, when it lies beyond the
// driver's own spread.
std::optional<BrakeAgainstReference> beyond_noise(const DigestState& state,
                                                  std::optional<std::string_view> rival,
                                                  const std::optional<CornerSpan>& span) {
  // The lookup can return a difference that is within the spread, marked by its flag; it is
  // cleared here so callers need only test for a value.
  std::optional<BrakeAgainstReference> found =
      reference_corner_beyond_noise(state.reference_laps, rival, span);
  if (found && !found->beyond_noise) found.reset();
  return found;
}

}  // namespace

// A difference is copied only when its own flag is set, so an empty field means not worth saying,
// not zero. The ABS and TC flags carry over as they are.
CornerComparison corner_comparison_of(const CornerDetailRow& row) {
  CornerComparison c;
  if (row.brake_off) c.brake = row.brake_diff_m;
  if (row.brake3_off) c.brake_recent = row.brake3_mean_m;
  if (row.min_off) c.min_speed = row.min_diff_kmh;
  if (row.throttle_off) c.throttle = row.throttle_diff_m;
  if (row.exit_off) c.exit_speed = row.exit_diff_kmh;
  c.abs_longer = row.abs_longer;
  c.tc_longer = row.tc_longer;
  return c;
}

// 0 is as on the best, 1 a loss worth detail, 2 a big loss. Both edges belong to 1, matching the
// limits in corner_condition_lines: 0.15 and 1.5 s each give 1.
std::uint8_t corner_row_kind(double loss_s) {
  if (loss_s < 0.15) return 0;
  if (loss_s > 1.5) return 2;
  return 1;
}

std::vector<std::string> digest_corner_reference_lines(const DigestState& state, std::size_t index,
                                                       const CornerComparison& comparison,
                                                       const Facts& facts) {
  std::vector<std::string> lines;
  // Must come before the key table is indexed; a corner beyond it has no keys to name its figures.
  if (index >= kCornerKeyRows) return lines;
  const CornerKeys& keys = kCornerKeys[index];

  if (comparison.brake) {
    // A brake value of 8 reads as earlier and -8 as later. The sign is told by the word alone, so
    // the figure behind the key has to be read as a plain distance.
    lines.push_back("brakes " + fact_placeholder(keys.brake_m) + " m " +
                    (*comparison.brake > 0 ? "earlier" : "later") + " than on your best" +
                    std::string(kBrakeNote));
  }
  if (comparison.brake_recent) {
    std::string line = "on the recent laps " + fact_placeholder(keys.brake3_m) + " m " +
                       (*comparison.brake_recent > 0 ? "earlier" : "later") +
                       " than on your best, on average";
    // The note is added here only when the last-lap brake line has not already carried it.
    if (!comparison.brake) line += kBrakeNote;
    lines.push_back(std::move(line));
  }
  if (comparison.min_speed) {
    lines.push_back(fact_placeholder(keys.min_kmh) + " km/h " +
                    (*comparison.min_speed > 0 ? "slower" : "faster") + " at the slowest point");
  }
  if (comparison.throttle) {
    lines.push_back("full throttle " + fact_placeholder(keys.throttle_m) + " m " +
                    (*comparison.throttle > 0 ? "later" : "sooner"));
  }
  if (comparison.exit_speed) {
    lines.push_back(fact_placeholder(keys.exit_kmh) + " km/h " +
                    (*comparison.exit_speed > 0 ? "slower" : "faster") + " onto the straight");
  }
  if (comparison.abs_longer) lines.emplace_back("the ABS working longer than on your best");
  if (comparison.tc_longer) lines.emplace_back("the TC working longer than on your best");

  // The span can be empty while the comparison lines above still stand, as those do not depend on
  // it.
  const std::optional<CornerSpan> span = corner_span(state.corners, index);
  if (const auto fastest = beyond_noise(state, std::nullopt, span))
    lines.push_back(brakes_about(fastest->driver + " (fastest in class)", *fastest, keys.ref_m));

  if (const auto rival = digest_reference_rival_name(state, facts)) {
    const std::string_view name = *rival;
    // The name is compared with the driver ahead to choose the label; any other rival is worded as
    // the car behind. The line uses the fact's placeholder, not the name itself.
    const bool ahead = fact_text(facts, "driver_ahead") == std::optional<std::string_view>(name);
    if (const auto against = beyond_noise(state, name, span)) {
      lines.push_back(brakes_about(
          ahead ? "{driver_ahead} (the car ahead)" : "{driver_behind} (the car behind)", *against,
          keys.rival_m));
    }
  }
  return lines;
}

std::vector<Finding> digest_corner_book_text(const DigestState& state, const Facts& facts) {
  std::vector<Finding> entries;
  // An untimed lap gives no corner book at all.
  if (fact_present(facts, "untimed_lap")) return entries;

  const CornerBook& book = state.corners;
  // The range covers the whole book, and each row keeps its corner index, which ties losses,
  // details and keys together below.
  const std::vector<CornerLossRow> loss_rows = collect_corner_rows_indexed(
      book, 0, book.corners.size(), track_latest_segments_sum(book), false);
  std::unordered_map<std::size_t, double> loss_by_corner;
  // If a corner came twice, emplace would keep its first loss.
  for (const CornerLossRow& row : loss_rows) loss_by_corner.emplace(row.corner, row.loss_s);

  std::vector<std::string> texts;
  std::vector<std::string> quiet;
  for (const CornerDetailRow& row : collect_corner_rows(book, loss_rows)) {
    if (row.corner >= kCornerKeyRows) continue;
    const auto loss = loss_by_corner.find(row.corner);
    // A loss over 1.5 s leaves the corner out of both the detailed and the quiet texts, so a
    // spoilt pass is not compared in detail and not called as on the best either.
    if (loss == loss_by_corner.end() || corner_row_kind(loss->second) == 2) continue;
    const std::vector<std::string> lines =
        digest_corner_reference_lines(state, row.corner, corner_comparison_of(row), facts);
    // Having no phrases means neither the driver's own pass nor a reference differs enough to
    // mention, which is what the shared text claims for these corners.
    if (lines.empty()) {
      quiet.emplace_back(row.name);
      continue;
    }
    texts.push_back("corner book, " + std::string(row.name) +
                    " (if asked; your last lap there): " + base::join(lines, "; "));
  }
  if (!quiet.empty()) {
    texts.push_back("corner book (if asked): " + base::join(quiet, ", ") +
                    ", as on your best, and where the others brake");
  }
  // Detailed texts go in first, in row order, and the shared quiet text last.
  digest_track_facts_extend(entries, texts, facts);
  return entries;
}

}  // namespace wendivalo::engine
