/*
 * Builds frame images and session text for tests from plain spec structs. For an image,
 * pack_variables fixes the offsets, blank_row makes a zeroed row of the resulting length,
 * set_value writes into it by name, and encode_image lays header, variable table, text and rows
 * into one block. The calls need that order, as each relies on what the one before settled. The
 * session text is written line by line from its own spec, and session_info_field produces such a
 * spec for a field of any size with repeatable values.
 */
#include "iracing/testing/image_encoder.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace wendivalo::iracing {
namespace {

// Bytes per element. An unknown type gives 0, so it takes no room in the row and set_value refuses
// it.
std::size_t element_size(std::int32_t type) {
  switch (type) {
    case 0:
    case 1:
      return 1;
    case 2:
    case 3:
    case 4:
      return 4;
    case 5:
      return 8;
    default:
      return 0;
  }
}

// Writes the lowest byte first whatever the host's byte order: 0x0102 with width 2 becomes 02 01.
// The caller has to make sure that at + width lies within the span.
void put_u(std::span<std::byte> bytes, std::size_t at, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    bytes[at + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
  }
}

// Longer text is cut at the field's width. Shorter text leaves the remaining bytes untouched, so
// the zero padding comes from the freshly zeroed image.
void put_text(std::span<std::byte> bytes, std::size_t at, std::string_view text,
              std::size_t width) {
  const std::size_t n = std::min(text.size(), width);
  for (std::size_t i = 0; i < n; ++i) bytes[at + i] = static_cast<std::byte>(text[i]);
}

// Gives the next multiple of 16 and leaves exact multiples alone: 500 becomes 512, 512 stays 512.
std::size_t round_up_16(std::size_t n) { return (n + 15) / 16 * 16; }

std::string number(double v) { return fmt::format("{:.4f}", v); }

}  // namespace

// Packs without alignment gaps, in list order. A single type 1 value, a single type 5 value and
// three type 2 values get offsets 0, 1 and 9, and the row length is 21. A negative count takes no
// room.
std::int32_t pack_variables(std::vector<ImageVariable>& variables) {
  std::int32_t at = 0;
  for (ImageVariable& v : variables) {
    v.offset = at;
    at += static_cast<std::int32_t>(element_size(v.type)) * std::max(v.count, 0);
  }
  return at;
}

std::vector<std::byte> blank_row(const ImageSpec& spec) {
  return std::vector<std::byte>(static_cast<std::size_t>(std::max(spec.row_length, 0)));
}

// Converts the value to the variable's own type and writes element index of it. On false the row
// is unchanged: the name is unknown, the type has no size, the offset is negative or the element
// would end past the row.
bool set_value(const ImageSpec& spec, std::vector<std::byte>& row, std::string_view name,
               std::size_t index, double value) {
  // The last variable of that name, as the readers find it.
  const auto found = std::find_if(spec.variables.rbegin(), spec.variables.rend(),
                                  [&](const ImageVariable& v) { return v.name == name; });
  if (found == spec.variables.rend()) return false;
  const std::size_t size = element_size(found->type);
  if (size == 0 || found->offset < 0) return false;
  const std::size_t at = static_cast<std::size_t>(found->offset) + index * size;
  // With offset 8, element 2 of a 4-byte type covers bytes 16 to 19, so the row needs at least 20.
  if (at + size > row.size()) return false;
  switch (found->type) {
    case 0:
      put_u(row, at, static_cast<std::uint8_t>(value), 1);
      break;
    case 1:
      put_u(row, at, value != 0 ? 1 : 0, 1);
      break;
    case 2:
      // Goes through the signed type first, because converting a negative double directly to
      // unsigned is undefined. -1 is stored as four FF bytes.
      put_u(row, at, static_cast<std::uint32_t>(static_cast<std::int32_t>(value)), 4);
      break;
    case 3:
      put_u(row, at, static_cast<std::uint32_t>(value), 4);
      break;
    case 4:
      // Narrowed to float, so digits beyond its precision are lost; type 5 keeps the double's bits
      // exactly.
      put_u(row, at, std::bit_cast<std::uint32_t>(static_cast<float>(value)), 4);
      break;
    case 5:
      put_u(row, at, std::bit_cast<std::uint64_t>(value), 8);
      break;
  }
  return true;
}

void put_i32(std::span<std::byte> bytes, std::size_t at, std::int32_t value) {
  put_u(bytes, at, static_cast<std::uint32_t>(value), 4);
}

