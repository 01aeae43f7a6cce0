/*
 * Keeps the compile-time table of topics and skill entries, and runs the rows of one topic to
 * gather their lines. The arrays ahead of the table hold the sessions, games, occasions, notes and
 * sources that a row ties to an entry function. digest_topic_offers keeps the rows that match the
 * topic, have a function and have their switch on, sorts them by order, calls each with the same
 * context and joins the results. digest_topic_offered applies the same filter without calling any
 * entry. The table is constant, so for a given topic only the feature switches change which rows
 * run.
 */
#include "engine/knowledge/catalogue_entries.h"

#include <algorithm>
#include <array>

#include "engine/features/feature_registry.h"
#include "engine/knowledge/car_controls_entry.h"
#include "engine/knowledge/car_state.h"
#include "engine/knowledge/consistency_entry.h"
#include "engine/knowledge/corner_conditions.h"
#include "engine/knowledge/damage_skill.h"
#include "engine/knowledge/rules_entry.h"
#include "engine/knowledge/track_briefing.h"
#include "engine/knowledge/traction_help_entry.h"
#include "engine/knowledge/tyre_management.h"
#include "engine/knowledge/tyres_entry.h"

namespace wendivalo::engine {
namespace {

using snapshot::SessionKind;
using snapshot::Sim;
using S = Situation;

// The kinds are listed one by one, so a new SessionKind value reaches the rows that use this list
// only once it is added here.
constexpr SessionKind kAllSessions[] = {SessionKind::practice, SessionKind::qualifying,
                                        SessionKind::race, SessionKind::warmup,
                                        SessionKind::testday};
// Taken by the tyre_management and consistency rows, whose occasion lists also leave out
// S::qualifying and S::practice. Widening the sessions of such a row means looking at its
// occasions too.
constexpr SessionKind kRaceOnly[] = {SessionKind::race};

// The game lists serve two purposes: a row takes one for the games it covers, and a note takes one
// for the games its text speaks of. A row for all three games can therefore carry notes for one
// game each, as tyres does.
constexpr Sim kAllSims[] = {Sim::lmu, Sim::f1, Sim::iracing};
constexpr Sim kLmu[] = {Sim::lmu};
constexpr Sim kF1[] = {Sim::f1};
constexpr Sim kIracing[] = {Sim::iracing};
constexpr Sim kF1Iracing[] = {Sim::f1, Sim::iracing};
constexpr Sim kLmuIracing[] = {Sim::lmu, Sim::iracing};
// This span is empty, while kAllSims holds three entries. Notes use it for text that is not tied
// to one game, so code that walks a note's games has to treat a length of zero as its own case and
// not as "no game".
constexpr std::span<const Sim> kEveryGame{};

// The digest's own topics: rows that only name their topic and occasions;
// the topic notes serve them.
constexpr S kPaceOccasions[] = {S::recovery, S::clear, S::finish, S::qualifying, S::practice};
constexpr S kFightOccasions[] = {S::start, S::fight, S::last_laps, S::clear};
constexpr S kIncidentOccasions[] = {S::incident};
// The longest list among the topic rows, with nine situations. S::start, S::fight, S::incident and
// S::finish are left out; the fight, incident and result rows carry those.
constexpr S kSessionOccasions[] = {S::pre_race, S::last_laps,  S::pit,
                                   S::garage,   S::recovery,   S::clear,
                                   S::caution,  S::qualifying, S::practice};
constexpr S kResultOccasions[] = {S::finish};
// Belongs to the topic "track", which is not "track_knowledge": the latter is served by two
// function rows with their own lists, kTrackOccasions and kCornerOccasions. Topics are compared as
// whole strings, so asking for one never brings up the other.
constexpr S kTrackTopicOccasions[] = {S::fight,    S::last_laps,  S::recovery, S::clear,
                                      S::pre_race, S::qualifying, S::practice};
constexpr S kFuelOccasions[] = {S::pit,   S::garage,  S::last_laps, S::recovery,
                                S::clear, S::caution, S::practice};
constexpr S kTrafficOccasions[] = {S::fight, S::recovery, S::clear, S::qualifying, S::practice};
constexpr S kStrategyOccasions[] = {S::pit, S::garage, S::recovery, S::clear, S::caution};

// Uses one string as both name and topic and leaves the remaining members at their defaults. It
// sets no function, and kept_for_topic passes over rows whose function is null. The span refers to
// the caller's array, so that array needs static lifetime, as the occasion lists here have. Being
// constexpr lets the result sit in the constexpr table.
constexpr CatalogueEntry topic_row(std::string_view name, std::span<const Situation> occasions) {
  CatalogueEntry row;
  row.name = name;
  row.topic = name;
  row.occasions = occasions;
  return row;
}

// tyres
constexpr std::uint8_t kTyresFirst[] = {10};
// The First and Second lists have the same element type and stand side by side in a row, so only
// position tells them apart; exchanging them there would still compile. A row may leave both
// empty, as damage does with {}.
constexpr std::uint8_t kTyresSecond[] = {8, 9, 11};
constexpr S kTyresOccasions[] = {S::pit,   S::garage,     S::recovery,
                                 S::clear, S::qualifying, S::practice};
// The texts state limits but nothing in the digest functions here computes with them, so a changed
// limit needs its sentence changed by hand. For the 92 C optimum the window runs from 87 to 105 C.
// For F1 the optimum plus 13 stays below each hot limit: 80 gives 93, under 100, and 105 gives
// 118, under 120.
constexpr GameNote kTyresNotes[] = {
    {kLmu,
     "the game's optimal temperature per compound (92 C on a GT3 slick); the window is the "
     "optimal minus 5 to plus 13 C, on the core temperature",
     0},
    {kF1,
     "the inner (carcass) temperature per compound, from an estimate of low to medium "
     "confidence: windows C5 75-95, C4 75-95, C3 85-105, C2 85-105, C1 95-115, intermediate "
     "55-75, wet 45-65 C; hot above 100, 100, 110, 110, 120, 80 and 70 C; since the one band is "
     "the optimum minus 5 to plus 13, the optimum is set at 80, 85, 90, 95, 105, 65 and 55 C for "
     "C5, C4, C3, C2, C1, intermediate and wet",
     0},
    {kF1,
     "wear is percent worn; the end of a tyre's life is about 50 % worn (the game's laps-left "
     "estimate on the C4), where Le Mans Ultimate's is 70 %",
     0},
    {kF1,
     "\"the tyres' optimum\" with \"our estimate\", never degrees in the engineer's line: the "
     "engineer hedges",
     1},
    {kIracing, "no live temperatures or slip: tread only, said as at the last stop", 2},
};
constexpr std::string_view kTyresSources[] = {
    "Le Mans Ultimate: the game's optimal; F1 25: a table per compound; iRacing: none"};

// tyre_management
constexpr std::uint8_t kTyreManagementFirst[] = {10};
constexpr std::uint8_t kTyreManagementSecond[] = {11, 9};
constexpr S kTyreManagementOccasions[] = {S::pit, S::garage, S::recovery, S::clear};
// A worked case for the F1 margin: with 10 laps to go, a set the game gives 8 more laps is 2 under
// and meets it, while a set given 9 does not. The wear steps of 30 and 45 percent both come before
// the 50 % that kTyresNotes names as the end of a tyre's life in F1.
constexpr GameNote kTyreManagementNotes[] = {
    {kLmu,
     "short of the flag by 2+ laps of tread (the tyres skill's floor), 3+ laps to go, and the "
     "same rear wheelspin corner again: save them there",
     0},
    {kF1,
     "the game's own laps of life for the fitted set at 2+ under the laps to go, after 3 laps on "
     "the set; the worst tyre by wear at 30 and 45 percent worn, once per step",
     0},
    {kF1, "\"the game gives\", never a promise; never cliff or grip (none measured)", 1},
    {kIracing, "no live tyre data: silent (the stop note waits for the tyre's three zones)", 2},
};
// Neighbouring literals join into one string, so this array has a single element; a comma between
// the two would make it two sources. The space before the closing quote keeps the joined words
// apart.
constexpr std::string_view kTyreManagementSources[] = {
    "LMU: our measured wear and the corner of the wheelspin; F1: the game's tyre-set life and "
    "wear; calls in docs/research/skills/tyres/calls.md"};

// car_state
constexpr std::uint8_t kCarStateFirst[] = {0};
constexpr std::uint8_t kCarStateSecond[] = {13, 17, 18, 19, 20};
// The same seven situations as kDamageOccasions, and both rows serve the topic "car". S::clear is
// in neither list; traction_help, the third row of that topic, has it.
constexpr S kCarStateOccasions[] = {S::incident, S::pit,        S::garage,  S::recovery,
                                    S::caution,  S::qualifying, S::practice};
constexpr GameNote kCarStateNotes[] = {
    {kF1, "TC and ABS settings only, no motor map; no flat-tyre flag", 2},
    {kIracing, "no brakes, pressures or settings: the engine's heat only", 2},
};
constexpr std::string_view kCarStateSources[] = {"what the game reports about the car"};

// damage
constexpr S kDamageOccasions[] = {S::incident, S::pit,        S::garage,  S::recovery,
                                  S::caution,  S::qualifying, S::practice};

// Adapts skill_damage, which takes the snapshot and the facts separately, to the one-argument form
// that digest_topic_offers calls through row->function.
std::vector<SkillNote> damage_entry(const EntryContext& context) {
  return skill_damage(context.snapshot, context.facts);
}

// traction_help
constexpr std::uint8_t kTractionFirst[] = {20, 11};
constexpr std::uint8_t kTractionSecond[] = {25, 10};
constexpr S kTractionOccasions[] = {S::recovery, S::clear,      S::pit,
                                    S::garage,   S::qualifying, S::practice};
// Both brake bias moves take braking away from the axle that locks: rears locking shift it one
// step forward, fronts locking one step rearward. Exchanging the two directions would add load to
// the axle already in trouble.
constexpr GameNote kTractionNotes[] = {
    {kLmu,
     "TC only, one click, a higher number is more TC (ADR-0201): a wet track and the rears "
     "spinning, or worn rears (tread under 50 %) spinning again with 5+ laps to go; never at the "
     "top, never an ABS change (its direction is unknown on our data, ADR-0262)",
     0},
    {kLmu,
     "brake bias (sk.brake_bias), cars with no ABS only (LMP2, LMP3; ABS max 0 on our "
     "recordings): the rears locking in both of the last two laps, one step forward; the fronts "
     "in two or more braking zones in both, lighter first hit then one step rearward; said by the "
     "axle, never a number's way (the dial's reading is not confirmed)",
     0},
    {kF1,
     "TC off / medium / full and ABS off / on are assists in the game's menu: \"in the game's "
     "assists\", when the driver can change them; ABS on only for repeated front lockups with ABS "
     "off",
     1},
    {kIracing, "TC and ABS left unknown (a click's direction differs per car): silent", 2},
};
constexpr std::string_view kTractionSources[] = {
    "the settings and their maxima as the game reports them; the direction per game from "
    "research (docs/research/skills/tc-abs/)"};

// track_knowledge
constexpr std::uint8_t kTrackFirst[] = {1, 2};
constexpr std::uint8_t kTrackSecond[] = {6, 24, 25, 22};
constexpr S kTrackOccasions[] = {S::pre_race, S::start,  S::recovery,   S::clear,   S::caution,
                                 S::pit,      S::garage, S::qualifying, S::practice};
// The class written here as LMGT3 goes by the word gt3, the same word that lmu_document_id in
// cars_kb.cpp maps to "lmu_lmgt3".
constexpr GameNote kTrackNotes[] = {
    {kLmu,
     "classes: Hypercar, LMP2, LMP3, GTE and LMGT3 (gt3) pick the by-class notes and braking "
     "numbers",
     1},
    {kF1,
     "class f1; the corner and pit-loss notes of the same track file, in F1 25's reported track "
     "name",
     1},
    {kIracing,
     "iRacing's layout is told by its config name; a layout that is not the file's primary one "
     "gets no corner findings, only the track's",
     2},
};
constexpr std::string_view kTrackSources[] = {
    "docs/research/tracks/knowledge/<track>.json, found by (sim, reported name); one file serves "
    "every sim; unknown track: silent"};

// rules
constexpr std::uint8_t kRulesFirst[] = {0};
constexpr std::uint8_t kRulesSecond[] = {26, 27, 28};
// Holds each situation named in these lists except S::finish, so rules is the function row with
// the widest reach.
constexpr S kRulesOccasions[] = {S::pre_race, S::start,   S::fight,      S::incident,
                                 S::pit,      S::garage,  S::last_laps,  S::recovery,
                                 S::clear,    S::caution, S::qualifying, S::practice};
// Each game has a pair of notes: the first says what can be told, the second what must be held
// back. The pairs differ on serving a penalty: iRacing has a number, 3 laps, while for LMU and F1
// no number may be given. An edit to one half should be checked against the other.
constexpr GameNote kRulesNotes[] = {
    {kLmu,
     "the penalty kinds as the results stream words them (Drive Thru, Stop/Go, Time Penalty) and "
     "its reason (pit speeding, track limits, speeding at the green); the full course yellow by "
     "its stages (pits closed, lead lap, pits open, last lap)",
     1},
    {kLmu,
     "the base has no lap limit to serve a penalty in for LMU: the finding says so and no number "
     "is given; the real FCY's 80 km/h is not LMU's",
     2},
    {kF1,
     "the typed penalty ledger (drive-through, stop-go, time penalty, warnings, unserved counts) "
     "and the safety car's kind (full, virtual, formation)",
     1},
    {kF1,
     "real F1's two laps to serve a drive-through are not the game's (its n is unknown): never "
     "said as a number",
     2},
    {kIracing,
     "a black flag, a drive-through or a stop-and-go is served within 3 laps (kb_serve_laps), the "
     "repair flag's meatball within 3 (kb_repair_laps)",
     0},
    {kIracing,
     "the game gives the black flag and the pace car, not the penalty's kind: the black-flag "
     "rules and the pace car's, never a drive-through the game did not name",
     2},
};
constexpr std::string_view kRulesSources[] = {
    "the game's rules document, a rule by id; unconfirmed rules hedged, unconfirmed numbers never "
    "given; no document for the game: silent"};

// car_controls
constexpr std::uint8_t kControlsFirst[] = {0, 2};
constexpr std::uint8_t kControlsSecond[] = {20};
// The iRacing wording "only when exactly one file holds it" is the rule iracing_find keeps in
// cars_kb.cpp, which returns null as soon as a second document matches.
constexpr GameNote kControlsNotes[] = {
    {kLmu,
     "a higher number is more TC on every class (Hypercar and LMGT3 read first-hand, the others "
     "from the base's source); ABS, TC slip and TC power cut have no confirmed direction and are "
     "never said",
     1},
    {kF1,
     "TC is Off, Medium or Full and brake bias the front share: no click is advised for TC, only "
     "the bias's way",
     2},
    {kIracing,
     "found by the car's name, only when exactly one file holds it; the game gives no live "
     "setting, so the direction by car (a class that inverts per model, like GT4's ABS, gives "
     "none)",
     2},
};
constexpr std::string_view kControlsSources[] = {
    "docs/research/cars/knowledge/<car or class>.json, found by sim and class (LMU), season (F1) "
    "or car name (iRacing); a direction counts only with a V or S mark; unknown car: silent"};

// corner_conditions
constexpr std::uint8_t kCornerFirst[] = {1, 6};
constexpr std::uint8_t kCornerSecond[] = {25, 7};
// Five of the nine situations in kTrackOccasions; S::pre_race, S::start, S::pit and S::garage drop
// out. The two rows share the topic "track_knowledge" and so can run in the same call.
constexpr S kCornerOccasions[] = {S::recovery, S::clear, S::caution, S::qualifying, S::practice};
// The temperature limits include their end points: a track at 15 C is cold and one at 45 C is hot,
// while 16 to 44 C is neither. A racing line exactly 50 % wet counts as wet, not damp. The F1 and
// iRacing notes narrow the general one for their game and do not replace it.
constexpr GameNote kCornerNotes[] = {
    {kEveryGame,
     "wet: rain falling or the racing line 50 % wet or more (or wet tyres); damp: wetter than dry "
     "under that; cold: track 15 C or under; hot: 45 C or over; night: the session's clock; "
     "wind: 8 m/s or more",
     0},
    {kF1,
     "corners placed only where measured (Melbourne); elsewhere the notes are there for "
     "questions, never news",
     2},
    {kIracing, "no night (the clock reads 0); wetness from iRacing's buckets", 2},
};
constexpr std::string_view kCornerSources[] = {
    "docs/research/skills/corners-by-condition/notes.json: sourced notes per track, corner and "
    "condition, keyed by the base's ids; with our measured corners for where they are"};

// consistency
constexpr std::uint8_t kConsistencyFirst[] = {4};
constexpr std::uint8_t kConsistencySecond[] = {16, 30};
constexpr S kConsistencyOccasions[] = {S::clear, S::recovery};
// The spread has to pass both tests. On a 100 second lap 1.2 % is 1.2 s: an early spread of 0.5 s
// doubles to 1.0 s, so 1.2 s decides, while an early 0.8 s raises the bar to 1.6 s. With 11 clean
// laps an early 5 and the last 5 cannot share a lap.
constexpr GameNote kConsistencyNotes[] = {
    {kEveryGame,
     "after 40 minutes in the stint and 11 clean laps: mistakes (offs and spins) in the last 5 "
     "laps, 2 or more and twice the stint's own rate; or, with the track to our class alone, the "
     "last 5 laps' spread at 1.2 % of a lap and twice the early 5's",
     0},
    {kEveryGame,
     "pace is never read (tyres and fuel change it): a slowing lap is not a tiring driver; with "
     "other classes on the track only mistakes count",
     2},
    {kIracing, "no wheel surface: mistakes are spins only", 2},
};

// Catalogue order.
constexpr CatalogueEntry kEntries[] = {
    topic_row("pace", kPaceOccasions),
    topic_row("fight", kFightOccasions),
    topic_row("incident", kIncidentOccasions),
    topic_row("session", kSessionOccasions),
    topic_row("result", kResultOccasions),
    topic_row("track", kTrackTopicOccasions),
    topic_row("fuel", kFuelOccasions),
    topic_row("traffic", kTrafficOccasions),
    topic_row("strategy", kStrategyOccasions),
    {tyres_entry, "", "tyres", "tyres",
     "Are the tyres in their window, which end is sliding, and will the tread last", kTyresFirst,
     kTyresSecond, kTyresOccasions, kAllSessions, kAllSims, kTyresNotes, kTyresSources, 0, 0, 0},
    {tyre_management_lines, "sk.tyre_management", "tyre_management", "tyres",
     "What do I do about the tyres: where to save them when they will not last, how many laps "
     "the game gives this set, which tyre is wearing",
     kTyreManagementFirst, kTyreManagementSecond, kTyreManagementOccasions, kRaceOnly, kAllSims,
     kTyreManagementNotes, kTyreManagementSources, 1, 1, 0},
    {car_state_entry, "", "car_state", "car",
     "What is wrong with the car now (a flat or lost wheel, the engine hot) and its brakes, "
     "pressures and settings when asked",
     kCarStateFirst, kCarStateSecond, kCarStateOccasions, kAllSessions, kAllSims, kCarStateNotes,
     kCarStateSources, 0, 0, 0},
    {damage_entry,
     "",
     "damage",
     "car",
     "How badly is the car hurt and do we stay out or box (the agent weighs the repair stop)",
     {},
     {},
     kDamageOccasions,
     kAllSessions,
     kAllSims,
     {},
     {},
     1,
     0,
     0},
    {traction_help_lines, "sk.traction_help", "traction_help", "car",
     "Should I change the TC, the ABS or the brake bias, which way, and why (the wet, worn rears, "
     "an assist that is off, an axle locking lap after lap)",
     kTractionFirst, kTractionSecond, kTractionOccasions, kAllSessions, kAllSims, kTractionNotes,
     kTractionSources, 2, 0, 0},
    {track_knowledge_entry, "sk.track_knowledge", "track_knowledge", "track_knowledge",
     "What is known about this track for this car, the weather and the fuel: the next key "
     "corner, the braking zone, the pit loss, the first-lap danger, the weather note",
     kTrackFirst, kTrackSecond, kTrackOccasions, kAllSessions, kAllSims, kTrackNotes, kTrackSources,
     0, 0, 0},
    {rules_entry, "sk.rules", "rules", "rules",
     "What the penalty, flag, safety car or track-limit warning on now means in this game, how to "
     "serve it, in how many laps, and what never to say about it",
     kRulesFirst, kRulesSecond, kRulesOccasions, kAllSessions, kAllSims, kRulesNotes, kRulesSources,
     0, 0, 0},
    {car_controls_lines,
     "sk.car_controls",
     "car_controls",
     "car_controls",
     "Which controls this car has (TC, ABS, brake bias, engine map, fuel mix ...) and which way a "
     "number moves each: higher or lower is more",
     kControlsFirst,
     kControlsSecond,
     {},
     kAllSessions,
     kF1Iracing,
     kControlsNotes,
     kControlsSources,
     0,
     0,
     0},
    // The rows below give order and first flag as one 16-bit number, low
    // byte first: 257 is order 1 with the flag set, 256 order 0 with it set.
    {corner_conditions_entry, "sk.corner_conditions", "corner_conditions", "track_knowledge",
     "What does this corner ask for in these conditions (wet, damp, a cold or hot track, night, "
     "wind), joined with what my last lap did there",
     kCornerFirst, kCornerSecond, kCornerOccasions, kAllSessions, kAllSims, kCornerNotes,
     kCornerSources, 1, 1, 0},
    {consistency_entry,
     "sk.consistency",
     "consistency",
     "stint",
     "Is the driver holding it together late in a long stint: laps scattering or mistakes piling "
     "up (a calm word to reset, never a diagnosis)",
     kConsistencyFirst,
     kConsistencySecond,
     kConsistencyOccasions,
     kRaceOnly,
     kLmuIracing,
     kConsistencyNotes,
     {},
     0,
     1,
     0},
};

}  // namespace

// The span covers a static array, so it and pointers to its rows stay valid for the whole run. The
// position of a row matters: it settles the sequence between rows of one topic with equal order.
std::span<const CatalogueEntry> catalogue_entries() { return kEntries; }

// Supplies the built-in table; the overload with a table parameter does the work and accepts any
// other list of rows.
std::optional<std::vector<SkillNote>> digest_topic_offers(std::string_view topic,
                                                          const EntryContext& context) {
  return digest_topic_offers(catalogue_entries(), topic, context);
}

namespace {

// A row that serves the topic's offers.
bool kept_for_topic(const CatalogueEntry& row, std::string_view topic) {
  // The null test has to stay ahead of any call, since digest_topic_offers calls row->function
  // without checking again. The row's sessions, games and occasions play no part in this filter.
  if (row.topic != topic || row.function == nullptr) return false;
  // An empty switch name means the row cannot be turned off, as with tyres, car_state and damage.
  // Otherwise feature_on is asked on every call, so a changed switch shows at the next request.
  return row.switch_name.empty() || feature_on(row.switch_name);
}

}  // namespace

// Uses the same filter as digest_topic_offers, so while no switch changes in between, true here
// means that call on the built-in table returns a value. That value may still be an empty list,
// because no entry is run here.
bool digest_topic_offered(std::string_view topic) {
  const std::span<const CatalogueEntry> table = catalogue_entries();
  return std::any_of(table.begin(), table.end(),
                     [&](const CatalogueEntry& row) { return kept_for_topic(row, topic); });
}

std::optional<std::vector<SkillNote>> digest_topic_offers(std::span<const CatalogueEntry> table,
                                                          std::string_view topic,
                                                          const EntryContext& context) {
  // Collects pointers because the table is const and cannot be sorted in place; they stay valid as
  // the table outlives the call.
  std::vector<const CatalogueEntry*> kept;
  for (const CatalogueEntry& row : table) {
    if (kept_for_topic(row, topic)) kept.push_back(&row);
  }
  // Absent and empty mean different things to the caller: absent says that no live row serves the
  // topic, an empty list says that rows ran and had nothing to say.
  if (kept.empty()) return std::nullopt;
  // Stable, so rows with the same order keep their table sequence; a plain sort could swap them
  // and with them the lines the caller sees.
  std::stable_sort(kept.begin(), kept.end(), [](const CatalogueEntry* a, const CatalogueEntry* b) {
    return a->order < b->order;
  });
  std::vector<SkillNote> lines;
  for (const CatalogueEntry* row : kept) {
    // Rows run one after another in sorted order and their lines are appended whole, so the lines
    // of a lower order come first and each entry's own sequence is kept.
    std::vector<SkillNote> more = row->function(context);
    lines.insert(lines.end(), std::make_move_iterator(more.begin()),
                 std::make_move_iterator(more.end()));
  }
  // Tested after all rows have run: any line at all, even a traction_help one, suppresses the
  // all-clear. Without player data the list stays empty, as there is nothing to base a healthy
  // verdict on. If no row was kept, the function has already returned and this line is not added.
  if (topic == "car" && lines.empty() && context.snapshot.player) {
    lines.push_back({false, "car healthy: no damage, temperatures normal"});
  }
  return lines;
}

}  // namespace wendivalo::engine
