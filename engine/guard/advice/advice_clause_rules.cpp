#include "engine/guard/advice/advice_clause_rules.h"

#include "engine/guard/advice/car_setting_rival_rules.h"
#include "engine/guard/advice/corner_tip_lap_rules.h"

namespace wendivalo::engine {
namespace {

constexpr AdviceRule kLineRules[] = {
    // Race situation: passes, the last lap, praise, and what means nothing
    // outside a race.

    // Corner tips and lap calls.
    kOutLapOnAnotherLap,
    kBoxCallOnLastLap,
    kPlaceMeaningNothing,
    kCornerFixNotTheFinding,

    // Car settings and rivals.
    kTcAgainstFinding,
    kAbsDirection,
    kRivalWrongSide,
    kDefendAgainstTraffic,
    kBoxInPractice,
    kBiasNumberWay,
    kBrakeLaterWet,
    kTcChangeInFight,

    // Race maths, explanations and track limits.

    // Corner tips and stop claims, last.
    kCornerTipWithoutFix,
    kRivalStopNotBacked,
    kThrottleTipWithoutFix,
    kCornerTipInFight,
};

}  // namespace

std::span<const AdviceRule> advice_line_rules() { return kLineRules; }

}  // namespace wendivalo::engine