// Works out all positions first, then fills a zeroed block. With two variables, 100 bytes of text
// and two rows of 21 bytes, the text starts at 112 + 288 = 400 and ends at 500, the rows start at
// 512 and 544, and the image is 576 bytes long.
std::vector<std::byte> encode_image(const ImageSpec& spec) {
  const std::size_t variables_at = 112;
  const std::size_t info_at = variables_at + 144 * spec.variables.size();
  // The reserve can make the text area larger than the text. The header then states the larger
  // length, and the bytes after the text stay zero.
  const std::size_t info_length = std::max(spec.session_info.size(), spec.session_info_reserve);
  const std::size_t row_length = static_cast<std::size_t>(std::max(spec.row_length, 0));
  std::size_t row_at = round_up_16(info_at + info_length);
  std::vector<std::size_t> row_offsets;
  for (std::size_t k = 0; k < spec.buffers.size(); ++k) {
    row_offsets.push_back(row_at);
    row_at += round_up_16(row_length);
  }
  std::vector<std::byte> image(std::max(row_at, info_at + info_length));

  put_i32(image, 0, spec.version);
  put_i32(image, 4, spec.status);
  put_i32(image, 8, spec.tick_rate);
  put_i32(image, 12, spec.session_info_update);
  put_i32(image, 16, static_cast<std::int32_t>(info_length));
  put_i32(image, 20, static_cast<std::int32_t>(info_at));
  put_i32(image, 24, static_cast<std::int32_t>(spec.variables.size()));
  put_i32(image, 28, static_cast<std::int32_t>(variables_at));
  put_i32(image, 32, static_cast<std::int32_t>(spec.buffers.size()));
  put_i32(image, 36, spec.row_length);
  // Four slots of 16 bytes fill 48 to 111, right up to the variable table at 112, so a fifth one
  // would overwrite its first entry.
  for (std::size_t k = 0; k < spec.buffers.size() && k < 4; ++k) {
    put_i32(image, 48 + 16 * k, spec.buffers[k].tick_count);
    put_i32(image, 52 + 16 * k, static_cast<std::int32_t>(row_offsets[k]));
  }

  for (std::size_t i = 0; i < spec.variables.size(); ++i) {
    const ImageVariable& v = spec.variables[i];
    // Each entry is 144 bytes: three integers and a flag byte in the first 16, then the name to
    // 47, the description to 111 and the unit to 143. Changing one width means moving the fields
    // after it.
    const std::size_t at = variables_at + 144 * i;
    put_i32(image, at, v.type);
    put_i32(image, at + 4, v.offset);
    put_i32(image, at + 8, v.count);
    image[at + 12] = static_cast<std::byte>(v.count_as_time ? 1 : 0);
    put_text(image, at + 16, v.name, 32);
    put_text(image, at + 48, v.description, 64);
    put_text(image, at + 112, v.unit, 32);
  }

  put_text(image, info_at, spec.session_info, info_length);

  for (std::size_t k = 0; k < spec.buffers.size(); ++k) {
    const std::vector<std::byte>& row = spec.buffers[k].row;
    // A row longer than the declared length is cut so it cannot run into the next one; a shorter
    // row leaves zeros at its end.
    std::copy_n(row.begin(), std::min(row.size(), row_length),
                image.begin() + static_cast<std::ptrdiff_t>(row_offsets[k]));
  }
  return image;
}

