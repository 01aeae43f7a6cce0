#include "collector/engineer/notebook_view.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "base/json_writer.h"
#include "base/unicode.h"
#include "collector/engineer/notebook.h"
#include "collector/records/internal/json_values.h"
#include "collector/records/request_pieces.h"

namespace wendivalo::collector {
namespace json = base::json;
namespace {

using internal::Members;

// Characters, not bytes: the writer's output is valid UTF-8, so every byte
// that is not a continuation byte starts one.
std::size_t char_count(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

template <class T, class Write>
std::size_t written_chars(const T& item, Write write) {
  return char_count(json::write_compact(write(item, JsonForm::page)));
}

json::Value earlier_to_json(const std::string& line, JsonForm) {
  json::Value v;
  internal::set_text(v, line);
  return v;
}

template <class T, class Write>
json::Value list(const std::vector<T>& items, JsonForm form, Write write) {
  internal::Items out(items.size());
  for (const T& item : items) out.add() = write(item, form);
  return std::move(out).array();
}

// The compact text's length kept per list as items leave the view, so the
// cap is measured without writing the view again after every removal. The
// length of the whole is the lengths of its pieces: {"talk":[a,b],...}.
class ViewLength {
 public:
  explicit ViewLength(const NotebookView& v) {
    measure(talk_, v.talk, talk_item_to_json);
    measure(notes_, v.notes, note_view_to_json);
    measure(advice_, v.advice, advice_item_to_json);
    measure(earlier_, v.earlier, earlier_to_json);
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

  template <class T, class Write>
  static void measure(List& l, const std::vector<T>& items, Write write) {
    l.count = items.size();
    l.chars.reserve(items.size());
    for (const T& item : items) {
      l.chars.push_back(written_chars(item, write));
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

}  // namespace

std::uint32_t notebook_view_ago_s(double seconds) { return note_view_ago_s(0, seconds); }

std::vector<AdviceItem> collect_rounded_unless_named(std::vector<engine::HeardAdvice> advice,
                                                     const std::vector<TalkItem>& talk) {
  std::vector<std::string> heard;  // lower-cased once, not once per advice
  for (const TalkItem& item : talk) {
    if (item.heard) heard.push_back(base::to_lower(*item.heard));
  }
  std::vector<AdviceItem> out;
  out.reserve(advice.size());
  for (engine::HeardAdvice& a : advice) {
    const std::string lower = base::to_lower(a.text);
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
  Members m(3);
  m.unsigned_number("ago_s", item.ago_s);
  m.text("asked", item.asked);
  if (item.heard) {
    m.text("heard", *item.heard);
  } else {
    m.null("heard");
  }
  return std::move(m).object();
}

json::Value note_view_to_json(const NoteView& note, JsonForm form) {
  Members m(3);
  m.text("about", note.about);
  if (form == JsonForm::page) {
    m.text("text", note.text);
    m.unsigned_number("ago_s", note.ago_s);
  } else {
    m.unsigned_number("ago_s", note.ago_s);
    m.text("text", note.text);
  }
  return std::move(m).object();
}

json::Value advice_item_to_json(const AdviceItem& item, JsonForm) {
  Members m(2);
  m.unsigned_number("ago_s", item.ago_s);
  m.text("text", item.text);
  return std::move(m).object();
}

json::Value notebook_view_to_json(const NotebookView& v, JsonForm form) {
  Members m(4);
  const auto talk = [&] {
    if (!v.talk.empty()) m.put("talk", list(v.talk, form, talk_item_to_json));
  };
  const auto notes = [&] {
    if (!v.notes.empty()) m.put("notes", list(v.notes, form, note_view_to_json));
  };
  const auto advice = [&] {
    if (!v.advice.empty()) m.put("advice", list(v.advice, form, advice_item_to_json));
  };
  const auto earlier = [&] {
    if (!v.earlier.empty()) m.put("earlier", internal::texts(v.earlier));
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
  return std::move(m).object();
}

}  // namespace wendivalo::collector
