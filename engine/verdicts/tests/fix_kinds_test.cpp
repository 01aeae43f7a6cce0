/*
 * Checks how coaching text and stored kind names turn into lists of FixKind. Free text in English
 * or Portuguese goes through digest_read_the_data_kinds, which finds fixed phrases as well as
 * pedal words followed by a direction word. Comma-separated names go through collect_kind_codes,
 * and tab-separated corner lines through corner_fix_line_parse, which adds the loss and the spin
 * mark from the facts. Lists are compared as joined names, so order and repeats matter. The tests
 * for pedal words install the switch "ptt.read_the_data" themselves.
 */
#include "engine/verdicts/fix_kinds.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using K = FixKind;

// "brake_later, exit" so a failing row reads plainly.
std::string names(const std::vector<FixKind>& kinds) {
  // An empty list gives "", so a text that asks for nothing is compared like every other row.
  std::string out;
  for (FixKind k : kinds) {
    if (!out.empty()) out += ", ";
    out += fix_kind_name(k);
  }
  return out;
}

struct Case {
  std::string_view text;
  std::vector<FixKind> kinds;
};

// Uses EXPECT rather than ASSERT, so one failing text, printed after the two lists, does not hide
// the rows behind it.
void expect_kinds(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(names(digest_read_the_data_kinds(c.text)), names(c.kinds)) << c.text;
  }
}

TEST(fix_kinds, names_and_codes_round_trip) {
  // The codes have to run from 0 without a gap, since each one below fix_kind_count must give a
  // kind that survives the trip through both its code and its name.
  for (std::uint8_t code = 0; code < fix_kind_count; ++code) {
    const std::optional<FixKind> kind = fix_kind_from_code(code);
    ASSERT_TRUE(kind);
    EXPECT_EQ(fix_kind_code(*kind), code);
    EXPECT_EQ(read_data_kind_from_name(fix_kind_name(*kind)), kind);
  }
  EXPECT_EQ(fix_kind_name(K::throttle_sooner), "throttle_sooner");
  // Together with the loop above this holds fix_kind_count to 7 at most; a further kind would take
  // code 7 and fail here.
  EXPECT_EQ(fix_kind_from_code(7), std::nullopt);
  // Names match exactly: a capital, a trailing space, a hyphen for the underscore or only the
  // start of a name is refused.
  for (std::string_view bad : {"", "Exit", "exit ", "brake-later", "brake"}) {
    EXPECT_EQ(read_data_kind_from_name(bad), std::nullopt) << bad;
  }
}

TEST(digest_read_the_data_kinds, finds_the_phrases_in_table_order) {
  // The order of the result does not follow the text: "alivia o freio" before or after "acelera
  // com calma" gives less_pressure first both times. Capitals are ignored, accented ones included,
  // as "MENOS PRESSÃO" shows.
  expect_kinds({
      {"", {}},
      {"Brake at your marker into T1", {K::brake_earlier}},
      {"Antecipa a freada no S", {K::brake_earlier}},
      {"Brake deeper", {K::brake_later}},
      {"ATRASA A FREADA", {K::brake_later}},
      {"Less pressure on the first hit", {K::less_pressure}},
      {"MENOS PRESSÃO no pedal", {K::less_pressure}},
      {"alivia o freio e acelera com calma", {K::less_pressure, K::smoother}},
      {"acelera com calma e alivia o freio", {K::less_pressure, K::smoother}},
      {"Sai mais rápido da curva", {K::exit}},
      {"Dosa o pé na saída", {K::smoother}},
      {"Feed the throttle, cleaner exit", {K::exit, K::smoother}},
      // The exit phrase keeps "more speed" from counting on its own.
      {"mais velocidade na saída", {K::exit}},
      {"More speed on the exit", {K::exit}},
      {"more speed through there", {K::more_speed}},
      {"Mais velocidade no meio", {K::more_speed}},
      {"on your marker and brake deeper", {K::brake_earlier, K::brake_later}},
  });
}

TEST(digest_read_the_data_kinds, reads_pedal_and_direction_words) {
  InstalledSwitches on{{"ptt.read_the_data", true}};
  // A pedal word waits for a direction word, and the two together give the kind. "depois" is
  // stricter than "later": it counts right after the pedal word or after "bem", but not in "freia
  // na curva depois". There is no kind for a later throttle, so "throttle later" gives nothing.
  // Kinds found this way follow the text, so "brake later and brake earlier" gives brake_later
  // first, and a repeated kind is listed once.
  expect_kinds({
      {"brake a little later", {K::brake_later}},
      {"Brake later.", {K::brake_later}},
      {"freia mais tarde", {K::brake_later}},
      {"freia depois", {K::brake_later}},
      {"freia bem depois", {K::brake_later}},
      {"freia na curva depois", {}},
      {"freia antes", {K::brake_earlier}},
      {"freie um pouco mais cedo", {K::brake_earlier}},
      {"brake sooner", {K::brake_earlier}},
      {"acelera antes", {K::throttle_sooner}},
      {"pick up the throttle sooner", {K::throttle_sooner}},
      {"Power earlier!", {K::throttle_sooner}},
      {"throttle later", {}},
      {"gás bem depois", {}},
      // Negated pedal words and past braking ask for nothing.
      {"don't brake later", {}},
      {"Não freia antes", {}},
      {"never brake earlier", {}},
      {"I braked later there", {}},
      {"você freou cedo", {}},
      // A negated pedal word leaves the earlier pending pedal in place.
      {"brake not brake later", {K::brake_later}},
      // Punctuation at a token's end clears the pending pedal.
      {"brake earlier, then throttle sooner", {K::brake_earlier, K::throttle_sooner}},
      {"brake, then later", {}},
      {"throttle; sooner", {}},
      {"freia: depois", {}},
      // The direction word counts up to six tokens after the pedal word.
      {"brake one two three four five later", {K::brake_later}},
      {"brake one two three four five six later", {}},
      // Trimming: quotes and brackets around words do not hide them.
      {"\"brake\" (later)", {K::brake_later}},
      // Only ":", ";", "," and "." end a clause.
      {"freia… depois", {K::brake_later}},
      {"brake later and brake earlier", {K::brake_later, K::brake_earlier}},
      {"brake later and brake later", {K::brake_later}},
  });
}

