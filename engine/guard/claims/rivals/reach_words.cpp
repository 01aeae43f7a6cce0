/*
 * Finds sentences that say whether a car can be caught, works out which race-math role they speak
 * of, and compares them with that role's pace against the gain it needs. A wrong verdict is
 * exchanged for a template line whose placeholders name the role's facts; the full race-math
 * sentence is built from similar templates and picks its ending by the same rule. The trim at the
 * end works apart from this: it takes fixed phrases out of a line, judged by the facts on the car
 * ahead.
 */
#include "engine/guard/claims/rivals/reach_words.h"

#include <algorithm>
#include <array>
#include <span>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/claims/claim_words.h"
#include "engine/guard/claims/rivals/rival_roles.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// Both languages in one list each, found anywhere in the lower-cased
// sentence. The cannot-reach list goes first: "não basta" holds "basta".
constexpr std::string_view kCannotReach[] = {
    "fora de alcance", "out of reach", "não basta",   "nao basta",   "não dá",
    "nao da",          "não chega",    "nao chega",   "não pega",    "nao pega",
    "not enough",      "won't catch",  "can't catch", "isn't enough"};
constexpr std::string_view kCanReach[] = {"basta",        "dá pra pegar",  "da pra pegar",
                                          "pega no fim",  "pega até",      "enough",
                                          "you'll catch", "you catch him", "that does it"};

// Removed with the punctuation that leads them in.
constexpr std::string_view kWontCatch[] = {"; você não pega nessa volta",
                                           ", você não pega nessa volta",
                                           "; não dá pra pegar",
                                           ", não dá pra pegar",
                                           "; you won't catch him this lap",
                                           ", you won't catch him this lap",
                                           ", you won't catch him"};
// A longer phrase must stand before a shorter one it contains, here and in kWontCatch. If ", tá
// chegando" were tried first, it would leave " nele" behind in the line.
constexpr std::string_view kCatching[] = {", tá chegando nele", ", você tá chegando nele",
                                          ", chegando nele",    " e tá chegando nele",
                                          ", tá chegando",      ", e tá fechando",
                                          ", fechando",         ", you're catching him",
                                          ", catching him",     ", closing in",
                                          " and closing"};

// "@" stands for the role key in every placeholder.
struct RaceMathLines {
  // Said when the last lap's advantage covers the gain needed per lap.
  std::string_view catches;
  // Said when the driver was quicker, but by less than needed, such as 0.2 quicker with 0.4 a lap
  // to gain.
  std::string_view quicker_short;
  std::string_view slower;
};
// The `portuguese` flag is the index into this and the two arrays below, so English must stay
// first and Portuguese second. Every '@' is replaced by the role, so no text here can hold one of
// its own.
constexpr RaceMathLines kVerdictLines[] = {
    {"P{@_place}: last lap you were {@_pace} quicker and need {@_gain} a lap: that does it at "
     "this pace.",
     "P{@_place}: last lap {@_pace} quicker, but you need {@_gain} a lap: not enough.",
     "P{@_place}: last lap {@_pace} slower, and you need {@_gain} a lap: not at this pace."},
    {"P{@_place}: na última volta você foi {@_pace} mais rápido e precisa de {@_gain} por volta: "
     "dá, nesse ritmo.",
     "P{@_place}: na última volta você foi {@_pace} mais rápido, mas precisa de {@_gain} por "
     "volta: não basta.",
     "P{@_place}: na última volta você foi {@_pace} mais lento, e precisa de {@_gain} por volta: "
     "não dá nesse ritmo."},
};
// Each head starts with a space because it is joined straight to the place or the surname.
constexpr std::string_view kSentenceHeads[] = {
    " {@_gap} ahead: laps of {@_lap}, {@_gain} a lap on him",
    " a {@_gap}: voltas de {@_lap}, {@_gain} por volta em cima dele"};
// The tails have no opening mark and no full stop; claims_race_math_sentence puts "; " before them
// and "." after.
constexpr RaceMathLines kSentenceTails[] = {
    {"last lap you were {@_pace} quicker: that does it at this pace",
     "last lap you were {@_pace} quicker, not enough",
     "last lap you were {@_pace} slower: not at this pace"},
    {"na última você foi {@_pace} mais rápido: dá, nesse ritmo",
     "na última você foi {@_pace} mais rápido, não basta",
     "na última você foi {@_pace} mais lento: não dá nesse ritmo"},
};

// Adds to `out` without clearing it. "{@_gap}" with the role "leader" becomes "{leader_gap}".
void append_for_role(std::string& out, std::string_view templ, std::string_view role) {
  for (const char c : templ) {
    if (c == '@')
      out += role;
    else
      out += c;
  }
}

