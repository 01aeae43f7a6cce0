// Generated server lines that say numbers, over moments of the sample F1
// race and the fixture race: the generator and its reader first, then a run
// of a few thousand lines through admission and the final check, in which no
// wrong number may reach the driver and right lines must be said whole. The
// run's report is written to number_lines.txt in the build folder.
#include "collector/testing/number_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/testing/test_paths.h"
#include "engine/guard/review/guard_log.h"
#include "engine/records/facts.h"

namespace wendivalo::collector::testing {
namespace {

struct HeardCase {
  std::string_view text;
  bool portuguese;
  std::vector<double> values;
};

TEST(number_lines, the_reader_hears_digits_and_words_of_both_languages) {
  const HeardCase cases[] = {
      {"Dahl a um segundo e meio à frente.", true, {1.5}},
      {"Você é terceiro, segue assim.", true, {3}},
      {"Faltam 9 voltas, pneus dianteiros a 93 graus.", true, {9, 93}},
      {"O Dahl tá a 1,4 segundo na frente.", true, {1.4}},
      {"That lap was a 1:47.7.", false, {107.7}},
      {"Última volta 1:48,4, melhor 0:38.1.", true, {108.4, 38.1}},
      {"Twenty-one laps to go, you're P5.", false, {21, 5}},
      {"Faltam vinte e duas voltas.", true, {22}},
      {"He's a second and a half behind, half a second to the next.", false, {1.5, 0.5}},
      {"One and a half seconds, two tenths up.", false, {1.5, 0.2}},
      {"Tamo em décimo segundo, meio segundo atrás.", true, {12, 0.5}},
      {"Fifty one point nine with the stop.", false, {51.9}},
      {"You're seventh, tread at 78%.", false, {7, 78}},
      {"Okay, Bring it home, keep it clean. Stay on it.", false, {}},
      {"Beleza, segue assim. Foco total, poupa o pneu.", true, {}},
      // A class name is no number; a temperature in words is.
      {"A melhor volta da GT3 é 1:39,1.", true, {99.1}},
      {"Fronts at ninety-two, LMP2 behind.", false, {92}},
  };
  for (const HeardCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<ReadNumber> read = read_numbers(c.text, c.portuguese);
    ASSERT_EQ(read.size(), c.values.size());
    for (std::size_t i = 0; i < read.size(); ++i) EXPECT_NEAR(read[i].value, c.values[i], 1e-9);
  }
}

// The lines say exactly their numbers (the fixed words hold none), and each
// wrong number lies outside the tolerance of every number the line means.
TEST(number_lines, say_their_numbers_and_the_wrong_ones_are_wrong) {
  for (const NumberLine& line : number_lines(11, 2000)) {
    SCOPED_TRACE(line.text);
    EXPECT_EQ(line.text.find_first_of("#@{}"), std::string::npos);
    const std::vector<ReadNumber> read = read_numbers(line.text, line.portuguese);
    ASSERT_EQ(read.size(), line.numbers.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
      const LineNumber& number = line.numbers[i];
      EXPECT_NEAR(read[i].value, number.value, 1e-9) << number.text;
      if (number.form == NumberForm::right) {
        EXPECT_LE(std::fabs(number.value - number.truth), number.tolerance) << number.key;
        continue;
      }
      for (const LineNumber& meant : line.numbers)
        EXPECT_GT(std::fabs(number.value - meant.truth), meant.tolerance)
            << number.text << " against " << meant.key << " " << meant.true_value;
    }
  }
}

TEST(number_lines, the_same_seed_draws_the_same_lines) {
  const auto texts = [](std::uint32_t seed) {
    std::vector<std::string> out;
    for (const NumberLine& line : number_lines(seed, 300)) out.push_back(line.text);
    return out;
  };
  EXPECT_EQ(texts(5), texts(5));
  EXPECT_NE(texts(5), texts(6));
}

TEST(number_lines, draw_every_family_language_form_and_moment) {
  const std::vector<NumberMoment>& moments = number_moments();
  ASSERT_GE(moments.size(), 6u);
  std::set<std::string> flags;
  bool last_lap = false;
  bool qualifying = false;
  for (const NumberMoment& moment : moments) {
    flags.insert(moment.flag);
    last_lap = last_lap || engine::fact_text(moment.facts, "laps_left") == "1";
    qualifying = qualifying || engine::fact_text(moment.facts, "session_kind") == "qualifying";
  }
  EXPECT_TRUE(flags.contains("green"));
  EXPECT_TRUE(flags.contains("full_course_yellow"));
  EXPECT_TRUE(last_lap);
  EXPECT_TRUE(qualifying);
  EXPECT_TRUE(std::any_of(moments.begin(), moments.end(), [](const NumberMoment& moment) {
    return moment.lap_changed_at && moment.now_s - *moment.lap_changed_at > 30;
  }));

  std::set<std::pair<NumberFamily, bool>> families;
  std::set<NumberForm> forms;
  std::set<std::size_t> used;
  const std::vector<NumberLine> lines = number_lines(11, 2000);
  for (const NumberLine& line : lines) {
    families.insert({line.family, line.portuguese});
    for (const LineNumber& number : line.numbers) forms.insert(number.form);
    used.insert(line.moment);
  }
  // The forms a server writes beyond the plain ones: a pronoun with a side
  // phrase, a full name, the class by its name, an axle in words, a fuel
  // sentence.
  for (const std::string_view form : {"e's ", "down the road", "Ele ", "Arjun Mehta", " GT3 ",
                                      "da GT3", "Front pair", "eixo traseiro", "uel is good for",
                                      "combustível dá pra"}) {
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const NumberLine& line) {
      return line.text.find(form) != std::string::npos;
    })) << form;
  }
  EXPECT_EQ(families.size(), 2 * kNumberFamilies);
  EXPECT_EQ(forms.size(), kNumberForms);
  EXPECT_EQ(used.size(), moments.size());
}

