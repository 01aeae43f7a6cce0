/*
 * Turns the digest state and one snapshot into keyed facts about the track: corner names, time
 * lost, slips, comparisons with reference laps and suggested fixes. digest_track_facts runs
 * numbered steps whose order matters, because the slip, loss rows, fastest-lap finding and spin
 * found on the way are reused for the corner fixes at the end. It also reads facts already in the
 * output, such as `untimed_lap` and the rival's name, so those must be written first. Facts that
 * depend only on the track guide are made once for the whole guide table and copied from there.
 * Working lists can be handed in by the caller and are refilled on each call.
 */
#include "engine/digest/facts/track_facts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/digest/corner_reference_lines.h"
#include "engine/digest/facts/fact_values.h"
#include "engine/digest/reference_rival.h"
#include "engine/digest/settings_changes.h"
#include "engine/digest/turn_labels.h"
#include "engine/features/feature_registry.h"
#include "engine/skills/corner_braking_words.h"
#include "engine/verdicts/corner_lookups.h"
#include "engine/verdicts/corner_losses.h"
#include "engine/verdicts/fix_kinds.h"
#include "engine/verdicts/reference_laps.h"
#include "engine/verdicts/slip_episodes.h"
#include "engine/verdicts/track_guides.h"

namespace wendivalo::engine {
namespace {

// Losses outside this band are noise (below) or a mistake or traffic (above).
constexpr double kLossLow = 0.05;
// A fix asks for a larger loss than a loss fact does: 0.1 s at a corner is reported but brings no
// fix from its loss row.
constexpr double kFixLossLow = 0.15;
constexpr double kLossHigh = 1.5;
// Both ages are in seconds and are measured back from the digest's last tick.
constexpr double kWheelsOffRecentS = 20;
constexpr double kSpinRecentS = 90;

// The views point at string literals, so they stay valid for the whole run and no key text is
// built per corner.
struct LossKeys {
  std::string_view loss;
  std::string_view delta;
};

// Row i holds the keys of corner i + 1.
constexpr std::array<LossKeys, kCornerKeyRows> kLossKeys = {{
    {"corner_1_loss", "corner_1_delta"},
    {"corner_2_loss", "corner_2_delta"},
    {"corner_3_loss", "corner_3_delta"},
    {"corner_4_loss", "corner_4_delta"},
    {"corner_5_loss", "corner_5_delta"},
    {"corner_6_loss", "corner_6_delta"},
    {"corner_7_loss", "corner_7_delta"},
    {"corner_8_loss", "corner_8_delta"},
    {"corner_9_loss", "corner_9_delta"},
    {"corner_10_loss", "corner_10_delta"},
    {"corner_11_loss", "corner_11_delta"},
    {"corner_12_loss", "corner_12_delta"},
}};

// Both ends count as inside, so 0.05 and 1.5 pass. A NaN loss fails both comparisons and is left
// out.
bool loss_in(double loss_s, double low) { return loss_s >= low && loss_s <= kLossHigh; }

// The empty check is needed because std::all_of is true for an empty range; without it "Lesmo "
// would pass as a numbered name.
bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An empty part is found in every text, which is why callers test for empty names and notes first.
bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// A name that the guide's own corners or notes could be mistaken for is
// left out. Empty names name nothing: one would hide every other name.
bool other_corner_kept(std::string_view name, const TrackGuide& guide) {
  if (name.starts_with("Turn")) return false;
  // Tested both ways round, so an own corner "Lesmo 1" hides "Lesmo" and an own "Lesmo" hides
  // "Lesmo 1".
  for (const GuideCorner& own : guide.corners) {
    if (own.name.empty()) continue;
    if (contains(name, own.name) || contains(own.name, name)) return false;
  }
  // Notes are tested one way only: a name that contains a whole note is dropped, while a long note
  // that merely mentions the name does not hide it.
  for (const std::string& note : guide.notes)
    if (!note.empty() && contains(name, note)) return false;
  return true;
}

// "Lesmo 1" -> {"Lesmo", "1"}; none unless the name ends in a space and digits.
std::optional<std::pair<std::string_view, std::string_view>> numbered_name(std::string_view name) {
  // Splitting at the last space keeps prefixes of several words whole. The returned views point
  // into the name passed in, so that string must outlive them.
  const std::size_t space = name.rfind(' ');
  if (space == std::string_view::npos || !all_digits(name.substr(space + 1))) return std::nullopt;
  return std::pair{name.substr(0, space), name.substr(space + 1)};
}

std::vector<std::string> other_corners_of(const TrackGuide& guide) {
  std::vector<std::string> others;
  for (const TrackGuide& other : track_guide_table()) {
    // Guides are compared by name, not address, so a guide from outside the table also skips the
    // table entry of the same name.
    if (other.name == guide.name) continue;
    for (const GuideCorner& corner : other.corners)
      if (other_corner_kept(corner.name, guide)) others.push_back(corner.name);
  }
  return others;
}

// Every table guide's list at once: it walks the whole table's corners, and
// made on the first step at a track it took much of that step.
const std::vector<std::vector<std::string>>& table_other_corners() {
  // Initialised once, even with several threads calling. List i belongs to table guide i, and
  // guide_facts relies on that order for its index.
  static const std::vector<std::vector<std::string>> lists = [] {
    std::vector<std::vector<std::string>> out;
    for (const TrackGuide& guide : track_guide_table()) out.push_back(other_corners_of(guide));
    return out;
  }();
  return lists;
}

void guide_facts(const TrackGuide& guide, const FactsOut& facts) {
  // The pointer difference is an index only when the guide is an element of the table itself, so
  // this test has to come first. Other guides have their list worked out on the spot.
  if (track_guide_of_table(guide)) {
    const auto at = static_cast<std::size_t>(&guide - track_guide_table().data());
    fact_lines(facts, "other_corners", table_other_corners()[at]);
  } else {
    fact_lines(facts, "other_corners", other_corners_of(guide));
  }

  std::vector<std::string> names;
  for (const GuideCorner& corner : guide.corners)
    if (!corner.name.empty()) names.push_back(corner.name);
  for (const GuideCorner& corner : guide.corners)
    if (!corner.turns.empty()) names.push_back("T" + corner.turns);
  // Written as i + 1 < size because size() - 1 would wrap round for a guide without corners.
  for (std::size_t i = 0; i + 1 < guide.corners.size(); ++i) {
    const auto a = numbered_name(guide.corners[i].name);
    const auto b = numbered_name(guide.corners[i + 1].name);
    // Only neighbours with the same prefix are joined: "Lesmo 1" followed by "Lesmo 2" adds "Lesmo
    // 1 e 2" and "Lesmo 1 and 2".
    if (!a || !b || a->first != b->first) continue;
    const std::string prefix(a->first);
    names.push_back(prefix + " " + std::string(a->second) + " e " + std::string(b->second));
    names.push_back(prefix + " " + std::string(a->second) + " and " + std::string(b->second));
  }
  fact_lines(facts, "corners", names);

  std::vector<std::string> turns = flattened_items_next(guide.notes, guide.corners);
  // Sorted first because std::unique removes only equal neighbours.
  std::sort(turns.begin(), turns.end());
  turns.erase(std::unique(turns.begin(), turns.end()), turns.end());
  if (!turns.empty()) fact_lines(facts, "track_turns", turns);

  if (feature_on("s4.track_guide")) {
    std::vector<std::string> lines;
    // Each line is name, turns and kind split by tabs; corners without turns get no line.
    for (const GuideCorner& corner : guide.corners)
      if (!corner.turns.empty())
        lines.push_back(corner.name + "\t" + corner.turns + "\t" + corner.kind);
    fact_lines(facts, "corner_turns", lines);
  }
  if (feature_on("nr.corner_names")) {
    std::vector<std::string> famous;
    for (const GuideCorner& corner : guide.corners)
      if (corner.famous) famous.push_back(corner.name);
    fact_lines(facts, "corner_famous", famous);
  }
}

// A guide's facts as guide_facts writes them, in a fresh map's order, and
// the two switches they hang on besides the guide.
struct GuideEntries {
  bool track_guide = false;
  bool corner_names = false;
  std::vector<std::pair<std::string, std::string>> entries;
};

// The switch values are stored beside the entries so that entries_current can later tell whether
// they still apply. The initialiser follows the order of the members.
GuideEntries guide_entries(const TrackGuide& guide) {
  GuideEntries made{feature_on("s4.track_guide"), feature_on("nr.corner_names"), {}};
  // Writing into an empty map catches exactly what guide_facts writes, with nothing from other
  // fact groups mixed in.
  Facts fresh;
  guide_facts(guide, fresh);
  made.entries.assign(fresh.begin(), fresh.end());
  return made;
}

// These are the two switches guide_facts reads. If it comes to read another, that one must be
// stored and compared here too, or kept entries would be used under the wrong setting.
bool entries_current(const GuideEntries& made, bool track_guide, bool corner_names) {
  return made.track_guide == track_guide && made.corner_names == corner_names;
}

// Every table guide's facts, made once (at warm-up): made on the first step
// at a track they took much of that step. The table lives as long as the
// program.
const std::vector<GuideEntries>& table_guide_entries() {
  // Entries hold the switch values of the first call. Making them also fills table_other_corners,
  // so that function must never call back into this one while it is being initialised.
  static const std::vector<GuideEntries> all = [] {
    std::vector<GuideEntries> out;
    for (const TrackGuide& guide : track_guide_table()) out.push_back(guide_entries(guide));
    return out;
  }();
  return all;
}

// A table guide's facts come from the table made once, or, under switches
// set differently since, from this thread's own copy for the guide.
void guide_facts_kept(const TrackGuide& guide, const FactsOut& facts) {
  // Guides from outside the table have no index and are not kept, so their facts are made anew on
  // each call.
  if (!track_guide_of_table(guide)) {
    guide_facts(guide, facts);
    return;
  }
  const bool track_guide = feature_on("s4.track_guide");
  const bool corner_names = feature_on("nr.corner_names");
  const auto at = static_cast<std::size_t>(&guide - track_guide_table().data());
  const GuideEntries* made = &table_guide_entries()[at];
  if (!entries_current(*made, track_guide, corner_names)) {
    struct Own {
      const TrackGuide* guide = nullptr;
      GuideEntries made;
    };
    // One copy per thread needs no lock. It holds a single guide, so a change of guide or of
    // either switch rebuilds it, while repeated steps at one track reuse it.
    thread_local Own own;
    if (own.guide != &guide || !entries_current(own.made, track_guide, corner_names))
      own = Own{&guide, guide_entries(guide)};
    // Points into the thread's copy, which the next rebuild replaces, so the pointer is for use
    // within this call only.
    made = &own.made;
  }
  for (const auto& [key, value] : made->entries) fact_set(facts, key, value);
}

void slip_facts(const SlipWorst& slip, const FactsOut& facts) {
  const bool lock = slip.kind == SlipKind::lock;
  fact_set(facts, "slip_kind", lock ? "lock" : "spin");
  // Builds phrases such as "locking the fronts into Lesmo 1" or "spinning the rears out of Lesmo
  // 1"; without a corner the phrase ends after the axle.
  std::string what = lock ? "locking the " : "spinning the ";
  what += slip.axle == SlipAxle::front ? "fronts" : "rears";
  if (slip.corner) {
    what += lock ? " into " : " out of ";
    what += *slip.corner;
  }
  fact_set(facts, "slip_what", std::move(what));
  fact_fixed(facts, "slip_s", slip.secs, 1);
  if (slip.again) fact_yes(facts, "slip_again");
}

// A habit needs two laps in a row: rears locked at one corner on the last lap but at none on the
// lap before give no fact. Rears are tested first, so they are named when both axles qualify.
void lock_habit_fact(const SlipTracker& slips, const FactsOut& facts) {
  const auto count = [&](SlipAxle axle, std::size_t least) {
    return slip_lock_corner_count(slips.last_lap, axle) >= least &&
           slip_lock_corner_count(slips.lap_before, axle) >= least;
  };
  // Rears need one place a lap, fronts two.
  if (count(SlipAxle::rear, 1))
    fact_set(facts, "lock_habit", "rears");
  else if (count(SlipAxle::front, 2))
    fact_set(facts, "lock_habit", "fronts");
}

std::string_view ref_kind_word(RefKind kind) {
  // There is no default case; the return after the switch only serves a value outside the listed
  // kinds.
  switch (kind) {
    case RefKind::brake:
      return "brake";
    case RefKind::speed:
      return "middle";
    case RefKind::throttle:
      return "throttle";
  }
  return "brake";
}

std::optional<CornerSpan> span_of(const GuideCorner& corner) {
  // A corner without a position yields no span, and callers pass that empty optional on.
  if (!corner.at) return std::nullopt;
  return CornerSpan{corner.at->start_m, corner.at->end_m};
}

// One flagged reading of a detail row, written as the magnitude.
void reading_fact(const FactsOut& facts, std::string_view key, bool off,
                  const std::optional<double>& value) {
  // The sign is dropped here, so -12 is written as 12. For brake points the direction survives
  // only in the `corner_brakes` line.
  if (off && value) fact_fixed(facts, key, std::fabs(*value), 0);
}

// One line of `corner_brakes`, appended after `lines` others: the brake point
// of the last lap, else the mean of the last three, with the key that holds
// its size; false when the corner has neither.
bool put_corner_brake_line(std::string& text, std::size_t lines, const CornerDetailRow& row,
                           const CornerKeys& keys) {
  std::string_view key;
  double diff = 0;
  // These conditions match those reading_fact uses for the same keys, so the key named in the line
  // always has its value written. The last lap wins when both readings are flagged.
  if (row.brake_off && row.brake_diff_m) {
    key = keys.brake_m;
    diff = *row.brake_diff_m;
  } else if (row.brake3_off && row.brake3_mean_m) {
    key = keys.brake3_m;
    diff = *row.brake3_mean_m;
  } else {
    return false;
  }
  // The separator goes before every line but the first. The false return above comes before any
  // append, so a skipped corner leaves the text untouched.
  if (lines > 0) text += '\n';
  text += row.name;
  text += '\t';
  text += key;
  text += '\t';
  // A positive difference means earlier: a flagged +8 gives the corner's name, its brake_m key and
  // "earlier", split by tabs.
  text += diff > 0 ? "earlier" : "later";
  return true;
}

// The rival is read from the facts the field group wrote (`driver_ahead`,
// else `driver_behind`).
void corner_book_facts(const DigestState& digest, const std::vector<CornerLossRow>& rows,
                       FactsKept& kept, const FactsOut& facts) {
  const CornerBook& book = digest.corners;
  // This needs the field group to have run already. Without a rival the rival keys are skipped and
  // the rest is still written.
  const std::optional<std::string> rival = digest_reference_rival_name(digest, facts);
  std::vector<CornerDetailRow>& details = kept.corner_details;
  collect_corner_rows(book, rows, details);
  const bool brake_lines = feature_on("s4.brake_point_answer");
  // A buffer kept between calls: clear() drops the old lines, which would otherwise be carried
  // into this call's fact.
  std::string& lines = kept.text;
  lines.clear();
  std::size_t line_count = 0;
  for (const CornerDetailRow& row : details) {
    // The row's corner indexes both the key table and the book, so it is checked against both
    // sizes; corners past the end of the key table get no readings.
    if (row.corner >= kCornerKeyRows || row.corner >= book.corners.size()) continue;
    const CornerKeys& keys = kCornerKeys[row.corner];
    reading_fact(facts, keys.brake_m, row.brake_off, row.brake_diff_m);
    reading_fact(facts, keys.brake3_m, row.brake3_off, row.brake3_mean_m);
    reading_fact(facts, keys.min_kmh, row.min_off, row.min_diff_kmh);
    reading_fact(facts, keys.throttle_m, row.throttle_off, row.throttle_diff_m);
    reading_fact(facts, keys.exit_kmh, row.exit_off, row.exit_diff_kmh);
    const std::optional<CornerSpan> span = span_of(*book.corners[row.corner]);
    // An empty driver here, where the call below passes the rival's name; the two results go under
    // separate keys.
    if (const auto ref = reference_corner_beyond_noise(digest.reference_laps, std::nullopt, span))
      reading_fact(facts, keys.ref_m, ref->beyond_noise, ref->difference_m);
    if (rival) {
      if (const auto against = reference_corner_beyond_noise(digest.reference_laps, *rival, span))
        reading_fact(facts, keys.rival_m, against->beyond_noise, against->difference_m);
    }
    // Only a line that was really appended is counted, since the count decides whether the next
    // one needs a separator.
    if (brake_lines && put_corner_brake_line(lines, line_count, row, keys)) ++line_count;
  }
  if (brake_lines && line_count > 0) fact_set(facts, "corner_brakes", lines);
}

// The fix is the opposite of the fault, so brake_early becomes brake_later. A value outside the
// listed kinds gives no fix.
std::optional<FixKind> fix_of(DiffKind kind) {
  switch (kind) {
    case DiffKind::brake_early:
      return FixKind::brake_later;
    case DiffKind::brake_late:
      return FixKind::brake_earlier;
    case DiffKind::slow_middle:
      return FixKind::more_speed;
    case DiffKind::throttle_late:
      return FixKind::throttle_sooner;
    case DiffKind::slow_exit:
      return FixKind::exit;
  }
  return std::nullopt;
}

// A finding from the reference lap always gives a fix; its brake kind means braking later.
FixKind fix_of(RefKind kind) {
  switch (kind) {
    case RefKind::brake:
      return FixKind::brake_later;
    case RefKind::speed:
      return FixKind::more_speed;
    case RefKind::throttle:
      return FixKind::throttle_sooner;
  }
  return FixKind::brake_later;
}

// What the fixes of one corner are built from.
struct FixSources {
  // The pointers are borrowed from the caller's locals, and a null source simply adds no fix.
  const std::vector<CornerLossRow>* rows = nullptr;  // null on an untimed lap
  const TopFinding* finding = nullptr;               // null on an untimed lap
  const SlipWorst* slip = nullptr;
  const SpinCause* spin = nullptr;
  bool wet = false;
};

// One line of `corner_fixes`, appended: the corner, its turns and its fixes.
void put_corner_fix_line(std::string& text, const GuideCorner& corner, std::size_t index,
                         const FixSources& from) {
  // At most one loss row per corner, and one fix each from the finding, the
  // slip and the spin.
  std::array<FixKind, 8> fixes{};
  std::size_t count = 0;
  // Ignores anything past the array's end, so an unexpected extra row cannot write outside it.
  const auto add = [&](FixKind fix) {
    if (count < fixes.size()) fixes[count++] = fix;
  };
  if (from.rows) {
    for (const CornerLossRow& row : *from.rows) {
      // Loss rows are matched by corner index; the finding, slip and spin below are matched by
      // name. A row without a kind says nothing about the cause and is skipped.
      if (row.corner != index || !row.kind || !loss_in(row.loss_s, kFixLossLow)) continue;
      if (const auto fix = fix_of(*row.kind)) add(*fix);
    }
  }
  if (from.finding && from.finding->corner == corner.name) add(fix_of(from.finding->kind));
  // A slip without a corner has an empty optional here, which equals no name, so it adds no fix to
  // any line.
  if (from.slip && from.slip->corner == corner.name)
    add(from.slip->kind == SlipKind::lock ? FixKind::less_pressure : FixKind::smoother);
  if (from.spin && from.spin->corner_name == corner.name) add(FixKind::brake_earlier);
  FixKind* end = fixes.begin() + count;
  // In the wet braking earlier is right.
  if (from.wet) end = std::remove(fixes.begin(), end, FixKind::brake_later);
  // Nothing is erased from the array; `end` marks where the kept fixes stop. A loss row and a
  // finding that both say brake_later leave one.
  end = std::unique(fixes.begin(), end);

  // Written even when no fix is left, so such a corner still has its name and turns, with nothing
  // after the second tab.
  text += corner.name;
  text += '\t';
  text += corner.turns;
  text += '\t';
  for (FixKind* fix = fixes.begin(); fix != end; ++fix) {
    if (fix != fixes.begin()) text += ',';
    text += fix_kind_name(*fix);
  }
}

}  // namespace

// Fills both tables ahead of the first step at a track. The entries take the switch values set at
// this moment; a later change goes through the per-thread copy instead.
void track_facts_warm_up() {
  (void)table_other_corners();
  (void)table_guide_entries();
}

void digest_track_facts(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
                        const snapshot::CarSnapshot& car, const FactsOut& facts,
                        FactsKept* kept_lists) {
  // Used when the caller hands in no lists, so the steps below need not care which they have.
  FactsKept own;
  FactsKept& kept = kept_lists ? *kept_lists : own;
  const CornerBook& book = digest.corners;
  const snapshot::SessionSnapshot& session = snapshot.session;
  const double lap_m = session.track_length_m;
  const double now = digest.last_tick_at;
  const bool timed = !fact_present(facts, "untimed_lap");
  // Either sign is enough: rain at 0.1 with a wetness of 0.2 counts as wet. With the switch off it
  // is never wet, which also changes the race corner's words and the fixes.
  const bool wet =
      feature_on("sk.corner_conditions") && (session.raining >= 0.05 || session.wetness_avg >= 0.5);

  // 1. Wet corner.
  if (wet) fact_yes(facts, "wet_corner");

  // 2. Passing spots.
  const bool any_spot = std::any_of(book.corners.begin(), book.corners.end(),
                                    [](const GuideCorner* corner) { return corner->braking; });
  // The slot is asked for only when there is a braking corner, so a book without one gets no
  // `passing_spots` and no `save_corner`.
  if (any_spot) {
    std::string& spots = fact_slot(facts, "passing_spots");
    bool first = true;
    for (const GuideCorner* corner : book.corners) {
      if (!corner->braking) continue;
      if (!first) spots += '\n';
      first = false;
      spots += corner->name;
    }
    // Without a lap length the distances ahead mean nothing.
    if (lap_m > 0) {
      if (const GuideCorner* next = track_next_corner(book, car.lap_distance_m, lap_m, true))
        fact_set(facts, "next_spot", next->name);
    }
    // The first corner in book order that is not a braking one.
    const auto save = std::find_if(book.corners.begin(), book.corners.end(),
                                   [](const GuideCorner* c) { return !c->braking; });
    if (save != book.corners.end()) fact_set(facts, "save_corner", (*save)->name);
  }

  // 3. Next corner.
  if (feature_on("kn.guard") && lap_m > 0) {
    if (const auto ahead = track_has_corner_ahead(book, car.lap_distance_m, lap_m))
      fact_fixed(facts, "next_brake_m", *ahead, 0);
  }

  // 4. Wheel slips.
  const std::optional<SlipWorst> slip = slip_worst_last_lap(digest.slip_laps);
  if (slip) slip_facts(*slip, facts);

  // 5. Setting change.
  if (feature_on("sk.setting_effect") && snapshot.sim != snapshot::Sim::iracing) {
    if (const auto change = settings_changes_seen(digest.control_laps))
      fact_set(facts, "setting_effect", settings_change_words(*change));
    // Independent of the effect above: a change can be pending while none has been seen yet.
    if (settings_change_pending(digest.control_laps)) fact_yes(facts, "setting_pending");
  }

  // 6. Locking habit.
  lock_habit_fact(digest.slip_laps, facts);

  // 7. Guide names.
  if (book.guide) guide_facts_kept(*book.guide, facts);

  // 8. Wheels off.
  if (const std::optional<LastOff>& off = digest.last_off;
      off && (off->serious || off->last_at - off->started_at >= 1) &&
      now - off->last_at < kWheelsOffRecentS) {
    // A moment that was not serious must last a second: 100.0 to 100.6 is left out, while 100 to
    // 101 is written as long as the time now is below 121.
    fact_set(facts, "wheels_off", off->corner);
  }

  // 9. Time lost per corner.
  const double lap_s = track_latest_segments_sum(book);
  std::vector<CornerLossRow>& loss_rows = kept.loss_rows;
  // Emptied even on an untimed lap, so a kept list never carries the previous call's rows.
  loss_rows.clear();
  if (timed) {
    collect_corner_rows_indexed(book, 0, book.corners.size(), lap_s, true, loss_rows);
    for (const CornerLossRow& row : loss_rows) {
      // Corners past the twelve key rows stay in loss_rows and can still get a fix; they just have
      // no keys of their own.
      if (row.corner >= kLossKeys.size() || !loss_in(row.loss_s, kLossLow)) continue;
      fact_fixed(facts, kLossKeys[row.corner].loss, row.loss_s, 1);
      // Without a kind there is nothing to say what the value measures, so the loss stands alone.
      if (row.kind) fact_fixed(facts, kLossKeys[row.corner].delta, row.value, 0);
    }
  }

  // 10. Costliest corner of the last lap.
  const std::optional<CornerLoss> costliest = track_corner_losses(book);
  // The same lower bound as for single corners. Whether `corner_loss` gets written here also
  // decides `worst_corner` in the last step.
  if (costliest && timed && loss_in(costliest->loss_s, kLossLow)) {
    fact_fixed(facts, "corner_loss", costliest->loss_s, 1);
    if (costliest->kind) fact_fixed(facts, "corner_delta", costliest->value, 0);
  }

  // 11. Race corner, for the debrief after the flag.
  if (feature_on("sk.corner_now") && digest.finished &&
      session.session_kind == snapshot::SessionKind::race) {
    if (const auto worst = track_worst_corner(book)) {
      fact_set(facts, "race_corner", worst->name);
      fact_fixed(facts, "race_corner_loss", worst->excess_s, 1);
      if (worst->kind) {
        fact_fixed(facts, "race_corner_delta", worst->value, 0);
        // The words are given the key of the size written just above, so the two must keep the
        // same name.
        fact_set(facts, "race_corner_how",
                 corner_braking_words(*worst->kind, "race_corner_delta", wet));
      }
    }
  }

  // 12. Class's fastest lap.
  std::vector<LabelledCorner>& labelled = kept.labelled;
  // Entry k describes corner k of the book. Resizing and assigning into the kept list lets the
  // label strings reuse their storage.
  labelled.resize(book.corners.size());
  for (std::size_t k = 0; k < book.corners.size(); ++k) {
    labelled[k].label.assign(book.corners[k]->name);
    labelled[k].span = span_of(*book.corners[k]);
  }
  // Found on untimed laps too and written either way, but the corner fixes take it only when the
  // lap is timed.
  const std::optional<TopFinding> finding =
      reference_fastest_top_finding(digest.reference_laps, labelled, now);
  if (finding) {
    fact_set(facts, "ref_driver", finding->driver);
    fact_set(facts, "ref_corner", finding->corner);
    fact_set(facts, "ref_kind", std::string(ref_kind_word(finding->kind)));
    fact_fixed(facts, "ref_delta", finding->delta, 0);
    if (finding->fresh) fact_yes(facts, "ref_fresh");
  }

  // 13. Corner book readings.
  if (feature_on("s4.corner_book") && timed) {
    // Goes into a list of its own because loss_rows is still needed for the corner fixes.
    collect_corner_rows_indexed(book, 0, book.corners.size(), lap_s, false, kept.book_rows);
    corner_book_facts(digest, kept.book_rows, kept, facts);
  }

  // 14. Spin.
  const bool spin = feature_on("s4.crash_cause") && digest.crash.cause_ready &&
                    now - digest.crash.cause.spin_t < kSpinRecentS;
  if (spin) {
    fact_set(facts, "spin_corner", digest.crash.cause.corner_name);
    if (digest.crash.cause.car_followed)
      fact_set(facts, "spin_behind", *digest.crash.cause.car_followed);
  }

  // 15. Corner fixes.
  if (feature_on("s4.corner_fix") && !book.corners.empty()) {
    // Holds addresses of this function's locals, so it must not outlive the call. On an untimed
    // lap the rows and the finding are null, leaving only the slip and the spin.
    const FixSources from{timed ? &loss_rows : nullptr, timed && finding ? &*finding : nullptr,
                          slip ? &*slip : nullptr, spin ? &digest.crash.cause : nullptr, wet};
    // Lines are appended straight into the fact's own text, and no other fact is written until the
    // loop is done.
    std::string& lines = fact_slot(facts, "corner_fixes");
    for (std::size_t k = 0; k < book.corners.size(); ++k) {
      if (k > 0) lines += '\n';
      put_corner_fix_line(lines, *book.corners[k], k, from);
    }
    // Tests the written fact rather than repeating the conditions of step 10, so `worst_corner` is
    // named only beside a `corner_loss`.
    if (costliest && fact_present(facts, "corner_loss"))
      fact_set(facts, "worst_corner", costliest->name);
  }
}

}  // namespace wendivalo::engine
