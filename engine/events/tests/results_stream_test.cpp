/*
 * Checks how the lines of a results stream become penalties, contacts and disqualification notices
 * for one named player. Hand-written rows first pin down what is read from a single line. The
 * collectors are then given whole lists of lines, with a SeenLines that lives on from call to
 * call, so that a line gives its contact or penalty once however often the list comes back. On the
 * shared race files their results are compared with a plain scan of every line, which keeps no
 * place in the stream. Tests that need those files skip when the race file is absent.
 */
#include "engine/events/results_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/testing/test_paths.h"
#include "engine/events/pit_penalty_calls.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using Lines = std::vector<std::string>;

// The id matters to dq_notices_unseen, which matches F1 notices by car id and results lines by
// driver name.
snapshot::CarSnapshot player_named(std::string name, std::int32_t car_id = 7) {
  snapshot::CarSnapshot car;
  car.driver = std::move(name);
  car.car_id = car_id;
  car.is_player = true;
  return car;
}

// The lines of a shared results file that contain `marker`, as the game
// adapter hands them over; none when the shared data is absent.
std::optional<Lines> shared_lines(const char* file, std::string_view marker) {
  // Binary mode hands over the bytes as they are; getline takes off the newline alone, so a
  // carriage return would stay at the end of the line.
  std::ifstream in(std::filesystem::path(wendivalo::test_paths::shared_data) / "lmu" / file,
                   std::ios::binary);
  // An absent file gives nullopt and a file without matching lines an empty list, so a test can
  // skip on the first and still fail on the second.
  if (!in) return std::nullopt;
  Lines out;
  for (std::string line; std::getline(in, line);)
    if (line.find(marker) != std::string::npos) out.push_back(line);
  return out;
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in and has to
// leave the test itself. The caller's semicolon ends the statement.
#define SKIP_WITHOUT_SHARED_DATA(lines)                                                     \
  if (!(lines))                                                                             \
  GTEST_SKIP() << "shared test data not found under " << wendivalo::test_paths::shared_data \
               << "/lmu"

// What the collectors must match: every line of every snapshot checked
// against the set.
std::vector<IncidentContact> full_scan(const Lines& lines, std::unordered_set<std::string>& seen,
                                       const std::string& player) {
  // insert(...).second is true the first time a line is met, so a repeated line is parsed once,
  // and a line without a contact enters the set as well. Since the parsing is lmu_incident_contact
  // here too, a comparison with this scan tests which lines the collector reads, not how it reads
  // them.
  std::vector<IncidentContact> out;
  for (const std::string& line : lines)
    if (seen.insert(line).second)
      if (auto contact = lmu_incident_contact(line, player)) out.push_back(*contact);
  return out;
}

TEST(results_attribute, reads_a_blank_the_name_an_equals_sign_and_a_quoted_value) {
  struct Row {
    std::string_view line, name;
    // nullopt means the attribute was not found; an empty value between the quotes is found and
    // gives an empty text.
    std::optional<std::string_view> want;
  };
  const Row rows[] = {
      {R"(<Penalty Driver="Ana" Penalty="Stop/Go">)", "Driver", "Ana"},
      {R"(<Penalty Driver="Ana" Penalty="Stop/Go">)", "Penalty", "Stop/Go"},
      {R"(<Penalty XDriver="Bo" Driver="Ana">)", "Driver", "Ana"},  // a longer name is passed by
      {R"(<Penalty Driver="">)", "Driver", ""},
      {R"(<Penalty Driver="Ana>)", "Driver", std::nullopt},  // no closing quote
      {R"(Driver="Ana">)", "Driver", std::nullopt},          // no blank before it
      {R"(<Penalty Driver = "Ana">)", "Driver", std::nullopt},
      {R"(<Penalty Reason="a &quot;b">)", "Reason", "a &quot;b"},  // no unescaping
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(results_attribute(row.line, row.name), row.want);
  }
  EXPECT_EQ(results_attribute_number(R"(<P Time="12.5">)", "Time"), 12.5);
  // In turn: no number, a number that is not finite, one too large for a double, a leading blank,
  // which is not skipped, and no attribute at all.
  for (std::string_view bad : {R"(<P Time="ten">)", R"(<P Time="nan">)", R"(<P Time="1e999">)",
                               R"(<P Time=" 1">)", R"(<P>)"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(results_attribute_number(bad, "Time"), std::nullopt);
  }
}

TEST(lmu_results_penalties, reads_attribute_lines_and_sentence_lines_for_the_player) {
  struct Row {
    std::string_view what;
    std::string_view line;
    // nullopt means the line holds no penalty item for this player.
    std::optional<PenaltyItem> want;
  };
  // An unreadable number does not cost the item: Time="5s" still gives the penalty, with 0
  // seconds. A missing kind or another driver does. The name has to match up to the verb, so "Ana
  // Souzalima received" is not Ana Souza. Text behind the closing tag is not read, which is why
  // "added 7 s" there leaves TimeAdded at 0.
  const Row rows[] = {
      {"player in another case, blanks around",
       R"(<Penalty et="5" Driver="  ana SOUZA " Penalty="Stop/Go" Time="10" Reason="Speeding">x</Penalty>)",
       Penalty{"Stop/Go", "Speeding", 10}},
      {"disqualification", R"(<Penalty Driver="Ana Souza" Penalty="Disqualify" Time="10">)",
       Disqualified{}},
      {"no Time", R"(<Penalty Driver="Ana Souza" Penalty="Drive Thru" Reason="Cut">)",
       Penalty{"Drive Thru", "Cut", 0}},
      {"Time unreadable", R"(<Penalty Driver="Ana Souza" Penalty="Time" Time="5s">)",
       Penalty{"Time", "", 0}},
      {"another driver", R"(<Penalty Driver="Rui Lima" Penalty="Stop/Go" Time="10">)",
       std::nullopt},
      {"no Penalty", R"(<Penalty Driver="Ana Souza" Time="10">)", std::nullopt},
      {"no '>'", R"(<Penalty Driver="Ana Souza" Penalty="Stop/Go")", std::nullopt},
      {"served", R"(<Penalty et="268.8">Ana Souza served 1st Drive Thru penalty</Penalty>)",
       Served{}},
      {"served, upper-case line", R"(<Penalty>  ANA SOUZA   served 1st Stop/Go</Penalty>)",
       Served{}},
      {"time added",
       R"(<Penalty>Ana Souza finished before serving penalty, added 10 seconds</Penalty>)",
       TimeAdded{10}},
      {"time added, no number",
       R"(<Penalty>Ana Souza finished before serving penalty, added ten seconds</Penalty>)",
       TimeAdded{0}},
      {"time added, no 'added '", R"(<Penalty>Ana Souza finished before serving penalty</Penalty>)",
       TimeAdded{0}},
      {"closing tag ends the text",
       R"(<Penalty>Ana Souza finished before serving</Penalty> added 7 s)", TimeAdded{0}},
      {"received, as the game writes it",
       R"(<Penalty et="118.5">Ana Souza received Drive Thru penalty, 0s, 0laps for &quot;Speeding&quot;. Result: penalties=1, 1st=Drive Thru,0s</Penalty>)",
       Penalty{"Drive Thru", "Speeding", 0}},
      {"received with seconds, upper-case name",
       R"(<Penalty> ANA SOUZA  received Stop/Go penalty, 10.5s, 1laps for &quot;Pit Lane Speeding&quot;.</Penalty>)",
       Penalty{"Stop/Go", "Pit Lane Speeding", 10.5}},
      {"received, entities in the reason",
       R"(<Penalty>Ana Souza received Time penalty, 5s, 0laps for &quot;Blocking &amp; &lt;weaving&gt; &#39;late&#x27;&quot;.</Penalty>)",
       Penalty{"Time", "Blocking & <weaving> 'late'", 5}},
      {"received, reason not quoted",
       R"(<Penalty>Ana Souza received Drive Thru penalty, 0s, 0laps for Cutting. Result: x</Penalty>)",
       Penalty{"Drive Thru", "Cutting", 0}},
      {"received, no reason, seconds unreadable",
       R"(<Penalty>Ana Souza received Stop/Go penalty, ten, 0laps</Penalty>)",
       Penalty{"Stop/Go", "", 0}},
      {"received a disqualification",
       R"(<Penalty>Ana Souza received Disqualify penalty, 0s, 0laps for &quot;Cheating&quot;.</Penalty>)",
       Disqualified{}},
      {"received without the penalty's kind",
       R"(<Penalty>Ana Souza received a warning for &quot;Speeding&quot;.</Penalty>)",
       std::nullopt},
      {"another driver received",
       R"(<Penalty>Ana Souzalima received Drive Thru penalty, 0s, 0laps</Penalty>)", std::nullopt},
      {"another driver served", R"(<Penalty>Rui Lima served 1st Drive Thru</Penalty>)",
       std::nullopt},
      {"'served' without its blank", R"(<Penalty>Ana Souza served</Penalty>)", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The blanks around the player's name are deliberate: every row also checks that they are
    // ignored on this side.
    EXPECT_EQ(lmu_results_penalties(row.line, " Ana Souza "), row.want);
  }
  // The stream writes names with entities too.
  EXPECT_EQ(lmu_results_penalties(
                R"(<Penalty>Rui D&apos;Lima received Drive Thru penalty, 0s, 0laps</Penalty>)",
                "Rui D'Lima"),
            PenaltyItem(Penalty{"Drive Thru", "", 0}));
  // The served form is checked apart from the received one, so that neither can lose the
  // unescaping of names unnoticed.
  EXPECT_EQ(lmu_results_penalties(R"(<Penalty>Rui D&apos;Lima served 1st Drive Thru</Penalty>)",
                                  "Rui D'Lima"),
            PenaltyItem(Served{}));
}

TEST(incident_name_clean, cuts_the_car_number_and_with_the_switch_the_online_tag) {
  struct Row {
    std::string_view text, tag_cut, tag_kept;
  };
  // The text is cut at the last '(' and trimmed, then, with the switch on, a last '#' followed by
  // nothing but digits goes too. "Ana Souza#1234(18)" becomes "Ana Souza#1234" and then "Ana
  // Souza". One tag is cut at most: "A#1#22" keeps its "#1".
  const Row rows[] = {
      {"Ana Souza#1234(18)", "Ana Souza", "Ana Souza#1234"},
      {"  Ana Souza #12 ", "Ana Souza", "Ana Souza #12"},
      {"Ana#abc(3)", "Ana#abc", "Ana#abc"},  // letters after '#' are no tag
      {"Ana#", "Ana#", "Ana#"},              // nor is a bare '#'
      {"Ana#12a", "Ana#12a", "Ana#12a"},
      {"A#1#22", "A#1", "A#1#22"},  // the last '#' counts
      {"Jan 295(7)", "Jan 295", "Jan 295"},
      {"Rui (the) Lima(4)", "Rui (the) Lima", "Rui (the) Lima"},  // the last '(' counts
      {"Immovable", "Immovable", "Immovable"},
      {"(18)", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    {
      // The inner block ends this object before `off` is made, so the two settings do not overlap.
      InstalledSwitches on{{"s1.online_tag_cut", true}};
      EXPECT_EQ(incident_name_clean(row.text), row.tag_cut);
    }
    InstalledSwitches off{{"s1.online_tag_cut", false}};
    EXPECT_EQ(incident_name_clean(row.text), row.tag_kept);
  }
  // No switch is installed here; the names carry no '#', so the result does not hang on it.
  EXPECT_TRUE(incident_name_is(" Ana Souza ", "Ana Souza(4)"));
  // Penalty lines differ in this: they match the player's name in another case too.
  EXPECT_FALSE(incident_name_is("Ana Souza", "ana souza(4)"));  // case counts here
}

TEST(lmu_incident_contact, names_the_other_car_from_either_side) {
  struct Row {
    std::string_view what;
    std::string_view line;
    bool tag_cut;
    // There are two levels of nothing: an empty want means no contact of the player, while a
    // contact with an empty partner means that the player hit an object.
    std::optional<IncidentContact> want;
  };
  // Used by two rows that differ in the switch alone, so the changed partner name can come from
  // nothing else.
  const std::string_view tagged =
      "<Incident et=\"9.0\">Ana Souza(4) reported contact (0.42) with another vehicle Rui "
      "Lima#1234(18)</Incident>";
  // The partner is whichever of the two names is not the player's. An object counts only if the
  // player is the one reporting: Rui Lima's contact with a wheel gives nothing. Of several '(' the
  // last one before the number counts, so "((7.5)" reads 7.5. A missing closing tag is accepted,
  // but a line without '>' is not.
  const Row rows[] = {
      {"player reports, tag cut", tagged, true, IncidentContact{"Rui Lima", 0.42}},
      {"player reports, tag kept", tagged, false, IncidentContact{"Rui Lima#1234", 0.42}},
      {"the other reports",
       "<Incident>Rui Lima(18) reported contact (375.85) with another vehicle Ana "
       "Souza(4)</Incident>",
       true, IncidentContact{"Rui Lima", 375.85}},
      {"the other, tagged, reports",
       "<Incident>Rui Lima#99(18) reported contact (5) with another vehicle Ana "
       "Souza(4)</Incident>",
       true, IncidentContact{"Rui Lima", 5}},
      {"neither is the player",
       "<Incident>Rui Lima(18) reported contact (5) with another vehicle Bo Dias(2)</Incident>",
       true, std::nullopt},
      {"object hit by the player",
       "<Incident et=\"133.0\">Ana Souza(0) reported contact (1053.01) with Immovable</Incident>",
       true, IncidentContact{std::nullopt, 1053.01}},
      {"object hit by another",
       "<Incident>Rui Lima(18) reported contact (96.59) with Wheel</Incident>", true, std::nullopt},
      {"magnitude unreadable",
       "<Incident>Ana Souza(4) reported contact (big) with another vehicle Rui Lima(18)</Incident>",
       true, std::nullopt},
      {"magnitude 'nan'", "<Incident>Ana Souza(4) reported contact (nan) with Wall</Incident>",
       true, std::nullopt},
      {"several '(' before the magnitude",
       "<Incident>Ana Souza(4) reported contact ((7.5) with Wall</Incident>", true,
       IncidentContact{std::nullopt, 7.5}},
      {"no closing tag", "<Incident>Ana Souza(4) reported contact (7) with Wall", true,
       IncidentContact{std::nullopt, 7}},
      {"no ') with '", "<Incident>Ana Souza(4) reported contact (7)</Incident>", true,
       std::nullopt},
      {"no ' reported contact '", "<Incident>Ana Souza(4) hit (7) with Wall</Incident>", true,
       std::nullopt},
      {"no '>'", "Ana Souza(4) reported contact (7) with Wall", true, std::nullopt},
      {"'another vehicle' without a name is an object",
       "<Incident>Ana Souza(4) reported contact (7) with another vehicle</Incident>", true,
       IncidentContact{std::nullopt, 7}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Installed anew for each row, because the switch decides whether "Rui Lima#1234" keeps its
    // tag.
    InstalledSwitches tag{{"s1.online_tag_cut", row.tag_cut}};
    EXPECT_EQ(lmu_incident_contact(row.line, "Ana Souza"), row.want);
  }
}

TEST(incident_contacts_collect, reads_each_line_once_and_remembers_lines_without_contacts) {
  // A contact between two other cars: nothing to report, yet the line must be remembered as read.
  const std::string other =
      "<Incident>Rui Lima(18) reported contact (5) with another vehicle Bo Dias(2)</Incident>";
  const std::string mine = "<Incident>Ana Souza(4) reported contact (7) with Wall</Incident>";
  const snapshot::CarSnapshot player = player_named("Ana Souza");
  SeenLines seen;
  EXPECT_TRUE(incident_contacts_collect({other}, seen, player).empty());
  EXPECT_TRUE(seen.lines.contains(other));
  // The list has grown by two lines. The first was read in the call before, so only the new text
  // can give a contact.
  const std::vector<IncidentContact> got =
      incident_contacts_collect({other, mine, mine}, seen, player);
  EXPECT_EQ(got, (std::vector<IncidentContact>{{std::nullopt, 7}}));  // a repeated line counts once
  // The same list once more, as when a snapshot brings no new lines.
  EXPECT_TRUE(incident_contacts_collect({other, mine, mine}, seen, player).empty());
  // A new stream holding only lines already met gives nothing either.
  EXPECT_TRUE(incident_contacts_collect({mine}, seen, player).empty());
}

TEST(dq_notices_unseen, gives_unseen_disqualifications_of_the_player_lines_first) {
  using snapshot::F1PenaltyEvent;
  const std::string dq_line = R"(<Penalty Driver="Ana Souza" Penalty="Disqualify">)";
  // It differs from dq_line in the et attribute alone. Lines are told apart by their whole text,
  // so having seen this one does not hide the other.
  const std::string dq_seen = R"(<Penalty et="2" Driver="Ana Souza" Penalty="Disqualify">)";
  const Lines lines = {
      dq_seen,
      R"(<Penalty Driver="Rui Lima" Penalty="Disqualify">)",
      R"(<Penalty Driver="Ana Souza" Penalty="Stop/Go">)",
      dq_line,
  };
  // The first field is the key looked up among the seen ones, the last the car id compared with
  // the player's 7.
  const std::vector<F1PenaltyEvent> notices = {
      {"f1:1.00:7:dq", snapshot::F1PenaltyDisqualified{}, 7},
      {"f1:2.00:7:dq", snapshot::F1PenaltyDisqualified{}, 7},  // seen
      {"f1:3.00:8:dq", snapshot::F1PenaltyDisqualified{}, 8},  // another car
      {"f1:4.00:7:served", snapshot::F1PenaltyServed{}, 7},
  };
  // One set holds both sorts of entry, whole result lines and F1 keys. It is const here, so the
  // call cannot mark what it finds, and a second call with the same set would find the same
  // notices.
  const std::unordered_set<std::string> seen = {dq_seen, "f1:2.00:7:dq"};
  // Of four lines and four notices one each is left: the rest are seen, belong to another driver
  // or car, or are no disqualification.
  EXPECT_EQ(dq_notices_unseen(lines, notices, seen, player_named("Ana Souza", 7)),
            (Lines{dq_line, "f1:1.00:7:dq"}));
}

TEST(lmu_results_penalties, reads_the_received_and_served_lines_of_a_real_race) {
  const auto lines = shared_lines("2024_10_24_22_08_36-94R1.xml", "<Penalty");
  SKIP_WITHOUT_SHARED_DATA(lines);
  // grep -c '<Penalty' 2024_10_24_22_08_36-94R1.xml gives 4: per driver one
  // "received Drive Thru penalty, 0s, 0laps for &quot;Speeding&quot;" line
  // (no Driver attribute) and one "served" line.
  ASSERT_EQ(lines->size(), 4u);
  // 0 seconds is what the line itself says ("0s"), not the fallback for an unreadable number.
  const Penalty drive_through{"Drive Thru", "Speeding", 0};
  struct Row {
    std::string player;
    std::vector<PenaltyItem> want;
  };
  // The wanted items stand in the order of the file, received before served. The lower-case "arno
  // belot" checks on real lines that case is ignored.
  const Row rows[] = {
      {"Markus Doerschmidt", {drive_through, Served{}}},
      {"arno belot", {drive_through, Served{}}},
      {"Mikhail Deev", {}},  // grep -c '<Penalty.*Mikhail Deev' gives 0
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.player);
    std::vector<PenaltyItem> got;
    for (const std::string& line : *lines)
      if (auto item = lmu_results_penalties(line, row.player)) got.push_back(*item);
    EXPECT_EQ(got, row.want);
  }
}

TEST(incident_contacts_collect, reads_the_contacts_of_a_real_race_for_chosen_players) {
  const auto lines = shared_lines("2024_10_24_22_08_36-94R1.xml", "<Incident");
  SKIP_WITHOUT_SHARED_DATA(lines);
  // The counts below were taken from this very file, so the test stops here if it holds another
  // number of lines.
  ASSERT_EQ(lines->size(), 124u);  // grep -c '<Incident' 2024_10_24_22_08_36-94R1.xml
  struct Row {
    std::string player;
    std::size_t
        contacts;  // grep -cF '>NAME(N) reported contact' + grep -cF 'another vehicle NAME(N)<'
    std::size_t no_partner;  // grep -F '>NAME(N) reported contact' | grep -vc 'another vehicle'
  };
  // Own reports plus reports by others that name the player. Mikhail Deev has 22 + 10 = 32
  // contacts, 11 of them with objects and so without a partner. A contact that both cars report is
  // two lines and counts twice.
  const Row rows[] = {
      {"Mikhail Deev", 22 + 10, 11}, {"Markus Doerschmidt", 5 + 5, 0},
      {"Jan 295", 13 + 13, 0},       {"Stefan Tapper", 4 + 4, 0},
      {"Nobody Here", 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.player);
    // Fresh for each player: the first pass remembers all lines, and a second player sharing the
    // set would get no contacts.
    SeenLines seen;
    const std::vector<IncidentContact> got =
        incident_contacts_collect(*lines, seen, player_named(row.player));
    EXPECT_EQ(got.size(), row.contacts);
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const auto& c) { return !c.partner; }),
              static_cast<std::ptrdiff_t>(row.no_partner));
    // Every line is remembered, whether or not it concerns the player, so even the driver who is
    // not in the file ends with 124.
    EXPECT_EQ(seen.lines.size(), 124u);
  }
  SeenLines seen;
  // The counts above say nothing about order; the first element shows that contacts come in the
  // order of the lines.
  const auto got = incident_contacts_collect(*lines, seen, player_named("Markus Doerschmidt"));
  ASSERT_FALSE(got.empty());
  // The first: "Markus Doerschmidt(3) reported contact (763.89) with another vehicle Brice
  // Francois(6)".
  EXPECT_EQ(got.front(), (IncidentContact{"Brice Francois", 763.89}));

  const auto practice = shared_lines("2024_10_24_23_04_09-12P1.xml", "<Incident");
  // With the race file present, a missing practice file is a failure and not a reason to skip.
  ASSERT_TRUE(practice);
  ASSERT_EQ(practice->size(), 1u);  // grep -c '<Incident' 2024_10_24_23_04_09-12P1.xml
  SeenLines practice_seen;
  EXPECT_EQ(incident_contacts_collect(*practice, practice_seen, player_named("Timo Inomy")),
            (std::vector<IncidentContact>{{std::nullopt, 1053.01}}));
}

TEST(incident_contacts_collect, reading_from_the_remembered_place_equals_a_full_scan) {
  const auto race = shared_lines("2024_10_24_22_08_36-94R1.xml", "<Incident");
  SKIP_WITHOUT_SHARED_DATA(race);
  const auto practice = shared_lines("2024_10_24_23_04_09-12P1.xml", "<Incident");
  ASSERT_TRUE(practice);
  const Lines& r = *race;
  // The stream as it stood after n lines; n must not exceed r.size().
  auto first = [&](std::size_t n) { return Lines(r.begin(), r.begin() + n); };
  auto joined = [](Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };

  // Snapshot after snapshot, each holding the whole stream so far.
  std::vector<Lines> growing;
  // The step alternates between 1 and 2, giving lengths 0, 1, 3, 4, 6, 7 and so on, so snapshots
  // bring one or two new lines.
  for (std::size_t n = 0; n <= r.size(); n += 1 + n % 3) growing.push_back(first(n));
  // The full stream is added twice more, so that a snapshot without any new line is covered as
  // well.
  growing.push_back(r);
  growing.push_back(r);

  struct Row {
    std::string_view what;
    std::vector<Lines> stream;
  };
  // These streams would mislead a reader that trusts its remembered place too far. In the third,
  // first(30) ends with r[29], and the next snapshot has 29 new lines followed by r[29]: again 30
  // lines with the same last one, so length and last line together do not show the change. In the
  // fifth, 10 lines are replaced by 10 others.
  const Row rows[] = {
      {"a growing stream", growing},
      {"a restart with a shorter stream",
       {first(40), first(60), joined(*practice, first(3)), joined(*practice, first(80)), r}},
      {"a new stream as long as the old, its last line read before",
       {first(30), joined(Lines(r.begin() + 30, r.begin() + 59), {r[29]}), first(70)}},
      {"a stream emptied and refilled", {first(20), {}, first(10), first(25)}},
      {"the stream rewritten at the same length",
       {first(10), Lines(r.begin() + 10, r.begin() + 20)}},
  };
  // The practice file's single contact is Timo Inomy's, so he covers the streams that begin with
  // that line; Brice Francois is named in the race as another car's partner.
  const std::string players[] = {"Mikhail Deev", "Brice Francois", "Timo Inomy"};
  for (const std::string& player : players) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + " for " + player);
      // Both memories start empty for each stream and then live through all its steps, restarts
      // included.
      SeenLines seen;
      std::unordered_set<std::string> reference;
      for (std::size_t step = 0; step < row.stream.size(); ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(incident_contacts_collect(row.stream[step], seen, player_named(player)),
                  full_scan(row.stream[step], reference, player));
        // Comparing the sets catches a skipped line even when it holds no contact of this player.
        EXPECT_EQ(seen.lines, reference);
      }
    }
  }
}

