/*
 * Lists which of four rival roles a text speaks of. A role is considered only if its gain fact is
 * present; then its words, its driver's surname, its placeholders and its place are tried in turn
 * until one hits. The answer follows the order of kRoles, with each role at most once.
 */
#include "engine/guard/claims/rival_roles.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "base/unicode.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

struct Role {
  std::string_view key;
  std::span<const std::string_view> words;
};

// Words are compared exactly after lower-casing, so accented and plain spellings both need an
// entry.
constexpr std::string_view kLeaderWords[] = {"líder",  "lider",   "leader",  "win",
                                             "vencer", "vitória", "vitoria", "primeiro"};
constexpr std::string_view kPodiumWords[] = {"pódio", "podio", "podium"};

// The last two have no words of their own and are found only by driver, placeholder or place.
constexpr std::array<Role, 4> kRoles = {Role{"leader", kLeaderWords}, Role{"podium", kPodiumWords},
                                        Role{"two_ahead", {}}, Role{"three_ahead", {}}};

bool has_word(std::span<const std::string_view> words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

std::vector<std::string_view> claims_rival_roles(std::string_view text, const Facts& facts) {
  // Placeholders are taken out first so that names inside them don't count as spoken words; the
  // search for "{leader_" below therefore uses the raw text.
  const std::string lowered = base::to_lower(text_without_placeholders(text));
  const std::vector<std::string_view> words = split_alnum_words(lowered);
  std::vector<std::string_view> named;
  std::string key;
  for (const Role& role : kRoles) {
    key.assign(role.key).append("_gain");
    if (!fact_present(facts, key)) continue;
    bool found = std::any_of(role.words.begin(), role.words.end(),
                             [&](std::string_view word) { return has_word(words, word); });
    if (!found) {
      key.assign(role.key).append("_driver");
      if (const std::optional<std::string_view> driver = fact_text(facts, key)) {
        // Only the last word of the name counts: "Ana Varnell" is looked up as "varnell".
        const std::string surname = base::to_lower(last_white_space_word(*driver));
        found = !surname.empty() && has_word(words, surname);
      }
    }
    if (!found) {
      key.assign("{").append(role.key).append("_");
      found = text.find(key) != std::string_view::npos;
    }
    if (!found) {
      key.assign(role.key).append("_place");
      if (const std::optional<std::string_view> place = fact_text(facts, key)) {
        // A place fact of "3" is looked up as the whole word "p3", so "p30" does not match.
        const std::string token = std::string("p").append(*place);
        found = has_word(words, token);
      }
    }
    if (found) named.push_back(role.key);
  }
  return named;
}

}  // namespace wendivalo::engine
