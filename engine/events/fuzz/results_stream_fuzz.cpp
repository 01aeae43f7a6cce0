// Feeds arbitrary lines to the results-stream readers and plays them as a
// session's stream, snapshot after snapshot: the contacts read from the
// remembered position must equal a scan of every line against the set of
// lines already met.
//
// Input: the first line is the player's name; the first byte also turns the
// online-tag cut on or off. Every later line is appended to the stream,
// except a line starting with 0x01 (the session restarts with a new stream)
// or 0x02 (the stream is cut to as many lines as its second byte says, modulo
// the length). A line's last byte being odd holds the snapshot back, so
// several lines can arrive in one snapshot.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/events/results_stream.h"
#include "engine/features/feature_registry.h"

namespace {

using namespace wendivalo;
using engine::IncidentContact;

std::vector<std::string_view> split_lines(std::string_view input) {
  std::vector<std::string_view> out;
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    out.push_back(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return out;
}

void require(bool ok) {
  if (!ok) std::abort();
}

void read_alone(std::string_view line, std::string_view player) {
  engine::lmu_results_penalties(line, player);
  if (auto contact = engine::lmu_incident_contact(line, player)) {
    require(contact->magnitude == contact->magnitude);  // never NaN
  }
  for (std::string_view name : {"Driver", "Penalty", "Time", "Reason", ""}) {
    if (auto value = engine::results_attribute(line, name)) {
      require(value->data() >= line.data() && value->data() + value->size() <= line.data() + line.size());
    }
    engine::results_attribute_number(line, name);
  }
  const std::string clean = engine::incident_name_clean(line);
  require(clean.size() <= line.size());
  engine::incident_name_is(player, line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> lines = split_lines(input);
  if (lines.empty()) return 0;

  engine::Set set;
  set.flags.emplace("s1.online_tag_cut", size > 0 && (data[0] & 1) != 0);
  engine::feature_overrides_install(std::move(set));

  const std::string player_name(lines.front());
  snapshot::CarSnapshot player;
  player.driver = player_name;
  player.is_player = true;

  engine::SeenLines seen;
  std::unordered_set<std::string> reference;
  std::vector<std::string> stream;
  int sessions = 0;

  auto snapshot = [&] {
    std::vector<IncidentContact> want;
    for (const std::string& line : stream)
      if (reference.insert(line).second)
        if (auto contact = engine::lmu_incident_contact(line, player_name)) want.push_back(*contact);
    require(engine::incident_contacts_collect(stream, seen, player) == want);
    require(seen.lines == reference);
    engine::dq_notices_unseen(stream, {}, reference, player);
  };

  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    read_alone(line, player_name);
    if (line.starts_with('\x01')) {
      // A new session writes a new stream; its first line is its own.
      stream.assign(1, "\x01session " + std::to_string(++sessions));
      snapshot();
    } else if (line.starts_with('\x02')) {
      const std::size_t keep =
          line.size() > 1 ? static_cast<std::uint8_t>(line[1]) % (stream.size() + 1) : 0;
      stream.resize(keep);
      snapshot();  // a cut stream is seen before it grows again
    } else {
      stream.emplace_back(line);
      if (line.empty() || (static_cast<std::uint8_t>(line.back()) & 1) == 0) snapshot();
    }
  }
  snapshot();
  return 0;
}