// `catches` outranks `quicker`, which only chooses between the two lines for a pace that falls
// short.
std::string_view verdict_line(const RaceMathLines& lines, bool catches, bool quicker) {
  if (catches) return lines.catches;
  return quicker ? lines.quicker_short : lines.slower;
}

bool contains_any(std::string_view text, std::span<const std::string_view> phrases) {
  return std::any_of(phrases.begin(), phrases.end(), [&](std::string_view phrase) {
    return text.find(phrase) != std::string_view::npos;
  });
}

// Expects lower case: "p3" and "p12" pass, while "p" alone, "pit" and "P3" do not.
bool is_place_word(std::string_view word) {
  return word.size() > 1 && word.front() == 'p' &&
         std::all_of(word.begin() + 1, word.end(), is_ascii_digit);
}

// Whether the car ahead cannot be caught before the flag.
bool car_ahead_out_of_reach(const Facts& facts) {
  // The direct verdict settles the matter when it says out of reach; any other value falls through
  // to the numbers.
  if (fact_is(facts, "reach_ahead", "out_of_reach")) return true;
  const auto number = [&](std::string_view key) -> std::optional<double> {
    const std::optional<std::string_view> text = fact_text(facts, key);
    return text ? claim_decimal_number(*text) : std::nullopt;
  };
  const std::optional<double> laps_left = number("laps_left");
  // Once the laps needed are known, they decide alone and the gap is not looked at. 6 laps to
  // catch with 5 left is out of reach, 5 with 5 is not, and unknown laps left gives false.
  if (const std::optional<double> catch_laps = number("catch_laps_ahead"))
    return laps_left && *catch_laps > *laps_left;
  // The fallback speaks for the last lap alone: 2.3 behind with 1 lap left is out of reach, but
  // with 2 laps left it is not.
  const std::optional<double> gap = number("gap_ahead");
  return laps_left && *laps_left <= 1 && gap && *gap > 2.0;
}

}  // namespace

std::vector<std::string> claims_driver_said_names(const Facts& facts) {
  std::vector<std::vector<std::string_view>> lines;
  // The callback answers false each time because it is there to collect the lines, not to find
  // one.
  any_fact_line(facts, "drivers", [&](std::string_view line) {
    lines.push_back(base::split_white_space(line));
    return false;
  });
  // Counts whole words over all driver lines, surnames included and with case as written, so a
  // count of 1 means the word stands nowhere else.
  const auto occurrences = [&](std::string_view word) {
    std::size_t count = 0;
    for (const std::vector<std::string_view>& words : lines)
      count += static_cast<std::size_t>(std::count(words.begin(), words.end(), word));
    return count;
  };
  std::vector<std::string> names;
  for (const std::vector<std::string_view>& words : lines) {
    if (words.empty()) continue;
    // From "Lee Jonas" and "Kai Brandt" come "jonas" and "brandt"; both first names are one
    // character short of the 4 needed. Lengths are counted in characters, so accents do not make a
    // name longer.
    if (text_char_count(words.back()) >= 3) names.push_back(base::to_lower(words.back()));
    const std::string_view first = words.front();
    // The size test keeps a one-word line from being added twice. With "Nils Orwen" and "Nils
    // Varnell" in the field, "nils" is left out, since it could mean either.
    if (words.size() > 1 && text_char_count(first) >= 4 && occurrences(first) == 1)
      names.push_back(base::to_lower(first));
  }
  return names;
}

ReachRival claims_reach_rival(std::string_view text, const Facts& facts) {
  const std::vector<std::string_view> roles = claims_rival_roles(text, facts);
  if (roles.size() == 1) return ReachRole{roles.front()};
  // This must look at the raw text, because the placeholders are taken out before the word tests
  // below. Otherwise a key inside braces could be read as a word of the sentence.
  if (text.find("{driver_") != std::string_view::npos) return ReachOtherCar{};
  // `lower` may point into either of these and `words` points into `lower`, so both must stay
  // alive until the end.
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower =
      lower_case_into(text_without_placeholders(text), lower_buffer, lower_spill);
  const std::vector<std::string_view> words = claims_text_words(lower);
  if (std::any_of(words.begin(), words.end(), is_place_word)) return ReachOtherCar{};
  const std::vector<std::string> names = claims_driver_said_names(facts);
  const bool names_driver = std::any_of(words.begin(), words.end(), [&](std::string_view word) {
    return std::find(names.begin(), names.end(), word) != names.end();
  });
  return names_driver ? ReachRival{ReachOtherCar{}} : ReachRival{ReachNobody{}};
}

