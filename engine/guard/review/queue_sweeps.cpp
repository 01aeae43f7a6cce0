/*
 * Each sweep asks one yes-or-no question of a waiting line or candidate, and a shared splitter
 * sorts the list into what goes and what stays. The lists come in by value and are moved through,
 * so a caller hands its list over and must take the staying part back. The sweeps hold no queue
 * state and depend on no order among themselves; clock, flag, places and levels arrive as
 * arguments. The radio-level sweep is the costly one, as it fills a line's text and judges its
 * words, so it leaves early where it can and keeps recent judgements per thread.
 */
#include "engine/guard/review/queue_sweeps.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

#include "engine/events/session_calls.h"
#include "engine/guard/claims/kept_texts.h"
#include "engine/guard/claims/line_topic_severity.h"
#include "engine/guard/text/line_text.h"

namespace wendivalo::engine {

namespace {

constexpr std::array<std::string_view, 5> kBeforeStartFlags{"grid_walk", "formation", "countdown",
                                                            "reconnaissance", "before_start"};

// line_topic_severity of a waiting line's heard text, kept on this thread: a
// line waits for many steps, and its text heard changes only with the facts
// it is filled from. It reads the text alone, so the same text judges alike.
TopicSeverity heard_topic_severity(const std::string& heard, bool portuguese,
                                   const TopicSeverity& given) {
  // The first three fields are the key and the last is the result. An empty `heard` marks a slot
  // not in use, so an empty text must never be stored.
  struct Kept {
    std::string heard;
    bool portuguese = false;
    TopicSeverity given;
    TopicSeverity judged;
  };
  constexpr std::size_t kSlots = 8;
  thread_local std::array<Kept, kSlots> kept;
  thread_local std::size_t next = 0;
  thread_local std::uint64_t made_in = 0;
  // Judgements belong to one generation of the kept texts. When the number moves on, the slots are
  // emptied before the search, or an outdated judgement could be returned.
  if (made_in != claims_kept_texts_generation()) {
    kept = {};
    made_in = claims_kept_texts_generation();
  }
  for (const Kept& one : kept)
    if (!one.heard.empty() && one.heard == heard && one.portuguese == portuguese &&
        one.given == given)
      return one.judged;
  const TopicSeverity judged =
      line_topic_severity(heard, portuguese, std::span<const TopicSeverity>(&given, 1));
  if (!heard.empty()) {
    // The slots fill in a ring, so the ninth new text overwrites the first, however recently that
    // one was found.
    kept[next] = Kept{heard, portuguese, given, judged};
    next = (next + 1) % kSlots;
  }
  return judged;
}

bool holds(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool listed(std::span<const std::string> texts, std::string_view text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Splits in list order by `goes`, asking it once per item. Most sweeps
// remove nothing: the list then stays as it is, with nothing copied.
template <class Item, class Split, class Goes>
Split split_by(std::vector<Item> items, Goes goes) {
  // `goes` may be costly, so the first item that goes is found once and pushed without asking
  // again. Each item is judged before it is moved from. With items A, B, C where only B goes, A is
  // moved over in bulk, B is put in `going`, and the loop starts at C.
  Split split;
  auto first_going = items.begin();
  while (first_going != items.end() && !goes(*first_going)) ++first_going;
  if (first_going == items.end()) {
    split.staying = std::move(items);
    return split;
  }
  split.staying.reserve(items.size());
  std::move(items.begin(), first_going, std::back_inserter(split.staying));
  split.going.push_back(std::move(*first_going));
  for (auto it = std::next(first_going); it != items.end(); ++it)
    (goes(*it) ? split.going : split.staying).push_back(std::move(*it));
  return split;
}

template <class Goes>
QueueSplit split_lines(std::vector<QueuedLine> lines, Goes goes) {
  return split_by<QueuedLine, QueueSplit>(std::move(lines), goes);
}

template <class Goes>
CandidateSplit split_candidates(std::vector<WaitingCandidate> candidates, Goes goes) {
  return split_by<WaitingCandidate, CandidateSplit>(std::move(candidates), goes);
}

bool is_position_line(const QueuedLine& line) { return line.place_move != kNoPlaceMove; }

// The line states a place that is not the current place text.
bool place_differs(const QueuedLine& line, std::optional<std::string_view> current_text) {
  // A line without a stated place never differs. One stating a place differs when no current text
  // is known.
  return line.place_said && (!current_text || *line.place_said != *current_text);
}

}  // namespace

QueueSplit queue_split_rewound(std::vector<QueuedLine> lines, double cut_s) {
  return split_lines(std::move(lines), [&](const QueuedLine& line) {
    return !line.must_say && line.kind != "answer" && line.made_at > cut_s;
  });
}

QueueSplit queue_split_knowledge(std::vector<QueuedLine> lines, bool knowledge_guard,
                                 std::span<const std::string> knowledge_texts) {
  return split_lines(std::move(lines), [&](const QueuedLine& line) {
    const bool knowledge = knowledge_guard && listed(knowledge_texts, line.text);
    return line.kind == "brain" && !line.must_say && !knowledge;
  });
}

bool session_flag_before_start(std::string_view flag) {
  return std::find(kBeforeStartFlags.begin(), kBeforeStartFlags.end(), flag) !=
         kBeforeStartFlags.end();
}

QueueSplit queue_split_phase_changed(std::vector<QueuedLine> lines, std::string_view flag,
                                     std::span<const std::string> knowledge_texts,
                                     bool start_lines_carry) {
  const bool now_before_start = session_flag_before_start(flag);
  return split_lines(std::move(lines), [&](const QueuedLine& line) {
    if (line.made_flag == flag) return false;
    const bool made_before_start = session_flag_before_start(line.made_flag);
    // Moving from one pre-start flag to another, such as "formation" to "countdown", is no change
    // of phase here.
    if (made_before_start && now_before_start) return false;
    if (made_before_start && (line.why == "rule: in_car" || line.why == "rule: session_start") &&
        start_lines_carry) {
      return false;
    }
    return !listed(knowledge_texts, line.text);
  });
}

QueueSplit queue_split_stale(std::vector<QueuedLine> lines, double now_s, bool side_call_stands) {
  return split_lines(std::move(lines), [&](const QueuedLine& line) {
    // The expiry moment itself counts as stale: a line expiring at 50 goes when `now_s` is 50.
    return now_s >= line.expires_at && !(line.must_say && side_call_stands);
  });
}

QueueSplit queue_split_place_came_back(std::vector<QueuedLine> lines,
                                       std::optional<std::string_view> current_text,
                                       std::optional<std::uint8_t> heard,
                                       std::optional<std::uint8_t> current) {
  // Both places must be known. Otherwise nothing goes and the list comes back as it was.
  const bool came_back = heard && current && *heard == *current;
  return split_lines(std::move(lines), [&](const QueuedLine& line) {
    return came_back && is_position_line(line) && place_differs(line, current_text);
  });
}

QueueSplit queue_split_moved_on(std::vector<QueuedLine> lines,
                                std::optional<std::string_view> current_text,
                                std::optional<std::uint8_t> heard,
                                std::optional<std::uint8_t> current, bool lap_changed_over_30s) {
  return split_lines(std::move(lines), [&](const QueuedLine& line) {
    // A last-lap line is judged by the time since the lap changed alone; the place checks below
    // never remove it.
    const bool last_lap = holds(line.text, "{last_lap}");
    if (lap_changed_over_30s && last_lap) return true;
    if (last_lap || !place_differs(line, current_text) || !is_position_line(line)) return false;
    // The dereference relies on `place_differs` having been true just above, which means
    // `place_said` is set. A stated place that gives no number leaves `known` empty, and the line
    // stays.
    const std::optional<std::uint8_t> known = heard ? heard : text_u8(*line.place_said);
    if (!known || !current || *known == *current) return false;
    // A larger number is a worse place. With 6 heard and a waiting gain to 5, a current place of 7
    // removes the line, while 4 keeps it because the move went the same way.
    return (line.place_move == kPlaceGained && *current > *known) ||
           (line.place_move == kPlaceLost && *current < *known);
  });
}

QueueSplit queue_split_position_lines(std::vector<QueuedLine> lines) {
  return split_lines(std::move(lines), is_position_line);
}

QueueSplit queue_split_gap_lines(std::vector<QueuedLine> lines) {
  // The test looks for the placeholders in the unfilled text, so a gap written out in plain words
  // or digits is not matched.
  return split_lines(std::move(lines), [](const QueuedLine& line) {
    return line.kind != "answer" && !line.must_say &&
           (holds(line.text, "{gap_ahead}") || holds(line.text, "{gap_behind}"));
  });
}

QueueSplit queue_refill_and_check_from(std::vector<QueuedLine> lines,
                                       const ReviewFactsSource& facts, bool portuguese,
                                       const RadioLevels& levels) {
  return split_lines(std::move(lines), [&](const QueuedLine& line) {
    if (line.kind == "answer" || !line.topic_severity) return false;
    TopicSeverity given = *line.topic_severity;
    // This changes a local copy, not the line. It must come before the early exit and the
    // judgement, since both read `given`.
    if (line.kind == "brain") given.outside = false;
    // Most lines of the default levels end here, before the fill and the
    // reading of their words, which cost the most at a race's first step.
    if (topic_severity_kept_whatever_added(given, levels)) return false;
    // The filled text serves the judgement only; the line keeps its placeholders and can be filled
    // again with later facts.
    const std::string heard =
        guard_spoken_form(portuguese, line.text, review_facts_to_fill(facts, line.text));
    return topic_severity_under_levels(heard_topic_severity(heard, portuguese, given), levels);
  });
}

QueueSplit queue_refill_and_check(std::vector<QueuedLine> lines, const Facts& facts,
                                  bool portuguese, const RadioLevels& levels) {
  return queue_refill_and_check_from(std::move(lines), review_facts_whole(facts), portuguese,
                                     levels);
}

CandidateSplit candidates_drop_old_knowledge(std::vector<WaitingCandidate> candidates,
                                             double now_s) {
  return split_candidates(std::move(candidates), [&](const WaitingCandidate& waiting) {
    return waiting.candidate.kind == "track_knowledge" && now_s - waiting.added_at >= 60;
  });
}

CandidateSplit candidates_drop_older_than_4s(std::vector<WaitingCandidate> candidates, double now_s,
                                             bool knowledge_guard) {
  return split_candidates(std::move(candidates), [&](const WaitingCandidate& waiting) {
    // This must precede the opening and age checks, so that a guarded knowledge candidate stays
    // whatever its age.
    if (knowledge_guard && waiting.candidate.kind == "track_knowledge") return false;
    // The radio check and the session's opening are the program's own fixed
    // words for the moment the driver gets in, before the lights: a slow
    // server would push them into the start, where nothing but urgent calls
    // goes out.
    if (session_opening_kind(waiting.candidate.kind)) return true;
    // A candidate added at 10 stays at 13.9 and goes at 14.
    return now_s - waiting.added_at >= kBrainAnswerS;
  });
}

}  // namespace wendivalo::engine
