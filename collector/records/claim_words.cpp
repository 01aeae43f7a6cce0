/*
 * Translates the claim, priority and session status enums to their words and back, using the
 * header's tables in both directions. An enumerator's numeric value is its index in the table, so
 * writing is a plain lookup and reading is a search whose position becomes the enumerator. Plain
 * words that match nothing fall back to a value the caller names, while the JSON readers return a
 * result that can carry an error.
 */
#include "collector/records/claim_words.h"

#include <cstddef>
#include <optional>
#include <string>

#include "base/json_writer.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

// Scans the table in order and casts the matching index to the enum: "box" sits at index 1 of
// kCallWords, so it gives Call::box. An empty word equals no entry and gives the fallback.
template <class E, std::size_t N>
E from_word(const std::array<std::string_view, N>& words, std::string_view word, E fallback) {
  for (std::size_t i = 0; i < N; ++i) {
    if (words[i] == word) return static_cast<E>(i);
  }
  return fallback;
}

// The index is not range checked, so the value must be a declared enumerator. A new enumerator
// needs its word at the same position in the table, for example Kind::other is 10, the last of 11
// entries.
template <class E, std::size_t N>
std::string_view word_of(const std::array<std::string_view, N>& words, E value) {
  return words[static_cast<std::size_t>(value)];
}

// The last word of each claim set is the catch-all `other`.
template <class E, std::size_t N>
base::Result<E> read_with_other(const json::Value& v, const std::array<std::string_view, N>& words) {
  return json::read_word_as<E>(v, words, /*last_is_catch_all=*/true);
}

}  // namespace

std::string_view kind_word(Kind kind) { return word_of(kKindWords, kind); }
std::string_view call_word(Call call) { return word_of(kCallWords, call); }
std::string_view tone_word(Tone tone) { return word_of(kToneWords, tone); }
std::string_view open_word(Open open) { return word_of(kOpenWords, open); }
std::string_view priority_word(engine::Priority priority) { return word_of(kPriorityWords, priority); }
std::string_view session_status_word(engine::SessionStatus status) {
  return word_of(kSessionStatusWords, status);
}

Kind claim_kind_from_word(std::string_view word) { return from_word(kKindWords, word, Kind::other); }
Call claim_call_from_word(std::string_view word) { return from_word(kCallWords, word, Call::other); }
Tone tone_from_word(std::string_view word) { return from_word(kToneWords, word, Tone::other); }
Open open_from_word(std::string_view word) { return from_word(kOpenWords, word, Open::other); }

base::Result<Kind> claim_kind_read(const json::Value& v) { return read_with_other<Kind>(v, kKindWords); }
base::Result<Call> claim_call_read(const json::Value& v) { return read_with_other<Call>(v, kCallWords); }
base::Result<Tone> tone_read(const json::Value& v) { return read_with_other<Tone>(v, kToneWords); }
base::Result<Open> open_read(const json::Value& v) { return read_with_other<Open>(v, kOpenWords); }

base::Result<engine::Priority> priority_read(const json::Value& v) {
  // The catch-all flag is not passed here, because the last priority word, "urgent", is a real
  // priority and must not absorb unknown words.
  return json::read_word_as<engine::Priority>(v, kPriorityWords);
}

json::Value word_value(Kind kind) { return json::make_text(std::string(kind_word(kind))); }
json::Value word_value(Call call) { return json::make_text(std::string(call_word(call))); }
json::Value word_value(Tone tone) { return json::make_text(std::string(tone_word(tone))); }
json::Value word_value(Open open) { return json::make_text(std::string(open_word(open))); }
json::Value word_value(engine::Priority priority) {
  return json::make_text(std::string(priority_word(priority)));
}
json::Value word_value(engine::SessionStatus status) {
  return json::make_text(std::string(session_status_word(status)));
}

}  // namespace wendivalo::collector
