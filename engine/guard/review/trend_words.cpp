/*
 * Checks a line that says whether the gap to the car ahead or behind is closing, opening or
 * steady, and rewords trend phrases that disagree with the live facts. The line is split into
 * clauses at punctuation; for each clause the code settles which car it speaks of, looks up that
 * car's trend, then keeps, cuts or rewords the first trend phrase it finds. The car carries over
 * from clause to clause, so clauses are handled in text order. Phrases are searched in a lowered
 * copy of the same byte length, so offsets found there apply directly to the original clause.
 */
#include "engine/guard/review/trend_words.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_words.h"
#include "engine/guard/claims/near_repeat.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/line_text.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_lists.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// A clause number this close to a gap fact is that gap. The slack keeps a
// difference of exactly 0.05 written in decimals (1.15 against 1.2) out.
constexpr double kGapMatchS = 0.05 - 1e-9;
// A clause with a wrong trend and at most this many words is rebuilt whole, unless it holds a
// surname and a number but no pace words.
constexpr std::size_t kShortClauseWords = 4;
// Counted in characters. A driver with a shorter surname is not searched for by name, but can
// still be matched through a placeholder or a gap number.
constexpr std::size_t kShortestSurname = 3;

// The first match wins, so a longer lead must stand before one that is its own ending: with
// "diferença " first, the "a " of "a diferença " would be left behind in the clause.
constexpr std::string_view kGapLeads[] = {"a diferença tá ", "a diferença ", "diferença ",
                                          "the gap's ", "gap "};
constexpr std::string_view kSubjectLeads[] = {"he's ",     "he is ",   "you're ", "ele tá ",
                                              "ele está ", "você tá ", "ele "};
// Tried only after the subject leads fail, because "he is " also ends with " is " and would
// otherwise be read as a verb without its subject.
constexpr std::string_view kBareVerbs[] = {" is ", " tá ", " está ", "'s "};
// Read as a verb only while the grammar fix is on.
constexpr std::string_view kBareVerbsGrammar[] = {" vem "};
// The leading space keeps these to whole words: "he" does not end with " e".
constexpr std::string_view kJoiningEndings[] = {" and", " but", " e", " mas"};
constexpr std::string_view kGapOpeningPt = "a diferença tá abrindo";

constexpr std::string_view kAheadPlaceholder = "{driver_ahead}";
constexpr std::string_view kBehindPlaceholder = "{driver_behind}";

enum class Trend { closing, opening, steady };
enum class Side { unknown, ahead, behind };

std::span<const std::string_view> trend_list(const PhraseBook& book, Trend trend) {
  switch (trend) {
    case Trend::closing:
      return book.closing;
    case Trend::opening:
      return book.opening;
    case Trend::steady:
      break;
  }
  return book.steady;
}

// Any other value, not just a steady one, reads as steady, so a known fact yields a trend whatever
// its text.
Trend trend_of(std::string_view value) {
  if (value == "closing") return Trend::closing;
  if (value == "opening") return Trend::opening;
  return Trend::steady;
}

// What one line reads of the facts, looked up once.
struct LineFacts {
  // The names, surnames and trends are views, so the text behind them has to outlive this struct.
  std::vector<std::string_view> names;
  std::optional<double> gap_ahead;
  std::optional<double> gap_behind;
  std::optional<std::string_view> ahead_surname;  // none: no driver ahead with a word
  std::optional<std::string_view> behind_surname;
  std::optional<std::string_view> trend_ahead;
  std::optional<std::string_view> trend_behind;
};

// Gives none both when the fact is missing and when its text has no word in it, so callers need a
// single test.
std::optional<std::string_view> driver_surname(const Facts& facts, std::string_view key) {
  const std::optional<std::string_view> driver = fact_text(facts, key);
  if (!driver) return std::nullopt;
  const std::string_view surname = last_white_space_word(*driver);
  if (surname.empty()) return std::nullopt;
  return surname;
}

