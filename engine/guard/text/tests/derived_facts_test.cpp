/*
 * Holds the lists that DerivedFacts works out from the facts against what the plain text functions
 * give for the same text. Each list is made when a derived_ function first asks for it, and some
 * are built on others, as the lower-case surnames are on the driver rows. Most tests build Facts,
 * put a DerivedFacts over them and compare its answers with a slower reading done on the spot. The
 * driver lists in kDriverLists are run through several of them, so that odd line ends and letters
 * meet each reading.
 */
#include "engine/guard/text/derived_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/claims/corner_references.h"
#include "engine/guard/grounding/key_meanings.h"
#include "engine/guard/grounding/label_texts.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_lists.h"
#include "engine/guard/text/text_trims.h"
#include "engine/words/radio_names.h"

namespace wendivalo::engine {
namespace {

// Name lists as the games and the tests write them: a carriage return before
// a feed, blank and white-space lines, a last feed, letters that lower-case
// to another length, a lone word, digits.
constexpr std::string_view kDriverLists[] = {
    "Ana de Souza\r\nLi\n\n  \nBo Ek\n",
    "İlker Şahin\nẞara Ostrẞ\nJoão Moinho\nÉMILE ÇAVA",
    "Driver 17\nTeo Varnell\nAna Lind\nRui Lind\n",
    "",
    "\n",
    "Max\tWeber\r",
};

TEST(derived_driver_rows, walk_the_lines_as_any_text_line_does) {
  for (const std::string_view drivers : kDriverLists) {
    SCOPED_TRACE(drivers);
    const Facts facts{{"drivers", std::string(drivers)}};
    const DerivedFacts derived{facts};
    std::vector<std::string_view> lines;
    // Returning false keeps the walk going, so every line is collected and not just the first.
    any_fact_line(facts, "drivers", [&](std::string_view line) {
      lines.push_back(line);
      return false;
    });
    const std::span<const NameRow> rows = derived_driver_rows(derived);
    // The loop reads both lists at the same index, so a difference in size must end the test here.
    ASSERT_EQ(rows.size(), lines.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(rows[r].line, lines[r]);
      // The piece is the text up to the feed and the line is that text without a carriage return
      // before the feed, so the line is a prefix of its piece.
      EXPECT_TRUE(rows[r].piece.starts_with(rows[r].line));
      EXPECT_EQ(rows[r].surname, last_white_space_word(lines[r]));
      EXPECT_EQ(rows[r].first, first_white_space_word(lines[r]));
      EXPECT_EQ(rows[r].surname_chars, text_char_count(rows[r].surname));
      EXPECT_EQ(rows[r].first_chars, text_char_count(rows[r].first));
    }
  }
  // A missing fact has no rows at all, an empty one a single empty row.
  EXPECT_TRUE(derived_driver_rows(DerivedFacts{Facts{}}).empty());
  const Facts carriage{{"drivers", "Ana Souza\r\nBo Ek\r"}};
  const DerivedFacts derived{carriage};
  const std::span<const NameRow> rows = derived_driver_rows(derived);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].piece, "Ana Souza\r");
  EXPECT_EQ(rows[0].line, "Ana Souza");
  EXPECT_EQ(rows[1].line, "Bo Ek\r");  // no feed after it: the return stays
  // The return left on the line counts as white space, so it is no part of the last word.
  EXPECT_EQ(rows[1].surname, "Ek");
}

