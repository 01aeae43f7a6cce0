// Field-by-field reading of one record, shared by every record reader of the
// collector: each call reads one field into its member, and the first error
// is kept, so a reader is a straight list of its fields. Once an error is
// held, later calls do nothing and answer false.
//
//   RecordFields f(*rec);
//   f.text("id", out.id) && f.nullable("ended_unix", out.ended_unix);
//   if (!f.ok()) return base::fail(f.error());
//
// Readers of server replies read the present values first and check the
// required keys last (`present`, then `require`), so a value of the wrong type
// is reported before a missing field.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace wendivalo::collector::internal {

class RecordFields {
 public:
  explicit RecordFields(const base::json::RecordReader& rec) : rec_(rec) {}

  // Required fields.
  bool text(std::string_view key, std::string& out) {
    return ok() && take(rec_.required_text(key), out);
  }
  bool number(std::string_view key, double& out) {
    return with(key, out, [](const base::json::Value& v) { return base::json::read_float(v); });
  }
  template <class T>
  bool integer(std::string_view key, T& out) {
    return ok() && take(rec_.template required_integer<T>(key), out);
  }
  template <class E, std::size_t N>
  bool word(std::string_view key, const std::array<std::string_view, N>& words, E& out) {
    return with(key, out,
                [&](const base::json::Value& v) { return base::json::read_word_as<E>(v, words); });
  }
  template <class T, class F>
  bool with(std::string_view key, T& out, F&& read) {
    if (!ok()) return false;
    auto v = rec_.required(key);
    if (!v) return stop(v.error());
    return take(read(**v), out);
  }
  template <class T, class F>
  bool list(std::string_view key, std::vector<T>& out, F&& read_item) {
    return with(key, out, [&](const base::json::Value& v) {
      return base::json::read_list<T>(v, read_item);
    });
  }

  // Absent: the member keeps what it holds (its default). Null is a wrong
  // type like any other.
  template <class T, class F>
  bool present(std::string_view key, T& out, F&& read) {
    if (!ok()) return false;
    const base::json::Value* v = rec_.find(key);
    if (v == nullptr) return true;
    return take(read(*v), out);
  }
  template <class T, class F>
  bool list_or_empty(std::string_view key, std::vector<T>& out, F&& read_item) {
    return present(key, out, [&](const base::json::Value& v) {
      return base::json::read_list<T>(v, read_item);
    });
  }
  template <class T>
  bool optional(std::string_view key, T& out, T fallback) {
    return ok() && take(rec_.template optional<T>(key, std::move(fallback)), out);
  }

  // Absent and null both leave the member empty.
  template <class T>
  bool nullable(std::string_view key, std::optional<T>& out) {
    return ok() && take(rec_.template nullable<T>(key), out);
  }
  template <class T, class F>
  bool nullable(std::string_view key, std::optional<T>& out, F&& read) {
    if (!ok()) return false;
    const base::json::Value* v = rec_.find(key);
    if (v == nullptr || v->kind == base::json::Kind::null) {
      out.reset();
      return true;
    }
    auto r = read(*v);
    if (!r) return stop(r.error());
    out = std::move(*r);
    return true;
  }

  // After the values, in declaration order: the first one missing names the error.
  bool require(std::string_view key) {
    if (!ok()) return false;
    auto r = rec_.required(key);
    return r ? true : stop(r.error());
  }

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  template <class T, class U>
  bool take(base::Result<U> r, T& out) {
    if (!r) return stop(r.error());
    out = std::move(*r);
    return true;
  }
  bool stop(const std::string& e) {
    error_ = e;
    return false;
  }

  const base::json::RecordReader& rec_;
  std::string error_;
};

}  // namespace wendivalo::collector::internal