ReachWordsVerdict claims_reach_words_check(std::string_view sentence, std::string_view earlier,
                                           std::string_view question, const Facts& facts,
                                           bool portuguese) {
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(sentence, lower_buffer, lower_spill);
  // A cannot-reach phrase decides even if a can-reach phrase is found too: "not enough" also
  // contains "enough" and would otherwise read as its opposite.
  const bool cannot = contains_any(lower, kCannotReach);
  if (!cannot && !contains_any(lower, kCanReach)) return ReachKeep{};

  ReachRival rival = claims_reach_rival(sentence, facts);
  // The search goes back from the latest sentence and stops at the first that is about any car.
  // Another car without a role stops it too, so the verdict is not pinned on a role named further
  // back.
  if (std::holds_alternative<ReachNobody>(rival)) {
    const std::vector<std::string_view> sentences = guard_split_sentences(earlier);
    for (auto it = sentences.rbegin(); it != sentences.rend(); ++it) {
      rival = claims_reach_rival(*it, facts);
      if (!std::holds_alternative<ReachNobody>(rival)) break;
    }
  }
  // The question counts last, and only if it names exactly one role.
  if (std::holds_alternative<ReachNobody>(rival)) {
    const std::vector<std::string_view> roles = claims_rival_roles(question, facts);
    if (roles.size() == 1) rival = ReachRole{roles.front()};
  }
  const ReachRole* held = std::get_if<ReachRole>(&rival);
  if (held == nullptr) return ReachKeep{};

  const std::string_view role = held->role;
  const bool quicker = fact_present(facts, std::string(role).append("_quicker"));
  const bool catches = claims_pace_gain_word(role, facts);
  // The two differ when verdict and maths agree: "out of reach" with a pace that falls short, or
  // "enough" with one that suffices. Saying the leader is out of reach when the pace gained is 0.6
  // and 0.4 is needed makes both true, so the sentence is wrong.
  if (cannot != catches) return ReachKeep{};
  // Every replacement line quotes {@_pace}, so without that number there is nothing to fill it
  // with.
  if (!claims_role_fact_number(role, "pace", facts)) return ReachCut{};
  ReachReplace replace;
  append_for_role(replace.line, verdict_line(kVerdictLines[portuguese], catches, quicker), role);
  return replace;
}

// For the leader in English this starts as "P{leader_place}, Brandt {leader_gap} ahead: laps of
// {leader_lap}, {leader_gain} a lap on him". The surname is written out, while the numbers stay
// placeholders.
std::string claims_race_math_sentence(std::string_view role, const Facts& facts, bool portuguese) {
  std::string sentence;
  append_for_role(sentence, "P{@_place}", role);
  // With no driver or an empty name, the gap follows the place directly.
  if (const std::optional<std::string_view> driver = claims_role_driver(facts, role)) {
    const std::string_view surname = last_white_space_word(*driver);
    if (!surname.empty()) sentence.append(", ").append(surname);
  }
  append_for_role(sentence, kSentenceHeads[portuguese], role);
  if (fact_present(facts, std::string(role).append("_pace"))) {
    const bool quicker = fact_present(facts, std::string(role).append("_quicker"));
    sentence += "; ";
    append_for_role(
        sentence,
        verdict_line(kSentenceTails[portuguese], claims_pace_gain_word(role, facts), quicker),
        role);
  }
  sentence += '.';
  return sentence;
}

std::optional<std::string> claims_reach_words_trim(std::string_view text, const Facts& facts) {
  if (!feature_on("s3.reach_words")) return std::nullopt;
  const bool out_of_reach = car_ahead_out_of_reach(facts);
  std::string current(text);
  // Same-length lower case, so the offset found is the line's own, and a
  // cut of whole characters from both keeps the two alike.
  std::string lower = lowercase_same_length(current);
  bool changed = false;
  const auto remove_first = [&](std::span<const std::string_view> phrases) {
    // The loop goes on after a hit, so several phrases can go in one call, but each is removed
    // once at most. Both strings lose the same bytes, which keeps the next offset valid for
    // `current`.
    for (const std::string_view phrase : phrases) {
      const std::size_t at = lower.find(phrase);
      if (at == std::string::npos) continue;
      current.erase(at, phrase.size());
      lower.erase(at, phrase.size());
      changed = true;
    }
  };
  remove_first(kWontCatch);
  // Won't-catch phrases go whatever the facts say; catching phrases may still be true and go only
  // when the car ahead is out of reach.
  if (out_of_reach) remove_first(kCatching);
  if (!changed) return std::nullopt;
  return current;
}

}  // namespace wendivalo::engine
