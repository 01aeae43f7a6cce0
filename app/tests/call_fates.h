// What became of each call of the race-event detector in a run: heard by the
// driver (in its words, cut to its news or in other words with the guard's
// reason logged), left out for a reason of the driver's own, or lost; and
// whether the calls heard came in time and in order. For the race tests of
// this folder.
//
//   RaceRadio run = ...;  // the detector's calls and the timeline's entries
//   std::vector<CallFate> fates = call_fates(run);
//   EXPECT_TRUE(calls_not_reaching(fates).empty()) << fates_table(fates);
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collector/records/claim_words.h"
#include "engine/events/race_event.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/review/radio_commands.h"

namespace wendivalo {
namespace {

// One call of the detector, on the engineer's clock.
struct DetectorCall {
  double t_s = 0;
  std::string kind;
  engine::Priority priority = engine::Priority::info;
  std::string say;
};

// A "radio_line" entry of the timeline: what the driver heard.
struct HeardLine {
  double t_s = 0;
  std::string text;
};

// A "guard" entry of the timeline.
struct GuardDecision {
  double t_s = 0;
  std::string what;
  std::string outcome;
};

struct RaceRadio {
  std::vector<DetectorCall> calls;  // in the detector's order
  std::vector<HeardLine> heard;
  std::vector<GuardDecision> guard;
};

struct CallFate {
  const DetectorCall* call = nullptr;
  std::optional<double> heard_at;  // in its words, or in other words the guard logged
  bool left_out_for_driver = false;
  std::string how;  // for a failure's message
};

// Decisions in one step share its time.
constexpr double kSameStepS = 1e-6;

// The reasons a call may be left out for: the driver's own radio.
constexpr std::string_view kDriverReasons[] = {
    "dropped: replaced by a newer line",  // a newer line on the same topic
    "dropped: under the driver's level",
    "cut: only the check on the driver, the rest is under the driver's level",
    "dropped: the driver switched it off",
    "dropped: the driver switched gaps off",
};
// A line that outlived a quiet request he made.
constexpr std::string_view kExpiredReason = "dropped: expired before a quiet moment";
constexpr std::string_view kQuietAsked = "the driver asked for quiet";

// The call's words in a queued line: its sentence, the places as the
// placeholders the guard fills when the line is said.
bool fate_words_of_call(std::string_view text, const DetectorCall& call) {
  return text == call.say || text == engine::place_numbers_to_placeholder(call.say);
}

// Words of a call as heard: its places as the guard filled them.
std::regex fate_heard_pattern(std::string_view say) {
  static const std::regex kSpecial(R"([.^$|()\[\]{}*+?\\])");
  static const std::regex kPlace(R"(P\\\{class_place\\\})");
  const std::string escaped =
      std::regex_replace(engine::place_numbers_to_placeholder(say), kSpecial, R"(\$&)");
  return std::regex(std::regex_replace(escaped, kPlace, "P[0-9]+"));
}

// Words of a call as heard joined after a line that said the place: its
// bare place sentences left out, said once for the whole line ("Last lap,
// P9. Bring it home. Personal best! 1:07.0, lap 2.").
std::optional<std::regex> fate_heard_placeless_pattern(std::string_view say) {
  static const std::regex kBarePlace(R"((^| )P[0-9]+\.)");
  const std::string placeless = std::regex_replace(std::string(say), kBarePlace, "");
  if (placeless == say || placeless.empty()) return std::nullopt;
  return fate_heard_pattern(placeless);
}

// The call's news: its first sentence ("Passed CASTRO." of "Passed CASTRO.
// Nice move, P7."); the rest says how to take it.
std::string_view fate_first_sentence(std::string_view say) {
  for (std::size_t i = 0; i < say.size(); ++i) {
    const bool end = say[i] == '.' || say[i] == '!' || say[i] == '?';
    if (end && (i + 1 == say.size() || say[i + 1] == ' ')) return say.substr(0, i + 1);
  }
  return say;
}

// The guard's verdict word: the word before the colon ("praise cut: ...")
// or, with none, the first or last word ("dropped by fallback", "stale
// fight part cut").
bool fate_verdict_is(std::string_view outcome, std::string_view word) {
  const std::string_view head = outcome.substr(0, outcome.find(':'));
  return head.starts_with(word) || head.ends_with(word);
}

bool fate_takes_words_away(std::string_view outcome) {
  for (std::string_view word : {"dropped", "rejected", "forgotten", "held", "cut"}) {
    if (fate_verdict_is(outcome, word)) return true;
  }
  return false;
}

bool fate_says_it_was_said(std::string_view outcome) {
  return outcome.starts_with("spoken") || outcome.starts_with("joined");
}

bool fate_driver_reason(const RaceRadio& run, const GuardDecision& decision) {
  if (decision.outcome == kExpiredReason) {
    return std::any_of(run.guard.begin(), run.guard.end(), [&](const GuardDecision& g) {
      return g.outcome == kQuietAsked && g.t_s <= decision.t_s &&
             decision.t_s - g.t_s <= engine::kQuietLongestS;
    });
  }
  return std::find(std::begin(kDriverReasons), std::end(kDriverReasons), decision.outcome) !=
         std::end(kDriverReasons);
}

const HeardLine* fate_heard_in_step(const RaceRadio& run, double t_s) {
  for (const HeardLine& line : run.heard) {
    if (std::abs(line.t_s - t_s) < kSameStepS) return &line;
  }
  return nullptr;
}

// The first heard line at or after the call that holds its words (a line
// carries each sentence once, so a repeated call needs a line of its own);
// else the guard's first decision on its words.
std::vector<CallFate> call_fates(const RaceRadio& run) {
  std::vector<CallFate> fates;
  std::vector<std::pair<std::size_t, std::string>> taken;
  for (const DetectorCall& call : run.calls) {
    CallFate fate{&call, std::nullopt, false, {}};
    const std::regex heard_words = fate_heard_pattern(call.say);
    const std::optional<std::regex> placeless = fate_heard_placeless_pattern(call.say);
    static const std::regex kPlaceSaid(R"((^| )P[0-9]+[ .,!])");
    const auto holds_words = [&](const std::string& text) {
      if (std::regex_search(text, heard_words)) return true;
      return placeless && std::regex_search(text, kPlaceSaid) &&
             std::regex_search(text, *placeless);
    };
    for (std::size_t i = 0; i < run.heard.size() && !fate.heard_at; ++i) {
      const HeardLine& line = run.heard[i];
      if (line.t_s < call.t_s - kSameStepS || !holds_words(line.text)) continue;
      std::pair<std::size_t, std::string> key{i, call.say};
      if (std::find(taken.begin(), taken.end(), key) != taken.end()) continue;
      taken.push_back(std::move(key));
      fate.heard_at = line.t_s;
      fate.how = fmt::format("heard at {:.2f} s: \"{}\"", line.t_s, line.text);
    }
    for (std::size_t i = 0; i < run.guard.size() && fate.how.empty(); ++i) {
      const GuardDecision& decision = run.guard[i];
      if (decision.t_s < call.t_s - kSameStepS || !fate_words_of_call(decision.what, call) ||
          fate_says_it_was_said(decision.outcome)) {
        continue;
      }
      const HeardLine* then = fate_heard_in_step(run, decision.t_s);
      const bool news_kept =
          then != nullptr && fate_verdict_is(decision.outcome, "cut") &&
          std::regex_search(then->text, fate_heard_pattern(fate_first_sentence(call.say)));
      if (news_kept) {
        // A cut that left the news: he heard what happened, and the timeline
        // says why the rest went.
        fate.heard_at = then->t_s;
        fate.how = fmt::format("heard cut at {:.2f} s (\"{}\"): \"{}\"", then->t_s,
                               decision.outcome, then->text);
      } else if (fate_takes_words_away(decision.outcome)) {
        fate.left_out_for_driver = fate_driver_reason(run, decision);
        fate.how = fmt::format("\"{}\" at {:.2f} s{}", decision.outcome, decision.t_s,
                               then ? fmt::format(", then heard \"{}\"", then->text) : "");
      } else if (then != nullptr) {
        // A rewrite the guard logged: other words, and the timeline says why.
        fate.heard_at = then->t_s;
        fate.how = fmt::format("heard in other words at {:.2f} s (\"{}\"): \"{}\"", then->t_s,
                               decision.outcome, then->text);
      } else {
        fate.how = fmt::format("\"{}\" at {:.2f} s, never heard", decision.outcome, decision.t_s);
      }
    }
    if (fate.how.empty()) fate.how = "never heard, and nothing in the timeline says why";
    fates.push_back(std::move(fate));
  }
  return fates;
}

// Urgent calls within half a second, the others within eight.
double fate_time_allowed_s(const DetectorCall& call) {
  return call.priority == engine::Priority::urgent ? 0.5 : 8.0;
}

std::string fate_line(const CallFate& f) {
  return fmt::format("  {:7.2f} s  {:<8}  {:<16}  \"{}\"\n             -> {}\n", f.call->t_s,
                     collector::priority_word(f.call->priority), f.call->kind, f.call->say, f.how);
}

// Every call and its fate, for a failure's message.
std::string fates_table(const std::vector<CallFate>& fates) {
  std::string out = "Every call the detector made, and its fate:\n";
  for (const CallFate& f : fates) out += fate_line(f);
  return out;
}

// The calls neither heard nor left out for the driver; empty when there are none.
std::string calls_not_reaching(const std::vector<CallFate>& fates) {
  std::string out;
  for (const CallFate& f : fates) {
    if (!f.heard_at && !f.left_out_for_driver) out += fate_line(f);
  }
  return out;
}

std::string calls_heard_late(const std::vector<CallFate>& fates) {
  std::string out;
  for (const CallFate& f : fates) {
    if (!f.heard_at) continue;
    const double waited = *f.heard_at - f.call->t_s;
    if (waited > fate_time_allowed_s(*f.call) + kSameStepS) {
      out += fmt::format("  {:.2f} s waited {:.2f} s, at most {:.1f}:\n", f.call->t_s, waited,
                         fate_time_allowed_s(*f.call));
      out += fate_line(f);
    }
  }
  return out;
}

// Heard in the order of the calls, except that an urgent call goes before
// the others still waiting. Calls of one moment may come in any order or
// joined, but the last lap is not heard after the lap time made with it:
// what happens now goes first.
std::string calls_out_of_order(const std::vector<CallFate>& fates) {
  std::string out;
  for (const CallFate& a : fates) {
    for (const CallFate& b : fates) {
      if (!a.heard_at || !b.heard_at || *b.heard_at >= *a.heard_at - kSameStepS) continue;
      const bool same_moment = std::abs(a.call->t_s - b.call->t_s) < kSameStepS;
      const bool urgent_first = b.call->priority == engine::Priority::urgent &&
                                a.call->priority != engine::Priority::urgent;
      const bool wrong = same_moment ? a.call->kind == "last_lap" && b.call->kind == "lap"
                                     : a.call->t_s < b.call->t_s && !urgent_first;
      if (!wrong) continue;
      out += fmt::format("  heard at {:.2f} s, before the call of {:.2f} s heard at {:.2f} s:\n",
                         *b.heard_at, a.call->t_s, *a.heard_at);
      out += fate_line(b);
    }
  }
  return out;
}

}  // namespace
}  // namespace wendivalo
