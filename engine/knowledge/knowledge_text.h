// The statements of the knowledge documents: a text or a number with its
// confidence letter, and a note for one car class. Every statement carries
// 'V' (verified), 'S' (sourced) or 'U' (unconfirmed); directions, advice and
// figures come only from 'V' and 'S' statements, and a 'U' text said on the
// radio gets "reportedly, " in front.
//
// The readers are lenient: a value of the wrong kind counts as missing, and a
// record without its required text is absent.
//
//   knowledge_text_spoken("The kerb is high.", 'U') -> "reportedly, the kerb is high"
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"

namespace wendivalo::engine {

struct KnowledgeText {
  std::string text;  // trimmed, never empty
  char conf = 'U';
  std::string tag;  // empty when missing

  bool operator==(const KnowledgeText&) const = default;
};

struct KnowledgeNumber {
  double value = 0;
  char conf = 'U';

  bool operator==(const KnowledgeNumber&) const = default;
};

// A note for one class word ("gt3", "hypercar", ... or "all").
struct ClassNote {
  std::string class_;  // `class` is a C++ keyword
  std::string text;
  char conf = 'U';
  std::string tag;

  bool operator==(const ClassNote&) const = default;
};

// The first character of the object's string member "conf" when it is 'V',
// 'S' or 'U'; anything else (a missing member, a non-string, "", "v") is 'U'.
char knowledge_conf_read(const base::json::Value& object);

// Whether figures and advice may be drawn from a statement of this letter.
inline bool knowledge_conf_trusted(char conf) { return conf == 'V' || conf == 'S'; }

// {"text", "conf", "tag"}; absent without a non-blank "text".
std::optional<KnowledgeText> knowledge_text_read(const base::json::Value& v);
// {"v", "conf"}; absent unless "v" is a JSON number.
std::optional<KnowledgeNumber> knowledge_number_read(const base::json::Value& v);
// {"class", "text", "conf", "tag"}; absent without a non-blank class and text.
std::optional<ClassNote> class_note_read(const base::json::Value& v);

// The radio form of a knowledge text: trailing full stops removed; with 'U',
// unless it already begins with "reportedly" in any case, "reportedly, " and
// the text with its first character lower-cased.
std::string knowledge_text_spoken(std::string_view text, char conf);

}  // namespace wendivalo::engine
