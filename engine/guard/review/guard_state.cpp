/*
 * Creates, resets and snapshots the guard's state, keeps its decision log, and reads its queue out
 * as text. New and reset states both start from the default state, which draws a fresh random seed
 * for the corner name table. The said memory is saved and restored as a set of fields, and the
 * queue readers fill placeholders from facts without altering the queued lines.
 */
#include "engine/guard/review/guard_state.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/grounding/placeholders.h"

namespace wendivalo::engine {
namespace {

// The splitmix64 finaliser: every input bit reaches every output bit.
std::uint64_t mix(std::uint64_t x) {
  // Each shift-and-xor and each multiplication by an odd constant can be undone, so two different
  // inputs never give the same output.
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

std::uint64_t random_seed() {
  std::random_device device;
  // The cast comes before the shift because shifting a 32-bit value by 32 is undefined.
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

std::size_t SeededTextHash::operator()(std::string_view text) const {
  // The length goes into the start value because the last chunk is padded with zeros; otherwise
  // "a" and "a" followed by a zero byte would hash alike.
  std::uint64_t h = mix(seed ^ text.size());
  for (std::size_t i = 0; i < text.size(); i += 8) {
    std::uint64_t chunk = 0;
    // Copies only the bytes that are left, so nothing past the view is read: 11 bytes make one
    // chunk of 8 and one of 3.
    std::memcpy(&chunk, text.data() + i, std::min<std::size_t>(8, text.size() - i));
    h = mix(h ^ chunk);
  }
  return static_cast<std::size_t>(h);
}

bool CornerNameIndex::operator==(const CornerNameIndex& other) const {
  // With equal sizes and unique names, looking up one side's entries in the other is enough. The
  // lookup goes by name, so tables with different seeds can still be equal.
  if (counts.size() != other.counts.size()) return false;
  for (const auto& [name, count] : counts) {
    const auto it = other.counts.find(name);
    if (it == other.counts.end() || it->second != count) return false;
  }
  return true;
}

GuardState guard_state_default() {
  GuardState state;
  // The hash carries its seed, so it has to be handed over when the table is built.
  state.corner_name_index.counts = CornerNameIndex::Counts(0, SeededTextHash{random_seed()});
  return state;
}

bool guard_language_portuguese(std::string_view language) {
  // Setting bit 0x20 lower-cases an ASCII letter, so "PT", "pt" and "pt-BR" all match. The size
  // test must come first, as it guards both index reads.
  return language.size() >= 2 && (language[0] | 0x20) == 'p' && (language[1] | 0x20) == 't';
}

GuardState guard_state_new(bool portuguese) {
  GuardState state = guard_state_default();
  state.portuguese = portuguese;
  return state;
}

// Only the fields copied here survive a reset; a field added to the state starts at its default
// unless it is copied too.
GuardState guard_state_reset(const GuardState& old) {
  GuardState state = guard_state_default();
  state.portuguese = old.portuguese;
  state.radio_levels = old.radio_levels;
  state.switches = old.switches;
  state.brain_answers = old.brain_answers;
  return state;
}

// Narrower than a reset: the said lines, the queue and the log stay as they are.
void guard_state_clear_on_rewind(GuardState& state) {
  state.waiting_candidates.clear();
  state.lap_changed_at.reset();
  state.place_changed_at.reset();
  state.class_place_seen.reset();
}

void guard_log_push(GuardState& state, double t_s, std::string text, std::string reason) {
  state.log.push_back(GuardLogEntry{std::move(text), std::move(reason), t_s});
}

void guard_log_rewrite(GuardState& state, double t_s, std::string_view before,
                       std::string_view after, std::string reason) {
  if (before == after) return;
  const std::string lower_before = base::to_lower(before);
  // Only the comparison uses the lower-cased copies; the log keeps both texts as given.
  const std::string lower_after = base::to_lower(after);
  // Spacing and letter case aside, the driver hears the same words.
  if (base::split_white_space(lower_before) == base::split_white_space(lower_after)) return;
  state.log.push_back(
      GuardLogEntry{std::string(before), std::move(reason), t_s, std::string(after)});
}

std::vector<GuardLogEntry> guard_log_take(GuardState& state) {
  std::vector<GuardLogEntry> taken;
  // The swap hands over the entries and leaves the log empty, so each entry is taken once.
  taken.swap(state.log);
  return taken;
}

SaidMemory guard_said_memory_snapshot(const GuardState& state) {
  // The values are matched by position, so their order must follow the fields of SaidMemory. A
  // field added here also needs a line in the restore below.
  return SaidMemory{state.unasked_said_at, state.last_said_at,   state.place_heard,
                    state.repair_box_call, state.time_left_said, state.pit_call_held,
                    state.last_move_call,  state.finish_said,    state.last_lap_said};
}

void said_memory_restore(GuardState& state, const SaidMemory& memory) {
  state.unasked_said_at = memory.unasked_said_at;
  state.last_said_at = memory.last_said_at;
  state.place_heard = memory.place_heard;
  state.repair_box_call = memory.repair_box_call;
  state.time_left_said = memory.time_left_said;
  state.pit_call_held = memory.pit_call_held;
  state.last_move_call = memory.last_move_call;
  state.finish_said = memory.finish_said;
  state.last_lap_said = memory.last_lap_said;
}

void guard_played_memory_push(GuardState& state, PlayedMemory memory) {
  state.played_memory.push_back(std::move(memory));
  while (state.played_memory.size() > kPlayedMemoryMax) state.played_memory.pop_front();
}

std::vector<std::string> guard_queued_line_texts(const GuardState& state, const Facts& facts) {
  std::vector<std::string> texts;
  for (const QueuedLine& line : state.queue) {
    if (line.kind != "brain") continue;
    std::optional<std::string> filled = fill_placeholders_from_facts(line.text, facts);
    // A line that cannot be filled is still listed, with its placeholders, whereas the plain texts
    // below leave it out.
    texts.push_back(filled ? std::move(*filled) : line.text);
  }
  return texts;
}

namespace {

bool plain_text_left_out(const QueuedLine& line) {
  // The open prefix "{gap_" catches both {gap_ahead} and {gap_behind}.
  return line.clip || line.text.find("{gap_") != std::string::npos;
}

}  // namespace

std::vector<PlainQueuedText> guard_queue_plain_texts_from(const GuardState& state,
                                                          const ReviewFactsSource& facts) {
  std::vector<PlainQueuedText> texts;
  for (const QueuedLine& line : state.queue) {
    if (plain_text_left_out(line)) continue;
    std::optional<std::string> filled =
        fill_placeholders_from_facts(line.text, review_facts_to_fill(facts, line.text));
    if (!filled) continue;
    texts.push_back(PlainQueuedText{std::move(*filled), line.asked, line.priority});
  }
  return texts;
}

std::vector<PlainQueuedText> guard_queue_plain_texts(const GuardState& state, const Facts& facts) {
  return guard_queue_plain_texts_from(state, review_facts_whole(facts));
}

bool guard_queue_plain_texts_read_all(const GuardState& state, const ReviewFactsSource& facts) {
  // Uses the same filter as the plain texts, so a line they leave out cannot make this true; an
  // empty queue gives false.
  return std::any_of(state.queue.begin(), state.queue.end(), [&](const QueuedLine& line) {
    return !plain_text_left_out(line) && !review_few_fill(facts, line.text);
  });
}

}  // namespace wendivalo::engine
