/*
 * Each digit run of a sentence gets one verdict here: left as it is, hidden behind digit marks,
 * hidden with the best mark in front, or grounds to reject the whole sentence. The entry function
 * reads the rival mentions, the question's rivals and the feature flags once into a `Sentence`,
 * then walks the text and calls `decide` per run. `decide` ties the number to a rival named in its
 * clause, or failing that to the question's rivals, and compares it with their rows. Offsets are
 * bytes in the original sentence, never in the growing output, which marks can make longer.
 */
#include "engine/guard/claims/rivals/rival_numbers_check.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/claims/rivals/rival_number_claims.h"
#include "engine/guard/claims/rivals/rival_table.h"
#include "engine/guard/text/digit_marks.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/spoken_numbers.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// What bounds the clause around a number; a decimal point is never one.
constexpr std::string_view kSeparators[] = {". ", "; ", "! ", "? "};

// With one of these in the clause, a number before a name compares the two
// cars rather than giving the named car's own figure.
constexpr std::string_view kComparisonWords[] = {"sector", "setor", "best", "melhor",    "quicker",
                                                 "slower", "rápid", "lent", "por volta", "a lap"};
// The spaces are part of the match, so a link word has to stand whole between the number and the
// name.
constexpr std::string_view kLinkWords[] = {" do ", " da ", " pro ", " of ", " to "};
constexpr std::string_view kBestWords[] = {"best", "fastest", "melhor", "mais rápid"};
constexpr std::string_view kSectorWords[] = {"sector", "setor"};
// "You're P7", "você tá em P7": the place is the driver's own, whoever holds
// it; the words a subject and its place may have between them.
constexpr std::string_view kDriverSubjects[] = {"you're", "you’re", "youre",   "you",
                                                "we're",  "we’re",  "we",      "você",
                                                "voce",   "tamo",   "estamos", "nós"};
constexpr std::string_view kPlaceLinkWords[] = {"are",  "in",   "now",   "still", "running", "up",
                                                "down", "back", "to",    "em",    "tá",      "ta",
                                                "está", "esta", "agora", "ainda"};

// A best lap and a last lap this close cannot be told apart by ear.
constexpr double kBestLapOnlyMargin = 0.15;

// `keep` leaves the digits readable for the checks that follow, the two hide verdicts mask them,
// and `cut` discards the sentence, not just the number.
enum class Decision { keep, hide, best_and_hide, cut };

// A number runs over digits, and over ":", "." or "," only when a digit
// follows: "3." and "2, 4" end at the mark.
std::size_t number_token_end(std::string_view text, std::size_t at) {
  // `text[at]` must already be a digit, as it is taken unread. In "1:31.9, then" the run takes ":"
  // and "." with the digit after each and stops at the comma, giving "1:31.9".
  std::size_t end = at + 1;
  while (end < text.size()) {
    const char c = text[end];
    if (is_ascii_digit(c)) {
      ++end;
    } else if ((c == ':' || c == '.' || c == ',') && end + 1 < text.size() &&
               is_ascii_digit(text[end + 1])) {
      end += 2;
    } else {
      break;
    }
  }
  return end;
}

std::size_t clause_start(std::string_view text, std::size_t token_start) {
  // The latest separator of any kind wins, and the clause starts after its space. In "Kessick is
  // back. He is 1.4" that is offset 17; with no separator it is 0.
  const std::string_view before = text.substr(0, token_start);
  std::size_t start = 0;
  for (const std::string_view separator : kSeparators)
    if (const std::size_t at = before.rfind(separator); at != std::string_view::npos)
      start = std::max(start, at + separator.size());
  return start;
}

std::size_t clause_end(std::string_view text, std::size_t token_end) {
  // The search begins past the number. `npos` is the largest value, so `min` passes over
  // separators that are absent, and a closing full stop with no space after it leaves the clause
  // running to the end of the text.
  const std::string_view after = text.substr(token_end);
  std::size_t first = std::string_view::npos;
  for (const std::string_view separator : kSeparators)
    first = std::min(first, after.find(separator));
  return first == std::string_view::npos ? text.size() : token_end + first;
}

