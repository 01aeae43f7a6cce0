// Clause checks of the rules about the session's phase, the flags and the
// car's place: what may not be said outside a race, in the pit lane, on the
// last lap, in qualifying before a timed lap or under a caution. Each check
// answers, for one clause, whether it breaks its rule; the caller decides
// when the rule applies and runs the clause filter with the rule's reasons.
//
//   const LineCheckContext context{book, facts};
//   advice_clause_filter(log, t, line, &book,
//                        [&](std::string_view c) { return advice_gap_outside_race(context, c); },
//                        kGapOutsideRace.drop_reason, kGapOutsideRace.cut_reason);
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/guard/claims/clause_cut_checks.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// What a check reads besides the clause; both are borrowed for the call.
struct LineCheckContext {
  const PhraseBook& book;
  const Facts& facts;
};

inline constexpr LineCheckReasons kPlaceChangeOutsideRace{
    "advice_place_change_outside_race", "dropped: places won or lost outside a race",
    "place change cut: not a race"};
inline constexpr LineCheckReasons kFightOutsideRace{"advice_fight_outside_race",
                                                    "dropped: attack or defend outside a race",
                                                    "fight cut: not a race"};
inline constexpr LineCheckReasons kGapOutsideRace{
    "advice_gap_outside_race", "dropped: a gap on track outside a race", "gap cut: not a race"};
inline constexpr LineCheckReasons kSaysOutLap{
    "advice_says_out_lap", "dropped: an out-lap called on another lap", "out-lap cut: not one"};
inline constexpr LineCheckReasons kSaysBoxNextLap{"advice_says_box_next_lap",
                                                  "dropped: a box call on the last lap",
                                                  "box call cut: the last lap"};
inline constexpr LineCheckReasons kSaysPlace{"advice_says_place",
                                             "dropped: a place that means nothing here",
                                             "place cut: means nothing here"};
inline constexpr LineCheckReasons kTrackLimitsOneMore{
    "advice_track_limits_one_more", "dropped: \"one more\" with more warnings left",
    "track limits cut: more than one left"};
inline constexpr LineCheckReasons kPraiseBelowStart{"advice_praise_below_start",
                                                    "dropped: praise for a finish below the start",
                                                    "praise cut: a finish below the start"};
inline constexpr LineCheckReasons kLapTimeInPitLane{"advice_lap_time_in_pit_lane",
                                                    "dropped: a lap time in the pit lane",
                                                    "lap time cut: in the pit lane"};
inline constexpr LineCheckReasons kRestartBeforeLastCautionLap{
    "advice_restart_before_last_caution_lap", "dropped: restart before the caution's last lap",
    "restart cut: not the caution's last lap"};
inline constexpr LineCheckReasons kBoxWithPitsClosed{"advice_box_with_pits_closed",
                                                     "dropped: box call with the pits closed",
                                                     "box call cut: the pits are closed"};
inline constexpr LineCheckReasons kGapTrendUnderYellow{
    "advice_gap_trend_under_yellow", "dropped: gap trend under a full-course yellow",
    "gap trend cut: full-course yellow"};
inline constexpr LineCheckReasons kSaysRepairing{"advice_says_repairing",
                                                 "dropped: a repair said with the car not stopped",
                                                 "repair cut: the car isn't stopped"};

inline constexpr std::array<LineCheckReasons, 13> kLineCheckRules{
    kPlaceChangeOutsideRace, kFightOutsideRace,
    kGapOutsideRace,         kSaysOutLap,
    kSaysBoxNextLap,         kSaysPlace,
    kTrackLimitsOneMore,     kPraiseBelowStart,
    kLapTimeInPitLane,       kRestartBeforeLastCautionLap,
    kBoxWithPitsClosed,      kGapTrendUnderYellow,
    kSaysRepairing};

// The out-lap named; box calls for the next lap said in either language; a
// word for a position (all lower case).
inline constexpr std::string_view kOutLapWords[] = {"out-lap", "out lap", "volta de saída"};
inline constexpr std::string_view kBoxNextLapWords[] = {"box next lap", "box na próxima"};
inline constexpr std::string_view kPositionWords[] = {"posição", "position", "colocação"};

// The answer of the place-change check; the values are the logged ones.
enum class PlaceChange : std::uint8_t { lost = 0, gained = 1, neither = 2 };

// A place gained or lost in the clause; `neither` also when it says both.
// With nr.no_pass_rule an order not to pass is taken out first; with
// s3.pass_object a piece opening with "passou o "/"passou a " is a gain.
// The line rules cut a clause that is not `neither`.
PlaceChange advice_place_change_outside_race(std::string_view clause, const PhraseBook& book);

// An attack or defend call.
bool advice_fight_outside_race(const LineCheckContext& context, std::string_view clause);

// A gap placeholder, or a gap closing or opening.
bool advice_gap_outside_race(const LineCheckContext& context, std::string_view clause);

// The out-lap named.
bool advice_says_out_lap(const LineCheckContext& context, std::string_view clause);

// A box call, for now or the next lap.
bool advice_says_box_next_lap(const LineCheckContext& context, std::string_view clause);

// A place placeholder or a word for a position.
bool advice_says_place(const LineCheckContext& context, std::string_view clause);

// "One more" warning said while `tl_left` shows more than one left (only
// with s1.tl_left_said).
bool advice_track_limits_one_more(const LineCheckContext& context, std::string_view clause);

// Praise for the race.
bool advice_praise_below_start(const LineCheckContext& context, std::string_view clause);

// A clock time ("1:23.4": a digit, ":", two digits and one more character
// that is not ":") or a personal-best phrase.
bool advice_lap_time_in_pit_lane(const LineCheckContext& context, std::string_view clause);

// A restart phrase (only with the "caution_fight" rule on).
bool advice_restart_before_last_caution_lap(const LineCheckContext& context,
                                            std::string_view clause);

// With `caution_pits` "open" a pits-closed phrase; with "closed" a box call,
// a pits-open phrase or a tyre-change box call (only with "caution_fight").
bool advice_box_with_pits_closed(const LineCheckContext& context, std::string_view clause);

// A gap closing or opening.
bool advice_gap_trend_under_yellow(const LineCheckContext& context, std::string_view clause);

// The car said to be under repair.
bool advice_says_repairing(const LineCheckContext& context, std::string_view clause);

// A full-course yellow whose `caution` fact is missing or not "last_lap".
bool full_course_yellow_before_last_lap(std::string_view session_flag, const Facts& facts);

// The same, with nr.phase_rules on: the caution gate of the phase rules.
bool guard_under_fcy_not_last_lap(std::string_view session_flag, const Facts& facts);

}  // namespace wendivalo::engine
