/*
 * Checks the splitting of a text into sentences, the cutting of end marks off one sentence, and
 * the joining of sentences back into a text. The splitter returns views, so the tests compare
 * addresses as well as words and keep the source string alive while they do. One test reuses the
 * same storage for other words, and another compares the splitter with a plain byte-by-byte
 * version over many mark positions.
 */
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
  // A no-break space, a tab or a newline after a mark does not split, yet blanks such as U+00A0
  // and U+3000 are trimmed from the ends of a piece. A mark standing alone is a sentence of its
  // own, so ". ." gives two.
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
  // The tab after "Stay out!" is no split point, so the second sentence runs on to "P3." and the
  // count is two, not three.
  const std::string_view text = "  Box now.  Stay out!\tP3. ";
  const Views sentences = guard_split_sentences(text);
  ASSERT_EQ(sentences.size(), 2u);
  // Moves to the end of the last sentence, so the loop also proves that no two views overlap.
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
  // The braced list below needs one element type. A plain &reused would be a pointer to non-const
  // beside the const ones, and the loop would not compile.
  const std::string* const reused_text = &reused;
  for (const std::string* text : {&first, &second, reused_text, &first}) {
    const Views sentences = guard_split_sentences(*text);
    ASSERT_EQ(sentences, (Views{"Box now.", "Stay out!"}));
    EXPECT_EQ(sentences[0].data(), text->data());
    // "Box now." takes bytes 0 to 7 and the space byte 8, so the second sentence starts at 9.
    EXPECT_EQ(sentences[1].data(), text->data() + 9);
  }
  // Both new texts are 18 bytes long, like the first one, so neither the address nor the length
  // tells them apart; only the bytes do.
  reused = "Box now? Stay, out";
  EXPECT_EQ(guard_split_sentences(reused), (Views{"Box now?", "Stay, out"}));
  reused = "Box. Now stay out!";
  EXPECT_EQ(guard_split_sentences(reused), (Views{"Box.", "Now stay out!"}));
}

// Marks at every place of the eight-byte words the scan passes over whole:
// the sentences are the ones a byte-by-byte reading of the rule gives.
TEST(guard_split_sentences, finds_marks_wherever_they_stand_in_a_long_text) {
  const auto plain_split = [](std::string_view text) {
    Views sentences;
    std::size_t start = 0;
    // Runs one step past the last byte, so that a tail without a closing mark is still pushed.
    // After a text that ends in a mark this extra step finds an empty piece, which is dropped.
    for (std::size_t pos = 0; pos <= text.size(); ++pos) {
      const bool closes = pos < text.size() &&
                          (text[pos] == '.' || text[pos] == '!' || text[pos] == '?') &&
                          (pos + 1 == text.size() || text[pos + 1] == ' ');
      if (!closes && pos < text.size()) continue;
      const std::size_t end = pos < text.size() ? pos + 1 : pos;
      // Trimming plain spaces is enough here, since the texts built below hold no other blanks.
      std::string_view piece = text.substr(start, end - start);
      while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
      while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
      if (!piece.empty()) sentences.push_back(piece);
      start = end;
    }
    return sentences;
  };
  for (const std::string_view mark : {". ", "! ", "? ", ".", "1.5 ", "?!"}) {
    // Twenty start positions put the mark at each offset of an eight-byte word at least twice. The
    // tails of 0, 3, 6 and 9 letters vary what follows: "." closes a sentence when the tail is
    // empty but not before a "b".
    for (std::size_t before = 0; before < 20; ++before) {
      for (std::size_t after = 0; after < 12; after += 3) {
        const std::string text =
            std::string(before, 'a') + std::string(mark) + std::string(after, 'b');
        SCOPED_TRACE(text);
        EXPECT_EQ(guard_split_sentences(text), plain_split(text));
      }
    }
  }
}

TEST(sentence_end_mark, cuts_the_whole_run_of_marks_off_the_end) {
  struct Row {
    std::string_view sentence;
    SentenceEnd want;
  };
  // Only marks at the very end are cut: "Gap 1.5" keeps its point, and "Box now ." keeps the space
  // before the mark.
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
  // "stay out" has no end mark and gets none from the join.
  const std::string_view sentences[] = {"Box now.", "stay out", "P3?!"};
  EXPECT_EQ(join_sentences(sentences), "Box now. stay out P3?!");
  EXPECT_EQ(join_sentences({}), "");
}

}  // namespace
}  // namespace wendivalo::engine
