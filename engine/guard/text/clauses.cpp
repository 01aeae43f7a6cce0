/*
 * Cuts a sentence's body into clauses and a clause into parts, and joins such pieces into new
 * strings. The one-at-a-time reader and the full list share one search for the cuts, so they agree
 * on where clauses end. The pieces are views: the text they were cut from must outlive them, while
 * joined text owns its bytes.
 */
#include "engine/guard/text/clauses.h"

#include <cstddef>

#include "base/utf.h"

namespace wendivalo::engine {
namespace {

// The first ", " or "; " at or after `from`. Turning every "; " into ", " and
// then cutting at ", " cuts at exactly these places and gives the same
// pieces, so the body is never copied.
std::size_t next_cut(std::string_view text, std::size_t from = 0) {
  // The bound keeps the look at the following byte in range, even for an empty text; a comma as
  // the last byte cuts nothing.
  for (std::size_t pos = from; pos + 1 < text.size(); ++pos)
    if ((text[pos] == ',' || text[pos] == ';') && text[pos + 1] == ' ') return pos;
  return std::string_view::npos;
}

std::string joined(std::span<const std::string_view> pieces, std::string_view separator) {
  std::size_t size = 0;
  // Counts one separator too many, so the reserved room always suffices.
  for (const std::string_view piece : pieces) size += piece.size() + separator.size();
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) text += separator;
    text += pieces[i];
  }
  return text;
}

}  // namespace

std::optional<std::string_view> clause_source_next(ClauseSource& source) {
  while (!source.done) {
    const std::size_t cut = next_cut(source.rest);
    const std::string_view piece = base::trim_white_space(source.rest.substr(0, cut));
    // The last piece leaves `rest` as it is, so only `done` keeps a further call from reading it
    // again.
    if (cut == std::string_view::npos) {
      source.done = true;
    } else {
      source.rest.remove_prefix(cut + 2);
    }
    if (!piece.empty()) return piece;
  }
  return std::nullopt;
}

std::optional<std::string_view> clause_next_kept(ClauseSource& source, PieceCheck keep) {
  while (const std::optional<std::string_view> clause = clause_source_next(source))
    if (keep(*clause)) return clause;
  return std::nullopt;
}

std::vector<std::string_view> clause_pieces(std::string_view body) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t cut = next_cut(body); cut != std::string_view::npos;
       cut = next_cut(body, start)) {
    pieces.push_back(body.substr(start, cut - start));
    start = cut + 2;
  }
  // An empty body gives one empty piece, and "A, " gives "A" and "".
  pieces.push_back(body.substr(start));
  return pieces;
}

ClauseParts split_clause_parts(std::string_view clause) {
  // " and " wins even when " e " comes first: "A e B and C" gives "A e B" and "C".
  const std::string_view separator =
      clause.find(" and ") != std::string_view::npos ? " and " : " e ";
  ClauseParts split{separator, {}};
  std::size_t start = 0;
  for (std::size_t at = clause.find(separator); at != std::string_view::npos;
       at = clause.find(separator, start)) {
    split.parts.push_back(clause.substr(start, at - start));
    start = at + separator.size();
  }
  split.parts.push_back(clause.substr(start));
  return split;
}

std::string join_clause_parts(std::span<const std::string_view> parts, std::string_view separator) {
  return joined(parts, separator);
}

// With no clauses the result is the end mark alone, not an empty text.
std::string rebuild_sentence(std::span<const std::string_view> clauses, std::string_view end_mark) {
  std::string sentence = joined(clauses, ", ");
  sentence += end_mark.empty() ? std::string_view(".") : end_mark;
  return sentence;
}

}  // namespace wendivalo::engine
