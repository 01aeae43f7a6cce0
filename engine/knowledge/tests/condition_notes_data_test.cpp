// Holds the built-in condition notes to the rows the corner-conditions entry
// depends on: every note in table order, the quoted advice word for word, and
// corner labels that the built-in track documents actually carry.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/knowledge/condition_notes.h"
#include "engine/knowledge/track_library.h"

namespace wendivalo::engine {
namespace {

// The built-in table, read the way a run without WENDIVALO_CONDITION_NOTES
// reads it. The whole text fails on any fault, so an empty list here means a
// broken table, not a missing note.
const std::vector<ConditionNote>& built_in_notes() {
  // Loaded on the first call and kept until the program ends, so callers may hold references to
  // single notes. The tests share this one list and get it as const.
  static const std::vector<ConditionNote> notes = condition_notes_load(std::nullopt);
  return notes;
}

// The turn numbers a label stands for: "T1-2" is 1 and 2, "T10-14" is 10 to
// 14, "T8-8A" is 8, "T17 Sunset Bend" is 17.
std::vector<std::int64_t> label_turns(const std::string& label) {
  // Starts behind the leading "T". The position is shared with the helper below, so a second call
  // carries on where the first one stopped.
  std::size_t i = 1;
  // Reads digits up to the first other character and leaves the position on it. Without any digit
  // it gives 0.
  auto number = [&] {
    std::int64_t n = 0;
    while (i < label.size() && std::isdigit(static_cast<unsigned char>(label[i])))
      n = n * 10 + (label[i++] - '0');
    return n;
  };
  // For "T10-14" this reads 10 and stops on the dash; the branch below steps over it and reads 14,
  // which gives 10, 11, 12, 13, 14. For "T8-8A" both numbers are 8 and the "A" ends the second, so
  // one turn remains. In "T17 Sunset Bend" a space follows the number, so the last turn stays 17.
  const std::int64_t first = number();
  std::int64_t last = first;
  if (i < label.size() && label[i] == '-') {
    ++i;
    last = number();
  }
  std::vector<std::int64_t> turns;
  // Both ends count. A label whose second number is smaller than its first would give an empty
  // list.
  for (std::int64_t t = first; t <= last; ++t) turns.push_back(t);
  return turns;
}

// One expected note without its advice text or turn list: the turns are worked out from the label,
// and the text is checked for its form here and word for word only for the quoted notes.
struct NoteRow {
  const char* track_id;
  const char* corner_label;
  const char* condition;
  const char* finding;  // empty: none
  const char* conf;
};

// Every note in table order, as track, label, condition, finding and conf.
const NoteRow kNoteTable[] = {
    {"interlagos", "T3", "wet", "exit", "V"},
    {"interlagos", "T12", "wet", "throttle_sooner", "V"},
    {"interlagos", "T1-2", "wet", "brake_later", "V"},
    {"interlagos", "T4-5", "wet", "brake_later", "V"},
    {"interlagos", "T8", "damp", "brake_later", "V"},
    {"interlagos", "T13", "wet", "smoother", "S"},
    {"interlagos", "T14", "wet", "", "V"},
    {"interlagos", "T12", "hot", "throttle_sooner", "S"},
    {"interlagos", "T10", "hot", "throttle_sooner", "S"},
    {"interlagos", "T1-2", "cold", "brake_earlier", "S"},
    {"spa", "T2-4", "wet", "smoother", "V"},
    {"spa", "T2-4", "wet", "", "V"},
    {"spa", "T2-4", "wet", "off", "V"},
    {"spa", "T1", "wet", "less_pressure", "V"},
    {"spa", "T5-6", "wet", "brake_later", "V"},
    {"spa", "T8", "wet", "throttle_sooner", "V"},
    {"spa", "T9", "wet", "off", "V"},
    {"spa", "T10-11", "wet", "off", "V"},
    {"spa", "T10-11", "wet", "smoother", "S"},
    {"spa", "T16-17", "wet", "more_speed", "S"},
    {"spa", "T18-19", "wet", "off", "S"},
    {"spa", "T12-13", "wet", "throttle_sooner", "S"},
    {"spa", "T2-4", "cold", "smoother", "V"},
    {"spa", "T1", "cold", "smoother", "V"},
    {"spa", "T5-6", "cold", "brake_earlier", "S"},
    {"spa", "T1", "night", "brake_later", "S"},
    {"spa", "T5-6", "night", "brake_later", "S"},
    {"spa", "T8", "night", "brake_later", "S"},
    {"monza", "T1-2", "wet", "brake_later", "S"},
    {"monza", "T8-10", "wet", "smoother", "S"},
    {"monza", "T11", "wet", "throttle_sooner", "S"},
    {"monza", "T11", "wet", "throttle_sooner", "S"},
    {"monza", "T1-2", "cold", "brake_later", "S"},
    {"monza", "T6", "cold", "more_speed", "S"},
    {"monza", "T11", "cold", "throttle_sooner", "S"},
    {"monza", "T3", "hot", "smoother", "S"},
    {"monza", "T11", "hot", "smoother", "S"},
    {"laguna_seca", "T1", "wet", "more_speed", "V"},
    {"laguna_seca", "T1", "cold", "more_speed", "V"},
    {"laguna_seca", "T2", "wet", "brake_later", "V"},
    {"laguna_seca", "T8-8A", "wet", "exit", "S"},
    {"laguna_seca", "T8-8A", "wind", "off", "V"},
    {"laguna_seca", "T9", "wet", "smoother", "S"},
    {"laguna_seca", "T9", "wind", "off", "S"},
    {"laguna_seca", "T10", "wet", "throttle_sooner", "S"},
    {"laguna_seca", "T11", "wet", "throttle_sooner", "S"},
    {"laguna_seca", "T7", "wet", "brake_later", "S"},
    {"melbourne", "T5", "wet", "smoother", "V"},
    {"melbourne", "T6-7", "wet", "exit", "V"},
    {"melbourne", "T12", "wet", "throttle_sooner", "V"},
    {"melbourne", "T13", "wet", "throttle_sooner", "V"},
    {"melbourne", "T1-2", "wet", "brake_later", "V"},
    {"melbourne", "T6-7", "cold", "smoother", "V"},
    {"melbourne", "T14", "cold", "smoother", "V"},
    {"melbourne", "T1-2", "cold", "smoother", "V"},
    {"melbourne", "T1-2", "wind", "smoother", "V"},
    {"melbourne", "T8", "wind", "brake_later", "S"},
    {"melbourne", "T9-10", "wind", "brake_later", "S"},
    {"lemans", "T4-7", "cold", "smoother", "V"},
    {"lemans", "T4-7", "night", "smoother", "V"},
    {"lemans", "T16-17", "wet", "brake_later", "V"},
    {"lemans", "T16-17", "wet", "", "S"},
    {"lemans", "T20-21", "wet", "", "S"},
    {"lemans", "T10-12", "wet", "brake_earlier", "S"},
    {"lemans", "T23-27", "night", "smoother", "S"},
    {"lemans", "T30-33", "night", "brake_later", "S"},
    {"lemans", "T22", "night", "brake_later", "S"},
    {"silverstone", "T15", "wet", "brake_earlier", "V"},
    {"silverstone", "T10-14", "wet", "smoother", "V"},
    {"silverstone", "T15", "wet", "", "S"},
    {"silverstone", "T16", "wet", "brake_earlier", "S"},
    {"silverstone", "T9", "wind", "more_speed", "S"},
    {"silverstone", "T10-14", "wind", "smoother", "S"},
    {"silverstone", "T15", "wind", "brake_later", "S"},
    {"sebring", "T1", "wet", "", "V"},
    {"sebring", "T1", "hot", "more_speed", "S"},
    {"sebring", "T1", "night", "more_speed", "S"},
    {"sebring", "T17 Sunset Bend", "night", "smoother", "S"},
    {"sebring", "T5", "night", "brake_later", "S"},
    {"bahrain", "T11", "wind", "smoother", "V"},
    {"bahrain", "T8", "wind", "exit", "S"},
    {"bahrain", "T1", "cold", "brake_earlier", "V"},
    {"bahrain", "T8", "night", "brake_earlier", "S"},
    {"fuji", "T1", "wet", "brake_earlier", "S"},
    {"fuji", "T15", "wet", "throttle_sooner", "S"},
    {"fuji", "T3", "wet", "smoother", "S"},
    {"lemans", "T10-12", "night", "brake_later", "V"},
    {"lemans", "T8-9", "wet", "", "V"},
};

TEST(condition_notes_data, the_built_in_table_loads_whole) {
  // Parsed here directly because the shared list shows a fault only by being empty, while this
  // result carries the error message that the next line prints.
  auto parsed = condition_notes_parse(condition_notes_embedded_text());
  ASSERT_TRUE(parsed) << parsed.error();
  // Stops the test on a wrong size, since front() and back() further down need a list that is not
  // empty. The number changes with every note added or removed.
  ASSERT_EQ(built_in_notes().size(), 88u);
  EXPECT_EQ(*parsed, built_in_notes());
  // With the variable set, condition_notes() may hold other notes than the built-in ones, so the
  // comparison is made only without it. A variable that is set but empty also skips it, because
  // getenv then gives a pointer that is not null.
  if (!std::getenv("WENDIVALO_CONDITION_NOTES")) {
    EXPECT_EQ(condition_notes(), built_in_notes());
  }

  const ConditionNote& first = built_in_notes().front();
  EXPECT_EQ(first.track_id, "interlagos");
  EXPECT_EQ(first.corner_label, "T3");
  EXPECT_EQ(first.condition, "wet");
  const ConditionNote& last = built_in_notes().back();
  EXPECT_EQ(last.track_id, "lemans");
  EXPECT_EQ(last.corner_label, "T8-9");
  EXPECT_EQ(last.condition, "wet");
}

TEST(condition_notes_data, every_note_in_table_order) {
  const auto& notes = built_in_notes();
  // The loop reads the expected table by the index of the loaded notes, so the sizes must agree
  // before it starts.
  ASSERT_EQ(notes.size(), std::size(kNoteTable));
  // Checked besides the expected row, so a new condition word still fails when it is added to both
  // the notes and the table above.
  const std::set<std::string> conditions{"wet", "damp", "cold", "hot", "night", "wind"};
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const NoteRow& row = kNoteTable[i];
    const ConditionNote& note = notes[i];
    // The index is part of the trace because track, label and condition do not identify a note:
    // "spa T2-4 wet" stands in the table three times.
    SCOPED_TRACE(::testing::Message() << "note " << i << ": " << row.track_id << " "
                                      << row.corner_label << " " << row.condition);
    EXPECT_EQ(note.track_id, row.track_id);
    EXPECT_EQ(note.corner_label, row.corner_label);
    // The label and the turn list are stored separately in a note. Deriving the turns from the
    // label catches a note where only one of them was edited.
    EXPECT_EQ(note.turns, label_turns(row.corner_label));
    EXPECT_EQ(note.condition, row.condition);
    EXPECT_TRUE(conditions.count(note.condition));
    const std::string finding = row.finding;
    // An empty finding in the table means that the note has none. A note that held an empty string
    // instead would fail here, since an optional with an empty string is not equal to nullopt.
    EXPECT_EQ(note.finding, finding.empty() ? std::nullopt : std::optional<std::string>(finding));
    EXPECT_EQ(note.conf, row.conf);
    // back() may not be called on an empty string, so the test stops here if the advice is
    // missing.
    ASSERT_FALSE(note.text_en.empty());
    EXPECT_EQ(note.text_en.back(), '.');
  }
}

TEST(condition_notes_data, the_spread_over_tracks_conditions_findings_and_conf) {
  // Every note adds one to each of the four tallies, so each tally sums to the 88 notes; for the
  // conditions 47 + 13 + 12 + 10 + 5 + 1 = 88. Adding a note means changing the table, the total
  // and these counts together.
  std::map<std::string, int> tracks, conditions, findings, confs;
  for (const ConditionNote& note : built_in_notes()) {
    ++tracks[note.track_id];
    ++conditions[note.condition];
    // Notes without a finding are gathered under "none", which keeps them in the sum. Seven rows
    // of the table have an empty finding.
    ++findings[note.finding.value_or("none")];
    ++confs[note.conf];
  }
  // Only the number of tracks is held here; which track a note belongs to is checked row by row in
  // the test above.
  EXPECT_EQ(tracks.size(), 10u);
  // The whole map is compared, so a misspelt word fails twice over: as a key too many and as one
  // missing from the right count.
  EXPECT_EQ(conditions,
            (std::map<std::string, int>{
                {"wet", 47}, {"cold", 13}, {"night", 12}, {"wind", 10}, {"hot", 5}, {"damp", 1}}));
  EXPECT_EQ(findings, (std::map<std::string, int>{{"smoother", 22},
                                                  {"brake_later", 20},
                                                  {"throttle_sooner", 13},
                                                  {"brake_earlier", 8},
                                                  {"more_speed", 7},
                                                  {"off", 6},
                                                  {"exit", 4},
                                                  {"less_pressure", 1},
                                                  {"none", 7}}));
  EXPECT_EQ(confs, (std::map<std::string, int>{{"S", 49}, {"V", 39}}));
}

TEST(condition_notes_data, the_quoted_notes_word_for_word) {
  // The values follow the order of the note's fields: track, label, turns, condition, finding,
  // advice text and mark. A field added to or moved within the note has to be followed here.
  const ConditionNote quoted[] = {
      {"spa",
       "T2-4",
       {2, 3, 4},
       "wet",
       std::nullopt,
       "Spray hides the car ahead above 200 km/h: leave a bigger gap.",
       "V"},
      {"interlagos",
       "T8",
       {8},
       "damp",
       "brake_later",
       "Slippery when damp or wet: brake earlier and do not lunge.",
       "V"},
      {"spa",
       "T1",
       {1},
       "night",
       "brake_later",
       "Boards are hard to see in the dark: use a second reference, like the start of the kerb.",
       "S"},
      {"melbourne",
       "T8",
       {8},
       "wind",
       "brake_later",
       "Headwind on the straight lets you brake a touch later; tailwind needs an earlier stop.",
       "S"},
      {"sebring",
       "T1",
       {1},
       "night",
       "more_speed",
       "Grip rises as it cools after sunset: it can take more speed at night.",
       "S"},
      {"laguna_seca",
       "T8-8A",
       {8},
       "wind",
       "off",
       "Wind blows sand onto the track here: stay on the clean line.",
       "V"},
      {"bahrain",
       "T1",
       {1},
       "cold",
       "brake_earlier",
       "Cold tyres on lap one are a problem and contact decided a race here once: brake early "
       "and gently.",
       "V"},
      {"interlagos",
       "T12",
       {12},
       "hot",
       "throttle_sooner",
       "Hot rears suffer here: build the power progressively, early throttle is punished.",
       "S"},
  };
  for (const ConditionNote& want : quoted) {
    SCOPED_TRACE(want.text_en);
    // Counts the notes equal in every field, so the position in the list does not matter. 0 means
    // that some field or word differs, and 2 would mean that the same note is in the table twice.
    int found = 0;
    for (const ConditionNote& note : built_in_notes()) found += note == want;
    EXPECT_EQ(found, 1);
  }
}

// A note whose label no corner of its track document carries is dropped by the
// corner-conditions entry, so the labels must be the documents' own. Tracks
// without a built-in document yet are left out.
TEST(condition_notes_data, labels_are_corners_of_the_built_in_track_documents) {
  // Taken by reference, and the document and corner pointers below point into this library instead
  // of copying from it.
  const TrackLibrary& library = track_library_embedded();
  int checked = 0;
  for (const ConditionNote& note : built_in_notes()) {
    // The search runs through all documents without stopping, so if an id occurred twice the last
    // one would count. The corner search below works the same way.
    const TrackKnowledge* document = nullptr;
    for (const TrackKnowledge& d : library.documents)
      if (d.id == note.track_id) document = &d;
    if (!document) continue;
    SCOPED_TRACE(note.track_id + " " + note.corner_label);
    const TrackCorner* corner = nullptr;
    for (const TrackCorner& c : document->corners)
      if (c.label == note.corner_label) corner = &c;
    // Reports the missing corner and moves on to the next note, so one run lists every label that
    // does not fit instead of only the first.
    EXPECT_NE(corner, nullptr) << "no corner with this label";
    if (!corner) continue;
    EXPECT_FALSE(corner->turns.empty());
    if (!corner->turns.empty()) {
      // Only the first turn has to agree, so a document may list the later turns of a corner
      // differently. For "T10-14" the corner's list must start with 10.
      EXPECT_EQ(corner->turns.front(), note.turns.front());
    }
    // Counts notes whose corner was found, not every note looked at.
    ++checked;
  }
  // Without this the test would pass although it had compared nothing. A label that did not match
  // has already been recorded as a failure by then, and skipping does not take that back.
  if (checked == 0) GTEST_SKIP() << "no built-in track document for any noted track yet";
}

}  // namespace
}  // namespace wendivalo::engine
