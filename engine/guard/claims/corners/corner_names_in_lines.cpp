/*
 * Rewrites the corner names of a line sentence by sentence, then joins the sentences again. The
 * full rewrite finds each corner's name, then swaps it for its number, leaves it, or adds the
 * turns after it; without the facts it needs it hands over to the simpler first-mention pass. Both
 * passes classify a sentence as a fight or as already speaking of turns before they add turns to
 * it. The mention counts and the announced names belong to the caller and must be carried from one
 * line to the next, as the alternation and the once-only announcement depend on them. The parsed
 * corners are remembered per thread.
 */
#include "engine/guard/claims/corners/corner_names_in_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_words.h"
#include "engine/guard/claims/corner_references.h"
#include "engine/guard/claims/corners/corner_number_words.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// Wider than the first-mention list below: plain attack words and "vácuo" also make a sentence a
// fight here, where a fight keeps a famous corner's name from turning into a number.
constexpr std::array<std::string_view, 12> kRewriteFightPhrases{
    "fecha a porta", "close the door", "por dentro", "outbrake", "pega ele", "dá pra pegar",
    "ataque",        "atacar",         "pra cima",   "vácuo",    "cobre",    "attack"};

// Used together with the "{driver_" test, which the full rewrite leaves off.
constexpr std::array<std::string_view, 6> kFirstMentionFightPhrases{
    "fecha a porta", "close the door", "por dentro", "outbrake", "pega ele", "dá pra pegar"};

// One line of `corner_turns`: the name and its turns field.
struct CornerTurns {
  std::string_view name;
  std::string_view turns;
};

