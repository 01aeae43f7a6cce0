/*
 * Checks that a DerivedKept store, handed from one moment's facts to the next, saves work without
 * changing an answer. Each step builds one DerivedFacts with the store and a fresh one without it
 * over the same facts, and the two must agree. Views are compared by address as well, because a
 * kept part has to point into the current facts and not into those it was first made from. The
 * addresses of the kept parts then tell whether a part was taken again or made anew.
 */
#include "engine/guard/text/derived_kept.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/guard/claims/claim_context.h"
#include "engine/guard/text/derived_facts.h"

namespace wendivalo::engine {
namespace {

// One step of a race as the engineer's facts give it.
Facts kept_field_step() {
  // A row of field_gaps is name, gap, class and class place, parted by tabs. Cars in front have a
  // negative gap there, as Kim Tavares with -1.2, while gap_ahead gives the same distance without
  // a sign.
  return {
      {"drivers", "Ana Souza\nKim Tavares\nRui Lind\nBo Ekker"},
      {"rivals", "Kim Tavares\nRui Lind"},
      {"driver_ahead", "Kim Tavares"},
      {"driver_behind", "Rui Lind"},
      {"leader_driver", "Bo Ekker"},
      {"field_gaps", "Bo Ekker\t-12.4\tGT3\t1\nKim Tavares\t-1.2\tGT3\t2\nRui Lind\t0.9\tGT3\t4"},
      {"gap_ahead", "1.2"},
      {"gap_behind", "0.9"},
      {"last_lap", "1:48.2"},
      {"class_place", "3"},
      {"classes", "GT3\nLMP2"},
      {"corners", "T1\nT3-5 Esses"}};
}

auto kept_rival_fields(const ClaimRival& rival) {
  return std::tuple(rival.name, rival.key, rival.place_known, rival.place, rival.listed,
                    rival.side);
}

void expect_kept_rivals(const std::vector<ClaimRival>& got, const std::vector<ClaimRival>& want) {
  // A failed ASSERT leaves this helper but not the test that called it, so the checks after the
  // call still run.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(kept_rival_fields(got[i]), kept_rival_fields(want[i]));
}

void expect_kept_car_names(const CarNames& got, const CarNames& want) {
  EXPECT_EQ(got.role_surnames, want.role_surnames);
  EXPECT_EQ(got.role_labels, want.role_labels);
  EXPECT_EQ(got.other_surnames, want.other_surnames);
}

// Compares index, text and number with a fresh reading, then makes sure that each text lies in the
// given facts. Index and number may come from an earlier step, but the view must be set anew,
// since the older facts may be gone by then.
void expect_kept_numbers(std::span<const NumericFact> got, std::span<const NumericFact> want,
                         const Facts& facts) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].index, want[i].index);
    EXPECT_EQ(got[i].value, want[i].value);
    EXPECT_EQ(got[i].number, want[i].number);
    // The value is the facts' own text, not the store's copy of an older one.
    const bool in_facts = std::any_of(facts.begin(), facts.end(), [&](const auto& fact) {
      // The address is compared because equal bytes prove nothing here: a lap time of 1:48.2 in
      // two steps running looks the same in the old facts and the new.
      return fact.second.data() == got[i].value.data();
    });
    EXPECT_TRUE(in_facts) << got[i].value;
  }
}

// The same views of the same facts, not only the same bytes.
bool same_view(std::string_view a, std::string_view b) {
  // Empty views must agree in their place too, so the empty lines of a driver list are checked
  // like the rest.
  return a.data() == b.data() && a.size() == b.size();
}

