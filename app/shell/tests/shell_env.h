// Environment variables set for the life of a guard, for the shell's tests
// (the shell reads the environment at every call).
//
//   EnvVar replay("WENDIVALO_REPLAY", "/r");   // restored when it goes
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace wendivalo::app {
namespace {

struct EnvVar {
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace
}  // namespace wendivalo::app
