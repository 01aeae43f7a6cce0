// A rival is said on the radio by his surname, or by his full name when
// another driver of the field shares the surname. A first name that only one
// driver has is rewritten into that form.
//
//   drivers "Teo Varnell\nAna Lind\nRui Lind", "pe.name_said" on:
//   claims_driver_name_said("Teo is 1.2 ahead", drivers)     -> "Varnell is 1.2 ahead"
//   claims_driver_name_said("Teo Varnell is ahead", drivers) -> "Varnell is ahead"
//   claims_driver_name_said("Ana is closing", drivers)       -> "Ana Lind is closing"
#pragma once

#include <string>
#include <string_view>

namespace wendivalo::engine {

struct DerivedFacts;
struct DriverWords;

// `drivers` holds one driver per line (empty when the fact is missing). A
// first name is matched byte for byte at word bounds; one shared by two
// drivers, or that is some driver's surname, or under 3 characters, stays.
std::string claims_driver_name_said(std::string_view text, std::string_view drivers);
// The same with the drivers' words read once.
std::string claims_driver_name_said(std::string_view text, const DerivedFacts& derived);
std::string claims_driver_name_said(std::string_view text, const DriverWords& drivers);

}  // namespace wendivalo::engine