LineFacts line_facts(const DerivedFacts& derived) {
  const Facts& facts = derived.facts;
  LineFacts line;
  // The length limit applies to this list alone; the surnames of the drivers ahead and behind are
  // kept at any length.
  for (const NameRow& row : derived_driver_rows(derived))
    if (!row.surname.empty() && row.surname_chars >= kShortestSurname)
      line.names.push_back(row.surname);
  line.gap_ahead = facts_number(facts, "gap_ahead");
  line.gap_behind = facts_number(facts, "gap_behind");
  line.ahead_surname = driver_surname(facts, "driver_ahead");
  line.behind_surname = driver_surname(facts, "driver_behind");
  line.trend_ahead = fact_text(facts, "trend_ahead");
  line.trend_behind = fact_text(facts, "trend_behind");
  return line;
}

bool is_clause_mark(char c) { return c == ',' || c == '.' || c == '?' || c == '!'; }

// The end of the clause starting at `start`: after its mark, or the text's
// end. A clause ending in a digit and "," or "." goes on into a clause that
// starts with a digit, so "1.5" and "1,5" stay whole.
std::size_t clause_end(std::string_view text, std::size_t start) {
  // Returns at least one past `from` while text remains, so loops that step from clause to clause
  // always move on.
  auto cut_after = [&](std::size_t from) {
    std::size_t i = from;
    while (i < text.size() && !is_clause_mark(text[i])) ++i;
    return i < text.size() ? i + 1 : i;
  };
  std::size_t end = cut_after(start);
  // In "gap 1.5 now, ok" the first cut is 6, after the dot; '1' and '5' stand around it, so the
  // cut moves to 12, after the comma. The length test keeps text[end - 2] inside this clause.
  while (end < text.size() && end - start > 1 && (text[end - 1] == ',' || text[end - 1] == '.') &&
         is_ascii_digit(text[end - 2]) && is_ascii_digit(text[end])) {
    end = cut_after(end);
  }
  return end;
}

bool holds_pace_words(std::string_view lower, const PhraseBook& book) {
  return text_contains_any(lower, book.faster) || text_contains_any(lower, book.slower) ||
         guard_text_contains(book.best_word, lower) || guard_text_contains(book.last_word, lower);
}

// False when either value is missing. A spoken 1.16 matches a gap of 1.2, since 0.04 is under the
// limit.
bool near_gap(std::optional<double> number, std::optional<double> gap) {
  return number && gap && std::fabs(*number - *gap) < kGapMatchS;
}

// Leading white space stays, so the size of the result is also an offset into `text`; the
// replacements further down rely on that. The pointer arithmetic needs the trimmed view to lie
// inside `text`.
std::string_view trim_end_white(std::string_view text) {
  const std::string_view trimmed = base::trim_white_space(text);
  if (trimmed.empty()) return text.substr(0, 0);
  return text.substr(0, static_cast<std::size_t>(trimmed.data() - text.data()) + trimmed.size());
}

std::string_view trim_start_white(std::string_view text) {
  const std::string_view trimmed = base::trim_white_space(text);
  if (trimmed.empty()) return {};
  return text.substr(static_cast<std::size_t>(trimmed.data() - text.data()));
}

// The first listed word that ends exactly at `end`, or an empty view.
std::string_view lead_before(std::string_view lower, std::size_t end,
                             std::span<const std::string_view> leads) {
  const std::string_view head = lower.substr(0, end);
  for (const std::string_view lead : leads)
    if (head.ends_with(lead)) return lead;
  return {};
}

// A replacement may start right after this text without a comma.
bool before_joins(std::string_view before, std::string_view lower) {
  if (before.empty()) return true;
  const char last = before.back();
  if (last == ',' || last == ':' || last == ';') return true;
  const std::string_view lowered = lower.substr(0, before.size());
  for (const std::string_view ending : kJoiningEndings)
    if (lowered.ends_with(ending)) return true;
  return false;
}

bool letter_before(std::string_view text, std::size_t pos) {
  const base::Utf8Char c = base::utf8_char_before(text, pos);
  return c.ok && base::is_alphabetic(c.code_point);
}

// Needs a known side and a trend that is not steady: any side but ahead is handled as behind, and
// any trend but closing as opening. The caller tests both first.
std::string_view side_phrase(const PhraseBook& book, bool portuguese, Trend trend, Side side) {
  if (side == Side::ahead) return trend == Trend::closing ? book.catching_him : book.pulling_away;
  if (trend == Trend::closing) return book.catching_you;
  if (portuguese && feature_on("w2.trend_words")) return kGapOpeningPt;
  return book.dropping_back;
}

