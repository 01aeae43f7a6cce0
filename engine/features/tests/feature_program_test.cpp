// The program stops on a broken switch table or a malformed WENDIVALO_FEATURES.
// Only a separate process can show a stop, so these tests run the built
// programs as children and read their output and exit status.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/testing/test_paths.h"
#include "engine/tests/child_run.h"

namespace {

using wendivalo::engine::ChildEnv;
using wendivalo::engine::ChildRun;

// Runs `program` with WENDIVALO_FEATURES replaced by `features` (or removed)
// and the variables of `extra` ("NAME=value") replaced by theirs.
ChildRun run_child(const char* program, std::optional<std::string> features,
                   const std::vector<std::string>& extra = {}) {
  std::vector<ChildEnv> env{{"WENDIVALO_FEATURES", std::move(features)}};
  for (const std::string& e : extra) {
    const std::size_t eq = e.find('=');
    env.push_back({e.substr(0, eq), e.substr(eq + 1)});
  }
  return wendivalo::engine::run_child(program, env);
}

// Well-formed switches let the program go on to its set-up step, which here
// fails at once without a home for its configuration (and writes nothing).
TEST(wendivalo_program, starts_with_well_formed_switches) {
  const std::optional<std::string> rows[] = {std::nullopt,
                                             " s14.f1 = on ,, ir.iracing=on, ra.levels=off"};
  for (const auto& features : rows) {
    SCOPED_TRACE(features.value_or("(unset)"));
    const ChildRun r = run_child(wendivalo::test_paths::program, features,
                                 {"HOME=", "XDG_DOCUMENTS_DIR=", "XDG_CONFIG_HOME=",
                                  "WENDIVALO_REPLAY=/nonexistent/wendivalo-replay"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err.find("WENDIVALO_FEATURES"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("failed to set up Wendivalo: no configuration folder: HOME is not set"),
              std::string::npos)
        << r.err;
  }
}

TEST(wendivalo_program, stops_on_a_malformed_environment_variable) {
  struct Row {
    std::string features;
    std::string_view err;
  };
  const Row rows[] = {
      {"s14.f1=ON", "WENDIVALO_FEATURES: s14.f1=ON: not name=on|off\n"},
      {"s14.f1=on,ir.iracing", "WENDIVALO_FEATURES: ir.iracing: not name=value\n"},
      {"s14.f2=on", "WENDIVALO_FEATURES: s14.f2 is not in features.json\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.features);
    const ChildRun r = run_child(wendivalo::test_paths::program, row.features);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err, row.err);
    EXPECT_EQ(r.out, "") << "nothing is answered before the stop";
  }
}

TEST(wendivalo_program, stops_on_a_broken_embedded_table) {
  const ChildRun r = run_child(wendivalo::test_paths::broken_table_probe, std::nullopt);
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.err, "features.json: ab.first twice\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
