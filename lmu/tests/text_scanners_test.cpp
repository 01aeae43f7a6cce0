/*
 * Checks the text scanners against small tables of hand-written input and against two recorded
 * results files. The table tests loop over rows and name the current row with a scoped trace, so a
 * failed expectation points to its input. The tagged lines are read both through the two
 * single-list functions and through the one-pass function, which must agree. The recorded files
 * are read from a shared data directory, and their tests are skipped when a file cannot be opened.
 */
#include "lmu/text_scanners.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/testing/test_paths.h"

namespace wendivalo::lmu {
namespace {

using Lines = std::vector<std::string>;

TEST(lmu_incident_lines, picks_tagged_lines_in_order) {
  struct Row {
    const char* what;
    std::string text;
    Lines incidents, penalties;
  };
  // In the "in either order" row the one-pass scan stops at the penalty tag first, so it has to
  // search the whole line for the incident tag too. The incident-only call passes over the penalty
  // tag and then reaches back to the line's start, which keeps the text before its own tag.
  const Row rows[] = {
      {"crlf, plain, unterminated last",
       "<Incident et=\"1.0\">a</Incident>\r\nplain\n<Penalty et=\"2.0\">b</Penalty>",
       {"<Incident et=\"1.0\">a</Incident>"},
       {"<Penalty et=\"2.0\">b</Penalty>"}},
      {"final line feed gives no empty line", "x<Incident\n", {"x<Incident"}, {}},
      {"tag anywhere in the line",
       "  text <Incident et=\"3\">\n",
       {"  text <Incident et=\"3\">"},
       {}},
      {"lower-case tags are not taken", "<incident et=\"1\"/>\n<penalty et=\"1\"/>\n", {}, {}},
      {"both tags go into both lists",
       "<Incident/><Penalty/>\n",
       {"<Incident/><Penalty/>"},
       {"<Incident/><Penalty/>"}},
      {"in either order",
       "<Penalty/> then <Incident/>\n",
       {"<Penalty/> then <Incident/>"},
       {"<Penalty/> then <Incident/>"}},
      {"a line with a tag twice is taken once",
       "<Incident/><Incident/>\n<Incident/>",
       {"<Incident/><Incident/>", "<Incident/>"},
       {}},
      {"a lone carriage return stays", "<Incident/>\r", {"<Incident/>\r"}, {}},
      {"only the last carriage return goes", "<Incident/>\r\r\n", {"<Incident/>\r"}, {}},
      {"empty text", "", {}, {}},
      {"empty lines", "\n\n\n", {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(lmu_incident_lines(row.text), row.incidents);
    EXPECT_EQ(lmu_penalty_lines(row.text), row.penalties);
    // The list starts non-empty because the one-pass function appends: "kept" must still be in
    // front, and once it is erased the rest must equal the row's list.
    Lines incidents{"kept"}, penalties;
    lmu_tagged_lines(row.text, incidents, penalties);
    incidents.erase(incidents.begin());
    EXPECT_EQ(incidents, row.incidents);
    EXPECT_EQ(penalties, row.penalties);
  }
}

TEST(lmu_incident_lines, decodes_only_what_it_keeps_as_if_decoded_first) {
  // Broken bytes next to an ASCII tag or line feed never swallow it.
  const std::string text = "\xC3<Incident \xE2\x82>\xF0\n\xFF\n<Penalty\xC3\r\n";
  // The lone C3, the cut-off pair E2 82 and the F0 before the line feed each become one U+FFFD,
  // three in all. The FF line has no tag and appears in neither list.
  EXPECT_EQ(lmu_incident_lines(text), (Lines{"\uFFFD<Incident \uFFFD>\uFFFD"}));
  EXPECT_EQ(lmu_penalty_lines(text), (Lines{"<Penalty\uFFFD"}));
}

TEST(lmu_driver_name, drops_a_trailing_car_number_only) {
  struct Row {
    std::string name, want;
  };
  // The cut is at the last '#', so "Team #3 Driver #45" keeps its "#3". With nothing but white
  // space before the '#', the name comes back untouched, leading spaces included.
  const Row rows[] = {
      {"A. Driver #12", "A. Driver"},
      {"A. Driver#12", "A. Driver"},
      {"  A. Driver   #7", "A. Driver"},
      {"Team #3 Driver #45", "Team #3 Driver"},
      {"#12", "#12"},
      {"   #12", "   #12"},
      {"A. Driver #", "A. Driver #"},
      {"A. Driver #1a", "A. Driver #1a"},
      {"A. Driver # 12", "A. Driver # 12"},
      {"A. Driver #12 ", "A. Driver #12 "},
      {"A. Driver #\xD9\xA1", "A. Driver #\xD9\xA1"},  // Arabic-Indic digit one
      {"No number", "No number"},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(lmu_driver_name(row.name), row.want);
  }
}

std::optional<std::string> shared_results_file(const char* name) {
  const std::filesystem::path path =
      std::filesystem::path(wendivalo::test_paths::shared_data) / "lmu" / name;
  // Binary mode keeps carriage returns and raw bytes as they are on disk, since the scanner
  // handles both itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(lmu_incident_lines, finds_every_incident_and_penalty_of_a_real_race) {
  const std::optional<std::string> text = shared_results_file("2024_10_24_22_08_36-94R1.xml");
  if (!text)
    GTEST_SKIP() << "shared test data not found under " << wendivalo::test_paths::shared_data
                 << "/lmu";
  const Lines incidents = lmu_incident_lines(*text);
  // A fatal assertion, because front() on an empty list would be undefined.
  ASSERT_EQ(incidents.size(), 124u);
  EXPECT_EQ(incidents.front(),
            "<Incident et=\"121.8\">Jasper Adams(4) reported contact (375.85) with another "
            "vehicle Mikhail Deev(18)</Incident>");
  const Lines penalties = lmu_penalty_lines(*text);
  ASSERT_EQ(penalties.size(), 4u);
  // Searching backwards from position 0 can match only at the start, so 0 means the line begins
  // with this text.
  EXPECT_EQ(
      penalties.front().rfind("<Penalty et=\"118.5\">Markus Doerschmidt received Drive Thru", 0),
      0u);
}

TEST(lmu_incident_lines, finds_the_one_incident_of_a_real_practice) {
  const std::optional<std::string> text = shared_results_file("2024_10_24_23_04_09-12P1.xml");
  if (!text)
    GTEST_SKIP() << "shared test data not found under " << wendivalo::test_paths::shared_data
                 << "/lmu";
  const Lines incidents = lmu_incident_lines(*text);
  ASSERT_EQ(incidents.size(), 1u);
  EXPECT_NE(incidents[0].find("reported contact (1053.01) with Immovable"), std::string::npos);
  EXPECT_TRUE(lmu_penalty_lines(*text).empty());
}

}  // namespace
}  // namespace wendivalo::lmu