// Both arguments must stand over the same Facts object, or the address checks would fail even for
// equal text. Everything is asked of derived here, so the call also fills the store with the parts
// made from drivers, which the caller looks at afterwards.
void expect_kept_driver_list(const DerivedFacts& derived, const DerivedFacts& fresh) {
  const std::span<const NameRow> rows = derived_driver_rows(derived);
  const std::span<const NameRow> want = derived_driver_rows(fresh);
  ASSERT_EQ(rows.size(), want.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_TRUE(same_view(rows[i].piece, want[i].piece)) << want[i].piece;
    EXPECT_TRUE(same_view(rows[i].line, want[i].line)) << want[i].line;
    EXPECT_TRUE(same_view(rows[i].surname, want[i].surname)) << want[i].surname;
    EXPECT_TRUE(same_view(rows[i].first, want[i].first)) << want[i].first;
    EXPECT_EQ(std::tuple(rows[i].surname_chars, rows[i].first_chars, rows[i].ascii),
              std::tuple(want[i].surname_chars, want[i].first_chars, want[i].ascii));
  }
  const std::span<const LoweredSurname> surnames = derived_driver_surnames(derived);
  const std::span<const LoweredSurname> want_surnames = derived_driver_surnames(fresh);
  ASSERT_EQ(surnames.size(), want_surnames.size());
  // Lower-case forms are texts made from the names and not views of the facts, so their content is
  // compared and not their address.
  for (std::size_t i = 0; i < surnames.size(); ++i)
    EXPECT_EQ(std::tuple(surnames[i].lower, surnames[i].other_same_length, surnames[i].lower_chars),
              std::tuple(want_surnames[i].lower, want_surnames[i].other_same_length,
                         want_surnames[i].lower_chars));
  const DriverWords& words = derived_driver_words(derived);
  const DriverWords& want_words = derived_driver_words(fresh);
  ASSERT_EQ(words.words.size(), want_words.words.size());
  // The words are views, and the ranges in named count on their order, so both are checked.
  for (std::size_t i = 0; i < words.words.size(); ++i)
    EXPECT_TRUE(same_view(words.words[i], want_words.words[i])) << want_words.words[i];
  EXPECT_EQ(words.named, want_words.named);
  const std::span<const ShortSurname> shorts = derived_short_surnames(derived);
  const std::span<const ShortSurname> want_shorts = derived_short_surnames(fresh);
  ASSERT_EQ(shorts.size(), want_shorts.size());
  for (std::size_t i = 0; i < shorts.size(); ++i) {
    EXPECT_TRUE(same_view(shorts[i].full_name, want_shorts[i].full_name));
    EXPECT_TRUE(same_view(shorts[i].surname, want_shorts[i].surname));
    EXPECT_EQ(shorts[i].surname_lower, want_shorts[i].surname_lower);
  }
  const LongNameWords& long_words = derived_long_name_words(derived);
  const LongNameWords& want_long = derived_long_name_words(fresh);
  ASSERT_EQ(long_words.words.size(), want_long.words.size());
  for (std::size_t i = 0; i < long_words.words.size(); ++i) {
    EXPECT_TRUE(same_view(long_words.words[i], want_long.words[i])) << want_long.words[i];
    EXPECT_EQ(long_name_lower(long_words, i), long_name_lower(want_long, i));
  }
  EXPECT_EQ(long_words.ascii, want_long.ascii);
  // A span has no comparison of its own, so the texts are copied into vectors that EXPECT_EQ can
  // compare and print.
  const auto texts = [](std::span<const std::string> list) {
    return std::vector<std::string>(list.begin(), list.end());
  };
  EXPECT_EQ(texts(derived_driver_lines_lower(derived)), texts(derived_driver_lines_lower(fresh)));
  EXPECT_EQ(texts(derived_driver_firsts_lower(derived)), texts(derived_driver_firsts_lower(fresh)));
  EXPECT_EQ(texts(derived_lowercase_surnames(derived)), texts(derived_lowercase_surnames(fresh)));
  EXPECT_EQ(texts(derived_named_surnames(derived)), texts(derived_named_surnames(fresh)));
  // Class and corner words come from other facts than drivers. They are checked here at every step
  // although no flag in the table says whether they were kept.
  EXPECT_EQ(texts(derived_class_words(derived)), texts(derived_class_words(fresh)));
  EXPECT_EQ(texts(derived_corner_words(derived)), texts(derived_corner_words(fresh)));
  // The labels view the step's own facts.
  const std::span<const std::string_view> labels = derived_labels(derived);
  const std::span<const std::string_view> want_labels = derived_labels(fresh);
  ASSERT_EQ(labels.size(), want_labels.size());
  for (std::size_t i = 0; i < labels.size(); ++i)
    EXPECT_TRUE(same_view(labels[i], want_labels[i])) << want_labels[i];
}

