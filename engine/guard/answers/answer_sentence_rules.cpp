/*
 * Takes an answer line apart into sentences and sends each through a fixed chain of checks, which
 * keeps it, trims clauses off it, cuts it or puts a corrected sentence in its place.
 * answer_sentence_rules owns the kept list and run_chain appends to it, so a sentence can be
 * judged against what was kept before it. The first checks read the sentence as it came; later
 * ones read a working copy that trims and rewordings change on the way, so their order matters.
 * What was cut and why goes to the shared review.
 */
#include "engine/guard/answers/answer_sentence_rules.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <variant>

#include "base/numbers.h"
#include "base/unicode.h"
#include "base/words.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/answers/answer_word_tests.h"
#include "engine/guard/claims/car/abs_bias_direction.h"
#include "engine/guard/claims/car/tc_direction.h"
#include "engine/guard/claims/clause_cut_checks.h"
#include "engine/guard/claims/corner_references.h"
#include "engine/guard/claims/corners/corner_advice_check.h"
#include "engine/guard/claims/race/limit_finish_wording.h"
#include "engine/guard/claims/rivals/line_car_grounding.h"
#include "engine/guard/claims/rivals/pace_names.h"
#include "engine/guard/claims/rivals/pass_order.h"
#include "engine/guard/claims/rivals/race_math_stops.h"
#include "engine/guard/claims/rivals/reach_words.h"
#include "engine/guard/claims/rivals/rival_numbers_check.h"
#include "engine/guard/claims/rivals/rival_roles.h"
#include "engine/guard/claims/rivals/side_defend_box.h"
#include "engine/guard/grounding/line_wording.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/review/final_check_tests.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/digit_marks.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/foreign_words.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

constexpr std::string_view kCutPrefix = "answer cut: ";

// One sentence's way through the chain.
struct SentenceRun {
  AnswerReview& review;
  std::vector<std::string>& kept;
  std::string_view sentence;  // as the split gave it: every log and record names it
  std::string working;
  const std::vector<std::string>& corner_words;
};

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) {
    if (!out.empty()) out += ' ';
    out += text;
  }
  return out;
}

// Keeps a correction from being said twice when two sentences of a line bring the same one. Only
// this line's kept sentences are compared.
void keep_unless_repeated(std::vector<std::string>& kept, std::string text) {
  if (std::find(kept.begin(), kept.end(), text) == kept.end()) kept.push_back(std::move(text));
}

// The text the server is told was cut: digits unmasked, facts filled in.
std::string cut_clause_text(std::string_view sentence, const Facts& facts) {
  // If a placeholder cannot be filled, the unmasked text is used with its braces still in it.
  std::string unmasked = text_unmasked(sentence);
  std::optional<std::string> filled = fill_placeholders_from_facts(unmasked, facts);
  return filled ? std::move(*filled) : unmasked;
}

std::string_view without_cut_prefix(std::string_view reason) {
  while (reason.starts_with(kCutPrefix)) reason.remove_prefix(kCutPrefix.size());
  return reason;
}

// Logs, records and marks; the sentence itself is never kept after this.
void cut(SentenceRun& run, std::string_view log_reason, std::string_view record_reason) {
  answer_review_log(run.review, run.sentence, log_reason);
  run.review.cuts.push_back(
      {cut_clause_text(run.sentence, run.review.facts), std::string(record_reason)});
  run.review.cut_mark = true;
}

// "answer cut: number not from live data" is logged whole and recorded as "number not from live
// data".
void cut(SentenceRun& run, std::string_view log_reason) {
  cut(run, log_reason, without_cut_prefix(log_reason));
}

// A rule that keeps the sentence may still have taken clauses of it: that
// cut is logged with the rule's reason, and the sentence goes on.
bool trimmed_or_cut(SentenceRun& run, bool (*rule)(SentenceRun&), std::string_view log_reason) {
  // The rule changes run.working in place, so a copy is needed to see whether clauses went. Such a
  // trim sets cut_mark but adds nothing to cuts.
  const std::string before = run.working;
  if (!rule(run)) {
    cut(run, log_reason);
    return false;
  }
  if (run.working != before) {
    answer_review_log(run.review, run.sentence, log_reason);
    run.review.cut_mark = true;
  }
  return true;
}