bool listed_word(std::span<const std::string_view> words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// The clause before a "P" place makes the driver its subject.
bool place_said_as_his_own(std::string_view before_p) {
  // `words` holds views, so the lowered copy has to live as long as the loop.
  const std::string lower = base::to_lower(before_p);
  std::vector<std::string_view> words = base::split_white_space(lower);
  // Read backwards from the "P", only link words may come before a driver subject is met. "You're
  // now in" passes "in" and "now" and reaches "you're", so true; "You passed Kessick in" stops at
  // "kessick", so false.
  while (!words.empty()) {
    std::string_view word = words.back();
    while (!word.empty() && (word.front() == ',' || word.front() == '(')) word.remove_prefix(1);
    if (listed_word(kDriverSubjects, word)) return true;
    if (!listed_word(kPlaceLinkWords, word)) return false;
    words.pop_back();
  }
  return false;
}

// "P2 for you", "P2 pra você": the place after it is given to the driver.
constexpr std::string_view kPlaceForHim[] = {"for you", "for us", "pra você", "para você",
                                             "pra voce", "para voce", "pra gente", "pra nós"};

bool place_given_to_him(std::string_view after_token) {
  const std::string lower = base::to_lower(after_token);
  // The phrase must come first once spaces and commas are dropped: "P2, for you" counts, "P2 is
  // for you" does not.
  std::string_view rest = lower;
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == ',')) rest.remove_prefix(1);
  return std::any_of(std::begin(kPlaceForHim), std::end(kPlaceForHim),
                     [&](std::string_view words) { return rest.starts_with(words); });
}

// His best lap, and not his last lap too: the time needs the best word.
bool only_his_best_lap(const RivalNumbers& rival, double value) {
  // A missing lap is never near. With best lap 91.92 and last lap 92.80, a said 91.9 is 0.02 from
  // the best and 0.9 from the last, so true; with a last lap of 91.95 both are near and the answer
  // is false.
  const auto near = [&](const std::optional<double>& lap) {
    return lap && claims_numbers_within(*lap, value, kBestLapOnlyMargin);
  };
  return near(rival.best_lap) && !near(rival.last_lap);
}

// "1.8 to Kessick", "1,2 do Kessick": a few words and a link word between.
bool linked_to_name_after(std::string_view between) {
  // `between` starts at the number itself, which uses up one of the three words: "1.8 to " has two
  // and passes, "1.8 seconds back to " has four and fails.
  return white_space_word_count(between) <= 3 && text_contains_any(between, kLinkWords);
}

// Mostly references and views into the caller's data, so it must not outlive the call that builds
// it. `asked` holds indexes into `rivals`.
struct Sentence {
  std::string_view text;
  const Facts& facts;
  const std::vector<RivalNumbers>& rivals;
  const std::vector<RivalMention>& mentions;
  const std::vector<std::size_t>& asked;  // the question's rivals, ascending
  const std::vector<std::size_t>& ordinal_offsets;
  std::optional<std::string_view> own_place;
  bool by_meaning = false;
  bool race_math = false;
};

bool role_place_with_race_maths(const Facts& facts, std::string_view token) {
  std::string key;
  // A role whose place matches but whose gain is missing does not end the search; a later role may
  // still hold the same place with a gain.
  for (const std::string_view role : kRaceMathRoles) {
    key.assign(role).append("_place");
    if (fact_text(facts, key) != token) continue;
    key.assign(role).append("_gain");
    if (fact_present(facts, key)) return true;
  }
  return false;
}

