/*
 * Takes a line of advice apart into sentences, drops those that clash with the facts, the standing
 * pit call or advice already given, and puts the rest back together. A check first decides whether
 * its rule applies and hands the text straight back if not; otherwise apply_sentence_rule splits
 * the text, passes the views to the sentence rule and joins what comes back. The sentence rules do
 * not repeat that first decision, so a direct caller must make it. The repeated-advice pass adds a
 * clause step after the sentence step, and both share one list of answers.
 */
#include "engine/guard/advice/final_check_sentences.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/claims/claim_words.h"
#include "engine/guard/claims/clause_cut_checks.h"
#include "engine/guard/claims/corner_references.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/text_trims.h"
#include "engine/verdicts/fix_kinds.h"

namespace wendivalo::engine {
namespace {

// The match is by substring and `lower` is taken as already lower-cased, so the phrases must be
// lower case too. A stem works as a phrase: "perd" finds "perde" and "perdendo".
bool holds(std::string_view lower, std::initializer_list<std::string_view> phrases) {
  return text_contains_any(lower, phrases);
}

// The kept sentences joined, or the text itself when the rule kept them all.
std::string joined_unless_whole(std::string_view text, std::span<const std::string_view> all,
                                std::span<const std::string_view> kept) {
  // Comparing the counts is enough, because a rule can drop sentences but not add or change one.
  // Returning the text itself keeps its own spacing, which a join would even out.
  if (kept.size() == all.size()) return std::string(text);
  return join_sentences(kept);
}

// The split sentences are views, so `text` must stay alive until the join has built its own
// string.
template <class Rule>
std::string apply_sentence_rule(std::string_view text, Rule&& rule) {
  const Sentences all = guard_split_sentences(text);
  const Sentences kept = rule(std::span<const std::string_view>(all));
  return joined_unless_whole(text, all, kept);
}

// The empty test matters because all_of is true for an empty range, so a word with no digits at
// all would pass as a number.
bool all_ascii_digits(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), is_ascii_digit);
}

