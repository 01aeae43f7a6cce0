/*
 * Turns the track document, the session and the facts into an ordered list of radio lines. The
 * track context is worked out first, and without one the list is empty. Text and timing are
 * decided apart: a line is added whenever its content exists, while the offer flag carries the
 * test of occasion, weather, fuel or distance. The entry functions at the end run this on the
 * library in use and keep only the offer flag and the text.
 */
#include "engine/knowledge/track_briefing.h"

#include <algorithm>
#include <utility>

#include "engine/knowledge/corner_names.h"
#include "engine/knowledge/knowledge_text.h"
#include "engine/knowledge/track_context.h"
#include "engine/digest/digest_state.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::engine {
namespace {

// Rain counts from 5 %, wind from 8 m/s.
constexpr double kRaining = 0.05;
constexpr double kWindyMs = 8.0;
// A forecast this likely and this close makes the wet notes apply already.
constexpr double kRainChancePct = 40.0;
constexpr double kRainSoonMin = 30.0;
// Metres. Key corners are collected from much farther out, so a line can exist well before its
// corner is near enough to offer.
constexpr double kCornerOfferM = 400.0;
constexpr double kBrakingOfferM = 350.0;

// Removes every stop at the end, so "mind the kerb..." becomes "mind the kerb". The result views
// the caller's text and must not outlive it.
std::string_view without_trailing_stops(std::string_view text) {
  while (!text.empty() && text.back() == '.') text.remove_suffix(1);
  return text;
}

// Null for an id the document does not hold; callers then leave that name out. The pointer refers
// into the document.
const TrackCorner* corner_by_id(const TrackKnowledge& document, std::string_view id) {
  for (const TrackCorner& corner : document.corners) {
    if (corner.id == id) return &corner;
  }
  return nullptr;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const std::string& part : parts) {
    // Tests the output, not the index, so an empty first part brings no leading separator.
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

// " (names)" or nothing.
std::string names_suffix(const std::vector<std::string>& names, std::string_view separator) {
  if (names.empty()) return {};
  return " (" + join(names, separator) + ")";
}

bool is_one_of(std::string_view word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

std::vector<BriefingLine> track_briefing(const TrackLibrary& library,
                                         const EntryContext& context,
                                         const std::optional<CornerLoss>& last_lap_loss) {
  const snapshot::GameSnapshot& snap = context.snapshot;
  const Facts& facts = context.facts;
  const std::string_view occasion = context.occasion;
  const std::optional<TrackContext> ctx = track_context(library, snap, context.digest);
  if (!ctx) return {};
  const TrackKnowledge& doc = *ctx->document;

  const bool race = snap.session.session_kind == snapshot::SessionKind::race;
  // Kept narrow until the summary and class notes are added: those are offered before the race
  // only, and widening this sooner would offer them at the start too.
  bool early = occasion == "pre_race";
  const std::string& track = doc.radio_name.empty() ? doc.name : doc.radio_name;
  std::vector<BriefingLine> lines;
  // Leaves lost_here and distance_m at their defaults, which is why the next-corner line below is
  // built by hand.
  auto add = [&](std::string text, BriefingKind kind, bool offer) {
    lines.push_back(BriefingLine{std::move(text), kind, false, 0, offer});
  };

  // A conf of 'U' keeps the summary from being offered, but the line still joins the list.
  if (doc.summary) {
    add("track knowledge, " + track + ": " +
            knowledge_text_spoken(doc.summary->text, doc.summary->conf),
        BriefingKind::track, early && doc.summary->conf != 'U');
  }
  for (const ClassNote& note : doc.by_class) {
    // With the player's class unknown, only notes marked "all" pass.
    if (note.class_ != "all" && (!ctx->class_ || note.class_ != *ctx->class_)) continue;
    add("for your car at " + track + ": " + knowledge_text_spoken(note.text, note.conf),
        BriefingKind::track, early && note.conf != 'U');
  }

  // The first-lap warnings still fit at the start itself.
  early = early || occasion == "start";
  for (const FirstLapDanger& danger : doc.first_lap_danger) {
    std::vector<std::string> names;
    for (const std::string& id : danger.corners) {
      if (const TrackCorner* corner = corner_by_id(doc, id)) {
        names.push_back(corner_spoken_name(*corner));
      }
    }
    add("first lap at " + track + names_suffix(names, ", ") + ": " +
            std::string(without_trailing_stops(danger.note)),
        BriefingKind::first_lap, early && race && danger.conf != 'U');
  }

  if (!facts.empty()) {
    // A measured pit loss silences the knowledge base's figures.
    const bool measured = fact_present(facts, "pit_loss_s");
    // A measured loss clears both flags, so the chain below can then add nothing but the bare
    // speed limit.
    const bool green = fact_present(facts, "kb_pit_loss_s") && !measured;
    const bool safety_car = fact_present(facts, "kb_pit_loss_sc_s") && !measured;
    const bool limit = fact_present(facts, "kb_pit_limit_kph");
    // The placeholder goes into the text only when its fact is present, so no line asks for a
    // limit that is not there.
    const std::string limit_suffix = limit ? ", pit lane limit {kb_pit_limit_kph} km/h" : "";
    const bool pit_offer = race && is_one_of(occasion, {"pit", "garage", "caution"});
    const std::string head = "the pit lane at " + track + " costs about ";
    if (green && safety_car) {
      add(head +
              "{kb_pit_loss_s} s under green and about {kb_pit_loss_sc_s} s under the safety "
              "car, the service time on top" +
              limit_suffix,
          BriefingKind::pit_lane, pit_offer);
    } else if (green) {
      add(head + "{kb_pit_loss_s} s under green, the service time on top" + limit_suffix,
          BriefingKind::pit_lane, pit_offer);
    } else if (safety_car) {
      add(head + "{kb_pit_loss_sc_s} s under the safety car, the service time on top" +
              limit_suffix,
          BriefingKind::pit_lane, pit_offer);
    } else if (limit) {
      // Reached when neither loss figure is used, whether absent or silenced by a measured one.
      // This line is never offered.
      add("pit lane limit at " + track + ": {kb_pit_limit_kph} km/h", BriefingKind::pit_lane,
          false);
    }
  }

  bool wet = snap.session.raining >= kRaining;
  const std::optional<double> rain_chance = facts_number(facts, "rain_chance_pct");
  const std::optional<double> rain_in = facts_number(facts, "rain_in_min");
  // Needs both the chance and the time. A 50 % chance in 20 minutes counts as wet; 50 % in 45
  // minutes or 30 % in 10 does not.
  if (rain_chance && *rain_chance >= kRainChancePct && rain_in) {
    wet = wet || *rain_in <= kRainSoonMin;
  }
  const bool windy = snap.session.wind_speed >= kWindyMs;
  for (const KnowledgeText& note : doc.weather) {
    // A note whose tag fits neither condition is still listed, just not offered.
    const bool applies = (is_one_of(note.tag, {"wet", "rain", "wet_first"}) && wet) ||
                         (note.tag == "wind" && windy);
    add("weather at " + track + ": " + knowledge_text_spoken(note.text, note.conf),
        BriefingKind::weather, applies && note.conf != 'U' && occasion != "finish");
  }

  const std::optional<double> fuel_laps = facts_number(facts, "fuel_laps");
  const std::optional<double> laps_left = facts_number(facts, "laps_left");
  // Keeps one lap in hand: fuel for 10 laps is short with 9.5 to go (10 < 10.5) but enough with 9.
  // If either fact is missing, fuel does not count as short.
  const bool short_of_fuel = race && fuel_laps && laps_left && *fuel_laps < *laps_left + 1;
  for (const FuelEnergyHeavy& item : doc.fuel_energy_heavy) {
    std::vector<std::string> names;
    // Either end may be missing or unknown. Two names read " (A to B)", one reads " (A)", none
    // leaves the suffix out.
    for (const std::optional<std::string>& id : {item.from, item.to}) {
      if (!id) continue;
      if (const TrackCorner* corner = corner_by_id(doc, *id)) {
        names.push_back(corner_spoken_name(*corner));
      }
    }
    add("fuel at " + track + names_suffix(names, " to ") + ": " +
            std::string(without_trailing_stops(item.note)),
        BriefingKind::fuel, short_of_fuel && item.conf != 'U');
  }
  if (doc.fuel_consumption == "high") {
    add(track + " is heavy on fuel", BriefingKind::fuel, short_of_fuel);
  }

  if (!ctx->ahead.empty()) {
    // The list is sorted by distance, so the front is the nearest key corner.
    const CornerAhead* next = &ctx->ahead.front();
    if (feature_on("kn.offer")) {
      // A corner that cost time last lap displaces a nearer one. With key corners at 200 m and 900
      // m and the loss at the second, the line is about the one at 900 m, and it is not offered
      // until that distance falls to 400 m.
      auto lost = std::find_if(ctx->ahead.begin(), ctx->ahead.end(), [&](const CornerAhead& a) {
        return track_corner_lost_last_lap(context.digest, a.corner->turns, last_lap_loss);
      });
      if (lost != ctx->ahead.end()) next = &*lost;
    }
    const TrackCorner& corner = *next->corner;
    const double distance = next->distance;
    const bool clear = is_one_of(occasion, {"clear", "recovery", "practice", "qualifying"});
    std::string wet_suffix;
    // Asks for rain falling now; a forecast that set `wet` above is not enough to add the hazard.
    // Only the first matching hazard is used.
    if (snap.session.raining >= kRaining) {
      auto hazard = std::find_if(corner.hazards.begin(), corner.hazards.end(),
                                 [](const KnowledgeText& h) {
                                   return h.tag == "rain" || h.tag == "wet";
                                 });
      if (hazard != corner.hazards.end()) {
        wet_suffix = "; wet: " + knowledge_text_spoken(hazard->text, hazard->conf);
      }
    }
    const std::string name = corner_spoken_name(corner);
    const std::string coaching = corner_tip_text(corner, ctx->class_);
    // Without coaching text the corner line is dropped, while the braking line below can still be
    // added.
    if (!coaching.empty()) {
      lines.push_back(BriefingLine{
          "next, " + name + ": " + coaching + wet_suffix, BriefingKind::next_corner,
          track_corner_lost_last_lap(context.digest, corner.turns, last_lap_loss), distance,
          clear && distance <= kCornerOfferM});
    }
    if (corner.braking && (corner.braking->level == "heavy" ||
                           corner.braking->level == "very_heavy")) {
      // A copy, so that "very_heavy" can be spoken as "very heavy" without changing the document.
      std::string level = corner.braking->level;
      std::replace(level.begin(), level.end(), '_', ' ');
      const std::string speed =
          fact_present(facts, "kb_brake_kph") ? ", braking from about {kb_brake_kph} km/h" : "";
      add(name + " is a " + level + " braking zone" + speed, BriefingKind::braking_zone,
          clear && distance <= kBrakingOfferM && corner.braking->conf != 'U');
    }
  }
  return lines;
}

std::vector<SkillNote> track_knowledge_entry(const EntryContext& context,
                                                 const std::optional<CornerLoss>& last_lap_loss) {
  std::vector<SkillNote> out;
  // The briefing is a temporary that lives as long as the loop, so its texts can be moved out.
  // Order is kept; kind, loss mark and distance are dropped.
  for (BriefingLine& line : track_briefing(track_library_in_use(), context, last_lap_loss)) {
    out.push_back(SkillNote{line.offer, std::move(line.text)});
  }
  return out;
}

std::vector<SkillNote> track_knowledge_entry(const EntryContext& context) {
  return track_knowledge_entry(context, std::nullopt);
}

}  // namespace wendivalo::engine