// The mention the number is said of: the last one before it in its clause,
// or else one after it that the wording ties it to.
std::optional<std::size_t> mention_for(const Sentence& s, std::size_t start, std::size_t cstart,
                                       std::size_t cend, bool place_number,
                                       std::string_view lower_clause) {
  // The result is an offset rather than an index because several mentions can share one position,
  // and `decide` then gathers them all. Counting down with `m-- > 0` keeps the unsigned index from
  // wrapping on an empty list.
  for (std::size_t m = s.mentions.size(); m-- > 0;) {
    const std::size_t at = s.mentions[m].position;
    if (at >= cstart && at < start) return at;
  }
  const bool compares = text_contains_any(lower_clause, kComparisonWords);
  for (const RivalMention& mention : s.mentions) {
    const std::size_t at = mention.position;
    if (at <= start || at >= cend) continue;
    // A place takes the first later mention in the clause with no link word needed. Other numbers
    // look ahead only when `by_meaning` is on.
    if (place_number) return at;
    if (!s.by_meaning) continue;
    // An ordinal is exempt from the comparison words but still needs the link; a name or label
    // needs both the link and a clause without comparison words.
    const bool ordinal = std::find(s.ordinal_offsets.begin(), s.ordinal_offsets.end(), at) !=
                         s.ordinal_offsets.end();
    if ((ordinal || !compares) && linked_to_name_after(s.text.substr(start, at - start))) return at;
  }
  return std::nullopt;
}

// A sector label ("sector 2", "S2") is never a value: the sector claim around
// it is what can be wrong.
Decision sector_label(const Sentence& s, std::string_view token, std::string_view lower_clause,
                      const std::vector<std::size_t>& listed) {
  // The claim check takes a contiguous span, so the listed rows are copied out of the table.
  std::vector<RivalNumbers> rivals;
  rivals.reserve(listed.size());
  for (const std::size_t i : listed) rivals.push_back(s.rivals[i]);
  return claims_sector_gap_claim(s.facts, token, lower_clause, rivals) ? Decision::cut
                                                                       : Decision::hide;
}

// The order of tests matters: the driver's own place and "#" numbers leave first, then places
// given to him or held by a race-math role, and only then is a rival looked for. A place reaching
// the rival comparison would be cut when it did not fit.
Decision decide(const Sentence& s, std::size_t start, std::size_t end) {
  const std::string_view token = s.text.substr(start, end - start);
  const char before = start > 0 ? s.text[start - 1] : '\0';
  const bool own_place = before == 'P' && s.own_place == token;
  if (own_place) {
    // The driver's own place can also be read as a rival mention, one that starts at the "P". It
    // then goes on to the rival tests, but with `place_number` false. `start - 1` cannot wrap, as
    // a "P" was found there.
    const bool rival_there =
        std::any_of(s.mentions.begin(), s.mentions.end(),
                    [&](const RivalMention& m) { return m.position == start - 1; });
    if (!rival_there) return Decision::keep;
  }
  if (before == '#') return Decision::keep;
  const std::size_t cstart = clause_start(s.text, start);
  const std::size_t cend = clause_end(s.text, end);
  const bool place_number = before == 'P' && !own_place;
  // Not his place: left for the number check, which cuts it.
  if (place_number && (place_said_as_his_own(s.text.substr(cstart, start - 1 - cstart)) ||
                       place_given_to_him(s.text.substr(end, cend - end))))
    return Decision::keep;
  if (place_number && s.race_math && role_place_with_race_maths(s.facts, token))
    return Decision::keep;
  const std::string lower_clause = base::to_lower(s.text.substr(cstart, cend - cstart));
  const std::optional<std::size_t> named =
      mention_for(s, start, cstart, cend, place_number, lower_clause);
  // With a named rival the list has at least one entry, since the offset came from a mention; the
  // question's list may be empty.
  std::vector<std::size_t> listed;
  if (named) {
    for (const RivalMention& m : s.mentions)
      if (m.position == *named) listed.push_back(m.rival);
  } else {
    listed = s.asked;
  }
  const bool best_clause = text_contains_any(lower_clause, kBestWords);
  const bool sector_clause = text_contains_any(lower_clause, kSectorWords);
  const bool lap_time = token.find(':') != std::string_view::npos;
  const std::optional<double> value = claims_number_value(token);
  const auto any_listed = [&](auto&& test) {
    return std::any_of(listed.begin(), listed.end(),
                       [&](std::size_t i) { return test(s.rivals[i]); });
  };
  // This test and the next dereference `value`, so they may run only after the `!value` returns
  // below.
  const auto has_it = [&](const RivalNumbers& r) {
    return claims_rival_has_number(r, token, *value, sector_clause, best_clause);
  };
  const auto best_only = [&](const RivalNumbers& r) { return only_his_best_lap(r, *value); };
  // A tie made in the clause is strong enough to cut on. A sector or stint label is tested before
  // any value, so the 2 of "sector 2" is not measured against a gap.
  if (named) {
    if (small_number_label_test(s.text, start, token))
      return sector_label(s, token, lower_clause, listed);
    // A token that reads as no number, such as "1.2.3", fails here, while the question-only path
    // below keeps it.
    if (!value) return Decision::cut;
    // This comes before the best-lap test, so a time that one listed rival has is hidden without
    // the mark even if it is only another's best lap.
    if (any_listed(has_it)) return Decision::hide;
    if (lap_time && !best_clause && any_listed(best_only)) return Decision::best_and_hide;
    // Only the first listed rival's `near` flag is looked at, and it turns the cut into a keep.
    if (s.rivals[listed.front()].near) return Decision::keep;
    return Decision::cut;
  }
  // From here the tie comes only from the question. A number that does not fit may be about
  // something else, so it is kept; only a contradicted sector claim still cuts.
  if (listed.empty()) return Decision::keep;
  if (small_number_label_test(s.text, start, token))
    return sector_label(s, token, lower_clause, listed);
  if (!value) return Decision::keep;
  if (lap_time && !best_clause && any_listed(best_only)) return Decision::best_and_hide;
  if (any_listed(has_it)) return Decision::hide;
  return Decision::keep;
}

