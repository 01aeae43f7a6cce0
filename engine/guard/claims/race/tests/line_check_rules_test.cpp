/*
 * Runs clause rules against tables of clauses, and passes some of them to advice_clause_filter to
 * see which text and log entries are left. A rule that answers true has its clause taken out by
 * the filter; the filter returns no text once nothing remains. Facts and switches decide many of
 * the answers, so they are set up before the call they are meant to affect.
 */
#include "engine/guard/claims/race/line_check_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/tests/phrase_books.h"
#include "engine/guard/text/clause_filter.h"

namespace wendivalo::engine {
namespace {

TEST(line_check_rules, a_practice_line_loses_its_place_clause_then_its_gap) {
  const Facts facts{{"session_kind", "practice"}};
  const LineCheckContext context{kEn, facts};
  // The rule returns a direction, while the filter needs yes or no: a gain and a loss both count
  // as a place change to cut.
  const auto place = [&](std::string_view c) {
    return advice_place_change_outside_race(c, kEn) != PlaceChange::neither;
  };
  const auto fight = [&](std::string_view c) { return advice_fight_outside_race(context, c); };
  const auto gap = [&](std::string_view c) { return advice_gap_outside_race(context, c); };
  // Each filter works on what the one before it left, and the chain ends as soon as one leaves no
  // text. The order shows in the log, since an entry holds the line as that filter received it.
  const auto run = [&](std::vector<GuardLogEntry>& log, std::string line) {
    std::optional<std::string> text = advice_clause_filter(log, 5, std::move(line), &kEn, place,
                                                           kPlaceChangeOutsideRace.drop_reason,
                                                           kPlaceChangeOutsideRace.cut_reason);
    if (text)
      text = advice_clause_filter(log, 5, std::move(*text), &kEn, fight,
                                  kFightOutsideRace.drop_reason, kFightOutsideRace.cut_reason);
    if (text)
      text = advice_clause_filter(log, 5, std::move(*text), &kEn, gap, kGapOutsideRace.drop_reason,
                                  kGapOutsideRace.cut_reason);
    return text;
  };

  std::vector<GuardLogEntry> log;
  // The place filter takes "Gained two places" and leaves "Gap closing.", which the gap filter
  // then drops whole. That is why the second log entry has a capital and a full stop the input
  // lacked.
  EXPECT_EQ(run(log, "Gained two places, gap closing"), std::nullopt);
  EXPECT_EQ(log, (std::vector<GuardLogEntry>{
                     {"Gained two places, gap closing", "place change cut: not a race", 5},
                     {"Gap closing.", "dropped: a gap on track outside a race", 5}}));

  log.clear();
  EXPECT_EQ(run(log, "Attack now, gap 1.2"), "Gap 1.2.");  // a bare number is no gap
  EXPECT_EQ(log, (std::vector<GuardLogEntry>{{"Attack now, gap 1.2", "fight cut: not a race", 5}}));
  log.clear();
  // Unlike the bare number above, a gap placeholder does count as a gap on track, so its clause
  // goes.
  EXPECT_EQ(run(log, "Keep going, {gap_behind} behind"), "Keep going.");
}

TEST(advice_place_change_outside_race, reads_gains_losses_orders_and_passes_of_a_car) {
  struct Row {
    const PhraseBook& book;
    std::string_view clause;
    bool no_pass_rule;
    bool pass_object;
    PlaceChange want;
  };
  using enum PlaceChange;
  // The Portuguese ban on passing needs nr.no_pass_rule, or its "ultrapass" reads as a gain. A ban
  // does not hide a real pass later in the same clause, and a clause with both a gain and a loss
  // comes out as neither. With s3.pass_object off, "Passou" followed by a car is not read as a
  // pass, yet "Você passou" still is.
  const Row rows[] = {
      {kEn, "No overtaking under the yellow", true, true, neither},
      {kEn, "No passing under the yellow", false, true, neither},
      {kPt, "Nada de ultrapassagem na amarela", true, true, neither},
      {kPt, "Nada de ultrapassagem na amarela", false, true, gained},  // "ultrapass"
      {kEn, "No overtaking, you passed him", true, true, gained},
      {kPt, "Passou o carro 7 na curva 3", true, true, gained},
      {kPt, "Passou o carro 7 na curva 3", true, false, neither},
      {kPt, "Boa. Passou a Ferrari!", true, true, gained},
      {kPt, "Ele passou o carro 7", true, true, neither},  // not at a piece's start
      {kPt, "Você passou", true, false, gained},
      {kPt, "Perdemos uma posição", true, true, lost},
      {kEn, "Dropped to P5", true, true, lost},
      {kEn, "Gained one, then lost it", true, true, neither},
      {kEn, "Keep it up", true, true, neither},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.clause);
    // Built inside the loop so that each row runs under its own pair of values.
    const InstalledSwitches switches{{"nr.no_pass_rule", row.no_pass_rule},
                                     {"s3.pass_object", row.pass_object}};
    EXPECT_EQ(advice_place_change_outside_race(row.clause, row.book), row.want);
  }
}

TEST(advice_track_limits_one_more, cuts_one_more_only_with_more_than_one_warning_left) {
  struct Row {
    std::optional<std::string_view> tl_left;
    std::string_view clause;
    bool want;
  };
  // "One more" is true with exactly one warning left, so 1 keeps the clause and 2 cuts it. The
  // count may carry a single plus sign and has to fit 32 unsigned bits: 4294967295 is read,
  // 4294967296 is not. A count that can't be read, or is absent, cuts nothing.
  const Row rows[] = {
      {"1", "One more and it's a penalty", false},
      {"2", "One more and it's a penalty", true},
      {"+2", "One more and it's a penalty", true},
      {"-1", "One more and it's a penalty", false},
      {"two", "One more and it's a penalty", false},
      {"+", "One more and it's a penalty", false},
      {"++2", "One more and it's a penalty", false},
      {"4294967295", "One more and it's a penalty", true},
      {"4294967296", "One more and it's a penalty", false},  // beyond 32 bits
      {std::nullopt, "One more and it's a penalty", false},
      {"3", "Mais um aviso e é punição", true},
      {"3", "A próxima é punição", true},
      {"3", "Anyone more careful would lift", false},  // phrases hold at word bounds
      {"3", "Mais umas voltas", false},
      {"3", "Watch the kerbs", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.tl_left.value_or("-")) + " | " + std::string(row.clause));
    Facts facts;
    if (row.tl_left) facts.emplace("tl_left", *row.tl_left);
    // The English book goes with the Portuguese rows too, so those phrases have to match without
    // the Portuguese book.
    EXPECT_EQ(advice_track_limits_one_more({kEn, facts}, row.clause), row.want);
  }
  // The rows above install no switch and so rest on the default; here the same clause with two
  // warnings left must survive once the switch is off.
  const InstalledSwitches off{{"s1.tl_left_said", false}};
  const Facts facts{{"tl_left", "2"}};
  EXPECT_FALSE(advice_track_limits_one_more({kEn, facts}, "One more and it's a penalty"));
}

