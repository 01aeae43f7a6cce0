/*
 * Turns the rules that matter now into radio notes. rules_entry reads the live rule figures from
 * the facts, runs select_game_rules and writes each chosen rule in full form; without an occasion
 * it adds the remaining core rules in short form, unoffered. rule_lines builds the notes and draws
 * the rule texts through radio_sentences, whose per-thread store lasts as long as the figures stay
 * the same. Finished notes are stored too, for rules of the program's own table. The kb_ facts
 * must be in place beforehand, or the texts are cut without them.
 */
#include "engine/knowledge/rules_entry.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "base/unicode.h"
#include "engine/knowledge/rule_selection.h"
#include "engine/records/facts.h"
#include "engine/words/number_words.h"

namespace wendivalo::engine {
namespace {

// Cutting the rule texts into radio sentences is most of an entry's work, and
// the sentences hang only on the text and the live rule numbers, which hold
// for a session: they are kept, per thread, until the numbers change.
struct RadioSentences {
  // The numbers both maps below were worked out for; replacing them means clearing both.
  std::vector<KnownNumber> present;
  std::unordered_map<std::string, std::vector<std::string>, FactKeyHash, std::equal_to<>> by_text;
  // The lines of the program's own rules (which live as long as the
  // program), by rule, form and offer mark: they hang on nothing else.
  std::map<std::tuple<const GameRule*, RuleForm, bool>, std::vector<SkillNote>> lines;
};

// Far more than the rule texts of every game; a guard against a caller
// feeding texts of its own without end.
constexpr std::size_t kKeptTextsMax = 4096;

// Values are compared by their bits, so a NaN equals itself and does not empty the store on each
// call, while 0.0 and -0.0 count as different. Lists of different length or order are unequal.
bool same_numbers(std::span<const KnownNumber> a, std::span<const KnownNumber> b) {
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(), [](const KnownNumber& x, const KnownNumber& y) {
        return x.key == y.key && x.unit == y.unit &&
               std::bit_cast<std::uint64_t>(x.value) == std::bit_cast<std::uint64_t>(y.value);
      });
}

// What is kept for these numbers: all of it goes when they change.
RadioSentences& kept_for(std::span<const KnownNumber> present) {
  // One store per thread needs no lock, but a reference into it must stay on its thread and ends
  // when the numbers change.
  thread_local RadioSentences kept;
  if (!same_numbers(kept.present, present)) {
    kept.present.assign(present.begin(), present.end());
    kept.by_text.clear();
    kept.lines.clear();
  }
  return kept;
}

// kb_text_for_radio(text, present); valid until the next call.
const std::vector<std::string>& radio_sentences(std::string_view text,
                                                std::span<const KnownNumber> present) {
  RadioSentences& kept = kept_for(present);
  auto it = kept.by_text.find(text);
  if (it == kept.by_text.end()) {
    // At the limit all texts go at once, not just the oldest, which ends every reference handed
    // out before.
    if (kept.by_text.size() >= kKeptTextsMax) kept.by_text.clear();
    it = kept.by_text.emplace(std::string(text), kb_text_for_radio(text, present)).first;
  }
  return it->second;
}

// Returns a copy, so a caller can hold one sentence while asking for the next, as rule_lines does
// with `say` and `why`.
std::optional<std::string> first_sentence(std::string_view text,
                                          std::span<const KnownNumber> present) {
  const std::vector<std::string>& sentences = radio_sentences(text, present);
  if (sentences.empty()) return std::nullopt;
  return sentences.front();
}

bool holds_digit(std::string_view word) {
  return word.find_first_of("0123456789") != std::string_view::npos;
}

std::vector<std::string_view> blank_separated(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t\n\r\f\v", pos);
    // Only blanks are left, so trailing ones yield no empty word.
    if (start == std::string_view::npos) break;
    std::size_t end = text.find_first_of(" \t\n\r\f\v", start);
    if (end == std::string_view::npos) end = text.size();
    words.push_back(text.substr(start, end - start));
    pos = end;
  }
  return words;
}

