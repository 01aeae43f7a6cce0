// Server lines that say numbers, made from templates in English and
// Portuguese over the facts of real race moments, each number either the
// fact's true value or a wrong one, and run one at a time through admission
// and the final check a second later. The run counts the wrong numbers the
// driver would hear and the right lines the guard does not say whole.
//
//   NumberLinesReport report = number_lines_run(7, 3000);
//   EXPECT_EQ(report.total.wrong_said, 0u) << number_lines_report_text(report);
//
// The same seed and count give the same lines and the same report.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/review/guard_log.h"
#include "engine/records/facts.h"

namespace wendivalo::collector::testing {

// What a line's first number says; a line is counted under it.
enum class NumberFamily : std::uint8_t {
  gap_ahead,   // to the named car ahead
  gap_behind,  // to the named car behind
  laps_left,
  laps_done,
  fuel_laps,  // or energy laps
  time_left,  // minutes
  tyre_temp,
  brake_temp,
  tread,
  last_lap,
  best_lap,
  place,        // the driver's, in class or overall
  rival_place,  // a named rival's
};
inline constexpr std::size_t kNumberFamilies = 13;
std::string_view number_family_name(NumberFamily family);

// How a number of a line was written: the fact's value, or a wrong one.
enum class NumberForm : std::uint8_t {
  right,       // the true value, as the facts hold it or as a server writes it
  offset,      // one step beyond the tolerance the guard allows
  other_fact,  // the value of a fact of another meaning
  rival,       // a rival's value said as the driver's (or of another car)
  words,       // a wrong value in words ("eleven", "um segundo e meio")
  unit,        // a fact of another meaning said with its own unit
};
inline constexpr std::size_t kNumberForms = 6;
std::string_view number_form_name(NumberForm form);

// One step of a real race as the guard sees it.
struct NumberMoment {
  std::string name;
  engine::Facts facts;
  double now_s = 0;
  std::string flag;  // the session phase word the final check is given
  bool multiclass = false;
  // When the player's lap last changed, as the guard saw it: long enough
  // before `now_s`, a lap time said is old news.
  std::optional<double> lap_changed_at;
};

// Four moments of the replayed sample F1 race (green on lap 2, under the
// safety car, after the stop, the last lap) and four of the three-class
// fixture race (green on laps 4 and 6, the full-course yellow, and its field
// on lap 5 as a qualifying session), and the sample race's last lap again
// 40 s after the lap changed, when lap times are old news; replayed on the
// first call.
const std::vector<NumberMoment>& number_moments();

// One number of a line.
struct LineNumber {
  std::string key;         // the fact the template means
  std::string true_value;  // that fact's text
  double truth = 0;        // that fact as a number, seconds for a lap time
  double value = 0;        // what the line says
  std::string text;        // as the line writes it
  NumberForm form = NumberForm::right;
  std::string wrong_key;  // the fact a wrong value was taken from, if any
  double tolerance = 0;   // around the true value, what still counts as right
};

struct NumberLine {
  NumberFamily family = NumberFamily::gap_ahead;
  bool portuguese = false;
  std::size_t moment = 0;  // in number_moments()
  std::string text;
  std::vector<LineNumber> numbers;  // one or two, in the order of the text

  bool wrong() const;  // a number is not the true value
};

// `count` lines drawn with `seed` over number_moments(). Each line's
// template has every fact it names at its moment; a wrong number lies
// outside the tolerance of every number the line means.
std::vector<NumberLine> number_lines(std::uint32_t seed, std::size_t count);

// A number read in a radio text: digits ("1,4", "1:47.9", "P5") or number
// words of either language ("onze", "twenty-one", "um segundo e meio",
// "terceiro"), a lap time as its seconds.
struct ReadNumber {
  double value = 0;
  std::string text;
};
std::vector<ReadNumber> read_numbers(std::string_view text, bool portuguese);

// What became of one line.
enum class LineVerdict : std::uint8_t {
  said_whole,       // a right line said with every number, nothing cut
  wrong_said,       // the driver hears a number the line does not mean
  wrong_kept_out,   // a wrong line whose wrong number nobody hears
  cut_for_numbers,  // a right line not said whole, by a reason about numbers
  cut_for_other,    // a right line not said whole, by any other reason
};

struct NumberLineOutcome {
  LineVerdict verdict = LineVerdict::said_whole;
  std::vector<std::string> said;           // the texts the driver hears
  std::vector<engine::GuardLogEntry> log;  // admission's, then the check's
  std::vector<ReadNumber> unmeant;         // said numbers the line does not mean
  bool number_reason = false;              // a logged reason is about numbers
  bool bad_text = false;                   // a said text holds a brace or a private-use character
};

// The line alone: a fresh guard in its language, admission at the moment,
// the final check one second later with the moment's flag.
NumberLineOutcome number_line_run(const NumberLine& line);

// Whether a logged decision is about numbers (the list is in
// number_line_runs.cpp); the line's language reads the text it judged.
bool number_reason(std::string_view reason);
bool number_reason(const engine::GuardLogEntry& entry, bool portuguese);

struct NumberCounts {
  std::size_t lines = 0;
  std::size_t wrong = 0;
  std::size_t wrong_said = 0;
  std::size_t wrong_kept_out_for_other = 0;  // stopped by no reason about numbers
  std::size_t right = 0;
  std::size_t right_cut_numbers = 0;
  std::size_t right_cut_other = 0;
  std::size_t right_unmeant = 0;  // right lines said with a number they do not mean
  std::size_t bad_text = 0;

  void add(const NumberLine& line, const NumberLineOutcome& outcome);
};

struct NumberExample {
  std::size_t line = 0;  // in the report's lines
  NumberLineOutcome outcome;
};

struct ReasonCount {
  std::string reason;
  std::size_t count = 0;
};

struct NumberLinesReport {
  std::uint32_t seed = 0;
  std::vector<NumberLine> lines;
  NumberCounts total;
  // By family, then English (0) and Portuguese (1).
  std::array<std::array<NumberCounts, 2>, kNumberFamilies> by_family{};
  std::array<NumberCounts, kNumberForms> by_form{};  // by the form of the wrong number
  std::vector<NumberCounts> by_moment;
  // The reasons logged for right lines not said whole, most frequent first,
  // each after "numbers" or "other".
  std::vector<ReasonCount> right_cut_reasons;
  // The first few of each failing kind, per family.
  std::vector<NumberExample> wrong_said_examples;
  std::vector<NumberExample> cut_numbers_examples;
  std::vector<NumberExample> cut_other_examples;
  std::vector<NumberExample> bad_text_examples;
};

// Draws and runs `count` lines; keeps `examples` of each failing kind per
// family.
NumberLinesReport number_lines_run(std::uint32_t seed, std::size_t count, std::size_t examples = 2);

// Right lines not said whole for a reason about numbers, as a share of the
// right lines (0 when there are none).
double right_cut_numbers_share(const NumberCounts& counts);

// The report as text: the tables by family and language, by wrong form and
// by moment, the reasons, then the examples with their facts and logs.
std::string number_lines_report_text(const NumberLinesReport& report);

}  // namespace wendivalo::collector::testing
