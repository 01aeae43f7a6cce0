#include "engine/guard/claims/advice_repeat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/sentences.h"

namespace wendivalo::engine {
namespace {

constexpr double kRepeatNow = 2000;

struct Fixture {
  Facts facts{{"drivers", "Ana Souza\nBo Lima"}};
  std::vector<std::string> surnames{"souza", "lima"};
  std::vector<std::string> corners{"chicane", "eau rouge"};
  std::vector<AdviceRecord> records;

  void said(double age_s, std::string text) {
    const std::deque<SaidLine> lines{{kRepeatNow - age_s, std::move(text)}};
    for (AdviceRecord& record : advice_repeat_records(lines, surnames))
      records.push_back(std::move(record));
  }

  // With `once`, the name news and the keys' names and switches are made
  // ready once for the line, as the final check does; without, each record
  // reads the facts and each key the surnames.
  bool repeated(std::string_view sentence, bool skip = false, bool answer = false,
                bool once = false) const {
    const PhraseBook& book = phrase_book_for(false);
    const std::vector<std::string_view> named_surnames(surnames.begin(), surnames.end());
    const std::vector<char> news =
        once ? advice_repeat_name_news(records, sentence, named_surnames) : std::vector<char>{};
    const AdviceKeyReady ready = advice_key_ready(surnames);
    const AdviceRepeatContext context{skip,       answer,  book.check_in, book.let_by,
                                      surnames,   records, sentence,      facts,
                                      kRepeatNow, corners, news,          once ? &ready : nullptr};
    return guard_advice_repeated(context, sentence);
  }

  // As the final check asks with pe.name_news on: the name news asked of a
  // record only when its key matches.
  bool repeated_asked(std::string_view sentence) const {
    const PhraseBook& book = phrase_book_for(false);
    const std::vector<std::string_view> named_surnames(surnames.begin(), surnames.end());
    AdviceNameNews news;
    advice_name_news_fill(news, records, sentence, named_surnames);
    const AdviceKeyReady ready = advice_key_ready(surnames);
    AdviceRepeatContext context{false,    false, book.check_in, book.let_by, surnames, records,
                                sentence, facts, kRepeatNow,    corners,     {},       &ready};
    context.name_news_asked = &news;
    return guard_advice_repeated(context, sentence);
  }
};

TEST(advice_repeat_records, one_record_per_sentence_of_each_heard_line) {
  Fixture f;
  f.said(30, "Brake later into turn one. Souza is closing!");
  ASSERT_EQ(f.records.size(), 2u);
  EXPECT_EQ(f.records[0], (AdviceRecord{"brake later into turn one", kRepeatNow - 30,
                                        "Brake later into turn one. Souza is closing!"}));
  EXPECT_EQ(f.records[1].key, "is closing");
}

// A record views texts it shares: it stays whole after the heard lines go
// and the keys kept on the thread are made again for other names.
TEST(advice_repeat_records, a_record_outlives_the_lines_and_the_kept_keys) {
  std::vector<AdviceRecord> records;
  {
    const std::deque<SaidLine> lines{{100, "Souza is closing. Brake later into turn one."}};
    records = advice_repeat_records(lines, std::vector<std::string>{"souza"});
  }
  const std::deque<SaidLine> other{{120, "Lima is closing."}};
  for (int i = 0; i < 600; ++i)
    advice_repeat_records(other, std::vector<std::string>{"lima" + std::to_string(i)});
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], (AdviceRecord{"is closing", 100, "Souza is closing. Brake later into turn one."}));
  EXPECT_EQ(records[1].key, "brake later into turn one");
}

