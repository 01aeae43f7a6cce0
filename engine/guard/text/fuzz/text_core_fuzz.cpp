// Feeds arbitrary bytes, or the same bytes made valid UTF-8, to the sentence
// splitter, the clause and part cutting, the number-token reader, the clause
// filter in both modes and the advice word tests. Nothing may crash or read
// out of bounds; pieces are non-empty, trimmed views into their text, in
// order; a filter that takes nothing out gives the line back byte for byte and
// logs nothing; a filter asks its check once per piece; the box-lap rewrites
// keep valid text valid, give back a text without a box-lap call unchanged
// and have nothing left to do when run a second time.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/clauses.h"
#include "engine/guard/text/fuzz/fuzz_line.h"
#include "engine/guard/text/number_tokens.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/word_lists.h"

namespace {

namespace base = wendivalo::base;
namespace engine = wendivalo::engine;

void require(bool ok) {
  if (!ok) __builtin_trap();
}

bool is_mark(char c) { return c == '.' || c == '!' || c == '?'; }

bool white_at(std::string_view text, std::size_t pos) {
  const base::Utf8Char c = base::utf8_char_at(text, pos);
  return c.ok && base::is_white_space(c.code_point);
}

bool white_before(std::string_view text, std::size_t pos) {
  const base::Utf8Char c = base::utf8_char_before(text, pos);
  return c.ok && base::is_white_space(c.code_point);
}

// Views into `whole`, in order, without overlap.
void require_views_in_order(std::string_view whole, const std::vector<std::string_view>& views) {
  const char* from = whole.data();
  for (const std::string_view view : views) {
    require(view.data() >= from && view.data() + view.size() <= whole.data() + whole.size());
    from = view.data() + view.size();
  }
}

void require_trimmed(std::string_view piece) {
  require(!piece.empty());
  require(!white_at(piece, 0) && !white_before(piece, piece.size()));
}

std::size_t check_clauses(std::string_view sentence) {
  const engine::SentenceEnd end = engine::sentence_end_mark(sentence);
  require(end.body.data() == sentence.data());
  require(end.body.size() + end.end_mark.size() == sentence.size());
  for (const char c : end.end_mark) require(is_mark(c));
  require(end.body.empty() || !is_mark(end.body.back()));

  const std::vector<std::string_view> pieces = engine::clause_pieces(end.body);
  require_views_in_order(end.body, pieces);
  std::size_t size = 0;
  for (const std::string_view piece : pieces) size += piece.size();
  require(size + 2 * (pieces.size() - 1) == end.body.size());

  std::vector<std::string_view> clauses;
  engine::ClauseSource source{end.body};
  while (const std::optional<std::string_view> clause = engine::clause_source_next(source)) {
    require_trimmed(*clause);
    clauses.push_back(*clause);
    const engine::ClauseParts parts = engine::split_clause_parts(*clause);
    require(engine::join_clause_parts(parts.parts, parts.separator) == *clause);
  }
  require_views_in_order(end.body, clauses);
  return clauses.size();
}

void check_filters(const std::string& text, const engine::PhraseBook& book,
                   const std::vector<std::string_view>& sentences, std::size_t clause_count,
                   unsigned every, bool valid) {
  const auto none = [](std::string_view) { return false; };
  const auto all = [](std::string_view) { return true; };
  std::vector<engine::GuardLogEntry> log;
  for (const engine::PhraseBook* mode : {&book, static_cast<const engine::PhraseBook*>(nullptr)}) {
    require(engine::advice_clause_filter(log, 0, text, mode, none, "d", "c") == text);
    require(log.empty());
  }
  require(engine::advice_filter_clauses(text, book, all) == text);
  require(engine::advice_filter_sentences(text, all) == text);

  // Condemning every clause leaves nothing whenever there was a clause.
  const std::optional<std::string> gone =
      engine::advice_clause_filter(log, 0, text, &book, all, "d", "c");
  require(clause_count == 0 ? gone == text : !gone && log.size() == 1 && log[0].tag == text);
  log.clear();

  // Every `every`-th piece goes; each piece is asked about once.
  for (const engine::PhraseBook* mode : {&book, static_cast<const engine::PhraseBook*>(nullptr)}) {
    std::size_t calls = 0;
    std::vector<std::string> kept;  // the pieces die with the filter's copy of the line
    const auto some = [&](std::string_view piece) {
      const bool goes = ++calls % every == 0;
      if (!goes) kept.emplace_back(piece);
      return goes;
    };
    log.clear();
    const std::optional<std::string> got =
        engine::advice_clause_filter(log, 0, text, mode, some, "d", "c");
    require(calls == (mode != nullptr ? clause_count : sentences.size()));
    if (log.empty()) {
      require(got == text);
      continue;
    }
    require(log.size() == 1 && log[0].tag == text);
    require(got.has_value() == (log[0].reason == "c"));
    if (!got) continue;
    require(!got->empty() && *got != text);
    if (valid) require(base::utf8_valid(*got));
    const std::vector<std::string_view> again = engine::guard_split_sentences(*got);
    if (mode == nullptr) {
      // Kept sentences, untouched and in order, and nothing else: a kept one
      // may still go with the cut one before it whose car it only names as
      // "he" or "him".
      std::size_t at = 0;
      for (const std::string_view sentence : again) {
        while (at < kept.size() && kept[at] != sentence) ++at;
        require(at < kept.size());
        ++at;
      }
    } else {
      for (const std::string_view sentence : again) require(is_mark(sentence.back()));
    }
  }
}

// Every phrase either box-lap rewrite looks for.
constexpr std::string_view kBoxLapPhrases[] = {
    "box this lap",     "box next lap",         "pit this lap",         "pit next lap",
    "box nessa volta",  "box nesta volta",      "box na próxima volta", "para nessa volta",
    "para nesta volta", "para na próxima volta"};

void check_box_lap_rewrite(const std::string& text, std::string (*rewrite)(std::string_view),
                           bool holds_phrase, bool valid) {
  const std::string got = rewrite(text);
  if (valid) require(base::utf8_valid(got));
  if (!holds_phrase) require(got == text);
  require(rewrite(got) == got);
}

void check_word_tests(const std::string& text, const engine::PhraseBook& book, bool valid) {
  std::string lower = text;
  for (char& c : lower) c = base::ascii_lower(c);
  bool holds_phrase = false;
  for (const std::string_view phrase : kBoxLapPhrases)
    holds_phrase = holds_phrase || lower.find(phrase) != std::string::npos;
  check_box_lap_rewrite(text, engine::advice_box_this_lap_to_next, holds_phrase, valid);
  check_box_lap_rewrite(text, engine::advice_box_next_lap_to_this, holds_phrase, valid);

  std::vector<std::string> names = engine::words_lower_collect(text);
  if (names.size() > 1) names.resize(1);  // one name left out, the other words joined
  const std::string key = engine::advice_clause_key(text, names);
  if (valid) require(base::utf8_valid(key));
  (void)engine::advice_phrase_list_matches(book.stay_out, text);
  (void)engine::advice_short_place_call(text, book);
  (void)engine::advice_calls_box(text, book);
  (void)engine::advice_box_for_reason(text);
  (void)engine::advice_words_all_in(text, text);
  (void)engine::advice_bare_place_line(text);
  (void)engine::advice_gap_talk(text, book);
  (void)engine::advice_bare_catch_call(text);
  (void)engine::advice_clause_has_substance(text);
  (void)engine::advice_move_praise(text, book);
}

void check_text(const std::string& text, const engine::PhraseBook& book, unsigned every,
                bool valid) {
  const std::vector<std::string_view> sentences = engine::guard_split_sentences(text);
  require_views_in_order(text, sentences);
  std::size_t clause_count = 0;
  for (const std::string_view sentence : sentences) {
    require_trimmed(sentence);
    clause_count += check_clauses(sentence);
  }
  check_filters(text, book, sentences, clause_count, every, valid);
  check_word_tests(text, book, valid);

  const std::size_t joiner = engine::leading_joiner_size(text, book.joiners);
  require(joiner <= text.size());

  engine::NumberTokenReader reader{text};
  std::vector<std::string_view> tokens;
  while (const std::optional<std::string_view> token = engine::text_words_next(reader)) {
    require(!token->empty() && token->front() >= '0' && token->front() <= '9');
    require(token->back() >= '0' && token->back() <= '9');
    tokens.push_back(*token);
  }
  require_views_in_order(text, tokens);

  (void)engine::words_lower_collect(text);
  (void)engine::words_trimmed_lower_collect(text);
  const std::vector<std::string_view> words = base::split_white_space(text);
  if (!words.empty()) {
    const std::string_view listed[] = {words.front()};
    for (const std::string_view word : engine::words_not_listed_collect(text, listed))
      require(word != words.front());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<engine::fuzzing::FuzzLine> line = engine::fuzzing::fuzz_line(data, size);
  if (!line) return 0;
  // The first byte's other bits pick how often the check cuts.
  const unsigned every = 1u + (line->pick >> 2) % 4u;
  check_text(line->text, *line->book, every, line->valid);
  return 0;
}