TEST(digest_read_the_data_kinds, numbers_units_and_placeholders_keep_words_close_with_the_switch) {
  struct Row {
    std::string_view text;
    std::vector<FixKind> on, off;
  };
  // With the switch on, numbers, units and placeholders between the pedal word and "depois" or
  // "antes" are passed over, so "freia 10 metros depois" still reads as close. With it off they
  // separate the words and the row gives nothing. "later" has no such need for closeness, so
  // "brake 10 m later" is the same both ways.
  const Row rows[] = {
      {"brake 10 m later", {K::brake_later}, {K::brake_later}},
      {"freia 10 metros depois", {K::brake_later}, {}},
      {"freia {corner_1_delta} depois", {K::brake_later}, {}},
      {"acelera 0,2s antes", {K::throttle_sooner}, {}},
      {"freia m depois", {K::brake_later}, {}},
      // A closeness word right before "depois" needs no switch.
      {"freia 10 metros bem depois", {K::brake_later}, {K::brake_later}},
  };
  for (bool on : {true, false}) {
    InstalledSwitches switches{{"ptt.read_the_data", on}};
    for (const Row& row : rows) {
      EXPECT_EQ(names(digest_read_the_data_kinds(row.text)), names(on ? row.on : row.off))
          << row.text << " switch " << on;
    }
  }
}

TEST(collect_kind_codes, reads_each_piece_untrimmed) {
  struct Row {
    std::string_view text;
    std::vector<FixKind> kinds;
  };
  // The space in "brake_later, exit" makes the second piece " exit", which is no kind name and is
  // dropped. Empty pieces are dropped too, while repeats stay: "exit,exit,,smoother," gives three
  // kinds.
  const Row rows[] = {
      {"brake_later,exit", {K::brake_later, K::exit}},
      {"brake_later, exit", {K::brake_later}},
      {"exit,exit,,smoother,", {K::exit, K::exit, K::smoother}},
      {"", {}},
      {",", {}},
      {"more_speed", {K::more_speed}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(names(collect_kind_codes(row.text)), names(row.kinds)) << row.text;
  }
}

TEST(corner_fix_line_parse, splits_the_fields_and_reads_the_loss_of_its_place) {
  // "corner_12_loss" sits beside "corner_1_loss" so that a mix-up of the two places would show,
  // and "lots" stands for a loss that cannot be read as a number.
  const Facts facts = {{"corner_1_loss", "0.4"},   {"corner_12_loss", "0.9"},
                       {"corner_2_loss", "lots"},  {"spin_corner", "Eau Rouge"}};

  std::optional<CornerFixLine> line = corner_fix_line_parse(0, "La Source\tT1\tbrake_later", facts);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, (CornerFixLine{"La Source", "T1", {K::brake_later}, false, 0.4}));

  // The index counts from 0 and the fact keys from 1, so index 11 reads "corner_12_loss", 0.9. The
  // fourth field, "extra", is ignored.
  line = corner_fix_line_parse(11, "Bus Stop\t18-19\tless_pressure,exit\textra", facts);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, (CornerFixLine{"Bus Stop", "18-19", {K::less_pressure, K::exit}, false, 0.9}));

  // Index 12 looks for "corner_13_loss", which the facts lack; the line is kept, just without a
  // loss.
  line = corner_fix_line_parse(12, "La Source\tT1\tbrake_later", facts);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->loss_s, std::nullopt);

  line = corner_fix_line_parse(1, "Pouhon\t10\tsmoother", facts);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->loss_s, std::nullopt);  // not a number

  // No valid kind: dropped, unless the corner is the spin corner.
  EXPECT_EQ(corner_fix_line_parse(2, "Pouhon\t10\tfaster", facts), std::nullopt);
  EXPECT_EQ(corner_fix_line_parse(2, "Pouhon\t10", facts), std::nullopt);
  EXPECT_EQ(corner_fix_line_parse(2, "", facts), std::nullopt);
  line = corner_fix_line_parse(2, "Eau Rouge\t2-4", facts);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, (CornerFixLine{"Eau Rouge", "2-4", {}, true, std::nullopt}));
  // Missing fields read as empty, and the loss is still looked up by place: index 0 gives 0.4.
  line = corner_fix_line_parse(0, "Eau Rouge", facts);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, (CornerFixLine{"Eau Rouge", "", {}, true, 0.4}));
  // The spin corner is matched with its capitals, so this line has neither a kind nor the spin
  // mark and is dropped.
  EXPECT_EQ(corner_fix_line_parse(0, "eau rouge", facts), std::nullopt);
}

TEST(facts_entry_owned, copies_a_present_fact) {
  const Facts facts = {{"gap_ahead", "1.2"}, {"empty", ""}};
  EXPECT_EQ(facts_entry_owned(facts, "gap_ahead"), (std::pair<std::string, std::string>{"gap_ahead", "1.2"}));
  // A fact with an empty value is still present, unlike a missing key, which gives nullopt.
  EXPECT_EQ(facts_entry_owned(facts, "empty"), (std::pair<std::string, std::string>{"empty", ""}));
  EXPECT_EQ(facts_entry_owned(facts, "gap_behind"), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine
