/*
 * Chooses advice lines on traction control, ABS and brake bias from the facts of a moment.
 * traction_help_lines first derives a few conditions from the facts, then adds lines for the game
 * being played, each marked as an offer or as a plain hint. A last pass puts the offers through
 * digest_news_gate, which can turn them into hints but removes no line.
 */
#include "engine/knowledge/traction_help_entry.h"

#include <optional>
#include <string>
#include <string_view>

#include "engine/digest/news_gate.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::engine {
namespace {

// The braces in these texts are placeholders that stay as written in this file. The words before
// the first colon also serve as the news key, so rewording them changes which offers count as the
// same one.
constexpr std::string_view kFrontLock =
    "fronts locking in more than one corner two laps running, and this car has no ABS: lighter "
    "on the first hit of the brake; if it keeps on, brake bias one step rearward (less of the "
    "braking on the front)";
constexpr std::string_view kRearLock =
    "rears locking under braking two laps running, and this car has no ABS: brake bias one step "
    "forward (more of the braking on the front axle, the stable end); the rears are the "
    "dangerous axle, so this comes first";
constexpr std::string_view kWetTc =
    "track wet and {slip_what}: TC one click up for the wet (a higher number is more TC; now "
    "{tc} of {tc_max})";
constexpr std::string_view kWornRears =
    "rears worn ({tread_pct} percent) and {slip_what} again: TC one click up until the stop "
    "saves them, at a little exit speed (now {tc} of {tc_max})";
constexpr std::string_view kF1Rain =
    "rain and {slip_what}: full TC in the game's assists helps in the wet (when you can change "
    "it)";
constexpr std::string_view kF1TcOff =
    "{slip_what} again with TC off: smoother on the throttle; if it keeps on, TC medium in the "
    "game's assists helps";
constexpr std::string_view kF1AbsOff =
    "{slip_what} again with ABS off: lighter on the first hit of the brake; ABS on in the game's "
    "assists protects the tyres";

// Measured in seconds on the session clock passed to the gate, so 300 is five minutes.
constexpr double kNewsWindowS = 300;

// An absent fact counts as not holding the piece.
bool fact_holds(const Facts& facts, std::string_view key, std::string_view piece) {
  const auto text = fact_text(facts, key);
  return text && text->find(piece) != std::string_view::npos;
}

}  // namespace

std::vector<SkillNote> traction_help_lines(const EntryContext& context) {
  const Facts& facts = context.facts;
  const snapshot::Sim sim = context.snapshot.sim;
  const std::optional<double> tc = facts_number(facts, "tc");
  const std::optional<double> tc_max = facts_number(facts, "tc_max");

  const bool spin_rears =
      fact_is(facts, "slip_kind", "spin") && fact_holds(facts, "slip_what", "rears");
  const bool lock_fronts =
      fact_is(facts, "slip_kind", "lock") && fact_holds(facts, "slip_what", "fronts");
  const bool slip_again = fact_present(facts, "slip_again");
  const std::optional<double> rain_pct = facts_number(facts, "rain_pct");
  // For the first two facts being present is enough, whatever their value; rain has to be above 0.
  const bool wet = fact_present(facts, "on_wets") || fact_present(facts, "wet_pct") ||
                   (rain_pct && *rain_pct > 0);
  const std::string_view occasion = context.occasion;
  const bool fight = facts_in_fight(facts);
  // Silences the advice on settings in tense moments. The report on a setting's effect further
  // down is held back by `fight` alone, so it still goes out on the last laps.
  const bool blocked = occasion == "last_laps" || occasion == "incident" || occasion == "fight" ||
                       occasion == "start" || fight;

  std::vector<SkillNote> lines;
  auto add = [&lines](bool offer, std::string_view text) {
    lines.push_back(SkillNote{offer, std::string(text)});
  };

  // Both TC figures are required for the whole block, including the brake lines that don't quote
  // them.
  if (!fact_present(facts, "setting_pending") && tc && tc_max && !blocked) {
    if (sim == snapshot::Sim::lmu) {
      const std::optional<double> abs_max = facts_number(facts, "abs_max");
      // A maximum of 0 is what backs the words "this car has no ABS"; if the fact is missing,
      // neither line is given.
      if (abs_max && *abs_max == 0 && feature_on("sk.brake_bias")) {
        if (fact_is(facts, "lock_habit", "fronts")) add(true, kFrontLock);
        if (fact_is(facts, "lock_habit", "rears")) add(true, kRearLock);
      }
      // There must be a click left to offer: 4 of 9 passes, 9 of 9 does not, and a maximum of 0
      // rules the advice out.
      if (spin_rears && *tc<*tc_max&& * tc_max> 0) {
        const std::optional<double> tread_pct = facts_number(facts, "tread_pct");
        const std::optional<double> laps_left = facts_laps_left(facts);
        if (wet) {
          // The first slip in the wet gives a hint, a repeated one an offer. Since wet is tested
          // first, worn rears are not mentioned on a wet track.
          add(slip_again, kWetTc);
        } else if (slip_again && tread_pct && *tread_pct < 50 && laps_left && *laps_left >= 5) {
          // Needs tread below 50 percent and at least 5 laps left: 49 percent with 5 laps passes,
          // 50 percent or 4 laps does not.
          add(true, kWornRears);
        }
      }
    }
    if (sim == snapshot::Sim::f1) {
      // The F1 25 assists: TC 0 off, 1 medium, 2 full; ABS 0 off.
      if (*tc < 2 && wet && spin_rears) {
        // Covers TC off and medium. With TC 0 in the wet this branch wins, so the TC-off line is
        // left to the dry; medium TC in the dry gets no line.
        add(slip_again, kF1Rain);
      } else if (spin_rears && slip_again && *tc == 0) {
        add(true, kF1TcOff);
      }
      const std::optional<double> abs = facts_number(facts, "abs");
      if (lock_fronts && slip_again && abs && *abs == 0) add(true, kF1AbsOff);
    }
  }

  if (const auto effect = fact_text(facts, "setting_effect"); effect && !fight) {
    add(true, *effect);
  }

  // An offer already made within the window stays in the list as a hint.
  for (SkillNote& line : lines) {
    // Hints skip the gate, so giving one does not register its key as news.
    if (!line.news) continue;
    const std::string_view text = line.text;
    // A text without a colon is its own key. For the wet line the key is "track wet and
    // {slip_what}" with the placeholder unfilled, so it stays the same whatever slipped.
    const std::string_view key = text.substr(0, text.find(':'));
    line.news = digest_news_gate(key, context.snapshot.session.time_s, kNewsWindowS);
  }
  return lines;
}

}  // namespace wendivalo::engine
