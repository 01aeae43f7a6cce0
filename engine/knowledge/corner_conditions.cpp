/*
 * Joins the condition notes of the current track with the car's position and the last lap's fixes,
 * and words the best few as lines. The entry works in two passes: the first filters the notes and
 * holds one per corner label and condition, the second drops those out of reach, words the rest
 * and decides which are news. The news memo starts its clock at the first question about a key, so
 * it is asked only after the other news tests have passed. Sorting comes last, and the cut to the
 * line limit follows it.
 */
#include "engine/knowledge/corner_conditions.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

#include "base/numbers.h"
#include "base/utf.h"
#include "engine/digest/digest_state.h"
#include "engine/features/feature_registry.h"
#include "engine/knowledge/corner_names.h"
#include "engine/knowledge/track_context.h"
#include "engine/records/facts.h"
#include "engine/verdicts/lap_wrap.h"

namespace wendivalo::engine {
namespace {

// A corner is "just ahead" past this many metres and up to kAheadM.
constexpr double kPassedM = 20.0;
constexpr double kAheadM = 400.0;
// Farther than this, a note is only worth a line when the last lap lost time there.
constexpr double kFarM = 1500.0;
// Stands for an unknown distance. Being larger than kFarM, it drops the note unless the last lap
// lost time there, and it sorts such a note behind the located ones of equal rank.
constexpr double kNoDistance = std::numeric_limits<double>::max();
constexpr double kSameNewsS = 20.0;
constexpr std::size_t kMaxLines = 4;

// The transparent hash, with std::equal_to<>, lets the memo be searched by string_view; a
// std::string is built only when a key is inserted.
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The session clock at which each key was first asked, per thread.
std::unordered_map<std::string, double, KeyHash, std::equal_to<>>& thread_memo() {
  thread_local std::unordered_map<std::string, double, KeyHash, std::equal_to<>> memo;
  return memo;
}

std::string_view without_trailing_stops(std::string_view text) {
  while (!text.empty() && text.back() == '.') text.remove_suffix(1);
  return text;
}

// Where the digest measured the corner starting at `first_turn`, on a lap
// within 3 % of `lap_length`. The first measured corner with that number
// decides, even when it has no position; a label's number is read trimmed.
std::optional<double> measured_position(const DigestState& digest, std::int64_t first_turn,
                                        double lap_length) {
  const TrackGuide* measured = digest.corners.guide;
  // Negated so that a ratio that is infinite or not a number, as from a measured length of zero,
  // is refused too. With 5000 m measured, a lap length of 5100 m passes (0.02) and 5200 m does not
  // (0.04).
  if (measured == nullptr || !measured->lap_m ||
      !(std::fabs(lap_length - *measured->lap_m) / *measured->lap_m < 0.03)) {
    return std::nullopt;
  }
  for (const GuideCorner& corner : measured->corners) {
    const std::string_view label = corner.turns;
    const auto number =
        corner_label_number(base::trim_white_space(label.substr(0, label.find('-'))));
    if (!number || *number != first_turn) continue;
    if (!corner.at) return std::nullopt;
    return corner.at->start_m;
  }
  return std::nullopt;
}

// The pointer refers into `document`. Null means that the note names a label the document does not
// have.
const TrackCorner* corner_by_label(const TrackKnowledge& document, std::string_view label) {
  for (const TrackCorner& corner : document.corners) {
    if (corner.label == label) return &corner;
  }
  return nullptr;
}

// conditions_now sets at most one of wet and damp, and at most one of cold and hot. The match is
// one-way: a damp track takes wet and damp notes, a wet track takes the wet ones only.
struct Conditions {
  bool wet = false;
  bool damp = false;
  bool cold = false;
  bool hot = false;
  bool night = false;
  bool wind = false;

