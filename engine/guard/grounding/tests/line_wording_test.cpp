/*
 * Checks fix_line_wording(), which tidies a finished line by the rules of a phrase book. The
 * English book keeps decimal points and English words, while the Portuguese one also turns points
 * into commas, translates leftover English terms and makes units and verbs agree with their count.
 * The steps run in sequence, each on the text the one before left, so their order is part of the
 * behaviour. The last test checks the term table itself, whose order decides which phrase wins.
 */
#include "engine/guard/grounding/line_wording.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// Where both texts are equal, the row guards a line that must come through untouched.
struct WordingRow {
  std::string_view line;
  std::string_view want;
};

// The book is a parameter because the same line can come out differently: "Gap 1.5 seconds" keeps
// its point in English and gets a comma in Portuguese.
void expect_rows(std::span<const WordingRow> rows, const PhraseBook& book) {
  for (const WordingRow& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(fix_line_wording(row.line, book), row.want);
  }
}

TEST(fix_line_wording, english_lines_keep_points_and_english_words) {
  const WordingRow rows[] = {
      {"Gap 1.5 seconds, P3.", "Gap 1.5 seconds, P3."},
      {"the second lap, 1 second", "the second lap, 1 second"},
      {"Just 1 minutes left, 1 laps to go.",
       "Just 1 minute left, 1 lap to go."},  // the book's pairs
      {"Turn 3 to 5, tyres, corner 7, 150 m, Staying out.",
       "Turn 3 to 5, tyres, corner 7, 150 m, Staying out."},
      {"Push,, now, , then", "Push, now, then"},
      {"Falta 5 minutos", "Faltam 5 minutos"},  // every line, whatever its language
      {"", ""},
  };
  expect_rows(rows, kPhraseBookEnglish);
}

TEST(fix_line_wording, decimal_comma_seconds_and_the_books_pairs) {
  // A point becomes a comma only between two digits, so "1.2.3." keeps its last point and ".5" and
  // "5." do not change. In "P3. 4 carros" the space keeps the sentence end apart from a decimal.
  const WordingRow rows[] = {
      {"Diferença 1.5 seconds", "Diferença 1,5 segundos"},
      {"1.5 second", "1,5 segundo"},
      {"P3. 4 carros", "P3. 4 carros"},
      {"1:23.4 e 1.2.3.", "1:23,4 e 1,2,3."},
      {".5 e 5.", ".5 e 5."},
      {"Após a largada, após o box, após tudo", "Depois da largada, depois do box, depois de tudo"},
      {"Faltam 1 minuto", "Falta 1 minuto"},
      {"Falta 1 minutos", "Falta 1 minuto"},
  };
  expect_rows(rows, kPhraseBookPortuguese);
}

TEST(fix_line_wording, portuguese_english_words_corners_and_turns) {
  // Two turns become "3 e 4" when they are one apart and "3 a 5" when further apart, whatever word
  // joined them: "10 e 12" turns into "10 a 12", "4-3" into "4 e 3". The form of "Staying out"
  // depends on its position: "Fica" opens a sentence, "ficar" follows a comma. Corner and turn
  // numbers need exactly one space before them.
  const WordingRow rows[] = {
      {"Staying out. Staying out, staying out this lap",
       "Fica na pista. Fica na pista, ficar na pista this lap"},
      {"Stay out", "Fica na pista"},
      {"Pneus still cold, pneus cold", "Pneus ainda frios, pneus frios"},
      {"Evita os kerbs e o kerb. Kerbs", "Evita os zebras e o zebra. Zebras"},
      {"Gap fechando no volta 3", "Diferença fechando na volta 3"},
      // corners
      {"Corner 7 e corner 8", "Curva 7 e curva 8"},
      {"CORNER 7", "Curva 7"},
      {"corners 3, corner seven, xcorner 4, corner  5",
       "corners 3, corner seven, xcorner 4, corner  5"},
      // turns
      {"turn 3", "curva 3"},
      {"Turn 3, turns 7", "Curva 3, curvas 7"},
      {"TURN 12", "Curva 12"},
      {"turn 3 to 5", "curvas 3 a 5"},
      {"Turns 3 and 4", "Curvas 3 e 4"},
      {"Turn 3 e 4", "Curvas 3 e 4"},
      {"turn 2 a 6", "curvas 2 a 6"},
      {"turn 4-3", "curvas 4 e 3"},
      {"turn 3\u20135", "curvas 3 a 5"},
      {"turn 10 e 12", "curvas 10 a 12"},
      {"turn 1 to 99999999999999999999", "curvas 1 e 99999999999999999999"},  // no whole number
      {"turn 3 to", "curva 3 to"},
      {"turns 3 to", "curvas 3 to"},
      {"turns 3 and then", "curvas 3 and then"},
      {"turn 3.5", "curva 3,5"},
      {"return 3, turned, turn in, turn  3, turnx 3, turn",
       "return 3, turned, turn in, turn  3, turnx 3, turn"},
  };
  expect_rows(rows, kPhraseBookPortuguese);
}