// Compares whole words, where `holds` looks inside them; meant for words short enough to turn up
// within others.
bool word_in(std::string_view word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Accepts three forms: a corner word followed by a number ("turn 5"), a "t" joined to its number
// ("t5"), or one of the known names. `corner_names` must hold no empty name, since find would
// report it in every sentence.
bool names_a_corner(std::string_view lower, std::span<const std::string> corner_names) {
  const std::vector<std::string_view> words = split_alnum_words(lower);
  // The bound is written `i + 1 < size` because `size - 1` would wrap round on an empty word list.
  for (std::size_t i = 0; i + 1 < words.size(); ++i)
    if (word_in(words[i], {"turn", "turns", "curva", "curvas", "corner"}) &&
        all_ascii_digits(words[i + 1]))
      return true;
  // "t12" passes since "12" is all digits; "t" alone and "tyre" do not.
  for (std::string_view word : words)
    if (word.size() >= 2 && word[0] == 't' && all_ascii_digits(word.substr(1))) return true;
  // Searched in the text and not in the word list, so that a name of several words such as "les
  // combes" can be found.
  return std::any_of(corner_names.begin(), corner_names.end(),
                     [&](const std::string& name) { return lower.find(name) != lower.npos; });
}

// True means the sentence goes. The exemptions come first, then the corner, then the wording: "You
// lose time at turn 5" names no rival, has "turn" before "5" and holds "lose", so it goes, while
// "Attack at turn 5" is let through at the first test.
bool unmeasured_corner_claim(std::string_view sentence, std::span<const std::string> surnames,
                             std::span<const std::string> corner_names) {
  // `lower` is a view that may rest on either of these two, so both have to live as long as it is
  // read.
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(sentence, lower_buffer, lower_spill);
  const std::vector<std::string_view> words = claims_text_words(lower);
  const bool names_driver = std::any_of(words.begin(), words.end(), [&](std::string_view word) {
    return std::find(surnames.begin(), surnames.end(), word) != surnames.end();
  });
  // The opening of a driver placeholder counts like a surname. It is looked for in the sentence as
  // written, before any name has been filled in.
  if (names_driver || sentence.find("{driver_") != sentence.npos ||
      holds(lower, {"ataca", "defende", "passa", "por dentro", "fecha a porta", "attack", "defend",
                    "pass him", "inside", "close the door"}))
    return false;
  // Without this test a general remark about lost time, tied to no corner, would go as well.
  if (!names_a_corner(lower, corner_names)) return false;
  if (holds(lower, {"perd", "losing", "lose", "lost", "mais lento", "slower", "ganha", "gaining"}))
    return true;
  if (feature_on("s4.no_unmeasured_corners_more")) {
    if (holds(lower, {"ruim", "pior", "worse"})) return true;
    // These are compared as whole words because a substring test would find "too" in "took" and
    // "bad" in "badge".
    if (std::any_of(words.begin(), words.end(), [](std::string_view word) {
          return word_in(word, {"também", "tambem", "too", "bad"});
        }))
      return true;
  }
  return !digest_read_the_data_kinds(sentence).empty();
}

// Builds up `box_call` from up to three tests, then looks at the repair and penalty phrases. True
// means the sentence goes.
bool box_reason_sentence_goes(std::string_view sentence, const PhraseBook& book,
                              bool stay_out_holds, const Facts& facts) {
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(sentence, lower_buffer, lower_spill);
  bool box_call = text_contains_any(lower, book.box_now);
  // Each further test runs only while no box call has been found, so a switch can add box calls
  // but not take one away.
  if (!box_call && stay_out_holds)
    box_call =
        holds(lower, {"box next lap", "box na próxima volta"}) || advice_box_for_reason(sentence);
  // The second list catches the negated forms: "no box for now" contains "box for now" yet says
  // the opposite.
  if (!box_call && feature_on("s4.fresh_stay_out"))
    box_call = holds(lower, {"box por enquanto", "box for now"}) &&
               !holds(lower, {"sem box", "nada de box", "não box", "no box"});
  // A stay-out phrase in the same sentence saves it from this step, but it still has to pass the
  // repair and penalty tests below.
  if (box_call && !text_contains_any(lower, book.stay_out)) return true;
  if (!feature_on("s4.dented_drives") || facts.empty()) return false;
  // This fact decides alone: when it is present the function returns here and the penalty phrases
  // are not tried.
  if (fact_present(facts, "repair_stay_out"))
    return holds(lower, {"reparo vale", "reparo ainda vale", "repair is worth", "repair's worth",
                         "repair pays", "reparo paga"});
  // The phrases tie the penalty to the box stop, so a sentence that merely mentions a penalty
  // stays.
  if (fact_present(facts, "penalty_added_at_flag_s"))
    return holds(lower, {"serve a penalidade no box", "cumpre a penalidade no box",
                         "serve a punição no box", "cumpre a punição no box",
                         "serve the penalty in the pits", "serve the penalty in the box"});
  return false;
}

}  // namespace

// `facts` is used for the repair and penalty phrases alone; with empty facts just the box-call
// tests run. The session kind and `box_reason` are not looked at here.
Sentences advice_box_reason_sentences(std::span<const std::string_view> sentences,
                                      const PhraseBook& book, bool stay_out_holds,
                                      const Facts& facts) {
  return sentences_kept(sentences, [&](std::string_view sentence) {
    return !box_reason_sentence_goes(sentence, book, stay_out_holds, facts);
  });
}

std::string advice_box_reason_check(std::string_view text, const Facts& facts,
                                    const PhraseBook& book) {
  // A `box_reason` fact lets the whole line through, including the repair and penalty phrases the
  // sentence rule would have dropped.
  if (!fact_is(facts, "session_kind", "race") || fact_present(facts, "box_reason"))
    return std::string(text);
  const bool stay_out_holds = feature_on("s4.stay_out_holds");
  return apply_sentence_rule(text, [&](std::span<const std::string_view> all) {
    return advice_box_reason_sentences(all, book, stay_out_holds, facts);
  });
}

