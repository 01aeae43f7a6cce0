// From the server's reply bytes to the driver's ear: the bytes up to the
// first zero byte (all of them when there is none) are read as a decision;
// the bytes after it (else the same bytes) draw the facts, the radio language
// and the candidates on offer. The decision is admitted twice, the second
// admission replacing the lines of the first, and every queued line is held to
// the final check, against the same facts or later ones. Nothing may crash,
// and no line that passes the check may hold an opening brace or a
// private-use character: the facts hold neither, so one
// would have come from the server's text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "collector/records/typed_lines.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/tests/admit_and_check.h"
#include "engine/guard/review/tests/random_facts.h"

namespace {

namespace engine = wendivalo::engine;

constexpr std::string_view kCandidateKinds[] = {
    "lap",      "gap_ahead", "pit_exit",     "contact_felt", "track_knowledge", "position_gained",
    "fuel_low", "checkered", "penalty_owed", "faster_class"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t zero = bytes.find('\0');
  const std::string_view reply = bytes.substr(0, zero);
  const std::string_view draw = zero == std::string_view::npos ? bytes : bytes.substr(zero + 1);

  auto doc = wendivalo::base::json::parse(reply);
  if (!doc) return 0;
  auto decision = wendivalo::collector::brain_decision_read(*doc);
  if (!decision) return 0;

  std::size_t at = 0;
  const auto next = [&]() -> std::optional<std::uint8_t> {
    if (draw.empty() || at >= 3 * draw.size()) return std::nullopt;
    // Round the bytes again, shifted, so a short input still draws facts.
    const auto byte = static_cast<std::uint8_t>(draw[at % draw.size()] + at / draw.size());
    ++at;
    return byte;
  };
  const std::uint8_t setup = next().value_or(0);
  engine::GuardState state = engine::guard_state_new(setup & 1);
  state.race_over = setup & 2;
  state.last_lap_said = setup & 4;
  const engine::Facts facts = engine::testing::random_facts(next, 48);
  // Candidates "e1" ... on offer, of kinds the bytes pick.
  for (int i = 1; i <= 4; ++i) {
    const std::uint8_t kind = next().value_or(static_cast<std::uint8_t>(i));
    state.waiting_candidates.push_back(engine::testing::offered_candidate(
        "e" + std::to_string(i), std::string(kCandidateKinds[kind % std::size(kCandidateKinds)]),
        "Candidate line " + std::to_string(i) + ".", 95));
  }

  // The race moves on between admission and the check.
  const engine::Facts check_facts = engine::testing::random_facts(next, 48);

  engine::guard_admit_lines(state, 100, 99, decision->say, decision->drop, facts);
  (void)engine::guard_log_take(state);
  engine::testing::EarMoment moment;
  moment.now_s = 103;
  moment.asked_t = 101;
  moment.multiclass = (setup & 8) != 0;
  const engine::testing::EarOutcome out = engine::testing::admit_and_check(
      state, moment, decision->say, decision->drop, facts, (setup & 16) ? &check_facts : nullptr);
  for (const engine::CheckedLine& line : out.said) {
    if (line.text.find('{') != std::string::npos ||
        engine::testing::text_has_private_use(line.text)) {
      std::fprintf(stderr, "said: %s\n", line.text.c_str());
      std::abort();
    }
  }
  return 0;
}
