// Whether the fuel and the hybrid energy reach the flag. Each tank is judged in
// laps against the laps to go and keeps a reserve; the car as a whole takes
// the worse of the two.
//
//   verdict_fuel(FuelTank{10.4, 0.5}, std::nullopt, true, 10)
//     -> tank "fuel", laps 10, state "tight"
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace wendivalo::engine {

struct FuelTank {
  double laps = 0;          // laps the content lasts at the known use a lap
  double reserve_laps = 0;  // margin a tank must keep to be "enough"
};

// Tank and state words are static texts: "fuel", "energy"; "enough",
// "tight", "short".
struct FuelVerdict {
  std::optional<std::uint32_t> fuel_laps;    // present when the fuel tank is known
  std::optional<std::uint32_t> energy_laps;  // present when the energy tank is known
  std::string_view tank;                     // the tank that limits
  std::uint32_t laps = 0;                    // whole laps of the limiting tank
  std::optional<std::string_view> state;     // the car as a whole
  std::optional<std::string_view> fuel_state;
  std::optional<std::string_view> energy_state;

  bool operator==(const FuelVerdict&) const = default;
};

// floor(laps) for 0 and above, capped at 4294967295; negative or NaN is 0.
std::uint32_t fuel_whole_laps(double laps);

// Nothing when neither tank is known. The states are given only when the laps
// to go are known and above 0; a NaN margin reads as "short".
std::optional<FuelVerdict> verdict_fuel(std::optional<FuelTank> fuel,
                                        std::optional<FuelTank> energy, bool laps_to_go_known,
                                        double laps_to_go);

}  // namespace wendivalo::engine