// The run of ",", ".", "!" and "?" that ends the clause.
std::string_view end_marks(std::string_view clause) {
  std::size_t start = clause.size();
  while (start > 0 && is_clause_mark(clause[start - 1])) --start;
  return clause.substr(start);
}

// The first clause loses its leading white space and gets a capital; later ones are added as they
// are, with their own space. If blank clauses leave the result empty, the next clause still counts
// as first.
void append_clause(std::string& result, std::string_view clause) {
  if (!result.empty()) {
    result += clause;
    return;
  }
  result = text_capitalize_first(trim_start_white(clause));
}

// A clause cut to nothing: the line so far is closed with the clause's mark.
void close_after_dropped_clause(std::string& result, std::string_view clause) {
  if (result.empty()) return;
  result.resize(trim_end_white(result).size());
  while (!result.empty() && (result.back() == ',' || result.back() == ';')) result.pop_back();
  result.resize(trim_end_white(result).size());
  if (result.empty()) return;
  // Never a second mark after one the line already ends with.
  const char last = result.back();
  if (last == '.' || last == '?' || last == '!') return;
  const std::string_view kept = trim_end_white(clause);
  const char mark = kept.empty() ? '.' : kept.back();
  result += (mark == '.' || mark == '?' || mark == '!') ? mark : '.';
}

struct FoundPhrase {
  std::string_view phrase;
  Trend trend = Trend::closing;
  std::size_t pos = 0;
};

// List order decides, not position: a closing phrase is returned even if an opening one stands
// earlier in the text. The search is by plain substring, so a match may begin inside a word.
std::optional<FoundPhrase> find_trend_phrase(std::string_view lower, const PhraseBook& book) {
  for (const Trend trend : {Trend::closing, Trend::opening, Trend::steady}) {
    for (const std::string_view phrase : trend_list(book, trend)) {
      const std::size_t at = lower.find(phrase);
      if (at != std::string_view::npos) return FoundPhrase{phrase, trend, at};
    }
  }
  return std::nullopt;
}

// The whole clause as `prefix` + the live list's plain form + its end marks.
std::string short_clause_form(std::string_view clause, std::size_t pos, std::size_t start,
                              std::span<const std::string_view> names,
                              std::string_view plain_form) {
  const std::string_view head = clause.substr(0, pos);
  bool names_car = guard_text_contains("{driver_", head);
  for (const std::string_view name : names)
    names_car = names_car || guard_text_contains(name, head);
  std::string out;
  if (names_car) {
    std::string_view kept = trim_end_white(clause.substr(0, start));
    while (!kept.empty() && kept.back() == ',') kept.remove_suffix(1);
    out = kept;
    out += ", ";
  } else {
    out = " ";
  }
  out += plain_form;
  out += end_marks(clause);
  return out;
}

// Falls back to the first entry when each phrase has a space. The list must not be empty, as
// front() on an empty span is undefined.
std::string_view one_word_form(std::span<const std::string_view> list) {
  for (const std::string_view phrase : list)
    if (phrase.find(' ') == std::string_view::npos) return phrase;
  return list.front();
}

// Tells whether the sentence goes on after the phrase, which decides on a closing comma. A
// placeholder's brace counts as a word; punctuation or the clause's end does not.
bool word_follows(std::string_view clause, std::size_t end) {
  const std::string_view rest = trim_start_white(clause.substr(end));
  if (rest.empty()) return false;
  const char c = rest.front();
  if (c == '{' || is_ascii_digit(c)) return true;
  const base::Utf8Char next = base::utf8_char_at(rest, 0);
  return next.ok && base::is_alphanumeric(next.code_point);
}

}  // namespace

// The temporary DerivedFacts lives until the call returns, and the result owns its text, so
// nothing refers to it afterwards.
std::string guard_trend_words_check(GuardState& state, double now_s, std::string_view text,
                                    const Facts& facts) {
  return guard_trend_words_check(state, now_s, text, DerivedFacts{facts});
}

