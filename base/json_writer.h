// Writes a json::Value as compact text or indented by two blanks. Object keys
// come out in the order of the Value's members, so a caller chooses the order
// (json::generic sorts them by bytes). Floating numbers are written as the
// shortest text that reads back, with ".0" on integral values and never in a
// form that depends on the process locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"

namespace wendivalo::base::json {

namespace detail {

// The text being written. Every piece is copied in through a pointer, which a
// body of a few thousand small pieces needs more than the checks of
// std::string's appends. The buffer is the thread's scratch text, kept from one
// write to the next, so a write neither grows nor clears a new buffer: it only
// copies its finished text out once.
class Sink {
 public:
  Sink() { out_.swap(scratch()); }
  // Appends to `target` in place; its room is used before any is added.
  explicit Sink(std::string& target) : target_(&target) {
    out_.swap(target);
    used_ = out_.size();
    out_.resize(out_.capacity());
  }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;
  ~Sink() {
    if (target_ != nullptr) {
      out_.resize(used_);
      out_.swap(*target_);
      return;
    }
    // A rare huge text is not kept for the rest of the thread's life.
    if (out_.size() <= kKeptScratch) out_.swap(scratch());
  }

  // Room for `n` more bytes at the end.
  char* room(std::size_t n) {
    if (out_.size() - used_ < n) grow(n);
    return out_.data() + used_;
  }
  void wrote(std::size_t n) { used_ += n; }
  void put(char c) {
    *room(1) = c;
    ++used_;
  }
  void put(std::string_view s) {
    std::memcpy(room(s.size()), s.data(), s.size());
    used_ += s.size();
  }
  void put_repeated(char c, std::size_t n) {
    std::memset(room(n), c, n);
    used_ += n;
  }
  std::string text() const { return std::string(out_.data(), used_); }

 private:
  static constexpr std::size_t kKeptScratch = std::size_t{1} << 20;

  static std::string& scratch();
  void grow(std::size_t n);

  std::string out_;
  std::size_t used_ = 0;
  std::string* target_ = nullptr;
};

}  // namespace detail

std::string write_compact(const Value& v);
std::string write_indented(const Value& v);  // 2 blanks, "key": value, no trailing newline

// The same compact forms appended to `out`, for replies written piece by
// piece into one text without building a tree first: a whole value, a
// quoted text, a float (null when not finite), an unsigned integer.
void append_compact(std::string& out, const Value& v);
void append_text(std::string& out, std::string_view s);
void append_float(std::string& out, double d);
void append_unsigned(std::string& out, std::uint64_t n);

// Compact text written as it is made, for a record that is only ever printed:
// no tree is built, so nothing is allocated but the text. Separators, texts,
// numbers and whole values come out byte for byte as write_compact writes
// them; the caller keeps keys and values paired and containers closed.
//
//   json::Writer w;
//   w.begin_object();
//   w.key("seq");
//   w.unsigned_number(line.seq);
//   w.key("data");
//   w.value(line.data);  // a tree written where it stands, not copied
//   w.end_object();
//   std::string text = w.str();
class Writer {
 public:
  // A key spelled out in the writer's code: a literal, checked when the
  // program is compiled to need no escape, and copied in as it stands.
  struct Key {
    consteval Key(const char* literal) : text(literal, length(literal)) {}
    std::string_view text;

   private:
    static consteval std::size_t length(const char* literal) {
      std::size_t n = 0;
      for (; literal[n] != '\0'; ++n) {
        const char c = literal[n];
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') key_needs_an_escape();
      }
      return n;
    }
    // Not a constant expression: a key that calls it does not compile.
    static void key_needs_an_escape() {}
  };

  Writer() = default;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }
  // A member's key and its colon; its value comes next.
  void key(Key key) {
    const std::size_t n = key.text.size();
    char* p = sink_.room(n + 4);
    const std::size_t at = comma_ ? 1 : 0;
    p[0] = ',';
    p[at] = '"';
    std::memcpy(p + at + 1, key.text.data(), n);
    p[at + 1 + n] = '"';
    p[at + 2 + n] = ':';
    sink_.wrote(at + n + 3);
    comma_ = false;
  }
  // A key made at run time (a map's), escaped where it needs it.
  void key_text(std::string_view key);

  void null() { word("null"); }
  void boolean(bool b) { b ? word("true") : word("false"); }
  void unsigned_number(std::uint64_t n);
  void signed_number(std::int64_t n);
  // A float that is not finite as null, as write_compact does.
  void f64(double d);
  void text(std::string_view s);  // written as given, as make_text keeps it
  void value(const Value& v);
  // A value already written as compact JSON (by this writer or write_compact),
  // copied in as it stands; the caller vouches that it is valid.
  void raw(std::string_view compact) {
    comma();
    sink_.put(compact);
  }

  // The same, or null for an absent one.
  void text_or_null(const std::optional<std::string>& s) { s ? text(*s) : null(); }
  void f64_or_null(const std::optional<double>& d) { d ? f64(*d) : null(); }
  void unsigned_or_null(const std::optional<std::uint64_t>& n) { n ? unsigned_number(*n) : null(); }
  void boolean_or_null(const std::optional<bool>& b) { b ? boolean(*b) : null(); }
  void value_or_null(const Value* v) { v ? value(*v) : null(); }
  void value_or_null(const std::optional<Value>& v) { value_or_null(v ? &*v : nullptr); }
  void raw_or_null(const std::string* compact) { compact ? raw(*compact) : null(); }

  std::string str() const { return sink_.text(); }

 private:
  // Before a value: the comma when one came before it in its container.
  void comma() {
    if (comma_) sink_.put(',');
    comma_ = true;
  }
  void open(char c) {
    comma();
    sink_.put(c);
    comma_ = false;
  }
  void close(char c) {
    sink_.put(c);
    comma_ = true;
  }
  template <std::size_t N>
  void word(const char (&w)[N]) {
    char* p = sink_.room(N);
    p[0] = ',';
    const std::size_t at = comma_ ? 1 : 0;
    std::memcpy(p + at, w, N - 1);
    sink_.wrote(at + N - 1);
    comma_ = true;
  }

  detail::Sink sink_;
  bool comma_ = false;  // a value was written since the last '{', '[' or key
};

// Small builders for writers of records.
Value make_null();
Value make_bool(bool b);
Value make_text(std::string s);
Value make_unsigned(std::uint64_t n);
Value make_signed(std::int64_t n);
Value make_float(double d);
// A number that is not finite as 0: where a record needs a number, null would
// leave the whole record unreadable.
Value make_float_or_zero(double d);
Value make_array(std::vector<Value> items = {});
Value make_object(std::vector<Member> members = {});
// An array of strings.
Value make_texts(const std::vector<std::string>& texts);
// An array of `write(item)` for each item.
template <class T, class F>
Value make_list(const std::vector<T>& items, F&& write) {
  std::vector<Value> out;
  out.reserve(items.size());
  for (const T& item : items) out.push_back(write(item));
  return make_array(std::move(out));
}

}  // namespace wendivalo::base::json
