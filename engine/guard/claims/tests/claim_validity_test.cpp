#include "engine/guard/claims/claim_validity.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

using K = LineClaimKind;
using E = ClaimEndEvent;

constexpr std::uint8_t code(K kind) { return static_cast<std::uint8_t>(kind); }
constexpr std::uint8_t code(E event) { return static_cast<std::uint8_t>(event); }

ClaimChangeTimes never() {
  ClaimChangeTimes times;
  times.fill(kNeverChanged);
  return times;
}

ClaimChangeTimes changed(E event, double at, ClaimChangeTimes times = never()) {
  times[code(event)] = at;
  return times;
}

struct ExpiryCase {
  std::string_view clause;
  double age;
  ClaimChangeTimes times;
  std::vector<ExpiredClaim> want;  // empty: kept
};

TEST(guard_validity_expired_kinds, cuts_the_first_expired_kind_life_before_events) {
  const double line_time = 100.0;
  const ExpiryCase cases[] = {
      // A life strictly exceeded.
      {"tyres are still cold", 45.0, never(), {}},
      {"tyres are still cold", 45.5, never(), {{code(K::tyre), kClaimOutlived}}},
      {"box box box", 30.0, never(), {}},
      {"box box box", 30.1, never(), {{code(K::box), kClaimOutlived}}},
      {"no damage", 60.0, never(), {}},
      {"no damage", 60.5, never(), {{code(K::car_fine), kClaimOutlived}}},
      // Events strictly after the line's time, in the table's order.
      {"closing", 1.0, changed(E::lap, 100.0), {}},
      {"closing", 1.0, changed(E::lap, 100.2), {{code(K::trend), code(E::lap)}}},
      {"closing",
       1.0,
       changed(E::order, 101.0, changed(E::lap, 100.2)),
       {{code(K::trend), code(E::order)}}},
      // A car said fine meets damage before the pits.
      {"no damage",
       1.0,
       changed(E::pit, 101.0, changed(E::damage, 102.0)),
       {{code(K::car_fine), code(E::damage)}}},
      // The life is tested before the events.
      {"box box box", 31.0, changed(E::pit, 101.0), {{code(K::box), kClaimOutlived}}},
      // Only the first expired kind, in the kinds' order, is logged.
      {"out of reach on cold tyres",
       1.0,
       changed(E::damage, 101.0),
       {{code(K::tyre), code(E::damage)}}},
      {"out of reach on cold tyres", 1.0, changed(E::pit, 101.0), {{code(K::reach), code(E::pit)}}},
      // Gap, place and fight claims are never cut here.
      {"he's 1.5 ahead", 500.0, changed(E::order, 200.0), {}},
      {"P3", 500.0, changed(E::order, 200.0), {}},
      {"attack now", 500.0, changed(E::order, 200.0), {}},
      {"nice work", 500.0, changed(E::order, 200.0), {}},
      // A line time after now never outlives a life; events still end it.
      {"tyres are still cold", -50.0, never(), {}},
      {"tyres are still cold", -50.0, changed(E::pit, 100.5), {{code(K::tyre), code(E::pit)}}},
  };
  for (const ExpiryCase& c : cases) {
    std::vector<ExpiredClaim> log;
    ValidityContext context{.portuguese = false,
                            .age = c.age,
                            .log = log,
                            .change_times = c.times,
                            .line_time = line_time};
    EXPECT_EQ(guard_validity_expired_kinds(context, c.clause), !c.want.empty()) << c.clause;
    EXPECT_EQ(log, c.want) << c.clause << " at " << c.age;
  }
  std::vector<ExpiredClaim> log;
  ValidityContext context{.age = 0, .log = log, .change_times = never(), .line_time = 0};
  EXPECT_TRUE(guard_validity_expired_kinds(context, ""));
  EXPECT_TRUE(log.empty());
}

TEST(claim_validity_table, holds_each_kinds_life_and_events) {
  const auto& table = claim_validity_table();
  EXPECT_FALSE(table[code(K::gap)].life_s);
  EXPECT_FALSE(table[code(K::fight)].life_s);
  EXPECT_EQ(table[code(K::car_fine)].life_s, 60.0);
  const std::vector<E> car_fine(table[code(K::car_fine)].ending_events.begin(),
                                table[code(K::car_fine)].ending_events.end());
  EXPECT_EQ(car_fine, (std::vector<E>{E::damage, E::pit}));
  const std::vector<E> box(table[code(K::box)].ending_events.begin(),
                           table[code(K::box)].ending_events.end());
  EXPECT_EQ(box, (std::vector<E>{E::pit, E::damage, E::flag}));
}

