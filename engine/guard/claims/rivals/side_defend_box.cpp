/*
 * Judges a line of radio text against the facts and answers true when it puts a named car on the
 * wrong side, calls for defending against traffic, or calls the car in without need. The public
 * functions test their feature switch before any text work and answer false with it off. The side
 * and defend checks each have a form that lowers the text and one that takes it lowered, both
 * ending in one shared body. The phrase lists are compared with lowered text, so their entries
 * must be lower case.
 */
#include "engine/guard/claims/rivals/side_defend_box.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/ascii_case.h"
#include "base/numbers.h"
#include "base/unicode.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_words.h"
#include "engine/guard/claims/word_tests.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

constexpr std::string_view kDefendEn[] = {"defend", "cover", "hold him"};
constexpr std::string_view kDefendPt[] = {"defende", "fecha a porta", "segura atrás", "segura ele"};
// These count as a defend call whichever language is asked for, unlike the two lists above.
constexpr std::string_view kCoverPhrases[] = {"cobre por dentro", "cobre a linha",
                                              "cover the inside", "close the door"};
// Both languages sit in one list because the traffic test does not look at `portuguese`.
constexpr std::string_view kTrafficPhrases[] = {
    "vai te passar", "te passar",         "te lapidar",   "lapping",
    "lap you",       "mais rápido atrás", "faster car",   "faster class",
    "bandeira azul", "blue flag",         "deixa passar", "let him by"};
// A "box" in mid-sentence is a call only when one of these comes right after it.
constexpr std::string_view kBoxFollowWords[] = {"na",   "no",   "now",   "this",
                                                "next", "essa", "nessa", "agora"};
// The spaces matter: ", " leaves the decimal comma of "1,4" alone, and " e " cuts at the word, not
// at a letter inside a name.
constexpr std::string_view kSidePieceCuts[] = {", ", "; ", " e ", " and "};

// The surname the radio uses: the value's last word, lower-cased, of two
// characters or more.
std::optional<std::string> radio_name(const Facts& facts, std::string_view key) {
  const std::optional<std::string_view> value = fact_text(facts, key);
  if (!value) return std::nullopt;
  std::string name = base::to_lower(last_white_space_word(*value));
  // A blank value or a one-letter surname gives no name, and the side checks then judge nothing.
  if (text_char_count(name) < 2) return std::nullopt;
  return name;
}

// The driver's whole name in a lower-case text said as his surname alone.
void spoken_as_surname(std::string& lower, const Facts& facts, std::string_view key) {
  const std::optional<std::string_view> value = fact_text(facts, key);
  if (!value) return;
  const std::string full = base::to_lower(*value);
  const std::string surname = base::to_lower(last_white_space_word(*value));
  // A one-word name needs no change. Leaving on an empty surname also means the search below never
  // looks for an empty text.
  if (full == surname || surname.empty()) return;
  // The search goes on after the surname just written, so replaced text is not examined again.
  for (std::size_t at = lower.find(full); at != std::string::npos;
       at = lower.find(full, at + surname.size()))
    lower.replace(at, full.size(), surname);
}

bool non_race_session(const Facts& facts) {
  return fact_is(facts, "session_kind", "warmup") || fact_is(facts, "session_kind", "testday") ||
         fact_is(facts, "session_kind", "practice") || fact_is(facts, "session_kind", "qualifying");
}

// Cuts each piece at every occurrence and drops the cut itself. Order is kept, and a piece without
// the cut passes through whole. The results are views, so the text under them must outlive them.
std::vector<std::string_view> cut_at(const std::vector<std::string_view>& pieces,
                                     std::string_view cut) {
  std::vector<std::string_view> out;
  for (std::string_view rest : pieces) {
    for (std::size_t at = rest.find(cut); at != std::string_view::npos; at = rest.find(cut)) {
      out.push_back(rest.substr(0, at));
      rest.remove_prefix(at + cut.size());
    }
    out.push_back(rest);
  }
  return out;
}

bool at_most_two_laps(const Facts& facts, std::string_view key) {
  const std::optional<std::string_view> value = fact_text(facts, key);
  if (!value) return false;
  const std::optional<double> laps = base::parse_finite_double(*value);
  return laps && *laps <= 2.0;
}

bool box_reason_stands(const Facts& facts) {
  if (fact_present(facts, "heavy_hit")) return true;
  // Any fact whose key begins with "flat" is enough, whatever its value.
  if (std::any_of(facts.begin(), facts.end(),
                  [](const auto& fact) { return fact.first.starts_with("flat"); }))
    return true;
  return fact_present(facts, "penalty_what") || at_most_two_laps(facts, "fuel_laps") ||
         at_most_two_laps(facts, "energy_laps") || fact_present(facts, "pit_now");
}

}  // namespace

