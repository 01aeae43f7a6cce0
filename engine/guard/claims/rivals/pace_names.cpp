/*
 * Judges what a line says about lap pace against the stored lap times. claims_pace_names_check
 * returns a rejection reason or nothing, and claims_best_lap_answer builds a yes or no sentence
 * about a rival's best lap. Both first pass the line through said_in_radio_form and take rivals'
 * times from the class_bests fact. The check looks for best and last laps mixed up, then finds the
 * earliest faster or slower word, works out whose pace it describes and compares the two times. A
 * lap time missing on either side of that comparison gives nothing, not a rejection.
 */
#include "engine/guard/claims/rivals/pace_names.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "base/numbers.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/claims/rivals/driver_name_said.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/minutes_seconds.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// The checks return views of these literals, so a reason outlives the text and facts it was
// reached from.
constexpr std::string_view kLastLapCalledBest = "rejected: last lap called the best";
constexpr std::string_view kReportWithBest = "rejected: lap report with the best lap's time";
constexpr std::string_view kBestCalledLast = "rejected: best lap called the last";
constexpr std::string_view kBackwards = "rejected: pace comparison is backwards";

// The space is part of the mark, so the point inside a filled number such as 0.3 does not end a
// sentence.
constexpr std::string_view kSentenceEnds[] = {". ", "! ", "? "};
constexpr std::string_view kSectorWords[] = {"sector", "setor"};
constexpr std::string_view kRateWords[] = {"now",      "agora",     "gaining",
                                           "ganhando", "por volta", "a lap"};
// Compared as whole words, because "he" as a plain substring would also be found in "the".
constexpr std::string_view kThirdPersonWords[] = {"he", "he's", "his", "ele", "dele"};

// A claimed direction stands only by this margin; the epsilon keeps a margin
// of exactly 0.05 s from failing on the subtraction's rounding.
constexpr double kMarginS = 0.05;
constexpr double kEpsilonS = 1e-9;

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool contains_any(std::string_view text, std::span<const std::string_view> parts) {
  for (std::string_view part : parts)
    if (contains(text, part)) return true;
  return false;
}

std::string placeholder(std::string_view key) { return "{" + std::string(key) + "}"; }

std::optional<double> fact_lap_s(const Facts& facts, std::string_view key) {
  const std::optional<std::string_view> value = fact_text(facts, key);
  if (!value) return std::nullopt;
  return parse_minutes_seconds(*value);
}

// The surname is a view cut from the class_bests text, so a row must not be kept longer than the
// facts.
struct ClassBest {
  std::string_view surname;
  double seconds = 0;
};

// Reads one "name, tab, seconds" row per line and keeps the last word of the name: "Ivo Marskell",
// a tab and 92.4 give Marskell with 92.4. A row without a tab, a name or a readable number is
// skipped and the rest still count.
std::vector<ClassBest> class_bests(const Facts& facts) {
  std::vector<ClassBest> rows;
  const std::optional<std::string_view> value = fact_text(facts, "class_bests");
  if (!value) return rows;
  std::string_view rest = *value;
  while (!rest.empty()) {
    const std::size_t feed = rest.find('\n');
    const std::string_view row = rest.substr(0, feed);
    rest = feed == std::string_view::npos ? std::string_view{} : rest.substr(feed + 1);
    const std::size_t tab = row.find('\t');
    if (tab == std::string_view::npos) continue;
    const std::vector<std::string_view> names = base::split_white_space(row.substr(0, tab));
    const std::optional<double> seconds = claim_decimal_number(row.substr(tab + 1));
    if (names.empty() || !seconds) continue;
    rows.push_back({names.back(), *seconds});
  }
  return rows;
}

bool letter(const base::Utf8Char& c) { return c.ok && base::is_alphabetic(c.code_point); }

// Keeps "he's" as one word. With letter alone it splits into "he" and "s", which is what lets
// "Marskell's" match the surname Marskell.
bool letter_or_apostrophe(const base::Utf8Char& c) { return c.code_point == '\'' || letter(c); }

// The words of the text as runs of characters that `in_word` accepts.
template <typename InWord>
std::vector<std::string_view> runs_of(std::string_view text, InWord in_word) {
  std::vector<std::string_view> words;
  std::size_t start = std::string_view::npos;
  for (std::size_t pos = 0; pos < text.size();) {
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    if (in_word(c)) {
      if (start == std::string_view::npos) start = pos;
    } else if (start != std::string_view::npos) {
      words.push_back(text.substr(start, pos - start));
      start = std::string_view::npos;
    }
    pos += c.length;
  }
  // A run that reaches the end of the text has no closing character, so it is added here.
  if (start != std::string_view::npos) words.push_back(text.substr(start));
  return words;
}

bool has_word(std::span<const std::string_view> words, std::string_view word) {
  for (std::string_view w : words)
    if (w == word) return true;
  return false;
}

std::string said_in_radio_form(std::string_view text, const DerivedFacts& derived) {
  if (!guard_switch_on(derived_switches(derived), "s3.pace_names")) return std::string(text);
  return claims_driver_name_said(text, derived);
}

