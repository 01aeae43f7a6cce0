// The program's entry, as `main` runs it: the feature switches checked first
// (a malformed WENDIVALO_FEATURES stops it with its message), the context
// built on the context thread, the application built, then the event loop
// with the set-up step as its first callback. With a display the GTK host
// opens the windows; without one the loop runs without windows: "[app] in-game box: no
// display", status 0 on SIGINT or SIGTERM after the collector stopped, the
// replay's end at WENDIVALO_REPLAY_UNTIL as the collector does it, and
// status 1 with the error when the collector ends with one, since no page
// could show it. A set-up failure ends it with "failed to set up Wendivalo:
// {error}" and status 1.
//
//   int main() { return wendivalo::app::app_main(); }
#pragma once

namespace wendivalo::app {

int app_main();

}  // namespace wendivalo::app
