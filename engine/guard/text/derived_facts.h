// What the guard's rules work out from one moment's facts beyond reading a
// key: the rows of the name lists with their surnames, lower-cased, the names
// a line may call the cars by, the claim checks' rivals, the label texts and
// the numeric facts. Each part is worked out at its first use and kept for as
// long as the facts stay the same, so the rules of every line judged over them
// (admitted, or given its final check) share it instead of reading the lists
// again: whoever holds the facts may keep it beside them, and must drop it
// when they change. A few parts outlive the facts in a store of the caller's
// (derived_kept.h) while the texts they are made of stay the same. It
// borrows the facts, which must outlive it and not change while it lives, and
// it serves the one thread that judges the lines. Only the guard's switches
// are not the facts': each line reads them afresh (derived_line_starts).
//
//   const DerivedFacts derived{facts};  // drivers = "Ana de Souza\nLi Wu"
//   derived_lowercase_surnames(derived)  -> {"souza", "wu"}
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/guard/claims/claim_rival.h"
#include "engine/guard/grounding/fact_owners.h"
#include "engine/guard/text/derived_kept.h"
#include "engine/guard/text/guard_switches.h"
#include "engine/guard/text/name_rows.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// The words of `drivers` (DriverWords).
DriverWords driver_words_of(std::string_view drivers);

LongNameWords long_name_words_of(std::span<const std::string_view> name_words);
// base::utf8_to_u32(base::to_lower(words.words[i])).
std::u32string_view long_name_lower(const LongNameWords& words, std::size_t i);

// A numeric fact the facts hold, by its index in numeric_fact_keys.
struct NumericFact {
  std::size_t index = 0;
  std::string_view value;
  std::optional<double> number;  // the value read as a number, once per moment
};

struct DerivedFacts {
  const Facts& facts;
  // Where the parts that outlive the moment are kept while the texts they are
  // made of stay the same; null: each is made anew for these facts.
  DerivedKept* kept = nullptr;

  // Worked out on first use, through the functions below.
  mutable std::optional<std::vector<NameRow>> driver_rows{};
  mutable std::shared_ptr<const std::vector<LoweredSurname>> driver_surnames{};
  mutable std::shared_ptr<const std::vector<std::string>> driver_lines_lower{};
  mutable std::shared_ptr<const std::vector<std::string>> driver_firsts_lower{};
  mutable std::optional<std::vector<NameRow>> rival_rows{};
  mutable std::optional<std::vector<LoweredSurname>> rival_surnames{};
  mutable std::shared_ptr<const std::vector<std::string>> lowercase_surnames{};
  mutable std::shared_ptr<const std::vector<std::string>> named_surnames{};
  mutable std::shared_ptr<const CarNames> car_names{};
  mutable std::shared_ptr<const std::vector<ClaimRival>> claim_rivals{};  // derived_claim_rivals
  mutable std::optional<std::vector<std::string_view>> labels{};
  mutable std::optional<std::vector<NumericFact>> numeric{};
  mutable std::optional<DriverWords> driver_words{};
  mutable std::shared_ptr<const std::vector<std::string>> class_words{};
  mutable std::shared_ptr<const std::vector<std::string>> corner_words{};
  mutable std::optional<std::vector<ShortSurname>> short_surnames{};
  mutable std::optional<LongNameWords> long_name_words{};
  mutable std::optional<GuardSwitches> switches{};
  mutable std::optional<std::string> radio_ahead{};
  mutable std::optional<std::string> radio_behind{};
};

// The lines of `drivers` and of `rivals` as any_text_line walks them (none
// when the fact is missing), and their lower-case forms at the same index.
std::span<const NameRow> derived_driver_rows(const DerivedFacts& derived);
std::span<const LoweredSurname> derived_driver_surnames(const DerivedFacts& derived);
// base::to_lower of each row's line, and of its first word.
std::span<const std::string> derived_driver_lines_lower(const DerivedFacts& derived);
std::span<const std::string> derived_driver_firsts_lower(const DerivedFacts& derived);
std::span<const NameRow> derived_rival_rows(const DerivedFacts& derived);
std::span<const LoweredSurname> derived_rival_surnames(const DerivedFacts& derived);

// guard_lowercase_surnames of `drivers`: each surname that is not empty,
// lower-cased.
std::span<const std::string> derived_lowercase_surnames(const DerivedFacts& derived);

// claims_collect_named_items of `drivers`: each surname of three characters
// or more, in lowercase_same_length.
std::span<const std::string> derived_named_surnames(const DerivedFacts& derived);

// The lower-cased surnames of `drivers` (base::to_lower) of at least
// `min_chars` characters once lower-cased, in row order.
std::vector<std::string_view> derived_driver_surnames_lower(const DerivedFacts& derived,
                                                            std::size_t min_chars);

// driver_words_of the `drivers` fact (empty when it is missing).
const DriverWords& derived_driver_words(const DerivedFacts& derived);

// The words of each line of `classes`, lower-cased (base::to_lower).
std::span<const std::string> derived_class_words(const DerivedFacts& derived);

// The words of `corners` of four characters or more, lower-cased
// (lower_case_into), in text order.
std::span<const std::string> derived_corner_words(const DerivedFacts& derived);

// The short surnames of `drivers`, in line order.
std::span<const ShortSurname> derived_short_surnames(const DerivedFacts& derived);

// long_name_words_of the words of `drivers`.
const LongNameWords& derived_long_name_words(const DerivedFacts& derived);

// car_names_of(facts).
const CarNames& derived_car_names(const DerivedFacts& derived);

// label_texts_of_facts(facts).
std::span<const std::string_view> derived_labels(const DerivedFacts& derived);

// The guard's switches, read at the first question of the line.
const GuardSwitches& derived_switches(const DerivedFacts& derived);
// A new line is judged: its first question reads the switches again, as they
// may have been turned since the line before; the parts of the facts stay.
void derived_line_starts(const DerivedFacts& derived);

// The radio name of `driver_ahead` (ahead) or `driver_behind`, which the
// facts must hold: names_radio_name with the names in view.
std::string_view derived_radio_name(const DerivedFacts& derived, bool ahead);

// The facts of the numeric keys, in key order.
std::span<const NumericFact> derived_numeric_facts(const DerivedFacts& derived);

}  // namespace wendivalo::engine
