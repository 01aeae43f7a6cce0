/*
 * Builds at most two tyre-saving lines for a race and marks each as news or as a hint. The
 * caller's facts pass through one game's rules, and a last pass sends the two forecast lines
 * through the news gate. The wear line gets its mark earlier, from a memo kept per thread, so
 * building the lines changes state: a second call with the same facts can return the same text
 * with news off.
 */
#include "engine/knowledge/tyre_management.h"

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/digest/news_gate.h"
#include "snapshot/sim.h"
#include "snapshot/words.h"

namespace wendivalo::engine {
namespace {

struct TyreMemoEntry {
  double value = 0;         // the figure seen last
  std::int64_t level = -1;  // the highest level offered since the last reset; -1 none
};

using MemoTable = std::map<std::string, TyreMemoEntry, std::less<>>;

// One table per thread, so no lock is needed, but a level offered on one thread is unknown on
// another.
MemoTable& memo_table() {
  thread_local MemoTable table;
  return table;
}

// Close racing and the busy moments leave no room for tyre talk.
bool quiet(const EntryContext& context) {
  constexpr std::string_view kBusy[] = {"last_laps", "incident", "fight", "start"};
  for (std::string_view word : kBusy)
    if (context.occasion == word) return true;
  return facts_in_fight(context.facts);
}

// Two or more laps short of the flag on this tread, with the rear wheelspin
// back at the same corner: that corner is where to save them.
void lmu_lines(const Facts& facts, std::vector<SkillNote>& lines) {
  const std::optional<double> laps_left = facts_laps_left(facts);
  const std::optional<double> tyre_laps = facts_number(facts, "tyre_laps");
  const std::optional<double> tread = facts_number(facts, "tread_pct");
  // The comparisons are negated so that a NaN figure also returns. With 10 laps to go, 8 laps of
  // tread pass (8 + 2 <= 10) and 9 do not.
  if (!laps_left || !tyre_laps || !(*tyre_laps + 2 <= *laps_left) || !(*laps_left > 3)) return;
  if (!tread || !(*tread > 5)) return;
  if (!fact_is(facts, "slip_kind", "spin") || !fact_present(facts, "slip_again")) return;
  lines.push_back({true,
                   "tyres will not last at this wear ({tyre_laps} laps of tread, {laps_left} to "
                   "go) and you are {slip_what} again: save them there, a gentler throttle"});
}

// The game's own tyre life and wear figures, once the set has a few laps on it.
void f1_lines(const Facts& facts, std::vector<SkillNote>& lines) {
  const std::optional<double> age = facts_number(facts, "f1_tyre_age");
  if (!age || !(*age >= 3)) return;
  const std::optional<double> laps_left = facts_laps_left(facts);
  const std::optional<double> life = facts_number(facts, "f1_tyre_life");
  if (laps_left && life && *laps_left >= *life + 2) {
    lines.push_back({true,
                     "the game gives these tyres about {f1_tyre_life} more laps and there are "
                     "{laps_left} to go: box or manage them"});
  }
  const std::optional<double> wear = facts_number(facts, "f1_worst_wear_pct");
  if (!wear || !(*wear >= 30)) return;
  // Level 0 starts at 30 percent and level 1 at 45, so one set can bring this line up unasked
  // twice.
  const std::uint64_t level = *wear >= 45 ? 1 : 0;
  // The memo records the level as it answers, so call it once per line built. Tyre age is its
  // figure because a fitted set only ages: a lower age means another set.
  lines.push_back(
      {tyre_management_memo("f1", *age, level),
       "{f1_worst_tyre} at {f1_worst_wear_pct} percent worn: gentle on the slow exits"});
}

// The same call is not repeated unasked within 300 s.
void gate_repeats(double now_s, std::vector<SkillNote>& lines) {
  constexpr double kRepeatS = 300;
  for (SkillNote& line : lines) {
    if (!line.news) continue;
    const std::string_view text = line.text;
    // The line is known by its opening words. Rewording a text above without changing its prefix
    // here would leave it ungated.
    if (text.starts_with("tyres will not last"))
      line.news = digest_news_gate("tyre_save", now_s, kRepeatS);
    else if (text.starts_with("the game gives these tyres"))
      line.news = digest_news_gate("f1_tyre_life", now_s, kRepeatS);
  }
}

std::int64_t stored_level(std::uint64_t level) {
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // Capped so that a huge level cannot turn negative and read as the -1 of "none offered".
  return static_cast<std::int64_t>(level < kMax ? level : kMax);
}

}  // namespace

bool tyre_management_memo(std::string_view key, double figure, std::uint64_t level) {
  MemoTable& table = memo_table();
  auto it = table.find(key);
  if (it == table.end()) it = table.emplace(std::string(key), TyreMemoEntry{figure, -1}).first;
  TyreMemoEntry& entry = it->second;
  if (entry.value > figure) {
    entry.value = figure;
    entry.level = stored_level(level);
    return true;
  }
  entry.value = figure;
  // The -1 test has to come first: cast to unsigned, -1 would be the largest number and refuse
  // every level.
  if (entry.level != -1 && static_cast<std::uint64_t>(entry.level) >= level) return false;
  entry.level = stored_level(level);
  return true;
}

std::vector<SkillNote> tyre_management_lines(const EntryContext& context) {
  std::vector<SkillNote> lines;
  const snapshot::GameSnapshot& snapshot = context.snapshot;
  if (snapshot.session.session_kind != snapshot::SessionKind::race || quiet(context)) return lines;
  switch (snapshot.sim) {
    case snapshot::Sim::lmu:
      lmu_lines(context.facts, lines);
      break;
    case snapshot::Sim::f1:
      f1_lines(context.facts, lines);
      break;
    case snapshot::Sim::iracing:
      break;
  }
  gate_repeats(snapshot.session.time_s, lines);
  return lines;
}

}  // namespace wendivalo::engine
