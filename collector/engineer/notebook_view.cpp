#include "collector/engineer/notebook_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/json_writer.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "collector/engineer/notebook.h"
#include "collector/records/internal/json_values.h"
#include "collector/records/request_pieces.h"

namespace wendivalo::collector {
namespace json = base::json;
namespace {

using internal::Members;

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Whether one of the eight bytes is below 0x20, the quote or the backslash:
// the bytes the writer escapes.
bool word_has_escape(std::uint64_t w) {
  const std::uint64_t quote = w ^ (kOnes * '"');
  const std::uint64_t backslash = w ^ (kOnes * '\\');
  return (((w - kOnes * 0x20) & ~w) | ((quote - kOnes) & ~quote) |
          ((backslash - kOnes) & ~backslash)) &
         kHighs;
}

// One byte's share of a JSON string's characters.
std::size_t byte_chars(unsigned char b) {
  if (b >= 0x20) return ((b & 0xC0) != 0x80) + (b == '"' || b == '\\');
  return b == '\n' || b == '\t' || b == '\r' || b == '\b' || b == '\f' ? 2 : 6;
}

// The characters (not bytes) of `s` written as a JSON string, quotes and
// escapes included, or none when `s` is not UTF-8. One pass checks and counts:
// eight bytes at a time past ASCII without escapes, then one sequence at a
// time, checked as base::utf8_valid checks it and counted as one character.
std::optional<std::size_t> valid_string_chars(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t size = s.size();
  std::size_t n = 2 + size;
  std::size_t i = 0;
  while (i < size) {
    if (i + 8 <= size) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      const std::uint64_t high = w & kHighs;
      if (!word_has_escape(w)) {
        if (high == 0) {
          i += 8;
          continue;
        }
        i += static_cast<std::size_t>(__builtin_ctzll(high)) / 8;  // to the first non-ASCII byte
      }
    }
    const unsigned char b = p[i];
    if (b < 0x80) {
      n += byte_chars(b) - 1;
      ++i;
      continue;
    }
    std::size_t len = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      return std::nullopt;
    }
    if (len > size - i || p[i + 1] < lo || p[i + 1] > hi) return std::nullopt;
    for (std::size_t k = 2; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return std::nullopt;
    }
    n -= len - 1;
    i += len;
  }
  return n;
}

// As the writer writes it: a text that is not UTF-8 goes out mended.
std::size_t string_chars(std::string_view s) {
  if (const auto n = valid_string_chars(s)) return *n;
  return *valid_string_chars(base::utf8_lossy(s));
}

std::size_t digits(std::uint32_t v) {
  std::size_t n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

// The lengths of each item's compact page form, the form the cap measures.
// {"ago_s":N,"asked":"..","heard":".."}
std::size_t item_chars(const TalkItem& item) {
  return 9 + digits(item.ago_s) + 9 + string_chars(item.asked) + 9 +
         (item.heard ? string_chars(*item.heard) : 4) + 1;
}
// {"about":"..","text":"..","ago_s":N}
std::size_t item_chars(const NoteView& note) {
  return 9 + string_chars(note.about) + 8 + string_chars(note.text) + 9 + digits(note.ago_s) + 1;
}
// {"ago_s":N,"text":".."}
std::size_t item_chars(const AdviceItem& item) {
  return 9 + digits(item.ago_s) + 8 + string_chars(item.text) + 1;
}
std::size_t item_chars(const std::string& line) { return string_chars(line); }

template <class T, class Write>
json::Value list(const std::vector<T>& items, JsonForm form, Write write) {
  json::Value out;
  internal::Items adder(out, items.size());
  for (const T& item : items) adder.add() = write(item, form);
  return out;
}

// The compact text's length kept per list as items leave the view, so the
// cap is measured without writing the view, and again after every removal.
// The length of the whole is the lengths of its pieces: {"talk":[a,b],...}.
class ViewLength {
 public:
  explicit ViewLength(const NotebookView& v) {
    measure(talk_, v.talk);
    measure(notes_, v.notes);
    measure(advice_, v.advice);
    measure(earlier_, v.earlier);
  }

  std::size_t chars() const {
    std::size_t total = 2;  // {}
    std::size_t lists = 0;
    for (const List* l : {&talk_, &notes_, &advice_, &earlier_}) {
      if (l->count == 0) continue;
      // "key":[ ... ] with a comma between items
      total += l->key_chars + 3 + 2 + l->item_chars + (l->count - 1);
      ++lists;
    }
    return total + (lists > 0 ? lists - 1 : 0);
  }

  // Takes the first item of the list out of the view and the length.
  template <class T>
  void drop_front(std::vector<T>& items) {
    List& l = list_of(items);
    l.item_chars -= l.chars.front();
    l.chars.erase(l.chars.begin());
    --l.count;
    items.erase(items.begin());
  }

 private:
  struct List {
    std::size_t key_chars = 0;
    std::size_t count = 0;
    std::size_t item_chars = 0;
    std::vector<std::size_t> chars;
  };

  template <class T>
  static void measure(List& l, const std::vector<T>& items) {
    l.count = items.size();
    l.chars.reserve(items.size());
    for (const T& item : items) {
      l.chars.push_back(item_chars(item));
      l.item_chars += l.chars.back();
    }
  }

  List& list_of(std::vector<TalkItem>&) { return talk_; }
  List& list_of(std::vector<NoteView>&) { return notes_; }
  List& list_of(std::vector<AdviceItem>&) { return advice_; }
  List& list_of(std::vector<std::string>&) { return earlier_; }

  List talk_{4, 0, 0, {}};
  List notes_{5, 0, 0, {}};
  List advice_{6, 0, 0, {}};
  List earlier_{7, 0, 0, {}};
};

// The least useful item goes first: the oldest questions while three or
// more stand, then advice, earlier lines, notes, the last questions.
bool drop_one(NotebookView& v, ViewLength& length) {
  if (v.talk.size() >= 3) {
    length.drop_front(v.talk);
  } else if (!v.advice.empty()) {
    length.drop_front(v.advice);
  } else if (!v.earlier.empty()) {
    length.drop_front(v.earlier);
  } else if (!v.notes.empty()) {
    length.drop_front(v.notes);
  } else if (!v.talk.empty()) {
    length.drop_front(v.talk);
  } else {
    return false;
  }
  return true;
}

// The full lower-case mapping of `text`. Texts of the first 256 code points
// only (English and Portuguese) map one character to one: A-Z and U+00C0 to
// U+00DE but U+00D7 move up by 0x20, everything else stays. Any other text
// goes to the Unicode tables.
std::string lower_for_match(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (b < 0x80) {
      if (b >= 'A' && b <= 'Z') out[i] = static_cast<char>(b + 0x20);
      continue;
    }
    const auto next = i + 1 < out.size() ? static_cast<unsigned char>(out[i + 1]) : 0;
    if ((b != 0xC2 && b != 0xC3) || (next & 0xC0) != 0x80) return base::to_lower(text);
    if (b == 0xC3 && next <= 0x9E && next != 0x97) out[i + 1] = static_cast<char>(next + 0x20);
    ++i;
  }
  return out;
}

}  // namespace