// Writes the text in the game's layout, where indentation carries the nesting, so the leading
// spaces in each line matter. Spec strings go in as they stand, units included. Many lines are
// fixed filler that does not depend on the spec.
std::string encode_session_info(const SessionInfoSpec& spec) {
  std::string out = "---\n";
  const auto line = [&out](std::string_view text) {
    out.append(text);
    out.push_back('\n');
  };
  line("WeekendInfo:");
  line(" TrackName: " + spec.track_name);
  line(" TrackID: 500");
  line(" TrackLength: " + spec.track_length);
  line(" TrackDisplayName: " + spec.track_display_name);
  line(" TrackCity: Spielberg");
  line(" TrackPitSpeedLimit: " + spec.track_pit_speed_limit);
  line(" WeekendOptions:");
  line("  NumStarters: " + std::to_string(spec.drivers.size()));
  line("  IncidentLimit: " + spec.incident_limit);
  line("  FastRepairsLimit: 1");
  line(" TelemetryOptions:");
  line("  TelemetryDiskFile: \"\"");
  line("");
  line("SessionInfo:");
  line(" Sessions:");
  for (const SessionEntrySpec& s : spec.sessions) {
    line(" - SessionNum: " + std::to_string(s.number));
    line("   SessionLaps: " + s.laps);
    line("   SessionTime: " + s.time);
    line("   SessionType: " + s.session_type);
    line("   SessionName: " + s.session_type);
    line("   ResultsPositions:");
    for (const SessionResultSpec& r : s.results) {
      // One spec value can feed several keys: laps_complete supplies Lap, FastestLap, LapsComplete
      // and LapsDriven, and fastest_s supplies both Time and FastestTime. A test therefore cannot
      // set these apart.
      line("   - Position: " + std::to_string(r.position));
      line("     ClassPosition: " + std::to_string(r.class_position));
      line("     CarIdx: " + std::to_string(r.car_idx));
      line("     Lap: " + std::to_string(r.laps_complete));
      line("     Time: " + number(r.fastest_s));
      line("     FastestLap: " + std::to_string(r.laps_complete));
      line("     FastestTime: " + number(r.fastest_s));
      line("     LastTime: " + number(r.last_s));
      line("     LapsLed: 0");
      line("     LapsComplete: " + std::to_string(r.laps_complete));
      line("     LapsDriven: " + number(r.laps_complete));
      line("     Incidents: " + std::to_string(r.incidents));
      line("     ReasonOutId: 0");
      line("     ReasonOutStr: " + r.reason_out);
    }
    // The same block follows every session, whatever its results hold.
    line("   ResultsFastestLap:");
    line("   - CarIdx: 255");
    line("     FastestLap: 0");
    line("     FastestTime: -1.0000");
  }
  line("");
  line("SplitTimeInfo:");
  line(" Sectors:");
  for (std::size_t i = 0; i < spec.sector_starts.size(); ++i) {
    line(" - SectorNum: " + std::to_string(i));
    // Six decimals rather than the four of number, which would shorten a start of 0.123456 to
    // 0.1235.
    line("   SectorStartPct: " + fmt::format("{:.6f}", spec.sector_starts[i]));
  }
  line("");
  line("DriverInfo:");
  line(" DriverCarIdx: " + std::to_string(spec.driver_car_idx));
  line(" DriverUserID: 123456");
  // Left out entirely when unset, so a reader can be tested with the key absent.
  if (spec.pace_car_idx) line(" PaceCarIdx: " + std::to_string(*spec.pace_car_idx));
  line(" DriverCarFuelKgPerLtr: " + spec.fuel_kg_per_litre);
  line(" DriverCarFuelMaxLtr: " + spec.fuel_max_litres);
  line(" DriverCarRedLine: " + spec.red_line);
  line(" Drivers:");
  for (const SessionDriverSpec& d : spec.drivers) {
    line(" - CarIdx: " + std::to_string(d.car_idx));
    line("   UserName: " + d.user_name);
    line("   AbbrevName: ");
    line("   Initials: ");
    // Derived from the car index to stay distinct per car: car 3 gets 100003.
    line("   UserID: " + std::to_string(100000 + d.car_idx));
    line("   TeamID: 0");
    line("   TeamName: " + d.team_name);
    // The quotes make this a string in YAML, so a number such as 007 keeps its leading zeros. The
    // raw form below has none.
    line("   CarNumber: \"" + d.car_number + "\"");
    line("   CarNumberRaw: " + d.car_number);
    line("   CarPath: car" + std::to_string(d.class_id));
    line("   CarClassID: " + std::to_string(d.class_id));
    line("   CarID: " + std::to_string(d.class_id));
    line("   CarIsPaceCar: " + std::to_string(d.is_pace_car ? 1 : 0));
    line("   CarIsAI: " + std::to_string(d.is_ai ? 1 : 0));
    line("   CarScreenName: " + d.car_screen_name);
    line("   CarScreenNameShort: " + d.car_screen_name);
    line("   CarClassShortName: " + d.car_class_short_name);
    line("   CarClassRelSpeed: 0");
    line("   CarClassLicenseLevel: 0");
    line("   CarClassMaxFuelPct: 1.000 %");
    line("   CarClassWeightPenalty: 0.000 kg");
    line("   CarClassColor: 0xffffff");
    line("   CarClassEstLapTime: " + number(d.class_est_lap_s));
    line("   IRating: 1500");
    line("   LicLevel: 1");
    line("   LicSubLevel: 1");
    line("   LicString: R 0.01");
    line("   LicColor: 0xundefined");
    line("   IsSpectator: " + std::to_string(d.is_spectator ? 1 : 0));
    line("   CarDesignStr: 0,ffffff,ffffff,ffffff");
    line("   CurDriverIncidentCount: " + std::to_string(d.incidents));
    line("   TeamIncidentCount: " + std::to_string(d.incidents));
  }
  line("");
  line("CarSetup:");
  line(" UpdateCount: 1");
  line(" Tires:");
  line("  LeftFront:");
  line("   StartingPressure: 152.0 kPa");
  line("   LastHotPressure: 152.0 kPa");
  line("  RightFront:");
  line("   StartingPressure: 152.0 kPa");
  line(" Chassis:");
  line("  Front:");
  line("   BrakeBias: 54.0%");
  line("");
  out.append("...\n");
  return out;
}

