/*
 * Builds sentence filters on advice_filter_sentences, handing it a lambda that answers true for a
 * sentence to keep. Most filters ask a claim or wording test and turn its answer round, so check
 * which way a test points before changing it. The heard_place functions work out from the guard
 * state and a queued line whether a place was just heard and which place the line says, which is
 * what HeardPlaceContext carries into its filter.
 */
#include "engine/guard/advice/sentence_checks.h"

#include <algorithm>
#include <string>

#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_subject.h"
#include "engine/guard/claims/corners/corner_tip_recheck.h"
#include "engine/guard/claims/race/line_check_rules.h"
#include "engine/guard/claims/rivals/traffic_talk.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/sentences.h"

namespace wendivalo::engine {

std::string advice_drop_let_by_sentences(std::string_view text, const Facts& facts,
                                         const PhraseBook& book) {
  return advice_filter_sentences(
      text, [&](std::string_view sentence) { return !claims_let_by_check(sentence, facts, book); });
}

std::string advice_keep_sentences_by_words(std::string_view text, std::string_view reference) {
  return advice_filter_sentences(text, [&](std::string_view sentence) {
    // The end mark comes off first, so "Souza." is compared as "Souza". A sentence whose words are
    // all in `reference` is the one removed, despite the function's name.
    return !advice_words_all_in(sentence_end_mark(sentence).body, reference);
  });
}

std::string advice_drop_said_tip_sentences(std::string_view text, const Facts& facts,
                                           std::span<const CornerTipCount> said_tips) {
  return advice_filter_sentences(text, [&](std::string_view sentence) {
    const std::vector<CornerTip> tips = claims_corner_tip_recheck(sentence, facts);
    // A sentence without tips stays, as none_of is true on an empty list. One with several tips
    // goes as soon as one of them was said often enough.
    return std::none_of(tips.begin(), tips.end(), [&](const CornerTip& tip) {
      return std::any_of(said_tips.begin(), said_tips.end(), [&](const CornerTipCount& said) {
        // Corner, fix line and kind must all match, so a changed fix line makes the tip count as
        // new.
        return said.count >= 2 && said.corner == tip.corner && said.tip == tip.fix_line &&
               said.kind == static_cast<std::uint8_t>(tip.kind);
      });
    });
  });
}

bool heard_place_flag(const GuardState& state, double now_s, double made_at) {
  // This return also guards the next line, which reads `place_heard` without testing it.
  if (!feature_on("s3.pass_once") || !state.place_heard) return false;
  // For a place heard at 100, the first test holds until just before 112. A line made at 95 is
  // still caught at 150 by the second test, since it was made before the place was heard.
  return now_s - state.place_heard->t_s < 12.0 || made_at <= state.place_heard->t_s;
}

std::optional<std::string_view> heard_place_line_place(const QueuedLine& line, const Facts& facts) {
  // The placeholder wins over `place_said`: if the fact is missing, the result is empty and
  // `place_said` is not tried.
  if (line.text.find("{class_place}") != std::string::npos) return fact_text(facts, "class_place");
  if (line.place_said) return std::string_view(*line.place_said);
  return std::nullopt;
}

bool heard_place_line_says_place(const QueuedLine& line) {
  // Tested first, so a last-lap line does not count even when it has a place said.
  if (line.text.find("{last_lap}") != std::string::npos) return false;
  if (line.place_said) return true;
  return line.kind == "brain" && line.text.find("P{class_place}") != std::string::npos &&
         feature_on("s3.pass_once");
}

bool heard_place_differs(const GuardState& state, const QueuedLine& line, const Facts& facts) {
  if (!state.place_heard) return true;
  // An empty optional is unequal to any text, so a line without a place counts as different.
  return heard_place_line_place(line, facts) != std::string_view(state.place_heard->text);
}

std::string advice_drop_heard_place_sentences(std::string_view text,
                                              const HeardPlaceContext& context) {
  const std::string line_place = context.place ? "P" + std::string(*context.place) : std::string();
  return advice_filter_sentences(text, [&](std::string_view sentence) {
    // A bare place call goes even when `heard` is false; the tests below matter only after a place
    // was heard.
    if (advice_short_place_call(sentence, context.book)) return false;
    if (!context.heard ||
        advice_place_change_outside_race(sentence, context.book) == PlaceChange::neither)
      return true;
    // `line_place` holds a filled place such as "P4", so the unfilled form needs its own search.
    if (sentence.find("P{class_place}") != sentence.npos) return false;
    // Without the first test, an empty `line_place` would be found in every sentence and remove
    // it.
    return !context.place || sentence.find(line_place) == sentence.npos;
  });
}

std::string advice_drop_stale_subject_sentences(std::string_view text, SubjectContext& context) {
  return advice_filter_sentences(text, [&](std::string_view sentence) {
    const std::optional<std::string> filled =
        context.derived ? fill_placeholders_from_facts(sentence, *context.derived)
                        : fill_placeholders_from_facts(sentence, context.facts);
    // The subject test gets the sentence both as written and as filled; when a placeholder can't
    // be filled, the written form stands in for both.
    const std::string_view as_filled = filled ? std::string_view(*filled) : sentence;
    if (!claim_subject_still_true(sentence, as_filled, context.slots, context.facts,
                                  context.portuguese))
      return true;
    // Set here and not cleared in this function, so a reused context keeps the true of an earlier
    // call.
    context.removed = true;
    return false;
  });
}

std::string advice_drop_unfilled_sentences(std::string_view text, const Facts& facts) {
  return advice_drop_unfilled_sentences(text, DerivedFacts{facts});
}

std::string advice_drop_unfilled_sentences(std::string_view text, const DerivedFacts& derived) {
  return advice_filter_sentences(text, [&](std::string_view sentence) {
    // The filled text is used as a yes or no and thrown away; kept sentences go back with their
    // placeholders unfilled.
    return fill_placeholders_from_facts(sentence, derived).has_value();
  });
}

std::string advice_drop_listed_sentences(std::string_view text,
                                         std::span<const std::string> listed) {
  return advice_filter_sentences(text, [&](std::string_view sentence) {
    // End marks count in the comparison: "Push" in the list does not remove "Push."
    return std::find(listed.begin(), listed.end(), sentence) == listed.end();
  });
}

std::string advice_drop_box_next_lap_sentences(std::string_view text, const PhraseBook& book) {
  return advice_filter_sentences(
      text, [&](std::string_view sentence) { return !advice_calls_box(sentence, book); });
}

}  // namespace wendivalo::engine
