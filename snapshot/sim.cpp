/*
 * Turns a Sim into its word and back by position in one table, so the words must stand in
 * enumerator order.
 */
#include "snapshot/sim.h"

#include <string_view>

#include "snapshot/internal/word_table.h"

namespace wendivalo::snapshot {
namespace {
constexpr std::string_view kSimWords[] = {"lmu", "f1", "iracing"};
}  // namespace

std::string_view sim_word(Sim sim) { return internal::word_of(sim, kSimWords); }
std::optional<Sim> sim_from_word(std::string_view word) {
  return internal::from_word<Sim>(word, kSimWords);
}

}  // namespace wendivalo::snapshot
