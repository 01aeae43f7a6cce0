/*
 * Judges whether a line only repeats an earlier one, by shared words, by figures and by driver
 * names, and cuts a phrase with its lead-in out of a line. Words are compared as sorted,
 * duplicate-free lists of views into a lower-cased copy, which the fill functions rebuild in place
 * so that buffers can be reused. The figure and name tests run one way: what the second text adds
 * is news, what it leaves out is not. For names, name_news_fill must prepare the new line before
 * name_news_in compares it with an earlier one.
 */
#include "engine/guard/claims/near_repeat.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "base/numbers.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/guard/grounding/number_forms.h"
#include "engine/guard/text/number_tokens.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// Share of the smaller word set: 3 of 5 words are enough, 2 of 4 are not.
constexpr double kSimilarShare = 0.6;
// Decimals this close are the same figure said again, not news.
constexpr double kDecimalSlack = 0.5;

// The number tokens of the text, as written ("1:23.4", "12", "0.5").
std::vector<std::string_view> number_tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  NumberTokenReader reader{text};
  while (const std::optional<std::string_view> token = text_words_next(reader))
    tokens.push_back(*token);
  return tokens;
}

// The numbers of minutes a text gives ("5 minutes", "10 min").
std::vector<std::string_view> minute_counts(std::string_view text) {
  std::vector<std::string_view> counts;
  const std::vector<std::string_view> words = base::split_white_space(text);
  MinuteCounts reader = guard_numbers_before_minutes(words);
  while (const std::optional<std::string_view> count = minute_count_next(reader))
    counts.push_back(*count);
  return counts;
}

// "the gap is " and "a diferença é " too, or a cut leaves "The gap is." said.
constexpr std::string_view kGapLeadIns[] = {
    "a diferença tá ", "a diferença é ", "a diferença ", "diferença ",
    "the gap is ",     "the gap's ",     "gap is ",      "gap "};
// Each ends in a blank because the text cut after it starts right there.
constexpr std::string_view kSubjects[] = {"he's ",     "he is ",   "you're ", "ele tá ",
                                          "ele está ", "você tá ", "ele "};
// The leading blank keeps a word that merely ends in "and" or "e" whole.
constexpr std::string_view kJoiners[] = {" and", " but", " mas", " e"};

// `end` moved back over the first listed word that ends exactly there.
std::size_t back_over_one(std::string_view lowered, std::size_t end,
                          std::span<const std::string_view> words) {
  // The first fit is taken, not the longest, so "the gap is " must be listed before "gap is " or a
  // stray "the " would stay.
  for (const std::string_view word : words)
    if (lowered.substr(0, end).ends_with(word)) return end - word.size();
  return end;
}

std::string_view trim_end_white_space(std::string_view text) {
  while (!text.empty()) {
    // Steps back by whole characters, so a white space of several bytes is removed entirely.
    const base::Utf8Char c = base::utf8_char_before(text, text.size());
    if (!base::is_white_space(c.code_point)) break;
    text.remove_suffix(c.length);
  }
  return text;
}

bool holds(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

// A token with ":" is a time and is compared as written, not by value.
bool is_decimal(std::string_view token) { return holds(token, '.') && !holds(token, ':'); }

bool numbers_match(std::string_view said, std::string_view told) {
  // Told "1.4" after "1.2" is 0.2 away and matches, while "1.8" is 0.6 away and is news. Whole
  // numbers must be written the same.
  if (is_decimal(told) && holds(said, '.')) {
    const std::optional<double> t = base::parse_double(told);
    const std::optional<double> s = base::parse_double(said);
    if (t && s && std::abs(*t - *s) < kDecimalSlack) return true;
  }
  return said == told;
}

}  // namespace

std::unordered_set<std::string> text_word_set(std::string_view text) {
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  // `lower` may lie in the local buffer, so the set holds copies and not views.
  const std::string_view lower = lower_case_into(text, lower_buffer, lower_spill);
  std::unordered_set<std::string> words;
  for (const std::string_view word : split_alnum_words(lower)) words.emplace(word);
  return words;
}

void text_words_fill(TextWords& out, std::string_view text) {
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    out.lower.assign(text);  // keeps the buffer of the last text
    for (char& c : out.lower) c = base::ascii_lower(c);
  } else {
    out.lower = base::to_lower(text);
  }
  out.words.clear();
  // Taken only after `out.lower` has its final content: the words are views into it and go stale
  // at the next fill.
  const std::string_view lower = out.lower;
  std::size_t start = lower.size();  // no word open
  for (std::size_t pos = 0; pos < lower.size();) {
    const auto byte = static_cast<unsigned char>(lower[pos]);
    bool in = false;
    std::size_t length = 1;
    if (byte < 0x80) {
      in = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9');
    } else {
      const base::Utf8Char c = base::utf8_char_at(lower, pos);
      in = base::is_alphanumeric(c.code_point);
      length = c.length;
    }
    // A word opens at its first letter or digit and closes at the next character that is neither.
    if (in && start == lower.size()) start = pos;
    if (!in && start != lower.size()) {
      out.words.push_back(lower.substr(start, pos - start));
      start = lower.size();
    }
    pos += length;
  }
  // A word that runs to the end of the text meets no closing character and is added here.
  if (start != lower.size()) out.words.push_back(lower.substr(start));
  // The binary searches and the forward walk in text_words_similar need this order. "Box, box now"
  // gives "box" and "now".
  std::sort(out.words.begin(), out.words.end());
  out.words.erase(std::unique(out.words.begin(), out.words.end()), out.words.end());
}

