/*
 * Compares a line before and after cutting, and drops sentences that lost the thing they leaned
 * on. Both texts are split into sentences; those whose own text and preceding sentence survived
 * are kept unjudged, and the rest go through drop_sentence. That looks for a pronoun or bare catch
 * call with no rival left, a number with only units beside it, and a box, stay-out, attack or
 * defend call whose topic was cut. The caller's topic_still_heard has the last word on such a
 * call.
 */
#include "engine/guard/claims/repair_after_cut.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/claims/claim_context.h"
#include "engine/guard/claims/claim_phrase_tables.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// Both members are views and nothing is copied, so the storage behind them has to outlive the
// struct.
struct TopicWords {
  std::string_view topic;
  std::span<const std::string_view> words;
};

// In the order lost topics are asked about.
std::array<TopicWords, 6> topic_words(const ClaimPhraseTables& words) {
  return {{{"damage", words.damage_words},
           {"fuel", words.fuel_topic_words},
           {"flat", words.flat_words},
           {"penalty", words.penalty_words},
           {"strategy", words.strategy_words},
           {"weather", words.weather_words}}};
}

bool bounded_any(std::string_view lower, std::span<const std::string_view> phrases) {
  return find_phrase_at_word_bounds(lower, phrases).has_value();
}

bool all_ascii_digits(std::string_view word) {
  return !word.empty() &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects lower-cased text: "p5" passes, while "p" and "pit" do not.
bool is_place_word(std::string_view word) {
  return word.size() > 1 && word.front() == 'p' && all_ascii_digits(word.substr(1));
}

bool listed(std::span<const std::string_view> list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// The second test finds a key inside longer words too, so "costa" is seen in "costas". A wrong hit
// can only keep a sentence, never drop one. Keys under three characters are left out because they
// would turn up in ordinary words.
bool names_a_rival(const ClaimContext& context, std::string_view lower) {
  if (claim_rival_named(context, lower)) return true;
  return std::any_of(
      context.rival_list.begin(), context.rival_list.end(), [lower](const ClaimRival& rival) {
        return text_char_count(rival.key) >= 3 && lower.find(rival.key) != std::string_view::npos;
      });
}

std::string_view without_end_marks(std::string_view sentence) {
  while (!sentence.empty() &&
         (sentence.back() == '.' || sentence.back() == '!' || sentence.back() == '?'))
    sentence.remove_suffix(1);
  return sentence;
}

// The lower-cased sentence of `before` this changed sentence came from: the
// first that holds its first word and, when it has one, its second.
std::string origin_of(std::string_view lower, std::span<const std::string> before_lower) {
  // Punctuation stays on the words here, which is why the caller strips the end marks first. "Box
  // now, fuel is low." cut to "Box now." would otherwise search for "now." and miss its origin.
  const std::vector<std::string_view> words = base::split_white_space(lower);
  if (words.empty()) return {};
  for (const std::string& candidate : before_lower) {
    if (candidate.find(words[0]) == std::string::npos) continue;
    if (words.size() > 1 && candidate.find(words[1]) == std::string::npos) continue;
    return candidate;
  }
  return {};
}

// What stays the same for all sentences of one line. rival_in_after covers the whole remaining
// text, so a pronoun is spared when any sentence left names a rival.
struct Judged {
  const ClaimContext& context;
  const ClaimPhraseTables& words;
  const PhraseBook& book;
  bool rival_in_after;
};

// `lower` is the sentence without its end marks, lower-cased.
bool drop_sentence(const Judged& j, std::string_view lower, std::string_view origin,
                   PieceCheck topic_still_heard) {
  const std::vector<std::string_view> words = text_words(lower);
  const std::size_t count = words.size();
  const bool digit = has_ascii_digit(lower);
  const bool rival = names_a_rival(j.context, lower);
  const bool place = std::any_of(words.begin(), words.end(), is_place_word);

  bool drop = false;
  // A short sentence without a number is dropped if it opens with a pronoun or is a bare catch
  // call, unless a rival is named here or elsewhere in the text left.
  if (count <= 5 && !digit) {
    if (!place && !rival && !j.rival_in_after) {
      drop = (!words.empty() && listed(j.words.pronoun_words, words.front())) ||
             advice_bare_catch_call(lower);
    }
  } else if (digit && !rival && !place) {
    // One word that is neither digits nor a listed unit is enough to keep the sentence. There is
    // no length limit on this test.
    drop = std::all_of(words.begin(), words.end(), [&](std::string_view word) {
      return all_ascii_digits(word) || listed(j.words.unit_words, word);
    });
  }

  // Bare advice is short, has no number and names no rival: the call words
  // are read only then.
  if (count > 5 || digit || rival || origin.empty()) return drop;
  const bool advice_call =
      advice_calls_box(lower, j.book) || bounded_any(lower, j.words.box_call_phrases) ||
      bounded_any(lower, j.words.stay_out_phrases) || text_contains_any(lower, j.book.stay_out) ||
      text_contains_any(lower, j.book.attack) || text_contains_any(lower, j.book.defend);
  const std::array<TopicWords, 6> topics = topic_words(j.words);
  const bool bare_advice =
      advice_call && std::none_of(topics.begin(), topics.end(), [&](const TopicWords& topic) {
        return bounded_any(lower, topic.words);
      });
  if (bare_advice) {
    // Only topics the origin had can have been lost. If "Box now, fuel is low" became "Box now"
    // and fuel is no longer heard, the call goes; if it is, the next topic is tried.
    for (const TopicWords& topic : topics) {
      if (!bounded_any(origin, topic.words) || bounded_any(lower, topic.words)) continue;
      if (!topic_still_heard(topic.topic)) return true;
    }
  }
  return drop;
}

}  // namespace

RepairedText repair_after_cut(std::string_view before, std::string_view after, const Facts& facts,
                              bool portuguese, PieceCheck topic_still_heard) {
  // Tested before the context is built, so an uncut line does not pay for it.
  if (after == before) return RepairedText{std::string(after), {}};
  return repair_after_cut(before, after, claim_context_new(facts, portuguese), topic_still_heard);
}

RepairedText repair_after_cut(std::string_view before, std::string_view after,
                              const ClaimContext& context, PieceCheck topic_still_heard) {
  // Also keeps the line's own spacing, which joining the sentences again could change.
  if (after == before) return RepairedText{std::string(after), {}};
  const bool portuguese = context.portuguese;
  // The sentences are views into the two arguments; the result copies what it needs, so it does
  // not depend on them afterwards.
  const std::vector<std::string_view> before_sentences = guard_split_sentences(before);
  const std::vector<std::string_view> after_sentences = guard_split_sentences(after);
  std::vector<std::string> before_lower;
  before_lower.reserve(before_sentences.size());
  for (std::string_view sentence : before_sentences)
    before_lower.push_back(lowercase_same_length(sentence));

  const Judged judged{context, claim_phrase_tables(portuguese), phrase_book_for(portuguese),
                      names_a_rival(context, lowercase_same_length(after))};
  auto in_after = [&](std::string_view sentence) {
    return std::find(after_sentences.begin(), after_sentences.end(), sentence) !=
           after_sentences.end();
  };

  RepairedText repaired;
  std::vector<std::string_view> kept;
  for (std::string_view sentence : after_sentences) {
    const auto match = std::find(before_sentences.begin(), before_sentences.end(), sentence);
    const bool unchanged = match != before_sentences.end();
    // The first test guards the step back from the start of the list. With A, B, C cut to A, C,
    // sentence C is unchanged but judged, because B is gone. For a sentence that occurs twice in
    // `before`, the first occurrence decides.
    if (unchanged && (match == before_sentences.begin() || in_after(*(match - 1)))) {
      kept.push_back(sentence);
      continue;
    }
    const std::string lower = lowercase_same_length(without_end_marks(sentence));
    const std::string origin = unchanged ? std::string() : origin_of(lower, before_lower);
    if (drop_sentence(judged, lower, origin, topic_still_heard)) {
      repaired.dropped.emplace_back(sentence);
    } else {
      kept.push_back(sentence);
    }
  }
  repaired.text = join_sentences(kept);
  return repaired;
}

}  // namespace wendivalo::engine