// A trim of the working text clause by clause, with the never-silent tail
// check around the rule's own test.
std::string tail_trim(SentenceRun& run, PieceCheck condemns) {
  ClauseTailContext context{.chain = true,
                            .clause_tails = feature_on("s3.clause_tails"),
                            .corner_names = run.corner_words};
  // condemns is true for a clause that must go, while the filter keeps a clause on true, hence the
  // negation.
  auto keep = [&](std::string_view clause) {
    return !answer_clause_tail_check(context, condemns, clause);
  };
  return advice_filter_clauses(run.working, run.review.book, keep);
}

// False when the sentence is cut.
bool number_not_live(SentenceRun& run) {
  // A failing sentence is lost outright unless never-silent mode is on. There the clauses with a
  // bad number are trimmed off, and the rest must have at least three words and be more than a yes
  // or no. The last check reads the whole text again, since what is left may still fail as one
  // piece.
  const Facts& facts = run.review.facts;
  if (guard_text_number_check(run.working, facts)) {
    if (!run.review.never_silent) return false;
    auto says_number = [&](std::string_view clause) {
      return guard_text_number_check(clause, facts);
    };
    std::string trimmed = tail_trim(run, says_number);
    if (guard_word_count(trimmed) < 3 || guard_answer_is_bare_yes_no(trimmed)) return false;
    run.working = std::move(trimmed);
  }
  return !guard_text_number_check(run.working, facts);
}

bool placeholder_without_value(SentenceRun& run) {
  const Facts& facts = run.review.facts;
  // The text goes on with its placeholders: the checks after this one read
  // them, and the line is filled with the live values when it is said.
  if (fill_placeholders_from_facts(run.working, facts)) return true;
  auto fills = [&](std::string_view clause) {
    return fill_placeholders_from_facts(clause, facts).has_value();
  };
  std::string trimmed;
  // Both branches drop the clauses that cannot be filled; never-silent mode adds the tail check
  // and refuses a lone yes or no. Two words are enough here, against three in number_not_live.
  if (run.review.never_silent) {
    auto unfilled = [&](std::string_view clause) { return !fills(clause); };
    trimmed = tail_trim(run, unfilled);
    if (guard_answer_is_bare_yes_no(trimmed)) return false;
  } else {
    trimmed = advice_filter_clauses(run.working, run.review.book, fills);
  }
  if (guard_word_count(trimmed) < 2) return false;
  run.working = std::move(trimmed);
  return true;
}

// The lower-cased `corners` lines of four characters or more.
std::vector<std::string> long_corner_lines(const Facts& facts) {
  // Length is counted in characters, not bytes, so an accented letter is one. Very short names
  // could turn up inside ordinary words. The callback returns false so that the walk goes on to
  // the next line.
  std::vector<std::string> names;
  any_fact_line(facts, "corners", [&](std::string_view line) {
    std::string lower = base::to_lower(line);
    if (text_char_count(lower) >= 4) names.push_back(std::move(lower));
    return false;
  });
  return names;
}

bool names_corner(std::string_view lower, const std::vector<std::string>& corners) {
  return std::any_of(corners.begin(), corners.end(),
                     [&](const std::string& corner) { return guard_text_contains(corner, lower); });
}

// Decimal commas are read too: "0,21" becomes 0.21 and counts, while "0,08" stays under 0.15. One
// such corner is enough, whichever it is, and a value that does not parse is passed over.
bool corner_loss_shown(const Facts& facts) {
  for (const auto& [key, value] : facts) {
    if (!key.starts_with("corner_") || !key.ends_with("_loss")) continue;
    const std::optional<double> loss = base::parse_double(base::replace_all(value, ",", "."));
    if (loss && *loss >= 0.15) return true;
  }
  return false;
}

// All the conditions must hold, so a sentence that still has a placeholder is left alone. lower
// may view either buffer, and both have to live as long as it does.
bool corner_loss_unshown(const SentenceRun& run) {
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(run.working, lower_buffer, lower_spill);
  return names_corner(lower, long_corner_lines(run.review.facts)) &&
         !corner_loss_shown(run.review.facts) &&
         text_has_any_phrase(run.working, run.review.book.losing_time) &&
         run.working.find('{') == std::string::npos;
}

