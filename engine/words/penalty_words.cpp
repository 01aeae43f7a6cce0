/*
 * Turns a penalty or warning record into radio text by matching its kind and reason against known
 * wordings. Phrases are built as a WordsPair, English first and Portuguese second, and the
 * language is picked at the end. The sentence functions then take a finished phrase and look at
 * how it begins, so the openings made by penalty_kind and the prefixes tested further down must
 * change together. An unknown kind or reason is not an error: it gives a general phrase or drops
 * the reason.
 */
#include "engine/words/penalty_words.h"

#include "base/unicode.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/words/words_conventions.h"

namespace wendivalo::engine {

namespace {

// The kind is compared exactly, and the seconds matter only for time penalties and stop-and-goes.
// Only the fallback carries an article, which owed_english and words_penalty_line rely on to tell
// it from the named kinds.
WordsPair penalty_kind(std::string_view kind, double seconds) {
  const bool timed = seconds > 0;  // NaN is not a time
  if (penalty_kind_is_time(kind)) {
    if (!timed) return {"time penalty", "punição de tempo"};
    const std::string s = words_number0(seconds);
    return {s + "-second time penalty", "punição de " + s + " segundos"};
  }
  if (kind == "Stop/Go") {
    if (!timed) return {"stop-and-go", "stop-and-go"};
    const std::string s = words_number0(seconds);
    return {s + "-second stop-and-go", "stop-and-go de " + s + " segundos"};
  }
  if (kind == "Drive Thru") return {"drive-through", "drive-through"};
  return {"a penalty", "uma punição"};
}

// Tested in order: pit-lane speeding must win over plain speeding, and a
// safety car over anything later.
std::optional<WordsPair> penalty_reason(std::string_view reason_text) {
  const std::string reason = base::to_lower(reason_text);
  // Two separate calls, because a list inside one call is met by any one of its entries, while
  // here both words are required.
  if (text_contains_any(reason, {"pit"}) && text_contains_any(reason, {"speed"}))
    return WordsPair{"pit-lane speeding", "velocidade no pit"};
  if (text_contains_any(reason, {"speed"})) return WordsPair{"speeding", "excesso de velocidade"};
  if (text_contains_any(reason, {"track limits", "cut"}))
    return WordsPair{"track limits", "limite de pista"};
  if (text_contains_any(reason, {"false start", "jump"}))
    return WordsPair{"a jump start", "largada queimada"};
  if (text_contains_any(reason, {"yellow", "safety car", "caution"}))
    return WordsPair{"passing under yellow", "ultrapassagem na amarela"};
  if (text_contains_any(reason, {"blue"}))
    return WordsPair{"ignoring blue flags", "ignorar bandeira azul"};
  if (text_contains_any(reason, {"collision"}))
    return WordsPair{"causing a collision", "causar uma colisão"};
  if (text_contains_any(reason, {"blocking"})) return WordsPair{"blocking", "bloqueio"};
  if (text_contains_any(reason, {"too slow"}))
    return WordsPair{"driving too slow", "andar devagar demais"};
  // With the switch off this reason counts as unknown, and the phrase is said without a "for"
  // part.
  if (text_contains_any(reason, {"under red"}) && feature_on("s1.before_green"))
    return WordsPair{"leaving the pits under red", "sair do box no vermelho"};
  return std::nullopt;
}

// Kept apart from penalty_reason because the sets and wordings differ: pit-lane speeding must
// appear as one phrase here, plain speeding is not known, and a yellow is "ignoring yellow flags"
// instead of "passing under yellow".
std::optional<WordsPair> warning_reason(std::string_view reason_text) {
  const std::string reason = base::to_lower(reason_text);
  if (text_contains_any(reason,
                      {"cutting", "track limits", "ran wide", "running wide", "wall riding"}))
    return WordsPair{"track limits", "limite de pista"};
  if (text_contains_any(reason, {"pit lane speeding"}))
    return WordsPair{"pit-lane speeding", "velocidade no pit"};
  if (text_contains_any(reason, {"blue"}))
    return WordsPair{"ignoring blue flags", "ignorar bandeira azul"};
  if (text_contains_any(reason, {"yellow"}))
    return WordsPair{"ignoring yellow flags", "ignorar bandeira amarela"};
  if (text_contains_any(reason, {"collision"})) return WordsPair{"a collision", "uma colisão"};
  if (text_contains_any(reason, {"blocking"})) return WordsPair{"blocking", "bloqueio"};
  return std::nullopt;
}

// What the driver still owes, in English: "a penalty ..." stands alone, any
// other phrase takes "the".
std::string owed_english(std::string_view phrase) {
  // "a penalty for blocking" is kept as it is, while "drive-through" becomes "the drive-through".
  if (phrase.starts_with("a penalty")) return std::string(phrase);
  return "the " + std::string(phrase);
}

}  // namespace

bool penalty_kind_is_time(std::string_view kind) {
  // Exact and case-sensitive: "time" is not a time penalty and would be worded by the fallback.
  return kind == "Time" || kind == "Time Penalty";
}

std::string words_penalty(bool language_pt, std::string_view kind, double seconds,
                          std::string_view reason) {
  WordsPair phrase = penalty_kind(kind, seconds);
  // Both languages get the reason together, so the pair stays in step. "Stop/Go" with 10 seconds
  // and "Blocking" gives "10-second stop-and-go for blocking" and "stop-and-go de 10 segundos por
  // bloqueio".
  if (const auto words = penalty_reason(reason)) {
    phrase.first += " for " + words->first;
    phrase.second += " por " + words->second;
  }
  return words_pick(language_pt, std::move(phrase));
}

std::string words_penalty_line(bool language_pt, std::string_view phrase) {
  const std::string text(phrase);
  if (language_pt) {
    static constexpr std::string_view kArticle = "uma punição";
    // size() and substr both count bytes, so the cut falls right behind the matched article phrase
    // despite its accented letters. "uma punição por bloqueio" becomes "Punição por bloqueio."
    if (phrase.starts_with(kArticle)) return "Punição" + text.substr(kArticle.size()) + ".";
    if (phrase.starts_with("punição")) return words_capitalize(phrase) + ".";
    // Reached by phrases that do not begin with the word for penalty: "drive-through" becomes
    // "Punição, drive-through."
    return "Punição, " + text + ".";
  }
  static constexpr std::string_view kArticle = "a penalty";
  if (phrase.starts_with(kArticle)) return "Penalty" + text.substr(kArticle.size()) + ".";
  // Here the word may stand anywhere, since English puts the figure first: "5-second time penalty"
  // needs no second "Penalty" in front, but "drive-through" does.
  if (text_contains_any(phrase, {"penalty"})) return words_capitalize(phrase) + ".";
  return "Penalty, " + text + ".";
}

std::string words_penalty_owed(bool language_pt, std::optional<std::string_view> phrase) {
  if (!phrase)
    return words_pick(language_pt, "Penalty still to serve.", "Punição ainda pra cumprir.");
  // The Portuguese phrase is quoted without adding an article; only the English one goes through
  // owed_english.
  if (language_pt) return "Você ainda tem " + std::string(*phrase) + " pra cumprir.";
  return "You still owe " + owed_english(*phrase) + ".";
}

std::string words_penalty_not_served(bool language_pt, std::optional<std::string_view> phrase) {
  if (!phrase)
    return words_pick(language_pt, "Penalty not served, it's still there.",
                      "Punição não cumprida, continua valendo.");
  if (language_pt) return "Você saiu sem cumprir, ainda tem " + std::string(*phrase) + ".";
  return "Penalty not served, you still owe " + owed_english(*phrase) + ".";
}

std::string words_penalty_time_added(bool language_pt, double seconds) {
  const std::string s = words_number0(seconds);
  return words_pick(language_pt, "Penalty not served. " + s + " seconds added to our time.",
                    "Punição não cumprida. " + s + " segundos somados ao nosso tempo.");
}

std::string words_warning(bool language_pt, std::string_view reason, std::uint8_t count) {
  const std::optional<WordsPair> words = warning_reason(reason);
  std::string head = language_pt ? "Aviso" : "Warning";
  // The head stays without a full stop, because the count may still run on from it.
  if (words) head += language_pt ? " por " + words->second : " for " + words->first;
  // Counts 0 and 1 both end here, so a first warning and an unset count sound the same.
  if (count < 2) return head + ".";
  // Portuguese says the count in digits, English through words_count. For a third warning the
  // switch decides between "Warning for track limits, that's three." and "Warning for track
  // limits. That's three."
  const std::string n = std::to_string(count);
  // With the switch on the count runs on from the reason: "..., that's three."
  if (feature_on("s1.warning_said"))
    return head +
           words_pick(language_pt, ", that's " + words_count(count) + ".", ", " + n + " no total.");
  return head + "." +
         words_pick(language_pt, " That's " + words_count(count) + ".", " " + n + " no total.");
}

}  // namespace wendivalo::engine
