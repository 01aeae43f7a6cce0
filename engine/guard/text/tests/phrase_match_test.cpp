#include "engine/guard/text/phrase_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode.h"

namespace wendivalo::engine {
namespace {

using Phrases = std::vector<std::string_view>;

TEST(find_phrase_at_word_bounds, finds_the_earliest_longest_first_listed_match) {
  struct Row {
    std::string_view text;
    Phrases phrases;
    std::optional<PhraseMatch> want;
  };
  const Row rows[] = {
      {"the car is undamaged", {"damage*"}, std::nullopt},
      {"damaged front wing", {"damage*"}, PhraseMatch{"damage*", 0, 7}},
      {"Damaged front wing", {"damage*"}, std::nullopt},  // not lower-cased: byte-exact
      {"the front wing's gone", {"wing*"}, PhraseMatch{"wing*", 10, 14}},  // "'" bounds
      {"it's fine", {"it"}, PhraseMatch{"it", 0, 2}},
      {"into pit-lane", {"pit"}, PhraseMatch{"pit", 5, 8}},  // "-" bounds
      {"a stop-go penalty", {"stop-go"}, PhraseMatch{"stop-go", 2, 9}},
      {"box now please", {"box", "box now"}, PhraseMatch{"box now", 0, 7}},
      {"box now please", {"box now", "box now"}, PhraseMatch{"box now", 0, 7}},
      {"box now", {"now", "box"}, PhraseMatch{"box", 0, 3}},
      {"laps done, lap time", {"lap"}, PhraseMatch{"lap", 11, 14}},  // "s" follows the first
      {"go to the box", {"box"}, PhraseMatch{"box", 10, 13}},        // ends the text
      {"casa", {"asa*"}, std::nullopt},
      {"pneus novos", {"pneu*"}, PhraseMatch{"pneu*", 0, 5}},
      {"troca de pneus já", {"troca de pneu*"}, PhraseMatch{"troca de pneu*", 0, 14}},
      {"pit_lane", {"pit"}, PhraseMatch{"pit", 0, 3}},         // "_" bounds
      {"2x box", {"x box"}, std::nullopt},                     // a digit before is a word character
      {"çbox ébox box", {"box"}, PhraseMatch{"box", 12, 15}},  // accented letters are too
      {"box²", {"box"}, std::nullopt},                         // and "²"
      {"ok , then", {", then"}, PhraseMatch{", then", 3, 9}},  // punctuation in the needle
      {"box, then", {", then"}, std::nullopt},  // bounds are tested just outside the needle
      {"boxer box", {"box"}, PhraseMatch{"box", 6, 9}},  // a refused occurrence is passed over
      {"box, later box now", {"box now", "box"}, PhraseMatch{"box", 0, 3}},
      {"anything", {}, std::nullopt},
      {"a b", {"", "*"}, std::nullopt},                       // an empty needle never matches
      {"damage", {"damage*"}, PhraseMatch{"damage*", 0, 6}},  // prefix runs over no character
      {"", {"box"}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(find_phrase_at_word_bounds(row.text, row.phrases), row.want);
  }
}

TEST(lowercase_same_length, keeps_every_byte_offset) {
  struct Row {
    std::string_view text;
    std::string_view want;
  };
  const Row rows[] = {
      {"ÉÇÃ", "éçã"},
      {"Box İS", "box İs"},      // İ lowers to two characters: kept
      {"5 \u212A", "5 \u212A"},  // the Kelvin sign lowers to a shorter "k": kept
      {"ΣΑ", "σα"},
      {"\xC3 A\xE2\x82", "\xC3 a\xE2\x82"},  // broken bytes stay as they are
      {"", ""},
      // Plain ASCII: only A to Z change, not the bytes next to them.
      {"@AZ[`az{ 09", "@az[`az{ 09"},
      {"PIT BOX ÉCOLE İS", "pit box école İs"},  // ASCII first, then the rest
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const std::string lower = lowercase_same_length(row.text);
    EXPECT_EQ(lower, row.want);
    EXPECT_EQ(lower.size(), row.text.size());
  }
}

TEST(lower_case_into, lowers_as_to_lower_does_in_the_buffer_when_it_can) {
  struct Row {
    std::string_view text;
    std::string_view want;
    bool in_buffer;
  };
  const Row rows[] = {
      {"Box NOW", "box now", true},
      {"@AZ[`az{", "@az[`az{", true},     // fills the buffer exactly
      {"Box NOW!!", "box now!!", false},  // one byte too long
      {"ÚLTIMA", "última", false},        // not plain ASCII
      {"Box İ", "box i\u0307", false},    // as to_lower: İ lowers to two characters
      {"", "", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    std::array<char, 8> buffer;
    std::string spill;
    const std::string_view lower = lower_case_into(row.text, buffer, spill);
    EXPECT_EQ(lower, row.want);
    EXPECT_EQ(lower, base::to_lower(row.text));
    if (row.in_buffer) {
      EXPECT_EQ(lower.data(), buffer.data());
      EXPECT_TRUE(spill.empty());
    } else {
      EXPECT_EQ(lower.data(), spill.data());
    }
  }
}

TEST(text_contains_any, finds_any_phrase_as_written) {
  EXPECT_TRUE(text_contains_any("pit lane speeding", {"blue", "speed"}));
  EXPECT_FALSE(text_contains_any("Pit Speeding", {"pit", "speed"}));  // case as given
  EXPECT_FALSE(text_contains_any("anything", {}));
}

// Texts and phrases of a few ASCII letters, spaces and stars, so that
// phrases nearly match often: the searches must agree with a plain reading
// of their rules, with the byte pairs prepared or not.
struct SearchCase {
  std::string text;
  std::vector<std::string> phrases;
};

std::vector<SearchCase> search_cases() {
  std::mt19937 random(46);
  const auto pick = [&](std::string_view alphabet, std::size_t most) {
    std::string out(std::uniform_int_distribution<std::size_t>(0, most)(random), ' ');
    for (char& c : out)
      c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    return out;
  };
  std::vector<SearchCase> cases;
  for (int i = 0; i < 3000; ++i) {
    SearchCase one{pick("ab a-x", 40), {}};
    const std::size_t phrases = std::uniform_int_distribution<std::size_t>(0, 12)(random);
    for (std::size_t j = 0; j < phrases; ++j) {
      std::string phrase = pick("ab x", 4);
      if (random() % 4 == 0) phrase += '*';
      one.phrases.push_back(phrase);
    }
    cases.push_back(std::move(one));
  }
  return cases;
}

bool ascii_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::optional<PhraseMatch> plain_bounded_search(std::string_view text, const Phrases& phrases) {
  std::optional<PhraseMatch> best;
  for (const std::string_view phrase : phrases) {
    const bool prefix = phrase.ends_with('*');
    const std::string_view needle = prefix ? phrase.substr(0, phrase.size() - 1) : phrase;
    if (needle.empty()) continue;
    // The search goes on past the whole of a refused occurrence.
    for (std::size_t at = 0; at + needle.size() <= text.size(); ++at) {
      if (text.substr(at, needle.size()) != needle) continue;
      std::size_t end = at + needle.size();
      const bool bounded_before = at == 0 || !ascii_word_char(text[at - 1]);
      if (prefix && bounded_before) {
        while (end < text.size() && ascii_word_char(text[end])) ++end;
      } else if (!bounded_before || (end < text.size() && ascii_word_char(text[end]))) {
        at = end - 1;
        continue;
      }
      if (!best || at < best->start || (at == best->start && end > best->end))
        best = PhraseMatch{phrase, at, end};
      break;
    }
  }
  return best;
}

TEST(text_contains_any, agrees_with_a_plain_search_prepared_or_not) {
  for (const SearchCase& one : search_cases()) {
    const Phrases phrases(one.phrases.begin(), one.phrases.end());
    SCOPED_TRACE(one.text);
    const bool want = std::any_of(phrases.begin(), phrases.end(), [&](std::string_view phrase) {
      return one.text.find(phrase) != std::string::npos;
    });
    EXPECT_EQ(text_contains_any(one.text, phrases), want);
    EXPECT_EQ(text_contains_any(phrase_search_text(one.text), phrases), want);
  }
}

TEST(find_phrase_at_word_bounds, agrees_with_a_plain_search_prepared_or_not) {
  for (const SearchCase& one : search_cases()) {
    const Phrases phrases(one.phrases.begin(), one.phrases.end());
    SCOPED_TRACE(one.text);
    const std::optional<PhraseMatch> want = plain_bounded_search(one.text, phrases);
    EXPECT_EQ(find_phrase_at_word_bounds(one.text, phrases), want);
    EXPECT_EQ(find_phrase_at_word_bounds(phrase_search_text(one.text), phrases), want);
  }
}

// One buffer holding other words in turn, with more texts between than are
// kept prepared: each search answers for the words the buffer holds now.
TEST(text_contains_any, answers_for_the_text_as_it_is_now) {
  const Phrases phrases = {"box now", "stay out", "push", "fuel", "gap", "tyres", "pit"};
  std::string buffer = "box now, box now";
  EXPECT_TRUE(text_contains_any(buffer, phrases));
  buffer = "xox now, box nox";
  EXPECT_FALSE(text_contains_any(buffer, phrases));
  for (const std::string_view other : {"a gap", "the tyres", "no", "pit in", "fuel ok", "yes"})
    (void)text_contains_any(other, phrases);
  EXPECT_FALSE(text_contains_any(buffer, phrases));
  EXPECT_FALSE(find_phrase_at_word_bounds(buffer, phrases).has_value());
  buffer = "xox now, stay out";
  EXPECT_TRUE(text_contains_any(buffer, phrases));
  EXPECT_EQ(find_phrase_at_word_bounds(buffer, phrases), (PhraseMatch{"stay out", 9, 17}));
  EXPECT_EQ(find_phrase_at_word_bounds(phrase_search_text(buffer), phrases),
            (PhraseMatch{"stay out", 9, 17}));
}

// Phrases of a letter and a star, of one byte and empty, in texts that hold
// stars: a star is a prefix mark for a bounded search and a plain byte for a
// substring test, with the pairs prepared or not.
TEST(find_phrase_at_word_bounds, reads_short_phrases_and_stars_alike_prepared_or_not) {
  struct Row {
    std::string text;
    Phrases phrases;
    std::optional<PhraseMatch> bounded;
    bool contains;
  };
  const std::vector<Row> rows = {
      {"a* box", {"a*"}, PhraseMatch{"a*", 0, 1}, true},
      {"ab box", {"a*"}, PhraseMatch{"a*", 0, 2}, false},
      {"box a", {"x*", "a"}, PhraseMatch{"a", 4, 5}, true},
      {"box *", {"*", ""}, std::nullopt, true},
      {"no stars here", {"s*", "*", "b*"}, PhraseMatch{"s*", 3, 8}, false},
      {"**", {"**"}, PhraseMatch{"**", 0, 1}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(find_phrase_at_word_bounds(row.text, row.phrases), row.bounded);
    EXPECT_EQ(find_phrase_at_word_bounds(phrase_search_text(row.text), row.phrases), row.bounded);
    EXPECT_EQ(has_phrase_at_word_bounds(row.text, row.phrases), row.bounded.has_value());
    EXPECT_EQ(has_phrase_at_word_bounds(phrase_search_text(row.text), row.phrases),
              row.bounded.has_value());
    EXPECT_EQ(text_contains_any(row.text, row.phrases), row.contains);
    EXPECT_EQ(text_contains_any(phrase_search_text(row.text), row.phrases), row.contains);
  }
}

// A short list in a long text is searched with the pairs a long list took of
// the same bytes, wherever they are held now, and never with the pairs of
// bytes a buffer held before.
TEST(text_contains_any, a_short_list_answers_alike_with_pairs_kept_or_not) {
  const Phrases long_list = {"box", "pit", "fuel", "gap", "tyres", "push", "stay", "lap"};
  const Phrases short_list = {"sector two", "turn nine"};
  std::string buffer = "keep it steady through sector two and mind the kerbs at turn nine";
  const std::string copy = buffer;
  EXPECT_FALSE(text_contains_any(buffer, long_list));  // takes the pairs
  EXPECT_TRUE(text_contains_any(buffer, short_list));
  EXPECT_TRUE(text_contains_any(copy, short_list));
  EXPECT_TRUE(has_phrase_at_word_bounds(copy, short_list));
  buffer = "keep it steady through sector ten and mind the kerbs at turn one";
  EXPECT_FALSE(text_contains_any(buffer, short_list));
  EXPECT_FALSE(find_phrase_at_word_bounds(buffer, short_list).has_value());
  EXPECT_FALSE(text_contains_any(buffer, long_list));
  EXPECT_FALSE(text_contains_any(buffer, short_list));
  EXPECT_EQ(find_phrase_at_word_bounds(copy, short_list), (PhraseMatch{"sector two", 23, 33}));
}

TEST(text_has_any_phrase, lower_cases_fully_and_ignores_word_bounds) {
  const Phrases phrases{"damage", "última volta"};
  EXPECT_TRUE(text_has_any_phrase("UNDAMAGED", phrases));
  EXPECT_TRUE(text_has_any_phrase("ÚLTIMA VOLTA", phrases));
  EXPECT_FALSE(text_has_any_phrase("clean lap", phrases));
  EXPECT_FALSE(text_has_any_phrase("anything", {}));
  EXPECT_TRUE(guard_text_contains("lap", "laps"));
  EXPECT_FALSE(guard_text_contains("Lap", "laps"));
  EXPECT_TRUE(guard_text_contains("closing", "enclosing"));  // no word bounds
  EXPECT_TRUE(guard_text_contains("", "laps"));
  EXPECT_TRUE(guard_text_contains("", ""));
  EXPECT_FALSE(guard_text_contains("laps!", "laps"));
}

TEST(text_means_final_lap, needs_a_final_lap_phrase_and_no_lap_time_phrase) {
  struct Row {
    const PhraseBook* book;
    std::string_view text;
    bool want;
  };
  const Row rows[] = {
      {&kPhraseBookEnglish, "Last lap, bring it home", true},
      {&kPhraseBookEnglish, "Your last lap was a 1:32", false},
      {&kPhraseBookEnglish, "two laps to go", false},
      {&kPhraseBookEnglish, "One lap left", true},  // " lap left"
      {&kPhraseBookEnglish, "Final lap. The last lap was clean", false},
      {&kPhraseBookPortuguese, "Última volta, traz pra casa", true},
      {&kPhraseBookPortuguese, "Sua última volta foi boa", false},
      {&kPhraseBookPortuguese, "Last lap", false},  // the other language's book
      // A lap time right after "last lap" is that lap's time.
      {&kPhraseBookEnglish, "Last lap 1:48.4, nice", false},
      {&kPhraseBookEnglish, "last lap: {last_lap}, good", false},
      {&kPhraseBookEnglish, "Last lap was a 1:48.4", false},
      {&kPhraseBookEnglish, "Last lap {best_lap}", false},
      {&kPhraseBookPortuguese, "Última volta 1:48,4, boa", false},
      {&kPhraseBookPortuguese, "ultima volta em {last_lap}", false},
      // Anything else after it leaves the call to the final lap.
      {&kPhraseBookEnglish, "Last lap, push", true},
      {&kPhraseBookEnglish, "Last lap {gap_ahead} to him", true},
      {&kPhraseBookEnglish, "Last lap, 1.4 to Dahl", true},
      {&kPhraseBookEnglish, "Last lap 2 cars to pass", true},
      {&kPhraseBookEnglish, "Last lap 1:48.4. Last lap, push", true},  // the second one calls it
      {&kPhraseBookEnglish, "Last laps 1:48", true},                   // no word bound
      {&kPhraseBookPortuguese, "Última volta, ataca", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_means_final_lap(*row.book, row.text), row.want);
  }
  const std::string_view final_only[] = {"last lap"};
  PhraseBook final_only_book{};
  final_only_book.final_lap = final_only;
  EXPECT_TRUE(text_means_final_lap(final_only_book, "the last lap"));
  EXPECT_FALSE(text_means_final_lap(PhraseBook{}, "last lap"));
}

}  // namespace
}  // namespace wendivalo::engine
