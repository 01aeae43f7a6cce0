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

template <class T, class Write>
json::Value list(const std::vector<T>& items, JsonForm form, Write write) {
  json::Value out;
  internal::Items adder(out, items.size());
  for (const T& item : items) adder.add() = write(item, form);
  return out;
}

// One list of the view while the cap trims it: the lengths of its items'
// compact page forms, measured once; items leave from the front.
struct Trimmed {
  std::size_t key_chars = 0;
  std::size_t first = 0;
  std::vector<std::size_t> chars;
  std::size_t item_chars = 0;  // of the items from `first` on

  std::size_t count() const { return chars.size() - first; }
  void add(std::size_t n) {
    chars.push_back(n);
    item_chars += n;
  }
  void drop_front() { item_chars -= chars[first++]; }
};

// The length of the whole is the lengths of its pieces: {"talk":[a,b],...}.
std::size_t view_chars(const Trimmed* const (&lists)[4]) {
  std::size_t total = 2;  // {}
  std::size_t shown = 0;
  for (const Trimmed* l : lists) {
    if (l->count() == 0) continue;
    // "key":[ ... ] with a comma between items
    total += l->key_chars + 3 + 2 + l->item_chars + (l->count() - 1);
    ++shown;
  }
  return total + (shown > 0 ? shown - 1 : 0);
}

// Appends the full lower-case mapping of `text` to `out`. Texts of the first
// 256 code points only (English and Portuguese) map one character to one: A-Z
// and U+00C0 to U+00DE but U+00D7 move up by 0x20, everything else stays; eight
// ASCII bytes at a time. Any other text goes to the Unicode tables.
void append_lower_for_match(std::string_view text, std::string& out) {
  const std::size_t start = out.size();
  out.append(text);
  char* p = out.data() + start;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    if (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      if ((w & kHighs) == 0) {
        // 0x80 in each byte from 'A' to 'Z', moved down to 0x20
        const std::uint64_t from_a = w + kOnes * (0x80 - 'A');
        const std::uint64_t past_z = w + kOnes * (0x80 - 'Z' - 1);
        w |= ((from_a & ~past_z) & kHighs) >> 2;
        std::memcpy(p + i, &w, 8);
        i += 8;
        continue;
      }
    }
    const auto b = static_cast<unsigned char>(p[i]);
    if (b < 0x80) {
      if (b >= 'A' && b <= 'Z') p[i] = static_cast<char>(b + 0x20);
      ++i;
      continue;
    }
    const auto next = i + 1 < n ? static_cast<unsigned char>(p[i + 1]) : 0;
    if ((b != 0xC2 && b != 0xC3) || (next & 0xC0) != 0x80) {
      out.resize(start);
      out += base::to_lower(text);
      return;
    }
    if (b == 0xC3 && next <= 0x9E && next != 0x97) p[i + 1] = static_cast<char>(next + 0x20);
    i += 2;
  }
}

// The heard answers, lower-cased once into one buffer, not once per advice.
struct HeardLower {
  std::string text;
  std::vector<std::pair<std::size_t, std::size_t>> pieces;  // offset, size

  void add(std::string_view heard) {
    const std::size_t at = text.size();
    append_lower_for_match(heard, text);
    pieces.emplace_back(at, text.size() - at);
  }

  // Whether the lower-cased `lower` occurs inside one of them.
  bool names(std::string_view lower) const {
    const std::string_view all = text;
    return std::any_of(pieces.begin(), pieces.end(), [&](const auto& piece) {
      return all.substr(piece.first, piece.second).find(lower) != std::string_view::npos;
    });
  }
};

// The advice not named in `heard`, at most the last `most`, ages rounded.
std::vector<AdviceItem> advice_unless_named(std::vector<engine::HeardAdvice>& advice,
                                            const HeardLower& heard, std::size_t most) {
  std::vector<bool> named(advice.size());
  std::size_t kept = 0;
  std::string lower;
  for (std::size_t i = 0; i < advice.size(); ++i) {
    lower.clear();
    append_lower_for_match(advice[i].text, lower);
    named[i] = heard.names(lower);
    kept += !named[i];
  }
  std::vector<AdviceItem> out;
  out.reserve(std::min(kept, most));
  for (std::size_t i = 0; i < advice.size(); ++i) {
    if (named[i]) continue;
    if (kept-- > most) continue;  // older than the last `most`
    out.push_back(AdviceItem{notebook_view_ago_s(advice[i].ago_s), std::move(advice[i].text)});
  }
  return out;
}

