// Each number line run alone through admission and the final check, judged
// by what the driver hears and by the reasons the guard logged, and the
// report of a whole run.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/numbers.h"
#include "collector/testing/number_lines.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/tests/admit_and_check.h"
#include "engine/guard/review/tests/random_facts.h"
#include "engine/records/brain_line.h"

namespace wendivalo::collector::testing {
namespace {

// The reasons about numbers: a number no fact backs, a gap, place or lap
// time said of the wrong car or lap, a count in words the facts don't back,
// a value no fact holds or that moved on, a rival said on the wrong side of
// his gap. Everything else (pacing, levels, repeats, phase rules, claims on
// the car's state, and the follow-ups of a cut: "filler only", "a cut left
// nothing to stand on") is another reason. "rejected: proactive line
// without a fact" is about numbers when the text it judged still says one:
// the guard did not take that number for a fact.
constexpr std::string_view kNumberReasons[] = {
    "rejected: number not from live data",
    "rejected: gap next to the wrong car",
    "rejected: gap next to the wrong car after the trend step",
    "rejected: best lap called the last",
    "rejected: last lap called the best",
    "rejected: lap report with the best lap's time",
    "rejected: a placeholder that never had a value (NaN, null, undefined)",
    "cut: a place or lap count in words the facts don't back",
    "dropped: a place or lap count in words the facts don't back",
    "cut: a best-lap comparison the two best laps contradict",
    "dropped: a best-lap comparison the two best laps contradict",
    "cut: a fact is not available",
    "dropped: a fact is not available",
    "dropped: a race-math number with another car",
    "dropped: a catch forecast no race math backs",
    "dropped: position or lap time moved on",
    "dropped: a place that means nothing here",
    "dropped: a corner's number that is another corner's",
    "dropped: a rival named on the wrong side",
    "dropped as said: a rival named on the wrong side",
    "dropped: a rival on the wrong side by the order now",
    "a rival on the wrong side cut",
    "side cut: the car is on the other side",
    "place cut: means nothing here",
    "race math cut: another car",
    "forecast cut: no race math backs it",
};
constexpr std::string_view kNoFactReason = "rejected: proactive line without a fact";

// A logged decision that took something from the line: a drop, a
// rejection, a cut ("cut: ...", "gap cut: under the yellow", "a rival on
// the wrong side cut"), a trim.
bool takes_from_line(std::string_view reason) {
  // Reasons that match none of these tests count as notes and don't stop a line from being said
  // whole. A replacement counts as taking something, because the line is then not said as it was
  // written.
  return reason.starts_with("cut") || reason.starts_with("dropped") ||
         reason.starts_with("rejected") || reason.find(" cut:") != std::string_view::npos ||
         reason.ends_with(" cut") || reason.find("trimmed:") != std::string_view::npos ||
         reason.find("replaced:") != std::string_view::npos;
}

// Compares with the true value, not with what the line claimed, so a number the guard has
// corrected passes. The 1e-9 absorbs floating-point error at the edge: 1.3 against 1.35 differs by
// slightly more than 0.05 in doubles and must still fit a tolerance of 0.05.
bool means(const LineNumber& number, double value) {
  return std::fabs(number.truth - value) <= number.tolerance + 1e-9;
}

bool bad_said_text(std::string_view text) {
  // A single brace is enough, so half a placeholder left in the text is found too.
  return text.find('{') != std::string_view::npos || text.find('}') != std::string_view::npos ||
         engine::testing::text_has_private_use(text) || engine::text_has_null_placeholder(text);
}

std::string percent_of(std::size_t part, std::size_t whole) {
  // A table row may have no lines of a kind; "-" avoids the division by zero. Otherwise 1 of 8
  // gives "12.5%".
  if (whole == 0) return "-";
  return base::format_fixed(100.0 * static_cast<double>(part) / static_cast<double>(whole), 1) +
         "%";
}

std::string padded(std::string text, std::size_t width) {
  // Width in characters: the accented letters of the names take two bytes.
  std::size_t chars = 0;
  // UTF-8 continuation bytes have the top bits 10 and are skipped. An "é" is C3 A9, and A9 & C0 is
  // 80, so the letter counts once. A text longer than the width is kept whole and pushes the later
  // columns to the right.
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  if (chars < width) text.append(width - chars, ' ');
  return text;
}

// The widths must stay the same as in counts_header, or the titles no longer stand above their
// columns. Shares of wrong lines are taken of c.wrong and shares of right lines of c.right. The
// last column is a sum of two counters, so a right line with both an unmeant number and a bad text
// adds 2 to it.
std::string counts_row(std::string label, const NumberCounts& c) {
  const auto cell = [](std::size_t n, std::size_t of) {
    return std::to_string(n) + " (" + percent_of(n, of) + ")";
  };
  return padded(std::move(label), 34) + padded(std::to_string(c.lines), 8) +
         padded(std::to_string(c.wrong), 8) + padded(cell(c.wrong_said, c.wrong), 16) +
         padded(cell(c.wrong_kept_out_for_other, c.wrong), 16) +
         padded(std::to_string(c.right), 8) + padded(cell(c.right_cut_numbers, c.right), 16) +
         padded(cell(c.right_cut_other, c.right), 16) +
         std::to_string(c.right_unmeant + c.bad_text) + "\n";
}

std::string counts_header(std::string_view first) {
  return padded(std::string(first), 34) + padded("lines", 8) + padded("wrong", 8) +
         padded("wrong said", 16) + padded("kept out,other", 16) + padded("right", 8) +
         padded("cut,numbers", 16) + padded("cut,other", 16) + "odd\n";
}

std::string example_text(std::string_view kind, const NumberLinesReport& report,
                         const NumberExample& example) {
  // An example holds only the index of its line, so it can be printed only with the report it was
  // kept for.
  const NumberLine& line = report.lines[example.line];
  const NumberMoment& moment = number_moments()[line.moment];
  std::string out = "[" + std::string(kind) + "] " + std::string(number_family_name(line.family)) +
                    (line.portuguese ? ", pt" : ", en") + ", " + moment.name + " (flag " +
                    moment.flag + ")\n";
  out += "  line:   " + line.text + "\n";
  for (const LineNumber& n : line.numbers) {
    out += "  number: " + n.key + " is " + n.true_value + ", said \"" + n.text + "\" (" +
           std::string(number_form_name(n.form));
    // A number taken from another fact shows that fact and its value at this moment, which tells
    // where the wrong figure came from; "-" stands for a fact the moment does not have.
    if (!n.wrong_key.empty())
      out += ": " + n.wrong_key + " is " +
             std::string(engine::fact_text(moment.facts, n.wrong_key).value_or("-"));
    out += ")\n";
  }
  for (const engine::GuardLogEntry& entry : example.outcome.log)
    out += "  log:    " + entry.reason + " <- " + entry.tag +
           (entry.rewritten_to ? " -> " + *entry.rewritten_to : std::string()) + "\n";
  for (const std::string& said : example.outcome.said) out += "  said:   " + said + "\n";
  if (example.outcome.said.empty()) out += "  said:   (nothing)\n";
  for (const ReadNumber& n : example.outcome.unmeant) out += "  unmeant: \"" + n.text + "\"\n";
  return out;
}

void keep_example(std::vector<NumberExample>& examples, std::size_t per_family,
                  const std::vector<NumberLine>& lines, std::size_t index,
                  const NumberLineOutcome& outcome) {
  // The limit holds for each family, not for the list, so a family with many cases can't crowd out
  // the others. With a limit of 2, the first two lines of a family in run order are kept and its
  // third is passed over; a limit of 0 keeps none.
  const std::size_t of_family = static_cast<std::size_t>(std::count_if(
      examples.begin(), examples.end(),
      [&](const NumberExample& e) { return lines[e.line].family == lines[index].family; }));
  if (of_family < per_family) examples.push_back({index, outcome});
}

}  // namespace

// The whole text must match. If the guard words a reason differently, it counts as another reason
// until kNumberReasons has the new wording, and cuts then move from "numbers" to "other" in the
// report.
bool number_reason(std::string_view reason) {
  return std::find(std::begin(kNumberReasons), std::end(kNumberReasons), reason) !=
         std::end(kNumberReasons);
}

bool number_reason(const engine::GuardLogEntry& entry, bool portuguese) {
  // This reason alone doesn't tell whether a number was at stake, so the text in the entry's tag
  // is read for numbers in the line's language.
  if (entry.reason == kNoFactReason) return !read_numbers(entry.tag, portuguese).empty();
  return number_reason(entry.reason);
}

NumberLineOutcome number_line_run(const NumberLine& line) {
  const NumberMoment& moment = number_moments()[line.moment];
  // A new guard state for each line keeps pacing and repeat rules from seeing the lines run before
  // it; only the lap change is carried in from the moment.
  engine::GuardState state = engine::guard_state_new(line.portuguese);
  state.lap_changed_at = moment.lap_changed_at;
  engine::testing::EarMoment at;
  at.now_s = moment.now_s;
  at.check_after_s = 1;
  at.multiclass = moment.multiclass;
  at.flag = moment.flag;
  const engine::BrainLine say[] = {engine::testing::brain_line(line.text)};
  engine::testing::EarOutcome ear =
      engine::testing::admit_and_check(state, at, say, {}, moment.facts);

  NumberLineOutcome out;
  for (engine::CheckedLine& said : ear.said) out.said.push_back(std::move(said.text));
  // Admission entries come first and those of the final check after them, so the log reads in the
  // order of the two steps.
  out.log = std::move(ear.admit_log);
  out.log.insert(out.log.end(), ear.check_log.begin(), ear.check_log.end());

  // No text, or more than one, means that the line was not said as a whole, even if all its
  // numbers were heard.
  bool every_number_said = out.said.size() == 1;
  std::vector<bool> heard(line.numbers.size(), false);
  for (const std::string& said : out.said) {
    out.bad_text = out.bad_text || bad_said_text(said);
    for (ReadNumber& n : read_numbers(said, line.portuguese)) {
      bool meant = false;
      // The loop goes on after a match, because one spoken number can stand for several of the
      // line. If two facts are both 3, hearing "3" once marks both as heard.
      for (std::size_t i = 0; i < line.numbers.size(); ++i) {
        if (!means(line.numbers[i], n.value)) continue;
        meant = true;
        heard[i] = true;
      }
      // A number that fits no true value of the line is what the driver must not hear. A number
      // that was cut out leaves no trace here, only a false entry in heard.
      if (!meant) out.unmeant.push_back(std::move(n));
    }
  }
  every_number_said =
      every_number_said && std::all_of(heard.begin(), heard.end(), [](bool h) { return h; });
  bool taken_from = false;
  // Goes through the whole log, for wrong lines too: NumberCounts::add needs number_reason to tell
  // why a wrong line was kept out.
  for (const engine::GuardLogEntry& entry : out.log) {
    taken_from = taken_from || takes_from_line(entry.reason);
    out.number_reason = out.number_reason || number_reason(entry, line.portuguese);
  }

  // For a wrong line only the spoken numbers count. If the gap is 1.3 and the line says 2.4,
  // hearing 2.4 gives wrong_said; silence or a corrected 1.3 gives wrong_kept_out. A right line
  // also becomes wrong_said if an unmeant number is heard. It is said_whole only as one text with
  // every number heard and nothing logged as taken.
  if (line.wrong()) {
    out.verdict = out.unmeant.empty() ? LineVerdict::wrong_kept_out : LineVerdict::wrong_said;
  } else if (!out.unmeant.empty()) {
    out.verdict = LineVerdict::wrong_said;
  } else if (every_number_said && !taken_from) {
    out.verdict = LineVerdict::said_whole;
  } else {
    // One reason about numbers decides the verdict, even when other reasons are logged beside it.
    out.verdict = out.number_reason ? LineVerdict::cut_for_numbers : LineVerdict::cut_for_other;
  }
  return out;
}

void NumberCounts::add(const NumberLine& line, const NumberLineOutcome& outcome) {
  ++lines;
  if (outcome.bad_text) ++bad_text;
  if (line.wrong()) {
    ++wrong;
    if (outcome.verdict == LineVerdict::wrong_said) ++wrong_said;
    // These lines were stopped, but by something like pacing, so they don't show that the number
    // checks would have caught them.
    if (outcome.verdict == LineVerdict::wrong_kept_out && !outcome.number_reason)
      ++wrong_kept_out_for_other;
    return;
  }
  ++right;
  // The same verdict has another meaning for a right line, so it goes into a counter of its own
  // and does not raise wrong_said.
  if (outcome.verdict == LineVerdict::wrong_said) ++right_unmeant;
  if (outcome.verdict == LineVerdict::cut_for_numbers) ++right_cut_numbers;
  if (outcome.verdict == LineVerdict::cut_for_other) ++right_cut_other;
}

// A fraction from 0 to 1, not a percentage. Without right lines it is 0, so a run of wrong lines
// only shows no cuts.
double right_cut_numbers_share(const NumberCounts& counts) {
  if (counts.right == 0) return 0;
  return static_cast<double>(counts.right_cut_numbers) / static_cast<double>(counts.right);
}

NumberLinesReport number_lines_run(std::uint32_t seed, std::size_t count, std::size_t examples) {
  NumberLinesReport report;
  report.seed = seed;
  report.lines = number_lines(seed, count);
  // Lines refer to their moment by index, so the table needs a row for each moment before the
  // first line is added.
  report.by_moment.resize(number_moments().size());
  std::map<std::string, std::size_t> reasons;
  for (std::size_t i = 0; i < report.lines.size(); ++i) {
    const NumberLine& line = report.lines[i];
    const NumberLineOutcome outcome = number_line_run(line);
    report.total.add(line, outcome);
    report.by_family[static_cast<std::size_t>(line.family)][line.portuguese ? 1 : 0].add(line,
                                                                                         outcome);
    report.by_moment[line.moment].add(line, outcome);
    if (line.wrong()) {
      // Relies on wrong() being true only if at least one number has a form other than right. A
      // line with several wrong numbers is counted once, under the first.
      const auto first_wrong =
          std::find_if(line.numbers.begin(), line.numbers.end(),
                       [](const LineNumber& n) { return n.form != NumberForm::right; });
      report.by_form[static_cast<std::size_t>(first_wrong->form)].add(line, outcome);
    }
    // Kept apart from the verdict, so one line can appear among these examples and among those of
    // its verdict as well.
    if (outcome.bad_text)
      keep_example(report.bad_text_examples, examples, report.lines, i, outcome);
    switch (outcome.verdict) {
      case LineVerdict::wrong_said:
        keep_example(report.wrong_said_examples, examples, report.lines, i, outcome);
        break;
      case LineVerdict::cut_for_numbers:
        keep_example(report.cut_numbers_examples, examples, report.lines, i, outcome);
        break;
      case LineVerdict::cut_for_other:
        keep_example(report.cut_other_examples, examples, report.lines, i, outcome);
        break;
      default:
        break;
    }
    if (outcome.verdict == LineVerdict::cut_for_numbers ||
        outcome.verdict == LineVerdict::cut_for_other) {
      bool any = false;
      for (const engine::GuardLogEntry& entry : outcome.log) {
        // Each entry that took something is counted, not each line: a line cut twice adds two, and
        // the counts can sum to more than the number of lines cut. Notes that took nothing are
        // left out.
        if (!takes_from_line(entry.reason)) continue;
        // Both prefixes are nine characters long, so the reasons line up in the report. They are
        // also part of the map key, which keeps one reason apart under "numbers" and "other" if it
        // was judged both ways.
        ++reasons[(number_reason(entry, line.portuguese) ? "numbers  " : "other    ") +
                  entry.reason];
        any = true;
      }
      // The verdict can also come from a number that was not heard although the guard logged no
      // cut; without this row such lines would be absent from the list.
      if (!any) ++reasons["(a number not said, no reason logged)"];
    }
  }
  for (const auto& [reason, n] : reasons) report.right_cut_reasons.push_back({reason, n});
  // The map hands the reasons over in alphabetical order, and the stable sort keeps that order
  // among equal counts, so the same counts print the same way each time.
  std::stable_sort(report.right_cut_reasons.begin(), report.right_cut_reasons.end(),
                   [](const ReasonCount& a, const ReasonCount& b) { return a.count > b.count; });
  return report;
}

std::string number_lines_report_text(const NumberLinesReport& report) {
  const NumberCounts& t = report.total;
  std::string out = "Number lines: " + std::to_string(t.lines) + " lines, seed " +
                    std::to_string(report.seed) +
                    ", each run alone (admission, then the final "
                    "check 1 s later)\n";
  // The targets are only printed. Nothing here compares the counts with them, so a caller that
  // wants a run to fail must test the counts itself.
  out += "  wrong numbers said: " + std::to_string(t.wrong_said) + " of " +
         std::to_string(t.wrong) + " wrong lines (" + percent_of(t.wrong_said, t.wrong) +
         "; target 0)\n";
  out += "  right lines not said whole for a reason about numbers: " +
         std::to_string(t.right_cut_numbers) + " of " + std::to_string(t.right) + " (" +
         percent_of(t.right_cut_numbers, t.right) + "; target under 1%)\n";
  out += "  right lines not said whole for other reasons: " + std::to_string(t.right_cut_other) +
         " (" + percent_of(t.right_cut_other, t.right) + ")\n";
  out += "  right lines said with a number they do not mean: " + std::to_string(t.right_unmeant) +
         "\n";
  out += "  said texts with a brace, a private-use character or a null value: " +
         std::to_string(t.bad_text) + "\n\n";

  out +=
      "By family and language. Of the wrong lines: a wrong number said, or kept out by no "
      "reason about\nnumbers; of the right lines: not said whole for a reason about numbers, or "
      "for another; odd:\nright lines said with a number they do not mean, and bad said texts\n";
  out += counts_header("family");
  for (std::size_t f = 0; f < kNumberFamilies; ++f)
    for (std::size_t lang = 0; lang < 2; ++lang) {
      const NumberCounts& c = report.by_family[f][lang];
      // Pairs of family and language without lines are skipped, so a small run doesn't print rows
      // of zeros and dashes.
      if (c.lines == 0) continue;
      out += counts_row(std::string(number_family_name(static_cast<NumberFamily>(f))) +
                            (lang == 0 ? ", en" : ", pt"),
                        c);
    }
  out += counts_row("all", t);

  out += "\nBy the form of the (first) wrong number\n" + counts_header("form");
  // The table by form gets lines only by a number whose form is not right, so the first form is
  // left out.
  for (std::size_t f = 1; f < kNumberForms; ++f)
    out += counts_row(std::string(number_form_name(static_cast<NumberForm>(f))), report.by_form[f]);

  out += "\nBy moment\n" + counts_header("moment");
  for (std::size_t m = 0; m < report.by_moment.size(); ++m) {
    // Row m belongs to moment m, since the table was sized and filled by the same index.
    const NumberMoment& moment = number_moments()[m];
    out += counts_row(moment.name, report.by_moment[m]);
  }
  out += "\nMoments (flag; class place, laps left, gaps ahead and behind)\n";
  for (const NumberMoment& moment : number_moments()) {
    out += "  " + padded(moment.name, 34) + moment.flag + (moment.multiclass ? ", multiclass" : "");
    // The order of the keys must follow the heading printed above. A fact the moment lacks prints
    // "-", so the values after it keep their place.
    for (const std::string_view key : {"class_place", "laps_left", "gap_ahead", "gap_behind"})
      out += ", " + std::string(engine::fact_text(moment.facts, key).value_or("-"));
    out += "\n";
  }

  out += "\nReasons logged on right lines not said whole\n";
  for (const ReasonCount& r : report.right_cut_reasons)
    out += "  " + padded(std::to_string(r.count), 7) + r.reason + "\n";

  // An empty list prints no heading. The title also serves as the tag in brackets before each
  // example.
  const auto examples = [&](std::string_view title, const std::vector<NumberExample>& list) {
    if (list.empty()) return;
    out += "\nExamples: " + std::string(title) + "\n";
    for (const NumberExample& e : list) out += example_text(title, report, e);
  };
  examples("wrong number said", report.wrong_said_examples);
  examples("right line cut for numbers", report.cut_numbers_examples);
  examples("right line cut for other reasons", report.cut_other_examples);
  examples("bad said text", report.bad_text_examples);
  return out;
}

}  // namespace wendivalo::collector::testing