// The keys of heard lines are kept from check to check: they must be those
// of the names and switches the check reads now, however often these change.
TEST(advice_repeat_records, keys_follow_the_names_and_switches_read_now) {
  const std::deque<SaidLine> lines{{100, "Souza is closing fast. Brake later into turn one."},
                                   {110, "Puncture, rear left! Box now."}};
  const struct {
    const char* name;
    std::vector<std::string> surnames;
    bool puncture_once;
  } rows[] = {
      {"two names", {"souza", "lima"}, false},
      {"one name", {"lima"}, false},
      {"puncture once", {"lima"}, true},
      {"two names again", {"souza", "lima"}, false},
  };
  std::vector<std::vector<std::string>> wanted;
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& row : rows) {
      SCOPED_TRACE(row.name);
      const InstalledSwitches switches{{"s1.puncture_once", row.puncture_once}};
      std::vector<std::string> want;
      for (const SaidLine& line : lines)
        for (const std::string_view sentence : guard_split_sentences(line.text))
          want.push_back(advice_clause_key(sentence, row.surnames, clause_key_switches()));
      std::vector<std::string> got;
      for (const AdviceRecord& record : advice_repeat_records(lines, row.surnames))
        got.emplace_back(record.key);
      EXPECT_EQ(got, want);
      if (pass == 0) wanted.push_back(want);
    }
  }
  // Each change of names or switches changes a key.
  EXPECT_NE(wanted[0], wanted[1]);
  EXPECT_NE(wanted[1], wanted[2]);
}

// The names' order is kept between calls: asked with names that change, come
// back or come in another order, in a new vector each time, the names made
// ready are those made fresh, and they view the names given.
TEST(advice_key_ready, follows_the_names_given) {
  const std::vector<std::vector<std::string>> rows = {
      {"souza", "lima", "ng"},      {"lima", "souza", "ng"},       {"souza", "", "ng", "souza"},
      {"ng", "souza", "", "souza"}, {"souza", "ng", "ng", ""},     {"", "souza", "ng", "ng"},
      {"souza", "ng", "ng"},        {"ng", "souza", "ng", "lima"}, {},
      {"ferreira"},                 {"souza", "lima", "ng"},       {"ng", "lima", "souza"},
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::vector<std::string>& row : rows) {
      const std::vector<std::string> names = row;  // another address each time
      const AdviceKeyReady ready = advice_key_ready(names);
      const ClauseKeyNames want = clause_key_names(names);
      EXPECT_EQ(ready.names.first_bytes, want.first_bytes);
      ASSERT_EQ(ready.names.sorted.size(), want.sorted.size());
      for (std::size_t i = 0; i < want.sorted.size(); ++i) {
        EXPECT_EQ(ready.names.sorted[i], want.sorted[i]);
        EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& name) {
          return name.data() == ready.names.sorted[i].data();
        }));
      }
    }
  }
}

