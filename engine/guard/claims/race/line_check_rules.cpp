/*
 * Answers, for one clause at a time, whether its wording breaks a rule about the session phase,
 * the flags or the car's place. Phrases come from the phrase book, the header and the lists below,
 * and are compared with a lower-cased copy; placeholders are compared with the clause as written.
 * Most checks look at wording alone and leave it to the caller to know that the rule applies. The
 * track-limits, restart and closed-pits checks first consult a switch or rule and stay silent
 * while it is off. The two functions at the end judge the caution itself, not a clause.
 */
#include "engine/guard/claims/race/line_check_rules.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/review/rule_tags.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// Orders not to pass, taken out before a clause is read for a place change.
constexpr std::string_view kNoPassOrders[] = {
    "sem ultrapassagem",    "sem ultrapassar", "não ultrapassa", "nada de ultrapassagem",
    "proibido ultrapassar", "no overtaking",   "don't overtake", "no passing"};

constexpr std::string_view kOneMoreWarning[] = {"mais uma", "mais um",   "one more",
                                                "next one", "a próxima", "próxima e"};

// Consulted beside the phrase book's box calls, and only while the pits are closed.
constexpr std::string_view kTyreChangeBoxCalls[] = {
    "box for wets",  "box for slicks",          "box, wets",
    "box pra chuva", "box pros pneus de chuva", "box pra slick"};

bool holds_any(std::string_view lower, std::span<const std::string_view> a,
               std::span<const std::string_view> b) {
  return text_contains_any(lower, a) || text_contains_any(lower, b);
}

// The four characters before the fifth are ASCII, so the fifth starts at the
// next byte and only has to exist and not be ":".
bool holds_clock_time(std::string_view text) {
  // Writing the bound as i + 4 < size avoids unsigned wrap-around on short texts. "1:23.4" matches
  // at i = 0; "1:23" has no fifth character; "1:23:45" has ":" as the fifth, and its "3:45" comes
  // too late to have a character after it.
  for (std::size_t i = 0; i + 4 < text.size(); ++i) {
    if (is_ascii_digit(text[i]) && text[i + 1] == ':' && is_ascii_digit(text[i + 2]) &&
        is_ascii_digit(text[i + 3]) && text[i + 4] != ':')
      return true;
  }
  return false;
}

