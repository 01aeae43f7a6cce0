#include "engine/guard/review/review_facts_source.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "engine/guard/grounding/placeholders.h"

namespace wendivalo::engine {
namespace {

constexpr std::array<std::string_view, 4> kFew{"class_place", "driver_ahead", "gap_ahead",
                                               "rivals"};

// Counts its builds; the whole facts hold more than the few.
struct Whole {
  Facts facts{{"class_place", "3"},    {"driver_ahead", "Ana Souza"}, {"gap_ahead", "1.2"},
              {"rivals", "Ana Souza"}, {"class_ahead", "Ana Souza"},  {"last_lap", "1:31.2"}};
  int builds = 0;
};

const Facts& build(void* context) {
  Whole& whole = *static_cast<Whole*>(context);
  ++whole.builds;
  return whole.facts;
}

TEST(review_facts_source, builds_the_whole_only_for_a_key_outside_the_few) {
  Whole whole;
  const Facts few{{"class_place", "3"},
                  {"driver_ahead", "Ana Souza"},
                  {"gap_ahead", "1.2"},
                  {"rivals", "Ana Souza"}};
  const ReviewFactsSource source{few, kFew, &build, &whole};
  struct Row {
    std::string_view text;
    bool few_fill;  // the few fill it as the whole would
    bool few_name;  // the few name its keys as the whole would
  };
  const Row rows[] = {
      {"P{class_place}, gap {gap_ahead}.", true, true},
      {"No placeholder.", true, true},
      {"Last lap {last_lap}.", false, false},
      // A radio name also reads class_ahead, which is not among these few.
      {"{driver_ahead} ahead.", false, true},
      {"{}", false, false},
      // Filling stops at a "{" left open; naming reads no key there either.
      {"P{class_place} {last_lap", true, true},
      {"P{class_place} {last_lap {gap_ahead}", false, true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(review_few_fill(source, row.text), row.few_fill) << row.text;
    EXPECT_EQ(review_few_name(source, row.text), row.few_name) << row.text;
    whole.builds = 0;
    const Facts& filling = review_facts_to_fill(source, row.text);
    EXPECT_EQ(whole.builds, row.few_fill ? 0 : 1) << row.text;
    EXPECT_EQ(fill_placeholders_from_facts(row.text, filling),
              fill_placeholders_from_facts(row.text, whole.facts))
        << row.text;
    EXPECT_EQ(template_split_at_brace(row.text, row.few_name ? few : whole.facts),
              template_split_at_brace(row.text, whole.facts))
        << row.text;
  }
}

// With the name lists among the few keys, a radio name asks for them and
// not for the whole facts.
TEST(review_facts_source, a_radio_name_asks_for_the_name_lists_alone) {
  struct Step {
    Whole whole;
    Facts few{{"driver_ahead", "Ana Souza"}};
    int names = 0;
  } step;
  constexpr std::array<std::string_view, 2> kDrivers{"driver_ahead", "driver_behind"};
  constexpr std::array<std::string_view, 2> kNames{"rivals", "class_ahead"};
  const ReviewFactsSource source{
      step.few,
      kDrivers,
      [](void* c) -> const Facts& { return build(&static_cast<Step*>(c)->whole); },
      &step,
      kNames,
      [](void* c) {
        Step& s = *static_cast<Step*>(c);
        ++s.names;
        s.few.emplace("rivals", "Ana Souza");
        s.few.emplace("class_ahead", "Ana Souza");
      }};
  EXPECT_EQ(fill_placeholders_from_facts("{driver_ahead} ahead.",
                                         review_facts_to_fill(source, "{driver_ahead} ahead.")),
            fill_placeholders_from_facts("{driver_ahead} ahead.", step.whole.facts));
  EXPECT_EQ(step.names, 1);
  EXPECT_EQ(step.whole.builds, 0);
  // No radio name: no lists. A decision naming a list reads the whole facts.
  (void)review_facts_to_fill(source, "Clear ahead.");
  EXPECT_EQ(step.names, 1);
  EXPECT_FALSE(review_few_name(source, "Behind {rivals}"));
}

TEST(review_facts_source, whole_facts_given_are_their_own_few) {
  const Facts facts{{"last_lap", "1:31.2"}};
  const ReviewFactsSource source = review_facts_whole(facts);
  EXPECT_TRUE(review_few_fill(source, "Last lap {last_lap}."));
  EXPECT_TRUE(review_few_name(source, "Last lap {last_lap}."));
  EXPECT_EQ(&review_facts_all(source), &facts);
}

}  // namespace
}  // namespace wendivalo::engine
