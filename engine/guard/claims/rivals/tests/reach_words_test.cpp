/*
 * Tests how wording about reaching the leader or the podium car is held to the race figures: the
 * pace found on the last lap against the gain needed per lap. A sentence is tied to a car first,
 * then kept, cut or replaced by a line that agrees with the figures. Separate tests cover the
 * choice of car, the full sentence built for a role, and the trimming of chase phrases from a
 * message. Expected lines keep their {placeholders}, so these tests compare templates and not
 * filled-in numbers.
 */
#include "engine/guard/claims/rivals/reach_words.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// The base case in which the leader is caught: 0.6 quicker on the last lap against 0.4 needed.
// Other tests derive their cases from it by changing one fact at a time.
const Facts kLeaderCaught{{"leader_gain", "0.4"},          {"leader_pace", "0.6"},
                          {"leader_quicker", "yes"},       {"leader_place", "1"},
                          {"leader_driver", "Nils Orwen"}, {"drivers", "Nils Orwen\nTeo Varnell"}};

// Takes the facts by value, so the caller's set stays as it was. nullopt erases the key, which is
// a different case from storing an empty value.
Facts with(Facts facts, std::string_view key, std::optional<std::string_view> value) {
  if (value)
    facts[std::string(key)] = std::string(*value);
  else
    facts.erase(std::string(key));
  return facts;
}

// Used when the pace is quicker and covers the need, as 0.6 does for 0.4.
constexpr std::string_view kCatchEn =
    "P{leader_place}: last lap you were {leader_pace} quicker and need {leader_gain} a lap: that "
    "does it at this pace.";
// Quicker but short of the need, as with 0.3 against 0.4.
constexpr std::string_view kShortEn =
    "P{leader_place}: last lap {leader_pace} quicker, but you need {leader_gain} a lap: not "
    "enough.";
// Used when leader_quicker is absent: the pace figure then counts as time lost, however large it
// is.
constexpr std::string_view kSlowerEn =
    "P{leader_place}: last lap {leader_pace} slower, and you need {leader_gain} a lap: not at this "
    "pace.";
constexpr std::string_view kCatchPt =
    "P{leader_place}: na última volta você foi {leader_pace} mais rápido e precisa de "
    "{leader_gain} por volta: dá, nesse ritmo.";
constexpr std::string_view kShortPt =
    "P{leader_place}: na última volta você foi {leader_pace} mais rápido, mas precisa de "
    "{leader_gain} por volta: não basta.";
constexpr std::string_view kSlowerPt =
    "P{leader_place}: na última volta você foi {leader_pace} mais lento, e precisa de "
    "{leader_gain} por volta: não dá nesse ritmo.";

ReachWordsVerdict replace(std::string_view line) { return ReachReplace{std::string(line)}; }

