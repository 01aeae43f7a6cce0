/*
 * Decides from word lists, in Portuguese and English, whether a sentence gives an ABS or
 * brake-bias direction that should not be said. Each check comes in two forms, one that
 * lower-cases the sentence and one that takes it lower-cased; both test the feature switch first
 * and then share one word test. The ABS path also builds a replacement from the brake facts, while
 * the bias path answers only yes or no.
 */
#include "engine/guard/claims/car/abs_bias_direction.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "base/unicode.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_words.h"
#include "engine/guard/claims/corner_references.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

// Compared with whole words, so short entries such as "tc" or "map" do not match inside longer
// ones.
constexpr std::string_view kAbsOtherControls[] = {"tc",   "acelerador", "throttle", "asa",
                                                  "wing", "bias",       "mapa",     "map"};
constexpr std::string_view kClickWords[] = {"clique", "click"};
// Looked for as text, so stems cover their endings: "diminu" finds "diminua" and "diminuir". The
// space before "up" and "down" keeps "setup" from counting as a direction.
constexpr std::string_view kAbsDirections[] = {
    "diminu", "abaix",    "baixa",    "reduz",    "tira um",  "menos abs", "lower",
    "reduce", "decrease", "less abs", " down",    "aument",   "sobe",      "subir",
    "acima",  "mais abs", "raise",    "increase", "more abs", " up"};

// These are matched as whole words, unlike the phrases below, so "up" is not found in "setup".
constexpr std::string_view kBiasNumberWayWords[] = {"up", "down", "higher", "lower"};
constexpr std::string_view kBiasNumberWayPhrases[] = {
    "sobe",   "subir", "desce",  "descer",         "aument",
    "diminu", "acima", "abaixo", "mais um clique", "menos um clique"};
constexpr std::string_view kBiasAxleWays[] = {
    "forward",    "rearward",  "backward",   "to the front", "to the rear",
    "more front", "more rear", "pra frente", "para frente",  "pra trás",
    "para trás",  "pra tras",  "para tras",  "mais frente",  "mais trás"};

bool has_any_word(const std::vector<std::string_view>& words,
                  std::span<const std::string_view> list) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view word) {
    return std::find(list.begin(), list.end(), word) != list.end();
  });
}

// What the brake data advises instead of an ABS change: the first corner
// whose finding asks for less brake pressure (a corner without a name cannot
// be said), else the locking finding.
std::optional<std::string> abs_replacement(const Facts& facts, bool portuguese) {
  // Holding the shared pointer keeps the list alive while the loop reads it.
  const std::shared_ptr<const std::vector<CornerFix>> corners = claims_corner_fix_list_kept(facts);
  for (const CornerFix& corner : *corners) {
    if (corner.name.empty()) continue;
    if (std::find(corner.fixes.begin(), corner.fixes.end(), CornerFixKind::less_pressure) ==
        corner.fixes.end())
      continue;
    return corner.name +
           (portuguese ? ": menos pressão no freio." : ": a touch less brake pressure.");
  }
  if (fact_is(facts, "slip_kind", "lock"))
    return std::string(portuguese ? "Mais leve na primeira pisada do freio, depois aumenta."
                                  : "Lighter on the first hit of the brake, then build it.");
  return std::nullopt;
}

}  // namespace

bool claims_mentions_abs(std::string_view text) {
  const std::vector<std::string_view> words = claims_text_words(text);
  return std::find(words.begin(), words.end(), "abs") != words.end();
}

namespace {

// The checks past their switches and facts, on the sentence lower-cased.
std::optional<AbsDirectionCut> abs_direction_words(std::string_view lower, std::string_view context,
                                                   const Facts& facts, bool portuguese) {
  const bool click = text_contains_any(lower, kClickWords);
  // "abs" said as a word is "abs" in the text: most pieces hold neither that
  // nor a click, and need no words read.
  if (!click && lower.find("abs") == std::string_view::npos) return std::nullopt;
  const std::vector<std::string_view> words = claims_text_words(lower);
  const bool abs_advice = std::find(words.begin(), words.end(), "abs") != words.end() ||
                          (click && !has_any_word(words, kAbsOtherControls) &&
                           claims_mentions_abs(base::to_lower(context)));
  if (!abs_advice) return std::nullopt;
  // A click is direction enough by itself: "abs one click" goes on to the cut with no "up" or
  // "down" in it.
  if (!click && !text_contains_any(lower, kAbsDirections)) return std::nullopt;
  // The cut is returned even when the facts give no replacement; callers must tell an empty result
  // (sentence passes) from a cut whose `replacement` is empty (sentence goes, nothing takes its
  // place).
  return AbsDirectionCut{abs_replacement(facts, portuguese)};
}

bool bias_number_way_words(std::string_view lower) {
  // The word "bias" is that text in the sentence: words are read only then,
  // or once a balance phrase names the bias.
  const bool may_say_bias = lower.find("bias") != std::string_view::npos;
  std::vector<std::string_view> words;
  if (may_say_bias) words = claims_text_words(lower);
  const bool bias =
      (may_say_bias && std::find(words.begin(), words.end(), "bias") != words.end()) ||
      text_contains_any(lower, {"balanço de freio", "brake balance"});
  if (!bias) return false;
  if (!may_say_bias) words = claims_text_words(lower);
  const bool number_way =
      has_any_word(words, kBiasNumberWayWords) || text_contains_any(lower, kBiasNumberWayPhrases);
  // A named axle outweighs the number's way: "brake balance down two" gives true, while "bias up
  // one click, more rear" gives false.
  return number_way && !text_contains_any(lower, kBiasAxleWays);
}

}  // namespace

std::optional<AbsDirectionCut> claims_abs_direction_check(std::string_view sentence,
                                                          std::string_view context,
                                                          const Facts& facts, bool portuguese) {
  if (!feature_on("s4.abs_no_way")) return std::nullopt;
  if (fact_present(facts, "kb_abs_more")) return std::nullopt;
  return abs_direction_words(base::to_lower(sentence), context, facts, portuguese);
}

// `lower` must really be lower-cased, because the lists are: "ABS" in capitals would pass unseen.
// `context` may be in any case, as it is lower-cased when read.
std::optional<AbsDirectionCut> claims_lower_abs_direction_check(std::string_view lower,
                                                                std::string_view context,
                                                                const Facts& facts,
                                                                bool portuguese) {
  if (!feature_on("s4.abs_no_way")) return std::nullopt;
  if (fact_present(facts, "kb_abs_more")) return std::nullopt;
  return abs_direction_words(lower, context, facts, portuguese);
}

bool claims_brake_bias_direction(std::string_view sentence) {
  if (!feature_on("sk.brake_bias")) return false;
  return bias_number_way_words(base::to_lower(sentence));
}

bool claims_lower_brake_bias_direction(std::string_view lower) {
  return feature_on("sk.brake_bias") && bias_number_way_words(lower);
}

}  // namespace wendivalo::engine
