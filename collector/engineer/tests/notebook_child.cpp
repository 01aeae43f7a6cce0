// Test-only program: saves a changing notebook to notebook.json in a loop
// until it is killed, as the engineer's step saves it. After the first save
// it prints "saved". Argument: the folder to write into.
#include <cstdio>
#include <filesystem>

#include "collector/engineer/notebook.h"
#include "collector/engineer/tests/notebook_child_books.h"

int main(int argc, char** argv) {
  using namespace wendivalo::collector;
  if (argc != 2) return 2;
  const std::filesystem::path path = std::filesystem::path(argv[1]) / "notebook.json";
  for (std::uint64_t i = 0;; ++i) {
    Notebook book = testing::child_notebook(i);
    if (!notebook_save(book, path, static_cast<double>(i), testing::kChildSavedUnix)) return 3;
    if (i == 0) {
      std::printf("saved\n");
      std::fflush(stdout);
    }
  }
}
