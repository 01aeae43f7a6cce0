#include "engine/guard/claims/claim_validity.h"

#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/phrase_book.h"

namespace wendivalo::engine {
namespace {

using E = ClaimEndEvent;

constexpr E kMoveEvents[] = {E::order, E::lap, E::pit, E::flag};
constexpr E kTyreEvents[] = {E::pit, E::damage};
constexpr E kFuelEvents[] = {E::pit, E::flag};
constexpr E kBoxEvents[] = {E::pit, E::damage, E::flag};
constexpr E kPassEvents[] = {E::order, E::pit, E::flag};
// Damage before the pits: a car said fine is first made untrue by new damage.
constexpr E kCarFineEvents[] = {E::damage, E::pit};

constexpr std::array<ClaimValidityRow, kLineClaimKindCount> kTable{{
    {std::nullopt, {}},      // gap
    {std::nullopt, {}},      // place
    {20.0, kMoveEvents},     // trend
    {20.0, kMoveEvents},     // reach
    {45.0, kTyreEvents},     // tyre
    {45.0, kFuelEvents},     // fuel
    {30.0, kBoxEvents},      // box
    {std::nullopt, {}},      // fight
    {20.0, kPassEvents},     // pass
    {60.0, kCarFineEvents},  // car_fine
}};

// Whether any clause of a line of this age can have outlived its claim: a
// line younger than the shortest life, with no ending event since it was
// made, keeps every claim, whatever its clauses say.
bool some_claim_may_expire(const ValidityContext& context) {
  for (const ClaimValidityRow& row : kTable) {
    if (row.life_s && context.age > *row.life_s) return true;
  }
  for (const double changed : context.change_times) {
    if (changed > context.line_time) return true;
  }
  return false;
}

}  // namespace

std::string_view claim_end_event_name(ClaimEndEvent event) {
  constexpr std::string_view kNames[kClaimEndEventCount] = {"order", "lap", "pit", "damage",
                                                            "flag"};
  const auto code = static_cast<std::size_t>(event);
  return code < kClaimEndEventCount ? kNames[code] : std::string_view{};
}

const std::array<ClaimValidityRow, kLineClaimKindCount>& claim_validity_table() { return kTable; }

ClaimChangeTimes guard_claim_change_times(const GuardState& state) {
  return {state.order_changed_at, state.lap_change_mark, state.pit_changed_at,
          state.damage_changed_at, state.flag_changed_at};
}

double queued_line_time(const QueuedLine& line) { return line.facts_at.value_or(line.made_at); }

bool guard_validity_expired_kinds(ValidityContext& context, std::string_view clause) {
  if (clause.empty()) return true;
  for (const LineClaimKind kind : claim_kinds_of_clause(clause, context.portuguese)) {
    const auto code = static_cast<std::uint8_t>(kind);
    const ClaimValidityRow& row = kTable[code];
    if (!row.life_s) continue;
    if (context.age > *row.life_s) {
      context.log.push_back({code, kClaimOutlived});
      return true;
    }
    for (const ClaimEndEvent event : row.ending_events) {
      const auto event_code = static_cast<std::uint8_t>(event);
      if (context.change_times[event_code] > context.line_time) {
        context.log.push_back({code, event_code});
        return true;
      }
    }
  }
  return false;
}

ValidityFiltered guard_filter_sentences_by_age(std::string_view text, bool portuguese,
                                               double line_time, double now,
                                               const ClaimChangeTimes& change_times,
                                               std::string_view drivers) {
  ValidityFiltered result;
  ValidityContext context{.portuguese = portuguese,
                          .age = now - line_time,
                          .log = result.expired,
                          .change_times = change_times,
                          .line_time = line_time};
  // Most lines are checked as soon as they are made: their clauses are then
  // not read for their kinds.
  const bool may_expire = some_claim_may_expire(context);
  auto keep = [&](std::string_view clause) {
    if (!may_expire) return !clause.empty();
    return !guard_validity_expired_kinds(context, clause);
  };
  result.text = advice_filter_clauses(text, phrase_book_for(portuguese), keep);
  if (!result.expired.empty()) {
    // A name left on its own by a cut says nothing.
    auto not_only_names = [&](std::string_view sentence) {
      return !advice_words_all_in(sentence, drivers);
    };
    result.text = advice_filter_sentences(result.text, not_only_names);
  }
  return result;
}

}  // namespace wendivalo::engine
