/*
 * Produces the notes of one topic as findings, with the text worded for the running game and its
 * placeholders looked up in the facts. The catalogue is asked first, and the digest's own writers
 * are used only when it returns nothing for the topic. Raw notes then pass through topic_finding,
 * which fixes the wording, fills the values and attaches claims. The unasked path drops what is
 * not news and runs the repeat gates, while the fixed path keeps every note with its news mark.
 */
#include "engine/digest/topic_notes.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/words.h"
#include "engine/digest/event_candidates.h"
#include "engine/digest/fight_notes.h"
#include "engine/digest/incident_notes.h"
#include "engine/digest/news_gate.h"
#include "engine/digest/track_notes.h"
#include "engine/digest/traffic_notes.h"
#include "engine/knowledge/catalogue_entries.h"
#include "engine/knowledge/entry_context.h"
#include "engine/knowledge/topic_claims.h"
#include "engine/skills/fuel_skill.h"
#include "engine/skills/pace_skill.h"
#include "engine/skills/result_skill.h"
#include "engine/skills/session_skill.h"
#include "engine/skills/strategy_skill.h"
#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {
namespace {

constexpr double kTyreCallRepeatS = 600;

// For writers that return bare sentences: each one is marked as news, so none is dropped when the
// topic is read unasked.
std::vector<SkillNote> as_news(std::vector<std::string> texts) {
  std::vector<SkillNote> notes;
  notes.reserve(texts.size());
  for (std::string& text : texts) notes.push_back({true, std::move(text)});
  return notes;
}

// False when the snapshot has no player car, the same answer as for a car still running.
bool player_not_running(const snapshot::GameSnapshot& snapshot) {
  return std::any_of(snapshot.cars.begin(), snapshot.cars.end(), [](const auto& car) {
    return car.is_player && car.status != snapshot::CarStatus::running;
  });
}

// A call to change tyres stays true for many updates: say it once in ten
// minutes, not on every one.
void gate_tyre_calls(std::vector<SkillNote>& notes, double clock_s) {
  for (SkillNote& note : notes) {
    // Notes that are not news never reach the gate, so they cannot use up the ten minutes of one
    // that is.
    if (!note.news) continue;
    const auto has = [&note](std::string_view part) {
      return note.text.find(part) != std::string::npos;
    };
    // The calls are recognised by their wording, so a change to the strategy sentences must keep
    // these phrases or the repeats go ungated. Wets and slicks have separate keys, so one call
    // does not hold back the other.
    if (has("box for wets")) {
      note.news = digest_news_gate("tyre_call:wets", clock_s, kTyreCallRepeatS);
    } else if (has("slicks") && has("on wets")) {
      note.news = digest_news_gate("tyre_call:slicks", clock_s, kTyreCallRepeatS);
    }
  }
}

// The raw notes of a topic the digest writes itself; nothing for other words.
std::optional<std::vector<SkillNote>> own_topic_notes(const DigestState& digest,
                                                      std::string_view topic,
                                                      const snapshot::GameSnapshot& snapshot,
                                                      const Facts& facts, bool include_if_asked) {
  if (topic == "fight") return digest_fight_notes(digest, facts, !include_if_asked);
  if (topic == "track") return digest_track_notes(digest, snapshot, facts);
  if (topic == "result") return as_news(skill_result(facts, player_not_running(snapshot)));
  if (topic == "session") return skill_session(facts, digest.leader_finished);
  if (topic == "traffic") return digest_traffic_notes(digest, snapshot, facts);
  if (topic == "incident") return as_news(digest_incident_notes(digest, snapshot, facts));
  if (topic == "strategy") {
    std::vector<SkillNote> notes = skill_strategy(facts);
    // Gated only when unasked: a driver's question gets the call whatever was said lately, and
    // does not touch the gate.
    if (!include_if_asked) gate_tyre_calls(notes, snapshot.session.time_s);
    return notes;
  }
  if (topic == "pace") return skill_pace(facts, digest_lap_done_this_update(digest));
  if (topic == "fuel") return skill_fuel(facts, digest.last_tick_at);
  // None means the topic is not written here, unlike an empty list, which is a known topic with
  // nothing to say.
  return std::nullopt;
}

// Only Le Mans Ultimate names its optimal tyre temperature; elsewhere it is
// the tyres' optimum, and on F1 that figure is our own estimate.
std::string game_wording(std::string text, snapshot::Sim sim) {
  if (sim == snapshot::Sim::lmu) return text;
  // This must run before the F1 replacement, which searches for the new wording: "LMU's optimal
  // {optimal_tyre_c} C)" becomes "the tyres' optimum {optimal_tyre_c} C)", and on F1 then gains
  // "our estimate" before the bracket.
  text = base::replace_all(text, "LMU's optimal", "the tyres' optimum");
  if (sim == snapshot::Sim::f1) {
    text = base::replace_all(text, "the tyres' optimum {optimal_tyre_c} C)",
                             "the tyres' optimum {optimal_tyre_c} C, our estimate)");
  }
  return text;
}

// Moves the text out of the item, so a raw note can be turned into a finding only once. The
// placeholder map is made from the reworded text, and the claims come last because they take the
// finished note.
Finding topic_finding(SkillNote& item, std::string_view topic,
                      const snapshot::GameSnapshot& snapshot, const Facts& facts) {
  Finding note;
  note.note = game_wording(std::move(item.text), snapshot.sim);
  note.now = facts_placeholder_map(facts, note.note);
  note.skill = std::string(topic);
  return topic_note_claims(std::move(note), facts);
}

// The topics whose raw notes read the asking: the fight gates its news only
// when unasked, the strategy its tyre calls.
bool notes_read_the_asking(std::string_view topic) {
  return topic == "fight" || topic == "strategy";
}

}  // namespace

std::vector<Finding> digest_topic_notes(const DigestState& digest, std::string_view topic,
                                        const snapshot::GameSnapshot& snapshot, const Facts& facts,
                                        bool include_if_asked, std::string_view situation) {
  std::optional<std::vector<SkillNote>> raw =
      digest_topic_offers(topic, EntryContext{snapshot, facts, digest, situation});
  // An empty list from the catalogue still counts as an answer and keeps the digest's own writers
  // out.
  if (!raw) raw = own_topic_notes(digest, topic, snapshot, facts, include_if_asked);
  if (!raw) return {};

  std::vector<Finding> notes;
  notes.reserve(raw->size());
  for (SkillNote& item : *raw) {
    if (!include_if_asked && !item.news) continue;
    notes.push_back(topic_finding(item, topic, snapshot, facts));
  }
  return notes;
}

std::optional<std::vector<TopicNote>> digest_fixed_topic_notes(
    const DigestState& digest, std::string_view topic, const snapshot::GameSnapshot& snapshot,
    const Facts& facts) {
  // The catalogue's offers read the situation.
  if (notes_read_the_asking(topic) || digest_topic_offered(topic)) return std::nullopt;
  // Asking with true leaves the news marks as the writers set them; the topics that would react to
  // this flag were turned away above.
  std::optional<std::vector<SkillNote>> raw = own_topic_notes(digest, topic, snapshot, facts, true);
  if (!raw) return std::nullopt;
  std::vector<TopicNote> notes;
  notes.reserve(raw->size());
  for (SkillNote& item : *raw) {
    const bool news = item.news;
    notes.push_back(TopicNote{topic_finding(item, topic, snapshot, facts), news});
  }
  return notes;
}

}  // namespace wendivalo::engine
