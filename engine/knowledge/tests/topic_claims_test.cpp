/*
 * Checks how topic_note_claims adds a machine-readable claim to a note. The note's topic, carried
 * in skill, picks the rule; for car, tyres and incident the wording of the note must fit too, and
 * the value is put together from the facts. Where the rule does not apply or its facts are
 * missing, the finding must come back exactly as it went in.
 */
#include "engine/knowledge/topic_claims.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace wendivalo::engine {
namespace {

Finding note_of(std::string_view text, std::string_view topic) {
  Finding note;
  note.note = text;
  note.skill = topic;
  return note;
}

// The expected claim under other names: tag is compared with id, object with subject and value
// with verdict, while kind keeps its name.
struct Claim {
  std::string tag;
  std::string kind;
  std::string object;
  std::string value;
};

TEST(topic_note_claims, attaches_the_claim_of_each_topic_rule) {
  const Facts full{
      {"repair_verdict", "box"},      {"repair_why", "aero"},      {"fuel_state", "tight"},
      {"fuel_limit", "energy"},       {"front_tyre_band", "hot"},  {"rear_tyre_band", "window"},
      {"impact_severity", "heavy"},
  };
  // Without these two facts the claim is still made, but nothing follows the colon: "box:aero"
  // becomes "box:" and "tight:energy" becomes "tight:".
  Facts no_seconds = full;
  no_seconds.erase("repair_why");
  no_seconds.erase("fuel_limit");
  Facts one_band = full;
  one_band.erase("rear_tyre_band");
  Facts joined_band = full;
  // Both axle bands stay in this set, so the expected "hot" shows that the joined band wins over
  // "front=hot,rear=window".
  joined_band.emplace("tyre_band", "hot");

  struct Row {
    std::string_view topic;
    std::string_view text;
    const Facts* facts;
    std::optional<Claim> want;
  };
  const Row rows[] = {
      {"car", "damage to the floor: {repair_verdict}", &full,
       Claim{"repair:car", "repair", "car", "box:aero"}},
      {"car", "damage to the floor", &no_seconds, Claim{"repair:car", "repair", "car", "box:"}},
      {"car", "car healthy: no problems", &full, std::nullopt},  // no "damage" in the text
      {"car", "Damage to the floor", &full, std::nullopt},       // case-sensitive
      {"fuel", "fuel is {fuel_state}", &full, Claim{"fuel:tank", "fuel", "tank", "tight:energy"}},
      {"fuel", "anything at all", &no_seconds, Claim{"fuel:tank", "fuel", "tank", "tight:"}},
      {"tyres", "fronts {front_tyre_c} C", &full,
       Claim{"tyre_state:tyres", "tyre_state", "tyres", "front=hot,rear=window"}},
      {"tyres", "tyres overheating at {hottest_tyre_c} C", &joined_band,
       Claim{"tyre_state:tyres", "tyre_state", "tyres", "hot"}},
      {"tyres", "tyres still cold at 60 C", &full,
       Claim{"tyre_state:tyres", "tyre_state", "tyres", "front=hot,rear=window"}},
      {"tyres", "tyres still cold at 60 C", &one_band, std::nullopt},
      {"tyres", "the tyres still cold", &full, std::nullopt},  // must begin with it
      {"incident", "a hard hit at turn 3", &full, Claim{"impact:hit", "impact", "hit", "heavy"}},
      {"incident", "damage after the contact", &full,
       Claim{"impact:hit", "impact", "hit", "heavy"}},
      {"incident", "a white car spun", &full, std::nullopt},  // "hit" inside a word
      {"incident", "hit at the start", &full, std::nullopt},  // no blank before "hit"
      {"damage", "damage to the floor", &full, std::nullopt},
      {"pace", "fuel_state damage hit", &full, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.topic) + ": " + std::string(row.text));
    const Finding got =
        topic_note_claims(note_of(row.text, row.topic), *row.facts);
    EXPECT_EQ(got.note, row.text);
    EXPECT_EQ(got.skill, row.topic);
    if (!row.want) {
      // Compares the whole finding, so a claim field filled by mistake fails even when note and
      // skill are intact.
      EXPECT_EQ(got, note_of(row.text, row.topic));
      continue;
    }
    EXPECT_EQ(got.id, row.want->tag);
    EXPECT_EQ(got.kind, row.want->kind);
    EXPECT_EQ(got.subject, row.want->object);
    EXPECT_EQ(got.verdict, row.want->value);
  }
}

TEST(topic_note_claims, leaves_every_note_unchanged_without_facts) {
  for (std::string_view topic : {"car", "fuel", "tyres", "incident"}) {
    SCOPED_TRACE(topic);
    // The text holds the trigger words of several topics, so it is the empty facts, not the
    // wording, that keep the note unchanged.
    const Finding note = note_of("tyres overheating: damage and a hit {front_tyre_c}", topic);
    EXPECT_EQ(topic_note_claims(note, Facts{}), note);
  }
}

TEST(topic_note_claims, replaces_a_claim_the_note_already_held) {
  Finding note = note_of("fuel note", "fuel");
  // Sets the four claim fields to a stale value; the checks below show that each is overwritten,
  // not just the empty ones.
  note.id = note.verdict = note.subject = note.kind = "old";
  note = topic_note_claims(std::move(note), Facts{{"fuel_state", "enough"}});
  EXPECT_EQ(note.id, "fuel:tank");
  EXPECT_EQ(note.verdict, "enough:");
  EXPECT_EQ(note.subject, "tank");
  EXPECT_EQ(note.kind, "fuel");
}

}  // namespace
}  // namespace wendivalo::engine