std::vector<std::size_t> rivals_named_in(const std::vector<RivalNumbers>& rivals,
                                         const Facts& facts, std::string_view text) {
  std::vector<std::size_t> named;
  for (const RivalMention& m : claims_rival_mentions(rivals, facts, text)) named.push_back(m.rival);
  // `unique` drops only neighbouring repeats, so the sort must come first. A rival named twice
  // then gives one index.
  std::sort(named.begin(), named.end());
  named.erase(std::unique(named.begin(), named.end()), named.end());
  return named;
}

}  // namespace

std::optional<std::string> claims_rival_numbers_check(std::string_view sentence,
                                                      std::string_view question,
                                                      const Facts& facts) {
  // The shared pointer is held for the whole call because the `Sentence` below refers into the
  // table.
  const std::shared_ptr<const std::vector<RivalNumbers>> table = claims_rival_table_kept(facts);
  if (table->empty()) return std::string(sentence);
  const std::vector<RivalMention> mentions = claims_rival_mentions(*table, facts, sentence);
  const std::vector<std::size_t> asked = rivals_named_in(*table, facts, question);
  const bool by_meaning = feature_on("s3.ground_by_meaning");
  std::vector<std::size_t> ordinal_offsets;
  if (by_meaning)
    for (const OrdinalPlace& place : claims_ordinal_places(sentence))
      ordinal_offsets.push_back(place.position);
  // The fields are filled by position, so this list must follow their order in the struct.
  const Sentence s{sentence,
                   facts,
                   *table,
                   mentions,
                   asked,
                   ordinal_offsets,
                   facts.empty() ? std::nullopt : fact_text(facts, "class_place"),
                   by_meaning,
                   feature_on("s3.rival_race_math")};
  std::string out;
  // Room for two best marks is only a first guess; the string grows if more is needed.
  out.reserve(sentence.size() + 2 * kBestMark.size());
  for (std::size_t i = 0; i < sentence.size();) {
    // Bytes of accented letters are never ASCII digits, so multi-byte characters are copied whole,
    // byte by byte.
    if (!is_ascii_digit(sentence[i])) {
      out.push_back(sentence[i++]);
      continue;
    }
    const std::size_t end = number_token_end(sentence, i);
    const std::string_view token = sentence.substr(i, end - i);
    switch (decide(s, i, end)) {
      case Decision::cut:
        // One wrong number is enough: the output built so far is dropped.
        return std::nullopt;
      case Decision::keep:
        out.append(token);
        break;
      case Decision::best_and_hide:
        out.append(kBestMark);
        text_mask_digits(token, out);
        break;
      case Decision::hide:
        text_mask_digits(token, out);
        break;
    }
    // Jumping past the whole token gives "1:31.9" one verdict rather than three. `end` is always
    // beyond `i`, so the loop moves on.
    i = end;
  }
  return out;
}

}  // namespace wendivalo::engine
