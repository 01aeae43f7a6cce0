// Test-only program: saves a new feature set to engineer-version.json in a
// loop until it is killed, the way the fetch saves every set it receives.
// After the first save it prints "saved". Argument: the folder to write into.
#include <cstdio>
#include <filesystem>

#include "collector/server/feature_fetch.h"
#include "collector/server/tests/feature_set_child_sets.h"

int main(int argc, char** argv) {
  using namespace wendivalo::collector;
  if (argc != 2) return 2;
  features_save_path_set(std::filesystem::path(argv[1]) / "engineer-version.json");
  for (std::uint64_t i = 0;; ++i) {
    features_save_set(testing::child_feature_set(i));
    if (i == 0) {
      std::printf("saved\n");
      std::fflush(stdout);
    }
  }
}
