// The corner, aid and tyre checks and rewriters run one after another over a
// line, the way the guard will run them before the driver hears it: unbacked
// corner advice corrected, worst-corner time on the wrong corner cut, loss
// sentences left without a corner cut, ABS and bias directions and aid claims
// cut, corner names said the session's way, tyre words held to the bands.
// A line the chain finds nothing in comes back as it was.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/claims/car/abs_bias_direction.h"
#include "engine/guard/claims/car/aid_claims.h"
#include "engine/guard/claims/car/tyre_band_wording.h"
#include "engine/guard/claims/car/tyre_position_words.h"
#include "engine/guard/claims/corners/corner_advice_check.h"
#include "engine/guard/claims/corners/corner_advice_refs.h"
#include "engine/guard/claims/corners/corner_loss_sentences.h"
#include "engine/guard/claims/corners/corner_names_in_lines.h"
#include "engine/guard/claims/corners/corner_tip_recheck.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/sentences.h"
#include "engine/records/facts.h"

namespace wendivalo::engine::testing {

struct CornerChainOutcome {
  std::string text;
  std::size_t advice_flags = 0;  // sentences the corner advice check flagged
  std::size_t tips = 0;          // corner tips the line gives
  std::size_t refs = 0;          // sentences advising exactly one corner
  std::size_t cuts = 0;          // sentences cut or replaced

  bool operator==(const CornerChainOutcome&) const = default;
};

// The corner names the line says, through the session's memory of them.
struct CornerChainMemory {
  CornerNameIndex famous_mentions;
  std::vector<std::string> announced;
};

namespace detail {

// What a sentence becomes: nothing when it passes, an empty text when it goes.
inline std::optional<std::string> chain_sentence_verdict(std::string_view sentence,
                                                         std::string_view line,
                                                         const Facts& facts, bool portuguese) {
  if (const auto abs = claims_abs_direction_check(sentence, "", facts, portuguese))
    return abs->replacement.value_or(std::string());
  if (claims_brake_bias_direction(sentence) || claims_aid_mechanism_words(sentence, line) ||
      claims_cause_words(sentence) || claims_tc_change_in_fight(sentence, facts) ||
      claims_brake_later_wet(sentence, facts))
    return std::string();
  return std::nullopt;
}

}  // namespace detail

inline CornerChainOutcome corner_claims_chain(std::string_view line, const Facts& facts,
                                              bool portuguese, CornerChainMemory& memory) {
  CornerChainOutcome out;
  // The checks read the line as the server wrote it; the names are worded
  // last, so that a corrected sentence is said the session's way too.
  std::string text(line);

  const std::vector<CornerAdviceFlag> flags = claims_corner_advice_check(text, facts, portuguese);
  out.advice_flags = flags.size();
  out.tips = claims_corner_tip_recheck(text, facts).size();
  out.refs = claims_corner_driver_refs(text, facts, phrase_book_for(portuguese)).size();
  const std::vector<std::string> worst = claims_worst_corner_check(text, facts, portuguese);

  const std::string before_cut = text;
  std::vector<std::string> kept;
  bool changed = false;
  for (const std::string_view sentence : guard_split_sentences(before_cut)) {
    std::optional<std::string> verdict;
    for (const CornerAdviceFlag& flag : flags)
      if (flag.sentence == sentence) verdict = flag.corrected.value_or(std::string());
    for (const std::string& w : worst)
      if (w == sentence) verdict = std::string();
    if (!verdict) verdict = detail::chain_sentence_verdict(sentence, line, facts, portuguese);
    if (verdict) {
      ++out.cuts;
      changed = true;
      if (!verdict->empty()) kept.push_back(std::move(*verdict));
    } else {
      kept.emplace_back(sentence);
    }
  }
  if (changed) {
    std::vector<std::string_view> views(kept.begin(), kept.end());
    text = join_sentences(views);
    text = claims_corner_loss_sentences(before_cut, text, facts);
  }

  text = claims_corner_names_rewrite(text, facts, portuguese, memory.famous_mentions,
                                     memory.announced);
  text = claims_tyre_window_words(text, facts, portuguese);
  text = claims_axle_hot_cold_words(text, facts, portuguese);
  // Re-spaces every sentence: only run where a tyre is named by its number.
  if (text.find("_tyre_c}") != std::string::npos || text.find("_kpa}") != std::string::npos ||
      text.find("{run_peak_c}") != std::string::npos)
    text = claims_tyre_position_words(text, facts);
  out.text = std::move(text);
  return out;
}

}  // namespace wendivalo::engine::testing
