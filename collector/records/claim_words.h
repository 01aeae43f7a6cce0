// The closed vocabularies the server, the collector's records and the guard
// share: what a claim is about (Kind), the action it asks for (Call), how a
// line is spoken (Tone) and its opening word (Open), plus the radio priority
// and session status words of the saved records. One table per set serves
// writing and reading alike.
//
//   claim_call_from_word("stay_out")    -> Call::stay_out
//   claim_call_from_word("Box")         -> Call::other   (case counts; never fails)
//   auto p = priority_read(value);      // "info", "engineer", "urgent" only
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "engine/events/race_event.h"
#include "engine/session/session_records.h"

namespace wendivalo::collector {

enum class Kind : std::uint8_t {
  gap,
  place,
  reach,
  trend,
  tyre_state,
  fuel,
  repair,
  check_in,
  lap,
  call,
  other,
};

enum class Call : std::uint8_t { none, box, stay_out, attack, defend, hold, push, save, other };

enum class Tone : std::uint8_t { neutral, calm, urgent, praise, encourage, careful, other };

enum class Open : std::uint8_t { none, copy, good, careful, listen, nice, other };

// Indexed by the enumerators' values.
inline constexpr std::array<std::string_view, 11> kKindWords = {
    "gap", "place", "reach", "trend", "tyre_state", "fuel", "repair", "check_in", "lap", "call", "other"};
inline constexpr std::array<std::string_view, 9> kCallWords = {
    "none", "box", "stay_out", "attack", "defend", "hold", "push", "save", "other"};
inline constexpr std::array<std::string_view, 7> kToneWords = {
    "neutral", "calm", "urgent", "praise", "encourage", "careful", "other"};
inline constexpr std::array<std::string_view, 7> kOpenWords = {
    "none", "copy", "good", "careful", "listen", "nice", "other"};
inline constexpr std::array<std::string_view, 3> kPriorityWords = {"info", "engineer", "urgent"};
inline constexpr std::array<std::string_view, 4> kSessionStatusWords = {"in_progress", "finished",
                                                                        "restarted", "abandoned"};

std::string_view kind_word(Kind kind);
std::string_view call_word(Call call);
std::string_view tone_word(Tone tone);
std::string_view open_word(Open open);
std::string_view priority_word(engine::Priority priority);
std::string_view session_status_word(engine::SessionStatus status);

// Exact bytes; every word outside the set, capitalised forms included, is
// `other`, so a newer server's words never break a reply.
Kind claim_kind_from_word(std::string_view word);
Call claim_call_from_word(std::string_view word);
Tone tone_from_word(std::string_view word);
Open open_from_word(std::string_view word);

// A word as a JSON string or as {"word": null}. Unknown words read as
// `other`; a number, array, boolean or null is an "invalid type" error.
base::Result<Kind> claim_kind_read(const base::json::Value& v);
base::Result<Call> claim_call_read(const base::json::Value& v);
base::Result<Tone> tone_read(const base::json::Value& v);
base::Result<Open> open_read(const base::json::Value& v);
// Strict: a word outside "info", "engineer", "urgent" is an error too.
base::Result<engine::Priority> priority_read(const base::json::Value& v);

// The word as a JSON string value.
base::json::Value word_value(Kind kind);
base::json::Value word_value(Call call);
base::json::Value word_value(Tone tone);
base::json::Value word_value(Open open);
base::json::Value word_value(engine::Priority priority);
base::json::Value word_value(engine::SessionStatus status);

}  // namespace wendivalo::collector
