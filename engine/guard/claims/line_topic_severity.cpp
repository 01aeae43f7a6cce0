#include "engine/guard/claims/line_topic_severity.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii_case.h"
#include "base/numbers.h"
#include "base/unicode.h"
#include "engine/guard/claims/check_in_sentences.h"
#include "engine/guard/claims/claim_kinds.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/clauses.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"

namespace wendivalo::engine {

namespace {

// Tested as contained in the lower-cased line with one blank added at each
// end, so " tc " also matches at the start or the end of the line.
constexpr std::string_view kCornerWords[] = {
    "turn ", "corner", "chicane",  "hairpin", "braking",         "brake point", "apex",
    "curva", "grampo", "frenagem", "freia ",  "ponto de freada", "tangência",
};
constexpr std::string_view kCarSettingWords[] = {
    "traction control", " tc ",          "tc ",        "abs",
    "brake bias",       "bias",          "engine map", "controle de tração",
    "balanço de freio", "mapa do motor",
};
constexpr std::string_view kPaceWords[] = {"pace", "ritmo", "fastest in class",
                                           "mais rápido da classe"};
constexpr std::string_view kRaceInfoWords[] = {
    "penalty",         "track limits",     "minutes left", "laps left",      "yellow",  "punição",
    "limite de pista", "limites de pista", "minutos",      "voltas pro fim", "amarela",
};
constexpr std::string_view kStrategyWords[] = {
    "undercut", "overcut", "stint", "pit window", "stop", "energy", "janela", "parada", "energia"};
constexpr std::string_view kHeavyWords[] = {"heavy", "severe", "major", "big hit", "strong",
                                            "pesad", "grave",  "sério", "serio",   "forte"};
constexpr std::string_view kPenaltyWords[] = {"penalty", "punição", "punicao"};
constexpr std::string_view kPenaltyLiveWords[] = {
    "serve",      "cumpr",          "now",         "agora",         "owe",
    "deve",       "still",          "ainda",       "disqualif",     "desclassific",
    "black flag", "bandeira preta", "this lap",    "essa volta",    "box",
    "limiter",    "limitador",      "stop-and-go", "drive-through",
};
constexpr std::string_view kPenaltyServedWords[] = {"served", "cumprida", "cumprido"};
constexpr std::string_view kLimiterWords[] = {"box, limiter", "box, limitador",   "box. limiter",
                                              "limiter on",   "limitador ligado", "box, stop"};
constexpr std::string_view kUrgentWords[] = {
    "puncture",      "flat tyre",   "furado",      "furo",       "drive-through",
    "drive through", "stop and go", "stop-and-go", "black flag", "bandeira preta",
};
constexpr std::string_view kPlaceChangeWords[] = {"perdemos", "lost ",    "down to", "caímos",
                                                  "subimos",  "ganhamos", "up to"};
constexpr std::string_view kPlaceWords[] = {"posi", "places"};
constexpr std::string_view kRuleWords[] = {
    "penalty",          "punição",  "track limit", "limite de pista",
    "limites de pista", "puncture", "furad"};

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool ascii_letter_or_digit(char c) {
  return ascii_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A digit, ":", two digits and a fifth character that is not ":" ("1:23.4",
// not "12:34:56"); a time that ends the text does not count.
bool text_has_lap_time(std::string_view text) {
  for (std::size_t i = 0; i + 5 <= text.size(); ++i)
    if (ascii_digit(text[i]) && text[i + 1] == ':' && ascii_digit(text[i + 2]) &&
        ascii_digit(text[i + 3]) && text[i + 4] != ':')
      return true;
  return false;
}

// A "p" and a digit at the start or after a character that is neither an
// ASCII letter nor a digit, or a place word.
bool lower_names_place(const PhraseSearchText& prepared) {
  const std::string_view lower = prepared.text;
  for (std::size_t i = 0; i + 1 < lower.size(); ++i)
    if (lower[i] == 'p' && ascii_digit(lower[i + 1]) &&
        (i == 0 || !ascii_letter_or_digit(lower[i - 1])))
      return true;
  return text_contains_any(prepared, kPlaceWords);
}

bool lower_speaks_of_place_change(const PhraseSearchText& lower, const PhraseBook& book) {
  return text_contains_any(lower, book.gained) || text_contains_any(lower, book.lost) ||
         text_contains_any(lower, book.passed) || text_contains_any(lower, kPlaceChangeWords);
}

// Whether the gap, read with "." or "," as decimal point, is at most a second.
bool gap_within_a_second(const ClaimGapSide& gap) {
  std::string number = gap.number;
  std::replace(number.begin(), number.end(), ',', '.');
  const std::optional<double> value = base::parse_finite_double(number);
  return value && *value <= 1.0;
}

}  // namespace

TopicSeverity line_topic_severity(std::string_view text, bool portuguese,
                                  std::span<const TopicSeverity> given) {
  return line_topic_severity(text, portuguese, given, claim_kinds_and_first_gap(text, portuguese));
}

TopicSeverity line_topic_severity(std::string_view text, bool portuguese,
                                  std::span<const TopicSeverity> given, TextClaimKinds claims) {
  const PhraseBook& book = phrase_book_for(portuguese);
  std::vector<Topic> topics;
  topics.reserve(16);  // the given topics, the kinds' and the line's own, each few
  for (const TopicSeverity& record : given)
    topics.insert(topics.end(), record.topics.begin(), record.topics.end());
  // The gap claim is the first clause's that holds one.
  for (const LineClaimKind kind : claims.kinds) topics.push_back(kind_topic(kind));

  // A plain ASCII line is lowered once, on the stack when it fits: its full
  // lower case is the same text.
  const bool ascii = base::is_ascii(text);
  std::array<char, 256> padded_buffer;
  std::string padded_spill;
  std::string_view padded;
  if (ascii && text.size() + 2 <= padded_buffer.size()) {
    padded_buffer[0] = ' ';
    base::ascii_lower_bytes(text.data(), text.size(), padded_buffer.data() + 1);
    padded_buffer[text.size() + 1] = ' ';
    padded = std::string_view(padded_buffer.data(), text.size() + 2);
  } else {
    padded_spill.reserve(text.size() + 2);
    padded_spill += ' ';
    padded_spill += lowercase_same_length(text);
    padded_spill += ' ';
    padded = padded_spill;
  }
  const PhraseSearchText padded_search = phrase_search_text(padded);
  // The padded text's pairs hold every pair of the inner one: they rule out
  // no phrase the inner text holds.
  const PhraseSearchText lower{padded.substr(1, padded.size() - 2), padded_search.pairs};
  auto has = [&](std::span<const std::string_view> phrases) {
    return text_contains_any(padded_search, phrases);
  };

  const bool damage = has(book.damage);
  if (has(kCornerWords)) topics.push_back(Topic::corners);
  if (has(kCarSettingWords) || damage) topics.push_back(Topic::car);
  if (has(kPaceWords) || text_has_lap_time(text) || has(book.personal_best))
    topics.push_back(Topic::pace);
  // Lower-cased in full once for the final-lap and box tests.
  std::string full_spill;
  const std::string_view full_lower = ascii ? lower.text : (full_spill = base::to_lower(text));
  if (has(kRaceInfoWords) || lower_means_final_lap(book, full_lower))
    topics.push_back(Topic::race_info);
  if (has(kStrategyWords) || has(book.stay_out) || has(book.pits_open))
    topics.push_back(Topic::strategy);

  const bool finish = text_contains_any(lower, book.finish);
  const bool heavy = damage && has(kHeavyWords);
  const bool fight = text_contains_any(lower, book.attack) || text_contains_any(lower, book.defend);
  const std::optional<ClaimGapSide> gap = std::move(claims.first_gap);
  const bool check_in_only = text_checks_on_driver(text, portuguese) && !fight && !gap.has_value();

  if (finish) topics.push_back(Topic::race_info);
  if (check_in_only || heavy) topics.push_back(Topic::car);
  std::sort(topics.begin(), topics.end());
  topics.erase(std::unique(topics.begin(), topics.end()), topics.end());

  const bool important =
      check_in_only || (has(kPenaltyWords) && has(kPenaltyLiveWords) && !has(kPenaltyServedWords));

  std::uint8_t severity = 1;
  if (advice_lower_calls_box(full_lower, book) || has(kLimiterWords) || has(book.must_stop) ||
      has(kUrgentWords) || heavy || finish || important)
    severity = 3;
  else if (topics.empty() && advice_move_praise(text, book))
    severity = 0;
  else if (lower_speaks_of_place_change(lower, book) && lower_names_place(lower))
    severity = 2;
  else if (gap && gap_within_a_second(*gap))
    severity = 2;
  else if (fight || damage || text_contains_any(lower, kRuleWords))
    severity = 2;

  bool outside = false;
  for (const TopicSeverity& record : given) {
    if (record.outside)
      outside = true;
    else
      severity = std::max(severity, record.severity);
  }
  return TopicSeverity{std::move(topics), outside, severity};
}

}  // namespace wendivalo::engine
