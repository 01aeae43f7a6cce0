// The reader on top of nlohmann's SAX parser: json::parse_stream, and the
// whole-text reading json::parse falls back to for the text of its errors.
#include "base/json_lexer_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <nlohmann/json.hpp>

namespace wendivalo::base::json {
namespace {

// nlohmann's callbacks carry no position. Its parser reads through these
// iterators, which leave the offset of the end of what has been read where the
// handler can see it.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* base, const char* p, std::size_t* read_to)
      : base_(base), p_(p), read_to_(read_to) {}
  reference operator*() const { return *p_; }
  CountingIterator& operator++() {
    ++p_;
    *read_to_ = static_cast<std::size_t>(p_ - base_);
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator old = *this;
    ++*this;
    return old;
  }
  bool operator==(const CountingIterator& other) const { return p_ == other.p_; }

 private:
  const char* base_;
  const char* p_;
  std::size_t* read_to_;
};

// The bytes of a stream seen so far, pulled from the source only when the
// parser needs the next one. The parser's view of them is kept current.
struct StreamText {
  const ChunkSource* next = nullptr;
  std::string bytes;
  std::string_view view;
  std::size_t read_to = 0;
  bool ended = false;
  std::optional<std::string> source_error;

  // Whether a byte stands at `at` once the source has been asked for more.
  bool has(std::size_t at) {
    while (at >= bytes.size() && !ended) {
      Result<std::string> chunk = (*next)();
      if (!chunk) {
        source_error = chunk.error();
        ended = true;
      } else if (chunk->empty()) {
        ended = true;
      } else {
        bytes += *chunk;
        view = bytes;
      }
    }
    return at < bytes.size();
  }
};

class StreamIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  StreamIterator() = default;  // the end
  explicit StreamIterator(StreamText* text) : text_(text) {}
  reference operator*() const { return text_->bytes[text_->read_to]; }
  StreamIterator& operator++() {
    ++text_->read_to;
    return *this;
  }
  StreamIterator operator++(int) {
    StreamIterator old = *this;
    ++*this;
    return old;
  }
  bool operator==(const StreamIterator& other) const { return at_end() == other.at_end(); }