// Steps over one store, each a change from the step before: whether the car
// names and the claim rivals are taken again or made anew, and that they are
// always what the step's own facts give.
TEST(derived_kept, parts_are_taken_again_only_while_their_texts_stay_the_same) {
  struct Step {
    std::string_view what;
    std::function<void(Facts&)> change;
    // The car names hang on drivers, rivals and the three role cars. A change in any of these
    // makes them anew; gaps, lap times, classes and corners do not.
    bool car_names_kept;
    // The rivals hang on the names too, and on the class places in field_gaps. The leader is not
    // among their texts: when leader_driver goes, the car names are made anew and the rivals are
    // kept.
    bool rivals_kept;
    bool drivers_kept;  // the rows, surnames and words of `drivers`
  };
  // The changes add up: each step works on the facts the step before left behind, so moving or
  // removing a row alters what the later ones mean. The flags compare with the step just before,
  // not with any earlier one, so a list that changes and then changes back is made anew both
  // times.
  const Step steps[] = {
      {"the first step", [](Facts&) {}, false, false, false},
      {"the same facts again", [](Facts&) {}, true, true, true},
      {"gaps and lap times move",
       [](Facts& f) {
         // The gaps in field_gaps move, but the names and the class places 1, 2 and 4 stay. That
         // is enough for the rivals to be kept, although the text of the fact is a new one.
         f["gap_ahead"] = "1.1";
         f["last_lap"] = "1:47.9";
         f["field_gaps"] =
             "Bo Ekker\t-12.9\tGT3\t1\nKim Tavares\t-1.1\tGT3\t2\nRui Lind\t1.3\tGT3\t4";
       },
       true, true, true},
      {"a fact of no part comes and goes",
       [](Facts& f) {
         f["fuel_laps"] = "12.5";
         f.erase("class_place");
       },
       true, true, true},
      {"a class place moves", [](Facts& f) { f["field_gaps"] = "Kim Tavares\t-1.1\tGT3\t3"; }, true,
       false, true},
      {"a class and a corner are renamed",
       [](Facts& f) {
         // The labels, class words and corner words must follow this change while the three
         // flagged parts stay as they are.
         f["classes"] = "GT4\nLMP2\nHypercar";
         f["corners"] = "T1\nT3-6 Esses";
       },
       true, true, true},
      {"a place no row reads comes with a row of no class place",
       [](Facts& f) { f["field_gaps"] += "\nMax Holt\t3.2\tGT3"; }, true, true, true},
      {"a class place row names another car",
       [](Facts& f) { f["field_gaps"] = "Kim Tavar\t-1.1\tGT3\t3"; }, true, false, true},
      {"and back", [](Facts& f) { f["field_gaps"] = "Kim Tavares\t-1.1\tGT3\t3"; }, true, false,
       true},
      {"a corner gets a long name and loses it again",
       [](Facts& f) { f["corners"] = "T1 Ümlaut Curva\nT3-6 Esses"; }, true, true, true},
      {"then its first name", [](Facts& f) { f["corners"] = "T1\nT3-6 Esses"; }, true, true, true},
      {"a car passes another",
       [](Facts& f) { f["drivers"] = "Kim Tavares\nAna Souza\nRui Lind\nBo Ekker"; }, false, false,
       false},
      {"and is passed back",
       [](Facts& f) { f["drivers"] = "Ana Souza\nKim Tavares\nRui Lind\nBo Ekker"; }, false, false,
       false},
      {"a car number ends a driver's row",
       [](Facts& f) { f["drivers"] = "Ana Souza\nKim Tavares #27\nRui Lind\nBo Ekker"; }, false,
       false, false},
      {"a driver is renamed",
       [](Facts& f) { f["drivers"] = "Ana Souza\nKim Tavares\nRui Lindqvist\nBo Ekker"; }, false,
       false, false},
      {"a car is added to the rivals",
       [](Facts& f) { f["rivals"] = "Kim Tavares\nRui Lind\nMax Holt"; }, false, false, true},
      {"the car ahead changes", [](Facts& f) { f["driver_ahead"] = "Bo Ekker"; }, false, false,
       true},
      {"a role car goes", [](Facts& f) { f.erase("leader_driver"); }, false, true, true},
      {"names not plain ASCII, blank lines, a carriage return",
       [](Facts& f) { f["drivers"] = "Émile ÇAVA\r\nİlker Şahin\n\n  \nBo Ekker\nRui\tLind\n"; },
       false, false, false},
      {"then only a gap moves", [](Facts& f) { f["gap_ahead"] = "0.8"; }, true, true, true},
      {"those lines in another order",
       [](Facts& f) { f["drivers"] = "Bo Ekker\n\nİlker Şahin\nÉmile ÇAVA\r\nRui\tLind\n  \n"; },
       false, false, false},
      {"another field altogether",
       [](Facts& f) {
         // The whole map is replaced, so facts not listed here, such as field_gaps and classes,
         // are gone from now on.
         f = {{"drivers", "Lia Moss\nOtto Brandt\nPedro Vaz"},
              {"rivals", "Otto Brandt"},
              {"driver_ahead", "Otto Brandt"},
              {"gap_ahead", "2.0"}};
       },
       false, false, false},
      {"no names at all",
       [](Facts& f) {
         // Going from names to no names is a change like any other, so nothing may be kept from
         // the field before. The next step moves just the gap, and then all three are kept.
         f = {{"gap_ahead", "2.0"}};
       },
       false, false, false},
      {"still no names", [](Facts& f) { f["gap_ahead"] = "2.1"; }, true, true, true},
  };
  // The store lives outside the loop, longer than any of the DerivedFacts that use it; that is
  // what carries parts from step to step.
  DerivedKept kept;
  Facts facts = kept_field_step();
  // These hold the addresses seen in the step before. They are compared and not read through, and
  // they start as null, so the first step counts as made anew.
  const CarNames* car_names = nullptr;
  const std::vector<ClaimRival>* rivals = nullptr;
  const void* driver_rows = nullptr;
  const void* driver_words = nullptr;
  const void* driver_surnames = nullptr;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(facts);
    // A new moment's facts, as the engineer builds them: other storage.
    const Facts now = facts;
    const DerivedFacts derived{now, &kept};
    // Without a store everything is worked out from these facts alone, which makes this the
    // measure for derived.
    const DerivedFacts fresh{now};
    const CarNames& names = derived_car_names(derived);
    const std::vector<ClaimRival>& listed = derived_claim_rivals(derived);
    expect_kept_car_names(names, derived_car_names(fresh));
    expect_kept_rivals(listed, derived_claim_rivals(fresh));
    expect_kept_numbers(derived_numeric_facts(derived), derived_numeric_facts(fresh), now);
    expect_kept_driver_list(derived, fresh);
    // The store is looked at after the calls above, since asking is what fills it, and before the
    // addresses below are replaced by those of this step.
    EXPECT_EQ(kept.driver_rows.get() == driver_rows, step.drivers_kept);
    EXPECT_EQ(kept.driver_words.get() == driver_words, step.drivers_kept);
    EXPECT_EQ(kept.driver_surnames.made.get() == driver_surnames, step.drivers_kept);
    driver_rows = kept.driver_rows.get();
    driver_words = kept.driver_words.get();
    driver_surnames = kept.driver_surnames.made.get();
    // The same address means the object of the step before was handed out again. The content was
    // compared above, so a part kept by mistake fails there and one made anew without need fails
    // here.
    EXPECT_EQ(&names == car_names, step.car_names_kept);
    EXPECT_EQ(&listed == rivals, step.rivals_kept);
    car_names = &names;
    rivals = &listed;
  }
}

