/*
 * Assembles the race context in one pass over a digest and a snapshot. The situation word is
 * settled first, because it picks the topics whose notes become findings; the full notes of all
 * skill topics follow, then rivals, traffic, session and driver. Both note passes share a local
 * cache of fixed notes: the findings pass copies from it and the later skills pass moves out of
 * it, so their order matters.
 */
#include "engine/moments/fact_groups.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <utility>

#include "engine/digest/class_rivals.h"
#include "engine/digest/event_candidates.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/situation.h"
#include "engine/digest/topic_notes.h"
#include "engine/digest/traffic_cars.h"
#include "engine/features/feature_registry.h"
#include "engine/knowledge/knowledge_offers.h"
#include "engine/moments/context_records.h"
#include "engine/skills/penalty_finding.h"
#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {
namespace {

using Topics = std::span<const std::string_view>;

// The order within each of these rows is the order in which the findings reach the context, so
// moving a word changes what comes first.
constexpr std::string_view kPitTopics[] = {"car", "session", "fuel", "tyres", "strategy"};
constexpr std::string_view kStartTopics[] = {"fight"};
constexpr std::string_view kFightTopics[] = {"fight", "track", "traffic"};
constexpr std::string_view kClearTopics[] = {"pace", "fight", "track",   "session",
                                             "fuel", "tyres", "traffic", "strategy"};
constexpr std::string_view kFinishTopics[] = {"result", "pace"};
constexpr std::string_view kCautionTopics[] = {"session", "car", "fuel", "strategy"};
constexpr std::string_view kIncidentTopics[] = {"incident", "car"};
constexpr std::string_view kRecoveryTopics[] = {"pace", "car",   "track",   "session",
                                                "fuel", "tyres", "traffic", "strategy"};
constexpr std::string_view kPreRaceTopics[] = {"session", "track"};
constexpr std::string_view kPracticeTopics[] = {"pace", "track",   "car",    "tyres",
                                                "fuel", "session", "traffic"};
constexpr std::string_view kLastLapsTopics[] = {"fight", "track", "session", "fuel"};
constexpr std::string_view kQualifyingTopics[] = {"pace",  "track",   "car",
                                                  "tyres", "session", "traffic"};
// Right after a push lap in qualifying the verdict on that lap comes first.
constexpr std::string_view kPushLapTopics[] = {"pace", "session"};
constexpr std::string_view kOtherTopics[] = {"session"};

// Every topic's full notes go into the skills map, the switched ones after.
constexpr std::array<std::string_view, 11> kSkillsTopics = {
    "pace",  "fight", "incident", "car",     "session", "result",
    "track", "tyres", "fuel",     "traffic", "strategy"};

bool holds(Topics topics, std::string_view topic) {
  return std::find(topics.begin(), topics.end(), topic) != topics.end();
}

// The penalty finding is the strategy skill's in a race; elsewhere it comes here.
bool penalty_outside_races(std::string_view situation) {
  // The words "pit", "garage" and those of a race are left out, so no penalty finding is added for
  // them here even with the switch on.
  return (situation == "practice" || situation == "pre_race" || situation == "qualifying") &&
         feature_on("s1.penalty_everywhere");
}

}  // namespace

Topics fact_group_topics(std::string_view situation) {
  if (situation == "pit" || situation == "garage") return kPitTopics;
  if (situation == "start") return kStartTopics;
  if (situation == "fight") return kFightTopics;
  if (situation == "clear") return kClearTopics;
  if (situation == "finish") return kFinishTopics;
  if (situation == "caution") return kCautionTopics;
  if (situation == "incident") return kIncidentTopics;
  if (situation == "recovery") return kRecoveryTopics;
  if (situation == "pre_race") return kPreRaceTopics;
  if (situation == "practice") return kPracticeTopics;
  if (situation == "last_laps") return kLastLapsTopics;
  if (situation == "qualifying") return kQualifyingTopics;
  return kOtherTopics;
}

// The parts are appended in a fixed order: situation topics, offers, "pace", "incident". For
// "fight" with a lap just done and a spin the result is fight, track, traffic, any offers, pace,
// incident.
std::vector<std::string_view> fact_group_sequence(std::string_view situation, const Facts& facts,
                                                  bool lap_done) {
  Topics order = fact_group_topics(situation);
  bool offers = true;
  if (situation == "qualifying" && feature_on("s3.quali_push_verdict") && !facts.empty() &&
      fact_is(facts, "lap_kind", "push") && lap_done) {
    order = kPushLapTopics;
    // Offers would dilute the verdict, so the list stays at "pace" and "session"; an off or a spin
    // can still add "incident" below.
    offers = false;
  }
  std::vector<std::string_view> sequence(order.begin(), order.end());
  if (offers) {
    for (std::string_view topic : knowledge_offers_for(situation)) sequence.push_back(topic);
  }
  // In these three situations a completed lap does not bring the pace notes in.
  const bool pace_fits = situation != "pit" && situation != "garage" && situation != "incident";
  // The test looks at the situation's own topics and not at the offers, which is one way a topic
  // can end up in the sequence twice.
  if (lap_done && pace_fits && !holds(order, "pace")) sequence.push_back("pace");
  if ((fact_present(facts, "wheels_off") || fact_present(facts, "spin_corner")) &&
      !holds(order, "incident")) {
    sequence.push_back("incident");
  }
  return sequence;
}