TEST(advice_lap_time_in_pit_lane, needs_a_character_after_a_clock_time) {
  struct Row {
    std::string_view clause;
    bool want;
  };
  // A clock time at the very end of the clause does not count, but 1:23 followed by a full stop
  // does. In 1:23:45 the second colon does not serve as the following character. The "é" takes two
  // bytes in UTF-8, so a test for ASCII characters alone would miss it.
  const Row rows[] = {
      {"Lap 1:23", false},           {"Lap 1:23.", true},
      {"Lap 1:23.4 was good", true}, {"1:23é", true},  // a character, not an ASCII one
      {"At 1:23:45", false},         {"Best lap so far", true},
      {"Melhor volta", false},  // the English book has no Portuguese phrase
      {"Box 1: 23", false},          {"P3 in the pits", false},
  };
  const Facts facts;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.clause);
    EXPECT_EQ(advice_lap_time_in_pit_lane({kEn, facts}, row.clause), row.want);
  }
}

TEST(guard_under_fcy_not_last_lap, holds_until_the_cautions_last_lap) {
  struct Row {
    std::string_view flag;
    std::optional<std::string_view> caution;
    bool want;
  };
  // Flag and caution are compared with exact case: "Last_lap" is not taken for the last lap, so
  // the rule still holds, while "Full_course_yellow" is not taken for the flag at all.
  const Row rows[] = {
      {"full_course_yellow", std::nullopt, true},  {"full_course_yellow", "pits_open", true},
      {"full_course_yellow", "last_lap", false},   {"full_course_yellow", "Last_lap", true},
      {"Full_course_yellow", std::nullopt, false}, {"green", std::nullopt, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flag);
    Facts facts;
    if (row.caution) facts.emplace("caution", *row.caution);
    EXPECT_EQ(full_course_yellow_before_last_lap(row.flag, facts), row.want);
    EXPECT_EQ(guard_under_fcy_not_last_lap(row.flag, facts), row.want);
    // Comes after the two expectations above, which need the default setting. From here to the end
    // of the pass the guard must answer false whatever the flag.
    const InstalledSwitches off{{"nr.phase_rules", false}};
    EXPECT_FALSE(guard_under_fcy_not_last_lap(row.flag, facts));
  }
}