std::string guard_trend_words_check(GuardState& state, double now_s, std::string_view text,
                                    const DerivedFacts& derived) {
  std::string result;
  if (text.empty()) return result;
  const bool portuguese = state.portuguese;
  const PhraseBook& book = phrase_book_for(portuguese);
  // Each clause lowered is a piece of the line lowered: a line with no trend
  // phrase has none in any clause, and its clauses are only joined again.
  if (!find_trend_phrase(lowercase_same_length(text), book)) {
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = clause_end(text, start);
      append_clause(result, text.substr(start, end - start));
      start = end;
    }
    return result;
  }
  const GuardSwitches& switches = derived_switches(derived);
  const bool cut_unknown = guard_switch_on(switches, "sk.trend_unknown");
  const bool grammar = guard_switch_on(switches, "s3.trend_grammar");
  const bool gap_words = guard_switch_on(switches, "w2.trend_words");
  const LineFacts line = line_facts(derived);
  auto log = [&](std::string_view reason) {
    guard_log_push(state, now_s, std::string(text), std::string(reason));
  };

  std::optional<std::string_view> car;  // carries from clause to clause
  std::string lower;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = clause_end(text, start);
    const std::string_view clause = text.substr(start, end - start);
    start = end;

    lower = lowercase_same_length(clause);
    const bool pace = holds_pace_words(lower, book);
    std::optional<std::string_view> named;
    // The first name in list order wins when a clause holds several, not the one that stands first
    // in the text.
    for (const std::string_view name : line.names) {
      if (guard_text_contains(name, clause)) {
        named = name;
        break;
      }
    }
    const std::optional<double> number = first_decimal_number(clause, book.decimal_separator);
    // Explicit mentions go before numbers: a gap figure picks the car only when no name or
    // placeholder does. If both gaps fit the number, the car ahead is taken. With no clue at all,
    // the car from the clause before stays.
    if (named) {
      car = named;
    } else if (guard_text_contains(kAheadPlaceholder, clause)) {
      car = kAheadPlaceholder;
    } else if (guard_text_contains(kBehindPlaceholder, clause)) {
      car = kBehindPlaceholder;
    } else if (near_gap(number, line.gap_ahead)) {
      car = kAheadPlaceholder;
    } else if (near_gap(number, line.gap_behind)) {
      car = kBehindPlaceholder;
    }

    // The live trend: the first side whose driver is this car and whose trend
    // is known.
    std::optional<Trend> live;
    Side side = Side::unknown;
    // A name that belongs to neither neighbour leaves the side unknown and the trend unset, so
    // what is said about that driver is not corrected.
    if (car) {
      const bool is_ahead =
          *car == kAheadPlaceholder || (line.ahead_surname && *car == *line.ahead_surname);
      const bool is_behind =
          *car == kBehindPlaceholder || (line.behind_surname && *car == *line.behind_surname);
      if (line.ahead_surname && is_ahead && line.trend_ahead) {
        live = trend_of(*line.trend_ahead);
      } else if (line.behind_surname && is_behind && line.trend_behind) {
        live = trend_of(*line.trend_behind);
      }
      side = is_ahead ? Side::ahead : is_behind ? Side::behind : Side::unknown;
    }
    const bool no_trend = !live;

    const std::optional<FoundPhrase> found = find_trend_phrase(lower, book);
    if (!found) {
      append_clause(result, clause);
      continue;
    }

    // The clause speaks of a neighbour whose trend the facts do not give, so with this switch on
    // the claim is taken out rather than left unsupported.
    if (side != Side::unknown && no_trend && cut_unknown) {
      const std::string rest = guard_cut_phrase_clause(clause, lower, found->phrase);
      log(kTrendWordCut);
      if (!base::trim_white_space(rest).empty()) {
        append_clause(result, rest);
      } else {
        close_after_dropped_clause(result, clause);
      }
      continue;
    }

    // Without a live trend nothing is corrected, though the wording may still change below.
    const bool correcting = live && *live != found->trend;
    std::size_t pos = found->pos;
    const std::size_t phrase_end = pos + found->phrase.size();
    std::string_view phrase = found->phrase;
    bool gap_lead = false;
    if (gap_words) {
      const std::string_view lead = lead_before(lower, pos, kGapLeads);
      if (!lead.empty()) {
        // Only the start moves; `phrase_end` stays. The phrase becomes a view into `lower`, which
        // must not change for the rest of this pass.
        pos -= lead.size();
        phrase = std::string_view(lower).substr(pos, phrase_end - pos);
        gap_lead = true;
      }
    }
    // Moves back to the start of the word when the match began inside one, so no stray letters
    // remain in front of the replacement. It steps by whole UTF-8 characters because of accented
    // letters.
    if (grammar) {
      while (pos > 0 && letter_before(lower, pos)) pos -= base::utf8_char_before(lower, pos).length;
    }
    std::size_t subject = 0;
    std::size_t bare_verb = 0;
    if (pos > 0) {
      subject = lead_before(lower, pos, kSubjectLeads).size();
      if (subject == 0) {
        bare_verb = lead_before(lower, pos, kBareVerbs).size();
        if (bare_verb == 0 && grammar)
          bare_verb = lead_before(lower, pos, kBareVerbsGrammar).size();
      }
    }
    // With the grammar switch off this is 0, so the later replacement begins at the phrase itself
    // and the words before it stay.
    const std::size_t lead = grammar ? (subject > 0 ? subject : bare_verb) : 0;

    // The side phrase, for a phrase that ends its clause.
    const bool ends_clause = trim_punctuation(clause.substr(phrase_end)).empty();
    const Trend said = correcting ? *live : found->trend;
    // Side phrases name who gains on whom, so they are not used where the gap is the subject,
    // where a bare verb would be left hanging, or for a steady trend.
    if (!gap_lead && !phrase.starts_with("gap ") && !phrase.starts_with("diferença ") &&
        ends_clause && side != Side::unknown && bare_verb == 0 && said != Trend::steady) {
      const std::string_view form = side_phrase(book, portuguese, said, side);
      std::string out(clause);
      // A phrase with the right trend is also turned into the side form, without a log entry,
      // unless the clause already says it.
      if (correcting || !guard_text_contains(form, lower)) {
        const std::size_t from = pos - subject;
        const std::string_view before = trim_end_white(clause.substr(0, from));
        if (!before_joins(before, lower)) {
          std::string with_comma(", ");
          with_comma += form;
          // Starting at before.size() also removes the space there. If "closing" is found in
          // "Watch out he's closing.", bytes 9 to 22 are replaced, giving "Watch out, " plus the
          // form and the full stop.
          out.replace(before.size(), phrase_end - before.size(), with_comma);
        } else {
          out.replace(from, phrase_end - from, form);
        }
      }
      if (correcting) log(kTrendWordCorrected);
      append_clause(result, out);
      continue;
    }

    if (!correcting) {
      append_clause(result, clause);
      continue;
    }
    const std::span<const std::string_view> live_list = trend_list(book, *live);
    const std::size_t from = pos - lead;
    std::string out(clause);
    // Such a clause carries a fact worth keeping beside the trend, so only the phrase is swapped
    // however short the clause is.
    const bool keeps_words = named && number && !pace;
    if (!keeps_words && white_space_word_count(clause) <= kShortClauseWords) {
      out = short_clause_form(clause, pos, from, line.names, live_list.front());
    } else {
      // A one-word phrase is swapped for a one-word form where the list has one, so the words
      // around it still fit.
      const bool spaced = phrase.find(' ') != std::string_view::npos;
      const std::string_view replacement = spaced ? live_list.front() : one_word_form(live_list);
      const std::string_view before = trim_end_white(clause.substr(0, from));
      if (grammar && spaced && before_joins(before, lower)) {
        // The verb leads that begin with a space give that space back: in " and is closing in
        // fast" the text after " and" would otherwise run straight into the replacement.
        const std::size_t at = (bare_verb > 0 && lead > 0 && clause[from] == ' ') ? from + 1 : from;
        out.replace(at, phrase_end - at, replacement);
      } else if (grammar && spaced) {
        std::string with_comma(", ");
        with_comma += replacement;
        // If "closing in" is the phrase, "The car behind is closing in on you now" becomes "The
        // car behind, " plus the form plus ", on you now".
        if (word_follows(clause, phrase_end)) with_comma += ',';
        out.replace(before.size(), phrase_end - before.size(), with_comma);
      } else {
        out.replace(pos, phrase_end - pos, replacement);
      }
    }
    // The entry holds the whole line, not the clause, so a line with two corrected clauses is
    // logged twice.
    log(kTrendWordCorrected);
    append_clause(result, out);
  }
  return result;
}

}  // namespace wendivalo::engine
