/*
 * Adds one gap sentence to a line that names no rival, for the nearer car that is close enough and
 * not named lately. Each side is tested on its own, the nearer one is picked, and its template is
 * filled from the facts before names and wording are adjusted. Every early exit returns the text
 * as it came.
 */
#include "engine/guard/review/gap_lines.h"

#include <optional>

#include "base/utf.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/claims/rivals/driver_name_said.h"
#include "engine/guard/grounding/line_wording.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/review/gap_sides.h"
#include "engine/guard/text/text_lists.h"

namespace wendivalo::engine {
namespace {

constexpr double kFightGapS = 1.5;
constexpr std::size_t kShortestSurname = 3;  // bytes

std::optional<double> fight_gap(const Facts& facts, const GuardState& state, double now_s,
                                GapSide side) {
  const std::optional<double> gap =
      claim_fact_number(facts, side == GapSide::ahead ? "gap_ahead" : "gap_behind");
  // Written as a negated comparison so that a NaN gap is refused as well; a gap of exactly 1.5
  // passes.
  if (!gap || !(*gap <= kFightGapS)) return std::nullopt;
  if (!guard_side_driver_not_named_recently(facts, side, state, now_s)) return std::nullopt;
  return gap;
}

std::string_view gap_sentence(GapSide side, bool portuguese) {
  if (side == GapSide::ahead)
    return portuguese ? "{driver_ahead} a {gap_ahead} na frente."
                      : "{driver_ahead}, {gap_ahead} ahead.";
  return portuguese ? "{driver_behind} a {gap_behind} atrás."
                    : "{driver_behind}, {gap_behind} behind.";
}

bool names_a_driver(std::string_view text, std::string_view drivers) {
  for (const std::string_view surname : guard_line_surnames(drivers))
    if (surname.size() >= kShortestSurname && text.find(surname) != std::string_view::npos)
      return true;
  return false;
}

std::string_view trim_end_white_space(std::string_view text) {
  const std::string_view trimmed = base::trim_white_space(text);
  // The subtraction below needs a view that points into the text, so a blank text leaves early.
  // Leading white space is kept: for "  P5. " the offset 2 plus the trimmed size 3 gives "  P5.".
  if (trimmed.empty()) return {};
  return text.substr(0, static_cast<std::size_t>(trimmed.data() - text.data()) + trimmed.size());
}

}  // namespace

std::string guard_gap_lines_check(const GuardState& state, double now_s, std::string_view text,
                                  const Facts& facts) {
  if (facts.empty()) return std::string(text);
  const std::optional<double> ahead = fight_gap(facts, state, now_s, GapSide::ahead);
  const std::optional<double> behind = fight_gap(facts, state, now_s, GapSide::behind);
  if (!ahead && !behind) return std::string(text);
  // With 0.8 ahead and 1.2 behind the side is ahead; with no gap ahead that qualifies, it is
  // behind.
  const GapSide side = ahead && (!behind || *ahead <= *behind) ? GapSide::ahead : GapSide::behind;

  const std::string_view drivers = fact_text(facts, "drivers").value_or("");
  if (names_a_driver(text, drivers)) return std::string(text);
  const std::optional<std::string> filled =
      fill_placeholders_from_facts(gap_sentence(side, state.portuguese), facts);
  if (!filled) return std::string(text);
  // The driver's name stands in the sentence only once the placeholders are filled, so this must
  // follow the filling.
  const std::string sentence = fix_line_wording(claims_driver_name_said(*filled, drivers),
                                                phrase_book_for(state.portuguese));
  std::string out(trim_end_white_space(text));
  out += ' ';
  out += sentence;
  return out;
}

}  // namespace wendivalo::engine