bool opens_with_pass_of_a_car(std::string_view lower) {
  std::size_t start = 0;
  // A text ending in a separator leaves `start` equal to the size, where substr still gives an
  // empty piece; the step after that goes past the size and ends the loop.
  while (start <= lower.size()) {
    const std::size_t end = std::min(lower.find_first_of(";.!", start), lower.size());
    // Trimming drops the space after a separator, so "boa; passou o trask" is recognised in its
    // second piece. It also drops a trailing space, so "passou o " with no word after it does not
    // count.
    const std::string_view piece = base::trim_white_space(lower.substr(start, end - start));
    if (piece.size() > 8 && (piece.starts_with("passou o ") || piece.starts_with("passou a ")))
      return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

PlaceChange advice_place_change_outside_race(std::string_view clause, const PhraseBook& book) {
  std::string lower = base::to_lower(clause);
  // An order not to pass speaks of passing without a place having changed, so it must go before
  // the gained and lost phrases are searched.
  if (feature_on("nr.no_pass_rule"))
    for (std::string_view order : kNoPassOrders)
      if (guard_text_contains(order, lower)) lower = base::replace_all(lower, order, "");
  // Decided ahead of the phrase lists, so this opening counts as a gain even if the clause also
  // holds a phrase for a lost place.
  if (feature_on("s3.pass_object") && opens_with_pass_of_a_car(lower)) return PlaceChange::gained;
  const bool gained = text_contains_any(lower, book.gained);
  const bool lost = text_contains_any(lower, book.lost);
  // Equal flags cover two cases, no phrase found and one from each list; neither tells which way
  // the place went.
  if (gained == lost) return PlaceChange::neither;
  return gained ? PlaceChange::gained : PlaceChange::lost;
}

bool advice_fight_outside_race(const LineCheckContext& context, std::string_view clause) {
  // The lower-cased copy is a temporary that lives until the return expression ends, long enough
  // for both searches.
  return holds_any(base::to_lower(clause), context.book.attack, context.book.defend);
}

bool advice_gap_outside_race(const LineCheckContext& context, std::string_view clause) {
  // The trend check is shared with the full-course-yellow rule, so a change to its phrases or
  // logic alters this rule too.
  return text_contains_any(clause, {"{gap_ahead}", "{gap_behind}"}) ||
         advice_gap_trend_under_yellow(context, clause);
}

bool advice_says_out_lap(const LineCheckContext&, std::string_view clause) {
  return text_contains_any(base::to_lower(clause), kOutLapWords);
}

bool advice_says_box_next_lap(const LineCheckContext& context, std::string_view clause) {
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(clause, lower_buffer, lower_spill);
  // A call to box now counts as well as one for the next lap, despite the function's name.
  return text_contains_any(lower, context.book.box_now) ||
         text_contains_any(lower, kBoxNextLapWords);
}

bool advice_says_place(const LineCheckContext&, std::string_view clause) {
  if (guard_text_contains("{class_place}", clause)) return true;
  return text_contains_any(base::to_lower(clause), kPositionWords);
}

bool advice_track_limits_one_more(const LineCheckContext& context, std::string_view clause) {
  if (!feature_on("s1.tl_left_said")) return false;
  const std::optional<std::string_view> left = fact_text(context.facts, "tl_left");
  if (!left) return false;
  const std::optional<std::uint32_t> count = text_u32(*left);
  // With "3" left, "one more" understates the margin and is reported; with "1" it is right. A
  // count of 0 or a text that is no number is not judged here.
  if (!count || *count <= 1) return false;
  // Word bounds keep "mais um" from being found inside "mais umas", as in "mais umas voltas".
  return find_phrase_at_word_bounds(base::to_lower(clause), kOneMoreWarning).has_value();
}

bool advice_praise_below_start(const LineCheckContext& context, std::string_view clause) {
  // Only the wording is tested; that the finish really lies below the start must be established by
  // the caller.
  return text_contains_any(base::to_lower(clause), context.book.praise);
}

bool advice_lap_time_in_pit_lane(const LineCheckContext& context, std::string_view clause) {
  return holds_clock_time(clause) ||
         text_contains_any(base::to_lower(clause), context.book.personal_best);
}

bool advice_restart_before_last_caution_lap(const LineCheckContext& context,
                                            std::string_view clause) {
  // The caution's current lap is not looked at here, so the caller must ask only before its last
  // lap.
  if (!guard_rule_on("caution_fight")) return false;
  return text_contains_any(base::to_lower(clause), context.book.restart);
}

bool advice_box_with_pits_closed(const LineCheckContext& context, std::string_view clause) {
  if (!guard_rule_on("caution_fight")) return false;
  const PhraseBook& book = context.book;
  // The rule works both ways: with the pits open it is wrong to call them closed, and with the
  // pits closed it is wrong to call the car in or to call them open. Another value, or no fact,
  // reports nothing.
  if (fact_is(context.facts, "caution_pits", "open"))
    return text_contains_any(base::to_lower(clause), book.pits_closed);
  if (fact_is(context.facts, "caution_pits", "closed")) {
    std::array<char, 256> lower_buffer;
    std::string lower_spill;
    const std::string_view lower = lower_case_into(clause, lower_buffer, lower_spill);
    return holds_any(lower, book.box_now, book.pits_open) ||
           text_contains_any(lower, kTyreChangeBoxCalls);
  }
  return false;
}

bool advice_gap_trend_under_yellow(const LineCheckContext& context, std::string_view clause) {
  return holds_any(base::to_lower(clause), context.book.closing, context.book.opening);
}

bool advice_says_repairing(const LineCheckContext&, std::string_view clause) {
  return text_contains_any(base::to_lower(clause),
                           {"em reparo", "reparando", "consertando", "being repaired", "repairing",
                            "repairs under way", "repairs underway"});
}

bool full_course_yellow_before_last_lap(std::string_view session_flag, const Facts& facts) {
  // A caution whose progress is unknown is treated as not yet on its last lap, so the restrictions
  // stay in force until the fact says "last_lap".
  return session_flag == "full_course_yellow" && !fact_is(facts, "caution", "last_lap");
}

bool guard_under_fcy_not_last_lap(std::string_view session_flag, const Facts& facts) {
  return feature_on("nr.phase_rules") && full_course_yellow_before_last_lap(session_flag, facts);
}

}  // namespace wendivalo::engine