// Skips the check when best and last lap are the same text, since either word is then true. A
// missing best_lap does not skip it.
std::optional<std::string_view> lap_names_check(std::string_view lower, const Facts& facts,
                                                const PhraseBook& phrases) {
  const std::optional<std::string_view> last = fact_text(facts, "last_lap");
  const std::optional<std::string_view> best = fact_text(facts, "best_lap");
  if (facts.empty() || !last || (best && *best == *last)) return std::nullopt;
  if (claims_clause_word_before(lower, phrases.best_word, "last_lap")) return kLastLapCalledBest;
  if (contains(lower, std::string(phrases.lap_word) + " {laps_done}") &&
      contains(lower, "{best_lap}") && !contains(lower, "{last_lap}"))
    return kReportWithBest;
  // A best word in the same clause clears the last word, as in "best of the last ten laps
  // {best_lap}".
  if (claims_clause_word_before(lower, phrases.last_word, "best_lap") &&
      !claims_clause_word_before(lower, phrases.best_word, "best_lap"))
    return kBestCalledLast;
  return std::nullopt;
}

// npos is the largest size_t, so a word that is not found never wins the minimum, and npos comes
// back only when none is found.
std::size_t earliest(std::string_view text, std::span<const std::string_view> words) {
  std::size_t first = std::string_view::npos;
  for (std::string_view word : words) first = std::min(first, text.find(word));
  return first;
}

// h is -1 when we are said to be quicker and 1 when the rival is. With ours 91.2 and theirs 91.5,
// h of -1 gives 0.3 and the claim stands, while h of 1 gives -0.3 and it is backwards. A tie fails
// both ways.
bool backwards(double ours, double theirs, double h) {
  return (ours - theirs) * h < kMarginS - kEpsilonS;
}

std::string_view surname_of_fact(const Facts& facts, std::string_view key) {
  const std::optional<std::string_view> value = fact_text(facts, key);
  if (!value) return {};
  const std::vector<std::string_view> words = base::split_white_space(*value);
  return words.empty() ? std::string_view{} : words.back();
}

}  // namespace

// Searches only from the last comma or full stop up to the placeholder, at each place it occurs.
// In "your best was good, last lap {last_lap}" the comma keeps "best" out. The text must already
// be in lower case.
bool claims_clause_word_before(std::string_view lower, std::string_view word,
                               std::string_view key) {
  const std::string mark = placeholder(key);
  for (std::size_t at = lower.find(mark); at != std::string_view::npos;
       at = lower.find(mark, at + 1)) {
    const std::size_t stop = lower.substr(0, at).find_last_of(",.");
    const std::size_t from = stop == std::string_view::npos ? 0 : stop + 1;
    if (contains(lower.substr(from, at - from), word)) return true;
  }
  return false;
}

std::optional<std::string_view> claims_pace_names_check(std::string_view text, const Facts& facts,
                                                        const PhraseBook& phrases) {
  return claims_pace_names_check(text, DerivedFacts{facts}, phrases);
}

