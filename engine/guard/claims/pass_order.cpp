/*
 * Holds radio text about overtaking against what the facts and earlier calls say.
 * claims_class_pass_check cuts the text into sentences and clauses, and check_clause looks in each
 * for a car and a pass phrase; their order tells who passed whom, and the car's present side tells
 * whether that can be true. Clauses that fail are dropped, some are reworded, and the rest is
 * joined again. claims_pass_names_check is a separate test that compares surnames with those in
 * recent pass calls.
 */
#include "engine/guard/claims/pass_order.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/claims/car_class_words.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {

namespace {

constexpr std::array<std::string_view, 3> kPassPhrasesEn = {"got by", "passed", "past "};
// The longer verbs stand before the shorter ones they contain: searching "ultrapassou" for
// "passou" would hit at offset 5, in the middle of the word.
constexpr std::array<std::string_view, 4> kPassPhrasesPt = {"ultrapassamos", "ultrapassou",
                                                            "passamos", "passou"};

// Said of the driver whatever follows; "passed" is handled on its own.
constexpr std::array<std::string_view, 7> kDriverPassedEn = {
    "got him",     "you got by",  "we got by", "you got past",
    "we got past", "you're past", "we're past"};
constexpr std::array<std::string_view, 2> kWePassedPt = {"ultrapassamos", "passamos"};
constexpr std::array<std::string_view, 2> kPassedPt = {"ultrapassou", "passou"};

struct PassName {
  std::string text;
  bool ahead = false;
};

// The first occurrence of `word` in `text` with no letter or digit right
// before or after it.
std::optional<std::size_t> find_bounded(std::string_view text, std::string_view word,
                                        std::size_t from = 0) {
  if (word.empty()) return std::nullopt;
  for (std::size_t at = text.find(word, from); at != std::string_view::npos;
       at = text.find(word, at + 1)) {
    if (!alphanumeric_before(text, at) && !alphanumeric_at(text, at + word.size())) return at;
  }
  return std::nullopt;
}

std::string_view last_white_space_word(std::string_view line) {
  const std::vector<std::string_view> words = base::split_white_space(line);
  return words.empty() ? line : words.back();
}

std::vector<std::string_view> fact_lines(const Facts& facts, std::string_view key) {
  std::vector<std::string_view> lines;
  const std::optional<std::string_view> value = fact_text(facts, key);
  if (!value) return lines;
  std::string_view rest = *value;
  while (true) {
    const std::size_t end = rest.find('\n');
    lines.push_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest = rest.substr(end + 1);
  }
  return lines;
}

// The two placeholders come first with a fixed side. A rival counts as ahead only if its whole
// line also stands in `class_ahead`; when two rivals share a surname, the first line decides.
std::vector<PassName> pass_names(const Facts& facts) {
  std::vector<PassName> names = {{"{driver_ahead}", true}, {"{driver_behind}", false}};
  const std::vector<std::string_view> ahead = fact_lines(facts, "class_ahead");
  for (const std::string_view line : fact_lines(facts, "rivals")) {
    const std::string_view surname = last_white_space_word(line);
    // A blank line would name a car everywhere.
    if (surname.empty()) continue;
    if (std::any_of(names.begin(), names.end(),
                    [&](const PassName& n) { return n.text == surname; }))
      continue;
    names.push_back(
        {std::string(surname), std::find(ahead.begin(), ahead.end(), line) != ahead.end()});
  }
  return names;
}

struct NamedCar {
  std::size_t at = 0;
  const PassName* name = nullptr;
};

// The order of `names` decides, not the order in the clause, and the match is case-sensitive. The
// result points into `names`, which must stay alive and unchanged while it is used.
std::optional<NamedCar> named_car(std::string_view clause, const std::vector<PassName>& names) {
  for (const PassName& name : names) {
    if (const std::optional<std::size_t> at = find_bounded(clause, name.text))
      return NamedCar{*at, &name};
  }
  return std::nullopt;
}

// Changes ASCII letters only, which keeps the byte length, so an offset found in the result also
// holds in the original clause. check_clause relies on this when it cuts.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// What the clause check decides; `text` holds a reworded clause.
struct ClauseOutcome {
  bool keep = true;
  bool pass_claim = false;
  std::optional<std::string> text;
};

// `ahead` describes the order after the pass: a car the driver has passed cannot be ahead, and a
// car that passed the driver must be.
ClauseOutcome check_clause(std::string_view clause, const std::vector<PassName>& names,
                           bool portuguese, bool place_gain_called) {
  const std::string lower = ascii_lower(clause);
  const std::span<const std::string_view> phrases =
      portuguese ? std::span<const std::string_view>(kPassPhrasesPt)
                 : std::span<const std::string_view>(kPassPhrasesEn);
  std::optional<std::size_t> phrase_at;
  std::string_view phrase;
  for (const std::string_view p : phrases) {
    if (const std::size_t at = lower.find(p); at != std::string::npos) {
      phrase_at = at;
      phrase = p;
      break;
    }
  }
  const std::optional<NamedCar> car = named_car(clause, names);
  if (!car || !phrase_at) {
    // Without both a car and a phrase the order cannot be checked, so a clause such as "we got by"
    // stands or falls with the recent place gain alone.
    if (!claims_says_driver_passed(lower, portuguese)) return {};
    return ClauseOutcome{place_gain_called, true, std::nullopt};
  }
  const bool ahead = car->name->ahead;
  ClauseOutcome out{true, true, std::nullopt};
  bool driver_passed = false;
  if (*phrase_at < car->at) {
    driver_passed = true;
    out.keep = !ahead;
  } else if (!portuguese && phrase == "passed" &&
             lower.find("you", *phrase_at) == std::string::npos) {
    // With the name first and no "you" after it, "passed" can be read either way, so the side
    // decides. "Dahl passed on the straight" becomes "Dahl got by on the straight" when he is
    // ahead and "passed Dahl on the straight" when he is not. Words between the name and "passed"
    // are lost.
    const std::size_t name_end = car->at + car->name->text.size();
    std::string reworded(clause.substr(0, car->at));
    reworded += ahead ? car->name->text + " got by" : "passed " + car->name->text;
    reworded += clause.substr(std::min(clause.size(), std::max(name_end, *phrase_at + 6)));
    out.text = std::move(reworded);
    driver_passed = !ahead;
  } else if (phrase.ends_with("mos")) {
    // The "we passed" forms credit the driver even when the name comes first.
    driver_passed = true;
    out.keep = !ahead;
  } else {
    // "Dahl passed you" can only hold if Dahl is now ahead.
    out.keep = ahead;
  }
  // Runs after the branches because the rewording can turn the clause into a pass by the driver,
  // which needs the place gain too.
  if (driver_passed && !place_gain_called) out.keep = false;
  return out;
}

std::vector<std::string_view> split_at_comma_space(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
    // The space is required, so a decimal such as "1,4" stays whole.
    const std::size_t at = text.find(", ");
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text = text.substr(at + 2);
  }
  return parts;
}

}  // namespace

