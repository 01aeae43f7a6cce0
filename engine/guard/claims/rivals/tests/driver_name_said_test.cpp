/*
 * Turns a driver's first or full name into the form said on the radio: the surname, or first name
 * and surname where drivers share the surname and the pe.name_said switch is on. The texts run
 * under both switch states against one field, then against lists where a name is unclear.
 */
#include "engine/guard/claims/rivals/driver_name_said.h"

#include <gtest/gtest.h>

#include <string_view>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// The shared surname Lind makes the switch matter: on, "Ana" becomes "Ana Lind"; off, plain
// "Lind". Varnell comes out the same both ways.
constexpr std::string_view kFieldNames = "Teo Varnell\nAna Lind\nRui Lind\n";

struct SaidRow {
  std::string_view text;
  std::string_view with_switch;
  std::string_view without_switch;
};

TEST(claims_driver_name_said, says_a_unique_first_name_in_radio_form) {
  const SaidRow rows[] = {
      {"Teo is 1.2 ahead", "Varnell is 1.2 ahead", "Varnell is 1.2 ahead"},
      {"Teo Varnell is 1.2 ahead", "Varnell is 1.2 ahead", "Varnell is 1.2 ahead"},
      {"Ana is closing", "Ana Lind is closing", "Lind is closing"},
      {"Ana Lind is closing", "Ana Lind is closing", "Lind is closing"},
      {"Rui, then Teo's lap", "Rui Lind, then Varnell's lap", "Lind, then Varnell's lap"},
      {"Teodoro and teo", "Teodoro and teo", "Teodoro and teo"},
  };
  for (const bool on : {true, false}) {
    InstalledSwitches switches{{"pe.name_said", on}};
    for (const SaidRow& row : rows)
      EXPECT_EQ(claims_driver_name_said(row.text, kFieldNames),
                on ? row.with_switch : row.without_switch)
          << row.text << " switch " << on;
  }
}

// Teo belongs to two drivers, Lind is one driver's first name and another's surname, and Al has
// just two letters, so each stays.
TEST(claims_driver_name_said, leaves_names_that_could_stand_for_someone_else) {
  EXPECT_EQ(claims_driver_name_said("Teo is close", "Teo Varnell\nTeo Brask"), "Teo is close");
  EXPECT_EQ(claims_driver_name_said("Lind is close", "Lind Varnell\nAna Lind"), "Lind is close");
  EXPECT_EQ(claims_driver_name_said("Al is close", "Al Varnell"), "Al is close");
  EXPECT_EQ(claims_driver_name_said("Teo is close", ""), "Teo is close");
}

}  // namespace
}  // namespace wendivalo::engine