// Serves twice, on the whole line as a gate and on each sentence as the rule. Unlike the
// box-reason rule, it needs no switch for the two next-lap phrases, and a stay-out phrase does not
// save the sentence.
bool advice_pit_lane_box_call(std::string_view text, const PhraseBook& book) {
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(text, lower_buffer, lower_spill);
  return text_contains_any(lower, book.box_now) ||
         holds(lower, {"box next lap", "box na próxima volta"});
}

Sentences advice_pit_lane_box_sentences(std::span<const std::string_view> sentences,
                                        const PhraseBook& book) {
  return sentences_kept(sentences, [&](std::string_view sentence) {
    return !advice_pit_lane_box_call(sentence, book);
  });
}

std::optional<std::string> advice_box_in_pit_lane_check(std::string_view text, const Facts& facts,
                                                        const PhraseBook& book) {
  if (!fact_present(facts, "in_pit_lane") || !advice_pit_lane_box_call(text, book))
    return std::string(text);
  std::string rest = apply_sentence_rule(text, [&](std::span<const std::string_view> all) {
    return advice_pit_lane_box_sentences(all, book);
  });
  // "Box now!" loses its one sentence, the join gives an empty text and the caller gets none,
  // which tells it apart from a line with something left to say.
  if (base::trim_white_space(rest).empty()) return std::nullopt;
  return rest;
}

// First lists the spots other than the next one, then drops attack and defend sentences that
// contain one of them. `stale` holds views into `passing_spots`.
Sentences advice_stale_spot_sentences(std::span<const std::string_view> sentences,
                                      const PhraseBook& book, std::string_view passing_spots,
                                      std::string_view next_spot) {
  std::vector<std::string_view> stale;
  for (std::string_view rest = passing_spots;;) {
    const std::size_t cut = rest.find('\n');
    std::string_view spot = rest.substr(0, cut);
    // Left on, the "\r" would make the next spot look different from `next_spot` and so count as
    // stale.
    if (spot.ends_with('\r')) spot.remove_suffix(1);
    // An empty line names no spot; as a substring it would match every sentence.
    if (!spot.empty() && spot != next_spot) stale.push_back(spot);
    // Must come before remove_prefix: on the last line `cut` is npos, `cut + 1` wraps to 0, and
    // the loop would go round for ever.
    if (cut == rest.npos) break;
    rest.remove_prefix(cut + 1);
  }
  return sentences_kept(sentences, [&](std::string_view sentence) {
    if (!text_has_any_phrase(sentence, book.attack) && !text_has_any_phrase(sentence, book.defend))
      return true;
    // The sentence is not lower-cased here, because the spots keep the case they have in the fact.
    return !text_contains_any(sentence, stale);
  });
}

std::string advice_stale_spot_check(std::string_view text, const Facts& facts,
                                    const PhraseBook& book) {
  const std::optional<std::string_view> spots = fact_text(facts, "passing_spots");
  const std::optional<std::string_view> next = fact_text(facts, "next_spot");
  // Both facts are needed: with no next spot to spare, every listed spot would count as stale.
  if (!spots || !next) return std::string(text);
  return apply_sentence_rule(text, [&](std::span<const std::string_view> all) {
    return advice_stale_spot_sentences(all, book, *spots, *next);
  });
}

bool facts_corner_measured(const Facts& facts) {
  if (fact_present(facts, "corner_fixes")) return true;
  return std::any_of(facts.begin(), facts.end(), [](const auto& fact) {
    const std::string_view key = fact.first;
    // Both tests may share one underscore, so "corner_loss" counts just as "corner_t5_loss" does.
    // The fact's value is not read.
    return key.size() > 6 && key.starts_with("corner_") &&
           (key.ends_with("_loss") || key.ends_with("_delta"));
  });
}

