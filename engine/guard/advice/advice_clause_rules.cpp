#include "engine/guard/advice/advice_clause_rules.h"

#include "engine/guard/advice/car_setting_rival_rules.h"
#include "engine/guard/advice/corner_tip_lap_rules.h"
#include "engine/guard/advice/moment_rules.h"
#include "engine/guard/advice/race_situation_rules.h"

namespace wendivalo::engine {
namespace {

constexpr AdviceRule kLineRules[] = {
    // Race situation: passes, the last lap, praise, and what means nothing
    // outside a race.
    kPassNotInCallsRule,
    kLastLapRepeatRule,
    kPraiseBelowStartRule,
    kPlaceChangeOutsideRaceRule,
    kFightOutsideRaceRule,
    kGapOutsideRaceRule,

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
    kRaceMathOtherCarRule,
    kUnbackedExplanationRule,
    kTrackLimitsOneMoreRule,

    // Corner tips and stop claims, last.
    kCornerTipWithoutFix,
    kRivalStopNotBacked,
    kThrottleTipWithoutFix,
    kCornerTipInFight,
};

// The phase rules; their caller takes the lone names out between the first
// rule and the second.
constexpr AdviceRule kPhaseRules[] = {
    kGapUnderYellowRule,
    kLapTimeInPitLaneRule,
    kPraiseUnderAttackRule,
};

// The final check's clause rules on the moment, in its order; its other
// rules run between them.
constexpr AdviceRule kFinalCheckMomentRules[] = {
    kAttackCarAheadFarRule, kBoxWithPitsClosedRule,           kGapTrendUnderYellowRule,
    kRepairNotStoppedRule,  kRestartBeforeLastCautionLapRule, kDefendWhileLetByRule,
};

}  // namespace

std::span<const AdviceRule> advice_line_rules() { return kLineRules; }

std::span<const AdviceRule> advice_phase_rules() { return kPhaseRules; }

std::span<const AdviceRule> advice_final_check_moment_rules() { return kFinalCheckMomentRules; }

}  // namespace wendivalo::engine