bool lap_loss_as_corner(const SentenceRun& run) {
  const std::vector<std::string> corners = long_corner_lines(run.review.facts);
  if (corners.empty()) return false;
  // Placeholder and corner must share a clause: "{last_vs_best} lost at Turn 4" is caught,
  // "{last_vs_best} off your best, Turn 4 was good" is not. Semicolons become commas so that one
  // split serves both. A comma without a space, as in 1,2, does not split.
  const std::string text = base::replace_all(run.working, "; ", ", ");
  std::string_view rest = text;
  for (;;) {
    const std::size_t comma = rest.find(", ");
    const std::string_view clause = rest.substr(0, comma);
    if ((guard_text_contains("{last_vs_best}", clause) ||
         guard_text_contains("{last_off_best}", clause)) &&
        names_corner(base::to_lower(clause), corners))
      return true;
    if (comma == std::string_view::npos) return false;
    rest.remove_prefix(comma + 2);
  }
}

// The sentence as it is said: digits unmasked, the best mark as the word.
std::string said_form(std::string_view text, const PhraseBook& book) {
  std::string out = text_unmasked(text);
  std::string best(book.best_word);
  best += ' ';
  return base::replace_all(out, kBestMark, best);
}

void run_chain(SentenceRun& run) {
  AnswerReview& review = run.review;
  const Facts& facts = review.facts;
  const bool pt = review.portuguese;
  // Built before this sentence adds anything, for the checks that need to know what was said ahead
  // of it.
  const std::string earlier = joined(run.kept);

  // The correction takes the sentence's place. Unlike cut(), this records nothing for the server
  // and leaves cut_mark alone.
  if (std::optional<std::string> corrected =
          claims_tc_direction_check(run.sentence, review.question, facts, pt)) {
    answer_review_log(review, run.sentence, "answer cut: TC the other way from the finding");
    keep_unless_repeated(run.kept, std::move(*corrected));
    return;
  }
  if (claims_tc_limit_said(run.sentence, facts))
    return cut(run, "answer cut: the TC called at its limit when it is not",
               "the TC is not at its limit (a setting is at its limit only at its top)");
  if (claims_named_side_check(run.sentence, facts))
    return cut(run, "answer cut: a rival named on the wrong side",
               "a rival named on the side he is not on");
  if (claims_brake_bias_direction(run.sentence))
    return cut(run, "answer cut: a brake-bias direction as a number's way",
               "a brake-bias direction: the dial's way isn't known, only forward or rearward");
  if (std::optional<AbsDirectionCut> abs =
          claims_abs_direction_check(run.sentence, review.question, facts, pt)) {
    cut(run, "answer cut: an ABS direction (its scale isn't known)",
        "an ABS direction: LMU's ABS scale isn't known");
    if (abs->replacement) keep_unless_repeated(run.kept, std::move(*abs->replacement));
    return;
  }
  if (feature_on("s3.race_math_verdict")) {
    // ReachKeep goes on down the chain, ReachReplace cuts the sentence and leaves its own line,
    // and any other verdict only cuts.
    ReachWordsVerdict verdict =
        claims_reach_words_check(run.sentence, earlier, review.question, facts, pt);
    if (!std::holds_alternative<ReachKeep>(verdict)) {
      cut(run, "answer cut: a catch verdict against the race math",
          "a catch verdict against the race math");
      if (ReachReplace* replace = std::get_if<ReachReplace>(&verdict))
        keep_unless_repeated(run.kept, std::move(replace->line));
      return;
    }
  }
  // Worked out from the sentence as it came, because run.working changes below. A true result
  // exempts the sentence from the other-car check further down.
  const bool race_math_asked =
      feature_on("s3.race_math_asked") &&
      claims_race_math_asked(run.sentence, earlier, review.question, facts);

  run.working = std::string(run.sentence);
  // Once the leader's flag is a fact or the race is over, the final lap may be named and this step
  // is skipped. Before that, a "last lap" that means the previous one is reworded first, or
  // text_means_final_lap could take it for the final one.
  if (!fact_present(facts, "leader_flag") && !review.state.race_over) {
    run.working = claims_last_lap_as_previous(run.working, review.book);
    if (text_means_final_lap(review.book, run.working))
      return cut(run, "answer cut: last lap called before the leader's flag");
  }
  if (!trimmed_or_cut(run, number_not_live, "answer cut: number not from live data")) return;
  if (!trimmed_or_cut(run, placeholder_without_value, "answer cut: a placeholder with no value"))
    return;

  // worded serves only the language tests; run.working goes on without these wording changes.
  const std::string worded = fix_line_wording(run.working, review.book);
  if (guard_count_foreign_words(review.book, worded))
    return cut(run, "answer cut: not in the driver's language");
  if (pt && feature_on("s3.answer_language") &&
      guard_answer_has_english_word(worded, facts, kPhraseBookPortuguese))
    return cut(run, "answer cut: not in the driver's language");

  if (claims_corner_time_as_rival(run.working, facts, review.book))
    return cut(run, "answer cut: our corner time said as a rival's");
  if (corner_loss_unshown(run))
    return cut(run, "answer cut: a corner loss the last lap doesn't show");
  if (lap_loss_as_corner(run))
    return cut(run, "answer cut: the lap's time lost said as a corner's");
  if (claims_rival_stop_check(run.working, facts, review.book))
    return cut(run, "answer cut: a rival's stop the facts don't back");
  if (!race_math_asked && claims_race_math_other_car(run.working, facts))
    return cut(run, "answer cut: a race-math number with another car");
  // Only the first flag's correction is used, however many flags there are.
  if (std::vector<CornerAdviceFlag> flags = claims_corner_advice_check(run.working, facts, pt);
      !flags.empty()) {
    cut(run, "answer cut: a corner fix the finding doesn't give");
    // The finding's own advice stands in for the wrong fix when it has one.
    if (flags.front().corrected)
      keep_unless_repeated(run.kept, std::move(*flags.front().corrected));
    return;
  }
  // This check and the next hand back the text, possibly changed, so the pass check reads what the
  // grounding returned. An empty optional means a cut.
  std::optional<std::string> grounded = claims_ground_line(run.working, facts, review.book);
  if (!grounded) return cut(run, "answer cut: gap next to the wrong car");
  run.working = std::move(*grounded);
  std::optional<std::string> passes = claims_class_pass_check(
      run.working, facts, pt, claims_place_gain_called(review.state.last_move_call, review.t_s));
  if (!passes) return cut(run, "answer cut: pass said against the class order");
  run.working = std::move(*passes);
  // The check words its own reason, which goes unchanged to both the log and the record. A
  // best-lap answer may then follow, kept without the repeat test.
  if (std::optional<std::string_view> reason =
          claims_pace_names_check(run.working, facts, review.book)) {
    cut(run, *reason, *reason);
    if (std::optional<std::string> answer = claims_best_lap_answer(run.working, facts, pt))
      run.kept.push_back(std::move(*answer));
    return;
  }
  // Reached only by a sentence that no check ended. Corrections were kept as they came, without
  // said_form.
  run.kept.push_back(said_form(run.working, review.book));
}

}  // namespace

std::vector<std::string> answer_corner_words(const Facts& facts) {
  // A corner line may give several names; one that comes up again is listed once, at its first
  // place.
  std::vector<std::string> words;
  any_fact_line(facts, "corners", [&](std::string_view line) {
    for (std::string& name : claims_corner_match_names(base::to_lower(line)))
      if (text_char_count(name) >= 4 && std::find(words.begin(), words.end(), name) == words.end())
        words.push_back(std::move(name));
    return false;
  });
  return words;
}

std::vector<std::string> answer_sentence_rules(AnswerReview& review, std::string_view line) {
  std::vector<std::string> kept;
  // Worked out once per line and lent to each run by reference, so it must outlive the loop.
  const std::vector<std::string> corner_words = answer_corner_words(review.facts);
  for (const std::string_view sentence : guard_split_sentences(line)) {
    SentenceRun run{review, kept, sentence, {}, corner_words};
    run_chain(run);
  }
  return kept;
}

}  // namespace wendivalo::engine
