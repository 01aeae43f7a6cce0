// Three small decisions that keep the radio from telling the driver what he
// already knows: the track knowledge line (at most one a minute, never the
// same piece twice at a track, not even in a later run of the same notebook),
// the known notes (what the server says the driver knows, sent with the next
// lap), and the corner-loss notes that go into the notebook's track entry.
//
//   auto line = engineer_knowledge_line(state.briefing, t, snapshot, digest, notebook,
//                                       side_call, server_busy);
//   briefing_note_known(state.briefing, answer.notes);
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "collector/engineer/briefing.h"
#include "collector/records/note.h"
#include "collector/records/notebook_json.h"
#include "engine/digest/digest_state.h"
#include "engine/events/race_event.h"
#include "engine/moments/finding.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {

// The knowledge line to admit, or none: never while a side call stands or the
// server is busy, never within 60 s of the last line, and the digest is asked
// at most once a second. A line given is added to the notebook's knowledge.
std::optional<engine::RaceEvent> engineer_knowledge_line(BriefingState& briefing, double t,
                                                         const snapshot::GameSnapshot& snapshot,
                                                         const engine::DigestState& digest,
                                                         Notebook& notebook, bool side_call_active,
                                                         bool server_busy);

// Keeps the "knows" notes (about exactly "knows", text trimmed and not empty)
// that are not among the preferences; a note given again with keep_min 240 or
// more becomes lasting, and stays so.
void briefing_note_known(BriefingState& briefing, const std::vector<Note>& notes);

// The texts (`note`) of the findings of the skills group "track" that speak
// of time lost or gained (" lost ", "slower" or "faster", case-sensitive),
// never one that begins "track:", each cut to its first 160 characters.
std::vector<std::string> corner_loss_notes(const std::vector<engine::Finding>& findings);

}  // namespace wendivalo::collector
