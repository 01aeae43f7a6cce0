/*
 * Checks a sentence of TC advice against the `tc_way` fact and gives a ready sentence to say
 * instead when the two disagree. It first settles whether the sentence is about TC at all, with
 * the context as a help, then reduces it to three signs: down, up and keep. The fact decides which
 * signs are a conflict: "up" objects to keeping or lowering, "top" to a move either way. Two
 * feature switches widen the phrases that are recognised, and no result means that the sentence
 * may stand.
 */
#include "engine/guard/claims/car/tc_direction.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_words.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

// A sentence that names one of these is not taken as TC advice on the strength of its context,
// only when it names TC itself.
constexpr std::string_view kOtherControls[] = {
    "abs",  "acelerador", "throttle", "freio", "brake", "pressão", "pressure", "asa",
    "wing", "bias",       "balanço",  "barra", "mapa",  "map",     "pé"};
constexpr std::string_view kClickWords[] = {"clique", "click"};
constexpr std::string_view kWheelspinWords[] = {"patina", "patinad", "wheelspin", "spinning",
                                                "spin"};
constexpr std::string_view kDownWords[] = {"diminu",   "abaix",    "baixa",        "reduz",
                                           "tira um",  "menos tc", "lower",        "reduce",
                                           "decrease", "less tc",  "turn it down", " down"};
// The space before "up" keeps words such as "setup" from counting as a raise; " down" in the list
// above works the same way.
constexpr std::string_view kUpWords[] = {"aument",  "sobe",  "subir",    " up",    "acima",
                                         "mais tc", "raise", "increase", "more tc"};
constexpr std::string_view kDownPhrasings[] = {"recua um",
                                               "recuar um",
                                               "recue um",
                                               "recua o tc",
                                               "recuar o tc",
                                               "tirar um",
                                               "tire um",
                                               "clique a menos",
                                               "desce um",
                                               "descer um",
                                               "desça um",
                                               "volta um clique",
                                               "voltar um clique",
                                               "clique pra trás",
                                               "-1 clique",
                                               "menos controle de tração",
                                               "back off a click",
                                               "back off one click",
                                               "back the tc off",
                                               "back off the tc",
                                               "take a click off",
                                               "take a click out",
                                               "take one click off",
                                               "one click less",
                                               "a click less",
                                               "drop a click",
                                               "drop one click",
                                               "drop the tc",
                                               "one click back",
                                               "a click back",
                                               "-1 click",
                                               "dial it back",
                                               "dial the tc back",
                                               "less traction control"};
constexpr std::string_view kUpPhrasings[] = {
    "clique a mais",           "+1 clique",    "põe mais um", "coloca mais um",
    "mais controle de tração", "add tc",       "add a click", "add one click",
    "one click more",          "a click more", "click more",  "+1 click",
    "more traction control"};
// Several of these contain a raising word, as "não sobe" contains "sobe", so a match has to cancel
// the up sign as well.
constexpr std::string_view kRefusalsToRaise[] = {
    "não sobe",         "não suba",    "não aument",      "não precisa subir",
    "nem sobe",         "don't raise", "do not raise",    "don't increase",
    "no need to raise", "don't go up", "don't turn it up"};
constexpr std::string_view kKeepOrHigh[] = {
    "tc tá bom",         "tc ta bom",          "tc está bom",    "tc tá ok",
    "tc tá certo",       "tc está certo",      "tc tá ideal",    "tc está ideal",
    "tc tá no ponto",    "tc tá ótimo",        "deixa o tc",     "mantém o tc",
    "mantenha o tc",     "não mexe no tc",     "não mexa no tc", "tc tá alto",
    "tc ta alto",        "tc está alto",       "tc já tá alto",  "tc já está alto",
    "tc é alto",         "tc alto demais",     "tc muito alto",  "tc demais",
    "muito tc",          "tc is fine",         "tc's fine",      "tc is good",
    "tc's good",         "tc is right",        "tc's right",     "keep the tc",
    "leave the tc",      "don't touch the tc", "tc is high",     "tc's high",
    "tc is too high",    "tc's too high",      "tc too high",    "tc is already high",
    "tc's already high", "too much tc"};
// Too general to be looked for anywhere in a sentence, these count only at its start.
constexpr std::string_view kKeepOpenings[] = {
    "tá bom",     "está bom", "tá ideal",  "está ideal", "tá certo", "deixa assim",
    "deixa como", "mantém",   "it's fine", "it's good",  "leave it", "keep it"};

