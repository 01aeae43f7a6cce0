// A driver's habit, as the server's history keys it ("off:<corner>",
// "track_limits", "red_exit", "pit_limiter"), in words: a short name for the
// profile and a radio reminder for the briefing at the start of a session.
//
//   habit_name("off:Eau Rouge")                   -> "an off or a spin at Eau Rouge"
//   habit_reminder_words("track_limits", true)    -> "Cuidado com os limites de pista aqui."
#pragma once

#include <string>
#include <string_view>

namespace wendivalo::engine {

// The habit's name; an unknown key is its own name.
std::string habit_name(std::string_view key);

// The reminder in English, or Brazilian Portuguese with `language_pt`; empty
// for an unknown key.
std::string habit_reminder_words(std::string_view key, bool language_pt);

}  // namespace wendivalo::engine