std::string_view without_return(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// The entries are views into `value` and must not outlive it. "Moinho\t8\tx" gives the name
// "Moinho" and the turns "8"; a line without a tab is skipped.
std::vector<CornerTurns> corner_turns_entries(std::string_view value) {
  std::vector<CornerTurns> entries;
  any_text_line(value, [&](std::string_view line) {
    line = without_return(line);
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return false;
    const std::string_view rest = line.substr(tab + 1);
    // Without a second tab, find gives npos and substr takes the whole rest as the turns.
    entries.push_back({line.substr(0, tab), rest.substr(0, rest.find('\t'))});
    return false;
  });
  return entries;
}

std::shared_ptr<const std::vector<std::string>> driver_surnames(const Facts& facts) {
  return claims_named_items_kept(fact_text(facts, "drivers").value_or(""), 2);
}

// A corner of `corner_turns` as the rewrite reads it.
struct RewriteCorner {
  std::string name;
  std::string turns;
  std::vector<std::string> match_names;  // those of three characters or more
  bool famous = false;                   // a line of `corner_famous`
};

std::vector<RewriteCorner> rewrite_corners(std::string_view turns_fact,
                                           std::string_view famous_fact) {
  std::vector<std::string_view> famous;
  any_text_line(famous_fact, [&](std::string_view line) {
    line = without_return(line);
    if (!line.empty()) famous.push_back(line);
    return false;
  });
  std::vector<RewriteCorner> corners;
  for (const CornerTurns& entry : corner_turns_entries(turns_fact)) {
    RewriteCorner& corner = corners.emplace_back();
    corner.name = entry.name;
    corner.turns = entry.turns;
    corner.match_names = claims_corner_match_names(entry.name);
    // Counted in characters, not bytes, so an accented letter counts once. A match name as short
    // as "T1" is dropped here.
    std::erase_if(corner.match_names,
                  [](const std::string& match) { return text_char_count(match) < 3; });
    // The famous line must equal the name exactly, case included.
    corner.famous = std::find(famous.begin(), famous.end(), entry.name) != famous.end();
  }
  return corners;
}

// rewrite_corners, made again only when either fact's text changed since the
// last call on this thread: the track's corners stay all session.
std::shared_ptr<const std::vector<RewriteCorner>> rewrite_corners_kept(
    std::string_view turns_fact, std::string_view famous_fact) {
  struct Kept {
    std::string turns;
    std::string famous;
    std::shared_ptr<const std::vector<RewriteCorner>> corners;
  };
  thread_local Kept kept;
  // The texts themselves are compared, since the views may point at other storage on each call. A
  // caller that still holds the former list keeps it alive when a new one replaces it.
  if (kept.corners && kept.turns == turns_fact && kept.famous == famous_fact) return kept.corners;
  kept.turns.assign(turns_fact);
  kept.famous.assign(famous_fact);
  kept.corners =
      std::make_shared<const std::vector<RewriteCorner>>(rewrite_corners(turns_fact, famous_fact));
  return kept.corners;
}

// What a sentence is, worked out once before its corners are rewritten.
struct SentenceKind {
  bool fight = false;
  bool says_turns = false;
};

template <std::size_t N>
SentenceKind sentence_kind(std::string_view sentence, bool portuguese,
                           const std::array<std::string_view, N>& extra,
                           const std::vector<std::string>& surnames, bool driver_placeholder) {
  // The phrases and surnames are sought in the lower-cased text, the placeholder in the sentence
  // as written.
  const std::string lower = lowercase_same_length(sentence);
  const PhraseBook& book = phrase_book_for(portuguese);
  SentenceKind kind;
  kind.fight = text_contains_any(lower, book.attack) || text_contains_any(lower, book.defend) ||
               text_contains_any(lower, std::span<const std::string_view>(extra)) ||
               (driver_placeholder && guard_text_contains("{driver_", sentence));
  for (const std::string_view word : claims_text_words(lower)) {
    // A prefix test, so "curvas" and "turns" count as well as the singular, and so does a word
    // such as "turning".
    if (word.starts_with("curva") || word.starts_with("turn")) kind.says_turns = true;
    // Once the sentence is a fight the surname search is skipped, but the loop runs on because a
    // later word can still set says_turns.
    if (!kind.fight && std::find(surnames.begin(), surnames.end(), word) != surnames.end())
      kind.fight = true;
  }
  return kind;
}

// ", turn 8" / ", a curva 8", ", turns 18 and 19" / ", curvas 18 e 19";
// nothing for a turns field of neither one nor two pieces.
std::optional<std::string> turn_words(std::string_view turns, bool portuguese) {
  const std::vector<std::string_view> pieces = claims_turn_pieces(turns);
  // "3-5" gives two pieces and ", turns 3 to 5"; "1-2-3" gives three and so no words.
  if (pieces.empty() || pieces.size() > 2) return std::nullopt;
  std::string words;
  if (pieces.size() == 1) {
    words = portuguese ? ", a curva " : ", turn ";
    words += pieces[0];
    return words;
  }
  words = portuguese ? ", curvas " : ", turns ";
  words += pieces[0];
  words += ' ';
  words += claims_turns_join(pieces[0], pieces[1], portuguese);
  words += ' ';
  words += pieces[1];
  return words;
}

bool announced_already(const std::vector<std::string>& announced, std::string_view name) {
  return std::find(announced.begin(), announced.end(), name) != announced.end();
}

// The longest of the openers that `text` starts with at `at`, moving past it.
bool take_one_of(std::string_view text, std::size_t& at,
                 std::initializer_list<std::string_view> openers) {
  // The first opener that fits wins, so a longer one must be listed before its own prefix: with
  // "curva" ahead of "curvas" the "s" would be left over and the next step would fail. `at` is
  // left alone when none fits.
  for (const std::string_view opener : openers) {
    if (text.substr(at).starts_with(opener)) {
      at += opener.size();
      return true;
    }
  }
  return false;
}

// The ASCII digits at `at`, read as a number; `at` moves past them.
std::optional<std::uint32_t> take_number(std::string_view text, std::size_t& at) {
  // With no digit at `at` nothing is returned and `at` stays. The whole run of digits is read, so
  // "80" is never taken for turn 8.
  const std::size_t start = at;
  while (at < text.size() && is_ascii_digit(text[at])) ++at;
  if (at == start) return std::nullopt;
  return text_u32(text.substr(start, at - start));
}

bool length_kept_by_lowering(std::string_view text) {
  // Plain ASCII keeps its length when lower-cased, so only other text pays for the real
  // conversion. The callers need this because they use offsets found in the lower-cased text on
  // the original.
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii || base::to_lower(text).size() == text.size();
}

}  // namespace

namespace {

// claims_find_corner_name on a sentence already lower-cased (same length) and
// a name's match names of three characters or more already made: the rewrite
// asks for every corner in every sentence.
std::optional<CornerNameSpot> find_corner_name_in(std::string_view sentence, std::string_view lower,
                                                  const std::vector<std::string>& match_names) {
  std::optional<CornerNameSpot> best;
  for (const std::string& match : match_names) {
    // Goes through one match name's occurrences from left to right, past those inside a longer
    // word or without a capital or digit in front, and stops at the first that qualifies.
    for (std::size_t at = lower.find(match); at != std::string::npos;
         at = lower.find(match, at + 1)) {
      // Beyond the best position found so far this match name can no longer win. An equal position
      // goes on, so that a longer name can still replace a shorter one.
      if (best && at > best->position) break;
      const std::size_t end = at + match.size();
      if (alphanumeric_before(lower, at) || alphanumeric_at(lower, end)) continue;
      // The case is read from the original sentence at the same offset, as the lower-cased copy
      // has lost it. This keeps an ordinary lower-case word from being taken for a corner's name.
      const base::Utf8Char first = base::utf8_char_at(sentence, at);
      if (!first.ok || !(base::is_upper(first.code_point) || is_ascii_digit(sentence[at])))
        continue;
      // After the check above, `at` is at or before the best position, so the length decides only
      // on a tie.
      if (!best || at < best->position || match.size() > best->length)
        best = CornerNameSpot{at, match.size()};
      break;
    }
  }
  return best;
}

}  // namespace

