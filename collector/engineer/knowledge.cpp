/*
 * Checks each candidate against what the briefing state and the notebook already hold.
 * engineer_knowledge_line runs its cheap refusals before it asks the digest, then records a given
 * item in both places, so that later calls exclude it. briefing_note_known merges notes by their
 * trimmed text, while corner_loss_notes just filters the findings it is given and keeps no state.
 */
#include "collector/engineer/knowledge.h"

#include <cmath>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

#include "base/utf.h"
#include "engine/moments/routine_timing.h"

namespace wendivalo::collector {
namespace {

constexpr double kKnowledgeGapS = 60;
constexpr double kKnowledgeTryS = 1;
constexpr double kLastingMin = 240;
constexpr std::size_t kCornerNoteChars = 160;

// The first `chars` characters (an ill-formed byte counts as one).
std::string first_chars(std::string_view text, std::size_t chars) {
  std::size_t at = 0;
  // Whole characters are stepped over, so the cut cannot split one: "é" can take two bytes in
  // UTF-8 but counts once.
  for (std::size_t count = 0; at < text.size() && count < chars; ++count)
    at += base::utf8_char_at(text, at).length;
  return std::string(text.substr(0, at));
}

}  // namespace

std::optional<engine::RaceEvent> engineer_knowledge_line(BriefingState& b, double t,
                                                         const snapshot::GameSnapshot& snapshot,
                                                         const engine::DigestState& digest,
                                                         Notebook& notebook, bool side_call_active,
                                                         bool server_busy) {
  if (side_call_active || server_busy) return std::nullopt;
  if (b.last_knowledge_at && t - *b.last_knowledge_at < kKnowledgeGapS) return std::nullopt;
  if (b.last_knowledge_try && t - *b.last_knowledge_try < kKnowledgeTryS) return std::nullopt;
  // Noted before the digest is asked, so a search that finds nothing also waits out the second;
  // the 60 s gap starts only when a line is given.
  b.last_knowledge_try = t;
  if (snapshot.session.track_name != b.knowledge_track) {
    b.knowledge_track = snapshot.session.track_name;
    b.knowledge_said.clear();
  }
  std::vector<std::string> excluded = notebook.knowledge;
  excluded.insert(excluded.end(), b.knowledge_said.begin(), b.knowledge_said.end());
  std::optional<engine::EventCandidate> item =
      engine::digest_track_knowledge_item(digest, t, snapshot, excluded);
  if (!item) return std::nullopt;
  // The id is copied into this list and then moved into the notebook's; the other way round, this
  // list would get a moved-from text.
  b.knowledge_said.push_back(item->id);
  notebook.knowledge.push_back(std::move(item->id));
  notebook.dirty = true;
  b.last_knowledge_at = t;
  return engine::RaceEvent{item->t_s, std::move(item->kind), item->priority, std::move(item->say),
                           std::move(item->clip)};
}

void briefing_note_known(BriefingState& b, const std::vector<Note>& notes) {
  for (const Note& note : notes) {
    if (note.about != "knows") continue;
    const std::string_view text = base::trim_white_space(note.text);
    if (text.empty()) continue;
    bool preferred = false;
    for (const std::string& p : b.preferences) preferred = preferred || p == text;
    if (preferred) continue;
    // A keep_min that is not a number compares false and never makes a note lasting.
    const bool lasting = note.keep_min >= kLastingMin;
    KnownNote* known = nullptr;
    for (KnownNote& k : b.known_notes)
      if (k.text == text) known = &k;
    // An existing note can gain the lasting mark but not lose it: keep_min 300 and then 10 leaves
    // it lasting.
    if (known)
      known->lasting = known->lasting || lasting;
    else
      b.known_notes.push_back({std::string(text), lasting});
  }
}

std::vector<std::string> corner_loss_notes(const std::vector<engine::Finding>& findings) {
  std::vector<std::string> out;
  for (const engine::Finding& finding : findings) {
    const std::string& text = finding.note;
    if (text.starts_with("track:")) continue;
    // The spaces are part of the match: "T3 lost 0.2 s" passes, "lost 0.2 s" does not.
    const bool about_time = text.find(" lost ") != std::string::npos ||
                            text.find("slower") != std::string::npos ||
                            text.find("faster") != std::string::npos;
    if (about_time) out.push_back(first_chars(text, kCornerNoteChars));
  }
  return out;
}

}  // namespace wendivalo::collector
