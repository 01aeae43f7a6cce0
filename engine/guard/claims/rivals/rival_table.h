// The rivals of `field_gaps` with every number that may be said of each, and
// where a text names one of them.
//
//   facts {"field_gaps": "Ana Souza\t1.4\t0\t3\t92.4", "driver_ahead": "Ana Souza"}
//   claims_rival_table(facts)[0].numbers   -> {(2, 0), (3, 3), (4, 92.4)}
//   claims_rival_mentions(table, facts, "Souza is P3")  -> {(0, 0), (9, 0)}
//   claims_ordinal_places("chegou o segundo")  -> {(8, "2")}
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// A number that may be said of a rival. `kind` is the row's column it comes
// from (1 to 15, or 16 for a later column), or 16 to 19 for the gap, gain,
// pace and lap facts of a race-math role the car holds.
struct RivalNumber {
  int kind = 0;
  double value = 0.0;

  bool operator==(const RivalNumber&) const = default;
};

// One car of `field_gaps`.
struct RivalNumbers {
  std::string name;   // column 0, as the facts write it
  std::string place;  // column 3, the class place; empty when the row is shorter
  std::optional<double> last_lap;
  std::optional<double> best_lap;
  std::array<std::optional<double>, 3> sector_gaps;  // negative when he is quicker
  std::vector<RivalNumber> numbers;  // columns as absolute values, role facts signed
  bool near = false;                 // the car directly ahead or behind
};

// Where a text names a rival: a byte offset and an index into the table.
struct RivalMention {
  std::size_t position = 0;
  std::size_t rival = 0;

  bool operator==(const RivalMention&) const = default;
  auto operator<=>(const RivalMention&) const = default;
};

// An ordinal word that stands for a place, and that place in digits.
struct OrdinalPlace {
  std::size_t position = 0;
  std::string_view number;

  bool operator==(const OrdinalPlace&) const = default;
};

// One record per line of `field_gaps`, in its order; empty without it. The
// role facts add their numbers only with s3.rival_race_math.
std::vector<RivalNumbers> claims_rival_table(const Facts& facts);

// The same table, built again only when a fact it reads (or the switch) has
// changed since the last call on this thread; a step asks it many times of
// one `Facts`.
std::shared_ptr<const std::vector<RivalNumbers>> claims_rival_table_kept(const Facts& facts);

// Every place the text names a rival, sorted by position then rival, without
// repeats: names and surnames (and with s3.ground_by_meaning a first name
// that only one rival has), class labels of `class_leaders`, leader words,
// "P" places and (with s3.ground_by_meaning) ordinal places.
std::vector<RivalMention> claims_rival_mentions(const std::vector<RivalNumbers>& rivals,
                                                const Facts& facts, std::string_view text);

// The ordinal words after an article ("o segundo", "the third") that are not
// followed by a counted thing ("o segundo setor"), in text order.
std::vector<OrdinalPlace> claims_ordinal_places(std::string_view text);

}  // namespace wendivalo::engine