// Gives count cars in three rotating classes plus a pace car, and three sessions with results for
// the cars. Everything follows from the index, so equal counts give equal specs. Car 4, for
// example, is number 5 in class LMP2 with id 2709, an estimated lap of 93.5 s and 4 incidents.
SessionInfoSpec session_info_field(std::size_t count) {
  static constexpr std::string_view kClasses[3] = {"GT3 Class", "LMP2", "GTP"};
  SessionInfoSpec spec;
  spec.sector_starts = {0.0, 0.331, 0.702};
  // The cars take indices 0 to count - 1, so count is the first free one. The pace car's driver
  // entry below has to use the same index.
  spec.pace_car_idx = static_cast<std::int32_t>(count);
  for (std::size_t i = 0; i < count; ++i) {
    SessionDriverSpec d;
    d.car_idx = static_cast<std::int32_t>(i);
    d.user_name = fmt::format("Driver Number{} Smith", i);
    d.team_name = fmt::format("Team {} Racing #{}", i, i + 1);
    d.car_number = std::to_string(i + 1);
    d.car_screen_name = i % 3 == 0 ? "Porsche 911 GT3 R (992)" : "Ferrari 296 GT3";
    d.car_class_short_name = std::string(kClasses[i % 3]);
    d.class_id = 2708 + static_cast<std::int32_t>(i % 3);
    d.class_est_lap_s = 92.5 + static_cast<double>(i % 3);
    d.incidents = static_cast<std::int32_t>(i % 5);
    // Picks cars 3, 10, 17 and so on, so a field needs at least four cars to contain an AI driver.
    d.is_ai = i % 7 == 3;
    spec.drivers.push_back(std::move(d));
  }
  SessionDriverSpec pace;
  pace.car_idx = static_cast<std::int32_t>(count);
  pace.user_name = "Pace Car";
  pace.car_screen_name = "safety pcporsche911cup";
  pace.class_id = 11;
  pace.is_pace_car = true;
  spec.drivers.push_back(std::move(pace));

  const char* types[3] = {"Practice", "Open Qualify", "Race"};
  for (std::int32_t s = 0; s < 3; ++s) {
    SessionEntrySpec entry;
    entry.number = s;
    entry.session_type = types[s];
    // The third session is limited by laps and the other two by time, so both kinds of limit occur
    // in one text.
    entry.laps = s == 2 ? "30" : "unlimited";
    entry.time = s == 2 ? "unlimited" : "3600.0000 sec";
    // Runs over the cars alone, which leaves the pace car without a result. With a count of 0 the
    // body is skipped, so the remainder below is not taken by zero.
    for (std::size_t i = 0; i < count; ++i) {
      SessionResultSpec r;
      r.position = static_cast<std::int32_t>(i + 1);
      // Counts from 0 while the overall position counts from 1: the fifth row has position 5 and
      // class position 1.
      r.class_position = static_cast<std::int32_t>(i / 3);
      // Shuffles the finishing order so that it differs from the car order: ten cars come out as
      // 0, 7, 4, 1, 8, 5, 2, 9, 6, 3. Each car appears exactly once as long as count is not a
      // multiple of 7.
      r.car_idx = static_cast<std::int32_t>((i * 7) % count);
      r.laps_complete = 12;
      // The steps of 0.125 and 0.25 are exact in binary and survive the four-decimal output
      // unchanged. The fifth row gets 92.5 and 94.0.
      r.fastest_s = 92.0 + 0.125 * static_cast<double>(i);
      r.last_s = 93.0 + 0.25 * static_cast<double>(i);
      r.incidents = static_cast<std::int32_t>(i % 4);
      entry.results.push_back(r);
    }
    spec.sessions.push_back(std::move(entry));
  }
  return spec;
}

}  // namespace wendivalo::iracing
