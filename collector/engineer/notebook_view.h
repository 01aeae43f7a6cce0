// The short form of the notebook that goes with every server call of the
// engineer: the driver's last questions with the answers he heard, the notes
// not yet expired, the advice he heard recently and not inside an answer, and
// the lines of earlier sessions. Ages are whole seconds before now; the whole
// is capped at 1,100 characters of JSON.
//
//   auto heard = answer_heard_advice(state.guard, now, 120, 600, facts);
//   if (auto view = notebook_view(state.notebook, now, std::move(heard))) {
//     call.notebook = notebook_view_to_json(*view, JsonForm::server);
//   }
//
// The page form keeps each record's declared order ("talk", "notes",
// "advice", "earlier"; a note as "about", "text", "ago_s"); the server form
// carries the same keys and values in byte order ("advice", "earlier",
// "notes", "talk"; a note as "about", "ago_s", "text"), as request bodies do.
// A list that is empty is left out; a talk item's missing "heard" is null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "collector/records/json_form.h"
#include "collector/records/notebook_json.h"
#include "engine/guard/answers/heard_advice.h"

namespace wendivalo::collector {

inline constexpr std::size_t kNotebookViewMostChars = 1100;
inline constexpr std::size_t kNotebookViewAdviceMost = 6;

struct TalkItem {
  std::uint32_t ago_s = 0;
  std::string asked;
  // The answer as heard; "" when none came within 20 s; none until then.
  std::optional<std::string> heard;

  bool operator==(const TalkItem&) const = default;
};

struct NoteView {
  std::string about;
  std::string text;
  std::uint32_t ago_s = 0;  // since the note was kept

  bool operator==(const NoteView&) const = default;
};

struct AdviceItem {
  std::uint32_t ago_s = 0;
  std::string text;

  bool operator==(const AdviceItem&) const = default;
};

struct NotebookView {
  std::vector<TalkItem> talk;        // oldest first
  std::vector<NoteView> notes;       // oldest first
  std::vector<AdviceItem> advice;    // in the order given, at most six
  std::vector<std::string> earlier;  // oldest first

  bool operator==(const NotebookView&) const = default;
};

// Seconds as a view's age: rounded (halves away from zero), never below 0,
// at most the largest 32-bit value; NaN gives 0.
std::uint32_t notebook_view_ago_s(double seconds);

// The advice the driver heard, without the entries whose text (lower-cased,
// full Unicode mapping) occurs inside the lower-cased `heard` of a talk item;
// an empty text thus goes as soon as one item has a `heard`. Order kept.
std::vector<AdviceItem> collect_rounded_unless_named(std::vector<engine::HeardAdvice> advice,
                                                     const std::vector<TalkItem>& talk);

// The view at engineer time `t`, or none when it comes out empty. Removes
// the notes whose `until` is not later than `t` from the book, without setting
// `dirty`. Over 1,100 characters, items go in this order until it fits: the
// oldest talk items down to two, then the oldest advice, earlier lines and
// notes, then the last talk items.
std::optional<NotebookView> notebook_view(Notebook& book, double t,
                                          std::vector<engine::HeardAdvice> advice);

// {"ago_s", "asked", "heard"} in both forms.
base::json::Value talk_item_to_json(const TalkItem& item, JsonForm form);
// {"about", "text", "ago_s"} for the pages, {"about", "ago_s", "text"} for the server.
base::json::Value note_view_to_json(const NoteView& note, JsonForm form);
// {"ago_s", "text"} in both forms.
base::json::Value advice_item_to_json(const AdviceItem& item, JsonForm form);
base::json::Value notebook_view_to_json(const NotebookView& view, JsonForm form);

}  // namespace wendivalo::collector