namespace {

// With the names known to differ, so that the text is lower-cased only then.
template <class Lower>
bool named_side_check(const Facts& facts, Lower lower_text) {
  // The tests run from cheap to costly: switch, names, then the text.
  if (!feature_on("s3.named_side")) return false;
  const std::optional<std::string> ahead = radio_name(facts, "driver_ahead");
  const std::optional<std::string> behind = radio_name(facts, "driver_behind");
  // With equal surnames a side word could belong to either car, so nothing is judged.
  if (!ahead || !behind || *ahead == *behind) return false;
  // A copy is needed even for text already lowered, because whole names are replaced in it.
  std::string lower(lower_text());
  // "behind erik dahl" is "behind dahl": the side word takes the whole name.
  for (const std::string_view key : {"driver_ahead", "driver_behind"})
    spoken_as_surname(lower, facts, key);
  // A side is judged only in a piece that names one of the two cars.
  const std::string_view whole(lower);
  if (whole.find(*ahead) == std::string_view::npos && whole.find(*behind) == std::string_view::npos)
    return false;
  // Each cut works on the pieces left by the one before. Judging them apart keeps the side word of
  // one clause from being tied to a name in the next.
  std::vector<std::string_view> pieces{whole};
  for (const std::string_view cut : kSidePieceCuts) pieces = cut_at(pieces, cut);
  // The car behind is passed first and the car ahead second, the reverse of the facts' order, so a
  // match means a wrong side.
  return std::any_of(pieces.begin(), pieces.end(), [&](std::string_view piece) {
    return text_names_relative_position(*behind, *ahead, piece);
  });
}

}  // namespace

bool claims_named_side_check(std::string_view text, const Facts& facts) {
  return named_side_check(facts, [&] { return base::to_lower(text); });
}

// The text must really be lower-cased: the names it is compared with are, and nothing here checks
// it.
bool claims_lower_named_side_check(std::string_view lower, const Facts& facts) {
  return named_side_check(facts, [&] { return lower; });
}

bool claims_line_may_name_side(std::string_view line, const Facts& facts) {
  // These gates mirror those of `named_side_check` and must change together with them, or a line
  // could be passed over that the full check would fail.
  if (!feature_on("s3.named_side")) return false;
  const std::optional<std::string> ahead = radio_name(facts, "driver_ahead");
  const std::optional<std::string> behind = radio_name(facts, "driver_behind");
  if (!ahead || !behind || *ahead == *behind) return false;
  // A piece of a plain ASCII line lowered is a piece of the line lowered.
  if (!base::is_ascii(line)) return true;
  // The lowered view may point into the buffer or the string, so both must live as long as it is
  // read.
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(line, lower_buffer, lower_spill);
  return lower.find(*ahead) != std::string_view::npos ||
         lower.find(*behind) != std::string_view::npos;
}

namespace {

bool defend_call_against_traffic(std::string_view lower, const Facts& facts, bool portuguese) {
  const bool defend_call =
      (portuguese ? text_contains_any(lower, kDefendPt) : text_contains_any(lower, kDefendEn)) ||
      text_contains_any(lower, kCoverPhrases);
  if (!defend_call) return false;
  // In a race "cover the inside" alone passes and needs a traffic phrase such as "blue flag" to
  // fail. In the four other sessions the defend call is enough.
  return text_contains_any(lower, kTrafficPhrases) || non_race_session(facts);
}

}  // namespace

bool claims_defend_against_traffic(std::string_view sentence, const Facts& facts, bool portuguese) {
  if (!feature_on("s3.no_defend_traffic")) return false;
  return defend_call_against_traffic(base::to_lower(sentence), facts, portuguese);
}

bool claims_lower_defend_against_traffic(std::string_view lower, const Facts& facts,
                                         bool portuguese) {
  return feature_on("s3.no_defend_traffic") &&
         defend_call_against_traffic(lower, facts, portuguese);
}

bool claims_box_in_practice(std::string_view sentence, const Facts& facts) {
  if (!feature_on("s3.no_box_in_practice") || !non_race_session(facts)) return false;
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(sentence, lower_buffer, lower_spill);
  const std::vector<std::string_view> words = claims_text_words(lower);
  // Text that opens with "box" is a call whatever follows, so "Box, box" needs no follow word.
  bool box_call = lower.starts_with("box");
  // Written as `i + 1 < size` so that an empty word list cannot wrap around. "then box this lap"
  // is a call, "the box was slow" is not.
  for (std::size_t i = 0; !box_call && i + 1 < words.size(); ++i)
    box_call = words[i] == "box" &&
               std::find(std::begin(kBoxFollowWords), std::end(kBoxFollowWords), words[i + 1]) !=
                   std::end(kBoxFollowWords);
  return box_call && !box_reason_stands(facts);
}

}  // namespace wendivalo::engine