TEST(fix_line_wording, portuguese_terms_on_word_bounds_with_their_case) {
  // A term keeps a leading capital only when it is not all capitals: "Tyres" gives "Pneus",
  // "TYRES" gives "pneus". The corner step differs, as "CORNER 7" gives "Curva 7". Letters outside
  // ASCII count as part of a word, which leaves "ótyres" alone.
  const WordingRow rows[] = {
      {"Mantém a pit window, tyres frias", "Mantém a janela de box, pneus frias"},
      {"Tyre-wear alto", "Tyre-wear alto"},  // "-" is no bound
      {"Blue flag!", "Bandeira azul!"},
      {"Tyres, tyres e TYRES", "Pneus, pneus e pneus"},
      {"VSC agora", "safety car virtual agora"},
      {"Vsc agora", "Safety car virtual agora"},
      {"vscx, windows, ótyres", "vscx, windows, ótyres"},
      {"Manage os pneus, manage o carro", "Cuida dos pneus, cuida do carro"},
      {"Faster car behind, faster car", "Carro mais rápido atrás, carro mais rápido"},
      {"Let him through at the next safe place", "Deixa ele passar no próximo lugar seguro"},
      {"Chequered flag, red flag", "Bandeira quadriculada, bandeira vermelha"},
      {"Cumpre o stop-go, o stop/go, o stop and go",
       "Cumpre o stop-and-go, o stop-and-go, o stop-and-go"},
      {"drive thru no sector 2", "drive-through no setor 2"},
      // Lower-casing "İ" grows it by a byte: the terms step gives up.
      {"İ tyres", "İ tyres"},
  };
  expect_rows(rows, kPhraseBookPortuguese);
}

TEST(fix_line_wording, portuguese_metres_commas_singular_and_plural_verb) {
  // The singular needs a count of exactly 1: the 1 that ends 21, 2,1 or 1:1 does not count. "Freia
  // a 1 m" needs two steps, first "1 metros" and then "1 metro", so the unit must be spelled out
  // before the singular is made. Doubled commas are reduced in a single pass, which is why three
  // leave two.
  const WordingRow rows[] = {
      {"150 m", "150 metros"},
      {"150 m, depois 20 m.", "150 metros, depois 20 metros."},
      {"150 mph, a m, 150 ms", "150 mph, a m, 150 ms"},
      {",,,", ",,"},
      {"Ok, , vai", "Ok, vai"},
      {"Diferença de 1 segundos", "Diferença de 1 segundo"},
      {"1 voltas.", "1 volta."},
      {"(1 metros)", "(1 metro)"},
      {"1 voltasx, 21 voltas, 2.1 segundos, 2,1 segundos, 1:1 minutos",
       "1 voltasx, 21 voltas, 2,1 segundos, 2,1 segundos, 1:1 minutos"},
      {"Falta 5 minutos", "Faltam 5 minutos"},
      {"Falta 10 minutos, falta 3 minutos", "Faltam 10 minutos, faltam 3 minutos"},
      {"Falta 1 minuto, Falta 5 voltas, Faltam 5 minutos",
       "Falta 1 minuto, Faltam 5 voltas, Faltam 5 minutos"},
      // The steps run on what the step before left.
      {"Diferença de 1 seconds", "Diferença de 1 segundo"},
      {"Freia a 1 m", "Freia a 1 metro"},
      {"Diferença 1.4 seconds na turn 3, tyres ok. Falta 5 minutos, 150 m para o box.",
       "Diferença 1,4 segundos na curva 3, pneus ok. Faltam 5 minutos, 150 metros para o box."},
  };
  expect_rows(rows, kPhraseBookPortuguese);
}

