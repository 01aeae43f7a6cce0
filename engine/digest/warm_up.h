// The engine's run-once tables (the switch table, the embedded track, car and
// rules documents, the track guides), built when the program starts so the
// first step of a race does not pay for them. Safe to call more than once.
#pragma once

namespace wendivalo::engine {

void engine_warm_up();

}  // namespace wendivalo::engine