// The title as spoken: its first sentence; else its words that carry no
// figure (digits, number words); else the id in words.
std::string rule_title(const GameRule& rule, std::span<const KnownNumber> present) {
  if (auto sentence = first_sentence(rule.title, present)) return std::move(*sentence);
  std::string words;
  for (std::string_view word : blank_separated(rule.title)) {
    // A word goes as a whole: "10s" is left out, not cut down to "s".
    if (text_mentions_number(word) || holds_digit(word) || text_is_number_word(word)) continue;
    if (!words.empty()) words.push_back(' ');
    words.append(word);
  }
  if (!words.empty()) return words;
  std::string id = rule.id;
  // For example, pen_stop_go becomes "pen stop go".
  for (char& c : id)
    if (c == '_') c = ' ';
  return id;
}

std::optional<std::string> served_part(const GameRule& rule, RuleForm form,
                                       std::span<const KnownNumber> present) {
  if (!rule.served) return std::nullopt;
  // This reference points into the store, so no other text may be looked up before the loop is
  // done with it.
  const std::vector<std::string>& sentences = radio_sentences(*rule.served, present);
  // Two sentences "A" and "B" give "A. B" in full form and "A" in core form; a text with fewer
  // gives what it has.
  const std::size_t count = form == RuleForm::core ? 1 : 2;
  std::string joined;
  for (std::size_t i = 0; i < sentences.size() && i < count; ++i) {
    if (i > 0) joined.append(". ");
    joined.append(sentences[i]);
  }
  if (joined.empty()) return std::nullopt;
  return joined;
}

// An unconfirmed number does not count, so a rule whose only lap limit is marked 'U' still gets
// the note that the limit is not known.
bool names_laps_to_serve(const GameRule& rule) {
  for (const RuleNumber& number : rule.numbers)
    if (number.conf != 'U' &&
        base::to_lower(number.label).find("laps to serve") != std::string::npos)
      return true;
  return false;
}

// "stop" covers pen_stop_go, pen_stop_and_go and pen_stop_and_hold alike; pen_time matches neither
// word.
bool is_pit_penalty(std::string_view id) {
  return id.size() > 3 && id.starts_with("pen_") &&
         (id.find("drive_through") != std::string_view::npos ||
          id.find("stop") != std::string_view::npos);
}

// rule_lines of a rule of the program's own table, worked out once for the numbers.
const std::vector<SkillNote>& kept_rule_lines(const GameRule& rule, bool offer, RuleForm form,
                                              std::span<const KnownNumber> present) {
  // Has to come before the lookup, as it drops lines made for other numbers.
  RadioSentences& kept = kept_for(present);
  const auto key = std::tuple{&rule, form, offer};
  if (const auto it = kept.lines.find(key); it != kept.lines.end()) return it->second;
  // Working the lines out keeps the same numbers, so nothing kept goes meanwhile.
  std::vector<SkillNote> lines = rule_lines(rule, offer, form, present);
  // Later insertions into a std::map leave this reference valid; it ends when the numbers change
  // and the map is cleared.
  return kept.lines.emplace(key, std::move(lines)).first->second;
}

}  // namespace

// The entries follow the row order of kRuleNumberFacts, which lets same_numbers compare them place
// by place. A fact that is missing leaves no entry, not a zero.
std::vector<KnownNumber> present_rule_numbers(const Facts& facts) {
  std::vector<KnownNumber> present;
  for (const RuleNumberFact& row : kRuleNumberFacts) {
    if (auto value = facts_number(facts, row.key))
      present.push_back(KnownNumber{std::string(row.key), std::string(row.unit), *value});
  }
  return present;
}