std::optional<CornerNameSpot> claims_find_corner_name(std::string_view sentence,
                                                      std::string_view name) {
  if (!length_kept_by_lowering(sentence)) return std::nullopt;
  std::vector<std::string> match_names = claims_corner_match_names(name);
  std::erase_if(match_names, [](const std::string& match) { return text_char_count(match) < 3; });
  return find_corner_name_in(sentence, lowercase_same_length(sentence), match_names);
}

std::optional<std::size_t> claims_turns_after_name(std::string_view after, std::string_view turns) {
  // "18-19" gives low 18 and high 19. "8" has no hyphen, so substr takes all of it and both ends
  // are 8.
  const std::size_t hyphen = turns.find('-');
  const std::optional<std::uint32_t> low = text_u32(turns.substr(0, hyphen));
  const std::optional<std::uint32_t> high =
      hyphen == std::string_view::npos ? low : text_u32(turns.substr(hyphen + 1));
  if (!low || !high) return std::nullopt;
  if (after.size() < 2 || !length_kept_by_lowering(after)) return std::nullopt;
  const std::string lower = lowercase_same_length(after);
  // A number that was missing or could not be read counts as out of range.
  const auto in_range = [&](std::optional<std::uint32_t> n) {
    return n && *n >= *low && *n <= *high;
  };
  std::size_t at = 0;
  // Noted before `at` moves on, because an opening parenthesis has to be closed at the end.
  const bool parenthesis = lower.starts_with(" (");
  if (!take_one_of(lower, at, {", ", " (", " - "})) return std::nullopt;
  // The article is optional, so the result is not looked at.
  take_one_of(lower, at, {"a ", "as ", "the "});
  if (!take_one_of(lower, at, {"curvas", "curva", "turns", "turn"})) return std::nullopt;
  if (!take_one_of(lower, at, {" "})) return std::nullopt;
  if (!in_range(take_number(lower, at))) return std::nullopt;
  // The second number is tried on a copy of the offset and taken only when it fits. In ", turn 8
  // and brake" the " and " matches but no number follows, so `at` stays behind the 8 and the
  // length is 8.
  std::size_t second = at;
  if (take_one_of(lower, second, {" e ", " a ", " and ", " to ", "-"}) &&
      in_range(take_number(lower, second)))
    at = second;
  // A mention that opens with a parenthesis counts only if it closes right after the number: "
  // (turn 18)" gives 10, while " (turn 18 again)" gives nothing.
  if (parenthesis && !take_one_of(lower, at, {")"})) return std::nullopt;
  return at;
}

