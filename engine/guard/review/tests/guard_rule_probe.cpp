// Prints "tag on" or "tag off" for every guard rule tag, as this process's
// WENDIVALO_GUARD_OFF decides; then switches every rule off in the
// environment and prints the table again, which must not change.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/guard/review/rule_tags.h"

namespace {

void print_table() {
  for (const auto tag : wendivalo::engine::kGuardRuleTags) {
    const std::string name(tag);
    std::printf("%s %s\n", name.c_str(), wendivalo::engine::guard_rule_on(tag) ? "on" : "off");
  }
}

}  // namespace

int main() {
  print_table();
  std::string all = "taste";
  for (const auto tag : wendivalo::engine::kGuardRuleTags) all.append(",").append(tag);
  setenv("WENDIVALO_GUARD_OFF", all.c_str(), 1);
  std::printf("--\n");
  print_table();
  return 0;
}
