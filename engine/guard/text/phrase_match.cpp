#include "engine/guard/text/phrase_match.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/ascii_case.h"
#include "base/unicode.h"
#include "base/utf.h"

namespace wendivalo::engine {
namespace {

using PairTable = std::array<std::uint64_t, 16>;

bool is_word_char(char32_t c) { return base::is_alphanumeric(c); }

bool bounded_before(std::string_view text, std::size_t pos) {
  return pos == 0 || !is_word_char(base::utf8_char_before(text, pos).code_point);
}

bool bounded_after(std::string_view text, std::size_t pos) {
  return pos == text.size() || !is_word_char(base::utf8_char_at(text, pos).code_point);
}

// Two adjacent bytes hashed to one of the table's 1024 bits: one load and a
// multiply, fewer steps than folding each byte, and letters spread as well.
std::uint32_t pair_slot(const char* at) {
  std::uint16_t two = 0;
  std::memcpy(&two, at, 2);
  return (std::uint32_t{two} * 0x9e3779b1u) >> 22;
}

bool has_pair(const PairTable& pairs, const char* at) {
  const std::uint32_t slot = pair_slot(at);
  return (pairs[slot >> 6] >> (slot & 63) & 1) != 0;
}

[[gnu::noinline]] bool has_later_pairs(const PairTable& pairs, std::string_view needle) {
  for (std::size_t i = 2; i < needle.size(); ++i)
    if (!has_pair(pairs, needle.data() + i - 1)) return false;
  return true;
}

// False only when the needle surely does not occur in the prepared text; no
// pairs (a plain text) rule nothing out. Most needles fail on their first
// pair, so that one is tested inline.
inline bool may_hold(const PairTable* pairs, std::string_view needle) {
  if (pairs == nullptr || needle.size() < 2) return true;
  return has_pair(*pairs, needle.data()) && has_later_pairs(*pairs, needle);
}

// The first phrase from `at` on whose first two bytes the text holds. Those
// are the needle's own unless the phrase is a letter and a star, which is
// passed on as it is, as is a phrase shorter than two bytes. Most phrases of
// a list end here, so the loop is kept to a few steps each.
const std::string_view* next_candidate(const PairTable& pairs, const std::string_view* at,
                                       const std::string_view* end) {
  for (; at != end; ++at) {
    const std::size_t size = at->size();
    if (size > 2) [[likely]] {
      if (has_pair(pairs, at->data())) return at;
      continue;
    }
    if (size < 2 || at->data()[1] == '*' || has_pair(pairs, at->data())) return at;
  }
  return end;
}

// std::string_view::find, with the needle's second byte tested before the
// rest is compared: in a radio line most places a phrase's first letter
// stands are not the phrase, and a comparison call costs more than the byte.
std::size_t find_needle(std::string_view text, std::string_view needle, std::size_t from = 0) {
  const std::size_t n = needle.size();
  if (n == 0) return from <= text.size() ? from : std::string_view::npos;
  if (from >= text.size() || text.size() - from < n) return std::string_view::npos;
  const char* const begin = text.data();
  const char* const last = begin + (text.size() - n);  // the last place a match can start
  for (const char* at = begin + from; at <= last; ++at) {
    at = static_cast<const char*>(
        std::memchr(at, needle[0], static_cast<std::size_t>(last - at) + 1));
    if (at == nullptr) return std::string_view::npos;
    if (n == 1 ||
        (at[1] == needle[1] && (n == 2 || std::memcmp(at + 2, needle.data() + 2, n - 2) == 0)))
      return static_cast<std::size_t>(at - begin);
  }
  return std::string_view::npos;
}

// The first bounded occurrence of one phrase; `pairs`, when given, are the
// text's and the needle's first pair is known to be among them.
std::optional<PhraseMatch> first_match(std::string_view text, const PairTable* pairs,
                                       std::string_view phrase) {
  const bool prefix = !phrase.empty() && phrase.back() == '*';
  const std::string_view needle = prefix ? phrase.substr(0, phrase.size() - 1) : phrase;
  // An empty needle occurs everywhere without advancing the search.
  if (needle.empty() || (pairs != nullptr && !has_later_pairs(*pairs, needle)))
    return std::nullopt;
  for (std::size_t at = find_needle(text, needle); at != std::string_view::npos;
       at = find_needle(text, needle, at + needle.size())) {
    if (!bounded_before(text, at)) continue;
    std::size_t end = at + needle.size();
    if (!prefix) {
      if (bounded_after(text, end)) return PhraseMatch{phrase, at, end};
      continue;
    }
    while (end < text.size()) {
      const base::Utf8Char c = base::utf8_char_at(text, end);
      if (!is_word_char(c.code_point)) break;
      end += c.length;
    }
    return PhraseMatch{phrase, at, end};
  }
  return std::nullopt;
}

void take_if_better(std::optional<PhraseMatch>& best, const std::optional<PhraseMatch>& match) {
  if (!match) return;
  if (!best || match->start < best->start ||
      (match->start == best->start && match->end > best->end))
    best = match;
}

std::optional<PhraseMatch> find_bounded(std::string_view text, const PairTable* pairs,
                                        std::span<const std::string_view> phrases) {
  std::optional<PhraseMatch> best;
  if (pairs == nullptr) {
    for (std::string_view phrase : phrases)
      take_if_better(best, first_match(text, nullptr, phrase));
    return best;
  }
  const std::string_view* const end = phrases.data() + phrases.size();
  for (const std::string_view* at = next_candidate(*pairs, phrases.data(), end); at != end;
       at = next_candidate(*pairs, at + 1, end))
    take_if_better(best, first_match(text, pairs, *at));
  return best;
}

// Whether find_bounded would find anything: the first phrase found ends it.
bool any_bounded(std::string_view text, const PairTable* pairs,
                 std::span<const std::string_view> phrases) {
  if (pairs == nullptr) {
    for (std::string_view phrase : phrases)
      if (first_match(text, nullptr, phrase)) return true;
    return false;
  }
  const std::string_view* const end = phrases.data() + phrases.size();
  for (const std::string_view* at = next_candidate(*pairs, phrases.data(), end); at != end;
       at = next_candidate(*pairs, at + 1, end))
    if (first_match(text, pairs, *at)) return true;
  return false;
}

bool contains_any(std::string_view text, const PairTable* pairs,
                  std::span<const std::string_view> phrases) {
  if (pairs == nullptr) {
    for (std::string_view phrase : phrases)
      if (find_needle(text, phrase) != std::string_view::npos) return true;
    return false;
  }
  const std::string_view* const end = phrases.data() + phrases.size();
  for (const std::string_view* at = next_candidate(*pairs, phrases.data(), end); at != end;
       at = next_candidate(*pairs, at + 1, end))
    if (has_later_pairs(*pairs, *at) && find_needle(text, *at) != std::string_view::npos)
      return true;
  return false;
}

// Taking the pairs costs a few steps a byte and spares a search for nearly
// every phrase, so it pays once the list is long beside the text.
bool worth_preparing(std::string_view text, std::size_t phrase_count) {
  return phrase_count * 8 > text.size();
}

void take_pairs(PairTable& pairs, std::string_view text) {
  pairs.fill(0);
  for (std::size_t i = 1; i < text.size(); ++i) {
    const std::uint32_t slot = pair_slot(text.data() + i - 1);
    pairs[slot >> 6] |= std::uint64_t{1} << (slot & 63);
  }
}

// The pairs of the last few texts prepared, by their bytes: the rules of one
// line ask many phrase lists of the same few texts (the line, a sentence, a
// clause, each lower-cased), and the pairs are the same whoever asks.
struct KeptPairs {
  std::string text;
  PairTable pairs{};
};

struct PairsMemo {
  std::array<KeptPairs, 4> kept{};
  std::size_t used = 0;
  std::size_t next = 0;  // the slot to take next, the oldest once all are used
};

PairsMemo& pairs_memo() {
  thread_local PairsMemo memo;
  return memo;
}

// The kept pairs of the text, or null when none are kept.
const PairTable* kept_pairs_of(const PairsMemo& memo, std::string_view text) {
  for (std::size_t i = 0; i < memo.used; ++i)
    if (memo.kept[i].text == text) return &memo.kept[i].pairs;
  return nullptr;
}

// The text's pairs, valid until the next call on this thread.
const PairTable& pairs_of(std::string_view text) {
  PairsMemo& memo = pairs_memo();
  if (const PairTable* kept = kept_pairs_of(memo, text)) return *kept;
  KeptPairs& slot = memo.kept[memo.next];
  memo.next = (memo.next + 1) % memo.kept.size();
  memo.used = std::max(memo.used, memo.next == 0 ? memo.kept.size() : memo.next);
  slot.text.assign(text);
  take_pairs(slot.pairs, text);
  return slot.pairs;
}

}  // namespace

void phrase_pairs_forget() {
  PairsMemo& memo = pairs_memo();
  memo.used = 0;
  memo.next = 0;
}

namespace {

// The pairs to search the text with: taken when the list is long beside the
// text, and otherwise used when they are kept already (the rules of a line
// ask of the same few texts), which costs a look and spares a search for
// most phrases of the list.
const PairTable* pairs_for(std::string_view text, std::size_t phrase_count) {
  if (worth_preparing(text, phrase_count)) return &pairs_of(text);
  if (phrase_count < 2) return nullptr;
  return kept_pairs_of(pairs_memo(), text);
}

// "last lap" with a lap time after it is that lap's time: "Last lap 1:48.4",
// "última volta: {last_lap}".
constexpr std::string_view kLastLapNames[] = {"last lap", "última volta", "ultima volta"};
constexpr std::string_view kLapTimeLeadWords[] = {"was", "a", "of", "in", "em", "de", "foi", "é"};
constexpr std::string_view kLapTimeKeyParts[] = {"last_lap", "best_lap"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A lap time at `at`: minutes, a colon and two digits of seconds, or a
// placeholder of a last or best lap time.
bool lap_time_at(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  if (rest.starts_with('{')) {
    const std::string_view key = rest.substr(1, rest.find('}'));
    if (key.find('}') == std::string_view::npos) return false;
    for (const std::string_view part : kLapTimeKeyParts)
      if (key.find(part) != std::string_view::npos) return true;
    return false;
  }
  std::size_t digits = 0;
  while (digits < rest.size() && is_digit(rest[digits])) ++digits;
  return digits > 0 && digits + 2 < rest.size() && rest[digits] == ':' &&
         is_digit(rest[digits + 1]) && is_digit(rest[digits + 2]);
}

bool names_the_lap_timed(std::string_view lower, std::size_t at, std::string_view phrase) {
  if (std::find(std::begin(kLastLapNames), std::end(kLastLapNames), phrase) ==
      std::end(kLastLapNames))
    return false;
  std::size_t pos = at + phrase.size();
  if (!bounded_after(lower, pos)) return false;
  for (;;) {
    while (pos < lower.size() && (lower[pos] == ' ' || lower[pos] == ':' || lower[pos] == '-'))
      ++pos;
    const std::string_view rest = lower.substr(pos);
    const auto lead = std::find_if(
        std::begin(kLapTimeLeadWords), std::end(kLapTimeLeadWords), [&](std::string_view word) {
          return rest.starts_with(word) && bounded_after(lower, pos + word.size());
        });
    if (lead == std::end(kLapTimeLeadWords)) break;
    pos += lead->size();
  }
  return lap_time_at(lower, pos);
}

}  // namespace

PhraseSearchText phrase_search_text(std::string_view text) {
  return PhraseSearchText{text, pairs_of(text)};
}

bool text_may_hold(const PhraseSearchText& text, std::string_view needle) {
  return may_hold(&text.pairs, needle);
}

std::optional<PhraseMatch> find_phrase_at_word_bounds(const PhraseSearchText& text,
                                                      std::span<const std::string_view> phrases) {
  return find_bounded(text.text, &text.pairs, phrases);
}

bool text_contains_any(const PhraseSearchText& text, std::span<const std::string_view> phrases) {
  return contains_any(text.text, &text.pairs, phrases);
}

bool has_phrase_at_word_bounds(const PhraseSearchText& text,
                               std::span<const std::string_view> phrases) {
  return any_bounded(text.text, &text.pairs, phrases);
}

std::string lowercase_same_length(std::string_view text) {
  // Most lines are plain ASCII up to their end: copied whole, then lowered
  // in place; from the first other byte on, character by character.
  std::string out(text);
  const std::size_t ascii = base::ascii_lower_prefix(out.data(), out.size(), out.data());
  if (ascii == text.size()) return out;
  out.resize(ascii);
  for (std::size_t pos = ascii; pos < text.size();) {
    // Most lines are plain ASCII: no decoding for those bytes.
    if (const char ch = text[pos]; static_cast<unsigned char>(ch) < 0x80) {
      out.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch);
      ++pos;
      continue;
    }
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    const std::string_view original = text.substr(pos, c.length);
    pos += c.length;
    if (c.code_point < 0x80) {
      const char ch = original[0];
      out.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch);
      continue;
    }
    if (!c.ok) {
      out.append(original);
      continue;
    }
    std::array<char, 256> lower_buffer;
    std::string lower_spill;
    const std::string_view lower = lower_case_into(original, lower_buffer, lower_spill);
    const bool one_char = !lower.empty() && base::utf8_char_at(lower, 0).length == lower.size();
    out.append(one_char && lower.size() == original.size() ? std::string_view(lower) : original);
  }
  return out;
}