TEST(claims_reach_words_check, verdicts_held_to_the_race_maths) {
  const Facts caught = kLeaderCaught;
  // Each set builds on the one before: 0.3 falls short of 0.4, then dropping leader_quicker turns
  // 0.3 into a loss, then dropping leader_pace leaves nothing to judge by.
  const Facts short_quicker = with(caught, "leader_pace", "0.3");
  const Facts slower = with(short_quicker, "leader_quicker", std::nullopt);
  const Facts no_pace = with(slower, "leader_pace", std::nullopt);
  // The leader's 0.9 is there as a trap. The podium pace of 0.5 covers the podium's 0.2 but not
  // 0.9, so mixing up the roles would change the expected line.
  const Facts podium{{"podium_gain", "0.2"},    {"podium_pace", "0.5"},
                     {"podium_quicker", "yes"}, {"podium_driver", "Ana Kessick"},
                     {"leader_gain", "0.9"},    {"drivers", "Ana Kessick\nTeo Varnell"}};
  struct Row {
    std::string_view sentence;
    std::string_view earlier;
    std::string_view question;
    const Facts& facts;
    bool portuguese;
    ReachWordsVerdict want;
  };
  // A claim that agrees with the figures is kept and one that contradicts them is replaced. With
  // no pace known, "can't catch" is kept but "You'll catch the leader" is cut, because no figures
  // back the promise. P3 counts as some other car, so a claim about it is left alone even when the
  // leader's figures are slow.
  const Row rows[] = {
      {"The leader is out of reach.", "", "", caught, false, replace(kCatchEn)},
      {"That does it for the leader.", "", "", short_quicker, false, replace(kShortEn)},
      {"That does it for the leader.", "", "", slower, false, replace(kSlowerEn)},
      {"O líder está fora de alcance.", "", "", caught, true, replace(kCatchPt)},
      {"Dá pra pegar o líder.", "", "", short_quicker, true, replace(kShortPt)},
      {"Dá pra pegar o líder.", "", "", slower, true, replace(kSlowerPt)},
      {"Not enough to catch the leader.", "", "", slower, false, ReachKeep{}},
      {"You'll catch the leader.", "", "", caught, false, ReachKeep{}},
      // "não basta" and "não dá pra pegar" say cannot-reach, though they hold "basta" and
      // "dá pra pegar".
      {"O líder? Não basta.", "", "", slower, true, ReachKeep{}},
      {"O líder? Não basta.", "", "", caught, true, replace(kCatchPt)},
      {"Não dá pra pegar o líder.", "", "", no_pace, true, ReachKeep{}},
      {"You'll catch the leader.", "", "", no_pace, false, ReachCut{}},
      // The rival comes from the sentence, else the latest earlier sentence naming one, else
      // the question; only a role's car is held.
      {"Out of reach.", "", "Can I catch the leader?", caught, false, replace(kCatchEn)},
      {"Out of reach.", "The leader is close. Nice lap.", "", caught, false, replace(kCatchEn)},
      {"Varnell is out of reach.", "The leader is close.", "", caught, false, ReachKeep{}},
      {"Out of reach.", "The leader is close. Varnell too.", "", caught, false, ReachKeep{}},
      {"That does it for P3.", "", "", slower, false, ReachKeep{}},
      {"Not enough.", "The podium car is 3 up.", "", podium, false,
       replace("P{podium_place}: last lap you were {podium_pace} quicker and need {podium_gain} a "
               "lap: that does it at this pace.")},
      {"Out of reach.", "", "", caught, false, ReachKeep{}},
      {"The leader is 3.1 ahead.", "", "", caught, false, ReachKeep{}},
  };
  // All three texts are printed because several rows share the sentence "Out of reach." and differ
  // just in what came before.
  for (const Row& row : rows)
    EXPECT_EQ(claims_reach_words_check(row.sentence, row.earlier, row.question, row.facts,
                                       row.portuguese),
              row.want)
        << row.sentence << " | " << row.earlier << " | " << row.question;
}

TEST(claims_reach_rival, a_role_another_car_or_nobody) {
  // There is a podium_gain but no podium_driver, so the podium can be recognised by its word but
  // not by a name.
  const Facts facts{{"leader_gain", "0.4"},
                    {"leader_driver", "Nils Orwen"},
                    {"podium_gain", "0.2"},
                    {"drivers", "Nils Orwen\nTeodor Varnell\nAnna Li\nAnna Souza\nMaximilian"}};
  struct Row {
    std::string_view text;
    ReachRival want;
  };
  // A name that belongs to a role's driver gives the role, so Orwen becomes the leader. Two roles
  // together give nobody, while a role's driver beside a different role gives another car. An
  // unfilled {driver_ahead} also counts as another car.
  const Row rows[] = {
      {"Orwen is close", ReachRole{"leader"}},
      {"the podium", ReachRole{"podium"}},
      {"Varnell is close", ReachOtherCar{}},
      {"teodor is close", ReachOtherCar{}},  // a first name only he has
      {"Anna is close", ReachNobody{}},      // two drivers share it
      {"Li is close", ReachNobody{}},        // too short to be said
      {"Maximilian", ReachOtherCar{}},
      {"{driver_ahead} is close", ReachOtherCar{}},
      {"that does it for P3", ReachOtherCar{}},
      {"the leader and the podium", ReachNobody{}},
      {"Orwen and the podium", ReachOtherCar{}},
      {"nice lap, keep it up", ReachNobody{}},
  };
  for (const Row& row : rows) EXPECT_EQ(claims_reach_rival(row.text, facts), row.want) << row.text;
}

