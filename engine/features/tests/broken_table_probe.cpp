// The engine linked with a broken switch table: the first lookup must stop the
// program with "features.json: ..." instead of answering.
#include <cstdio>

#include "engine/features/feature_registry.h"

int main() {
  const bool on = wendivalo::engine::feature_on("ab.first");
  std::printf("ab.first %s\n", on ? "on" : "off");
  return 0;
}
