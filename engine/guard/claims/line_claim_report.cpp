/*
 * Builds the report in one pass over the line's clauses, then a second treatment of the whole line
 * if that pass found a gap. Surnames are gathered first, from the context's derived rows when
 * there are some and otherwise from the `drivers` fact, because each gap claim needs them to name
 * its rival. Only a line with a gap claim is cut and repaired. The surnames are views, so the
 * facts or derived rows must outlive the call, while the report owns its strings.
 */
#include "engine/guard/claims/line_claim_report.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/guard/claims/claim_kinds.h"
#include "engine/guard/claims/repair_after_cut.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/clauses.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// The runs of Unicode letters, digits and "-".
std::vector<std::string_view> name_words(std::string_view text) {
  // Bytes that are not valid UTF-8 end a word just as spaces and punctuation do. An apostrophe
  // splits as well, so "Souza's" gives "Souza" and "s" and the surname can still match, while a
  // hyphenated surname stays whole.
  std::vector<std::string_view> words;
  std::size_t start = std::string_view::npos;
  for (std::size_t pos = 0; pos < text.size();) {
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    const bool inside = c.ok && (c.code_point == '-' || base::is_alphanumeric(c.code_point));
    if (inside && start == std::string_view::npos) start = pos;
    if (!inside && start != std::string_view::npos) {
      words.push_back(text.substr(start, pos - start));
      start = std::string_view::npos;
    }
    pos += c.length;
  }
  if (start != std::string_view::npos) words.push_back(text.substr(start));
  return words;
}

// The surnames form the outer loop, so when a clause names two drivers the one listed first wins,
// not the one said first. The result has the list's spelling, not the clause's. Letters beyond
// ASCII must match in case.
std::string clause_rival(std::string_view clause, std::string_view side,
                         std::span<const std::string_view> surnames, const Facts& facts) {
  const std::vector<std::string_view> words = name_words(clause);
  for (std::string_view surname : surnames) {
    for (std::string_view word : words) {
      if (base::equal_ignoring_ascii_case(surname, word)) return std::string(surname);
    }
  }
  // No listed surname was in the clause, so the side decides; a side other than "ahead" is read as
  // behind. Without that fact the rival stays empty.
  const std::optional<std::string_view> driver =
      fact_text(facts, side == "ahead" ? "driver_ahead" : "driver_behind");
  return driver ? std::string(last_white_space_word(*driver)) : std::string();
}

}  // namespace

std::vector<std::string_view> drivers_fact_surnames(std::string_view drivers) {
  std::vector<std::string_view> surnames;
  // Runs once more after the last newline, so a final row without one is still read. Drivers who
  // share a surname each add it: "Ana Lind\nRui Lind" gives "Lind" twice.
  for (bool more = true; more;) {
    const std::size_t feed = drivers.find('\n');
    const std::string_view surname = last_white_space_word(drivers.substr(0, feed));
    if (text_char_count(surname) >= 2) surnames.push_back(surname);
    more = feed != std::string_view::npos;
    if (more) drivers.remove_prefix(feed + 1);
  }
  return surnames;
}

namespace {

// `context`, when given, is the claim context of the facts and language.
LineClaimReport claim_report(std::string_view line, const Facts& facts, bool portuguese,
                             std::span<const LineClaimKind> kinds, const ClaimContext* context) {
  const PhraseBook& book = phrase_book_for(portuguese);
  std::vector<std::string_view> surnames;
  // A context may come without derived rows; the surnames are then read from the fact, as for a
  // call without a context. The two-character minimum must stay equal in both paths, or the
  // overloads would name different rivals.
  if (context != nullptr && context->derived != nullptr) {
    // drivers_fact_surnames, read from the rows the rules derived.
    for (const NameRow& row : derived_driver_rows(*context->derived))
      if (row.surname_chars >= 2) surnames.push_back(row.surname);
  } else if (const std::optional<std::string_view> drivers = fact_text(facts, "drivers")) {
    surnames = drivers_fact_surnames(*drivers);
  }

  LineClaimReport report;
  for (std::string_view sentence : guard_split_sentences(line)) {
    for (std::string_view clause : clause_pieces(sentence)) {
      std::optional<ClaimGapSide> gap = claim_gap_side_of_clause(clause, portuguese);
      if (!gap) continue;
      report.gap_claims.push_back(GapClaim{clause_rival(clause, gap->side, surnames, facts),
                                           std::move(gap->number), std::string(gap->side)});
    }
  }

  if (!report.gap_claims.empty()) {
    auto no_gap = [&book](std::string_view clause) { return !claim_gap_side(clause, book); };
    const std::string cut = advice_filter_clauses(line, book, no_gap);
    // Answers yes for each topic, so this repair treats them all as already heard, unlike
    // guard_repair_after_cut, which asks the said memory.
    auto always = [](std::string_view) { return true; };
    RepairedText repaired = context ? repair_after_cut(line, cut, *context, always)
                                    : repair_after_cut(line, cut, facts, portuguese, always);
    // Left unset when nothing but white space remains, as when the whole line was a gap clause, or
    // when the repair gives back the line unchanged. A reader must therefore take an unset value
    // as having no other wording to use.
    if (!base::trim_white_space(repaired.text).empty() && repaired.text != line)
      report.without_gaps = std::move(repaired.text);
  }

  bool car_fine = false;
  for (LineClaimKind kind : kinds) {
    report.kinds.emplace_back(line_claim_kind_name(kind));
    car_fine = car_fine || kind == LineClaimKind::car_fine;
  }
  // Set once after the loop, so a car_fine kind passed twice repeats its name in `kinds` but not
  // these events.
  if (car_fine) report.car_fine_events = {"damage", "pit"};
  return report;
}

}  // namespace

LineClaimReport line_claim_report(std::string_view line, const Facts& facts, bool portuguese,
                                  std::span<const LineClaimKind> kinds) {
  return claim_report(line, facts, portuguese, kinds, nullptr);
}

LineClaimReport line_claim_report(std::string_view line, const ClaimContext& context,
                                  std::span<const LineClaimKind> kinds) {
  return claim_report(line, context.facts, context.portuguese, kinds, &context);
}

}  // namespace wendivalo::engine