TEST(claims_race_math_sentence, head_and_verdict_for_the_role) {
  // The name has three words and the sentence is expected to say "Souza", the last of them.
  // Without podium_pace the sentence must stop after the needed gain, with no verdict.
  const Facts podium{{"podium_driver", "Ana de Souza"}, {"podium_gain", "0.2"}};
  // podium_quicker is absent, so 0.1 is read as slower.
  const Facts podium_slower = with(podium, "podium_pace", "0.1");
  const Facts leader_short = with(kLeaderCaught, "leader_pace", "0.3");
  struct Row {
    std::string_view role;
    const Facts& facts;
    bool portuguese;
    std::string_view want;
  };
  const Facts none;
  // A role without a driver fact loses the name and its comma, as in "P{two_ahead_place}
  // {two_ahead_gap} ahead". The three_ahead row is given the podium's driver and pace, and neither
  // may leak into its sentence.
  const Row rows[] = {
      {"leader", kLeaderCaught, false,
       "P{leader_place}, Orwen {leader_gap} ahead: laps of {leader_lap}, {leader_gain} a lap on "
       "him; last lap you were {leader_pace} quicker: that does it at this pace."},
      {"leader", leader_short, true,
       "P{leader_place}, Orwen a {leader_gap}: voltas de {leader_lap}, {leader_gain} por volta em "
       "cima dele; na última você foi {leader_pace} mais rápido, não basta."},
      {"podium", podium, true,
       "P{podium_place}, Souza a {podium_gap}: voltas de {podium_lap}, {podium_gain} por volta em "
       "cima dele."},
      {"podium", podium_slower, false,
       "P{podium_place}, Souza {podium_gap} ahead: laps of {podium_lap}, {podium_gain} a lap on "
       "him; last lap you were {podium_pace} slower: not at this pace."},
      {"two_ahead", none, false,
       "P{two_ahead_place} {two_ahead_gap} ahead: laps of {two_ahead_lap}, {two_ahead_gain} a lap "
       "on him."},
      {"three_ahead", podium_slower, true,
       "P{three_ahead_place} a {three_ahead_gap}: voltas de {three_ahead_lap}, {three_ahead_gain} "
       "por volta em cima dele."},
  };
  for (const Row& row : rows)
    EXPECT_EQ(claims_race_math_sentence(row.role, row.facts, row.portuguese), row.want) << row.role;
}

TEST(claims_reach_words_trim, won_t_catch_always_catching_only_out_of_reach) {
  InstalledSwitches on{{"s3.reach_words", true}};
  const Facts out{{"reach_ahead", "out_of_reach"}};
  // Caught in 3 laps with 5 left, so "closing in" is true and stays, while "you won't catch him"
  // contradicts it and goes.
  const Facts catch_in_time{{"catch_laps_ahead", "3"}, {"laps_left", "5"}};
  const Facts catch_too_late{{"catch_laps_ahead", "6"}, {"laps_left", "5"}};
  // Catching him in exactly the laps that remain still counts as in time, so nothing is trimmed.
  const Facts catch_on_the_flag{{"catch_laps_ahead", "5"}, {"laps_left", "5"}};
  const Facts catch_no_laps{{"catch_laps_ahead", "6"}};
  // On the last lap, with no catch estimate, the gap decides: "closing in" stays at 2.0 and goes
  // at 2.1.
  const Facts last_lap_near{{"laps_left", "1"}, {"gap_ahead", "2.0"}};
  const Facts last_lap_far{{"laps_left", "1"}, {"gap_ahead", "2.1"}};
  const Facts none;
  struct Row {
    std::string_view text;
    const Facts& facts;
    // nullopt means nothing was trimmed, so an unchanged message is not returned as a string.
    std::optional<std::string_view> want;
  };
  // Phrases match in either language and in capitals, and the separator or "e" before a removed
  // phrase goes too, while the comma inside "1,2" stays. When "you won't catch him" is said twice,
  // one copy remains. Without laps_left a catch in 6 laps cannot be judged too late, so "closing
  // in" stays.
  const Row rows[] = {
      {"Varnell 8.3 ahead, tá chegando nele", out, "Varnell 8.3 ahead"},
      {"Varnell 8.3 ahead, closing in, you won't catch him this lap", catch_in_time,
       "Varnell 8.3 ahead, closing in"},
      {"Gap 2.1, closing in", catch_too_late, "Gap 2.1"},
      {"Gap 2.1, closing in", catch_on_the_flag, std::nullopt},
      {"Gap 2.1, closing in", catch_no_laps, std::nullopt},
      {"Gap 2.0, closing in", last_lap_near, std::nullopt},
      {"Gap 2.1, closing in", last_lap_far, "Gap 2.1"},
      {"Gap 2.1, closing in", none, std::nullopt},
      {"Gap 1.0, You Won't Catch Him", none, "Gap 1.0"},
      {"Gap 1.0, you won't catch him, you won't catch him", none, "Gap 1.0, you won't catch him"},
      {"A 1,2; NÃO DÁ PRA PEGAR, e tá fechando", out, "A 1,2"},
      {"Varnell 8.3 ahead", out, std::nullopt},
  };
  for (const Row& row : rows)
    EXPECT_EQ(claims_reach_words_trim(row.text, row.facts), row.want) << row.text;

  // The earlier switch object is still in scope, so this later one must take effect over it. With
  // the switch off, a message that was trimmed above comes back as nullopt.
  InstalledSwitches off{{"s3.reach_words", false}};
  EXPECT_EQ(claims_reach_words_trim("Gap 1.0, you won't catch him", none), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine
