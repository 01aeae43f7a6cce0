#include "engine/guard/review/join_line.h"

#include <algorithm>

#include "engine/features/feature_registry.h"
#include "engine/guard/claims/guard_memory.h"
#include "engine/guard/claims/near_repeat.h"
#include "engine/guard/grounding/line_wording.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/review/line_readiness.h"
#include "engine/guard/review/phase_rules.h"
#include "engine/guard/review/remember_said.h"
#include "engine/guard/review/rule_tags.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/line_text.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {

namespace {

constexpr double kFightGapS = 1.0;
constexpr std::string_view kJoinPlaceOnce = "cut: the line it joins says the place";

void erase_all(std::string& text, std::string_view part) {
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
    text.erase(at, part.size());
  }
}

bool ends_sentence(std::string_view text) {
  return text.ends_with('.') || text.ends_with('!') || text.ends_with('?');
}

}  // namespace

std::optional<std::string> guard_join_with_waiting_line(GuardState& state, double now_s,
                                                        std::string_view text,
                                                        const QueuedLine& line, const Facts& facts,
                                                        const JoinChecks& checks) {
  if (fact_present(facts, "incident")) return std::nullopt;
  // Calls of one moment go together even in a fight or with a voice clip:
  // said one by one they would come too late ("Track limits." with the
  // deleted lap and the warning).
  const auto found = std::ranges::find_if(state.queue, [&](const QueuedLine& waiting) {
    const bool one_moment = guard_lines_of_one_moment(waiting, line);
    return &waiting != &line && (one_moment || (!waiting.clip && !line.clip)) &&
           waiting.expires_at > now_s && waiting.kind == line.kind &&
           (one_moment ? waiting.priority <= line.priority : waiting.priority == line.priority);
  });
  if (found == state.queue.end()) return std::nullopt;
  const QueuedLine& partner = *found;
  const bool one_moment = guard_lines_of_one_moment(partner, line);
  // The gaps of a car crawling at the green (on the grid, off the line) are
  // not settled yet: no fight.
  if (!one_moment && !state.crawling &&
      (fact_number_below(facts, "gap_ahead", kFightGapS) ||
       fact_number_below(facts, "gap_behind", kFightGapS))) {
    return std::nullopt;
  }

  std::optional<std::string> filled = fill_placeholders_from_facts(partner.text, facts);
  if (!filled) return std::nullopt;
  const PhraseBook& book = phrase_book_for(state.portuguese);
  std::string other = fix_line_wording(*filled, book);

  const bool answer = partner.kind == "answer";
  if (checks.box_reason && feature_on("s3.join_box_reason") && guard_rule_on("box_reason") &&
      !(answer && fact_present(facts, "repair_stay_out")) &&
      checks.box_reason(other, facts, book) != other) {
    return std::nullopt;
  }
  if (!answer && guard_driver_stays_check(state, other, facts, book)) {
    return std::nullopt;
  }
  const std::string_view in_class = state.portuguese ? " na classe" : " in class";
  if (text.find(in_class) != std::string_view::npos) erase_all(other, in_class);
  if (guard_word_count(text) + guard_word_count(other) > kJoinedLineMostWords) return std::nullopt;
  if (guard_near_repeat(text, other)) return std::nullopt;
  if (!guard_final_lap_news(state, other) && guard_recent_line_matches(state.said, now_s, other)) {
    return std::nullopt;
  }

  // One call says the place once: the partner's bare place goes when the
  // line says one ("Last lap, P11. ... lap 4. P11."). Whether the partner
  // was just said is judged on all it says.
  if (text_has_place_token(text) || text.find("P{class_place}") != std::string_view::npos) {
    std::string kept = advice_filter_clauses(
        other, book, [](std::string_view clause) { return !advice_bare_place_line(clause); });
    if (kept.empty()) return std::nullopt;
    if (kept != other) guard_log_push(state, now_s, std::move(other), std::string(kJoinPlaceOnce));
    other = std::move(kept);
  }

  // Built before the queue changes: `text` may point into a waiting line.
  std::string joined(text);
  joined += ends_sentence(text) ? " " : ". ";
  joined += other;
  if (partner.place_said) {
    const std::optional<std::string_view> place = fact_text(facts, "class_place");
    state.place_heard = TimedText{now_s, std::string(place ? *place : *partner.place_said)};
  }
  state.queue.erase(found);
  guard_log_push(state, now_s, std::move(other), "joined with the line before");
  return joined;
}

}  // namespace wendivalo::engine