std::vector<std::string> corner_names_from_fact(std::optional<std::string_view> corners) {
  std::vector<std::string> names;
  if (!corners) return names;
  for (std::string_view rest = *corners;;) {
    const std::size_t cut = rest.find('\n');
    std::string_view line = rest.substr(0, cut);
    // With no " (" in the line, find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find(" ("));
    std::string name = base::to_lower(line);
    // Counts characters, not bytes: "são" takes four bytes but is three characters, so it is left
    // out. A short name would be found inside other words; "t1" is still caught by its number form
    // in names_a_corner.
    if (text_char_count(name) > 3) names.push_back(std::move(name));
    if (cut == rest.npos) break;
    rest.remove_prefix(cut + 1);
  }
  return names;
}

Sentences advice_unmeasured_corner_sentences(std::span<const std::string_view> sentences,
                                             std::span<const std::string> surnames,
                                             std::span<const std::string> corner_names) {
  return sentences_kept(sentences, [&](std::string_view sentence) {
    return !unmeasured_corner_claim(sentence, surnames, corner_names);
  });
}

std::string advice_unmeasured_corner_check(std::string_view text, const Facts& facts) {
  // One measured corner turns the rule off for all of them, whichever corner the sentence names.
  if (facts_corner_measured(facts) || !feature_on("s4.no_unmeasured_corners"))
    return std::string(text);
  const std::optional<std::string_view> drivers = fact_text(facts, "drivers");
  const std::vector<std::string> surnames = claims_collect_named_items(drivers.value_or(""));
  // With no `corners` fact the list is empty, and a corner is then recognised by its number alone.
  const std::vector<std::string> corners = corner_names_from_fact(fact_text(facts, "corners"));
  return apply_sentence_rule(text, [&](std::span<const std::string_view> all) {
    return advice_unmeasured_corner_sentences(all, surnames, corners);
  });
}

Sentences advice_defend_far_sentences(std::span<const std::string_view> sentences,
                                      const PhraseBook& book) {
  return sentences_kept(sentences, [&](std::string_view sentence) {
    std::array<char, 256> lower_buffer;
    std::string lower_spill;
    const std::string_view lower = lower_case_into(sentence, lower_buffer, lower_spill);
    // An attack or box phrase saves the whole sentence, since dropping it would lose that call
    // along with the defend one.
    return !text_contains_any(lower, book.defend) || text_contains_any(lower, book.attack) ||
           text_contains_any(lower, book.box_now);
  });
}

std::string advice_defend_far_check(std::string_view text, const Facts& facts,
                                    const PhraseBook& book) {
  const std::optional<double> gap = claim_fact_number(facts, "gap_behind");
  // A missing gap does not stop the rule: it runs as if the car were far. A gap of 1.5 leaves the
  // text alone, 1.6 does not.
  if (gap && *gap <= 1.5) return std::string(text);
  return apply_sentence_rule(text, [&](std::span<const std::string_view> all) {
    return advice_defend_far_sentences(all, book);
  });
}

Sentences advice_closing_without_ahead_sentences(std::span<const std::string_view> sentences,
                                                 const PhraseBook& book) {
  return sentences_kept(sentences, [&](std::string_view sentence) {
    std::array<char, 256> lower_buffer;
    std::string lower_spill;
    const std::string_view lower = lower_case_into(sentence, lower_buffer, lower_spill);
    // The word for the car ahead must be in the same sentence; one in a neighbouring sentence does
    // not count.
    return !text_contains_any(lower, book.closing) || text_contains_any(lower, book.ahead);
  });
}

std::string advice_closing_without_ahead_check(std::string_view text, const Facts& facts,
                                               const PhraseBook& book) {
  if (!fact_present(facts, "clear_behind")) return std::string(text);
  return apply_sentence_rule(text, [&](std::span<const std::string_view> all) {
    return advice_closing_without_ahead_sentences(all, book);
  });
}

Sentences advice_keep_sentences_without_phrases(std::span<const std::string_view> sentences,
                                                std::span<const std::string_view> phrases) {
  return sentences_kept(sentences, [&](std::string_view sentence) {
    return !text_has_any_phrase(sentence, phrases);
  });
}

