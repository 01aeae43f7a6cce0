#include "engine/guard/text/clause_filter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/guard/text/clauses.h"
#include "engine/guard/text/sentences.h"

namespace wendivalo::engine {
namespace {

// Which clauses of one sentence stay, by their place among its clauses. The
// bits cover ordinary sentences without allocating.
struct KeptClauses {
  std::uint64_t first = 0;  // clauses 0 to 63
  std::vector<bool> more;   // clauses from the 65th on

  void clear() {
    first = 0;
    more.clear();
  }
  void set(std::size_t index, bool kept) {
    if (index < 64) {
      if (kept) first |= std::uint64_t{1} << index;
    } else {
      more.push_back(kept);
    }
  }
  bool kept(std::size_t index) const {
    return index < 64 ? (first >> index & 1) != 0 : more[index - 64];
  }
};

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += base::utf8_char_at(text, pos).length) ++count;
  return count;
}

// Bytes taken by the first `count` characters of `text` (all of it if shorter).
std::size_t characters_size(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  for (; count > 0 && pos < text.size(); --count) pos += base::utf8_char_at(text, pos).length;
  return pos;
}

bool starts_with_ascii_lowered(std::string_view text, std::string_view lower) {
  if (text.size() < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i)
    if (base::ascii_lower(text[i]) != lower[i]) return false;
  return true;
}

// The join written at `out[start..]` finished as a rebuilt sentence: joiner
// off, first character upper-cased, end mark on. False when nothing is left.
bool finish_join(std::string& out, std::size_t start, std::string_view end_mark,
                 std::span<const std::string_view> joiners) {
  out.erase(start, leading_joiner_size(std::string_view(out).substr(start), joiners));
  if (out.size() == start) return false;
  const base::Utf8Char first = base::utf8_char_at(out, start);
  // A broken byte has no upper case; it stays as it is.
  if (first.ok) {
    const std::string upper = base::to_upper(std::string_view(out).substr(start, first.length));
    out.replace(start, first.length, upper);
  }
  out += end_mark.empty() ? std::string_view(".") : end_mark;
  return true;
}

// Appends one rebuilt sentence, after a space when `out` holds one already;
// `kept` null keeps every clause. A sentence left with nothing is not written.
void append_rebuilt(std::string& out, std::string_view sentence, const KeptClauses* kept,
                    std::span<const std::string_view> joiners) {
  const SentenceEnd end = sentence_end_mark(sentence);
  const std::size_t before = out.size();
  if (!out.empty()) out += ' ';
  const std::size_t start = out.size();
  ClauseSource source{end.body};
  std::size_t index = 0;
  bool any = false;
  while (const std::optional<std::string_view> clause = clause_source_next(source)) {
    if (kept != nullptr && !kept->kept(index++)) continue;
    if (any) out += ", ";
    out += *clause;
    any = true;
  }
  if (!any || !finish_join(out, start, end.end_mark, joiners)) out.resize(before);
}

// He or she, in either language, as whole words.
constexpr std::string_view kCarPronouns[] = {"he",      "him",     "his", "she", "her",
                                             "himself", "herself", "ele", "ela", "dele",
                                             "dela",    "nele",    "nela"};
// Words that put a car beside the driver's.
constexpr std::string_view kSideWords[] = {"ahead", "behind", "frente", "atrás", "atras"};

// What a piece says of the cars around: a car by a pronoun only, or a car
// named (a driver or gap placeholder, a side word, a capitalised word of two
// letters or more after its first).
struct PieceCars {
  bool pronoun = false;
  bool named = false;
};

PieceCars piece_cars(std::string_view piece) {
  PieceCars out;
  out.named = piece.find("{driver") != std::string_view::npos ||
              piece.find("{gap_") != std::string_view::npos;
  bool first = true;
  std::size_t pos = 0;
  while (pos < piece.size()) {
    const base::Utf8Char c = base::utf8_char_at(piece, pos);
    if (!c.ok || !base::is_alphabetic(c.code_point)) {
      pos += c.length;
      continue;
    }
    const std::size_t start = pos;
    while (pos < piece.size()) {
      const base::Utf8Char next = base::utf8_char_at(piece, pos);
      if (!next.ok || !base::is_alphabetic(next.code_point)) break;
      pos += next.length;
    }
    const std::string_view word = piece.substr(start, pos - start);
    // A place ("P3") or a lone capital is no name.
    if (!first && base::is_upper(c.code_point) && pos - start > c.length) out.named = true;
    first = false;
    if (word.size() <= 7) {
      std::array<char, 8> lower{};
      for (std::size_t i = 0; i < word.size(); ++i) lower[i] = base::ascii_lower(word[i]);
      const std::string_view lowered(lower.data(), word.size());
      if (std::ranges::find(kCarPronouns, lowered) != std::end(kCarPronouns)) out.pronoun = true;
      if (std::ranges::find(kSideWords, lowered) != std::end(kSideWords)) out.named = true;
    }
  }
  return out;
}

// A piece whose car is only a pronoun, right after a piece about a car that
// went, was about that car ("Tanaka is 0.2 behind, keep him there."): it goes
// too. Each piece is asked of its check all the same, once and in order.
struct CarCut {
  bool car_gone = false;  // the piece before went, and it was about a car