// {"ago_s":N,"asked":"..","heard":".."}
std::size_t talk_chars(std::uint32_t ago_s, std::string_view asked,
                       const std::optional<std::string_view>& heard) {
  return 9 + digits(ago_s) + 9 + string_chars(asked) + 9 + (heard ? string_chars(*heard) : 4) + 1;
}
// {"about":"..","text":"..","ago_s":N}
std::size_t note_chars(const Note& note, std::uint32_t ago_s) {
  return 9 + string_chars(note.about) + 8 + string_chars(note.text) + 9 + digits(ago_s) + 1;
}
// {"ago_s":N,"text":".."}
std::size_t advice_chars(const AdviceItem& item) {
  return 9 + digits(item.ago_s) + 8 + string_chars(item.text) + 1;
}

}  // namespace

std::uint32_t notebook_view_ago_s(double seconds) { return note_view_ago_s(0, seconds); }

std::vector<AdviceItem> collect_rounded_unless_named(std::vector<engine::HeardAdvice> advice,
                                                     const std::vector<TalkItem>& talk) {
  HeardLower heard;
  for (const TalkItem& item : talk) {
    if (item.heard) heard.add(*item.heard);
  }
  return advice_unless_named(advice, heard, advice.size());
}

std::optional<NotebookView> notebook_view(Notebook& book, double t,
                                          std::vector<engine::HeardAdvice> advice) {
  // Not a change to save: the notes would expire again when read back.
  std::erase_if(book.notes, [t](const Kept& k) { return !(k.until > t); });

  // The talk as the view gives it, held as views into the book until the cap
  // has trimmed it; only what is left is copied.
  struct TalkRef {
    std::uint32_t ago_s = 0;
    std::string_view asked;
    std::optional<std::string_view> heard;
  };
  std::vector<TalkRef> talk;
  talk.reserve(book.talk.size());
  HeardLower heard;
  for (const Asked& a : book.talk) {
    std::optional<std::string_view> said;
    if (a.heard) {
      said = *a.heard;
      heard.add(*a.heard);
    } else if (t - a.t > kTalkJoinS) {
      said.emplace();  // asked, and nothing came back
      heard.add("");
    }
    talk.push_back(TalkRef{notebook_view_ago_s(t - a.t), a.question, said});
  }

  NotebookView v;
  v.advice = advice_unless_named(advice, heard, kNotebookViewAdviceMost);

  Trimmed talk_len{4, 0, {}, 0};
  Trimmed notes_len{5, 0, {}, 0};
  Trimmed advice_len{6, 0, {}, 0};
  Trimmed earlier_len{7, 0, {}, 0};
  talk_len.chars.reserve(talk.size());
  for (const TalkRef& r : talk) talk_len.add(talk_chars(r.ago_s, r.asked, r.heard));
  std::vector<std::uint32_t> note_ages;
  note_ages.reserve(book.notes.size());
  notes_len.chars.reserve(book.notes.size());
  for (const Kept& k : book.notes) {
    note_ages.push_back(notebook_view_ago_s(t - k.t));
    notes_len.add(note_chars(k.note, note_ages.back()));
  }
  advice_len.chars.reserve(v.advice.size());
  for (const AdviceItem& a : v.advice) advice_len.add(advice_chars(a));
  earlier_len.chars.reserve(book.earlier.size());
  for (const std::string& line : book.earlier) earlier_len.add(string_chars(line));

  // The least useful item goes first: the oldest questions while three or
  // more stand, then advice, earlier lines, notes, the last questions.
  const Trimmed* const lists[4] = {&talk_len, &notes_len, &advice_len, &earlier_len};
  while (view_chars(lists) > kNotebookViewMostChars) {
    if (talk_len.count() >= 3) {
      talk_len.drop_front();
    } else if (advice_len.count() > 0) {
      advice_len.drop_front();
    } else if (earlier_len.count() > 0) {
      earlier_len.drop_front();
    } else if (notes_len.count() > 0) {
      notes_len.drop_front();
    } else if (talk_len.count() > 0) {
      talk_len.drop_front();
    } else {
      break;
    }
  }
  if (talk_len.count() + notes_len.count() + advice_len.count() + earlier_len.count() == 0) {
    return std::nullopt;
  }

  v.talk.reserve(talk_len.count());
  for (std::size_t i = talk_len.first; i < talk.size(); ++i) {
    const TalkRef& r = talk[i];
    TalkItem& item = v.talk.emplace_back();
    item.ago_s = r.ago_s;
    item.asked = r.asked;
    if (r.heard) item.heard.emplace(*r.heard);
  }
  v.notes.reserve(notes_len.count());
  for (std::size_t i = notes_len.first; i < book.notes.size(); ++i) {
    const Note& n = book.notes[i].note;
    v.notes.push_back(NoteView{n.about, n.text, note_ages[i]});
  }
  v.advice.erase(v.advice.begin(),
                 v.advice.begin() + static_cast<std::ptrdiff_t>(advice_len.first));
  v.earlier.assign(book.earlier.begin() + static_cast<std::ptrdiff_t>(earlier_len.first),
                   book.earlier.end());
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
