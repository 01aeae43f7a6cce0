#include "engine/words/radio_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/testing/test_paths.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using Names = std::vector<std::string>;

TEST(names_in_view, collects_rivals_class_and_neighbours_once) {
  const Facts facts{{"rivals", "Ivo Bexley\n \nAnn bexley\nIvo Bexley"},
                    {"class_ahead", "Ann bexley\n Tom Rae\n"},
                    {"driver_ahead", " Tom Rae"},  // equal only after trimming: kept
                    {"driver_behind", "Ivo Bexley"}};
  EXPECT_EQ(names_in_view(facts), (Names{"Ivo Bexley", "Ann bexley", " Tom Rae"}));
  EXPECT_EQ(names_in_view(Facts{}), Names{});
  EXPECT_EQ(names_in_view(Facts{{"driver_behind", "Kim Ode"}, {"driver_ahead", "Lu Pe"}}),
            (Names{"Lu Pe", "Kim Ode"}));
}

TEST(names_capitalised, capitalises_only_plain_lower_case_names) {
  struct Row {
    std::string_view word;
    std::optional<std::string> want;
  };
  const Row rows[] = {
      {"quintela", "Quintela"},
      {"élan", "Élan"},         // four characters, five bytes
      {"ßara", "SSara"},        // the full upper-case mapping
      {"ab", std::nullopt},     // under four characters
      {"çåø", std::nullopt},    // three characters although six bytes
      {"pista", std::nullopt},  // a common radio word
      {"combustível", std::nullopt},
      {"Pista", std::nullopt},  // not the common word, but has a capital
      {"DeKarvo", std::nullopt},
      {"deKarvo", std::nullopt},
      {"varnÉ", std::nullopt},     // a capital beyond ASCII
      {"o'neil", "O'neil"},        // punctuation does not matter
      {"2fast", "2fast"},          // a digit first: mapped to itself
      {"ªbcd", "ªbcd"},            // ª is lower case
      {"中文中文", std::nullopt},  // letters without case count as capitals
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.word);
    EXPECT_EQ(names_capitalised(row.word), row.want);
  }
}

TEST(names_radio_name, follows_the_two_switches) {
  struct Row {
    std::string_view name;
    Names in_view;
    bool name_said;
    bool short_names;
    std::string_view want;
  };
  const Names bexleys{"Ivo Bexley", "Ann bexley"};
  const Row rows[] = {
      {"Ilse Varnhout", {}, true, true, "Varnhout"},
      {"jorge quintela", {}, true, true, "Quintela"},
      {"jorge quintela", {}, true, false, "quintela"},
      {"ab cd", {}, true, true, "cd"},
      {"Rui pista", {}, true, true, "pista"},
      {"Ana DeKarvo", {}, true, true, "DeKarvo"},
      {"Ivo Bexley", bexleys, true, true, "Ivo Bexley"},
      {"Ann bexley", bexleys, true, true, "Ann Bexley"},
      {"Ann bexley", bexleys, true, false, "Ann bexley"},
      {"anna bexley", bexleys, true, true, "Anna Bexley"},  // both words capitalised
      {"ann bexley", bexleys, true, true, "ann Bexley"},    // "ann" is under four characters
      // Off: the last word as written, even on a clash.
      {"Ann bexley", bexleys, false, true, "bexley"},
      {"jorge quintela", {}, false, true, "quintela"},
      // A one-word name that clashes is said alone.
      {"bexley", bexleys, true, true, "Bexley"},
      {"BEXLEY", bexleys, true, true, "BEXLEY"},
      {"Bexley Bexley", {"Ivo Bexley"}, true, true, "Bexley"},  // first name equals surname
      // The driver's own name in view never clashes; other names must have a word.
      {"Ivo Bexley", {"Ivo Bexley", "  ", ""}, true, true, "Bexley"},
      // The surname compare ignores case beyond ASCII.
      {"Eva Ölund", {"Per ölund"}, true, true, "Eva Ölund"},
      {"Eva Ölund", {"Per ölunds"}, true, true, "Ölund"},
      // The first clash decides; later names are not read.
      {"Ann bexley", {"Jo Bexley", "Ann Other"}, true, true, "Ann Bexley"},
      {"", bexleys, true, true, ""},
      {"", {}, false, false, ""},
      {"   ", {}, true, true, "   "},                 // no word: said whole
      {"Ann\u00A0bexley", {}, true, true, "Bexley"},  // Unicode white space splits
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.name << " name_said=" << row.name_said
                                    << " short_names=" << row.short_names);
    const InstalledSwitches switches{{"pe.name_said", row.name_said},
                                     {"s3.short_names", row.short_names}};
    EXPECT_EQ(names_radio_name(row.name, row.in_view), row.want);
  }
}

// The driver names in the shared iRacing captures, by a plain line scan.
Names shared_driver_names(bool& found) {
  const std::filesystem::path dir =
      std::filesystem::path(wendivalo::test_paths::shared_data) / "iracing";
  Names names;
  found = false;
  for (const char* file : {"sessioninfo-teams.yaml", "valid_test_file.session-info.yaml",
                           "multiclass-watkins-glen.session.json"}) {
    std::ifstream in(dir / file, std::ios::binary);
    if (!in) continue;
    found = true;
    std::string line;
    while (std::getline(in, line)) {
      std::string_view rest = line;
      const std::size_t at = rest.find("UserName");
      if (at == std::string_view::npos) continue;
      rest.remove_prefix(at + 8);
      if (rest.starts_with("\":")) {  // JSON: "UserName": "Name",
        const std::size_t open = rest.find('"', 2);
        const std::size_t close = rest.find('"', open + 1);
        if (open == std::string_view::npos || close == std::string_view::npos) continue;
        names.emplace_back(rest.substr(open + 1, close - open - 1));
      } else if (rest.starts_with(":")) {  // YAML: UserName: Name
        names.emplace_back(base::trim_white_space(rest.substr(1)));
      }
    }
  }
  return names;
}

TEST(names_radio_name, says_real_driver_names_as_a_spotter_would) {
  bool found = false;
  const Names names = shared_driver_names(found);
  if (!found)
    GTEST_SKIP() << "shared iRacing data not found under " << wendivalo::test_paths::shared_data;
  ASSERT_GE(names.size(), 20u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::vector<std::string_view> words = base::split_white_space(name);
    if (words.empty()) {
      EXPECT_EQ(names_radio_name(name, names), name);
      continue;
    }
    const std::string said = names_radio_name(name, names);
    EXPECT_FALSE(said.empty());
    bool clash = false;
    for (const std::string& other : names) {
      const std::vector<std::string_view> other_words = base::split_white_space(other);
      if (other != name && !other_words.empty() &&
          base::to_lower(other_words.back()) == base::to_lower(words.back()))
        clash = true;
    }
    const auto as_said = [](std::string_view word) {
      return names_capitalised(word).value_or(std::string(word));
    };
    const std::string surname = as_said(words.back());
    if (clash && words.size() > 1) {
      EXPECT_EQ(said, as_said(words.front()) + " " + surname);
    } else {
      EXPECT_EQ(said, surname);
    }
    // A word that already has a capital is never changed.
    for (std::string_view word : words) {
      bool has_capital = false;
      for (char32_t c : base::utf8_to_u32(word)) has_capital = has_capital || base::is_upper(c);
      if (has_capital) {
        EXPECT_EQ(names_capitalised(word), std::nullopt) << word;
      }
    }
  }
}

}  // namespace
}  // namespace wendivalo::engine
