// A machine of the test's own (collector/testing/own_machine.h) for the
// program's collector and for every program the test starts: its variables
// set for the life of the guard.
//
//   OwnMachineEnv own;                  // before the collector or the program starts
//   own.machine.show_process(child);
#pragma once

#include <memory>
#include <vector>

#include "app/shell/tests/shell_env.h"
#include "collector/testing/own_machine.h"

namespace wendivalo::app {
namespace {

struct OwnMachineEnv {
  collector::testing::OwnMachine machine;
  std::vector<std::unique_ptr<EnvVar>> vars;

  OwnMachineEnv() {
    for (const auto& [name, value] : machine.environment())
      vars.push_back(std::make_unique<EnvVar>(name, value));
  }
};

}  // namespace
}  // namespace wendivalo::app