std::optional<std::string_view> claims_pace_names_check(std::string_view text,
                                                        const DerivedFacts& derived,
                                                        const PhraseBook& phrases) {
  const Facts& facts = derived.facts;
  const bool pace_names = guard_switch_on(derived_switches(derived), "s3.pace_names");
  const std::string said = said_in_radio_form(text, derived);
  const std::string lower = lowercase_same_length(said);
  if (const std::optional<std::string_view> reason = lap_names_check(lower, facts, phrases))
    return reason;

  // With no placeholder to fill the filled text is the text as said.
  const bool has_placeholder = said.find('{') != std::string::npos;
  // Must outlive the views below, which point into it. When filling fails, the unfilled text is
  // used instead.
  std::optional<std::string> fill;
  if (has_placeholder) fill = fill_placeholders_from_facts(said, derived);
  const std::string_view filled = fill ? std::string_view(*fill) : std::string_view(said);
  std::string filled_lower;
  if (has_placeholder) filled_lower = lowercase_same_length(filled);
  const std::string_view low = has_placeholder ? std::string_view(filled_lower) : lower;

  const std::size_t faster = earliest(low, phrases.faster);
  const std::size_t slower = earliest(low, phrases.slower);
  if (faster == std::string_view::npos && slower == std::string_view::npos) return std::nullopt;
  // Read at first as a claim about us; the subject checks further down flip the sign when the
  // rival is the one described.
  double h =
      faster != std::string_view::npos && (slower == std::string_view::npos || faster < slower)
          ? -1.0
          : 1.0;
  const std::size_t at = h < 0 ? faster : slower;

  const bool quotes_last = contains(lower, "{last_lap}");
  // Our last lap is the yardstick only when the line quotes it without a best word; otherwise our
  // best lap is.
  const std::string_view our_key =
      quotes_last && !contains(lower, phrases.best_word) ? "last_lap" : "best_lap";
  if (facts.empty()) return std::nullopt;
  const std::optional<double> ours = fact_lap_s(facts, our_key);
  if (!ours) return std::nullopt;

  const std::vector<std::string_view> filled_words = runs_of(filled, letter);
  std::vector<ClassBest> named;
  for (const ClassBest& row : class_bests(facts))
    if (text_char_count(row.surname) >= 3 && has_word(filled_words, row.surname))
      named.push_back(row);

  // Cuts out the sentence around the pace word. In "Box now. You're quicker" the word is at 16 and
  // the mark at 7, so the sentence starts at 9.
  std::size_t start = 0;
  for (std::string_view end : kSentenceEnds) {
    // at is unsigned, so the subtraction below would wrap round for a word at the very start.
    if (at < end.size()) continue;
    const std::size_t found = low.rfind(end, at - end.size());
    if (found != std::string_view::npos) start = std::max(start, found + end.size());
  }
  std::size_t stop = low.size();
  for (std::string_view end : kSentenceEnds) stop = std::min(stop, low.find(end, at));
  const std::string_view sentence = std::string_view(low).substr(start, stop - start);
  const std::string_view lead_in = std::string_view(low).substr(start, at - start);

  // Whole-lap times cannot settle a claim about one sector.
  if (contains_any(sentence, kSectorWords)) return std::nullopt;
  // With a closing rate quoted, such words point to pace at the moment, which best laps do not
  // measure.
  if ((contains(lower, "{close_rate_ahead}") || contains(lower, "{close_rate_behind}")) &&
      contains_any(sentence, kRateWords))
    return std::nullopt;

  const bool you = contains_any(lead_in, phrases.you_words);
  for (const ClassBest& row : named) {
    if (!contains(lead_in, lowercase_same_length(row.surname))) continue;
    if (!you) h = -h;  // the rival is the one said to be quicker or slower
    // One flip only, as a second surname in the lead-in would turn the sign back.
    break;
  }

  // With no surname found, a single best_delta placeholder tells which car "he" is. Both
  // placeholders, or a lead-in with both or neither of "he" and "you", leave the subject open, and
  // nothing is rejected.
  if (pace_names && named.empty()) {
    std::vector<std::string_view> keys;
    if (contains(lower, "{best_delta_ahead}")) keys.push_back("best_lap_ahead");
    if (contains(lower, "{best_delta_behind}")) keys.push_back("best_lap_behind");
    const std::vector<std::string_view> lead_words = runs_of(lead_in, letter_or_apostrophe);
    bool he = false;
    for (std::string_view word : kThirdPersonWords) he = he || has_word(lead_words, word);
    if (keys.size() == 1 && he != you) {
      const std::optional<double> theirs = fact_lap_s(facts, keys.front());
      if (!theirs) return std::nullopt;
      if (he) h = -h;
      return backwards(*ours, *theirs, h) ? std::optional(kBackwards) : std::nullopt;
    }
  }

  // Without a best word the claim may rest on current pace. Being quicker is matched with the car
  // ahead and being slower with the car behind; if the named surname is that car's and its closing
  // rate is known, best laps do not overrule the line.
  if (!contains(sentence, phrases.best_word) && !named.empty()) {
    const bool ahead = h < 0;
    const std::string_view surname =
        surname_of_fact(facts, ahead ? "driver_ahead" : "driver_behind");
    bool all_that_car = !surname.empty();
    for (const ClassBest& row : named) all_that_car = all_that_car && row.surname == surname;
    if (all_that_car && fact_present(facts, ahead ? "close_rate_ahead" : "close_rate_behind"))
      return std::nullopt;
  }
  // One contradicting rival is enough: "quicker than" two named cars has to hold for both.
  for (const ClassBest& row : named)
    if (backwards(*ours, row.seconds, h)) return kBackwards;
  return std::nullopt;
}

// Answers about the first class_bests row whose surname is in the text, in row order, not text
// order. Ours 91.5 against Marskell's 91.2 gives "No, Marskell's best is 0.3 quicker."
std::optional<std::string> claims_best_lap_answer(std::string_view text, const Facts& facts,
                                                  bool portuguese) {
  const std::string said = said_in_radio_form(text, DerivedFacts{facts});
  if (facts.empty()) return std::nullopt;
  const std::optional<double> ours = fact_lap_s(facts, "best_lap");
  if (!ours) return std::nullopt;
  const std::vector<std::string_view> words = runs_of(said, letter);
  for (const ClassBest& row : class_bests(facts)) {
    if (text_char_count(row.surname) < 2 || !has_word(words, row.surname)) continue;
    std::string difference = base::format_fixed(std::fabs(row.seconds - *ours), 1);
    if (portuguese) difference = base::decimal_comma(difference);
    const std::string surname(row.surname);
    if (*ours > row.seconds)
      return portuguese ? "Não, o melhor do " + surname + " é " + difference + " mais rápido."
                        : "No, " + surname + "'s best is " + difference + " quicker.";
    return portuguese ? "Sim, seu melhor é " + difference + " mais rápido que o do " + surname + "."
                      : "Yes, your best is " + difference + " quicker than " + surname + "'s.";
  }
  return std::nullopt;
}

}  // namespace wendivalo::engine
