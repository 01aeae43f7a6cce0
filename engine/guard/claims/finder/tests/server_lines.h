// Twenty lines a server might send, in English and Portuguese, and the claim
// finder run over them with the facts of one moment of a race: a line whose
// claims all hold must come back byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/guard/claims/finder/claim_finder.h"
#include "engine/records/facts.h"

namespace wendivalo::engine::testing {

struct ServerLine {
  const char* text;
  bool portuguese;
};

inline constexpr ServerLine kLines[] = {
    {"Gap to the car ahead is 1.4, he's closing. Keep pushing!", false},
    {"He's out of reach, bring it home.", false},
    {"You can catch him, push now.", false},
    {"Tyres are cold, take it easy for a lap.", false},
    {"No damage, the car's fine.", false},
    {"Box this lap, box box.", false},
    {"Stay out, fuel is fine.", false},
    {"Fuel is tight, lift and coast into turn 1.", false},
    {"Attack him into turn 1!", false},
    {"Defend the inside, he's right behind.", false},
    {"Penalty served, clean racing from here.", false},
    {"His best is 0.3 quicker than yours.", false},
    {"You're third, two laps to go.", false},
    {"Are the tyres okay? Fronts are hot.", false},
    {"Diferença de 1.4 pro carro da frente, ele tá chegando.", true},
    {"Ele está fora de alcance, traz pra casa.", true},
    {"Pneus na janela, pode atacar.", true},
    {"Sem danos, o carro tá bom.", true},
    {"Box nessa volta, precisa de combustível.", true},
    {"Você é terceiro, faltam duas voltas!", true},
};

struct Outcome {
  std::string text;
  std::vector<ClaimReason> reasons;
  bool operator==(const Outcome&) const = default;
};

// Every line against the facts of one step; the faults are reported at once.
inline std::vector<Outcome> check_every_line(const Facts& facts, double t) {
  std::vector<Outcome> outcomes;
  for (const ServerLine& line : kLines) {
    ClaimCheckResult result = guard_check_claims(line.text, facts, line.portuguese, false, true);
    if (result.reasons.empty()) {
      EXPECT_EQ(result.text, line.text) << "t " << t;
    }
    for (const ClaimReason reason : result.reasons)
      EXPECT_LT(static_cast<int>(reason), 10) << "t " << t << ": " << line.text;
    outcomes.push_back({std::move(result.text), std::move(result.reasons)});
  }
  return outcomes;
}

// What line `line` gave at the first step at or after `t`.
struct Moment {
  double t;
  std::size_t line;
  Outcome outcome;
};

inline void expect_moments(const std::map<double, std::vector<Outcome>>& steps,
                           const std::vector<Moment>& moments) {
  for (const Moment& m : moments) {
    auto at = steps.lower_bound(m.t);
    ASSERT_NE(at, steps.end()) << m.t;
    EXPECT_EQ(at->second[m.line].text, m.outcome.text)
        << "t " << m.t << ": " << kLines[m.line].text;
    EXPECT_EQ(at->second[m.line].reasons, m.outcome.reasons)
        << "t " << m.t << ": " << kLines[m.line].text;
  }
}

}  // namespace wendivalo::engine::testing
