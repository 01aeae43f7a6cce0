#include "engine/guard/claims/rivals/pass_order.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/claims/claim_words.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {

namespace {

// Pass phrases, looked for in this order. A noun is said of a pass ("great
// pass on Halden", "boa ultrapassagem"), so it is a claim only when the clause
// does not try, plan or forbid one.
enum class PassForm : std::uint8_t { verb, noun };

struct PassPhrase {
  std::string_view text;
  PassForm form = PassForm::verb;
};

constexpr PassPhrase kPassPhrasesEn[] = {{"got by"},
                                         {"passed"},
                                         {"past "},
                                         {"overtook"},
                                         {"overtaken"},
                                         {"got past"},
                                         {"went past"},
                                         {"overtake on", PassForm::noun},
                                         {"pass on", PassForm::noun}};
constexpr PassPhrase kPassPhrasesPt[] = {{"ultrapassamos"},
                                         {"ultrapassou"},
                                         {"passamos"},
                                         {"passou"},
                                         {"ultrapassagem", PassForm::noun}};

// Said of the driver whatever follows; the verbs below are read on their own.
constexpr std::array<std::string_view, 7> kDriverPassedEn = {
    "got him",     "you got by",  "we got by", "you got past",
    "we got past", "you're past", "we're past"};
// Read like "passed": the driver's, unless "you" or "us" follows or it is
// said in the passive.
constexpr std::string_view kPassVerbsEn[] = {"passed", "overtook", "overtaken", "got past",
                                             "went past"};
constexpr std::string_view kPassNounsEn[] = {"pass on", "overtake on"};
constexpr std::string_view kPassiveBeforeEn[] = {"been ", "got ",  "get ",
                                                 "was ",  "were ", "being "};
constexpr std::array<std::string_view, 2> kWePassedPt = {"ultrapassamos", "passamos"};
constexpr std::array<std::string_view, 2> kPassedPt = {"ultrapassou", "passou"};
// After "passou por", "pelo" or "pela": the driver was passed, or it is a
// place on the track and no car at all.
constexpr std::string_view kPassedUsPt[] = {" por você", " por voce", " por nós", " por nos",
                                            " pela gente"};
constexpr std::string_view kThroughPt[] = {" por ", " pelo ", " pela ", " pelos ", " pelas "};
constexpr std::string_view kTrackPlacesPt[] = {"box",    "boxes", "pit",      "pits",  "zebra",
                                               "zebras", "brita", "grama",    "curva", "curvas",
                                               "reta",   "linha", "bandeira", "cima"};
// Whole words of a clause that tries, plans, forbids or penalises a pass
// rather than reporting one.
constexpr std::string_view kNotAPassEn[] = {
    "try",     "trying",  "attempt", "go",      "going",  "gonna", "set",  "line",  "look",
    "looking", "make",    "can",     "could",   "should", "would", "will", "need",  "needs",
    "ready",   "chance",  "if",      "when",    "no",     "don't", "dont", "not",   "avoid",
    "wait",    "careful", "yellow",  "penalty", "use",    "save",  "mode", "button"};
constexpr std::string_view kNotAPassPt[] = {
    "tenta",  "tente",    "tentar",   "tentativa",  "prepara", "prepare", "pode",
    "dá",     "consegue", "chance",   "se",         "quando",  "sem",     "não",
    "nao",    "nada",     "proibido", "proibida",   "evita",   "evite",   "cuidado",
    "espera", "vai",      "amarela",  "penalidade", "punição", "punicao"};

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

// A phrase ending in a blank is a plain substring; any other is found at word
// bounds.
std::optional<std::size_t> find_phrase(std::string_view text, std::string_view phrase,
                                       std::size_t from = 0) {
  if (!phrase.ends_with(' ')) return find_bounded(text, phrase, from);
  const std::size_t at = text.find(phrase, from);
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

bool has_listed_word(std::string_view lower, std::span<const std::string_view> list) {
  for (const std::string_view word : text_words(lower)) {
    if (std::find(list.begin(), list.end(), word) != list.end()) return true;
  }
  return false;
}

// A pass noun reports a pass unless the clause tries, plans or forbids one;
// in English a clause that opens with it is a call ("Pass on the outside").
bool noun_reports_pass(std::string_view lower, std::size_t at, bool portuguese) {
  if (!portuguese && base::trim_white_space(lower.substr(0, at)).empty()) return false;
  return !has_listed_word(lower, portuguese ? std::span<const std::string_view>(kNotAPassPt)
                                            : std::span<const std::string_view>(kNotAPassEn));
}

struct FoundPass {
  std::size_t at = 0;
  std::string_view phrase;
};

std::optional<FoundPass> first_pass_phrase(std::string_view lower, bool portuguese) {
  const std::span<const PassPhrase> phrases = portuguese
                                                  ? std::span<const PassPhrase>(kPassPhrasesPt)
                                                  : std::span<const PassPhrase>(kPassPhrasesEn);
  for (const PassPhrase& phrase : phrases) {
    for (std::optional<std::size_t> at = find_phrase(lower, phrase.text); at;
         at = find_phrase(lower, phrase.text, *at + 1)) {
      if (phrase.form == PassForm::noun && !noun_reports_pass(lower, *at, portuguese)) continue;
      return FoundPass{*at, phrase.text};
    }
  }
  return std::nullopt;
}

// "passed by Halden", "you've been overtaken": a car got by the driver.
bool said_in_passive(std::string_view lower, std::size_t at, std::string_view verb) {
  if (verb != "passed" && verb != "overtaken") return false;
  const std::string_view after = lower.substr(at + verb.size());
  if (after.starts_with(" by ") || after == " by") return true;
  const std::string_view before = lower.substr(0, at);
  return std::any_of(std::begin(kPassiveBeforeEn), std::end(kPassiveBeforeEn),
                     [&](std::string_view word) { return before.ends_with(word); });
}

// "he passed", "she's just got past": the word before the verb, over the
// helping words, is another car's pronoun.
bool said_of_another_car(std::string_view lower, std::size_t at) {
  constexpr std::string_view kHelpers[] = {"has", "have", "had", "just", "already", "'s"};
  constexpr std::string_view kPronouns[] = {"he", "she", "they", "he's", "she's", "they've"};
  std::vector<std::string_view> words = text_words(lower.substr(0, at));
  while (!words.empty() &&
         std::find(std::begin(kHelpers), std::end(kHelpers), words.back()) != std::end(kHelpers))
    words.pop_back();
  return !words.empty() &&
         std::find(std::begin(kPronouns), std::end(kPronouns), words.back()) != std::end(kPronouns);
}

// "you" or "us" somewhere after the phrase: the driver was the one passed.
bool driver_named_after(std::string_view lower, std::size_t end) {
  const std::string_view after = lower.substr(end);
  if (after.find("you") != std::string_view::npos) return true;
  const std::vector<std::string_view> words = text_words(after);
  return std::find(words.begin(), words.end(), "us") != words.end();
}

bool text_starts_with_any(std::string_view text, std::span<const std::string_view> starts) {
  return std::any_of(starts.begin(), starts.end(),
                     [&](std::string_view start) { return text.starts_with(start); });
}

// The word after "por", "pelo", "pela" ... when `after` opens with one.
std::optional<std::string_view> word_after_through(std::string_view after) {
  for (const std::string_view through : kThroughPt) {
    if (!after.starts_with(through)) continue;
    const std::vector<std::string_view> words = text_words(after.substr(through.size()));
    return words.empty() ? std::string_view() : words.front();
  }
  return std::nullopt;
}

bool ascii_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view last_white_space_word(std::string_view line) {
  // A plain ASCII line is read from its end, as split_white_space would cut it.
  if (std::all_of(line.begin(), line.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::size_t end = line.size();
    while (end > 0 && ascii_blank(line[end - 1])) --end;
    if (end == 0) return line;
    std::size_t begin = end;
    while (begin > 0 && !ascii_blank(line[begin - 1])) --begin;
    return line.substr(begin, end - begin);
  }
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

std::optional<NamedCar> named_car(std::string_view clause, const std::vector<PassName>& names) {
  for (const PassName& name : names) {
    if (const std::optional<std::size_t> at = find_bounded(clause, name.text))
      return NamedCar{*at, &name};
  }
  return std::nullopt;
}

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

// `names` are pass_names of the facts, made at the first clause that asks.
ClauseOutcome check_clause(std::string_view clause, std::optional<std::vector<PassName>>& names,
                           const Facts& facts, bool portuguese, bool place_gain_called) {
  const std::string lower = ascii_lower(clause);
  const std::optional<FoundPass> pass = first_pass_phrase(lower, portuguese);
  std::optional<NamedCar> car;
  if (pass) {
    if (!names) names = pass_names(facts);
    car = named_car(clause, *names);
  }
  if (!car || !pass) {
    if (!claims_says_driver_passed(lower, portuguese)) return {};
    return ClauseOutcome{place_gain_called, true, std::nullopt};
  }
  const std::size_t phrase_at = pass->at;
  const std::string_view phrase = pass->phrase;
  const bool ahead = car->name->ahead;
  ClauseOutcome out{true, true, std::nullopt};
  bool driver_passed = false;
  if (phrase_at < car->at) {
    if (!portuguese && said_in_passive(lower, phrase_at, phrase)) {
      out.keep = ahead;  // "passed by Halden": he got by
    } else {
      driver_passed = true;
      out.keep = !ahead;
    }
  } else if (!portuguese && phrase == "passed" &&
             lower.find("you", phrase_at) == std::string::npos) {
    const std::size_t name_end = car->at + car->name->text.size();
    std::string reworded(clause.substr(0, car->at));
    reworded += ahead ? car->name->text + " got by" : "passed " + car->name->text;
    reworded += clause.substr(std::min(clause.size(), std::max(name_end, phrase_at + 6)));
    out.text = std::move(reworded);
    driver_passed = !ahead;
  } else if (phrase.ends_with("mos")) {
    driver_passed = true;
    out.keep = !ahead;
  } else {
    out.keep = ahead;
  }
  if (driver_passed && !place_gain_called) out.keep = false;
  return out;
}

// Whether the text, in ASCII lower case, holds "pass", "past", "overt" or
// "got": the pass phrases and words all do.
bool text_has_pass_letters(std::string_view text) {
  constexpr std::string_view kPassLetters[] = {"pass", "past", "overt", "got"};
  const std::string lower = ascii_lower(text);
  return std::any_of(std::begin(kPassLetters), std::end(kPassLetters),
                     [&](std::string_view part) { return lower.find(part) != std::string::npos; });
}

std::vector<std::string_view> split_at_comma_space(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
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
  return age >= 0 && age <= kPassBackedForS;
}

bool claims_says_driver_passed(std::string_view lower_clause, bool portuguese) {
  if (!portuguese) {
    for (const std::string_view phrase : kDriverPassedEn) {
      if (find_bounded(lower_clause, phrase)) return true;
    }
    for (const std::string_view verb : kPassVerbsEn) {
      for (std::optional<std::size_t> at = find_bounded(lower_clause, verb); at;
           at = find_bounded(lower_clause, verb, *at + 1)) {
        if (driver_named_after(lower_clause, *at + verb.size()) ||
            said_in_passive(lower_clause, *at, verb) || said_of_another_car(lower_clause, *at))
          continue;  // a car got by the driver
        return true;
      }
    }
    for (const std::string_view noun : kPassNounsEn) {
      for (std::optional<std::size_t> at = find_bounded(lower_clause, noun); at;
           at = find_bounded(lower_clause, noun, *at + 1)) {
        if (noun_reports_pass(lower_clause, *at, false) &&
            !driver_named_after(lower_clause, *at + noun.size()))
          return true;
      }
    }
    return false;
  }
  for (const std::string_view phrase : kWePassedPt) {
    if (find_bounded(lower_clause, phrase)) return true;
  }
  for (const std::string_view phrase : kPassedPt) {
    for (std::optional<std::size_t> at = find_bounded(lower_clause, phrase); at;
         at = find_bounded(lower_clause, phrase, *at + 1)) {
      const std::string_view before = lower_clause.substr(0, *at);
      const std::string_view after = lower_clause.substr(*at + phrase.size());
      if (before.ends_with("te ") || before.ends_with("me ") || after.starts_with(" você") ||
          after.starts_with(" voce") || after.starts_with(" a gente") ||
          text_starts_with_any(after, kPassedUsPt)) {
        continue;  // a car got by the driver
      }
      // "Passou pelo Halden" is a pass, "passou pela zebra" none.
      if (const std::optional<std::string_view> place = word_after_through(after)) {
        if (std::find(std::begin(kTrackPlacesPt), std::end(kTrackPlacesPt), *place) !=
            std::end(kTrackPlacesPt))
          continue;
        return true;
      }
      // "Passou o Halden", "você passou", "passou a Ana": the driver did it.
      const bool at_start = base::trim_white_space(before).empty();
      if (at_start || before.ends_with("você ") || before.ends_with("voce ") ||
          after.starts_with(" o ") || after.starts_with(" a ") || after.starts_with(" {")) {
        return true;
      }
    }
  }
  for (std::optional<std::size_t> at = find_bounded(lower_clause, "ultrapassagem"); at;
       at = find_bounded(lower_clause, "ultrapassagem", *at + 1)) {
    if (noun_reports_pass(lower_clause, *at, true)) return true;
  }
  return false;
}

std::optional<std::string> claims_class_pass_check(std::string_view text, const Facts& facts,
                                                   bool portuguese, bool place_gain_called) {
  std::optional<std::vector<PassName>> names;
  bool pass_claim = false;
  // A clause reads as a pass only with one of these in it (every pass word
  // and phrase of both languages holds one); a line with none keeps every
  // clause as it is.
  const bool may_pass = text_has_pass_letters(text);
  std::vector<std::string> sentences;
  for (std::string_view sentence : guard_split_sentences(text)) {
    if (!may_pass) {
      sentences.push_back(text_capitalize_first(sentence));
      continue;
    }
    std::size_t body_end = sentence.size();
    while (body_end > 0 && (sentence[body_end - 1] == '.' || sentence[body_end - 1] == '!' ||
                            sentence[body_end - 1] == '?')) {
      --body_end;
    }
    const std::string_view tail = sentence.substr(body_end);
    std::string kept;
    bool any_kept = false;
    for (const std::string_view clause : split_at_comma_space(sentence.substr(0, body_end))) {
      ClauseOutcome outcome = check_clause(clause, names, facts, portuguese, place_gain_called);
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
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(sentence, lower_buffer, lower_spill);
  if (!text_contains_any(lower, phrases.passed)) return false;
  const auto names_in = [&](std::string_view text) {
    std::vector<std::string_view> found;
    const std::vector<std::string_view> words = split_alnum_words(text);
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
  return std::none_of(named.begin(), named.end(), [&](std::string_view name) {
    return std::find(called.begin(), called.end(), name) != called.end();
  });
}

}  // namespace wendivalo::engine
