/*
 * Builds lists of ImageVariable for an ImageSpec, from literal tables of names and type codes. The
 * entries carry name, type and count, while the offset stays 0, so pack_variables has to run on
 * the finished list before a row is made. A larger table comes from appending filler_variables to
 * snapshot_variables, and packing must then wait until both are joined.
 */
#include "iracing/testing/snapshot_variables.h"

#include <string>
#include <string_view>
#include <utility>

namespace wendivalo::iracing {
namespace {

// The codes that ImageVariable::type holds; they go into the image as raw words, so the numbers
// must not be renumbered.
constexpr std::int32_t kBool = 1, kInt = 2, kBitField = 3, kFloat = 4, kDouble = 5;

}  // namespace

std::vector<ImageVariable> snapshot_variables() {
  // Two initialisers fill name and type; count keeps its default of 1, so these are single values.
  std::vector<ImageVariable> v = {
      {"SessionTime", kDouble},        {"SessionNum", kInt},
      {"SessionFlags", kBitField},     {"SessionUniqueID", kInt},
      {"SessionState", kInt},          {"SessionTimeRemain", kDouble},
      {"AirTemp", kFloat},             {"TrackTempCrew", kFloat},
      {"TrackTemp", kFloat},           {"TrackWetness", kInt},
      {"Precipitation", kFloat},       {"IsOnTrack", kBool},
      {"PlayerCarIdx", kInt},          {"Speed", kFloat},
      {"RPM", kFloat},                 {"Throttle", kFloat},
      {"Brake", kFloat},               {"Clutch", kFloat},
      {"SteeringWheelAngle", kFloat},  {"Gear", kInt},
      {"Lap", kInt},                   {"LapDist", kFloat},
      {"LapCurrentLapTime", kFloat},   {"LapDeltaToBestLap", kFloat},
      {"LapDeltaToBestLap_OK", kBool}, {"OnPitRoad", kBool},
      {"FuelLevel", kFloat},           {"WaterTemp", kFloat},
      {"OilTemp", kFloat},             {"dcBrakeBias", kFloat},
      {"dcABS", kFloat},               {"dcTractionControl", kFloat},
      {"BrakeABSactive", kBool},       {"EnergyERSBatteryPct", kFloat},
      {"PitRepairLeft", kFloat},       {"PitOptRepairLeft", kFloat},
      {"FastRepairAvailable", kInt},   {"TireSetsAvailable", kInt},
      {"PlayerCarMyIncidentCount", kInt}, {"CarLeftRight", kInt},
      {"LapCompleted", kInt},          {"PlayerCarPosition", kInt},
      {"PlayerCarClassPosition", kInt}, {"PlayerCarInPitStall", kBool},
      {"LapLastLapTime", kFloat},      {"LapBestLapTime", kFloat},
  };
  // Four corners times three parts give 12 names, from LFwearL to RRwearR. With the 46 single
  // values above and the 13 arrays below, the table has 71 variables.
  for (std::string_view corner : {"LF", "RF", "LR", "RR"}) {
    for (std::string_view part : {"wearL", "wearM", "wearR"}) {
      v.push_back({std::string(corner) + std::string(part), kFloat});
    }
  }
  const std::pair<std::string_view, std::int32_t> arrays[] = {
      {"CarIdxLapDistPct", kFloat},   {"CarIdxPosition", kInt},
      {"CarIdxClassPosition", kInt},  {"CarIdxLapCompleted", kInt},
      {"CarIdxOnPitRoad", kBool},     {"CarIdxTrackSurface", kInt},
      {"CarIdxLastLapTime", kFloat},  {"CarIdxBestLapTime", kFloat},
      {"CarIdxEstTime", kFloat},      {"CarIdxF2Time", kFloat},
      {"CarIdxTireCompound", kInt},   {"CarIdxSessionFlags", kBitField},
      {"CarIdxFastRepairsUsed", kInt},
  };
  // A string_view converts to std::string only explicitly, hence the cast.
  for (const auto& [name, type] : arrays) v.push_back({std::string(name), type, kCarSlots});
  return v;
}

// A count of 0 gives an empty list. To reach 300 variables, add 229 to the 71 of
// snapshot_variables.
std::vector<ImageVariable> filler_variables(std::size_t count) {
  std::vector<ImageVariable> v;
  v.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    ImageVariable f{"Filler" + std::to_string(i), kFloat};
    // 43 characters, so it stays whole within the 64-byte description field.
    f.description = "A reading the snapshot builder does not use";
    f.unit = "m/s";
    v.push_back(std::move(f));
  }
  return v;
}

}  // namespace wendivalo::iracing
