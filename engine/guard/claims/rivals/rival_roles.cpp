/*
 * Texts are matched here to the race-math roles, whose facts share a prefix such as "leader".
 * `claims_rival_roles` does the basic reading, from words, driver names, placeholders and places,
 * and the checks on reach, on answers and on questions build on it. Where a text points to several
 * roles, the answer and question checks accept them only if one driver holds them all. Role keys
 * come back as views of fixed strings, in the order of `kRoles` or `kRaceMathRoles`.
 */
#include "engine/guard/claims/rivals/rival_roles.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <variant>

#include "base/unicode.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/claims/claim_words.h"
#include "engine/guard/claims/rivals/facts_drivers.h"
#include "engine/guard/claims/rivals/reach_words.h"
#include "engine/guard/claims/rivals/rival_table.h"
#include "engine/guard/claims/word_tests.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/text/digit_marks.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// `key` is the prefix of the role's fact names. `words` must be lower case, as they are compared
// with lowered text.
struct Role {
  std::string_view key;
  std::span<const std::string_view> words;
};

// These are compared with whole words, so "win" is not found in "window".
constexpr std::string_view kLeaderWords[] = {"líder",  "lider",   "leader",  "win",
                                             "vencer", "vitória", "vitoria", "primeiro"};
constexpr std::string_view kPodiumWords[] = {"pódio", "podio", "podium"};

// The order here is the order of the results. The last two roles have no words of their own and
// are found only by driver, placeholder or place.
constexpr std::array<Role, 4> kRoles = {Role{kRaceMathRoles[0], kLeaderWords},
                                        Role{kRaceMathRoles[1], kPodiumWords},
                                        Role{kRaceMathRoles[2], {}}, Role{kRaceMathRoles[3], {}}};

// "_driver" and "_place" are left out, so "{leader_driver}" alone does not count as a race-math
// number.
constexpr std::string_view kRaceMathSuffixes[] = {"_gap", "_gain", "_lap", "_pace"};

// Asked race maths: whether the race can still be won, or the lap time or
// pace a car takes. Lower case, found anywhere in the question.
constexpr std::string_view kWinPhrases[] = {"chance",        "dá pra ganhar", "da pra ganhar",
                                            "dá pra vencer", "da pra vencer", "can we win",
                                            "can i win",     "still win"};
constexpr std::string_view kLapWords[] = {"virar",          "virando",  "pace",    "ritmo",
                                          "tempo de volta", "lap time", "how fast"};
// Stems work because the search is by substring: "precis" finds both "preciso" and "precisa".
constexpr std::string_view kNeedWords[] = {"precis", "tenho que", "need", "have to", "take"};

bool has_word(std::span<const std::string_view> words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

bool contains_any(std::string_view text, std::span<const std::string_view> phrases) {
  return std::any_of(phrases.begin(), phrases.end(), [&](std::string_view phrase) {
    return text.find(phrase) != std::string_view::npos;
  });
}

bool names_a_car(const ReachRival& rival) { return !std::holds_alternative<ReachNobody>(rival); }

}  // namespace

std::vector<std::string_view> claims_rival_roles(std::string_view text, const Facts& facts) {
  // Placeholders are taken out first, or the name inside one could be read as a spoken word. The
  // views in `words` need `lowered` to stay alive.
  const std::string lowered = base::to_lower(text_without_placeholders(text));
  const std::vector<std::string_view> words = claims_text_words(lowered);
  const std::vector<OrdinalPlace> ordinals = claims_ordinal_places(text);
  std::vector<std::string_view> named;
  std::string key;
  for (const Role& role : kRoles) {
    key.assign(role.key).append("_gain");
    if (!fact_present(facts, key)) continue;
    // Each later test runs only if the ones before it failed, and the role is added once at the
    // end, so no key is repeated.
    bool found = std::any_of(role.words.begin(), role.words.end(),
                             [&](std::string_view word) { return has_word(words, word); });
    if (!found) {
      key.assign(role.key).append("_driver");
      if (const std::optional<std::string_view> driver = fact_text(facts, key)) {
        // "Nils Orwen" is looked for as "orwen". The empty check keeps a blank driver fact from
        // matching.
        const std::string surname = base::to_lower(last_white_space_word(*driver));
        found = !surname.empty() && has_word(words, surname);
      }
    }
    if (!found) {
      // This reads the raw text, where placeholders still stand, and accepts any that starts with
      // the role, "{leader_driver}" included.
      key.assign("{").append(role.key).append("_");
      found = text.find(key) != std::string_view::npos;
    }
    if (!found) {
      key.assign(role.key).append("_place");
      if (const std::optional<std::string_view> place = fact_text(facts, key)) {
        // A place of "4" is matched as the word "p4" or as an ordinal whose number is "4".
        const std::string token = std::string("p").append(*place);
        found = has_word(words, token) ||
                std::any_of(ordinals.begin(), ordinals.end(),
                            [&](const OrdinalPlace& ordinal) { return ordinal.number == *place; });
      }
    }
    if (found) named.push_back(role.key);
  }
  return named;
}

