/*
 * Keeps the driver's history in the digest and makes the spoken briefing from it. The two setters
 * are independent, and the briefing reads only the history record, not the corner passes. It
 * builds up to two sentences, the last visit and then the first habit, and joins what is there.
 */
#include "engine/moments/history_briefing.h"

#include <utility>

#include "base/join.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/moments/present_texts.h"
#include "engine/verdicts/format_min_sec.h"
#include "engine/words/habit_words.h"

namespace wendivalo::engine {
namespace {

std::string_view first_word(std::string_view text) {
  const std::vector<std::string_view> words = base::split_white_space(text);
  // Blank text has no words, and front() on an empty vector is undefined.
  return words.empty() ? std::string_view{} : words.front();
}

std::string last_visit_words(const Visit& last, bool portuguese, std::string_view current_car) {
  // The make is named only when it changed: "Porsche 963" after "Porsche 911" is not news.
  const std::string_view make = first_word(last.car);
  std::string car_note;
  // A visit without a car name adds nothing. With an unknown current car, the earlier make always
  // counts as changed and is named.
  if (!make.empty() && make != first_word(current_car))
    car_note = (portuguese ? " com a " : " in the ") + std::string(make);
  const std::string lap = format_min_sec(last.lap_s);
  return portuguese ? "Da última vez aqui, melhor volta " + lap + car_note + "."
                    : "Last time here, best " + lap + car_note + ".";
}

}  // namespace

void digest_set_history(DigestState& digest, std::optional<History> history) {
  digest.history = std::move(history);
}

void digest_set_history_items(DigestState& digest, std::vector<CornerPass> items) {
  digest.history_items = std::move(items);
}

std::optional<std::string> digest_history_briefing(const DigestState& digest, bool portuguese,
                                                   std::string_view current_car) {
  if (!digest.history || !feature_on("s7.history")) return std::nullopt;
  const History& history = *digest.history;
  std::vector<std::string> parts;
  if (history.last) parts.push_back(last_visit_words(*history.last, portuguese, current_car));
  // Only the first mistake is used, so the order of the list decides which habit he hears about.
  if (!history.mistakes.empty())
    parts.push_back(habit_reminder_words(history.mistakes.front().key, portuguese));
  // Empty texts go before the join, so they leave no stray space and cannot pass for a briefing.
  parts = digest_collect_present_texts(std::move(parts));
  if (parts.empty()) return std::nullopt;
  return base::join(parts, " ");
}

}  // namespace wendivalo::engine
