/*
 * Turns facts into lines of text that mostly keep their {placeholders}. The result is one line
 * chosen by two conditions, with a second line for the costliest corner. The targets come from a
 * constant table walked in order, and one shared builder makes each line from the fact names in
 * its row. The result always has at least one line, while the targets may be empty.
 */
#include "engine/skills/result_skill.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {
namespace {

// One race target: its row key (the stem of its facts' names), its label and
// the facts it reads or names, written out whole so each can be found in the code.
struct TargetRow {
  // The rows in kTargetRows are initialised by position. All fields have one type, so a swapped
  // pair would still compile and put the wrong fact in a sentence.
  std::string_view key, label, driver, gap, gain, lap, pace, quicker;
};

constexpr std::array<TargetRow, 4> kTargetRows{{
    {"leader", "to win, P{leader_place}", "leader_driver", "leader_gap", "leader_gain",
     "leader_lap", "leader_pace", "leader_quicker"},
    {"podium", "the podium, P{podium_place}", "podium_driver", "podium_gap", "podium_gain",
     "podium_lap", "podium_pace", "podium_quicker"},
    {"two_ahead", "P{two_ahead_place}", "two_ahead_driver", "two_ahead_gap", "two_ahead_gain",
     "two_ahead_lap", "two_ahead_pace", "two_ahead_quicker"},
    {"three_ahead", "P{three_ahead_place}", "three_ahead_driver", "three_ahead_gap",
     "three_ahead_gain", "three_ahead_lap", "three_ahead_pace", "three_ahead_quicker"},
}};

// Names the gap without checking it, so the caller must have found it present. The line then grows
// clause by clause and stops where a fact is missing; the lap time is told only together with the
// gain that calls for it.
std::string target_line(const Facts& facts, const TargetRow& row) {
  std::string line = std::string(row.label) + ": " + fact_placeholder(row.driver) + " " +
                     fact_placeholder(row.gap) + " s ahead";
  if (fact_present(facts, row.gain)) {
    line +=
        " with {laps_left} laps left: you need " + fact_placeholder(row.gain) + " s a lap on him";
    if (fact_present(facts, row.lap)) line += ", laps of " + fact_placeholder(row.lap);
  }
  // The pace has to be a number, not merely present, because it is compared with the gain below.
  const std::optional<double> pace = facts_number(facts, row.pace);
  if (!pace) return line;
  // The direction comes from whether this fact is present, not from the sign of the pace.
  const bool quicker = fact_present(facts, row.quicker);
  line += "; last lap you were " + fact_placeholder(row.pace) + " s " +
          (quicker ? "quicker" : "slower") + " than him";
  // With a gain of 0.3 s a lap needed, a pace of 0.3 or 0.4 quicker is enough; 0.2 quicker, or 0.4
  // slower, is not. Without a readable gain the line ends without a verdict.
  if (const std::optional<double> gain = facts_number(facts, row.gain)) {
    // Matching the gain exactly is enough: the gap closes by the flag.
    line += quicker && *pace >= *gain ? ", enough to catch him by the flag at that pace"
                                      : ", not enough at that pace";
  }
  return line;
}

}  // namespace

std::vector<std::string> skill_result(const Facts& facts, bool finished) {
  const bool started = fact_present(facts, "start_class_place");
  std::vector<std::string> lines;
  if (finished) {
    lines.emplace_back(started ? "finished P{class_place} from P{start_class_place}"
                               : "finished P{class_place}");
  } else {
    lines.emplace_back(started ? "still racing: P{class_place} now, started P{start_class_place}"
                               : "still racing: P{class_place} now");
  }
  if (fact_present(facts, "race_corner")) {
    std::string line =
        "where the time went this race: {race_corner}, about {race_corner_loss} s a lap slower "
        "than your best there";
    // This text is copied in as it stands, unlike the other values, which stay placeholders.
    if (const std::optional<std::string_view> how = fact_text(facts, "race_corner_how")) {
      line += "; on most laps " + std::string(*how);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> skill_targets(const Facts& facts) {
  std::vector<std::string> lines;
  for (const TargetRow& row : kTargetRows) {
    if (fact_present(facts, row.gap)) lines.push_back(target_line(facts, row));
  }
  return lines;
}

}  // namespace wendivalo::engine
