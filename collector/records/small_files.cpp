/*
 * Reads and writes the small JSON texts in two ways. Sample rows bypass the JSON tree: a scanner
 * walks the text once with a cursor and keeps the first error it meets, and a writer formats rows
 * into one reused buffer and hands it to a sink in pieces. Metadata, driver names and generic
 * values go through a parsed tree, which is normalised where object keys are handed out. The
 * scanner accepts numbers only, so the writer puts zero in place of a value that is not finite.
 */
#include "collector/records/small_files.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "base/json_writer.h"
#include "base/utf.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads samples.json straight from its text: the shape is fixed (arrays three
// deep, numbers at the bottom), so anything but '[', ']', ',', white space and
// numbers is an error and no tree is needed.
class SamplesScanner {
 public:
  explicit SamplesScanner(std::string_view text) : text_(text) {}

  base::Result<SessionSamples> read() {
    SessionSamples out;
    if (!open_array("an array of attempts")) return failure();
    if (!close_or_first()) {
      do {
        engine::SampleRows rows;
        if (!read_attempt(rows)) return failure();
        out.push_back(std::move(rows));
      } while (next_item());
    }
    // next_item is false both at `]` and on an error. For `[[]` it stops at the end of the text,
    // where the check for trailing characters would find nothing, so the kept error has to be
    // tested first.
    if (error_) return failure();
    skip_blanks();
    if (at_ < text_.size()) {
      fail_here("trailing characters");
      return failure();
    }
    return out;
  }

 private:
  bool read_attempt(engine::SampleRows& rows) {
    if (!open_array("an array of sample rows")) return false;
    if (close_or_first()) return true;
    do {
      engine::TrackerSample row{};
      if (!read_row(row)) return false;
      rows.push_back(row);
    } while (next_item());
    return !error_;
  }

  bool read_row(engine::TrackerSample& row) {
    skip_blanks();
    const std::size_t row_start = at_;
    if (!open_array("a row of 11 numbers")) return false;
    std::size_t n = 0;
    if (!close_or_first()) {
      do {
        float extra = 0;  // past the 11th, read only to count them
        // The twelfth and later numbers go to extra, so nothing is written past the row while the
        // count goes on.
        if (!read_number(n < row.size() ? row[n] : extra)) return false;
        ++n;
      } while (next_item());
      if (error_) return false;
    }
    if (n == row.size()) return true;
    at_ = row_start;
    fail_here(fmt::format("invalid length {}, expected a row of 11 numbers", n));
    return false;
  }

  bool open_array(std::string_view what) {
    skip_blanks();
    if (at_ < text_.size() && text_[at_] == '[') {
      ++at_;
      return true;
    }
    return wrong_token(what);
  }

  // After '[': true when the array closes at once; otherwise positioned at
  // its first item.
  bool close_or_first() {
    skip_blanks();
    if (at_ < text_.size() && text_[at_] == ']') {
      ++at_;
      return true;
    }
    return false;
  }

  // After an item: true when a ',' introduces another, false at ']' (or on
  // an error, which is kept).
  bool next_item() {
    skip_blanks();
    if (at_ < text_.size() && text_[at_] == ',') {
      // An item must follow a comma, but that is left to its reader: `[[[1,]` fails in read_number
      // with "expected a number, found `]`".
      ++at_;
      return true;
    }
    if (at_ < text_.size() && text_[at_] == ']') {
      ++at_;
      return false;
    }
    if (at_ >= text_.size()) {
      fail_here("EOF while parsing a list");
    } else {
      fail_here("expected `,` or `]`");
    }
    return false;
  }