DigestMoment digest_fact_groups(const DigestState& digest, double now_s,
                                const snapshot::GameSnapshot& snapshot,
                                std::vector<std::string> said_recently) {
  // Tested before the facts are built, so a snapshot without the player costs no work. The other
  // overload tests again because it can be called directly.
  if (snapshot::player_car(snapshot) == nullptr || !snapshot.player) return std::nullopt;
  return digest_fact_groups(digest, now_s, snapshot, std::move(said_recently),
                            digest_build_facts(digest, snapshot));
}

DigestMoment digest_fact_groups(const DigestState& digest, double now_s,
                                const snapshot::GameSnapshot& snapshot,
                                std::vector<std::string> said_recently, const Facts& facts) {
  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  if (me == nullptr || !snapshot.player) return std::nullopt;

  EngineerContext context;
  context.situation = std::string(situation_word(digest_situation(digest, snapshot, facts)));
  // A view into the context's own string: leave context.situation unchanged for as long as this
  // view is read.
  const std::string_view situation = context.situation;

  // A topic whose notes hang on neither the asking nor the situation is
  // worked out once, for the findings and for the skills map.
  // A few dozen topics at most: a list looked through beats a tree.
  std::vector<std::pair<std::string_view, std::optional<std::vector<TopicNote>>>> fixed;
  fixed.reserve(kSkillsTopics.size() * 2);
  // Looks the topic up and works it out on the first request. An empty optional is stored too, so
  // a topic without fixed notes is also asked only once. The returned reference may dangle after
  // the next call, since a new entry can make the vector grow; use it up before asking for another
  // topic.
  const auto fixed_notes = [&](std::string_view topic) -> std::optional<std::vector<TopicNote>>& {
    for (auto& [name, notes] : fixed)
      if (name == topic) return notes;
    fixed.emplace_back(topic, digest_fixed_topic_notes(digest, topic, snapshot, facts));
    return fixed.back().second;
  };

  for (std::string_view topic :
       fact_group_sequence(situation, facts, digest_lap_done_this_update(digest))) {
    if (const std::optional<std::vector<TopicNote>>& notes = fixed_notes(topic)) {
      // Only notes marked as news become findings, and they are copied, because the skills map
      // below still needs the whole list.
      for (const TopicNote& note : *notes)
        if (note.news) context.findings.push_back(note.finding);
      continue;
    }
    // No fixed notes: the topic is worked out for this situation, unasked, and again further down
    // as if asked and without a situation. The two results can differ, so they are not shared.
    std::vector<Finding> notes =
        digest_topic_notes(digest, topic, snapshot, facts, false, situation);
    std::move(notes.begin(), notes.end(), std::back_inserter(context.findings));
  }
  if (penalty_outside_races(situation)) {
    if (std::optional<std::string> text = penalty_finding(facts)) {
      Finding penalty;
      penalty.skill = "strategy";
      // Filled before the text is moved into the note on the next line; the other way round it
      // would read a moved-from string.
      penalty.now = facts_placeholder_map(facts, *text);
      penalty.note = std::move(*text);
      context.findings.push_back(std::move(penalty));
    }
  }

  std::vector<std::string_view> skills_topics(kSkillsTopics.begin(), kSkillsTopics.end());
  // The switched topics come last, so a name that is already in the fixed list keeps its first
  // entry.
  for (std::string_view topic : switched_skill_topics()) skills_topics.push_back(topic);
  for (std::string_view topic : skills_topics) {
    // A topic named twice would only give the same notes again.
    std::string name(topic);
    // This check also protects the cache: the notes of a topic already handled have been moved
    // out, and a second visit would find them hollow.
    if (context.skills.contains(name)) continue;
    if (std::optional<std::vector<TopicNote>>& notes = fixed_notes(topic)) {
      std::vector<Finding> all;
      all.reserve(notes->size());
      // Moving is allowed here because the findings pass is over and each name gets this far once.
      for (TopicNote& note : *notes) all.push_back(std::move(note.finding));
      context.skills.emplace(std::move(name), std::move(all));
      continue;
    }
    context.skills.emplace(std::move(name),
                           digest_topic_notes(digest, topic, snapshot, facts, true, ""));
  }

  const std::optional<double> laps_to_go = facts_laps_left(facts);
  context.around = digest_class_rivals(snapshot.cars, *me, snapshot, digest, facts, laps_to_go);
  for (const snapshot::CarSnapshot& car : snapshot.cars) {
    // The player's car is told apart by its address and not by the driver's name, so another car
    // with an equal name still counts.
    if (&car != me && car.class_ == me->class_) context.class_drivers.push_back(car.driver);
  }
  context.traffic = digest_traffic_cars(snapshot, *me);

  context.session = digest_session_info(digest, snapshot);
  // Whether the laps left are known is passed beside the number, so that zero laps left and an
  // unknown count stay different.
  context.you = digest_you(digest, snapshot, *me, facts, laps_to_go.has_value(),
                           laps_to_go.value_or(0), now_s);
  context.t_s = now_s;
  context.said_recently = std::move(said_recently);
  return context;
}

}  // namespace wendivalo::engine