 private:
  bool at_end() const { return text_ == nullptr || !text_->has(text_->read_to); }
  StreamText* text_ = nullptr;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The end of the JSON number that starts at `at`. The lexer took exactly
// this much, so "00" ends after its first 0 however much of the text has
// arrived; a plain run of number characters would depend on the chunks.
std::size_t number_token_end(std::string_view t, std::size_t at) {
  auto is_digit = [&](std::size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
  auto digits = [&] {
    while (is_digit(at)) ++at;
  };
  if (at < t.size() && t[at] == '-') ++at;
  if (at < t.size() && t[at] == '0') {
    ++at;
  } else {
    digits();
  }
  if (at < t.size() && t[at] == '.') {
    ++at;
    digits();
  }
  if (at < t.size() && (t[at] == 'e' || t[at] == 'E')) {
    ++at;
    if (at < t.size() && (t[at] == '+' || t[at] == '-')) ++at;
    digits();
  }
  return at;
}

// nlohmann's message without its "[json.exception...] parse error at line L,
// column C: " head and without the quoted token it stopped in: that token can
// be long and can hold the very bytes that were not valid UTF-8.
std::string short_reason(std::string_view what) {
  if (what.starts_with("[json.exception.")) {
    std::size_t close = what.find("] ");
    if (close != std::string_view::npos) what.remove_prefix(close + 2);
  }
  if (what.starts_with("parse error")) {
    std::size_t colon = what.find(": ");
    if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
  }
  constexpr std::string_view kLastRead = "; last read: '";
  std::size_t last_read = what.find(kLastRead);
  if (last_read == std::string_view::npos) return std::string(what);
  std::string out(what.substr(0, last_read));
  constexpr std::string_view kExpected = "'; expected ";
  std::size_t expected = what.rfind(kExpected);
  if (expected != std::string_view::npos && expected >= last_read + kLastRead.size() - 1) {
    out += what.substr(expected + 1);
  }
  return out;
}

// Builds the Value tree from nlohmann's events. Containers being filled wait
// on a stack; a key is stored as a member with a null value that the next
// finished value replaces.
class TreeBuilder {
 public:
  // `text` and `read_to` are watched, not copied: a stream grows them.
  TreeBuilder(const std::string_view* text, const std::size_t* read_to)
      : text_(text), read_to_(read_to) {}

  bool null() { return add(Value{}, token_end()); }
  bool boolean(bool b) {
    Value v;
    v.kind = Kind::boolean;
    v.boolean = b;
    return add(std::move(v), token_end());
  }
  bool number_integer(std::int64_t n) {
    Value v;
    v.kind = Kind::negative_integer;
    v.negative_integer = n;
    v.floating = static_cast<double>(n);
    return add(std::move(v), number_end());
  }
  bool number_unsigned(std::uint64_t n) {
    Value v;
    v.kind = Kind::unsigned_integer;
    v.unsigned_integer = n;
    v.floating = static_cast<double>(n);
    return add(std::move(v), number_end());
  }
  bool number_float(double d, const std::string&) {
    Value v;
    v.kind = Kind::floating;
    v.floating = d;
    return add(std::move(v), number_end());
  }
  bool string(std::string& s) {
    Value v;
    v.kind = Kind::string;
    v.text = std::move(s);
    return add(std::move(v), token_end());
  }
  bool binary(nlohmann::json::binary_t&) { return false; }  // never sent for JSON text

  bool start_object(std::size_t) { return open(Kind::object); }
  bool start_array(std::size_t) { return open(Kind::array); }
  bool key(std::string& k) {
    take_token(skip_separators(), read());
    stack_.back().members.push_back(Member{std::move(k), Value{}});
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& e) {
    if (result_) {
      // The top value was complete: whatever stopped the parser follows it.
      std::size_t at = scan_from_;
      while (at < text().size() && is_blank(text()[at])) ++at;
      fail_at(at, "trailing characters");
    } else {
      // `position` counts the bytes read, the offending one included.
      fail_at(position > 0 ? position - 1 : 0, short_reason(e.what()));
    }
    return false;
  }

  // `rest_read` makes sure every byte of the input is in the text.
  template <class ReadRest>
  Result<Value> finish(bool parsed, ReadRest&& rest_read) {
    if (error_) return fail(std::move(*error_));
    if (!parsed || !result_) {
      fail_at(read(), "syntax error");
      return fail(std::move(*error_));
    }
    // nlohmann takes a NUL byte for the end of the input; what follows it
    // must still be white space only.
    rest_read();
    std::size_t at = scan_from_;
    while (at < text().size() && is_blank(text()[at])) ++at;
    if (at < text().size()) {
      fail_at(at, "trailing characters");
      return fail(std::move(*error_));
    }
    return std::move(*result_);
  }

 private:
  std::string_view text() const { return *text_; }
  std::size_t read() const { return *read_to_; }

  // Between two events the lexer passes only white space, ',' and ':'.
  std::size_t skip_separators() const {
    std::size_t at = scan_from_;
    while (at < text().size() && (is_blank(text()[at]) || text()[at] == ',' || text()[at] == ':'))
      ++at;
    return at;
  }

  Position take_token(std::size_t start, std::size_t end) {
    scan_from_ = end;
    return position_of(start);
  }

  // Strings and literals end where the lexer stopped reading.
  Position token_end() { return take_token(skip_separators(), read()); }

  // The lexer reads one byte past a number, so its end is found in the text.
  Position number_end() {
    std::size_t start = skip_separators();
    return take_token(start, number_token_end(text(), start));
  }

  bool open(Kind kind) {
    std::size_t start = skip_separators();
    Position at = take_token(start, start + 1);
    if (stack_.size() >= kMaxDepth) {
      fail_at(start, "recursion limit exceeded");
      return false;
    }
    Value v;
    v.kind = kind;
    v.at = at;
    stack_.push_back(std::move(v));
    return true;
  }

  bool close() {
    scan_from_ = read();
    Value done = std::move(stack_.back());
    stack_.pop_back();
    return place(std::move(done));
  }

  bool add(Value v, Position at) {
    v.at = at;
    return place(std::move(v));
  }

  bool place(Value v) {
    if (stack_.empty()) {
      result_ = std::move(v);
      return true;
    }
    Value& parent = stack_.back();
    if (parent.kind == Kind::array) {
      parent.items.push_back(std::move(v));
    } else {
      parent.members.back().value = std::move(v);
    }
    return true;
  }

  void fail_at(std::size_t offset, std::string_view reason) {
    if (error_) return;
    Position p = position_of(offset);
    error_ = fmt::format("{} at line {}, column {}", reason, p.line, p.column);
  }

  // Offsets mostly grow, so lines are counted once from where the last call
  // stopped.
  Position position_of(std::size_t offset) {
    offset = std::min(offset, text().size());
    if (offset < counted_to_) {
      line_ = 1;
      line_start_ = 0;
      counted_to_ = 0;
    }
    while (counted_to_ < offset) {
      const void* nl = std::memchr(text().data() + counted_to_, '\n', offset - counted_to_);
      if (nl == nullptr) break;
      ++line_;
      line_start_ = static_cast<std::size_t>(static_cast<const char*>(nl) - text().data()) + 1;
      counted_to_ = line_start_;
    }
    counted_to_ = offset;
    return Position{line_, offset - line_start_ + 1};
  }

  const std::string_view* text_;
  const std::size_t* read_to_;
  std::size_t scan_from_ = 0;
  std::vector<Value> stack_;
  std::optional<Value> result_;
  std::optional<std::string> error_;
  std::size_t line_ = 1;
  std::size_t line_start_ = 0;
  std::size_t counted_to_ = 0;
};

}  // namespace

namespace detail {

Result<Value> parse_by_lexer(std::string_view text) {
  // nlohmann skips a byte order mark; the rules allow nothing but a value.
  if (text.starts_with("\xEF\xBB\xBF")) {
    return fail("expected a value, found a byte order mark at line 1, column 1");
  }
  std::size_t read_to = 0;
  TreeBuilder builder(&text, &read_to);
  CountingIterator first(text.data(), text.data(), &read_to);
  CountingIterator last(text.data(), text.data() + text.size(), &read_to);
  bool parsed =
      nlohmann::json::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json,
                                /*strict=*/true, /*ignore_comments=*/false);
  return builder.finish(parsed, [] {});
}

}  // namespace detail

Result<Value> parse_stream(const ChunkSource& next, bool* source_failed) {
  if (source_failed != nullptr) *source_failed = false;
  StreamText text;
  text.next = &next;
  TreeBuilder builder(&text.view, &text.read_to);
  Result<Value> out = [&]() -> Result<Value> {
    if (text.has(0) && text.has(2) && text.view.starts_with("\xEF\xBB\xBF")) {
      return fail("expected a value, found a byte order mark at line 1, column 1");
    }
    bool parsed = nlohmann::json::sax_parse(StreamIterator(&text), StreamIterator(), &builder,
                                            nlohmann::json::input_format_t::json,
                                            /*strict=*/true, /*ignore_comments=*/false);
    return builder.finish(parsed, [&] {
      while (text.has(text.bytes.size())) {
      }
    });
  }();
  // A failing source ends the text early; its own error says more than the
  // parser's "unexpected end of input".
  if (text.source_error) {
    if (source_failed != nullptr) *source_failed = true;
    return fail(std::move(*text.source_error));
  }
  return out;
}

}  // namespace wendivalo::base::json
