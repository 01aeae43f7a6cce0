/*
 * Builds short lists from the guard's said lines, facts and waiting candidates without changing
 * any of them. Each function walks its source in order and filters as it goes, so the results keep
 * that order. Some results are views into the said lines and hold only while those lines stay in
 * place.
 */
#include "engine/guard/review/guard_lists.h"

#include <algorithm>
#include <optional>

#include "base/numbers.h"
#include "engine/guard/claims/topic_severity.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/clauses.h"
#include "engine/guard/text/sentences.h"

namespace wendivalo::engine {

namespace {

constexpr double kRecentSaidS = 120;
constexpr double kClauseMemoryS = 600;

}  // namespace

std::vector<std::string_view> guard_recent_said_texts(const std::deque<SaidLine>& said,
                                                      double now_s) {
  std::vector<std::string_view> out;
  for (const SaidLine& line : said) {
    // The bound is strict, so a line said exactly 120 s ago is already out. The views do not own
    // their text.
    if (now_s - line.t_s < kRecentSaidS) out.emplace_back(line.text);
  }
  return out;
}

std::vector<std::string> guard_said_lines_with_age(const std::deque<SaidLine>& said, double now_s,
                                                   double window_s) {
  std::vector<std::string> out;
  for (const SaidLine& line : said) {
    const double age = now_s - line.t_s;
    // Here the bound is inclusive: at a window of 120 a line aged 120 stays. The negated form also
    // leaves out a NaN age.
    if (!(window_s >= age)) continue;
    out.push_back("[" + base::format_fixed(age, 0) + " s ago] " + line.text);
  }
  return out;
}

std::vector<SaidClause> guard_recent_said_clauses(const std::deque<SaidLine>& said, double now_s,
                                                  std::span<const std::string> names,
                                                  std::string_view tag) {
  std::vector<SaidClause> out;
  // Most lines hold one or two clauses; this sizes the list once.
  const auto recent = std::ranges::count_if(
      said, [&](const SaidLine& line) { return now_s - line.t_s < kClauseMemoryS; });
  // Only a capacity estimate; lines with more clauses make the list grow as usual.
  out.reserve(static_cast<std::size_t>(recent) * 2);
  // Switches and names are prepared once, before the loop, so all keys of one call are built on
  // the same terms.
  const ClauseKeySwitches switches = clause_key_switches();
  const ClauseKeyNames ready_names = clause_key_names(names);
  for (const SaidLine& line : said) {
    if (!(now_s - line.t_s < kClauseMemoryS)) continue;
    // The clauses as claims_split_clauses cuts them, read in place; the key
    // lower-cases the clause itself.
    SentenceReader sentences{line.text};
    while (const std::optional<std::string_view> sentence = guard_sentence_next(sentences)) {
      // The clauses are cut from the sentence's body, without its end mark, so the mark does not
      // reach the last clause's key.
      ClauseSource source{sentence_end_mark(*sentence).body};
      while (const std::optional<std::string_view> clause = clause_source_next(source))
        out.push_back({advice_clause_key(*clause, ready_names, switches), tag, line.text});
    }
  }
  return out;
}

std::vector<LineSubject> guard_side_driver_facts(const Facts& facts) {
  std::vector<LineSubject> out;
  for (const std::string_view key : {"driver_ahead", "driver_behind"}) {
    // A side without a driver fact is skipped, so the list may hold one entry or none, and the key
    // tells which side an entry belongs to.
    if (const auto value = fact_text(facts, key))
      out.push_back({std::string(key), std::string(*value)});
  }
  return out;
}

std::vector<TopicSeverity> guard_covered_claim_kinds(std::span<const WaitingCandidate> offered,
                                                     std::span<const std::string> covers) {
  std::vector<TopicSeverity> out;
  for (const WaitingCandidate& waiting : offered) {
    // Kinds are not merged: two covered candidates of the same kind give two entries. A covered id
    // that matches no waiting candidate adds nothing.
    if (std::ranges::find(covers, waiting.candidate.id) != covers.end()) {
      out.push_back(event_topic_severity(waiting.candidate.kind));
    }
  }
  return out;
}

}  // namespace wendivalo::engine