std::string claims_corner_names_rewrite(std::string_view text, const Facts& facts, bool portuguese,
                                        CornerNameIndex& famous_mentions,
                                        std::vector<std::string>& announced) {
  const std::optional<std::string_view> turns_fact = fact_text(facts, "corner_turns");
  const std::optional<std::string_view> famous_fact = fact_text(facts, "corner_famous");
  if (!turns_fact || !famous_fact)
    return claims_corner_first_mentions(text, facts, portuguese, announced);
  // Holding the shared pointer keeps `entries` valid for the whole call.
  const auto kept_corners = rewrite_corners_kept(*turns_fact, *famous_fact);
  const std::vector<RewriteCorner>& entries = *kept_corners;
  // The surnames and each sentence's kind are read only once a corner is
  // found in it: most sentences name none.
  std::shared_ptr<const std::vector<std::string>> surnames;
  const bool name_alone = feature_on("nr.name_alone");

  std::vector<std::string> sentences;
  for (const std::string_view sentence : guard_split_sentences(text)) {
    std::optional<SentenceKind> kind_read;
    // Worked out at most once per sentence, and from the sentence as it came in. A "curva 8"
    // written in for an earlier corner therefore does not make the sentence one that says turns.
    const auto kind = [&]() -> const SentenceKind& {
      if (!kind_read) {
        if (!surnames) surnames = driver_surnames(facts);
        kind_read = sentence_kind(sentence, portuguese, kRewriteFightPhrases, *surnames, false);
      }
      return *kind_read;
    };
    std::string copy(sentence);
    // Lowered again only after a corner's words changed the sentence.
    std::string lower;
    bool lowerable = false;
    bool stale = true;
    // Each corner is looked for once per sentence, in the copy as earlier corners left it, so the
    // order of `corner_turns` is the order of the changes.
    for (const RewriteCorner& entry : entries) {
      if (stale) {
        lowerable = length_kept_by_lowering(copy);
        lower = lowerable ? lowercase_same_length(copy) : std::string();
        stale = false;
      }
      if (!lowerable) continue;
      const std::optional<CornerNameSpot> spot = find_corner_name_in(copy, lower, entry.match_names);
      if (!spot) continue;
      // The branches below may change the copy, and old offsets would then point at the wrong
      // bytes, so the next corner lowers it afresh.
      stale = true;
      const std::size_t end = spot->position + spot->length;
      // Cuts turns that already follow the name. Without this "Moinho, turn 8" would become "turn
      // 8, turn 8" once the name is replaced. The erase starts at `end`, so the name's own
      // position and length stay right.
      if (name_alone) {
        if (const auto mention =
                claims_turns_after_name(std::string_view(copy).substr(end), entry.turns))
          copy.erase(end, *mention);
      }
      // Goes by number without reading the sentence's kind and without counting a mention.
      if (!entry.famous) {
        copy =
            claims_corner_number_words(copy, spot->position, spot->length, entry.turns, portuguese);
        continue;
      }
      // A corner not yet counted starts at 0. `taken` is the count before this mention: 0 keeps
      // the name, 1 gives the number, 2 the name again. A mention in a fight keeps the name but
      // still uses up its place in the alternation. The count stops at its maximum instead of
      // wrapping.
      std::uint32_t& count = famous_mentions.counts[std::string(entry.name)];
      const std::uint32_t taken = count;
      if (count < UINT32_MAX) ++count;
      if (!kind().fight && taken % 2 == 1) {
        copy =
            claims_corner_number_words(copy, spot->position, spot->length, entry.turns, portuguese);
        continue;
      }
      // The name stays in every case from here on; what is left to decide is whether the turns are
      // added after it.
      if (kind().fight || name_alone || kind().says_turns ||
          announced_already(announced, entry.name))
        continue;
      announced.emplace_back(entry.name);
      if (const std::optional<std::string> words = turn_words(entry.turns, portuguese))
        copy.insert(end, *words);
    }
    sentences.push_back(std::move(copy));
  }
  // The views point into `sentences`, which must stay unchanged until they are joined.
  std::vector<std::string_view> views(sentences.begin(), sentences.end());
  return join_sentences(views);
}

std::string claims_corner_first_mentions(std::string_view text, const Facts& facts, bool portuguese,
                                         std::vector<std::string>& announced) {
  const std::optional<std::string_view> turns_fact = fact_text(facts, "corner_turns");
  if (!turns_fact) return std::string(text);
  const std::vector<CornerTurns> entries = corner_turns_entries(*turns_fact);
  const auto surnames = driver_surnames(facts);

  std::vector<std::string> sentences;
  for (const std::string_view sentence : guard_split_sentences(text)) {
    std::string copy(sentence);
    const SentenceKind kind =
        sentence_kind(sentence, portuguese, kFirstMentionFightPhrases, *surnames, true);
    // Nothing is announced in such a sentence, so its corners still get their turns at the next
    // mention that allows it.
    if (kind.fight || kind.says_turns) {
      sentences.push_back(std::move(copy));
      continue;
    }
    for (const CornerTurns& entry : entries) {
      if (announced_already(announced, entry.name)) continue;
      // Unlike in the full rewrite, short match names are kept and no capital letter is asked for.
      const std::vector<std::string> names = claims_corner_match_names(entry.name);
      const std::vector<std::string_view> views(names.begin(), names.end());
      // The copy is lower-cased anew for each corner, since words inserted for an earlier one move
      // the offsets.
      const std::optional<PhraseMatch> found =
          find_phrase_at_word_bounds(lowercase_same_length(copy), views);
      if (!found) continue;
      // A corner whose turns give no words is not marked as announced.
      const std::optional<std::string> words = turn_words(entry.turns, portuguese);
      if (!words) continue;
      copy.insert(found->end, *words);
      announced.emplace_back(entry.name);
    }
    sentences.push_back(std::move(copy));
  }
  std::vector<std::string_view> views(sentences.begin(), sentences.end());
  return join_sentences(views);
}

}  // namespace wendivalo::engine
