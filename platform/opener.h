// Hands a folder or a web address to the desktop's opener (the file manager,
// the browser) without waiting for it. On Linux this starts `xdg-open`, found
// on PATH, with the target as its one argument and no shell between, stdin
// on /dev/null and the signals the program ignores or blocks back at their
// defaults; a detached thread reaps the child when it ends.
//
//   Opener opener = opener_xdg_open();
//   if (auto started = opener.open("/home/me/Documents"); !started) show(started.error());
//
// The opener does not judge the target: the caller decides what may be
// opened. Tests hand the code an Opener from FakeOpener (opener_fake.h).
#pragma once

#include <functional>
#include <string>

#include "base/result.h"

namespace wendivalo::platform {

struct Opener {
  // The system's error text when the opener cannot be started.
  std::function<base::Result<void>(const std::string& target)> open;
};

Opener opener_xdg_open();

}  // namespace wendivalo::platform