  bool any() const { return wet || damp || cold || hot || night || wind; }
  bool fits(std::string_view condition) const {
    if (condition == "wet") return wet || damp;  // a damp track admits the wet notes
    if (condition == "damp") return damp;
    if (condition == "cold") return cold;
    if (condition == "hot") return hot;
    if (condition == "night") return night;
    if (condition == "wind") return wind;
    return false;
  }
};

// Each condition rests on its own fact or session value, and a missing fact leaves its flag false.
// Without rain or the on_wets fact, a wet_pct of 30 gives damp and 50 gives wet.
Conditions conditions_now(const snapshot::GameSnapshot& snap, const Facts& facts) {
  Conditions c;
  const std::optional<double> wet_pct = facts_number(facts, "wet_pct");
  if (snap.session.raining >= 0.05 || (wet_pct && *wet_pct >= 50) ||
      fact_present(facts, "on_wets")) {
    c.wet = true;
  } else if (wet_pct) {
    // The digest writes wet_pct only from 5 % wetness on.
    c.damp = true;
  }
  // 15 and below is cold, 45 and above is hot, and anything between sets neither.
  if (const std::optional<double> track_c = facts_number(facts, "track_c")) {
    c.cold = *track_c <= 15;
    c.hot = !c.cold && *track_c >= 45;
  }
  if (fact_present(facts, "night")) {
    // With the feature on, the night fact alone is not enough: the player's headlights must be on
    // as well, and without a player there is no night.
    c.night = !feature_on("sk.night_by_headlights") || (snap.player && snap.player->headlights);
  }
  c.wind = snap.session.wind_speed >= 8;
  return c;
}

// The occasions on which a line may become news. On others, the empty one included, the lines are
// hints only.
bool clear_occasion(std::string_view occasion) {
  return occasion == "qualifying" || occasion == "recovery" || occasion == "practice" ||
         occasion == "clear";
}

// `note` points into the caller's span, so a held note must not outlive the call. Priority 0 is a
// corner where time was lost, 1 a corner just ahead, 2 the rest; smaller wins.
struct HeldNote {
  const ConditionNote* note = nullptr;
  double distance = kNoDistance;
  std::uint8_t priority = 2;
  bool lost = false;
};

struct Item {
  double distance = kNoDistance;
  bool news = false;
  std::uint8_t priority = 2;
  std::string line;
};

}  // namespace

// A new key is stored with `now`, so its first question always answers true. First asked at 100 s,
// it is news from 80 to 120 s; the absolute difference lets a clock that has stepped back a little
// still count.
bool corner_condition_memo_news(std::string_view key, double now) {
  auto& memo = thread_memo();
  auto it = memo.find(key);
  if (it == memo.end()) it = memo.emplace(std::string(key), now).first;
  return std::fabs(now - it->second) <= kSameNewsS;
}

// For example, a line with the fields "a", "5-6" and "brake_later,throttle_sooner" gives turn 5
// with two fixes. The first field is not used.
std::vector<CornerTurnFix> corner_fixes_parse(std::string_view text) {
  std::vector<CornerTurnFix> out;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    std::string_view line = text.substr(0, feed);
    text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
    if (feed != std::string_view::npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    const std::size_t tab1 = line.find('\t');
    if (tab1 == std::string_view::npos) continue;
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    const std::string_view field2 =
        line.substr(tab1 + 1, tab2 == std::string_view::npos ? std::string_view::npos
                                                             : tab2 - tab1 - 1);
    std::string_view field3;
    if (tab2 != std::string_view::npos) {
      field3 = line.substr(tab2 + 1);
      field3 = field3.substr(0, field3.find('\t'));
    }
    const auto turn = base::parse_integer<std::int64_t>(
        base::trim_white_space(field2.substr(0, field2.find('-'))));
    if (!turn) continue;
    CornerTurnFix fix{*turn, {}};
    // Runs at least once, so a missing or empty third field gives one empty fix word rather than
    // an empty list.
    for (;;) {
      const std::size_t comma = field3.find(',');
      fix.fixes.emplace_back(field3.substr(0, comma));
      if (comma == std::string_view::npos) break;
      field3.remove_prefix(comma + 1);
    }
    out.push_back(std::move(fix));
  }
  return out;
}

std::vector<SkillNote> corner_conditions_entry(const EntryContext& context) {
  return corner_conditions_entry(context, track_library_in_use(), condition_notes());
}

std::vector<SkillNote> corner_conditions_entry(const EntryContext& context,
                                                   const TrackLibrary& library,
                                                   std::span<const ConditionNote> notes) {
  const snapshot::GameSnapshot& snap = context.snapshot;
  const auto match = track_lookup(library, snap.sim, snap.session.track_name);
  if (!match) return {};
  const TrackKnowledge& document = *match->document;

  const Conditions conditions = conditions_now(snap, context.facts);
  // Leaving here in the first 40 s also keeps the news memo untouched, so no key uses up its 20 s
  // that early.
  if (!conditions.any() || snap.session.time_s < 40) return {};

  std::vector<CornerTurnFix> fixes;
  // Without this fact the list stays empty: no note counts as lost, and none is dropped for its
  // finding.
  if (auto text = fact_text(context.facts, "corner_fixes")) fixes = corner_fixes_parse(*text);
  const bool clear = clear_occasion(context.occasion);
  const snapshot::CarSnapshot* car = snapshot::player_car(snap);
  const double lap_length = snap.session.track_length_m;

  // One note per (corner label, condition), in the order the pairs first appear.
  std::vector<HeldNote> held;
  for (const ConditionNote& note : notes) {
    if (note.track_id != document.id || !conditions.fits(note.condition)) continue;

    // Three outcomes for a note with turns. Its turn is not among the fixes: it stays, not lost,
    // even with a finding. Its turn is there but lacks the note's finding: it is dropped.
    // Otherwise it is lost, which puts it first in rank.
    bool lost = false;
    if (!note.turns.empty() && !fixes.empty()) {
      auto fix = std::find_if(fixes.begin(), fixes.end(),
                              [&](const CornerTurnFix& f) { return f.turn == note.turns.front(); });
      if (fix != fixes.end()) {
        if (note.finding && std::find(fix->fixes.begin(), fix->fixes.end(), *note.finding) ==
                                fix->fixes.end()) {
          continue;
        }
        lost = true;
      }
    }

    const TrackCorner* corner = corner_by_label(document, note.corner_label);
    double distance = kNoDistance;
    if (!note.turns.empty() && car != nullptr && lap_length > 0) {
      std::optional<double> position =
          measured_position(context.digest, note.turns.front(), lap_length);
      // The document's own distance serves only when the digest has no usable measurement. A note
      // without turns gets neither and keeps the unknown distance.
      if (!position && corner != nullptr && corner->distance_m) {
        position = corner->distance_m->value;
      }
      if (position) distance = lap_wrap(*position - car->lap_distance_m, lap_length);
    }
    // Every held note therefore has a corner in the document, which the second pass relies on when
    // it dereferences corner_by_label.
    if (corner == nullptr) continue;

    const bool ahead = distance > kPassedM && distance <= kAheadM;
    const std::uint8_t priority = lost ? 0 : ahead ? 1 : 2;
    HeldNote candidate{&note, distance, priority, lost};
    // A later note for the same pair takes over only with a better priority, or with conf "V"
    // against another conf at equal priority; otherwise the earlier one stays. It is replaced in
    // place, so the order of first appearance holds.
    auto same = std::find_if(held.begin(), held.end(), [&](const HeldNote& h) {
      return h.note->corner_label == note.corner_label && h.note->condition == note.condition;
    });
    if (same == held.end()) {
      held.push_back(candidate);
    } else if (priority < same->priority ||
               (priority == same->priority && note.conf == "V" && same->note->conf != "V")) {
      *same = candidate;
    }
  }

  const std::string kind(snapshot::session_kind_word(snap.session.session_kind));
  std::vector<Item> items;
  for (const HeldNote& h : held) {
    const ConditionNote& note = *h.note;
    bool ahead = false;
    // A note without lost time needs a distance above 20 m and up to 1500 m: at 800 m it is kept
    // as a hint, at 10 m or 2000 m it is dropped. With lost time it stays at any distance.
    if (h.distance > kPassedM) {
      ahead = h.distance <= kAheadM;
      if (h.distance > kFarM && !h.lost) continue;
    } else if (!h.lost) {
      continue;
    }
    const std::string name = corner_spoken_name(*corner_by_label(document, note.corner_label));
    const std::string_view text = without_trailing_stops(note.text_en);
    std::string line = note.condition + ", " + name;
    line += h.lost ? ", where your last lap lost time: " : ": ";
    line += text;

    bool news = false;
    // The order of these tests matters: the memo call is innermost because its first call for a
    // key starts the 20 s. Asked for a corner still far away, it could run out before the corner
    // is just ahead.
    if (ahead && clear &&
        (h.lost || ((note.condition == "wet" || note.condition == "damp" ||
                     note.condition == "night") &&
                    note.conf == "V"))) {
      news = corner_condition_memo_news(
          document.id + "|" + kind + "|" + note.corner_label + "|" + note.condition,
          snap.session.time_s);
    }
    items.push_back(Item{h.distance, news, h.priority, std::move(line)});
  }

  // A strict order over all distances, the unknown one included, with a stable sort, so items
  // equal in all three keep the order of the notes.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.news != b.news) return a.news;
    if (a.priority != b.priority) return a.priority < b.priority;
    return base::total_order_less(a.distance, b.distance);
  });
  if (items.size() > kMaxLines) items.resize(kMaxLines);
  std::vector<SkillNote> lines;
  lines.reserve(items.size());
  for (Item& item : items) lines.push_back(SkillNote{item.news, std::move(item.line)});
  return lines;
}

}  // namespace wendivalo::engine