std::vector<std::string_view> claims_race_math_roles(std::string_view text) {
  std::vector<std::string_view> roles;
  if (text.find('{') == std::string_view::npos) return roles;  // no placeholder at all
  // "{" role suffix "}" read at each brace in place, no placeholder built.
  const auto held_at = [&](std::string_view role, std::size_t brace) {
    // The brace may be the last character; `substr` then gives an empty view and the role test
    // fails.
    std::string_view rest = text.substr(brace + 1);
    if (!rest.starts_with(role)) return false;
    rest.remove_prefix(role.size());
    return std::any_of(
        std::begin(kRaceMathSuffixes), std::end(kRaceMathSuffixes), [&](std::string_view suffix) {
          // The closing brace has to follow at once, so "{leader_gap_now}" is not taken for
          // "{leader_gap}".
          return rest.starts_with(suffix) && rest.substr(suffix.size()).starts_with('}');
        });
  };
  // Looping over roles outside and braces inside gives role order whatever the order in the text,
  // and the break keeps a role from being listed twice.
  for (const std::string_view role : kRaceMathRoles) {
    for (std::size_t brace = text.find('{'); brace != std::string_view::npos;
         brace = text.find('{', brace + 1)) {
      if (held_at(role, brace)) {
        roles.push_back(role);
        break;
      }
    }
  }
  return roles;
}

std::optional<std::string_view> claims_role_driver(const Facts& facts, std::string_view role) {
  return fact_text(facts, std::string(role).append("_driver"));
}

bool claims_one_role_in_reach(std::string_view text, const Facts& facts) {
  const std::vector<std::string_view> roles = claims_rival_roles(text, facts);
  // `front` is read only when there is exactly one role, so an empty list gives false.
  return roles.size() == 1 && claims_pace_gain_word(roles.front(), facts);
}

bool claims_race_math_asked(std::string_view sentence, std::string_view earlier,
                            std::string_view question, const Facts& facts) {
  const std::vector<std::string_view> roles = claims_race_math_roles(sentence);
  // A "{driver_" placeholder stands for a car, so such a sentence already names one.
  if (roles.empty() || sentence.find("{driver_") != std::string_view::npos) return false;
  if (names_a_car(claims_reach_rival(text_unmasked(text_without_placeholders(sentence)), facts)))
    return false;

  std::string_view subject = question;
  // The latest earlier sentence that names a car sets the subject, and the question serves only
  // when none does.
  const std::vector<std::string_view> sentences = guard_split_sentences(earlier);
  for (auto it = sentences.rbegin(); it != sentences.rend(); ++it)
    if (names_a_car(claims_reach_rival(*it, facts))) {
      subject = *it;
      break;
    }

  const std::vector<std::string_view> subject_roles = claims_rival_roles(subject, facts);
  std::vector<std::string_view> names = facts_drivers_by_prefix(subject_roles, facts);
  // No sort is needed: one name is left exactly when all are the same. No name, or two different
  // ones, ends in false.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  if (names.size() != 1) return false;
  const std::string_view asked = names.front();

  const std::string subject_lower = base::to_lower(text_without_placeholders(subject));
  const std::vector<std::string_view> subject_words = claims_text_words(subject_lower);
  if (any_fact_line(facts, "drivers", [&](std::string_view line) {
        return last_word_in_word_list(asked, subject_words, line);
      }))
    return false;

  for (const std::string_view side :
       {std::string_view("driver_ahead"), std::string_view("driver_behind")}) {
    // A neighbour placeholder in the subject must stand for the same driver. If its fact is
    // missing, the comparison is unequal and the answer is false.
    if (subject.find(std::string("{").append(side).append("}")) == std::string_view::npos) continue;
    if (fact_text(facts, side) != asked) return false;
  }
  // `roles` is not empty here, so this cannot pass by default. A sentence with both leader and
  // podium numbers passes only if the asked driver holds both roles.
  return std::all_of(roles.begin(), roles.end(), [&](std::string_view role) {
    return claims_role_driver(facts, role) == asked;
  });
}

std::optional<std::string_view> claims_race_math_question(std::string_view question,
                                                          const Facts& facts) {
  // `lower` may view either the buffer or the spill string, so both must outlive its uses.
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(question, lower_buffer, lower_spill);
  // The win phrases count only with the feature on. The other way in needs a word from each list:
  // "what pace do we need" has "pace" and "need", while "how is his pace" has no need word.
  const bool asks = (feature_on("ptt.read_the_data") && contains_any(lower, kWinPhrases)) ||
                    (contains_any(lower, kLapWords) && contains_any(lower, kNeedWords));
  if (!asks) return std::nullopt;
  const std::vector<std::string_view> roles = claims_rival_roles(question, facts);
  if (roles.empty()) return std::nullopt;
  const std::string_view asked = roles.front();
  const std::optional<std::string_view> asked_driver = claims_role_driver(facts, asked);
  // The first role in order is the answer. Any further role must have the same known driver, or
  // the question is about more than one car and gives nothing.
  for (const std::string_view role : roles) {
    if (role == asked) continue;
    if (!asked_driver || claims_role_driver(facts, role) != asked_driver) return std::nullopt;
  }
  // The pace fact is not required; the gap, gain and lap all are.
  for (const std::string_view suffix : {"_gap", "_gain", "_lap"})
    if (!fact_present(facts, std::string(asked).append(suffix))) return std::nullopt;
  return asked;
}

}  // namespace wendivalo::engine
