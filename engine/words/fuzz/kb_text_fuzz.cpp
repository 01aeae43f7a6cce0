// Feeds arbitrary lines to the functions that take outside text on its way to
// the radio: knowledge cleaning, placeholder filling, phrase finding and radio
// names. None may crash; the offset-keeping lower-casing must keep the length,
// and a phrase match must lie inside the text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/records/facts.h"
#include "engine/words/kb_text.h"
#include "engine/words/radio_names.h"

namespace {

namespace engine = wendivalo::engine;

void check_line(std::string_view line, const engine::Facts& facts,
                const std::vector<std::string>& in_view) {
  static const engine::KnownNumber kNumbers[] = {
      {"laps_left", "lap", 3}, {"pit_loss_s", "second", 24.5}, {"kb_dq_min", "", 0}};
  static const std::string_view kPhrases[] = {"box", "box now",   "damage*", "pneu*",
                                              "*",   " lap left", ""};

  for (const std::string& sentence : engine::kb_text_for_radio(line, kNumbers))
    (void)engine::kb_text_reportedly(sentence, 'U');
  (void)engine::kb_numbers_to_placeholders(line, kNumbers);
  if (engine::text_strip_placeholders(line).size() > line.size()) __builtin_trap();
  if (engine::text_without_placeholders(line).size() > line.size()) __builtin_trap();
  (void)engine::fill_placeholders_from_facts(line, facts);
  (void)engine::place_numbers_to_placeholder(line);
  (void)engine::text_has_null_placeholder(line);

  const std::string lower = engine::lowercase_same_length(line);
  if (lower.size() != line.size()) __builtin_trap();
  if (const std::optional<engine::PhraseMatch> match =
          engine::find_phrase_at_word_bounds(lower, kPhrases)) {
    if (match->start > match->end || match->end > lower.size()) __builtin_trap();
  }

  (void)engine::names_radio_name(line, in_view);
  (void)engine::names_capitalised(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The input's lines double as the facts' driver lists, so names clash.
  engine::Facts facts{{"gap_ahead", "1.4"}, {"time_left_min", "12"}, {"rivals", std::string(text)}};
  std::size_t feed = text.find('\n');
  if (feed != std::string_view::npos)
    facts.emplace("driver_ahead", std::string(text.substr(0, feed)));
  const std::vector<std::string> in_view = engine::names_in_view(facts);

  std::string_view rest = text;
  while (true) {
    feed = rest.find('\n');
    check_line(rest.substr(0, feed), facts, in_view);
    if (feed == std::string_view::npos) break;
    rest.remove_prefix(feed + 1);
  }
  return 0;
}