TEST(guard_filter_sentences_by_age, cuts_clauses_and_then_names_left_alone) {
  const std::string_view drivers = "Ana Souza\nBruno Lima";
  // Nothing expired: the text comes back, a lone surname included.
  ValidityFiltered kept = guard_filter_sentences_by_age("Souza. Tyres are still cold.", false, 100,
                                                        110, never(), drivers);
  EXPECT_TRUE(kept.expired.empty());
  EXPECT_EQ(kept.text, "Souza. Tyres are still cold.");

  // After a cut the name left on its own goes too.
  ValidityFiltered cut = guard_filter_sentences_by_age("Souza. Tyres are still cold, keep it tidy.",
                                                       false, 100, 150, never(), drivers);
  EXPECT_EQ(cut.expired, (std::vector<ExpiredClaim>{{code(K::tyre), kClaimOutlived}}));
  EXPECT_EQ(cut.text, "Keep it tidy.");

  // Every clause cut: empty text, the first entry decides the wording.
  ValidityFiltered all = guard_filter_sentences_by_age("Box box box. He's closing.", false, 100,
                                                       131, changed(E::lap, 120), drivers);
  EXPECT_EQ(all.text, "");
  EXPECT_EQ(all.expired, (std::vector<ExpiredClaim>{{code(K::box), kClaimOutlived},
                                                    {code(K::trend), kClaimOutlived}}));
  ValidityFiltered mixed = guard_filter_sentences_by_age(
      "He's closing. Box box box. Keep it tidy.", false, 100, 125, changed(E::pit, 110), drivers);
  EXPECT_EQ(mixed.expired, (std::vector<ExpiredClaim>{{code(K::trend), kClaimOutlived},
                                                      {code(K::box), code(E::pit)}}));
  EXPECT_EQ(mixed.text, "Keep it tidy.");
}

TEST(guard_filter_sentences_by_age, a_fresh_line_is_cut_as_one_whose_claims_outlive_nothing) {
  // A line just made, with no event since, is not read for its kinds; it
  // must come back as a line read in full whose claims cannot expire (gap,
  // place and fight claims have no life), empty clauses cut alike.
  const std::string_view texts[] = {
      "Gap is 1.2,, push now.",
      "P4 , hold him off.",
      "Attack him;  , he is slow.",
      "  ",
      "Keep it tidy.",
  };
  for (const std::string_view text : texts) {
    const ValidityFiltered fresh = guard_filter_sentences_by_age(text, false, 100, 100, never(), "");
    const ValidityFiltered read = guard_filter_sentences_by_age(text, false, 100, 600, never(), "");
    EXPECT_EQ(fresh.text, read.text) << text;
    EXPECT_TRUE(fresh.expired.empty()) << text;
    EXPECT_TRUE(read.expired.empty()) << text;
  }
  // An event after the line's time still cuts a young line's claim.
  const ValidityFiltered boxed = guard_filter_sentences_by_age(
      "Box box box. Keep it tidy.", false, 100, 101, changed(E::pit, 100.5), "");
  EXPECT_EQ(boxed.text, "Keep it tidy.");
  EXPECT_EQ(boxed.expired, (std::vector<ExpiredClaim>{{code(K::box), code(E::pit)}}));
}

TEST(guard_claim_change_times, reads_the_five_times_in_event_order) {
  GuardState state = guard_state_new(false);
  state.order_changed_at = 1;
  state.lap_change_mark = 2;
  state.pit_changed_at = 3;
  state.damage_changed_at = 4;
  state.flag_changed_at = 5;
  EXPECT_EQ(guard_claim_change_times(state), (ClaimChangeTimes{1, 2, 3, 4, 5}));
  EXPECT_EQ(guard_claim_change_times(guard_state_new(false)), never());
  QueuedLine line;
  line.facts_at = 7.0;
  line.made_at = 9.0;
  EXPECT_EQ(queued_line_time(line), 7.0);
  line.facts_at.reset();
  EXPECT_EQ(queued_line_time(line), 9.0);
}

}  // namespace
}  // namespace wendivalo::engine