TEST(guard_advice_repeated, same_advice_within_180_s_or_600_s_for_a_corner) {
  const struct {
    const char* name;
    double age_s;
    const char* said;
    const char* sentence;
    bool want;
  } rows[] = {
      {"170 s ago", 170, "Brake later into turn one.", "Brake later into turn one!", true},
      {"190 s ago", 190, "Brake later into turn one.", "Brake later into turn one.", false},
      {"a corner, 590 s", 590, "Brake later into the chicane.", "Brake later into the chicane.",
       true},
      {"a corner, 610 s", 610, "Brake later into the chicane.", "Brake later into the chicane.",
       false},
      {"other advice", 10, "Brake later into turn one.", "Short shift out of turn one.", false},
      {"digits only, 50 s", 50, "Brake 20 m later into turn one.",
       "Brake 10 m later into turn one.", true},
      {"digits only, 70 s", 70, "Brake 20 m later into turn one.",
       "Brake 10 m later into turn one.", false},
      {"same digits, 70 s", 70, "Brake 10 m later into turn one.",
       "Brake 10 m later into turn one.", true},
      {"a digit and four words", 10, "Brake 10 m later.", "Brake 10 m later.", false},
      {"two words", 10, "Push now.", "Push now.", false},
      {"a let-by call", 10, "Let him by, then push.", "Let him by, then push.", false},
      {"a check-in", 10, "How's the car feeling now.", "How's the car feeling now.", false},
      {"a bare catch call", 10, "He's catching you.", "He's catching you.", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Fixture f;
    f.said(row.age_s, row.said);
    EXPECT_EQ(f.repeated(row.sentence), row.want);
    EXPECT_EQ(f.repeated(row.sentence, false, false, true), row.want);
  }
}

TEST(guard_advice_repeated, never_for_skipped_lines_answers_or_another_driver) {
  Fixture f;
  f.said(10, "Souza is closing, defend into turn one.");
  EXPECT_TRUE(f.repeated("Souza is closing, defend into turn one."));
  EXPECT_FALSE(f.repeated("Souza is closing, defend into turn one.", true, false));
  EXPECT_FALSE(f.repeated("Souza is closing, defend into turn one.", false, true));
  // The key leaves the surnames out; the name news switch tells the lines apart.
  {
    InstalledSwitches switches{{"pe.name_news", true}};
    EXPECT_FALSE(f.repeated("Lima is closing, defend into turn one."));
  }
  InstalledSwitches switches{{"pe.name_news", false}};
  EXPECT_TRUE(f.repeated("Lima is closing, defend into turn one."));
}

TEST(advice_repeat_name_news, one_answer_per_record_the_records_of_a_heard_line_shared) {
  Fixture f;
  f.said(40, "Souza is closing. Defend into turn one.");
  f.said(30, "Lima is closing. Defend into turn one.");
  f.said(20, "Gap 1.2. Defend into turn one.");
  const std::vector<std::string_view> surnames(f.surnames.begin(), f.surnames.end());
  EXPECT_EQ(advice_repeat_name_news(f.records, "Lima is closing, defend into turn one.", surnames),
            (std::vector<char>{1, 1, 0, 0, 1, 1}));
  EXPECT_EQ(advice_repeat_name_news(f.records, "Souza and Lima, defend.", surnames),
            (std::vector<char>{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(advice_repeat_name_news(f.records, "Defend into turn one.", surnames),
            (std::vector<char>(6, 0)));
  EXPECT_TRUE(advice_repeat_name_news({}, "Lima is closing.", surnames).empty());
}

// Asked per record in any order, the answers are those made for all records
// at once, the records of one heard line sharing theirs.
TEST(advice_name_news_at, answers_as_made_for_all_records_in_any_order) {
  Fixture f;
  f.said(40, "Souza is closing. Defend into turn one.");
  f.said(30, "Lima is closing. Defend into turn one.");
  f.said(20, "Gap 1.2. Defend into turn one.");
  const std::vector<std::string_view> surnames(f.surnames.begin(), f.surnames.end());
  for (const char* line : {"Lima is closing, defend into turn one.", "Souza and Lima, defend.",
                           "Defend into turn one."}) {
    SCOPED_TRACE(line);
    const std::vector<char> all = advice_repeat_name_news(f.records, line, surnames);
    AdviceNameNews backwards;
    advice_name_news_fill(backwards, f.records, line, surnames);
    for (std::size_t i = f.records.size(); i-- > 0;)
      EXPECT_EQ(advice_name_news_at(backwards, i), all[i] != 0) << i;
    AdviceNameNews forwards;
    advice_name_news_fill(forwards, f.records, line, surnames);
    for (std::size_t i = 0; i < f.records.size(); ++i)
      EXPECT_EQ(advice_name_news_at(forwards, i), all[i] != 0) << i;
  }
}

// The name news and the keys made ready once for the line give what the
// tests per record and per key give, with the switch on and off.
TEST(guard_advice_repeated, what_is_made_ready_once_answers_as_per_record) {
  const struct {
    const char* said;
    const char* sentence;
    bool want_news_on;
  } rows[] = {
      {"Souza is closing, defend into turn one.", "Lima is closing, defend into turn one.", false},
      {"Souza is closing, defend into turn one.", "Souza is closing, defend into turn one.", true},
      {"Souza and Lima, defend into turn one.", "Souza and Lima, defend into turn one.", true},
      {"Defend into turn one.", "Lima is closing, defend into turn one.", false},
      {"Lima is closing, defend into turn one.", "Defend into turn one, he is closing.", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.sentence);
    Fixture f;
    f.said(10, "Brake later into turn one.");
    f.said(5, row.said);
    for (const bool on : {true, false}) {
      InstalledSwitches switches{{"pe.name_news", on}};
      const bool per_record = f.repeated(row.sentence);
      EXPECT_EQ(f.repeated(row.sentence, false, false, true), per_record) << on;
      if (on) {
        EXPECT_EQ(f.repeated_asked(row.sentence), per_record);
        EXPECT_EQ(per_record, row.want_news_on);
      }
    }
  }
}

}  // namespace
}  // namespace wendivalo::engine
