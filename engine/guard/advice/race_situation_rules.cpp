#include "engine/guard/advice/race_situation_rules.h"

#include <cstdint>
#include <optional>

#include "base/unicode.h"
#include "engine/guard/claims/aid_claims.h"
#include "engine/guard/claims/limit_finish_wording.h"
#include "engine/guard/claims/pass_order.h"
#include "engine/guard/claims/race_math_stops.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_lists.h"

namespace wendivalo::engine {

RaceSituationInputs race_situation_inputs_new(const GuardState& state, double now_s,
                                              const Facts& facts, std::string_view line) {
  const PhraseBook& book = phrase_book_for(state.portuguese);
  return RaceSituationInputs{
      .book = book,
      .facts = facts,
      .not_race = session_not_race(facts),
      .below_start = finish_below_start(facts),
      .finish_talk = line_finish_talk(line, book),
      .last_lap_said = state.last_lap_said,
      .pass_calls = guard_pass_calls(state, now_s),
      .surnames = guard_lowercase_surnames(fact_text(facts, "drivers").value_or("")),
      .line_as_handed = line,
  };
}

bool session_not_race(const Facts& facts) {
  const std::optional<std::string_view> kind = fact_text(facts, "session_kind");
  return kind && *kind != "race";
}

bool finish_below_start(const Facts& facts) {
  const std::optional<std::uint8_t> place = fact_u8(facts, "class_place");
  const std::optional<std::uint8_t> start = fact_u8(facts, "start_class_place");
  return place && start && *place > *start;
}

bool line_finish_talk(std::string_view line, const PhraseBook& book) {
  return claims_mentions_finish(line, book);
}

std::vector<std::string> guard_pass_calls(const GuardState& state, double now_s) {
  std::vector<std::string> calls;
  for (const TimedText& call : state.recent_gained)
    if (now_s - call.t_s < 30) calls.push_back(base::to_lower(call.text));
  return calls;
}

bool pass_not_in_calls(const RaceSituationInputs& in, std::string_view sentence) {
  return claims_pass_names_check(sentence, in.pass_calls, in.surnames, in.book);
}

bool last_lap_repeat(const RaceSituationInputs& in, std::string_view sentence) {
  return in.last_lap_said && text_means_final_lap(in.book, sentence);
}

bool praise_below_start(const RaceSituationInputs& in, std::string_view clause) {
  return in.below_start && in.finish_talk && advice_praise_below_start({in.book, in.facts}, clause);
}

bool place_change_outside_race(const RaceSituationInputs& in, std::string_view sentence) {
  return in.not_race && advice_place_change_outside_race(sentence, in.book) != PlaceChange::neither;
}

bool fight_outside_race(const RaceSituationInputs& in, std::string_view sentence) {
  return in.not_race && advice_fight_outside_race({in.book, in.facts}, sentence);
}

bool gap_outside_race(const RaceSituationInputs& in, std::string_view sentence) {
  return in.not_race && advice_gap_outside_race({in.book, in.facts}, sentence);
}

bool race_math_other_car(const RaceSituationInputs& in, std::string_view sentence) {
  return claims_race_math_other_car(sentence, in.facts);
}

bool unbacked_explanation(const RaceSituationInputs& in, std::string_view clause) {
  return claims_aid_mechanism_words(clause, in.line_as_handed) || claims_cause_words(clause);
}

bool track_limits_one_more(const RaceSituationInputs& in, std::string_view clause) {
  return advice_track_limits_one_more({in.book, in.facts}, clause);
}

}  // namespace wendivalo::engine