TEST(advice_restart_before_last_caution_lap, keeps_the_restart_on_the_cautions_last_lap) {
  const std::string line = "Restart this lap, be ready";
  for (const bool last_lap : {false, true}) {
    Facts facts;
    if (last_lap) facts.emplace("caution", "last_lap");
    const LineCheckContext context{kEn, facts};
    // The restart phrase alone does not condemn a clause; the caution must also be short of its
    // last lap. Without the caution fact "Restart this lap" is cut and "Be ready." remains, and
    // with last_lap the line comes back unchanged, with no full stop added.
    const auto breaks = [&](std::string_view c) {
      return full_course_yellow_before_last_lap("full_course_yellow", facts) &&
             advice_restart_before_last_caution_lap(context, c);
    };
    std::vector<GuardLogEntry> log;
    EXPECT_EQ(
        advice_clause_filter(log, 1, line, &kEn, breaks, kRestartBeforeLastCautionLap.drop_reason,
                             kRestartBeforeLastCautionLap.cut_reason),
        last_lap ? line : std::string("Be ready."));
  }
}

TEST(advice_box_with_pits_closed, reads_the_call_against_the_pit_state) {
  struct Row {
    std::optional<std::string_view> pits;
    const PhraseBook& book;
    std::string_view clause;
    bool want;
  };
  // The clause is cut when it contradicts the state: "closed" while the pits are open, or "open"
  // or a box call while they are closed. A reason such as "for wets" does not save the call. The
  // state is matched in lower case only, and an unknown or absent one cuts nothing.
  const Row rows[] = {
      {"open", kEn, "Box this lap", false},
      {"open", kEn, "Pits are closed", true},
      {"closed", kEn, "Box this lap", true},
      {"closed", kEn, "Pits are closed", false},
      {"closed", kEn, "Box for wets", true},
      {"closed", kEn, "Pit lane open next time by", true},
      {"closed", kPt, "Box pra chuva", true},
      {"Closed", kEn, "Box this lap", false},
      {std::nullopt, kEn, "Box this lap", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.pits.value_or("-")) + " | " + std::string(row.clause));
    Facts facts;
    if (row.pits) facts.emplace("caution_pits", *row.pits);
    EXPECT_EQ(advice_box_with_pits_closed({row.book, facts}, row.clause), row.want);
  }
}

TEST(line_check_rules, each_phrase_check_reads_its_own_words) {
  using Check = bool (*)(const LineCheckContext&, std::string_view);
  struct Row {
    Check check;
    const PhraseBook& book;
    std::string_view clause;
    bool want;
  };
  // Words match in any case, as "DEFEND" shows, but a placeholder only as written. Several false
  // rows are close relatives of a phrase that hits: "Repaired" beside "Repairs", "Good race"
  // beside "Great drive", and a literal "P3" beside {class_place}.
  const Row rows[] = {
      {advice_fight_outside_race, kEn, "DEFEND into turn 1", true},
      {advice_fight_outside_race, kPt, "Fecha a porta", true},
      {advice_fight_outside_race, kEn, "Push on", false},
      {advice_gap_outside_race, kEn, "{GAP_AHEAD} to him", false},  // placeholders as written
      {advice_gap_outside_race, kPt, "Tá chegando nele", true},
      {advice_says_out_lap, kEn, "Out lap, warm the tyres", true},
      {advice_says_out_lap, kPt, "Volta de saída", true},
      {advice_says_box_next_lap, kEn, "Box next lap", true},
      {advice_says_box_next_lap, kPt, "Box na próxima volta", true},
      {advice_says_box_next_lap, kEn, "Stay out", false},
      {advice_says_place, kEn, "You're {class_place}", true},
      {advice_says_place, kPt, "Ganhou posição", true},
      {advice_says_place, kEn, "P3", false},
      {advice_praise_below_start, kEn, "Great drive today", true},
      {advice_praise_below_start, kEn, "Good race", false},
      {advice_gap_trend_under_yellow, kEn, "He's pulling away", true},
      {advice_gap_trend_under_yellow, kEn, "Gap steady", false},
      {advice_says_repairing, kEn, "Repairs under way", true},
      {advice_says_repairing, kPt, "Carro em reparo", true},
      {advice_says_repairing, kEn, "Repaired, go", false},
  };
  // Left empty on purpose of the table: these checks have to decide from the clause and the book
  // alone.
  const Facts facts;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.clause);
    EXPECT_EQ(row.check({row.book, facts}, row.clause), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