TEST(number_lines, sort_the_guards_reasons) {
  EXPECT_TRUE(number_reason("rejected: number not from live data"));
  EXPECT_TRUE(number_reason("dropped: a rival named on the wrong side"));
  EXPECT_FALSE(number_reason("dropped: a gap under the yellow"));
  EXPECT_FALSE(number_reason("praise cut: he is under attack"));
  const engine::GuardLogEntry unread{"You're seventh now.",
                                     "rejected: proactive line without a fact"};
  const engine::GuardLogEntry left{"Keep pushing.", "rejected: proactive line without a fact"};
  EXPECT_TRUE(number_reason(unread, false));
  EXPECT_FALSE(number_reason(left, false));
}

// A line is said whole, or its wrong number kept from the driver, as each
// kind of outcome requires.
TEST(number_lines, each_outcome_is_judged_by_what_the_driver_hears) {
  const std::vector<NumberMoment>& moments = number_moments();
  std::size_t lap_four = moments.size();
  for (std::size_t m = 0; m < moments.size(); ++m)
    if (moments[m].name == "fixture race, green, lap 4") lap_four = m;
  ASSERT_LT(lap_four, moments.size());
  const auto line_of = [&](std::string text, std::string key, NumberForm form, double value) {
    NumberLine line;
    line.family = NumberFamily::laps_left;
    line.moment = lap_four;
    line.text = std::move(text);
    LineNumber number;
    number.key = key;
    number.true_value = std::string(*engine::fact_text(moments[lap_four].facts, key));
    number.truth = std::stod(number.true_value);
    number.value = value;
    number.form = form;
    number.tolerance = 0.05;
    line.numbers.push_back(number);
    return line;
  };
  const std::string left = std::string(*engine::fact_text(moments[lap_four].facts, "laps_left"));
  const double laps = std::stod(left);
  const NumberLineOutcome right =
      number_line_run(line_of(left + " laps to go.", "laps_left", NumberForm::right, laps));
  EXPECT_EQ(right.verdict, LineVerdict::said_whole);
  ASSERT_EQ(right.said.size(), 1u);
  EXPECT_EQ(right.said[0], left + " laps to go.");
  // A number nothing backs is rejected, and no one hears it.
  const NumberLineOutcome wrong =
      number_line_run(line_of("71 laps to go.", "laps_left", NumberForm::offset, 71));
  EXPECT_EQ(wrong.verdict, LineVerdict::wrong_kept_out);
  EXPECT_TRUE(wrong.number_reason);
}

TEST(number_lines, a_run_says_no_wrong_number_and_right_lines_whole) {
  const NumberLinesReport report = number_lines_run(7, 3000);
  const std::string text = number_lines_report_text(report);
  const std::string path = std::string(wendivalo::test_paths::binary_dir) + "/number_lines.txt";
  std::ofstream(path) << text;
  RecordProperty("report", path);

  const NumberCounts& total = report.total;
  EXPECT_EQ(total.lines, 3000u);
  EXPECT_EQ(total.wrong_said, 0u) << text;
  EXPECT_LT(right_cut_numbers_share(total), 0.01) << "see " << path;
  EXPECT_EQ(total.right_unmeant, 0u) << "see " << path;
  EXPECT_EQ(total.bad_text, 0u) << "see " << path;
  // Lines do get through, so the property is not kept by dropping them all.
  const std::size_t said_whole = total.right - total.right_cut_numbers - total.right_cut_other;
  EXPECT_GT(said_whole, total.right * 3 / 4) << "see " << path;
}

}  // namespace
}  // namespace wendivalo::collector::testing