TEST(derived_driver_rows, lower_case_forms_are_those_of_the_text_functions) {
  for (const std::string_view drivers : kDriverLists) {
    SCOPED_TRACE(drivers);
    const Facts facts{{"drivers", std::string(drivers)}};
    const DerivedFacts derived{facts};
    const std::span<const NameRow> rows = derived_driver_rows(derived);
    const std::span<const LoweredSurname> surnames = derived_driver_surnames(derived);
    const std::span<const std::string> lines = derived_driver_lines_lower(derived);
    const std::span<const std::string> firsts = derived_driver_firsts_lower(derived);
    // Rows, surnames, lower-case lines and lower-case first names share one index: entry r of each
    // comes from driver row r.
    ASSERT_EQ(surnames.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(surnames[r].lower, base::to_lower(rows[r].surname));
      // The same-length form is kept beside the full lower case because the two can differ, as the
      // dotted İ further down shows.
      EXPECT_EQ(surname_same_length(surnames[r]), lowercase_same_length(rows[r].surname));
      EXPECT_EQ(surnames[r].lower_chars, text_char_count(surnames[r].lower));
      EXPECT_EQ(lines[r], base::to_lower(rows[r].line));
      EXPECT_EQ(firsts[r], base::to_lower(rows[r].first));
    }
    const std::span<const std::string> derived_surnames = derived_lowercase_surnames(derived);
    EXPECT_EQ(std::vector<std::string>(derived_surnames.begin(), derived_surnames.end()),
              guard_lowercase_surnames(drivers));
    // The last argument is the least number of characters a surname needs. At 3, "ek" and "li"
    // drop out while "kerr" would stay; characters count, not bytes.
    for (const std::size_t least : {1u, 2u, 3u}) {
      std::vector<std::string> wanted;
      for (const std::string_view lower : derived_driver_surnames_lower(derived, least))
        wanted.emplace_back(lower);
      // The long way round: take the whole list and filter it by length, in the same order, so a
      // wrong order fails as well as a wrong choice.
      std::vector<std::string> by_hand;
      for (const std::string& lower : guard_lowercase_surnames(drivers))
        if (text_char_count(lower) >= least) by_hand.push_back(lower);
      EXPECT_EQ(wanted, by_hand) << least;
    }
  }
}

TEST(derived_driver_rows, an_upper_case_dotted_i_keeps_its_two_lower_case_forms_apart) {
  const Facts facts{{"drivers", "Ali İZMİR"}};
  const DerivedFacts derived{facts};
  const std::span<const LoweredSurname> surnames = derived_driver_surnames(derived);
  ASSERT_EQ(surnames.size(), 1u);
  // Unicode lower-cases İ to i and a combining dot, three bytes in place of two. Offsets found in
  // this form would not fit the original text, which is why the second form exists.
  EXPECT_EQ(surnames[0].lower, base::to_lower("İZMİR"));
  EXPECT_EQ(surname_same_length(surnames[0]), "İzmİr");  // İ has no lower case of its own length
  EXPECT_NE(surnames[0].lower, surname_same_length(surnames[0]));
}

TEST(derived_named_surnames, are_the_items_the_corner_checks_collect) {
  for (const std::string_view drivers : kDriverLists) {
    SCOPED_TRACE(drivers);
    const Facts facts{{"drivers", std::string(drivers)}};
    const DerivedFacts derived{facts};
    const std::span<const std::string> named = derived_named_surnames(derived);
    EXPECT_EQ(std::vector<std::string>(named.begin(), named.end()),
              claims_collect_named_items(drivers));
  }
}

TEST(guard_drivers_in_line, reads_the_same_drivers_from_the_derived_rows) {
  const Facts facts{{"drivers", "Ana de Souza\r\nLuca Rossi\n\nMax Weber\n  \nLi"}};
  const DerivedFacts derived{facts};
  for (const std::string_view filled :
       {"Souza is pitting, Max Weber close", "souza", "Li and Rossi", "  ", ""}) {
    SCOPED_TRACE(filled);
    // The derived side reads a line that ends in a return and a feed, the other side the same
    // names with plain feeds. Equal answers show that the return does not get into the names.
    EXPECT_EQ(guard_drivers_in_line(derived, filled),
              guard_drivers_in_line(
                  Facts{{"drivers", "Ana de Souza\nLuca Rossi\n\nMax Weber\n  \nLi"}}, filled));
  }
  // A surname alone is enough to name a driver, and the answer is the whole line: "Souza" gives
  // "Ana de Souza". Luca Rossi is not in the text and stays out.
  EXPECT_EQ(guard_drivers_in_line(derived, "Souza is pitting, Max Weber close"),
            (std::vector<std::string>{"Ana de Souza", "Max Weber"}));
}

