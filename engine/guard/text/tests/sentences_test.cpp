#include "engine/guard/text/sentences.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

using Views = std::vector<std::string_view>;

TEST(guard_split_sentences, splits_only_at_a_mark_before_a_plain_space_or_the_end) {
  struct Row {
    std::string_view text;
    Views want;
  };
  const Row rows[] = {
      {"", {}},
      {" \t\u00A0\u3000 ", {}},
      {"Box now. Stay out!", {"Box now.", "Stay out!"}},
      {"Gap is 1.5 seconds.", {"Gap is 1.5 seconds."}},
      {"Diferença de 1,9 segundo.", {"Diferença de 1,9 segundo."}},
      {"Wait... go now.", {"Wait...", "go now."}},
      {"Really?! Yes.", {"Really?!", "Yes."}},
      {"Box now.\nStay out.", {"Box now.\nStay out."}},
      {"Box now.\tStay out.", {"Box now.\tStay out."}},
      {"Box now.\u00A0Stay out.", {"Box now.\u00A0Stay out."}},
      {"P3.Box now.", {"P3.Box now."}},
      {"Box now .   Stay out", {"Box now .", "Stay out"}},
      {". .", {".", "."}},
      {"e.g. this", {"e.g.", "this"}},
      {"Push now. then", {"Push now.", "then"}},
      {"He said \"stop.\" Go", {"He said \"stop.\" Go"}},
      {"Box\u2026 now; go: P3", {"Box\u2026 now; go: P3"}},  // no other mark ends a sentence
      {"\u00A0 Box now.  \u3000Stay out. ", {"Box now.", "Stay out."}},
      {"Box now. . Go", {"Box now.", ".", "Go"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(guard_split_sentences(row.text), row.want);
  }
}

TEST(guard_split_sentences, returns_views_into_the_text_in_order) {
  const std::string_view text = "  Box now.  Stay out!\tP3. ";
  const Views sentences = guard_split_sentences(text);
  ASSERT_EQ(sentences.size(), 2u);
  const char* last_end = text.data();
  for (const std::string_view sentence : sentences) {
    EXPECT_GE(sentence.data(), last_end);
    EXPECT_LE(sentence.data() + sentence.size(), text.data() + text.size());
    last_end = sentence.data() + sentence.size();
  }
}

// The same words split again from other storage, and other words split from
// the same storage: each time the views are of the text just given.
TEST(guard_split_sentences, splits_each_text_given_whatever_came_before) {
  const std::string first = "Box now. Stay out!";
  const std::string second = first;
  std::string reused = first;
  const std::string* const reused_text = &reused;
  for (const std::string* text : {&first, &second, reused_text, &first}) {
    const Views sentences = guard_split_sentences(*text);
    ASSERT_EQ(sentences, (Views{"Box now.", "Stay out!"}));
    EXPECT_EQ(sentences[0].data(), text->data());
    EXPECT_EQ(sentences[1].data(), text->data() + 9);
  }
  reused = "Box now? Stay, out";
  EXPECT_EQ(guard_split_sentences(reused), (Views{"Box now?", "Stay, out"}));
  reused = "Box. Now stay out!";
  EXPECT_EQ(guard_split_sentences(reused), (Views{"Box.", "Now stay out!"}));
}

TEST(sentence_end_mark, cuts_the_whole_run_of_marks_off_the_end) {
  struct Row {
    std::string_view sentence;
    SentenceEnd want;
  };
  const Row rows[] = {
      {"He's catching you?!", {"He's catching you", "?!"}},
      {"...", {"", "..."}},
      {"Wait...", {"Wait", "..."}},
      {"Box now", {"Box now", ""}},
      {"Box now .", {"Box now ", "."}},
      {"Gap 1.5", {"Gap 1.5", ""}},
      {"", {"", ""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sentence);
    EXPECT_EQ(sentence_end_mark(row.sentence), row.want);
  }
}

TEST(join_sentences, puts_one_space_between_sentences) {
  const std::string_view sentences[] = {"Box now.", "stay out", "P3?!"};
  EXPECT_EQ(join_sentences(sentences), "Box now. stay out P3?!");
  EXPECT_EQ(join_sentences({}), "");
}

}  // namespace
}  // namespace wendivalo::engine