TEST(fix_line_wording, falta_and_resta_agree_with_the_count_of_laps_or_minutes) {
  // The verb follows the count, in digits or in words: "uma" takes the singular, "duas" the
  // plural, and 1,5 counts as plural. It must be a whole word, so "festa" and "arresta" do not
  // match "resta".
  const WordingRow rows[] = {
      {"faltam 1 volta", "falta 1 volta"},
      {"Faltam 1 voltas.", "Falta 1 volta."},
      {"Faltam 1 minuto", "Falta 1 minuto"},
      {"Falta 2 voltas", "Faltam 2 voltas"},
      {"Restam 1 volta, resta 3 minutos", "Resta 1 volta, restam 3 minutos"},
      {"Faltam uma volta", "Falta uma volta"},
      {"Falta duas voltas", "Faltam duas voltas"},
      {"Falta 1,5 minutos", "Faltam 1,5 minutos"},
      {"Faltam 11 voltas, falta 1 volta", "Faltam 11 voltas, falta 1 volta"},
      // Only a count of laps or minutes right after the verb.
      {"Falta 1 pra você, faltam 1 ponto", "Falta 1 pra você, faltam 1 ponto"},
      {"Falta pouco, restart em 2 voltas", "Falta pouco, relargada em 2 voltas"},
      {"A festa 2 voltas, arresta 1 volta", "A festa 2 voltas, arresta 1 volta"},
  };
  expect_rows(rows, kPhraseBookPortuguese);
}

TEST(fix_line_wording, without_portuguese_words_only_the_grammar_steps_run) {
  // Switching the words off leaves English terms in place, but units, decimal commas, doubled
  // commas and the singular still work, so those steps must not depend on the word tables.
  const InstalledSwitches off{{"w2.pt_words", false}};
  const WordingRow rows[] = {
      {"Staying out. turn 3, Corner 7, tyres", "Staying out. turn 3, Corner 7, tyres"},
      {"150 m", "150 metros"},
      {"1 voltas", "1 volta"},
      {"1.5 seconds,, ok", "1,5 segundos, ok"},
  };
  expect_rows(rows, kPhraseBookPortuguese);
}

// A phrase that stood after a shorter one it holds on word bounds could
// never match: the shorter one would already have been replaced.
TEST(pt_term_fixes, longer_phrases_stand_before_the_shorter_ones_they_hold) {
  // The end of the text is a bound. A hyphen, a lower-case letter or a digit is none, as in the
  // "Tyre-wear" row above.
  const auto bound = [](std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return true;
    const char c = text[pos];
    return !(c == '-' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
  };
  const std::span<const PhrasePair> pairs = pt_term_fixes();
  // The sizes are pinned, so adding or removing a pair means changing the count here.
  ASSERT_EQ(pairs.size(), 38u);
  EXPECT_EQ(pt_english_fixes().size(), 27u);
  EXPECT_EQ(pt_singular_units().size(), 4u);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // Only later pairs are compared, since a longer phrase that stands first is replaced before
    // the shorter one is tried. If "faster car" stood ahead of "faster car behind", the longer one
    // could not match any more.
    for (std::size_t j = i + 1; j < pairs.size(); ++j) {
      const std::string_view longer = pairs[j].from;
      for (std::size_t at = longer.find(pairs[i].from); at != std::string_view::npos;
           at = longer.find(pairs[i].from, at + 1)) {
        // Testing for position 0 first keeps at - 1 from wrapping around. A phrase listed twice
        // fails here as well, because it holds itself on both bounds.
        const bool bounded =
            (at == 0 || bound(longer, at - 1)) && bound(longer, at + pairs[i].from.size());
        EXPECT_FALSE(bounded) << pairs[i].from << " hides " << longer;
      }
    }
  }
}

}  // namespace
}  // namespace wendivalo::engine
