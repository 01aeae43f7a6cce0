// Whether one sentence of a new line gives advice the driver already heard:
// the same advice key within 180 s (600 s when it names a corner), or within
// 60 s a key that differs only in its digits ("brake 10 m later" after
// "brake 20 m later"). A heard line about another driver is no repeat.
//
//   AdviceRepeatContext context{...};  // made once per line
//   for each sentence: if (guard_advice_repeated(context, sentence)) drop it
#pragma once

#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/claims/near_repeat.h"
#include "engine/guard/review/said_line.h"
#include "engine/guard/text/advice_words.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// A heard line and the advice key of each of its sentences, made once and
// shared by the line's records.
struct HeardAdvice {
  std::string text;
  std::vector<std::string> keys;
};

// One sentence of a heard line: its advice key, when the line was said and
// the whole line. The texts are views into `heard` when it is set.
struct AdviceRecord {
  std::string_view key;
  double t_s = 0;
  std::string_view said_text;
  std::shared_ptr<const HeardAdvice> heard{};

  // The texts and the time, wherever they are held.
  bool operator==(const AdviceRecord& other) const {
    return key == other.key && t_s == other.t_s && said_text == other.said_text;
  }
};

// The surnames and the switches an advice key reads, made ready once for the
// records and the sentences of one line. Views into the surnames given.
struct AdviceKeyReady {
  ClauseKeyNames names;
  ClauseKeySwitches switches;
};
AdviceKeyReady advice_key_ready(std::span<const std::string> surnames);

// The name test of advice_repeat_name_news, answered for a record only when a
// sentence's key matches it: most records never need their heard line split,
// and most lines never need their own split for the names they hold.
struct AdviceNameNews {
  std::span<const AdviceRecord> records;
  std::string_view line;                       // borrowed until the first question
  std::span<const std::string_view> surnames;  // the same
  bool line_read = false;                      // `names` filled from the line
  NameNews names;
  std::vector<signed char> news;  // per record: -1 not asked yet, else 0 or 1
};
// The line and the surnames must outlive every question asked of `out`.
void advice_name_news_fill(AdviceNameNews& out, std::span<const AdviceRecord> records,
                           std::string_view line, std::span<const std::string_view> surnames);
// advice_repeat_name_news(records, line, surnames)[record].
bool advice_name_news_at(AdviceNameNews& news, std::size_t record);

// Made by the final check for one line; it borrows everything.
struct AdviceRepeatContext {
  bool skip = false;                           // a penalty-owed line while its stop-go switch is on
  bool answer = false;                         // an answer while answers may repeat advice
  std::span<const std::string_view> check_in;  // the language's lists
  std::span<const std::string_view> let_by;
  std::span<const std::string> surnames;  // lower case, the last word of each driver
  std::span<const AdviceRecord> records;  // advice_repeat_records of the said lines
  std::string_view line;                  // the whole new line
  const Facts& facts;
  double now_s = 0;
  std::span<const std::string> corner_words;  // lower case, at least four characters
  // Per record, whether its heard line lacks a driver `line` names
  // (advice_repeat_name_news); empty: worked out per record from the facts.
  std::span<const char> name_news{};
  // advice_key_ready(surnames); null: each key reads the surnames and switches.
  const AdviceKeyReady* key_ready = nullptr;
  // The name news asked per record as needed, from a caller that read
  // pe.name_news once for the line: set only when it was on. It wins over
  // `name_news`.
  AdviceNameNews* name_news_asked = nullptr;
};

// One record per sentence of each heard line, oldest first.
std::vector<AdviceRecord> advice_repeat_records(const std::deque<SaidLine>& said,
                                                std::span<const std::string> surnames);
std::vector<AdviceRecord> advice_repeat_records(const std::deque<SaidLine>& said,
                                                const AdviceKeyReady& ready);

// Per record, guard_text_names_differ(record.said_text, line, facts), worked
// out once for the line: `surnames` are the lower-cased surnames of `drivers`
// of two characters or more. The records of one heard line share the answer.
std::vector<char> advice_repeat_name_news(std::span<const AdviceRecord> records,
                                          std::string_view line,
                                          std::span<const std::string_view> surnames);

bool guard_advice_repeated(const AdviceRepeatContext& context, std::string_view sentence);

}  // namespace wendivalo::engine
