/*
 * Finds the released lines whose words no recent event carries and turns them into events. Event
 * sentences wait in calls.unsaid between steps, oldest first; a line that finds all its sentences
 * there uses them up, and a line that does not becomes an event and uses up none. Time must not
 * run backwards within a session, as both the clearing and the expiry compare against stored step
 * times.
 */
#include "collector/engineer/said_calls.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/guard/text/sentences.h"

namespace wendivalo::collector {
namespace {

// Longer than any line waits in the queue, a question's answer included.
constexpr double kEventWordsKeptS = 300.0;
constexpr std::size_t kEventSentencesKept = 400;
constexpr std::string_view kRulePrefix = "rule: ";

std::string said_kind(const RadioLineRecord& line) {
  if (line.why && line.why->starts_with(kRulePrefix)) return line.why->substr(kRulePrefix.size());
  return line.source.empty() ? std::string("radio") : line.source;
}

// Takes one unsaid event sentence for each sentence of `text`; all or none.
bool take_cover(std::deque<SaidCallsSentence>& unsaid, std::string_view text) {
  std::vector<std::size_t> taken;
  for (std::string_view sentence : engine::guard_split_sentences(text)) {
    bool found = false;
    for (std::size_t i = 0; i < unsaid.size(); ++i) {
      if (unsaid[i].text != sentence) continue;
      // An entry counts once per line: a text with the same sentence twice needs two entries
      // waiting.
      if (std::find(taken.begin(), taken.end(), i) != taken.end()) continue;
      taken.push_back(i);
      found = true;
      break;
    }
    if (!found) return false;
  }
  // Highest index first, because an erase shifts the entries behind it; erasing 1 before 3 would
  // make 3 point at the wrong sentence.
  std::sort(taken.rbegin(), taken.rend());
  for (std::size_t i : taken) unsaid.erase(unsaid.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

}  // namespace

std::vector<engine::RaceEvent> said_calls_uncovered(SaidCalls& calls, double t,
                                                    std::span<const engine::RaceEvent> events,
                                                    std::span<const RadioLineRecord> lines) {
  std::deque<SaidCallsSentence>& unsaid = calls.unsaid;
  // A clock that went back is a new session or a rewind: its words are gone.
  if (!unsaid.empty() && t < unsaid.back().t_s) unsaid.clear();
  while (!unsaid.empty() && t - unsaid.front().t_s > kEventWordsKeptS) unsaid.pop_front();
  // Noted before the lines are matched, so a line released in the same step as its event is
  // covered.
  for (const engine::RaceEvent& event : events) {
    for (std::string_view sentence : engine::guard_split_sentences(event.say)) {
      unsaid.push_back(SaidCallsSentence{t, std::string(sentence)});
    }
  }
  while (unsaid.size() > kEventSentencesKept) unsaid.pop_front();

  std::vector<engine::RaceEvent> out;
  for (const RadioLineRecord& line : lines) {
    if (line.text.empty() || take_cover(unsaid, line.text)) continue;
    engine::RaceEvent said;
    said.t_s = line.t_s;
    said.kind = said_kind(line);
    said.priority = line.priority;
    said.say = line.text;
    said.clip = line.clip;
    out.push_back(std::move(said));
  }
  return out;
}

}  // namespace wendivalo::collector