std::uint32_t notebook_view_ago_s(double seconds) { return note_view_ago_s(0, seconds); }

std::vector<AdviceItem> collect_rounded_unless_named(std::vector<engine::HeardAdvice> advice,
                                                     const std::vector<TalkItem>& talk) {
  std::vector<std::string> heard;  // lower-cased once, not once per advice
  for (const TalkItem& item : talk) {
    if (item.heard) heard.push_back(lower_for_match(*item.heard));
  }
  std::vector<AdviceItem> out;
  out.reserve(advice.size());
  for (engine::HeardAdvice& a : advice) {
    const std::string lower = lower_for_match(a.text);
    const bool named = std::any_of(heard.begin(), heard.end(), [&](const std::string& h) {
      return h.find(lower) != std::string::npos;
    });
    if (!named) out.push_back(AdviceItem{notebook_view_ago_s(a.ago_s), std::move(a.text)});
  }
  return out;
}

std::optional<NotebookView> notebook_view(Notebook& book, double t,
                                          std::vector<engine::HeardAdvice> advice) {
  // Not a change to save: the notes would expire again when read back.
  std::erase_if(book.notes, [t](const Kept& k) { return !(k.until > t); });

  NotebookView v;
  v.talk.reserve(book.talk.size());
  for (const Asked& a : book.talk) {
    std::optional<std::string> heard = a.heard;
    if (!heard && t - a.t > kTalkJoinS) heard.emplace();  // asked, and nothing came back
    v.talk.push_back(TalkItem{notebook_view_ago_s(t - a.t), a.question, std::move(heard)});
  }
  v.advice = collect_rounded_unless_named(std::move(advice), v.talk);
  if (v.advice.size() > kNotebookViewAdviceMost) {
    v.advice.erase(v.advice.begin(),
                   v.advice.end() - static_cast<std::ptrdiff_t>(kNotebookViewAdviceMost));
  }
  v.notes.reserve(book.notes.size());
  for (const Kept& k : book.notes) {
    v.notes.push_back(NoteView{k.note.about, k.note.text, notebook_view_ago_s(t - k.t)});
  }
  v.earlier = book.earlier;

  ViewLength length(v);
  while (length.chars() > kNotebookViewMostChars && drop_one(v, length)) {
  }
  if (v.talk.empty() && v.notes.empty() && v.advice.empty() && v.earlier.empty()) {
    return std::nullopt;
  }
  return v;
}

json::Value talk_item_to_json(const TalkItem& item, JsonForm) {
  json::Value out;
  Members m(out, 3);
  m.unsigned_number("ago_s", item.ago_s);
  m.text("asked", item.asked);
  if (item.heard) {
    m.text("heard", *item.heard);
  } else {
    m.null("heard");
  }
  return out;
}

json::Value note_view_to_json(const NoteView& note, JsonForm form) {
  json::Value out;
  Members m(out, 3);
  m.text("about", note.about);
  if (form == JsonForm::page) {
    m.text("text", note.text);
    m.unsigned_number("ago_s", note.ago_s);
  } else {
    m.unsigned_number("ago_s", note.ago_s);
    m.text("text", note.text);
  }
  return out;
}

json::Value advice_item_to_json(const AdviceItem& item, JsonForm) {
  json::Value out;
  Members m(out, 2);
  m.unsigned_number("ago_s", item.ago_s);
  m.text("text", item.text);
  return out;
}

json::Value notebook_view_to_json(const NotebookView& v, JsonForm form) {
  json::Value out;
  Members m(out, 4);
  const auto talk = [&] {
    if (!v.talk.empty()) m.value("talk") = list(v.talk, form, talk_item_to_json);
  };
  const auto notes = [&] {
    if (!v.notes.empty()) m.value("notes") = list(v.notes, form, note_view_to_json);
  };
  const auto advice = [&] {
    if (!v.advice.empty()) m.value("advice") = list(v.advice, form, advice_item_to_json);
  };
  const auto earlier = [&] {
    if (!v.earlier.empty()) internal::set_texts(m.value("earlier"), v.earlier);
  };
  if (form == JsonForm::page) {
    talk();
    notes();
    advice();
    earlier();
  } else {
    advice();
    earlier();
    notes();
    talk();
  }
  return out;
}

}  // namespace wendivalo::collector