std::vector<SkillNote> rule_lines(const GameRule& rule, bool offer, RuleForm form,
                                  std::span<const KnownNumber> present) {
  std::vector<SkillNote> lines;
  const std::string title = rule_title(rule, present);

  std::vector<std::string> parts;
  if (auto part = first_sentence(rule.rule, present))
    parts.push_back(kb_text_reportedly(*part, rule.conf));
  if (auto part = served_part(rule, form, present))
    parts.push_back("to serve it: " + kb_text_reportedly(*part, rule.conf));
  if (form == RuleForm::full && rule.trigger) {
    if (auto part = first_sentence(*rule.trigger, present))
      parts.push_back("it comes from: " + *part);
  }
  // Parts A and B under title T give "rule, T: A; to serve it: B". With no part left there is no
  // such line, yet the full form can still add the notes below.
  if (!parts.empty())
    lines.push_back(SkillNote{offer, fmt::format("rule, {}: {}", title, fmt::join(parts, "; "))});
  if (form == RuleForm::core) return lines;

  // Without a confirmed lap limit the note forbids naming one. It is never offered, whatever the
  // rule's own mark.
  if (is_pit_penalty(rule.id) && !names_laps_to_serve(rule)) {
    lines.push_back(SkillNote{
        false, fmt::format("rule, {}: this game's lap limit to serve it is not known: never say "
                           "in how many laps",
                           title)});
  }

  if (rule.differs_from_real) {
    // The difference carries its own confidence, which may not be that of the rule.
    if (auto sentence = first_sentence(rule.differs_from_real->text, present)) {
      lines.push_back(SkillNote{
          false, fmt::format("rule, {}, where the game differs from the real rule: {}", title,
                             kb_text_reportedly(*sentence, rule.differs_from_real->conf))});
    }
  }

  // The first two trusted sayings are looked at; one that cleans to nothing
  // is not replaced by the next.
  int looked_at = 0;
  for (const WrongSaying& saying : rule.wrong_to_say) {
    if (saying.conf == 'U') continue;
    // Unconfirmed sayings are passed over before this count. With letters S, U, V, V the first and
    // third are looked at, and the fourth ends the loop.
    if (looked_at++ == 2) break;
    auto say = first_sentence(saying.say, present);
    if (!say) continue;
    auto why = first_sentence(saying.why, present);
    // A reason that cleans to nothing drops the brackets but keeps the warning.
    lines.push_back(
        SkillNote{offer, fmt::format("rule, {}: never say \"{}\"{}", title, *say,
                                     why ? fmt::format(" ({})", *why) : std::string())});
  }

  // Here the search does go on past a wording that cleans to nothing, and stops after the first
  // that yields a line.
  for (const EngineerWording& wording : rule.engineer_says) {
    if (wording.conf == 'U') continue;
    auto say = first_sentence(wording.say, present);
    if (!say) continue;
    auto when = first_sentence(wording.when, present);
    lines.push_back(SkillNote{
        false,
        fmt::format("rule, {}, an engineer's wording{}: \"{}\"", title,
                    when ? ", " + text_lowercase_first_letter(*when) : std::string(), *say)});
    break;
  }
  return lines;
}

std::vector<SkillNote> rules_entry(const GameRulesTable& table, const EntryContext& context) {
  const GameKnowledge* rules = game_rules_for(table, context.snapshot.sim);
  if (rules == nullptr) return {};
  const std::vector<KnownNumber> present = present_rule_numbers(context.facts);
  const RuleSelection selection =
      select_game_rules(table, context.snapshot, context.facts, context.digest, context.occasion);

  const bool own_table = &table == &game_rules_table();
  std::vector<SkillNote> lines;
  auto append = [&](const GameRule& rule, bool offer, RuleForm form) {
    if (own_table) {
      // Copied, not moved, because the store has to keep its lines for the next call with the same
      // numbers.
      const std::vector<SkillNote>& kept = kept_rule_lines(rule, offer, form, present);
      lines.insert(lines.end(), kept.begin(), kept.end());
      return;
    }
    for (SkillNote& line : rule_lines(rule, offer, form, present)) lines.push_back(std::move(line));
  };
  for (const RuleChoice& choice : selection) {
    if (const GameRule* rule = find_game_rule(*rules, choice.id))
      append(*rule, choice.offer, RuleForm::full);
  }
  // A named occasion gets only the selection; the core rules below are for a call without one.
  if (!context.occasion.empty()) return lines;

  const std::string_view session_kind =
      snapshot::session_kind_word(context.snapshot.session.session_kind);
  for (std::string_view id : core_rule_ids(context.snapshot.sim)) {
    // A core rule already chosen has its full lines above and would otherwise appear twice.
    const bool selected = std::any_of(selection.begin(), selection.end(),
                                      [id](const RuleChoice& c) { return c.id == id; });
    if (selected) continue;
    const GameRule* rule = find_game_rule(*rules, id);
    // The selection tests the session itself, but these ids come straight from the core list and
    // must be tested here.
    if (rule != nullptr && rule_in_session(*rule, session_kind))
      append(*rule, false, RuleForm::core);
  }
  return lines;
}

std::vector<SkillNote> rules_entry(const EntryContext& context) {
  return rules_entry(game_rules_table(), context);
}

}  // namespace wendivalo::engine
