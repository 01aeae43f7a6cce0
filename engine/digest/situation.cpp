#include "engine/digest/situation.h"

#include <array>
#include <utility>

namespace wendivalo::engine {
namespace {

constexpr std::array<std::pair<Situation, std::string_view>, 15> kWords{{
    {Situation::pre_race, "pre_race"},
    {Situation::garage, "garage"},
    {Situation::finish, "finish"},
    {Situation::last_laps, "last_laps"},
    {Situation::caution, "caution"},
    {Situation::pit, "pit"},
    {Situation::incident, "incident"},
    {Situation::practice, "practice"},
    {Situation::qualifying, "qualifying"},
    {Situation::gap_ahead, "gap_ahead"},
    {Situation::fight, "fight"},
    {Situation::start, "start"},
    {Situation::gap_behind, "gap_behind"},
    {Situation::recovery, "recovery"},
    {Situation::clear, "clear"},
}};

}  // namespace

std::string_view situation_word(Situation s) {
  for (const auto& [value, word] : kWords) {
    if (value == s) return word;
  }
  return {};
}

std::optional<Situation> situation_from_word(std::string_view word) {
  for (const auto& [value, w] : kWords) {
    if (w == word) return value;
  }
  return std::nullopt;
}

}  // namespace wendivalo::engine
