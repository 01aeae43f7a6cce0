// The parts of the derived facts that outlive one moment. The engineer builds
// new facts every step, but the field (the drivers, their names, the class
// places) mostly stays as it was while the gaps and lap times move: a part
// kept here with the fact texts it was made from is taken again as long as
// those texts are byte for byte the same, and made anew when one differs.
// The guard state owns one, and the derived facts of each moment read
// through it (DerivedFacts::kept); it serves the one thread that judges the
// lines.
//
//   GuardState::derived_kept
//   const DerivedFacts derived{facts, &state.derived_kept};
//   derived_car_names(derived)  // kept from the last step while its texts stay
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/guard/claims/claim_rival.h"
#include "engine/guard/grounding/fact_owners.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/name_rows.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// One part and the texts it was made from (absent where the fact was).
template <typename Part, std::size_t Inputs>
struct KeptPart {
  using Texts = std::array<std::optional<std::string_view>, Inputs>;

  std::array<std::optional<std::string>, Inputs> inputs{};
  std::shared_ptr<const Part> made;  // null until made
};

// The kept part when it was made from these texts, else null.
template <typename Part, std::size_t Inputs>
std::shared_ptr<const Part> kept_part_for(const KeptPart<Part, Inputs>& part,
                                          const typename KeptPart<Part, Inputs>::Texts& now) {
  if (!part.made) return nullptr;
  for (std::size_t i = 0; i < Inputs; ++i)
    if (part.inputs[i].has_value() != now[i].has_value() || (now[i] && *part.inputs[i] != *now[i]))
      return nullptr;
  return part.made;
}

template <typename Part, std::size_t Inputs>
void kept_part_keep(KeptPart<Part, Inputs>& part, const typename KeptPart<Part, Inputs>::Texts& now,
                    std::shared_ptr<const Part> made) {
  for (std::size_t i = 0; i < Inputs; ++i) {
    if (now[i]) {
      part.inputs[i].emplace(*now[i]);
    } else {
      part.inputs[i].reset();
    }
  }
  part.made = std::move(made);
}

// The kept part when it was made from these texts, else `make()`, kept.
template <typename Part, std::size_t Inputs, typename Make>
std::shared_ptr<const Part> kept_part_or_make(KeptPart<Part, Inputs>& part,
                                              const typename KeptPart<Part, Inputs>::Texts& now,
                                              Make make) {
  if (std::shared_ptr<const Part> kept = kept_part_for(part, now)) return kept;
  auto made = std::make_shared<const Part>(make());
  kept_part_keep(part, now, made);
  return made;
}

// The value of a numeric key as the numeric facts last read it, and what it
// read as a number.
struct KeptNumber {
  bool read = false;  // `number` is `value` read
  std::string value;
  std::optional<double> number;
};

// A fact key, its index in numeric_fact_keys (past their end for none) and,
// for a numeric fact, its place among the numeric facts in key order.
struct KeptKeyIndex {
  std::string key;  // empty for a numeric key: its index names it
  std::size_t index = 0;
  std::size_t rank = 0;  // npos: not one of the numeric facts
};

// The keys of the facts in the order they last came in.
struct KeptFactOrder {
  std::vector<KeptKeyIndex> keys;
  std::size_t numeric = 0;  // how many of them are numeric facts
};

// A label text (label_texts_of_facts) by the fact it is of, an index in
// kLabelFactKeys, and where it stands in that fact's text.
struct KeptLabel {
  std::size_t fact = 0;
  std::size_t at = 0;
  std::size_t size = 0;
};

struct KeptLabels {
  bool by_meaning = false;  // s3.ground_by_meaning as they were read
  std::vector<KeptLabel> labels;
};

// A part made of the `drivers` fact whose views are of its own copy of the
// fact's text (the rows, the words).
template <typename Part>
struct KeptDriversPart {
  std::optional<std::string> drivers;  // none: the fact was missing
  Part part;
};

// The role cars' driver facts, `drivers`, `rivals`, `my_class`.
inline constexpr std::size_t kCarNamesInputs = kRoleCount + 3;
// `drivers`, `rivals`, `driver_ahead`, `driver_behind`, and the name and class
// place columns of `field_gaps`.
inline constexpr std::size_t kClaimRivalsInputs = 5;
// The facts of kLabelFactKeys.
inline constexpr std::size_t kLabelsInputs = 5;

// Lower-cased texts made of one fact.
using KeptTexts = KeptPart<std::vector<std::string>, 1>;

// A lower-cased surname by the line of `drivers` it is of (none: the line has
// no surname), whatever order the lines come in.
using KeptSurnameOfLine = TextOfLine;

struct DerivedKept {
  KeptPart<CarNames, kCarNamesInputs> car_names;
  KeptPart<std::vector<ClaimRival>, kClaimRivalsInputs> claim_rivals;
  std::vector<KeptNumber> numeric;  // by the index in numeric_fact_keys
  KeptFactOrder fact_order;
  KeptPart<KeptLabels, kLabelsInputs> labels;
  // Shared, not copied, with a copy of the state: the views stay on its text.
  std::shared_ptr<const KeptDriversPart<std::vector<NameRow>>> driver_rows;
  std::shared_ptr<const KeptDriversPart<DriverWords>> driver_words;
  KeptPart<std::vector<LoweredSurname>, 1> driver_surnames;  // of `drivers`
  std::shared_ptr<const KeptDriversPart<std::vector<ShortSurname>>> short_surnames;
  std::shared_ptr<const KeptDriversPart<LongNameWords>> long_name_words;
  KeptTexts driver_lines_lower;   // of `drivers`
  KeptTexts driver_firsts_lower;  // of `drivers`
  KeptTexts lowercase_surnames;   // of `drivers`
  KeptSurnameOfLine lowercase_surname_of_line;
  KeptTexts named_surnames;       // of `drivers`
  KeptTexts class_words;          // of `classes`
  KeptTexts corner_words;         // of `corners`

  // What the facts gave, not what the guard remembers: two guard states are
  // the same whatever they have kept.
  bool operator==(const DerivedKept&) const { return true; }
};

}  // namespace wendivalo::engine