std::optional<PhraseMatch> find_phrase_at_word_bounds(std::string_view text,
                                                      std::span<const std::string_view> phrases) {
  return find_bounded(text, pairs_for(text, phrases.size()), phrases);
}

bool has_phrase_at_word_bounds(std::string_view text, std::span<const std::string_view> phrases) {
  return any_bounded(text, pairs_for(text, phrases.size()), phrases);
}

std::string_view lower_case_into(std::string_view text, std::span<char> buffer,
                                 std::string& spill) {
  if (text.size() <= buffer.size() &&
      base::ascii_lower_prefix(text.data(), text.size(), buffer.data()) == text.size())
    return std::string_view(buffer.data(), text.size());
  spill = base::to_lower(text);
  return spill;
}

bool text_has_any_phrase(std::string_view text, std::span<const std::string_view> phrases) {
  if (phrases.empty()) return false;
  std::array<char, 256> buffer;
  std::string spill;
  return text_contains_any(lower_case_into(text, buffer, spill), phrases);
}

bool text_means_final_lap(const PhraseBook& book, std::string_view text) {
  std::array<char, 256> buffer;
  std::string spill;
  return lower_means_final_lap(book, lower_case_into(text, buffer, spill));
}

bool lower_means_final_lap(const PhraseBook& book, std::string_view lower) {
  if (text_contains_any(lower, book.last_lap_time)) return false;
  for (const std::string_view phrase : book.final_lap) {
    if (phrase.empty()) continue;
    for (std::size_t at = lower.find(phrase); at != std::string_view::npos;
         at = lower.find(phrase, at + 1)) {
      if (!names_the_lap_timed(lower, at, phrase)) return true;
    }
  }
  return false;
}

bool guard_text_contains(std::string_view phrase, std::string_view text) {
  return text.find(phrase) != std::string_view::npos;
}

bool text_contains_any(std::string_view text, std::span<const std::string_view> phrases) {
  return contains_any(text, pairs_for(text, phrases.size()), phrases);
}

bool text_contains_any(std::string_view text, std::initializer_list<std::string_view> phrases) {
  return text_contains_any(text,
                           std::span<const std::string_view>(phrases.begin(), phrases.size()));
}

}  // namespace wendivalo::engine
