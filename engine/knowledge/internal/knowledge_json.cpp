/*
 * Reads single members out of parsed JSON and checks the kind before touching the value. The text
 * readers build on one trimmed read and differ only in how they treat a missing or blank text. The
 * number readers take a pointer, so the result of a member lookup can be passed straight in, null
 * included.
 */
#include "engine/knowledge/internal/knowledge_json.h"

#include <limits>

#include "base/utf.h"

namespace wendivalo::engine::internal {

using base::json::Kind;
using base::json::Value;

const Value* kb_member(const Value& v, std::string_view key) {
  if (v.kind != Kind::object) return nullptr;
  return v.find(key);
}

std::optional<std::string> kb_trimmed(const Value& v, std::string_view key) {
  const Value* m = kb_member(v, key);
  if (m == nullptr || m->kind != Kind::string) return std::nullopt;
  return std::string(base::trim_white_space(m->text));
}

std::optional<std::string> kb_required(const Value& v, std::string_view key) {
  std::optional<std::string> text = kb_trimmed(v, key);
  if (!text || text->empty()) return std::nullopt;
  return text;
}

std::string kb_text_or_empty(const Value& v, std::string_view key) {
  return kb_trimmed(v, key).value_or(std::string());
}

bool kb_true(const Value& v, std::string_view key) {
  const Value* m = kb_member(v, key);
  return m != nullptr && m->kind == Kind::boolean && m->boolean;
}

std::optional<std::int64_t> kb_integer(const Value* v) {
  if (v == nullptr) return std::nullopt;
  if (v->kind == Kind::negative_integer) return v->negative_integer;
  // Above 9223372036854775807 the cast would no longer keep the value, so such a number reads as
  // absent.
  if (v->kind == Kind::unsigned_integer &&
      v->unsigned_integer <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return static_cast<std::int64_t>(v->unsigned_integer);
  return std::nullopt;
}

std::optional<double> kb_number(const Value* v) {
  if (v == nullptr || !v->is_number()) return std::nullopt;
  // Integers are read from this field too, so it has to be filled for every number kind.
  return v->floating;
}

std::optional<std::string> kb_trimmed_non_empty(const base::json::Value& v, std::string_view key) {
  std::optional<std::string> text = kb_trimmed(v, key);
  if (text && text->empty()) return std::nullopt;
  return text;
}

}  // namespace wendivalo::engine::internal