bool text_words_similar(const TextWords& a, const TextWords& b) {
  const std::vector<std::string_view>& smaller =
      a.words.size() <= b.words.size() ? a.words : b.words;
  const std::vector<std::string_view>& larger =
      a.words.size() <= b.words.size() ? b.words : a.words;
  std::size_t shared = 0;
  auto from = larger.begin();
  for (const std::string_view word : smaller) {
    // Both lists ascend, so the search resumes where the last one stopped, and once `larger` is
    // used up no later word can match.
    from = std::lower_bound(from, larger.end(), word);
    if (from == larger.end()) break;
    if (*from == word) ++shared;
  }
  // With no words on one side this gives 0 / 1, so an empty text is similar to nothing.
  const double base = static_cast<double>(std::max<std::size_t>(1, smaller.size()));
  return static_cast<double>(shared) / base >= kSimilarShare;
}

bool guard_text_words_similar(std::string_view a, std::string_view b) {
  TextWords wa;
  TextWords wb;
  text_words_fill(wa, a);
  text_words_fill(wb, b);
  return text_words_similar(wa, wb);
}

bool guard_near_repeat(std::string_view a, std::string_view b) {
  // `a` is the earlier text and `b` the new one. Swapping them can change the answer, as only
  // figures added by `b` count.
  return guard_text_words_similar(a, b) && !guard_text_numbers_differ(a, b);
}

bool guard_text_numbers_differ(std::string_view a, std::string_view b) {
  // Kept in named strings because the tokens below are views into them.
  const std::string na = normalize_number_text(a);
  const std::string nb = normalize_number_text(b);
  const std::vector<std::string_view> said = number_tokens(na);
  const std::vector<std::string_view> minutes = minute_counts(nb);
  for (const std::string_view told : number_tokens(nb)) {
    // A count of minutes in `b` is never news, so "9 minutes" after "10 minutes" does not differ.
    // The test is by figure, so the same figure elsewhere in `b` is passed over too.
    if (std::find(minutes.begin(), minutes.end(), told) != minutes.end()) continue;
    const bool matched = std::any_of(said.begin(), said.end(),
                                     [&](std::string_view s) { return numbers_match(s, told); });
    if (!matched) return true;
  }
  return false;
}

bool guard_text_names_differ(std::string_view a, std::string_view b, const Facts& facts) {
  const std::optional<std::string_view> drivers = fact_text(facts, "drivers");
  if (!drivers) return false;
  const std::unordered_set<std::string> wa = text_word_set(a);
  const std::unordered_set<std::string> wb = text_word_set(b);
  std::string_view rest = *drivers;
  while (!rest.empty()) {
    const std::size_t newline = rest.find('\n');
    std::string_view line = rest.substr(0, newline);
    rest = newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::vector<std::string_view> words = base::split_white_space(line);
    // A blank line has no last word, and back() below needs one.
    if (words.empty()) continue;
    const std::string surname = base::to_lower(words.back());
    // Counts characters and not bytes, so a single accented letter is skipped as well.
    if (base::utf8_to_u32(surname).size() < 2) continue;
    if (wb.contains(surname) && !wa.contains(surname)) return true;
  }
  return false;
}

// `surnames` must be lower-cased already, as they are compared with lower-cased words.
void name_news_fill(NameNews& out, std::string_view b, std::span<const std::string_view> surnames) {
  text_words_fill(out.line, b);
  out.named.clear();
  // A line has a few words and the field dozens of surnames: most surnames
  // open with a byte no word opens with.
  std::bitset<256> first_bytes;
  // Words are never empty, so front() is valid. The byte test only rules surnames out; one that
  // passes is still looked up in full.
  for (const std::string_view word : out.line.words)
    first_bytes.set(static_cast<unsigned char>(word.front()));
  for (const std::string_view surname : surnames)
    if (!surname.empty() && first_bytes.test(static_cast<unsigned char>(surname.front())) &&
        std::binary_search(out.line.words.begin(), out.line.words.end(), surname))
      out.named.push_back(surname);
}

bool name_news_in(NameNews& news, std::string_view a) {
  // A line that names nobody has no name news, so `a` is not even split. Otherwise `heard` is
  // scratch space, overwritten by each call.
  if (news.named.empty()) return false;
  text_words_fill(news.heard, a);
  return std::any_of(news.named.begin(), news.named.end(), [&](std::string_view surname) {
    return !std::binary_search(news.heard.words.begin(), news.heard.words.end(), surname);
  });
}

std::string guard_cut_phrase_clause(std::string_view text, std::string_view lowered,
                                    std::string_view phrase) {
  const std::size_t at = lowered.find(phrase);
  // Places found in `lowered` are used to cut `text`, which works only while both have the same
  // length; otherwise the text comes back whole.
  if (at == std::string_view::npos || lowered.size() != text.size()) return std::string(text);
  // Steps back over at most one lead-in and then at most one subject, in that order.
  std::size_t cut = back_over_one(lowered, at, kGapLeadIns);
  cut = back_over_one(lowered, cut, kSubjects);
  std::string_view before = trim_end_white_space(text.substr(0, cut));
  for (const std::string_view joiner : kJoiners) {
    if (before.ends_with(joiner)) {
      before.remove_suffix(joiner.size());
      break;
    }
  }
  const std::size_t phrase_end = at + phrase.size();
  const std::string_view rest = trim_start_punctuation(text.substr(phrase_end));
  const std::size_t mark = text.find_first_of(".!?", phrase_end);
  // Cutting "1.2" from "Push now and the gap is 1.2." drops the lead-in and " and", finds nothing
  // after the phrase, and puts the full stop back: "Push now."
  if (rest.empty()) {
    if (base::trim_white_space(before).empty()) return {};
    std::string out(before);
    if (mark != std::string_view::npos) out += text[mark];
    return out;
  }
  std::string out(before);
  out += ' ';
  out += rest;
  return out;
}

}  // namespace wendivalo::engine
