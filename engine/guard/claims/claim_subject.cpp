/*
 * Classifies a sentence by the first act phrase found in it, then tests it against the current
 * facts in two stages. The slot stage compares the car slots the template uses with the drivers
 * the facts give now, whatever the act is. The second stage covers going off and pitting only: it
 * looks for the driver ahead or behind in the sentence and asks the facts whether the act still
 * holds. The first failed test gives the reason, and a sentence with no listed act passes at once.
 */
#include "engine/guard/claims/claim_subject.h"

#include <array>
#include <cstddef>
#include <string>
#include <unordered_set>

#include "base/unicode.h"
#include "engine/guard/claims/near_repeat.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// act_other has no fact to be tested against here, so only the slot check can reject such a
// sentence.
enum class Act { act_went_off, act_pitting, act_other };

struct ActPhrases {
  Act act;
  std::span<const std::string_view> phrases;
};

constexpr std::string_view kWentOffEn[] = {
    "went off", "off track", "off the track", "off-track",   "has gone off", "spun",
    "spinning", "ran wide",  "in the gravel", "in the wall", "crashed"};
constexpr std::string_view kPittingEn[] = {"is pitting",  "pitting",         "pits now",
                                           "in the pits", "boxing",          "has pitted",
                                           "pitted",      "in the pit lane", "entering the pits"};
constexpr std::string_view kOtherEn[] = {"passed",      "got by",   "went by",   "overtook",
                                         "overtaken",   "got past", "went past", "pass on",
                                         "overtake on", "past you", "contact",   "touched",
                                         "hit you",     "retired",  "stopped",   "penalty"};
constexpr std::string_view kWentOffPt[] = {"saiu da pista", "fora da pista", "rodou",
                                           "rodando",       "foi pra brita", "na brita",
                                           "no muro",       "bateu no muro"};
constexpr std::string_view kPittingPt[] = {"entrou no box",    "entrando no box", "tá no box",
                                           "entrou nos boxes", "parou no box",    "vai pro box",
                                           "tá parando no box"};
constexpr std::string_view kOtherPt[] = {"passou",  "ultrapassou", "ultrapassagem", "te passou",
                                         "contato", "toque",       "tocou",         "abandonou",
                                         "parou",   "penalidade"};

// Row order is priority, because sentence_act returns the first row that matches: "he spun and is
// pitting" counts as act_went_off, not act_pitting.
constexpr std::array<ActPhrases, 3> kActsEn{
    {{Act::act_went_off, kWentOffEn}, {Act::act_pitting, kPittingEn}, {Act::act_other, kOtherEn}}};
constexpr std::array<ActPhrases, 3> kActsPt{
    {{Act::act_went_off, kWentOffPt}, {Act::act_pitting, kPittingPt}, {Act::act_other, kOtherPt}}};

constexpr std::string_view kOtherCarInSlot = "another car is in the slot it was about";
constexpr std::string_view kActNoLongerTrue = "the act is no longer true of that car";

std::optional<Act> sentence_act(std::string_view lower, bool portuguese) {
  for (const ActPhrases& row : portuguese ? kActsPt : kActsEn) {
    if (text_contains_any(lower, row.phrases)) return row.act;
  }
  return std::nullopt;
}

// The names in `pitting` are joined by " and " and compared whole, case included. In "Ana Souza
// and Rui Lima" the first cut is at 9, giving "Ana Souza"; dropping 9 + 5 characters leaves "Rui
// Lima", where no cut is found and substr takes all that is left.
bool pitting_lists(const Facts& facts, std::string_view driver) {
  const std::optional<std::string_view> pitting = fact_text(facts, "pitting");
  if (!pitting) return false;
  std::string_view rest = *pitting;
  for (bool more = true; more;) {
    const std::size_t cut = rest.find(" and ");
    if (rest.substr(0, cut) == driver) return true;
    more = cut != std::string_view::npos;
    if (more) rest.remove_prefix(cut + 5);
  }
  return false;
}

}  // namespace

std::optional<std::string_view> claim_subject_still_true(std::string_view template_text,
                                                         std::string_view filled,
                                                         std::span<const LineSubject> slots,
                                                         const Facts& facts, bool portuguese) {
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(filled, lower_buffer, lower_spill);
  const std::optional<Act> act = sentence_act(lower, portuguese);
  if (!act) return std::nullopt;

  for (const LineSubject& slot : slots) {
    const std::string placeholder = "{" + slot.key + "}";
    // A slot the template doesn't use can't make the sentence wrong, so a change of its car is
    // ignored.
    if (template_text.find(placeholder) == std::string_view::npos) continue;
    const std::optional<std::string_view> now = fact_text(facts, slot.key);
    // A missing fact doesn't reject the line. Only the last words are compared, so "Ana Souza" and
    // "A. Souza" count as the same car.
    if (now && last_white_space_word(*now) != last_white_space_word(slot.value))
      return kOtherCarInSlot;
  }

  if (*act == Act::act_other) return std::nullopt;
  const std::unordered_set<std::string> words = text_word_set(lower);
  struct Side {
    std::string_view driver_key;
    std::string_view off_key;
  };
  for (const Side side : {Side{"driver_ahead", "off_ahead"}, Side{"driver_behind", "off_behind"}}) {
    const std::optional<std::string_view> driver = fact_text(facts, side.driver_key);
    if (!driver) continue;
    const std::string_view last = last_white_space_word(*driver);
    if (text_char_count(last) < 2) continue;
    // `words` comes from the lower-cased sentence, so the surname must be lowered too before the
    // lookup.
    const std::string key = base::to_lower(last);
    if (!words.contains(key)) continue;
    // For "Souza spun" with "Ana Souza" as `driver_ahead`, the act holds only while `off_ahead` is
    // present; pitting needs the full name in the list.
    const bool holds = *act == Act::act_pitting ? pitting_lists(facts, *driver)
                                                : fact_present(facts, side.off_key);
    if (!holds) return kActNoLongerTrue;
  }
  return std::nullopt;
}

}  // namespace wendivalo::engine
