// The engine's run-once tables (the switch table, the embedded track, car and
// rules documents, the track guides and their corner lists, the final check's
// word lists), built when the program starts so the first step of a race does
// not pay for them. Safe to call more than once.
#pragma once

namespace wendivalo::engine {

void engine_warm_up();

}  // namespace wendivalo::engine
