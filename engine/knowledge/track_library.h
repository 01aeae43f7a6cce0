// The track knowledge base: the track documents and a tracks index, loaded
// once into an immutable TrackLibrary, and the one question every track
// consumer asks: which document, and which of its layouts, belongs to the
// track name the game reports now. A miss is a normal answer; an empty,
// unlisted or ambiguous name gives nothing and the consumer stays silent.
//
// The library in use is the folder library (WENDIVALO_KNOWLEDGE) when it is
// present, even when empty, else the embedded one:
//
//   if (auto match = track_lookup(track_library_in_use(), snap.sim, snap.session.track_name))
//     say(match->document->radio_name);
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/knowledge/track_knowledge.h"
#include "snapshot/sim.h"

namespace wendivalo::engine {

struct TrackKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// (document position, alias position) in the library.
struct AliasPosition {
  std::size_t document = 0;
  std::size_t alias = 0;

  bool operator==(const AliasPosition&) const = default;
};

// One lookup key of one game word with every alias that gives it, in load order.
struct TrackAliasKey {
  std::string key;
  std::vector<AliasPosition> positions;
};

// The alias keys of one game word, in the order they first appear in the
// documents. A whole-word match always starts at the alias key's first word,
// which is then a word of the name looked up, so keys of 5 bytes or more are
// also listed by their first word and the fallback tries only the keys listed
// under the name's words.
struct TrackGameAliases {
  std::vector<TrackAliasKey> keys;
  std::unordered_map<std::string, std::size_t, TrackKeyHash, std::equal_to<>> by_key;  // into keys
  std::unordered_map<std::string, std::vector<std::size_t>, TrackKeyHash, std::equal_to<>>
      by_first_word;  // into keys
};

struct TrackIndexAlias {
  std::string id;      // track id
  std::string layout;  // empty when the index gives none

  bool operator==(const TrackIndexAlias&) const = default;
};

using TrackIndexKeys =
    std::unordered_map<std::string, std::vector<TrackIndexAlias>, TrackKeyHash, std::equal_to<>>;

struct TrackLibrary {
  std::vector<TrackKnowledge> documents;  // load order; the index is the position
  std::map<std::string, TrackGameAliases, std::less<>> alias_map;  // by game word
  std::map<std::string, TrackIndexKeys, std::less<>> index_map;    // by game word
};

// A found track: a document of the library (never null; lives as long as the
// library) and the layout id of the matching alias, empty when it names none.
struct TrackMatch {
  const TrackKnowledge* document = nullptr;
  std::string_view layout;
};

// The lookup key of a name: accents folded, every run of characters that are
// not letters or digits made one blank, lower case, no blank at either end.
// "Circuit de Barcelona-Catalunya" -> "circuit de barcelona catalunya".
std::string track_name_key(std::string_view name);

// Reads each text as one track document; texts that are not JSON or have no
// usable id are skipped. The index map stays empty.
TrackLibrary track_library_from_documents(std::span<const std::string> texts);
TrackLibrary track_library_from_documents(std::span<const std::string_view> texts);

// Adds the aliases of a tracks index text (a JSON array of {id, aliases: [{sim,
// key, layout}]}); keys are used as stored. A text that is empty, not JSON or
// not an array adds nothing.
TrackLibrary track_library_add_index(TrackLibrary library, std::string_view index_text);

// The embedded documents and tracks index, built on first use.
const TrackLibrary& track_library_embedded();

// The library of the WENDIVALO_KNOWLEDGE folder, built on first use; absent
// when the variable is unset or its folder cannot be listed, empty when the
// folder holds no usable document. It has no index map.
const std::optional<TrackLibrary>& track_library_folder();

// The same build from the folder's texts (nothing: no folder library).
std::optional<TrackLibrary> track_library_folder_from(
    const std::optional<std::vector<std::string>>& documents);

// The folder library when present, else the embedded one.
const TrackLibrary& track_library_in_use();

// Which document and layout belong to the name this game reports: the alias
// map decides alone when it holds the key, else the index map, else a
// whole-word match of at least 5 bytes on both sides. Several documents
// matching give nothing.
std::optional<TrackMatch> track_lookup(const TrackLibrary& library, snapshot::Sim sim,
                                       std::string_view track_name);

}  // namespace wendivalo::engine