TEST(driver_words_of, holds_every_word_and_the_lines_of_two_words_or_more) {
  for (const std::string_view drivers : kDriverLists) {
    SCOPED_TRACE(drivers);
    const DriverWords words = driver_words_of(drivers);
    EXPECT_EQ(words.words, base::split_white_space(drivers));
    // Each pair is a half-open range of indexes into words, so end minus begin is the number of
    // words on that line.
    for (const auto& [begin, end] : words.named) {
      EXPECT_LT(begin, end);
      EXPECT_GE(end - begin, 2u);
    }
  }
  const DriverWords words = driver_words_of("Ana de Souza\nLi\nBo Ek\n");
  // The words are Ana 0, de 1, Souza 2, Li 3, Bo 4, Ek 5. The first line is 0 to 3 and the last 4
  // to 6; Li is a line of one word, so index 3 is in no range.
  EXPECT_EQ(words.named, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 3}, {4, 6}}));
  const Facts facts{{"drivers", "Ana de Souza\nLi\nBo Ek\n"}};
  EXPECT_EQ(derived_driver_words(DerivedFacts{facts}).named, words.named);
  EXPECT_TRUE(derived_driver_words(DerivedFacts{Facts{}}).words.empty());
}

TEST(derived_facts, car_names_are_read_from_the_rows_of_rivals_then_drivers) {
  const Facts facts{{"driver_ahead", "Ana SOUZA"},
                    {"driver_behind", "Driver 17"},
                    {"leader_driver", "Bo Ek"},
                    {"rivals", "Ana SOUZA\r\nKim Tavares\nLi\n"},
                    {"drivers", "Kim Tavares\nJoão Moinho\nRui Lind\nCar 22\n\nBo Ek"}};
  const DerivedFacts derived{facts};
  const CarNames& names = derived_car_names(derived);
  // The roles stand in the order ahead, behind, leader, in both role_surnames and role_labels.
  EXPECT_EQ(names.role_surnames[0], "souza");
  EXPECT_EQ(names.role_labels[1], "driver 17");
  // "Driver 17" ends in a number, so the car has a label to be known by but no surname. The entry
  // stays, empty, to keep the indexes of the roles in place.
  EXPECT_EQ(names.role_surnames[1], "");
  // "ek" has two bytes and is still kept: the least length of three holds for the other surnames,
  // not for the role cars.
  EXPECT_EQ(names.role_surnames[2], "ek");
  // Three bytes or more, no digit, no role car's, each once, rivals first.
  EXPECT_EQ(names.other_surnames, (std::vector<std::string>{"tavares", "moinho", "lind"}));
  // The same names must come out when they are read straight from the facts, without the derived
  // rows.
  EXPECT_EQ(car_names_of(facts).other_surnames, names.other_surnames);
}

// A field of a hundred names, some said twice in another case, many of the
// same length and first and last letters: each surname is kept once, in the
// order first met.
TEST(derived_facts, car_names_keep_each_surname_of_a_big_field_once_in_order) {
  std::string drivers;
  std::vector<std::string> want;
  // Adds a driver line and, if its lower-case surname is new, the surname to want. The plain
  // search through the whole list is slow but easy to trust as a measure for the real one.
  const auto take = [&](const std::string& surname) {
    drivers += "Ana " + surname + "\n";
    std::string lower = lowercase_same_length(surname);
    if (std::find(want.begin(), want.end(), lower) == want.end()) want.push_back(lower);
  };
  // The second letter runs through the alphabet and the fourth moves on after 26 names: 0 gives
  // Lanad, 26 gives Lanbd and 59 gives Lhncd. All 60 differ, yet share their length and their
  // first and last letters.
  for (int i = 0; i < 60; ++i) {
    // Lind, Lund, Land, ... share a length and their end letters.
    take(std::string("L") + static_cast<char>('a' + i % 26) + "n" +
         static_cast<char>('a' + i / 26) + "d");
    // Every third name comes again in capitals, as LANAD after Lanad. These 20 lines add nothing
    // to want.
    if (i % 3 == 0)
      take(std::string("L") + static_cast<char>('A' + i % 26) + "N" +
           static_cast<char>('A' + i / 26) + "D");
  }
  // A pair with a letter outside ASCII, so that folding the case of plain letters alone would keep
  // both.
  take("Müller");
  take("MÜLLER");
  const Facts facts{{"drivers", drivers}};
  const DerivedFacts derived{facts};
  EXPECT_EQ(derived_car_names(derived).other_surnames, want);
}