// Two fields judged in turn over one store: each step gets its own field's
// names, never those kept from the other.
TEST(derived_kept, never_gives_another_fields_names) {
  const Facts first = kept_field_step();
  // The lambda is called on the spot so that second can be const. One driver gets a single letter
  // more in all three facts changed here: a close match is the case where a kept name could most
  // easily slip through.
  const Facts second = [] {
    Facts facts = kept_field_step();
    facts["drivers"] = "Ana Souza\nKim Tavares\nRui Lindh\nBo Ekker";
    facts["rivals"] = "Kim Tavares\nRui Lindh";
    facts["driver_behind"] = "Rui Lindh";
    return facts;
  }();
  DerivedKept kept;
  // The store sees first, second, first, second and so on, so after the opening step each one
  // meets parts made for the other field.
  for (int round = 0; round < 3; ++round) {
    for (const Facts* facts : {&first, &second}) {
      const DerivedFacts derived{*facts, &kept};
      const DerivedFacts fresh{*facts};
      expect_kept_car_names(derived_car_names(derived), derived_car_names(fresh));
      expect_kept_rivals(derived_claim_rivals(derived), derived_claim_rivals(fresh));
    }
  }
}

// The surnames asked first, before anything reads the rows, as the field is
// passed through and comes back: always those the step's own facts give.
TEST(derived_kept, lowercase_surnames_follow_the_field_whatever_order_it_comes_in) {
  // An entry of nullopt leaves the drivers fact out, while "" gives the fact with no text. The
  // same lines come back in other orders, with a return before the last feed or at the very end,
  // so a surname kept for a line has to be found by its text and not by its place.
  const std::optional<std::string_view> fields[] = {
      "Ana Souza\nKim Tavares\nRui Lind",
      "Kim Tavares\nAna Souza\nRui Lind",
      "Ana Souza\nKim Tavares\nRui Lind",
      "Émile ÇAVA\r\nİlker Şahin\n\n  \nRui\tLind\n",
      "Rui\tLind\nİlker Şahin\n\nÉmile ÇAVA\r\n  \n",
      "Rui\tLind\nİlker Şahin\n\nÉmile ÇAVA\r",
      std::nullopt,
      "Ana Souza\nKim Tavares #27\nRui Lind",
      "",
      "Ana Souza\nKim Tavares\nRui Lind",
  };
  DerivedKept kept;
  // In the second round the store has already met every field, so the answers can come from kept
  // surnames where the first round had to make them.
  for (int round = 0; round < 2; ++round) {
    for (const std::optional<std::string_view>& drivers : fields) {
      SCOPED_TRACE(drivers.value_or("(none)"));
      Facts facts = {{"gap_ahead", "1.2"}};
      if (drivers) facts["drivers"] = std::string(*drivers);
      const DerivedFacts derived{facts, &kept};
      const DerivedFacts fresh{facts};
      // Nothing else is asked of derived before this, so the surnames cannot lean on rows that an
      // earlier call worked out.
      const std::span<const std::string> got = derived_lowercase_surnames(derived);
      const std::span<const std::string> want = derived_lowercase_surnames(fresh);
      EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()),
                std::vector<std::string>(want.begin(), want.end()));
    }
  }
  // The comparisons above would also pass if nothing were ever kept; this shows that the store did
  // take in surnames by line.
  EXPECT_FALSE(kept.lowercase_surname_of_line.empty());
}