  // Checks JSON's number grammar by hand before converting, because from_chars would also take
  // forms such as `inf` or `5.`. out is set only on success.
  bool read_number(float& out) {
    skip_blanks();
    std::size_t start = at_;
    std::size_t i = at_;
    auto digits = [&] {
      std::size_t from = i;
      while (i < text_.size() && is_digit(text_[i])) ++i;
      return i > from;
    };
    if (i < text_.size() && text_[i] == '-') ++i;
    if (i < text_.size() && text_[i] == '0') {
      ++i;
    } else if (!digits()) {
      return wrong_token("a number");
    }
    bool exponent_negative = false;
    if (i < text_.size() && text_[i] == '.') {
      ++i;
      if (!digits()) return syntax_error(i);
    }
    if (i < text_.size() && (text_[i] == 'e' || text_[i] == 'E')) {
      ++i;
      if (i < text_.size() && (text_[i] == '+' || text_[i] == '-'))
        exponent_negative = text_[i++] == '-';
      if (!digits()) return syntax_error(i);
    }
    // Straight to float: one correct rounding, and overflow is seen as such.
    float f = 0;
    auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + i, f);
    if (ec == std::errc::result_out_of_range && too_small(start, i, exponent_negative)) {
      // from_chars leaves f alone when the value is out of range, so the zero is chosen here with
      // the text's sign: -1e-50 gives -0.0.
      f = text_[start] == '-' ? -0.0f : 0.0f;  // any JSON reader takes it as zero
    } else if (ec != std::errc() || end != text_.data() + i || !std::isfinite(f)) {
      fail_here(fmt::format("invalid value: `{}`, expected a 32-bit float",
                            text_.substr(start, i - start)));
      return false;
    }
    out = f;
    at_ = i;
    return true;
  }

  // Out of a float's range on the small side (1e-50), not the large (1e50).
  bool too_small(std::size_t start, std::size_t end, bool exponent_negative) const {
    double d = 0;
    auto [stop, ec] = std::from_chars(text_.data() + start, text_.data() + end, d);
    // A number outside a float's range is either far below 1 or far above it, so 1 separates the
    // two sides.
    if (ec == std::errc()) return std::fabs(d) < 1;
    // 1e-400 has a negative exponent and counts as zero; 1e400 is refused.
    return exponent_negative;  // beyond a double too: the exponent tells
  }

  bool syntax_error(std::size_t i) {
    // fail_here takes the position from at_, so the cursor moves first: for `1.x` the error points
    // at the x.
    at_ = i;
    fail_here(at_ < text_.size() ? "invalid number" : "EOF while parsing a value");
    return false;
  }

  // What stands at the cursor, named as the typed readers name it.
  bool wrong_token(std::string_view expected) {
    if (at_ >= text_.size()) {
      fail_here("EOF while parsing a value");
      return false;
    }
    std::string_view found;
    switch (text_[at_]) {
      case '{':
        found = "object";
        break;
      case '[':
        found = "array";
        break;
      case '"':
        found = "string";
        break;
      case 'n':
        found = "null";
        break;
      case 't':
      case 'f':
        found = "boolean";
        break;
      case ']':
        fail_here(fmt::format("expected {}, found `]`", expected));
        return false;
      default:
        if (text_[at_] == '-' || is_digit(text_[at_])) {
          found = "number";
        } else {
          fail_here("expected value");
          return false;
        }
    }
    fail_here(fmt::format("invalid type: {}, expected {}", found, expected));
    return false;
  }

  void skip_blanks() {
    while (at_ < text_.size() && is_blank(text_[at_])) ++at_;
  }

  void fail_here(std::string reason) {
    if (error_) return;
    std::size_t line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < at_ && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        line_start = i + 1;
      }
    }
    error_ = fmt::format("{} at line {}, column {}", reason, line, at_ - line_start + 1);
  }

  base::Failure failure() {
    return base::fail(error_ ? *error_ : "syntax error at line 1, column 1");
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::optional<std::string> error_;
};

}  // namespace