bool claims_place_gain_called(const std::optional<MoveCall>& last_move_call, double now_s) {
  if (!last_move_call || !last_move_call->gained) return false;
  const double age = now_s - last_move_call->t_s;
  // A call stamped later than `now_s` gives a negative age and backs nothing; an age of exactly
  // kPassBackedForS still counts.
  return age >= 0 && age <= kPassBackedForS;
}

bool claims_says_driver_passed(std::string_view lower_clause, bool portuguese) {
  if (!portuguese) {
    for (const std::string_view phrase : kDriverPassedEn) {
      if (find_bounded(lower_clause, phrase)) return true;
    }
    // "passed" with "you" after it is a car that got by the driver.
    const std::optional<std::size_t> at = find_bounded(lower_clause, "passed");
    return at && lower_clause.find("you", *at) == std::string_view::npos;
  }
  for (const std::string_view phrase : kWePassedPt) {
    if (find_bounded(lower_clause, phrase)) return true;
  }
  for (const std::string_view phrase : kPassedPt) {
    for (std::optional<std::size_t> at = find_bounded(lower_clause, phrase); at;
         at = find_bounded(lower_clause, phrase, *at + 1)) {
      // The exclusions must be tried before the test below: "passou a gente" also has " a " after
      // the verb and would count as the driver's pass.
      const std::string_view before = lower_clause.substr(0, *at);
      const std::string_view after = lower_clause.substr(*at + phrase.size());
      if (before.ends_with("te ") || before.ends_with("me ") || after.starts_with(" você") ||
          after.starts_with(" voce") || after.starts_with(" a gente")) {
        continue;  // a car got by the driver
      }
      // "Passou o Halden", "você passou", "passou a Ana": the driver did it.
      const bool at_start = base::trim_white_space(before).empty();
      if (at_start || before.ends_with("você ") || before.ends_with("voce ") ||
          after.starts_with(" o ") || after.starts_with(" a ") || after.starts_with(" {")) {
        return true;
      }
    }
  }
  return false;
}