TEST(derived_kept, numbers_follow_the_values_whatever_order_the_facts_come_in) {
  DerivedKept kept;
  // The same keys in another order, values that read as numbers and some
  // that do not, a value that changes while its place stays.
  const std::vector<std::vector<std::pair<std::string, std::string>>> steps = {
      {{"gap_ahead", "1.2"}, {"last_lap", "1:48.2"}, {"drivers", "Ana Souza"}, {"tread_pct", "78"}},
      {{"gap_ahead", "1.4"}, {"last_lap", "1:48.2"}, {"drivers", "Ana Souza"}, {"tread_pct", "x"}},
      {{"tread_pct", "77"}, {"drivers", "Ana Souza"}, {"gap_ahead", "1.4"}},
      {{"gap_behind", "0.3"}, {"gap_ahead", "1.4"}, {"last_lap", "1:47.0"}},
      // The keys of the step before in the same order: their places are taken again.
      {{"gap_behind", "0.5"}, {"gap_ahead", "1.4"}, {"last_lap", "1:46.8"}},
      {{"gap_behind", "0.5"}, {"gap_ahead", "n/a"}, {"last_lap", "1:46.8"}},
      // One key renamed in its place.
      {{"gap_behind", "0.5"}, {"drivers", "1.4"}, {"last_lap", "1:46.8"}},
  };
  // In the last step drivers stands where gap_ahead stood. A store that went by place alone would
  // give its 1.4 as the gap ahead. In the steps before, "x" and "n/a" stand where a number was, so
  // an old number must not outlive its text.
  for (const auto& step : steps) {
    Facts facts;
    // The facts are filled in the order the step lists them, since that order is part of what is
    // tested.
    for (const auto& [key, value] : step) facts.emplace(key, value);
    const DerivedFacts derived{facts, &kept};
    // The unnamed DerivedFacts lives until the end of this statement, so the span taken from it
    // stays valid during the call.
    expect_kept_numbers(derived_numeric_facts(derived), derived_numeric_facts(DerivedFacts{facts}),
                        facts);
  }
}

}  // namespace
}  // namespace wendivalo::engine