  bool goes(std::string_view piece, bool broken) {
    if (!broken && !car_gone) return false;
    const PieceCars mention = piece_cars(piece);
    const bool leans = car_gone && mention.pronoun && !mention.named;
    car_gone = (broken || leans) && (mention.pronoun || mention.named);
    return broken || leans;
  }
};

// The one filter behind all three forms: nothing when no piece went, else the
// text that is left. `breaks` is asked once per piece, in order.
std::optional<std::string> filter_pieces(std::string_view line, const PhraseBook* book,
                                         PieceCheck breaks,
                                         const LineReadings* readings = nullptr) {
  // The line's sentences (guard_split_sentences), on the stack for ordinary
  // lines: this runs for every rule over every line.
  std::array<std::string_view, 16> held;
  std::vector<std::string_view> spilled;
  std::size_t count = 0;
  const auto add = [&](std::string_view sentence) {
    if (count < held.size()) {
      held[count] = sentence;
    } else {
      if (count == held.size()) spilled.assign(held.begin(), held.end());
      spilled.push_back(sentence);
    }
    ++count;
  };
  if (readings != nullptr) {
    for (const auto& [at, length] : readings_sentence_ranges(*readings, line))
      add(line.substr(at, length));
  } else {
    SentenceReader reader{line};
    while (const std::optional<std::string_view> sentence = guard_sentence_next(reader))
      add(*sentence);
  }
  const std::span<std::string_view> sentences =
      count <= held.size() ? std::span<std::string_view>(held.data(), count)
                           : std::span<std::string_view>(spilled);
  CarCut car_cut;
  const auto goes = [&](std::string_view piece) { return car_cut.goes(piece, breaks(piece)); };
  if (book == nullptr) {
    std::size_t kept = 0;
    for (const std::string_view sentence : sentences)
      if (!goes(sentence)) sentences[kept++] = sentence;
    if (kept == sentences.size()) return std::nullopt;
    return join_sentences(sentences.first(kept));
  }

  std::string out;
  bool changed = false;
  KeptClauses kept;
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    kept.clear();
    std::size_t total = 0;
    std::size_t staying = 0;
    ClauseSource source{sentence_end_mark(sentences[i]).body};
    while (const std::optional<std::string_view> clause = clause_source_next(source)) {
      const bool stays = !goes(*clause);
      kept.set(total++, stays);
      if (stays) ++staying;
    }
    if (!changed && staying < total) {
      // The sentences before kept every clause; they are rebuilt all the same.
      changed = true;
      out.reserve(line.size() + 8);
      for (std::size_t j = 0; j < i; ++j) append_rebuilt(out, sentences[j], nullptr, book->joiners);
    }
    if (changed) append_rebuilt(out, sentences[i], &kept, book->joiners);
  }
  if (!changed) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> advice_clause_filter(std::vector<GuardLogEntry>& log, double t_s,
                                                std::string line, const PhraseBook* phrases,
                                                PieceCheck breaks, std::string_view drop_reason,
                                                std::string_view cut_reason,
                                                const LineReadings* readings) {
  std::optional<std::string> rebuilt = filter_pieces(line, phrases, breaks, readings);
  if (!rebuilt || *rebuilt == line) return std::optional<std::string>(std::move(line));
  const bool dropped = base::trim_white_space(*rebuilt).empty();
  log.push_back(
      GuardLogEntry{std::move(line), std::string(dropped ? drop_reason : cut_reason), t_s});
  if (dropped) return std::nullopt;
  return rebuilt;
}

std::string advice_filter_clauses(std::string_view text, const PhraseBook& book, PieceCheck keep) {
  const auto breaks = [&](std::string_view clause) { return !keep(clause); };
  std::optional<std::string> rebuilt = filter_pieces(text, &book, breaks);
  return rebuilt ? std::move(*rebuilt) : std::string(text);
}

std::string advice_filter_sentences(std::string_view text, PieceCheck keep) {
  const auto breaks = [&](std::string_view sentence) { return !keep(sentence); };
  std::optional<std::string> rebuilt = filter_pieces(text, nullptr, breaks);
  return rebuilt ? std::move(*rebuilt) : std::string(text);
}

std::string rebuilt_clause_sentence(std::span<const std::string_view> clauses,
                                    std::string_view end_mark, const PhraseBook& book) {
  std::string sentence;
  for (std::size_t i = 0; i < clauses.size(); ++i) {
    if (i > 0) sentence += ", ";
    sentence += clauses[i];
  }
  if (!finish_join(sentence, 0, end_mark, book.joiners)) sentence.clear();
  return sentence;
}

std::size_t leading_joiner_size(std::string_view text, std::span<const std::string_view> joiners) {
  std::size_t most = 0;
  for (const std::string_view joiner : joiners) most = std::max(most, character_count(joiner));
  // Lower-casing maps each character on its own (a final sigma aside, and no
  // joiner holds a sigma), so the first characters decide. They are
  // lower-cased through the Unicode tables only when they are not all ASCII.
  const std::string_view head = text.substr(0, characters_size(text, most));
  const bool ascii = std::all_of(head.begin(), head.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  std::string lowered;
  if (!ascii) lowered = base::to_lower(head);
  for (const std::string_view joiner : joiners) {
    if (joiner.empty()) continue;
    const bool begins =
        ascii ? starts_with_ascii_lowered(head, joiner) : lowered.starts_with(joiner);
    if (begins) return characters_size(text, character_count(joiner));
  }
  return 0;
}

}  // namespace wendivalo::engine
