// Feeds a radio line and a set of facts, both made from the fuzz bytes, to
// the claim finder and to each of its ten checks clause by clause. Nothing
// may crash or read out of bounds; a line whose claims all hold (no reason)
// comes back byte for byte; the same call gives the same result twice; a
// valid UTF-8 line stays valid UTF-8.
//
// Input: one byte of flags (bit 0 Portuguese, bit 1 an answer, bit 2 the
// gap clause may be added, bit 3 made valid UTF-8), then facts as
// "key=value" lines with "|" for a newline inside a value, then a NUL byte,
// then the line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf.h"
#include "engine/guard/claims/car/car_state_claims.h"
#include "engine/guard/claims/claim_clause_filters.h"
#include "engine/guard/claims/claim_context.h"
#include "engine/guard/claims/finder/claim_finder.h"
#include "engine/guard/claims/race/box_fuel_penalty_checks.h"
#include "engine/guard/claims/race/fight_lap_count_checks.h"
#include "engine/guard/claims/rivals/reach_claims.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"

namespace {

namespace base = wendivalo::base;
namespace engine = wendivalo::engine;

void require(bool ok) {
  if (!ok) __builtin_trap();
}

engine::Facts facts_from(std::string_view text) {
  engine::Facts facts;
  while (!text.empty()) {
    const std::size_t cut = text.find('\n');
    const std::string_view row = text.substr(0, cut);
    text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    const std::size_t eq = row.find('=');
    if (eq == std::string_view::npos) continue;
    std::string value(row.substr(eq + 1));
    for (char& c : value)
      if (c == '|') c = '\n';
    facts[std::string(row.substr(0, eq))] = std::move(value);
  }
  return facts;
}

// Every check on every clause, outside the finder's order and gates.
void run_each_check(std::string_view line, const engine::ClaimContext& context, bool portuguese,
                    bool is_answer) {
  const engine::ClaimRival* remembered =
      context.rival_list.empty() ? nullptr : &context.rival_list.front();
  const std::string_view topics[] = {"damage", "fuel", "flat", "penalty", "strategy", "weather"};
  for (const std::string_view sentence : engine::guard_split_sentences(line)) {
    const std::string_view body = engine::sentence_end_mark(sentence).body;
    const std::string sentence_lower = engine::lowercase_same_length(body);
    for (const std::string_view clause : engine::split_clauses_trimmed(body)) {
      const std::string lower = engine::lowercase_same_length(clause);
      engine::check_reach_claim(clause, lower, context, remembered);
      engine::check_trend_claim(clause, lower, context, remembered);
      engine::check_tyre_claim(clause, lower, context, portuguese);
      engine::check_box_claim(lower, context, topics, is_answer);
      engine::check_car_state_claim(lower, context);
      engine::check_fuel_claim(lower, context, lower);
      engine::check_fight_claim(clause, lower, context);
      engine::check_penalty_claim(lower, context);
      engine::check_best_lap_claim(lower, context, remembered);
      engine::check_count_claim(lower, sentence_lower, context);
    }
  }
  for (const engine::ClaimRival& rival : context.rival_list) {
    std::vector<std::string> kept = {std::string(line), "yes"};
    engine::reach_follow_up(kept, rival, context, true);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t nul = bytes.find('\0');
  const engine::Facts facts = facts_from(bytes.substr(0, nul));
  const std::string_view raw =
      nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1);
  const bool portuguese = (flags & 1) != 0;
  const bool is_answer = (flags & 2) != 0;
  const bool may_add = (flags & 4) != 0;
  const bool valid = (flags & 8) != 0;
  const std::string line = valid ? base::utf8_lossy(raw) : std::string(raw);

  const engine::ClaimCheckResult result =
      engine::guard_check_claims(line, facts, portuguese, is_answer, may_add);
  if (result.reasons.empty()) require(result.text == line);
  if (valid) require(base::utf8_valid(result.text));
  const engine::ClaimCheckResult again =
      engine::guard_check_claims(line, facts, portuguese, is_answer, may_add);
  require(again.text == result.text && again.reasons == result.reasons);

  const engine::ClaimContext context = engine::claim_context_new(facts, portuguese);
  run_each_check(line, context, portuguese, is_answer);
  return 0;
}
