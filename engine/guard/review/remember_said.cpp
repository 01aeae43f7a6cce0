#include "engine/guard/review/remember_said.h"

#include <string>

#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"

namespace wendivalo::engine {
namespace {

// Sentence by sentence, so that the time of the lap just driven ("your last
// lap was ...") is not taken for the final-lap call, nor hides one said
// beside it.
bool calls_final_lap(const PhraseBook& book, std::string_view text) {
  for (const std::string_view sentence : guard_split_sentences(text))
    if (text_means_final_lap(book, sentence)) return true;
  return false;
}

}  // namespace

bool guard_final_lap_news(const GuardState& state, std::string_view text) {
  return !state.last_lap_said && calls_final_lap(phrase_book_for(state.portuguese), text);
}

void guard_remember_said_line(GuardState& state, double now_s, std::string_view text) {
  if (calls_final_lap(phrase_book_for(state.portuguese), text)) state.last_lap_said = true;
  state.said.push_back(SaidLine{now_s, std::string(text)});
  state.last_said_at = now_s;
}

}  // namespace wendivalo::engine
