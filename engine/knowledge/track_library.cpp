/*
 * Loads track documents into a TrackLibrary and answers which document and layout a reported track
 * name belongs to. Names given by the documents and names given by the game pass through the same
 * track_name_key, which is what makes them comparable. Loading fills the documents first and then
 * the alias map, whose entries refer to documents and aliases by index. track_lookup tries the
 * alias map, the index map and a whole-word search in that order, and an exact key that is
 * ambiguous ends the search. The embedded and folder libraries are function-local statics, built
 * once and then only read.
 */
#include "engine/knowledge/track_library.h"

#include <algorithm>

#include "base/fold_accents.h"
#include "base/json.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/features/knowledge_sources.h"
#include "engine/knowledge/internal/knowledge_json.h"
#include "engine/knowledge/internal/track_resources.h"

namespace wendivalo::engine {

using base::json::Kind;
using base::json::Value;

namespace {

// Sizes are UTF-8 bytes, so an accented letter that survives folding counts more than once. A key
// such as "spa", 3 bytes long, can be found only by an exact match.
constexpr std::size_t kWholeWordMinimum = 5;  // bytes, for both keys

bool ascii_alphanumeric(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// For a key without a blank, find gives npos and the whole key is its first word.
std::string_view first_word(std::string_view key) { return key.substr(0, key.find(' ')); }

void add_alias(TrackGameAliases& game, std::string key, AliasPosition position) {
  auto found = game.by_key.find(key);
  // A repeated key gains another position instead of a second entry. The lookup later decides
  // whether its positions agree on one document.
  if (found != game.by_key.end()) {
    game.keys[found->second].positions.push_back(position);
    return;
  }
  const std::size_t at = game.keys.size();
  if (key.size() >= kWholeWordMinimum)
    game.by_first_word[std::string(first_word(key))].push_back(at);
  // by_key takes a copy of the key, so this has to come before the move into `keys` below.
  game.by_key.emplace(key, at);
  game.keys.push_back(TrackAliasKey{std::move(key), {position}});
}

template <class Text>
TrackLibrary from_documents(std::span<const Text> texts) {
  TrackLibrary library;
  for (const Text& text : texts) {
    base::Result<Value> parsed = base::json::parse(text);
    // A skipped text takes no position: if the second of three texts is bad, the third becomes
    // document 1.
    if (!parsed) continue;
    if (auto document = track_knowledge_read(*parsed))
      library.documents.push_back(std::move(*document));
  }
  // Positions are indexes and not pointers, so they remain valid when the library is moved or
  // returned.
  for (std::size_t d = 0; d < library.documents.size(); ++d) {
    const std::vector<TrackAlias>& aliases = library.documents[d].aliases;
    for (std::size_t a = 0; a < aliases.size(); ++a) {
      add_alias(library.alias_map[aliases[a].sim], track_name_key(aliases[a].name),
                AliasPosition{d, a});
    }
  }
  return library;
}

// The answer for positions that must all name one document: that document with
// the layout of the alias at `first`.
std::optional<TrackMatch> one_document(const TrackLibrary& library,
                                       std::span<const AliasPosition> positions,
                                       AliasPosition first) {
  if (positions.empty()) return std::nullopt;
  // Several aliases of one document may share a key; the one at `first` then supplies the layout.
  // Positions {0, 2} and {3, 0} name two documents and give nothing.
  for (const AliasPosition& p : positions) {
    if (p.document != first.document) return std::nullopt;
  }
  const TrackKnowledge& document = library.documents[first.document];
  return TrackMatch{&document, document.aliases[first.alias].layout};
}

// Looks for an alias key inside the name, or for the name as the opening words of an alias key.
// "circuit de spa francorchamps" reaches the key "spa francorchamps" through the bucket of "spa",
// and "monza" reaches "monza grand prix". "francorchamps" alone does not reach "spa
// francorchamps", because that key is listed under "spa".
std::optional<TrackMatch> whole_word_match(const TrackLibrary& library,
                                           const TrackGameAliases& game, std::string_view key) {
  if (key.size() < kWholeWordMinimum) return std::nullopt;
  std::optional<std::size_t> document;
  std::optional<AliasPosition> first;
  std::size_t start = 0;
  while (start <= key.size()) {
    std::size_t end = key.find(' ', start);
    if (end == std::string_view::npos) end = key.size();
    const std::string_view word = key.substr(start, end - start);
    // Advancing before the `continue` below keeps the loop moving. After the last word `end` is
    // the key's size, so `start` passes it and the loop ends.
    start = end + 1;
    auto bucket = game.by_first_word.find(word);
    if (bucket == game.by_first_word.end()) continue;
    for (std::size_t index : bucket->second) {
      const TrackAliasKey& alias = game.keys[index];
      const bool inside = base::contains_words(key, alias.key);
      // The size test comes first and makes the index key.size() valid. The blank there demands a
      // word boundary, so "monza" does not match a key beginning "monzano".
      const bool prefix = alias.key.size() > key.size() && alias.key.starts_with(key) &&
                          alias.key[key.size()] == ' ';
      if (!inside && !prefix) continue;
      for (const AliasPosition& p : alias.positions) {
        // A second document anywhere among the matches makes the name ambiguous. Past this check
        // all positions share one document, so comparing their alias numbers is meaningful.
        if (document && *document != p.document) return std::nullopt;
        document = p.document;
        // Aliases are met in load order when the fallback is read as a scan of
        // the keys in the order they first appear: the first is the smallest.
        if (!first || p.alias < first->alias) first = p;
      }
    }
  }
  if (!first) return std::nullopt;
  const TrackKnowledge& doc = library.documents[first->document];
  return TrackMatch{&doc, doc.aliases[first->alias].layout};
}

}  // namespace

std::string track_name_key(std::string_view name) {
  const std::string folded = base::fold_accents_lowercase(name);
  std::string key;
  key.reserve(folded.size());
  bool word_open = false;  // an alphanumeric character since the last separator
  bool pending_blank = false;
  for (char32_t c : base::utf8_to_u32(folded)) {
    const bool alphanumeric = c < 0x80 ? ascii_alphanumeric(c) : base::is_alphanumeric(c);
    if (!alphanumeric) {
      // The blank is only noted here and written when another word starts. Leading separators
      // therefore add nothing and a run of them adds one blank: " Spa -- Francorchamps " becomes
      // "spa francorchamps".
      if (word_open) pending_blank = true;
      word_open = false;
      continue;
    }
    if (pending_blank) key.push_back(' ');
    pending_blank = false;
    word_open = true;
    if (c < 0x80) {
      key.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    } else {
      std::string one;
      base::append_utf8(one, c);
      key += base::to_lower(one);
    }
  }
  // A trailing run of separators is dropped with the blank it would add.
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

TrackLibrary track_library_from_documents(std::span<const std::string> texts) {
  return from_documents(texts);
}

TrackLibrary track_library_from_documents(std::span<const std::string_view> texts) {
  return from_documents(texts);
}

TrackLibrary track_library_add_index(TrackLibrary library, std::string_view index_text) {
  // A blank text returns before the parser is tried; the library passed in comes back unchanged.
  const std::string_view trimmed = base::trim_white_space(index_text);
  if (trimmed.empty()) return library;
  base::Result<Value> parsed = base::json::parse(trimmed);
  if (!parsed || parsed->kind != Kind::array) return library;
  for (const Value& entry : parsed->items) {
    std::optional<std::string> id = internal::kb_required(entry, "id");
    if (!id) continue;
    const Value* aliases = internal::kb_member(entry, "aliases");
    if (aliases == nullptr || aliases->kind != Kind::array) continue;
    for (const Value& alias : aliases->items) {
      std::optional<std::string> sim = internal::kb_required(alias, "sim");
      std::optional<std::string> key = internal::kb_required(alias, "key");
      if (!sim || !key) continue;
      // The key is not run through track_name_key, while the lookup compares it with a key that
      // was. It has to be stored in that form already: "spa francorchamps" can be found,
      // "Spa-Francorchamps" can't.
      library.index_map[*sim][*key].push_back(
          TrackIndexAlias{*id, internal::kb_text_or_empty(alias, "layout")});
    }
  }
  return library;
}

const TrackLibrary& track_library_embedded() {
  // The initialiser of a local static runs once, even when several threads arrive together. If no
  // resource is named index.json, `index` stays empty and no index aliases are added.
  static const TrackLibrary library = [] {
    std::vector<std::string_view> documents;
    std::string_view index;
    for (const base::Resource& r : internal::track_knowledge_resources()) {
      if (r.path.starts_with("documents/")) documents.push_back(r.bytes);
      if (r.path == "index.json") index = r.bytes;
    }
    return track_library_add_index(
        track_library_from_documents(std::span<const std::string_view>(documents)), index);
  }();
  return library;
}

std::optional<TrackLibrary> track_library_folder_from(
    const std::optional<std::vector<std::string>>& documents) {
  if (!documents) return std::nullopt;
  return track_library_from_documents(std::span<const std::string>(*documents));
}

const std::optional<TrackLibrary>& track_library_folder() {
  // The folder is asked for its documents on the first call only; later changes to it don't show
  // until the program restarts.
  static const std::optional<TrackLibrary> library =
      track_library_folder_from(knowledge_folder_documents());
  return library;
}

const TrackLibrary& track_library_in_use() {
  const std::optional<TrackLibrary>& folder = track_library_folder();
  return folder ? *folder : track_library_embedded();
}

namespace {

// track_name_key of the name last asked on this thread, valid until the next
// call: a session asks for one track's name over and over.
const std::string& track_name_key_kept(std::string_view name) {
  struct Kept {
    bool made = false;
    std::string name;
    std::string key;
  };
  // One slot per thread needs no lock, but the returned reference changes with the next call on
  // the same thread.
  thread_local Kept kept;
  if (!kept.made || kept.name != name) {
    kept.key = track_name_key(name);
    kept.name.assign(name);
    kept.made = true;
  }
  return kept.key;
}

}  // namespace

// The match holds a pointer and a view into `library`, so the library must outlive it; a temporary
// library would leave both dangling.
std::optional<TrackMatch> track_lookup(const TrackLibrary& library, snapshot::Sim sim,
                                       std::string_view track_name) {
  const std::string& key = track_name_key_kept(track_name);
  if (key.empty()) return std::nullopt;
  const std::string_view word = snapshot::sim_word(sim);

  const auto game = library.alias_map.find(word);
  if (game != library.alias_map.end()) {
    const auto found = game->second.by_key.find(key);
    if (found != game->second.by_key.end()) {
      const std::vector<AliasPosition>& positions = game->second.keys[found->second].positions;
      if (positions.empty()) return std::nullopt;
      // This returns even when the positions disagree, so an ambiguous exact key is never settled
      // by the index or the whole-word search.
      return one_document(library, positions, positions.front());
    }
  }

  if (const auto index = library.index_map.find(word); index != library.index_map.end()) {
    const auto found = index->second.find(key);
    if (found != index->second.end()) {
      const std::vector<TrackIndexAlias>& entries = found->second;
      if (entries.empty()) return std::nullopt;
      for (const TrackIndexAlias& e : entries) {
        // Entries may repeat a track, for example with different layouts; the first one's layout
        // is used. Two different ids give nothing.
        if (e.id != entries.front().id) return std::nullopt;
      }
      for (const TrackKnowledge& document : library.documents) {
        if (document.id == entries.front().id)
          return TrackMatch{&document, entries.front().layout};
      }
      // The index knows the name but no loaded document has its id. That also counts as an answer,
      // so no looser match is tried.
      return std::nullopt;
    }
  }

  // The whole-word search covers only the document aliases of this game; index keys are found by
  // exact match alone.
  if (game == library.alias_map.end()) return std::nullopt;
  return whole_word_match(library, game->second, key);
}

}  // namespace wendivalo::engine