TEST(penalty_notices_collect, reading_from_the_remembered_place_equals_a_full_scan) {
  const auto race = shared_lines("2024_10_24_22_08_36-94R1.xml", "<Penalty");
  SKIP_WITHOUT_SHARED_DATA(race);
  const Lines& r = *race;
  auto first = [&](std::size_t n) { return Lines(r.begin(), r.begin() + n); };
  // The second stream goes from two lines to two different ones and back to the first, so its
  // length alone does not show the restart. r[2] and r[3] need the four lines that the real-race
  // test above counts.
  const std::vector<Lines> streams[] = {
      {first(0), first(1), first(2), first(2), first(3), r, r},
      {first(2), {r[2], r[3]}, first(1), r},  // a restart, then the old stream again
  };
  for (const std::string player : {"Markus Doerschmidt", "Arno Belot", "Mikhail Deev"}) {
    for (const std::vector<Lines>& stream : streams) {
      SCOPED_TRACE(player);
      SeenLines seen;
      std::unordered_set<std::string> reference;
      std::vector<PenaltyItem> all;
      for (const Lines& lines : stream) {
        // The same reference as full_scan, written out here because that one collects contacts and
        // not penalties.
        std::vector<PenaltyItem> want;
        for (const std::string& line : lines)
          if (reference.insert(line).second)
            if (auto item = lmu_results_penalties(line, player)) want.push_back(*item);
        const std::vector<PenaltyItem> got =
            penalty_notices_collect(lines, seen, player_named(player));
        EXPECT_EQ(got, want);
        EXPECT_EQ(seen.lines, reference);
        all.insert(all.end(), got.begin(), got.end());
      }
      // Over the whole stream a penalised driver gets two items, received and served, however many
      // snapshots repeat their lines.
      EXPECT_EQ(all.size(), player == "Mikhail Deev" ? 0u : 2u);
    }
  }
}

}  // namespace
}  // namespace wendivalo::engine