TEST(derived_facts, label_texts_and_radio_names_are_those_of_the_facts) {
  const Facts facts{{"classes", "GT3\nHypercar\nLMP2"},
                    {"car_numbers", "#7\n#12"},
                    {"driver_ahead", "ana bexley"},
                    {"driver_behind", "Ivo Bexley"},
                    {"rivals", "Ivo Bexley\nana bexley"}};
  const DerivedFacts derived{facts};
  const std::span<const std::string_view> labels = derived_labels(derived);
  EXPECT_EQ(std::vector<std::string_view>(labels.begin(), labels.end()),
            label_texts_of_facts(facts));
  // True asks for the car ahead, false for the car behind. Both are a Bexley, written in different
  // case, so the name has to be chosen with the other names in view.
  EXPECT_EQ(derived_radio_name(derived, true),
            names_radio_name("ana bexley", names_in_view(facts)));
  EXPECT_EQ(derived_radio_name(derived, false),
            names_radio_name("Ivo Bexley", names_in_view(facts)));
}

// The name of one side is kept between lines: a change of any fact it is
// made from (here the names in view, then the driver) gives a new one, and
// going back gives the first again.
TEST(derived_facts, radio_names_follow_the_names_in_view_from_line_to_line) {
  // The name is copied into a string because derived is gone when the lambda returns.
  const auto name_ahead = [](const Facts& facts) {
    const DerivedFacts derived{facts};
    return std::string(derived_radio_name(derived, true));
  };
  const Facts alone{{"driver_ahead", "Ann Bexley"}, {"rivals", "Ann Bexley\nJo Kerr"}};
  const Facts namesake{{"driver_ahead", "Ann Bexley"}, {"rivals", "Ann Bexley\nIvo Bexley"}};
  const Facts other{{"driver_ahead", "Jo Kerr"}, {"rivals", "Ann Bexley\nIvo Bexley"}};
  // From alone to namesake the names in view change, from other to namesake the driver ahead does.
  // Each answer is held against one made straight from those facts, so a name left over from the
  // step before would show.
  for (const Facts* facts : {&alone, &namesake, &alone, &other, &namesake}) {
    EXPECT_EQ(name_ahead(*facts), names_radio_name(fact_text(*facts, "driver_ahead").value_or(""),
                                                   names_in_view(*facts)));
  }
  // Without this, the loop above would prove little: the second Bexley must really change how the
  // first one is called.
  EXPECT_NE(name_ahead(alone), name_ahead(namesake));
}

TEST(derived_facts, numeric_facts_are_the_numeric_keys_in_key_order) {
  // The keys are written in no special order and include drivers, so the order expected below can
  // come only from the table of key meanings.
  const Facts facts{{"water_c", "88"},      {"gap_ahead", "1.4"},     {"drivers", "Ana Souza"},
                    {"last_lap", "1:35.3"}, {"corner_3_loss", "0.2"}, {"class_place", "3"}};
  const DerivedFacts derived{facts};
  const std::span<const NumericFact> numeric = derived_numeric_facts(derived);
  std::vector<std::string_view> keys;
  // The index is a position in key_meanings(), not in the facts.
  for (const NumericFact& fact : numeric) keys.push_back(key_meanings()[fact.index].key);
  std::vector<std::string_view> wanted;
  for (const KeyMeaning& meaning : key_meanings())
    if (facts.contains(meaning.key)) wanted.push_back(meaning.key);
  EXPECT_EQ(keys, wanted);
  for (const NumericFact& fact : numeric)
    EXPECT_EQ(fact.value, facts.at(std::string(key_meanings()[fact.index].key)));
}

