// The situation word of a moment, as the catalogue entries receive it.
#pragma once

#include <optional>
#include <string_view>

namespace wendivalo::engine {

enum class Situation {
  pre_race,
  garage,
  finish,
  last_laps,
  caution,
  pit,
  incident,
  practice,
  qualifying,
  gap_ahead,
  fight,
  start,
  gap_behind,
  recovery,
  clear,
};

std::string_view situation_word(Situation s);
std::optional<Situation> situation_from_word(std::string_view word);

}  // namespace wendivalo::engine
