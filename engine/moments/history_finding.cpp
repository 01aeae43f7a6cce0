/*
 * Collects up to five history lines and joins them into one finding. The lines hold fact
 * placeholders where a number belongs; the note keeps them and `now` gets them filled from the
 * facts at the end. The visit, the loss, the mistakes and the preferences come from the digest's
 * record, while the personal best depends on a fact being present.
 */
#include "engine/moments/history_finding.h"

#include <string_view>
#include <utility>

#include "base/join.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/moments/present_texts.h"
#include "engine/verdicts/fact_templates.h"
#include "engine/words/habit_words.h"

namespace wendivalo::engine {
namespace {

std::string_view manner_words(std::string_view how) {
  if (how == "brake_earlier") return ", braking earlier";
  if (how == "late_throttle") return ", later on full throttle";
  if (how == "slow_middle") return ", slower at the slowest point";
  if (how == "slow_exit") return ", slower onto the straight";
  // An unknown code adds no words, so the sentence simply closes after the loss.
  return {};
}

std::string best_visit_line(const Visit& best) {
  const std::vector<std::string_view> car_words = base::split_white_space(best.car);
  const std::string make = car_words.empty() ? std::string() : std::string(car_words.front());
  // A visit without a date leaves just its kind in the brackets, with no dangling comma.
  const std::vector<std::string> label =
      digest_collect_present_texts({best.kind, best.date.value_or(std::string())});
  return "last time here (" + base::join(label, ", ") + ") best {history_best_lap} in the " + make +
         " (" + best.class_ + ")";
}

std::string loss_line(const Loss& loss) {
  // The manner is only said when the server measured by how much.
  const std::string_view manner = loss.by && loss.how ? manner_words(*loss.how) : "";
  return "usually loses most at " + loss.corner + " ({history_loss_s} s on his best pass there" +
         std::string(manner) + ")";
}

}  // namespace

std::vector<std::string> repeat_mistake_texts(const std::vector<Mistake>& mistakes) {
  std::vector<std::string> texts;
  texts.reserve(mistakes.size());
  for (const Mistake& mistake : mistakes)
    texts.push_back(habit_name(mistake.key) + (mistake.here ? " (here)" : ""));
  return texts;
}

std::optional<Finding> history_finding(const DigestState& digest, const Facts& facts) {
  if (!digest.history || !feature_on("s7.history")) return std::nullopt;
  const History& history = *digest.history;
  std::vector<std::string> lines;
  if (history.best) lines.push_back(best_visit_line(*history.best));
  // The line is added only when its fact exists, as the placeholder would otherwise have nothing
  // to fill it.
  if (fact_present(facts, "history_pb_lap"))
    lines.push_back("best here in this class {history_pb_lap}");
  // Only the first entry is told, so the list's order decides which corner is named.
  if (!history.loses.empty()) lines.push_back(loss_line(history.loses.front()));
  if (!history.mistakes.empty())
    lines.push_back("repeats: " + base::join(repeat_mistake_texts(history.mistakes), "; "));
  // This switch works only inside the history one: with `s7.history` off the function has already
  // returned.
  if (feature_on("s7.profile") && !history.preferences.empty())
    lines.push_back("prefers: " + base::join(history.preferences, "; "));
  if (lines.empty()) return std::nullopt;

  Finding finding;
  finding.skill = "history";
  finding.note = "history (his earlier sessions; not mid-fight): " + base::join(lines, "; ");
  finding.now = facts_placeholder_map(facts, finding.note);
  return finding;
}

}  // namespace wendivalo::engine
