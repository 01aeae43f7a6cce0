// A stand-in opener for tests: records every target it is handed, in order,
// and fails on demand with a given text (then recording nothing).
//
//   platform::FakeOpener opener;
//   services.opener = opener.opener();
//   EXPECT_EQ(opener.opened(), std::vector<std::string>{"/home/me"});
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/opener.h"

namespace wendivalo::platform {

class FakeOpener {
 public:
  FakeOpener();

  Opener opener() const;
  void fail_with(std::optional<std::string> text);
  std::vector<std::string> opened() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace wendivalo::platform