// The name mending's own reading of a driver line: trimmed, the text after
// its last space.
std::optional<ShortSurname> short_surname_of_line(std::string_view line) {
  const std::string_view name = base::trim_white_space(line);
  // Just a plain space parts the surname. "Max\tHolt" and a name joined by a no-break space hold
  // none and give no short surname.
  const std::size_t space = name.rfind(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view surname = name.substr(space + 1);
  // Characters count, not bytes: "Şen" has three characters in four bytes and is taken, "Sá" has
  // two characters and is not.
  const std::size_t length = text_char_count(surname);
  if (length != 3 && length != 4) return std::nullopt;
  return ShortSurname{name, surname, base::to_lower(surname)};
}

TEST(derived_short_surnames, are_the_lines_read_as_the_name_mending_reads_them) {
  std::vector<std::string_view> lists(std::begin(kDriverLists), std::end(kDriverLists));
  // The last literal is written in two halves because a hex escape takes every hex digit after it:
  // "\x7fBo" in one piece would read the B as part of the escape.
  lists.insert(lists.end(), {"  Bo EKE  \nRui  Lind\nLind\r\nAna de Sá\n",
                             "Max\tHolt\nAna\u00a0Lind\nLia ØDEG\nIvo Şen\nTeo Ab\nKai Abcde",
                             "Ana Lind\x01\nLi\x1fLind\nAna\x7f"
                             "Bo Lind"});
  for (const std::string_view drivers : lists) {
    SCOPED_TRACE(drivers);
    std::vector<ShortSurname> want;
    // A feed at the very end leaves rest empty and ends the loop, so it adds no further line.
    for (std::string_view rest = drivers; !rest.empty();) {
      const std::size_t feed = rest.find('\n');
      if (std::optional<ShortSurname> surname = short_surname_of_line(rest.substr(0, feed)))
        want.push_back(*surname);
      // This must come before the step past the feed: npos + 1 wraps round to 0, nothing would be
      // removed and the loop would not end.
      if (feed == std::string_view::npos) break;
      rest.remove_prefix(feed + 1);
    }
    const Facts facts{{"drivers", std::string(drivers)}};
    const DerivedFacts derived{facts};
    const std::span<const ShortSurname> got = derived_short_surnames(derived);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].full_name, want[i].full_name);
      EXPECT_EQ(got[i].surname, want[i].surname);
      EXPECT_EQ(got[i].surname_lower, want[i].surname_lower);
    }
  }
}

TEST(derived_long_name_words, are_the_driver_words_of_five_characters_or_more) {
  // Five words are long enough: Émile, Żurawski, Anaïs, İlker and Teodor. "ẞara" takes more than
  // four bytes but has four characters, so it stays out.
  const Facts facts{{"drivers", "Émile Żurawski\nBo Ekke\nAnaïs Sá\nİlker ẞara\nTeodor Vask"}};
  const DerivedFacts derived{facts};
  const LongNameWords& words = derived_long_name_words(derived);
  std::vector<std::string_view> want;
  for (const std::string_view word : derived_driver_words(derived).words)
    if (text_char_count(word) > 4) want.push_back(word);
  EXPECT_EQ(words.words, want);
  ASSERT_EQ(words.ascii.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i]);
    // The flag belongs to the word, not to the list: of the five, Teodor alone is plain ASCII.
    EXPECT_EQ(words.ascii[i], want[i] == "Teodor");
    // The lower-case form is given in code points, so İlker may come out longer than the word it
    // was made from.
    EXPECT_EQ(long_name_lower(words, i), base::utf8_to_u32(base::to_lower(want[i])));
  }
}

TEST(derived_facts, works_nothing_out_before_it_is_asked) {
  const Facts facts{{"drivers", "Ana Souza"}};
  const DerivedFacts derived{facts};
  // Building the object does no work; an empty optional or a null pointer marks a part nobody has
  // asked for.
  EXPECT_FALSE(derived.driver_rows.has_value());
  EXPECT_EQ(derived.car_names, nullptr);
  (void)derived_lowercase_surnames(derived);
  // The surnames need the rows, so asking for them fills the rows too. The lower-case lines and
  // the car names are not needed for that and stay unmade.
  EXPECT_TRUE(derived.driver_rows.has_value());
  EXPECT_EQ(derived.driver_lines_lower, nullptr);
  EXPECT_EQ(derived.car_names, nullptr);
}

}  // namespace
}  // namespace wendivalo::engine