std::string advice_drop_sentences_with_phrases(std::string_view text,
                                               std::span<const std::string_view> phrases) {
  return apply_sentence_rule(text, [&](std::span<const std::string_view> all) {
    return advice_keep_sentences_without_phrases(all, phrases);
  });
}

std::string advice_pit_call_contradiction_check(std::string_view text, PitCallMode mode,
                                                const PhraseBook& book) {
  // Each mode drops the phrases of the opposite call. A line made up of such sentences comes back
  // as an empty text.
  switch (mode) {
    case PitCallMode::box:
      return advice_drop_sentences_with_phrases(text, book.stay_out);
    case PitCallMode::stay_out:
      return advice_drop_sentences_with_phrases(text, book.box_now);
    case PitCallMode::none:
      break;
  }
  return std::string(text);
}

namespace {

// The answers given so far in one drop, by clause: the sentences are judged
// clause by clause, then the text left is judged again, mostly the same
// clauses. Views of texts that outlive the drop.
using RepeatAnswers = std::vector<std::pair<std::string_view, bool>>;

// Looks a clause up by its text, so the same words elsewhere in the line get the same answer
// without a second check. One list must serve one `context`, as the context is not part of the
// key.
bool clause_repeated_once(const AdviceRepeatContext& context, std::string_view clause,
                          RepeatAnswers& answers) {
  for (const auto& [said, repeated] : answers)
    if (said == clause) return repeated;
  const bool repeated = advice_clause_repeated(context, clause);
  answers.emplace_back(clause, repeated);
  return repeated;
}

std::string cut_repeated_clauses(std::string_view text, const PhraseBook& book,
                                 const AdviceRepeatContext& context, RepeatAnswers& answers) {
  return advice_filter_clauses(text, book, [&](std::string_view clause) {
    return !clause_repeated_once(context, clause, answers);
  });
}

Sentences repeat_stub_sentences(std::span<const std::string_view> sentences, const PhraseBook& book,
                                const AdviceRepeatContext& context, RepeatAnswers& answers) {
  return sentences_kept(sentences, [&](std::string_view sentence) {
    // A trial cut used for the decision alone; what is kept is the original sentence.
    const std::string cut = cut_repeated_clauses(sentence, book, context, answers);
    // Has to come before the word count, or a short sentence that repeats nothing would be dropped
    // as a stub.
    if (cut == sentence) return true;
    // Five words left keep the sentence whole; four or fewer leave it to the box-call test.
    if (white_space_word_count(cut) > 4) return true;
    return advice_calls_box(cut, book);
  });
}

}  // namespace

std::string advice_cut_repeated_advice_clauses(std::string_view text, const PhraseBook& book,
                                               const AdviceRepeatContext& context) {
  RepeatAnswers answers;
  return cut_repeated_clauses(text, book, context, answers);
}

std::string advice_cut_repeated_clauses(std::string_view text, const PhraseBook& book,
                                        const AdviceRepeatContext& context) {
  return advice_cut_repeated_advice_clauses(text, book, context);
}

Sentences advice_repeat_stub_sentences(std::span<const std::string_view> sentences,
                                       const PhraseBook& book, const AdviceRepeatContext& context) {
  RepeatAnswers answers;
  return repeat_stub_sentences(sentences, book, context, answers);
}

// The sentence pass must run first. Once the repeated clauses are cut, a leftover stub holds no
// repetition, looks untouched to the sentence pass and would stay.
std::string advice_drop_repeated_advice(std::string_view text, const PhraseBook& book,
                                        const AdviceRepeatContext& context) {
  RepeatAnswers answers;
  const std::string rest = apply_sentence_rule(text, [&](std::span<const std::string_view> all) {
    return repeat_stub_sentences(all, book, context, answers);
  });
  return cut_repeated_clauses(rest, book, context, answers);
}

}  // namespace wendivalo::engine