// The sentence without its numbers and placeholders, so "tc 7 tá bom" reads
// as the keep phrase it is.
std::string without_numbers_and_placeholders(std::string_view lower) {
  std::string cleaned;
  for (const std::string_view piece : base::split_white_space(lower)) {
    // One digit or opening brace drops the whole piece: "tc 7 tá bom" becomes "tc tá bom", and "-1
    // clique" becomes "clique".
    const bool skip = std::any_of(piece.begin(), piece.end(),
                                  [](char c) { return (c >= '0' && c <= '9') || c == '{'; });
    if (skip) continue;
    if (!cleaned.empty()) cleaned += ' ';
    cleaned += piece;
  }
  return cleaned;
}

// The order matters. TC named in the sentence settles it, then another control rules it out, and
// only then may the context supply TC: after a question about TC, "one click up" counts but "one
// click more brake" does not. With TC named in neither, a click counts only if the sentence or its
// context speaks of wheelspin.
bool is_tc_advice(std::string_view lower, std::string_view lower_context) {
  if (claims_mentions_tc(lower)) return true;
  if (claims_names_listed(lower, kOtherControls)) return false;
  if (claims_mentions_tc(lower_context)) return true;
  if (!text_contains_any(lower, kClickWords)) return false;
  return text_contains_any(lower, kWheelspinWords) ||
         text_contains_any(lower_context, kWheelspinWords);
}

}  // namespace

// The text must be lower-cased already. "tc" has to be a whole word, as it also occurs inside
// "watch", while "tração" counts wherever it stands.
bool claims_mentions_tc(std::string_view text) {
  const std::vector<std::string_view> words = claims_text_words(text);
  return std::find(words.begin(), words.end(), "tc") != words.end() ||
         text_contains_any(
             text, {"controle de tração", "controle de tracao", "traction control", "tração"});
}

std::optional<std::string> claims_tc_direction_check(std::string_view sentence,
                                                     std::string_view context, const Facts& facts,
                                                     bool portuguese) {
  const std::optional<std::string_view> way = fact_text(facts, "tc_way");
  if (!way) return std::nullopt;
  // The buffer and the spill string are declared before the view and in the same scope, so that
  // they outlive it.
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(sentence, lower_buffer, lower_spill);
  const std::string lower_context = base::to_lower(context);
  if (!is_tc_advice(lower, lower_context)) return std::nullopt;

  const bool phrasings = feature_on("s4.tc_way_phrasings");
  // The directions are read from the full text, not the cleaned one, because phrasings such as "-1
  // clique" and "+1 click" would lose their number there.
  const bool down = text_contains_any(lower, kDownWords) ||
                    (phrasings && text_contains_any(lower, kDownPhrasings));
  bool up =
      text_contains_any(lower, kUpWords) || (phrasings && text_contains_any(lower, kUpPhrasings));
  // Lowering goes against an "up" finding just as keeping does, so down already sets the keep
  // sign.
  bool keep = down;
  if (feature_on("s4.tc_way_words")) {
    const std::string cleaned = without_numbers_and_placeholders(lower);
    // "não sobe o tc" has set up through "sobe", and clearing it turns the sentence into a keep.
    // If up stayed set, the sentence would pass an "up" finding and be replaced under "top", the
    // reverse of what it says.
    if (text_contains_any(cleaned, kRefusalsToRaise)) {
      keep = true;
      up = false;
    } else if (text_contains_any(cleaned, kKeepOrHigh) ||
               std::any_of(
                   std::begin(kKeepOpenings), std::end(kKeepOpenings),
                   [&](std::string_view opening) { return cleaned.starts_with(opening); })) {
      // The up sign is left alone here: a sentence that calls TC fine and still asks for a raise
      // agrees with an "up" finding.
      keep = true;
    }
  }

  // A sentence with signs both ways passes, since up is enough to agree with the finding.
  if (*way == "up" && keep && !up)
    return std::string(portuguese ? "TC um clique acima: corta a patinada."
                                  : "TC one click up: it cuts the wheelspin.");
  // Keep is not looked at here: with TC at its top, "TC 7 tá bom" passes, while a click either way
  // is replaced.
  if (*way == "top" && (down || up))
    return std::string(portuguese ? "O TC já tá no máximo: dosa o acelerador na saída."
                                  : "TC is at its top already: easier on the throttle out.");
  return std::nullopt;
}

}  // namespace wendivalo::engine
