/*
 * Checks the sentences about penalties and warnings in both languages. A phrase is first built
 * from the kind, the seconds and the game's reason text; that phrase is then passed on to the
 * builders for the announcement, the reminder of what is owed and the report of an unserved
 * penalty. Warnings take the reason text directly and add a count. Each row runs under its own
 * setting of two switches, and the expected texts are exact, down to article, comma and full stop.
 */
#include "engine/words/penalty_words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "engine/features/tests/installed_switches.h"
#include "engine/words/tests/words_rows.h"

namespace wendivalo::engine {
namespace {

// One row per case: the call with the language left open, the exact English
// and Portuguese texts, and the two switches these builders ask.
struct Row {
  const char* what;
  // A plain function pointer, so a row's lambda cannot capture and must spell out its arguments
  // itself.
  std::string (*say)(bool language_pt);
  std::string_view en, pt;
  // With this on, leaving the pits under red is named as a reason; with it off, the same reason
  // text gives the bare "a penalty".
  bool before_green = true;
  // Decides how the count is attached to a warning: after a comma when on, as a sentence of its
  // own when off. Rows are filled by position, so turning this off means writing the value of
  // before_green as well.
  bool warning_said = true;
};

void check(const Row& row) {
  // Must come before the comparison, which calls the row's builder, and must stay a named object:
  // an unnamed temporary would be gone at the end of its own statement.
  InstalledSwitches switches{{"s1.before_green", row.before_green},
                             {"s1.warning_said", row.warning_said}};
  expect_words({row.what, row.say, row.en, row.pt});
}

TEST(penalty_words, the_phrase_from_kind_seconds_and_reason) {
  // The kind picks the phrase and must match in case: "time" with 5 seconds gives only "a
  // penalty". Seconds are spoken for time penalties and stop-and-go, but 0 or NaN leaves them out,
  // and a drive-through drops them even at 30. Halves round to even, so 2.5 becomes "2-second". An
  // unrecognised reason such as "Unsportsmanlike" adds no "for ..." part.
  const Row rows[] = {
      {"time, 5 s", [](bool pt) { return words_penalty(pt, "Time", 5, "Track Limits"); },
       "5-second time penalty for track limits", "punição de 5 segundos por limite de pista"},
      {"the game's long kind word",
       [](bool pt) { return words_penalty(pt, "Time Penalty", 10, ""); }, "10-second time penalty",
       "punição de 10 segundos"},
      {"time, no seconds", [](bool pt) { return words_penalty(pt, "Time", 0, ""); }, "time penalty",
       "punição de tempo"},
      {"time, NaN seconds", [](bool pt) { return words_penalty(pt, "Time", std::nan(""), ""); },
       "time penalty", "punição de tempo"},
      {"seconds halves to even", [](bool pt) { return words_penalty(pt, "Time", 2.5, ""); },
       "2-second time penalty", "punição de 2 segundos"},
      {"kind compared case-sensitively", [](bool pt) { return words_penalty(pt, "time", 5, ""); },
       "a penalty", "uma punição"},
      {"stop and go, 10 s", [](bool pt) { return words_penalty(pt, "Stop/Go", 10, "Speeding"); },
       "10-second stop-and-go for speeding",
       "stop-and-go de 10 segundos por excesso de velocidade"},
      {"stop and go, no seconds, no reason",
       [](bool pt) { return words_penalty(pt, "Stop/Go", 0, "Unsportsmanlike"); }, "stop-and-go",
       "stop-and-go"},
      {"drive through", [](bool pt) { return words_penalty(pt, "Drive Thru", 0, "Blocking"); },
       "drive-through for blocking", "drive-through por bloqueio"},
      {"drive through ignores seconds",
       [](bool pt) { return words_penalty(pt, "Drive Thru", 30, ""); }, "drive-through",
       "drive-through"},
      {"other kind", [](bool pt) { return words_penalty(pt, "Grid", 0, "Pit Speeding"); },
       "a penalty for pit-lane speeding", "uma punição por velocidade no pit"},
      {"empty kind and reason", [](bool pt) { return words_penalty(pt, "", 0, ""); }, "a penalty",
       "uma punição"},
  };
  for (const Row& row : rows) check(row);
}

// Order matters where one text matches several reasons. "SPEED LIMIT IN PIT LANE" contains both
// "pit" and "speed", so the pit-lane test has to come before the plain speeding test, or the lane
// would be lost. The kind "X" is unknown, so the phrase starts with "a penalty" and only the
// reason varies. "Left the pits under red" mentions the pits without speed and so gets past the
// pit-lane test.
TEST(penalty_words, reasons_are_tested_in_order_on_the_lower_cased_text) {
  // Each row's phrase is "a penalty for ..." / "uma punição por ...".
  const Row rows[] = {
      {"pit and speed anywhere",
       [](bool pt) { return words_penalty(pt, "X", 0, "SPEED LIMIT IN PIT LANE"); },
       "a penalty for pit-lane speeding", "uma punição por velocidade no pit"},
      {"speed", [](bool pt) { return words_penalty(pt, "X", 0, "Speeding"); },
       "a penalty for speeding", "uma punição por excesso de velocidade"},
      {"track limits", [](bool pt) { return words_penalty(pt, "X", 0, "Exceeding Track Limits"); },
       "a penalty for track limits", "uma punição por limite de pista"},
      {"cut", [](bool pt) { return words_penalty(pt, "X", 0, "Corner Cutting"); },
       "a penalty for track limits", "uma punição por limite de pista"},
      {"false start", [](bool pt) { return words_penalty(pt, "X", 0, "False Start"); },
       "a penalty for a jump start", "uma punição por largada queimada"},
      {"jump", [](bool pt) { return words_penalty(pt, "X", 0, "Jumped the start"); },
       "a penalty for a jump start", "uma punição por largada queimada"},
      {"safety car before collision",
       [](bool pt) { return words_penalty(pt, "X", 0, "Overtaking under Safety Car"); },
       "a penalty for passing under yellow", "uma punição por ultrapassagem na amarela"},
      {"yellow", [](bool pt) { return words_penalty(pt, "X", 0, "Yellow flag infringement"); },
       "a penalty for passing under yellow", "uma punição por ultrapassagem na amarela"},
      {"caution", [](bool pt) { return words_penalty(pt, "X", 0, "Passing under caution"); },
       "a penalty for passing under yellow", "uma punição por ultrapassagem na amarela"},
      {"blue", [](bool pt) { return words_penalty(pt, "X", 0, "Ignoring Blue Flags"); },
       "a penalty for ignoring blue flags", "uma punição por ignorar bandeira azul"},
      {"collision", [](bool pt) { return words_penalty(pt, "X", 0, "Causing a COLLISION"); },
       "a penalty for causing a collision", "uma punição por causar uma colisão"},
      {"blocking", [](bool pt) { return words_penalty(pt, "X", 0, "blocking"); },
       "a penalty for blocking", "uma punição por bloqueio"},
      {"too slow", [](bool pt) { return words_penalty(pt, "X", 0, "Driving Too Slow"); },
       "a penalty for driving too slow", "uma punição por andar devagar demais"},
      {"under red, switch on",
       [](bool pt) { return words_penalty(pt, "X", 0, "Left the pits under red"); },
       "a penalty for leaving the pits under red", "uma punição por sair do box no vermelho"},
      {"under red, switch off",
       [](bool pt) { return words_penalty(pt, "X", 0, "Left the pits under red"); }, "a penalty",
       "uma punição", false},
      {"unknown reason", [](bool pt) { return words_penalty(pt, "X", 0, "Illegal pass"); },
       "a penalty", "uma punição"},
  };
  for (const Row& row : rows) check(row);
}

TEST(penalty_words, the_line_owed_and_unserved_sentences) {
  // The announcement avoids saying "penalty" twice. "5-second time penalty ..." already has the
  // word and is only capitalised, "drive-through for blocking" gets "Penalty, " in front, and "a
  // penalty for ..." loses its article. English accepts the word anywhere, as "grid penalty"
  // shows; Portuguese wants it at the start, so "aviso de punição" still gets the prefix. An empty
  // phrase is not treated specially and yields "Penalty, .".
  const Row rows[] = {
      {"line, time penalty",
       [](bool pt) { return words_penalty_line(pt, words_penalty(pt, "Time", 5, "Track Limits")); },
       "5-second time penalty for track limits.", "Punição de 5 segundos por limite de pista."},
      {"line, drive through",
       [](bool pt) {
         // The phrase comes from the real builder rather than a literal, so a change to its
         // wording shows up here as well.
         return words_penalty_line(pt, words_penalty(pt, "Drive Thru", 0, "Blocking"));
       },
       "Penalty, drive-through for blocking.", "Punição, drive-through por bloqueio."},
      {"line, stop and go",
       [](bool pt) { return words_penalty_line(pt, words_penalty(pt, "Stop/Go", 0, "")); },
       "Penalty, stop-and-go.", "Punição, stop-and-go."},
      // The article is cut by its bytes: "punição" is 9 bytes for 7 letters.
      {"line, other kind",
       [](bool pt) { return words_penalty_line(pt, words_penalty(pt, "X", 0, "Pit Speeding")); },
       "Penalty for pit-lane speeding.", "Punição por velocidade no pit."},
      {"line, the bare article",
       [](bool pt) { return words_penalty_line(pt, words_penalty(pt, "X", 0, "")); }, "Penalty.",
       "Punição."},
      {"line, time penalty without seconds",
       [](bool pt) { return words_penalty_line(pt, words_penalty(pt, "Time", 0, "")); },
       "Time penalty.", "Punição de tempo."},
      {"line, penalty inside the phrase",
       [](bool pt) { return words_penalty_line(pt, pt ? "aviso de punição" : "grid penalty"); },
       "Grid penalty.", "Punição, aviso de punição."},
      {"line, empty phrase", [](bool pt) { return words_penalty_line(pt, ""); }, "Penalty, .",
       "Punição, ."},
      {"owed, the drive through",
       [](bool pt) {
         // English puts "the" before a phrase without an article, but "a penalty for blocking"
         // keeps its own and must not become "the a penalty". Portuguese adds no article.
         return words_penalty_owed(pt, words_penalty(pt, "Drive Thru", 0, "Blocking"));
       },
       "You still owe the drive-through for blocking.",
       "Você ainda tem drive-through por bloqueio pra cumprir."},
      {"owed, a penalty",
       [](bool pt) { return words_penalty_owed(pt, words_penalty(pt, "X", 0, "Blocking")); },
       "You still owe a penalty for blocking.",
       "Você ainda tem uma punição por bloqueio pra cumprir."},
      {"owed, none", [](bool pt) { return words_penalty_owed(pt, std::nullopt); },
       "Penalty still to serve.", "Punição ainda pra cumprir."},
      {"not served, the stop and go",
       [](bool pt) {
         // The same choice of article applies here, and the seconds stay inside the phrase: "the
         // 10-second stop-and-go for speeding". Where the phrase is std::nullopt, both this
         // builder and the reminder fall back to a general sentence that names no penalty.
         return words_penalty_not_served(pt, words_penalty(pt, "Stop/Go", 10, "Speeding"));
       },
       "Penalty not served, you still owe the 10-second stop-and-go for speeding.",
       "Você saiu sem cumprir, ainda tem stop-and-go de 10 segundos por excesso de velocidade."},
      {"not served, a penalty",
       [](bool pt) { return words_penalty_not_served(pt, words_penalty(pt, "X", 0, "")); },
       "Penalty not served, you still owe a penalty.",
       "Você saiu sem cumprir, ainda tem uma punição."},
      {"not served, none", [](bool pt) { return words_penalty_not_served(pt, std::nullopt); },
       "Penalty not served, it's still there.", "Punição não cumprida, continua valendo."},
      {"time added", [](bool pt) { return words_penalty_time_added(pt, 10); },
       "Penalty not served. 10 seconds added to our time.",
       "Punição não cumprida. 10 segundos somados ao nosso tempo."},
      {"time added, halves to even", [](bool pt) { return words_penalty_time_added(pt, 4.5); },
       "Penalty not served. 4 seconds added to our time.",
       "Punição não cumprida. 4 segundos somados ao nosso tempo."},
  };
  for (const Row& row : rows) check(row);
}

// Warnings recognise reasons by their own rules, which differ from those for penalties. Running
// wide and wall riding count as track limits, and a yellow flag reads "ignoring yellow flags"
// instead of "passing under yellow". "Pit Lane Speeding" is recognised, yet "Pit speeding" is not,
// although a penalty would name it.
TEST(penalty_words, warnings_with_reason_and_count) {
  // The count is spoken only from 2 upwards, so 0 and 1 give the same sentence. English says "two"
  // and "three" as words and uses digits in the rows for 5 and 255, while Portuguese uses digits
  // throughout. The switch changes case as well as punctuation: "limits. That's three." against
  // "limits, that's three.". Without a known reason the count follows "Warning" directly, as in
  // "Warning, that's 5.".
  const Row rows[] = {
      {"count 3, switch off", [](bool pt) { return words_warning(pt, "Track limits (cut)", 3); },
       "Warning for track limits. That's three.", "Aviso por limite de pista. 3 no total.", true,
       false},
      {"count 3, switch on", [](bool pt) { return words_warning(pt, "Track limits (cut)", 3); },
       "Warning for track limits, that's three.", "Aviso por limite de pista, 3 no total."},
      {"count 1, switch on", [](bool pt) { return words_warning(pt, "Track limits (cut)", 1); },
       "Warning for track limits.", "Aviso por limite de pista."},
      {"count 1, switch off", [](bool pt) { return words_warning(pt, "Track limits (cut)", 1); },
       "Warning for track limits.", "Aviso por limite de pista.", true, false},
      {"count 0", [](bool pt) { return words_warning(pt, "Cutting", 0); },
       "Warning for track limits.", "Aviso por limite de pista."},
      {"no reason, count 5, switch on",
       [](bool pt) { return words_warning(pt, "Illegal pass", 5); }, "Warning, that's 5.",
       "Aviso, 5 no total."},
      {"no reason, count 5, switch off",
       [](bool pt) { return words_warning(pt, "Illegal pass", 5); }, "Warning. That's 5.",
       "Aviso. 5 no total.", true, false},
      {"no reason, count 1", [](bool pt) { return words_warning(pt, "", 1); }, "Warning.",
       "Aviso."},
      {"count 2 says two", [](bool pt) { return words_warning(pt, "Pit Lane Speeding", 2); },
       "Warning for pit-lane speeding. That's two.", "Aviso por velocidade no pit. 2 no total.",
       true, false},
      {"count 255", [](bool pt) { return words_warning(pt, "Ignoring blue flag", 255); },
       "Warning for ignoring blue flags, that's 255.",
       "Aviso por ignorar bandeira azul, 255 no total."},
      {"ran wide", [](bool pt) { return words_warning(pt, "Ran wide at turn 3", 1); },
       "Warning for track limits.", "Aviso por limite de pista."},
      {"running wide", [](bool pt) { return words_warning(pt, "RUNNING WIDE", 1); },
       "Warning for track limits.", "Aviso por limite de pista."},
      {"wall riding", [](bool pt) { return words_warning(pt, "Wall riding", 1); },
       "Warning for track limits.", "Aviso por limite de pista."},
      // Only the full words name pit-lane speeding in a warning.
      {"pit speeding is no warning reason",
       [](bool pt) { return words_warning(pt, "Pit speeding", 1); }, "Warning.", "Aviso."},
      {"yellow", [](bool pt) { return words_warning(pt, "Yellow flag", 1); },
       "Warning for ignoring yellow flags.", "Aviso por ignorar bandeira amarela."},
      {"collision", [](bool pt) { return words_warning(pt, "Collision", 1); },
       "Warning for a collision.", "Aviso por uma colisão."},
      {"blocking", [](bool pt) { return words_warning(pt, "Blocking", 1); },
       "Warning for blocking.", "Aviso por bloqueio."},
  };
  for (const Row& row : rows) check(row);
}

}  // namespace
}  // namespace wendivalo::engine