void sample_number_append(std::string& out, float f) {
  char buf[32];
  // The shortest form of a float takes about fifteen characters at most, so the buffer cannot run
  // out and ec is not looked at.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  std::string_view text(buf, static_cast<std::size_t>(end - buf));
  out += text;
  // A text with an exponent is already a float, and `1e+20.0` would not be JSON. The caller must
  // pass a finite value, since `inf` would get the suffix too.
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void sample_row_append(std::string& out, const engine::TrackerSample& row, NotFinite gap) {
  out += '[';
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) out += ',';
    if (std::isfinite(row[i])) {
      sample_number_append(out, row[i]);
    } else if (gap == NotFinite::zero) {
      sample_number_append(out, 0);
    } else {
      out += "null";
    }
  }
  out += ']';
}

base::Result<MetaJson> meta_json_read(std::string_view bytes) {
  auto doc = json::parse(bytes);
  if (!doc) return base::fail(doc.error());
  if (doc->kind != json::Kind::object) return base::fail(json::invalid_type(*doc, "an object"));
  json::Value value = json::generic(std::move(*doc));
  MetaJson out;
  // emplace would keep the first of two equal keys, but generic has already reduced them to the
  // later one.
  for (json::Member& m : value.members) out.emplace(std::move(m.key), std::move(m.value));
  return out;
}

std::optional<std::uint64_t> meta_started_unix(const MetaJson& meta) {
  auto it = meta.find("started_unix");
  if (it == meta.end() || it->second.kind != json::Kind::unsigned_integer) return std::nullopt;
  return it->second.unsigned_integer;
}

std::optional<std::string> meta_collector_version(const MetaJson& meta) {
  auto it = meta.find("collector_version");
  if (it == meta.end() || it->second.kind != json::Kind::string) return std::nullopt;
  return it->second.text;
}

base::Result<SessionSamples> samples_json_read(std::string_view bytes) {
  return SamplesScanner(bytes).read();
}

bool samples_json_write(const SessionSamples& samples,
                        const std::function<bool(std::string_view)>& sink) {
  // Tested after each row, so a piece may pass 64 KB by about a row; the 512 spare bytes take that
  // without a new allocation.
  constexpr std::size_t kPiece = 64 * 1024;
  std::string out;
  out.reserve(kPiece + 512);
  out += '[';
  for (std::size_t a = 0; a < samples.size(); ++a) {
    if (a > 0) out += ',';
    out += '[';
    bool first = true;
    for (const engine::TrackerSample& row : samples[a]) {
      if (!first) out += ',';
      first = false;
      sample_row_append(out, row, NotFinite::zero);
      if (out.size() >= kPiece) {
        // clear keeps the memory for the next rows, so the sink must be done with the view when it
        // returns.
        if (!sink(out)) return false;
        out.clear();
      }
    }
    out += ']';
  }
  out += ']';
  // The last piece goes out whatever its size, so a sink that refuses nothing is called at least
  // once: no attempts give `[]`.
  return sink(out);
}

std::string samples_to_json(const SessionSamples& samples) {
  std::string out;
  samples_json_write(samples, [&out](std::string_view piece) {
    out += piece;
    return true;
  });
  return out;
}

base::Result<std::vector<std::string>> dirty_drivers_json_read(std::string_view bytes) {
  auto doc = json::parse(bytes);
  if (!doc) return base::fail(doc.error());
  return json::read_texts(*doc);
}

std::string dirty_drivers_to_json(const std::vector<std::string>& names) {
  std::vector<json::Value> items;
  items.reserve(names.size());
  for (const std::string& name : names) items.push_back(json::make_text(base::utf8_lossy(name)));
  return json::write_indented(json::make_array(std::move(items)));
}

base::Result<json::Value> json_text_to_value(std::string_view bytes) {
  auto doc = json::parse(bytes);
  if (!doc) return base::fail(doc.error());
  return json::generic(std::move(*doc));
}

// Gives the same normalised form as json_text_to_value, but takes its bytes from the stream.
base::Result<json::Value> json_value_from_reply(ReplyStream& reply) {
  auto doc = reply_read_value(reply);
  if (!doc) return base::fail(doc.error());
  return json::generic(std::move(*doc));
}

}  // namespace wendivalo::collector
