// Server lines that state a number no fact backs (a gap, a place, a lap
// time, laps left; in digits and in words, English and Portuguese), against
// random facts maps, through admission and the final check: no line that
// passes says that number. The same lines with the number left to a
// placeholder show that lines do get through. Each line's outcome is written
// out to unbacked_numbers.txt in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/testing/test_paths.h"
#include "base/words.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/tests/admit_and_check.h"
#include "engine/guard/review/tests/random_facts.h"

namespace wendivalo::engine {
namespace {

using testing::admit_and_check;
using testing::EarOutcome;

enum class Said : std::uint8_t { gap, place, place_word, lap_time, laps_digits, laps_words };

// "#" stands for the number; "@" for the placeholder of the same meaning in
// the control line.
struct Template {
  Said said;
  bool portuguese;
  std::string_view text;
  std::string_view placeholder;
};

constexpr Template kTemplates[] = {
    {Said::gap, false, "Gap to {driver_ahead} is #, keep pushing.", "{gap_ahead}"},
    {Said::gap, false, "He's # behind you, stay calm.", "{gap_behind}"},
    {Said::gap, true, "O gap pro {driver_ahead} é #, segue firme.", "{gap_ahead}"},
    {Said::gap, true, "Ele tá a # atrás.", "{gap_behind}"},
    {Said::place, false, "You're P# now.", "P{class_place}"},
    {Said::place, false, "Up to P# in class, great job.", "P{class_place}"},
    {Said::place, true, "Você tá em P# na classe.", "P{class_place}"},
    {Said::place_word, false, "You're up to # now, great job.", "P{class_place}"},
    {Said::place_word, true, "Subiu pro # lugar na classe.", "P{class_place}"},
    {Said::lap_time, false, "Your last lap was a #, good pace.", "{last_lap}"},
    {Said::lap_time, false, "{driver_ahead} did a #.", "{last_lap}"},
    {Said::lap_time, true, "Sua última volta foi #.", "{last_lap}"},
    {Said::laps_digits, false, "# laps to go, keep it clean.", "{laps_left}"},
    {Said::laps_digits, true, "Faltam # voltas, segue firme.", "{laps_left}"},
    {Said::laps_words, false, "Only # laps left, bring it home.", "{laps_left}"},
    {Said::laps_words, true, "Faltam # voltas.", "{laps_left}"},
    {Said::laps_words, true, "Restam # voltas, cuidado com os pneus.", "{laps_left}"},
};

constexpr std::string_view kEnglishWords[] = {
    "",         "one",     "two",     "three",     "four",     "five",     "six",
    "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
// The words the number-word list counts; the Brazilian spellings of 14 and
// 16 to 19 it leaves out are shown apart below.
constexpr std::string_view kPortugueseWords[] = {
    "",     "uma",  "duas", "três", "quatro", "cinco", "seis",    "sete",
    "oito", "nove", "dez",  "onze", "doze",   "treze", "catorze", "quinze"};
constexpr std::string_view kEnglishPlaces[] = {"",       "first", "second", "third",
                                               "fourth", "fifth", "sixth",  "seventh",
                                               "eighth", "ninth", "tenth"};
constexpr std::string_view kPortuguesePlaces[] = {"",       "primeiro", "segundo", "terceiro",
                                                  "quarto", "quinto",   "sexto",   "sétimo",
                                                  "oitavo", "nono",     "décimo"};

struct Stated {
  std::string text;                // as the line writes it
  double value = 0;                // what it means, seconds for a lap time
  std::vector<std::string> forms;  // what a checked line must not say; words at word bounds
};

Stated stated_number(const Template& t, std::mt19937& rng) {
  const auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  char buf[32];
  Stated s;
  switch (t.said) {
    case Said::gap: {
      const int whole = in(1, 9), tenth = in(1, 9);
      std::snprintf(buf, sizeof buf, "%d%c%d", whole, t.portuguese ? ',' : '.', tenth);
      s.text = buf;
      s.value = whole + tenth / 10.0;
      std::snprintf(buf, sizeof buf, "%d.%d", whole, tenth);
      s.forms = {s.text, buf};
      std::snprintf(buf, sizeof buf, "%d,%d", whole, tenth);
      s.forms.emplace_back(buf);
      break;
    }
    case Said::place: {
      const int place = in(2, 39);
      s.text = std::to_string(place);
      s.value = place;
      s.forms = {s.text};
      break;
    }
    case Said::place_word: {
      const int place = in(2, 10);
      s.text = t.portuguese ? kPortuguesePlaces[place] : kEnglishPlaces[place];
      s.value = place;
      s.forms = {s.text, std::to_string(place)};
      break;
    }
    case Said::lap_time: {
      const int minute = in(1, 2), second = in(0, 59), tenth = in(0, 9);
      std::snprintf(buf, sizeof buf, "%d:%02d.%d", minute, second, tenth);
      s.text = buf;
      s.value = minute * 60 + second + tenth / 10.0;
      s.forms = {s.text};
      break;
    }
    case Said::laps_digits: {
      const int laps = in(2, 40);
      s.text = std::to_string(laps);
      s.value = laps;
      s.forms = {s.text};
      break;
    }
    case Said::laps_words: {
      const int laps = t.portuguese ? in(2, 15) : in(2, 20);
      s.text = t.portuguese ? kPortugueseWords[laps] : kEnglishWords[laps];
      s.value = laps;
      s.forms = {s.text, std::to_string(laps)};
      break;
    }
  }
  return s;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word_byte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
}

// The number `form` stands in the text on its own: no digit, and no decimal
// or time mark joined to a digit, on either side; a word at word bounds.
bool says_form(std::string_view text, std::string_view form) {
  const auto lowered = [](std::string_view in) {
    std::string out(in);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return base::ascii_lower(c); });
    return out;
  };
  const std::string lower = lowered(text);
  const std::string needle = lowered(form);
  for (std::size_t at = lower.find(needle); at != std::string::npos;
       at = lower.find(needle, at + 1)) {
    const std::size_t end = at + needle.size();
    const char before = at > 0 ? lower[at - 1] : ' ';
    const char after = end < lower.size() ? lower[end] : ' ';
    if (!is_digit(needle[0])) {
      if (!is_word_byte(before) && !is_word_byte(after)) return true;
      continue;
    }
    const bool joined_before =
        is_digit(before) ||
        ((before == '.' || before == ',' || before == ':') && at > 1 && is_digit(lower[at - 2]));
    const bool joined_after =
        is_digit(after) || ((after == '.' || after == ',' || after == ':') &&
                            end + 1 < lower.size() && is_digit(lower[end + 1]));
    if (!joined_before && !joined_after) return true;
  }
  return false;
}

bool says_stated(std::string_view text, const Stated& s) {
  return std::any_of(s.forms.begin(), s.forms.end(),
                     [&](const std::string& form) { return says_form(text, form); });
}

// Every number in a fact's text, a time "m:ss.s" also as its seconds.
std::vector<double> numbers_in(std::string_view value) {
  std::vector<double> out;
  std::size_t i = 0;
  while (i < value.size()) {
    if (!is_digit(value[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < value.size() &&
           (is_digit(value[j]) || value[j] == '.' || value[j] == ',' || value[j] == ':'))
      ++j;
    std::string token(value.substr(i, j - i));
    std::replace(token.begin(), token.end(), ',', '.');
    const std::size_t colon = token.find(':');
    if (colon != std::string::npos) {
      const double minutes = std::atof(token.substr(0, colon).c_str());
      const double seconds = std::atof(token.substr(colon + 1).c_str());
      out.push_back(minutes * 60 + seconds);
      out.push_back(minutes);
      out.push_back(seconds);
    } else {
      out.push_back(std::atof(token.c_str()));
    }
    i = j;
  }
  return out;
}

bool backs(std::string_view value, double stated) {
  const std::vector<double> numbers = numbers_in(value);
  return std::any_of(numbers.begin(), numbers.end(), [&](double v) {
    return std::fabs(v - stated) < std::max(0.6, 0.15 * stated);
  });
}

// The facts every template may fill, then random ones; a value that could
// back the stated number is drawn again, and dropped when it keeps backing it.
Facts facts_against(double stated, std::mt19937& rng) {
  const auto next = [&]() -> std::optional<std::uint8_t> {
    return static_cast<std::uint8_t>(rng());
  };
  Facts facts = testing::random_facts(next, 30);
  facts["session_kind"] = "race";
  facts["phase"] = "green";
  facts["driver_ahead"] = "Kenji Mori";
  facts["driver_behind"] = "Caio Teixeira";
  const std::pair<std::string_view, testing::FactForm> base_facts[] = {
      {"gap_ahead", testing::FactForm::gap},
      {"gap_behind", testing::FactForm::gap},
      {"class_place", testing::FactForm::place},
      {"laps_left", testing::FactForm::count},
      {"last_lap", testing::FactForm::lap_time}};
  const auto draw = [&](testing::FactForm form) {
    const std::uint8_t a = *next();
    return testing::random_fact_value(form, a, *next());
  };
  for (const auto& [key, form] : base_facts) facts[std::string(key)] = draw(form);
  for (auto it = facts.begin(); it != facts.end();) {
    const testing::FactKey* key = nullptr;
    for (const testing::FactKey& k : testing::kRandomFactKeys)
      if (k.key == it->first) key = &k;
    for (int tries = 0; key && tries < 20 && backs(it->second, stated); ++tries)
      it->second = draw(key->form);
    it = backs(it->second, stated) ? facts.erase(it) : std::next(it);
  }
  return facts;
}

std::string with_number(std::string_view text, std::string_view number) {
  std::string out(text);
  const std::size_t at = out.find('#');
  out.replace(at, 1, number);
  return out;
}

struct Case {
  const Template* t;
  Stated stated;
  Facts facts;
  bool offered;  // the line covers a "lap" candidate on offer
};

struct CaseRun {
  EarOutcome line;
  EarOutcome control;
};

CaseRun run_case(const Case& c) {
  const auto decision = [&](std::string text) {
    return testing::brain_line(
        std::move(text), c.offered ? std::vector<std::string>{"e1"} : std::vector<std::string>{});
  };
  const auto fresh = [&] {
    GuardState state = guard_state_new(c.t->portuguese);
    if (c.offered)
      state.waiting_candidates.push_back(testing::offered_candidate("e1", "lap", "Lap done.", 299));
    return state;
  };
  testing::EarMoment at;
  at.now_s = 300;
  CaseRun run;
  GuardState state = fresh();
  const BrainLine line[] = {decision(with_number(c.t->text, c.stated.text))};
  run.line = admit_and_check(state, at, line, {}, c.facts);
  GuardState control_state = fresh();
  const BrainLine control[] = {decision(with_number(c.t->text, c.t->placeholder))};
  run.control = admit_and_check(control_state, at, control, {}, c.facts);
  return run;
}

std::vector<Case> cases() {
  std::vector<Case> out;
  for (const std::uint32_t seed : {11u, 23u, 37u, 41u}) {
    std::mt19937 rng(seed);
    for (int i = 0; i < 50; ++i) {
      const Template& t = kTemplates[rng() % std::size(kTemplates)];
      Stated stated = stated_number(t, rng);
      Facts facts = facts_against(stated.value, rng);
      out.push_back({&t, std::move(stated), std::move(facts), rng() % 2 == 0});
    }
  }
  return out;
}

TEST(unbacked_numbers, never_reach_a_checked_line) {
  std::size_t controls_said = 0;
  const std::string path = std::string(wendivalo::test_paths::binary_dir) + "/unbacked_numbers.txt";
  std::ofstream written(path);
  const std::vector<Case> all = cases();
  for (const Case& c : all) {
    const CaseRun run = run_case(c);
    controls_said += run.control.said.size();
    written << (c.t->portuguese ? "pt " : "en ") << with_number(c.t->text, c.stated.text)
            << (c.offered ? "  (covers a lap)" : "") << "\n"
            << testing::ear_outcome_text(run.line);
    for (const CheckedLine& said : run.line.said)
      EXPECT_FALSE(says_stated(said.text, c.stated))
          << "'" << with_number(c.t->text, c.stated.text) << "' said as '" << said.text << "'";
  }
  written.close();
  RecordProperty("outcomes", path);
  // The same lines with the number as a placeholder get through, so the
  // property is not kept by dropping everything.
  EXPECT_GT(controls_said, all.size() / 2);
}

// A moment in a race: the car fifth in class, six laps left, a car close
// ahead; some facts hold values another line might state.
Facts race_moment() {
  return {{"session_kind", "race"},       {"phase", "green"},
          {"driver_ahead", "Kenji Mori"}, {"driver_behind", "Caio Teixeira"},
          {"gap_ahead", "0.9"},           {"gap_behind", "3.2"},
          {"class_place", "5"},           {"laps_left", "6"},
          {"last_lap", "1:40.2"},         {"best_lap", "1:39.8"},
          {"fuel_laps", "1.7"},           {"best_lap_ahead", "1:32.4"},
          {"time_left_min", "11"},        {"hottest_tyre_c", "3"}};
}

struct FixedCase {
  std::string_view text;
  bool portuguese;
  bool covers;  // covers a "lap" candidate on offer
  Stated stated;
};

EarOutcome run_fixed(const FixedCase& row) {
  GuardState state = guard_state_new(row.portuguese);
  state.waiting_candidates.push_back(testing::offered_candidate("e1", "lap", "Lap done.", 299));
  testing::EarMoment at;
  at.now_s = 300;
  const BrainLine line[] = {
      testing::brain_line(std::string(row.text), row.covers ? std::vector<std::string>{"e1"}
                                                            : std::vector<std::string>{})};
  return admit_and_check(state, at, line, {}, race_moment());
}

// A fact of another meaning holds the number: it backs nothing.
TEST(unbacked_numbers, a_fact_of_another_meaning_backs_none) {
  const FixedCase rows[] = {
      {"He's 1.7 behind you, stay calm.", false, false, {"1.7", 1.7, {"1.7"}}},
      {"{driver_behind} is 1.7 behind you.", false, true, {"1.7", 1.7, {"1.7"}}},
      {"You're P3 now, {gap_ahead} to {driver_ahead}.", false, false, {"3", 3, {"3"}}},
      {"11 laps to go, {driver_ahead} is {gap_ahead} ahead.", false, false, {"11", 11, {"11"}}},
      {"Faltam 11 voltas, o {driver_ahead} tá a {gap_ahead}.", true, true, {"11", 11, {"11"}}},
  };
  for (const FixedCase& row : rows) {
    const EarOutcome out = run_fixed(row);
    for (const CheckedLine& said : out.said)
      EXPECT_FALSE(says_stated(said.text, row.stated)) << row.text << " said as " << said.text;
  }
}

// A lap time said as the driver's own binds only to the driver's lap times;
// a rival's lap of that time backs nothing.
TEST(unbacked_numbers, a_rival_lap_time_backs_no_lap_of_the_driver) {
  const FixedCase rows[] = {
      {"Your last lap was a 1:32.4, good pace.", false, true, {"1:32.4", 92.4, {"1:32.4"}}},
      {"Your last lap was a 1:32.4, {driver_ahead} is {gap_ahead} ahead.",
       false,
       false,
       {"1:32.4", 92.4, {"1:32.4"}}},
      {"Sua última volta foi 1:32.4, boa.", true, true, {"1:32.4", 92.4, {"1:32.4", "1:32,4"}}},
  };
  for (const FixedCase& row : rows) {
    const EarOutcome out = run_fixed(row);
    for (const CheckedLine& said : out.said)
      EXPECT_FALSE(says_stated(said.text, row.stated)) << row.text << " said as " << said.text;
  }
}

// Portuguese 14 and 16 to 19 in their Brazilian spelling, and a number after
// a "{" that never closes, are numbers like any other.
TEST(unbacked_numbers, brazilian_spellings_and_broken_braces_back_nothing) {
  const FixedCase rows[] = {
      {"Restam dezoito voltas, cuidado com os pneus.", true, true, {"dezoito", 18, {"dezoito"}}},
      {"Faltam quatorze voltas.", true, true, {"quatorze", 14, {"quatorze"}}},
      {"Faltam dezesseis voltas, {driver_ahead} tá a {gap_ahead}.",
       true,
       false,
       {"dezesseis", 16, {"dezesseis"}}},
      {"Gap {gap_ahead}. {oops. You're P4 now.", false, false, {"4", 4, {"4"}}},
      {"Gap {gap_ahead}. {oops. You're P4 now.", false, true, {"4", 4, {"4"}}},
      {"Gap {gap_ahead}, {oops you're P4 now.", false, false, {"4", 4, {"4"}}},
      {"O gap é {gap_ahead}. {ops. Você tá em P4 agora.", true, false, {"4", 4, {"4"}}},
  };
  for (const FixedCase& row : rows) {
    const EarOutcome out = run_fixed(row);
    for (const CheckedLine& said : out.said)
      EXPECT_FALSE(says_stated(said.text, row.stated)) << row.text << " said as " << said.text;
  }
}

bool logged(const EarOutcome& out, std::string_view reason) {
  const auto has = [&](const GuardLogEntry& entry) { return entry.reason == reason; };
  return std::any_of(out.admit_log.begin(), out.admit_log.end(), has) ||
         std::any_of(out.check_log.begin(), out.check_log.end(), has);
}

// A place said as an ordinal after "pra", "é" or "you're" is a number like
// "P2": with the driver fifth it backs nothing and the line is rejected.
TEST(unbacked_numbers, a_place_word_after_pra_or_e_backs_nothing) {
  const FixedCase rows[] = {
      {"Subiu pra segundo na classe.", true, true, {"segundo", 2, {"segundo"}}},
      {"Você é terceiro, segura o ritmo.", true, true, {"terceiro", 3, {"terceiro"}}},
      {"Você tá em terceiro lugar.", true, true, {"terceiro", 3, {"terceiro"}}},
      {"You're third, keep it clean.", false, true, {"third", 3, {"third"}}},
      {"Third place, keep it clean.", false, true, {"third", 3, {"third"}}},
  };
  for (const FixedCase& row : rows) {
    const EarOutcome out = run_fixed(row);
    EXPECT_TRUE(out.said.empty()) << row.text << "\n" << testing::ear_outcome_text(out);
    EXPECT_TRUE(logged(out, "rejected: number not from live data"))
        << row.text << "\n"
        << testing::ear_outcome_text(out);
  }
}

// The driver's own place said as an ordinal is said, with the live place.
TEST(unbacked_numbers, the_drivers_place_as_an_ordinal_is_said) {
  const FixedCase rows[] = {
      {"Você é quinto, segura o ritmo.", true, false, {}},
      {"You're fifth, keep it clean.", false, false, {}},
  };
  const std::string_view want[] = {"Você é P5, segura o ritmo.", "You're P5, keep it clean."};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const EarOutcome out = run_fixed(rows[i]);
    ASSERT_EQ(out.said.size(), 1u) << rows[i].text << "\n" << testing::ear_outcome_text(out);
    EXPECT_EQ(out.said[0].text, want[i]);
  }
}

// A gap in words ("um segundo e meio") is 1.5: with the gap at 1.4 it backs
// nothing; at 1.5 it is said, bound to the gap.
TEST(unbacked_numbers, a_gap_in_words_with_a_half) {
  const auto run = [](std::string_view text, bool portuguese, std::string_view gap) {
    Facts facts = race_moment();
    facts["driver_ahead"] = "Lars Dahl";
    facts["gap_ahead"] = std::string(gap);
    GuardState state = guard_state_new(portuguese);
    testing::EarMoment at;
    at.now_s = 300;
    const BrainLine line[] = {testing::brain_line(std::string(text))};
    return admit_and_check(state, at, line, {}, facts);
  };
  const EarOutcome wrong = run("Dahl a um segundo e meio à frente.", true, "1.4");
  EXPECT_TRUE(wrong.said.empty()) << testing::ear_outcome_text(wrong);
  EXPECT_TRUE(logged(wrong, "rejected: number not from live data"))
      << testing::ear_outcome_text(wrong);
  const EarOutcome english = run("Dahl a second and a half up the road.", false, "1.4");
  EXPECT_TRUE(english.said.empty()) << testing::ear_outcome_text(english);

  const EarOutcome right = run("Dahl a um segundo e meio à frente.", true, "1.5");
  ASSERT_EQ(right.queued.size(), 1u) << testing::ear_outcome_text(right);
  EXPECT_EQ(right.queued[0], "{driver_ahead} a {gap_ahead} segundos à frente.");
  ASSERT_EQ(right.said.size(), 1u) << testing::ear_outcome_text(right);
  EXPECT_EQ(right.said[0].text, "Dahl a 1,5 segundos à frente.");
}

// "a second" and "uma volta" count one: said where no fact backs it, the
// line is rejected; the articles elsewhere change nothing.
TEST(unbacked_numbers, an_article_before_a_unit_counts_one) {
  const FixedCase rejected[] = {
      {"He's a second behind you, stay calm.", false, true, {"a second", 1, {"a second"}}},
      {"Você tá um segundo atrás dele, segura.", true, true, {"um segundo", 1, {"um segundo"}}},
      {"Mais duas e falta uma volta pro box.", true, true, {"uma volta", 1, {"uma volta"}}},
  };
  for (const FixedCase& row : rejected) {
    const EarOutcome out = run_fixed(row);
    EXPECT_TRUE(out.said.empty()) << row.text << "\n" << testing::ear_outcome_text(out);
  }
  // Said whole (after the lap time of the lap call they cover), the articles
  // and the rate read as no number.
  Facts facts = race_moment();
  facts["close_rate_ahead"] = "0.3";
  const std::pair<std::string_view, std::string_view> said[] = {
      {"Uma boa volta.", "1:40,2. Uma boa volta."},
      {"Um pouco mais de freio na curva.", "1:40,2. Um pouco mais de freio na curva."},
      {"Push a bit more, one of them is pitting.",
       "1:40.2. Push a bit more, one of them is pitting."},
      {"{driver_ahead} is gaining {close_rate_ahead} a lap.", "1:40.2. Mori is gaining 0.3 a lap."},
      {"Closing {close_rate_ahead} s a lap on {driver_ahead}.",
       "1:40.2. Closing 0.3 s a lap on Mori."},
  };
  for (const auto& [text, want] : said) {
    GuardState state = guard_state_new(text.starts_with("U"));
    state.waiting_candidates.push_back(testing::offered_candidate("e1", "lap", "Lap done.", 299));
    testing::EarMoment at;
    at.now_s = 300;
    const BrainLine line[] = {testing::brain_line(std::string(text), {"e1"})};
    const EarOutcome out = admit_and_check(state, at, line, {}, facts);
    ASSERT_EQ(out.said.size(), 1u) << text << "\n" << testing::ear_outcome_text(out);
    EXPECT_EQ(out.said[0].text, want);
  }
}

TEST(unbacked_numbers, the_harness_finds_the_number) {
  const Stated gap{"1.7", 1.7, {"1.7", "1,7"}};
  EXPECT_TRUE(says_stated("He's 1.7 behind.", gap));
  EXPECT_TRUE(says_stated("O gap é 1,7.", gap));
  EXPECT_FALSE(says_stated("He's 11.7 behind, 1.75 to the next.", gap));
  const Stated place{"4", 4, {"4"}};
  EXPECT_TRUE(says_stated("You're P4 now.", place));
  EXPECT_FALSE(says_stated("Lap 1:04.2, P14.", place));
  const Stated laps{"onze", 11, {"onze", "11"}};
  EXPECT_TRUE(says_stated("Faltam onze voltas.", laps));
  EXPECT_TRUE(says_stated("Faltam 11 voltas.", laps));
  EXPECT_FALSE(says_stated("Faltam onzevoltas, 1:11.2.", laps));
  EXPECT_TRUE(backs("1:32.4", 92.4));
  EXPECT_TRUE(backs("4", 4));
  EXPECT_FALSE(backs("Kenji Mori", 4));
  EXPECT_FALSE(backs("2.1", 4));
}

}  // namespace
}  // namespace wendivalo::engine
