// Runs generated server lines that say numbers through the guard, one at a
// time, and prints how many wrong numbers the driver would hear and how many
// right lines the guard did not say whole:
//
//   guard_number_lines [--lines N] [--seed S] [--examples K]
//
// N lines (20000 unless given) drawn with seed S (1 unless given); K
// examples of each failing kind per family (2 unless given). The same seed
// and count always give the same lines. Exits 1 when a wrong number was said.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "collector/testing/number_lines.h"

namespace {

namespace testing = wendivalo::collector::testing;

std::optional<unsigned long> number_argument(const char* text) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  if (end == text || *end != '\0') return std::nullopt;
  return value;
}

int usage() {
  std::fprintf(stderr, "usage: guard_number_lines [--lines N] [--seed S] [--examples K]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long lines = 20000;
  unsigned long seed = 1;
  unsigned long examples = 2;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (i + 1 >= argc) return usage();
    const std::optional<unsigned long> value = number_argument(argv[++i]);
    if (!value) return usage();
    if (option == "--lines") {
      lines = *value;
    } else if (option == "--seed") {
      seed = *value;
    } else if (option == "--examples") {
      examples = *value;
    } else {
      return usage();
    }
  }
  const testing::NumberLinesReport report =
      testing::number_lines_run(static_cast<std::uint32_t>(seed), lines, examples);
  const std::string text = testing::number_lines_report_text(report);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return report.total.wrong_said == 0 ? 0 : 1;
}