std::optional<std::string> claims_class_pass_check(std::string_view text, const Facts& facts,
                                                   bool portuguese, bool place_gain_called) {
  const std::vector<PassName> names = pass_names(facts);
  bool pass_claim = false;
  std::vector<std::string> sentences;
  for (std::string_view sentence : guard_split_sentences(text)) {
    // The end marks are set aside so they survive when the last clause goes. With Dahl ahead, "Box
    // now, you passed Dahl." becomes "Box now."
    std::size_t body_end = sentence.size();
    while (body_end > 0 && (sentence[body_end - 1] == '.' || sentence[body_end - 1] == '!' ||
                            sentence[body_end - 1] == '?')) {
      --body_end;
    }
    const std::string_view tail = sentence.substr(body_end);
    std::string kept;
    bool any_kept = false;
    for (const std::string_view clause : split_at_comma_space(sentence.substr(0, body_end))) {
      ClauseOutcome outcome = check_clause(clause, names, portuguese, place_gain_called);
      // Noted before the clause can be skipped, since a dropped claim is what turns an empty
      // result into nullopt; empty text without a claim comes back as an empty string.
      pass_claim = pass_claim || outcome.pass_claim;
      if (!outcome.keep) continue;
      if (any_kept) kept += ", ";
      kept += outcome.text ? *outcome.text : std::string(clause);
      any_kept = true;
    }
    if (!any_kept) continue;
    kept += tail;
    sentences.push_back(text_capitalize_first(kept));
  }
  std::string joined;
  for (const std::string& s : sentences) {
    if (!joined.empty()) joined += ' ';
    joined += s;
  }
  if (pass_claim && base::trim_white_space(joined).empty()) return std::nullopt;
  return joined;
}

bool claims_pass_names_check(std::string_view sentence,
                             std::span<const std::string> recent_pass_calls,
                             std::span<const std::string> driver_surnames,
                             const PhraseBook& phrases) {
  const std::string lower = base::to_lower(sentence);
  if (!text_contains_any(lower, phrases.passed)) return false;
  const auto names_in = [&](std::string_view text) {
    std::vector<std::string_view> found;
    const std::vector<std::string_view> words = split_alnum_words(text);
    // The surnames must come in lower case, as they are compared exactly with lower-cased words.
    // The views point into `driver_surnames`, so they outlast the temporary copy of a call.
    for (const std::string& surname : driver_surnames) {
      if (std::find(words.begin(), words.end(), surname) != words.end()) found.push_back(surname);
    }
    return found;
  };
  const std::vector<std::string_view> named = names_in(lower);
  if (named.empty()) return false;
  std::vector<std::string_view> called;
  for (const std::string& call : recent_pass_calls) {
    for (const std::string_view name : names_in(base::to_lower(call))) called.push_back(name);
  }
  if (called.empty()) return false;
  // One shared name is enough for false: "Passed Dahl and Halden" gives false when a recent call
  // names Dahl alone.
  return std::none_of(named.begin(), named.end(), [&](std::string_view name) {
    return std::find(called.begin(), called.end(), name) != called.end();
  });
}

}  // namespace wendivalo::engine
