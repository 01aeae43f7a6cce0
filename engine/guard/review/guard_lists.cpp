#include "engine/guard/review/guard_lists.h"

#include <algorithm>

#include "base/numbers.h"
#include "base/unicode.h"
#include "engine/guard/claims/sentence_clauses.h"
#include "engine/guard/claims/topic_severity.h"
#include "engine/guard/text/advice_words.h"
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
    if (now_s - line.t_s < kRecentSaidS) out.emplace_back(line.text);
  }
  return out;
}

std::vector<std::string> guard_said_lines_with_age(const std::deque<SaidLine>& said, double now_s,
                                                   double window_s) {
  std::vector<std::string> out;
  for (const SaidLine& line : said) {
    const double age = now_s - line.t_s;
    if (!(window_s >= age)) continue;
    out.push_back("[" + base::format_fixed(age, 0) + " s ago] " + line.text);
  }
  return out;
}

std::vector<SaidClause> guard_recent_said_clauses(const std::deque<SaidLine>& said, double now_s,
                                                  std::span<const std::string> names,
                                                  std::string_view tag) {
  std::vector<SaidClause> out;
  for (const SaidLine& line : said) {
    if (!(now_s - line.t_s < kClauseMemoryS)) continue;
    std::vector<std::string> sentences;
    for (const std::string_view sentence : guard_split_sentences(line.text)) {
      sentences.emplace_back(sentence);
    }
    for (const std::string& clause : claims_split_clauses(sentences)) {
      out.push_back({advice_clause_key(base::to_lower(clause), names), tag, line.text});
    }
  }
  return out;
}

std::vector<LineSubject> guard_side_driver_facts(const Facts& facts) {
  std::vector<LineSubject> out;
  for (const std::string_view key : {"driver_ahead", "driver_behind"}) {
    if (const auto value = fact_text(facts, key))
      out.push_back({std::string(key), std::string(*value)});
  }
  return out;
}

std::vector<TopicSeverity> guard_covered_claim_kinds(std::span<const WaitingCandidate> offered,
                                                     std::span<const std::string> covers) {
  std::vector<TopicSeverity> out;
  for (const WaitingCandidate& waiting : offered) {
    if (std::ranges::find(covers, waiting.candidate.id) != covers.end()) {
      out.push_back(event_topic_severity(waiting.candidate.kind));
    }
  }
  return out;
}

}  // namespace wendivalo::engine
