// The words the guard's checks look for, and the few it writes itself, one
// book per radio language. Every phrase of a list is lower case (lines are
// lower-cased before matching), the order of each list is part of its meaning
// and a list may hold a phrase twice. The two books do not have lists of the
// same lengths: iterate each list by its own size. Pair lists are
// replacements in finished text and keep the case they replace.
//
//   const PhraseBook& book = phrase_book_for(portuguese);
//   text_has_any_phrase(line, book.box_now)
#pragma once

#include <span>
#include <string_view>

namespace wendivalo::engine {

// One replacement in finished text: `from` becomes `to`.
struct PhrasePair {
  // The found text goes out whole, blanks included, so `to` brings back each blank that has to
  // stay: " 1 laps" becomes " 1 lap".
  std::string_view from;
  std::string_view to;

  bool operator==(const PhrasePair&) const = default;
};

// catching_him, pulling_away, catching_you and dropping_back are read
// together, in this order, as one sequence of four phrases.
struct PhraseBook {
  // The word written after a number of seconds.
  std::string_view seconds_word;
  // The word for one second.
  std::string_view second_word;
  // After a place that is a place in class; begins with a blank.
  std::string_view in_class_suffix;
  // Encouragement and filler that state no fact.
  std::span<const std::string_view> fillers;
  // Consoling and calming phrases.
  std::span<const std::string_view> consolations;
  // Conjunctions that may open a clause, each with its trailing blank.
  std::span<const std::string_view> joiners;
  // Phrases saying the race is over.
  std::span<const std::string_view> finish;
  // The word for the race leader.
  std::span<const std::string_view> leader;
  // A place gained or a pass made by the driver.
  std::span<const std::string_view> gained;
  // A place lost.
  std::span<const std::string_view> lost;
  // Words for the car in front.
  std::span<const std::string_view> ahead;
  // Words for the car behind.
  std::span<const std::string_view> behind;
  // Calls to attack the car in front.
  std::span<const std::string_view> attack;
  // Calls to make the pass.
  std::span<const std::string_view> go_inside;
  // Calls to defend against the car behind.
  std::span<const std::string_view> defend;
  // Time being lost.
  std::span<const std::string_view> losing_time;
  // Comparatives meaning faster.
  std::span<const std::string_view> faster;
  // Comparatives meaning slower.
  std::span<const std::string_view> slower;
  // A rate per lap.
  std::span<const std::string_view> per_lap;
  // The word for best, as in a best lap.
  std::string_view best_word;
  // The word for last, as in a last lap.
  std::string_view last_word;
  // The word for a lap.
  std::string_view lap_word;
  // Damage words.
  std::span<const std::string_view> damage;
  // The car is fine or undamaged.
  std::span<const std::string_view> car_fine;
  // Let a faster car by, or hold the line.
  std::span<const std::string_view> let_by;
  // Blue-flag words.
  std::span<const std::string_view> blue_flag;
  // Questions that check on the driver.
  std::span<const std::string_view> check_in;
  // Praise for a race or a drive.
  std::span<const std::string_view> praise;
  // Praise for a move or a pass.
  std::span<const std::string_view> move_praise;
  // A personal best or a fastest lap.
  std::span<const std::string_view> personal_best;
  // A car still has to make a pit stop.
  std::span<const std::string_view> must_stop;
  // Replacements applied in order to a finished line; they keep the case they replace.
  std::span<const PhrasePair> wording_fixes;
  // A gap that is closing.
  std::span<const std::string_view> closing;
  // A gap that is opening.
  std::span<const std::string_view> opening;
  // A gap that holds steady.
  std::span<const std::string_view> steady;
  // We are catching the car ahead.
  std::string_view catching_him;
  // The car ahead pulls away.
  std::string_view pulling_away;
  // The car behind is catching us.
  std::string_view catching_you;
  // The car behind drops back.
  std::string_view dropping_back;
  // Second-person words, each with its trailing blank.
  std::span<const std::string_view> you_words;
  // Calls to box now.
  std::span<const std::string_view> box_now;
  // The pit lane is open.
  std::span<const std::string_view> pits_open;
  // The pit lane is closed.
  std::span<const std::string_view> pits_closed;
  // Restart and green-flag phrases.
  std::span<const std::string_view> restart;
  // Calls to stay out.
  std::span<const std::string_view> stay_out;
  // Driving tips for corners.
  std::span<const std::string_view> corner_tips;
  // The race's final lap.
  std::span<const std::string_view> final_lap;
  // The previous lap (its time), not the final lap.
  std::span<const std::string_view> last_lap_time;
  // Renames of the last lap to the previous one before the final lap.
  std::span<const PhrasePair> last_lap_renames;
  // A pass just made; the passed car's name follows.
  std::span<const std::string_view> passed;
  // Words of the other language (and Spanish ones); a word may be listed twice.
  std::span<const std::string_view> foreign_words;
  // The decimal separator of numbers in this language.
  char decimal_separator;
};

namespace internal {

// The lists are constants with static storage and the books below only view them, so a span taken
// from a book stays valid for the whole program. The bare "focus" comes after "stay focused" and
// "keep focused", which contain it: a search in list order returns the longer phrase.
inline constexpr std::string_view kFillersEn[] = {
    "keep pushing",    "stay focused",    "keep focused",
    "stay consistent", "keep it up",      "stay sharp",
    "monitor car",     "monitor the car", "focus"};
inline constexpr std::string_view kConsolationsEn[] = {
    "unlucky",   "bad luck",  "tough luck", "it happens",  "shake it off", "keep calm",
    "stay calm", "calm down", "no worries", "don't worry", "easy now",     "easy",
    "breathe",   "relax",     "next one",   "head up",     "chin up"};
// The blank is part of the entry: "so " opens "so push" but not "soft tyres", and cutting the
// entry off leaves the clause without a leading blank.
inline constexpr std::string_view kJoinersEn[] = {"but ", "and ", "so "};
// "finished p" and "finish p" stop before the place number, so "finished p3" matches whatever the
// place.
inline constexpr std::string_view kFinishEn[] = {
    "checkered", "chequered",  "race finished", "race is over", "race over",  "you finish",
    "we finish", "finished p", "finish p",      "good race",    "great race", "tough race"};
inline constexpr std::string_view kLeaderEn[] = {"leader"};
// List order beats text order in a first-phrase search: in "moved up to p3" it finds "up to" at
// byte 6, though "moved up" starts at 0. The blank in "past " keeps "paste" out.
inline constexpr std::string_view kGainedEn[] = {"up to",     "gained",   "passed",   "past ",
                                                 "nice move", "moved up", "moving up"};
// "lost" also lies in "lost time" of kLosingTimeEn, so this list alone does not tell a lost place
// from lost seconds.
inline constexpr std::string_view kLostEn[] = {"down to", "lost", "dropped", "got by"};
inline constexpr std::string_view kAheadEn[] = {"ahead", "in front"};
// Searched as the second list after kAheadEn, "behind" has index 2; an entry added there would
// move it.
inline constexpr std::string_view kBehindEn[] = {"behind"};
// A plain search finds "attack" in "attackable" too. kWordingFixesEn turns " attackable" into " in
// reach", so the answer can differ before and after the fixes.
inline constexpr std::string_view kAttackEn[] = {"attack", "take him", "get him", "pass him"};
inline constexpr std::string_view kGoInsideEn[] = {
    "go inside", "go down the inside", "down the inside", "outbrake",
    "send it",   "go for the pass",    "make the move"};
inline constexpr std::string_view kDefendEn[] = {"defend", "cover", "hold him"};
inline constexpr std::string_view kLosingTimeEn[] = {"losing time", "lose time", "lost time",
                                                     "costing you", "costs you", "costing time"};
// The forms with "than" precede the bare ones, so a search in list order returns "faster than" and
// not just "faster".
inline constexpr std::string_view kFasterEn[] = {"quicker than", "faster than", "beats",
                                                 "better than",  "quicker",     "faster"};
inline constexpr std::string_view kSlowerEn[] = {"slower than", "slower"};
inline constexpr std::string_view kPerLapEn[] = {"a lap", "per lap", "each lap", "every lap",
                                                 "/lap"};
// "no damage" in kCarFineEn contains this word, so a line saying the car is whole matches here
// too; it takes both lists to tell them apart.
inline constexpr std::string_view kDamageEn[] = {"damage"};
// The apostrophes are plain ASCII; a typographic one has other bytes, so "car's ok" written with
// it does not match.
inline constexpr std::string_view kCarFineEn[] = {
    "looks ok",  "looks okay", "looks fine",  "looks good", "car's ok",
    "car is ok", "car's fine", "car is fine", "car's good", "no damage"};
inline constexpr std::string_view kLetByEn[] = {
    "let them by",     "let him by",      "let her by",       "let them through",
    "let him through", "let her through", "give way",         "let them pass",
    "let him pass",    "hold your line",  "stay on your line"};
inline constexpr std::string_view kBlueFlagEn[] = {"blue flag", "blues"};
// The question mark in "all good?" is part of the match, so the plain statement "all good" is not
// taken for a question.
inline constexpr std::string_view kCheckInEn[] = {"you ok",    "you okay",      "are you ok",
                                                  "all good?", "how's the car", "how is the car"};
inline constexpr std::string_view kPraiseEn[] = {
    "great drive",  "great race",  "great job", "good job",  "nice drive",
    "strong drive", "strong race", "well done", "brilliant", "awesome"};
// The bare "nice" follows the longer entries that begin with it. It also lies in "nice drive" of
// kPraiseEn, and "good job", "great job" and "well done" are in both lists.
inline constexpr std::string_view kMovePraiseEn[] = {
    "nice move",  "nice one",  "nice job",  "nice pass",   "good move", "good job",
    "great move", "great job", "well done", "well played", "nice",      "good one"};
inline constexpr std::string_view kPersonalBestEn[] = {"personal best", "new best", "best lap",
                                                       "fastest lap", "purple lap"};
// "have to stop" counts only after "will": "you have to stop" contains none of the entries, while
// "he has to stop" does.
inline constexpr std::string_view kMustStopEn[] = {
    "must stop", "has to stop", "needs to stop", "will have to stop",
    "must pit",  "has to pit",  "pits first",    "stops first"};
// The blank before "1" keeps "11 laps" from becoming "11 lap". " and attackable" has to precede
// the bare " attackable": "close and attackable" becomes "close, in reach", but with the bare pair
// first it would end as "close and in reach".
inline constexpr PhrasePair kWordingFixesEn[] = {{" 1 minutes", " 1 minute"},
                                                 {" 1 laps", " 1 lap"},
                                                 {" and attackable", ", in reach"},
                                                 {", attackable", ", in reach"},
                                                 {" attackable", " in reach"}};
// The book's catching_him and catching_you are entries here too, so a change of wording concerns
// both places. They precede their shorter forms: "he's catching you" is found at byte 0, not at 5
// where "catching you" begins.
inline constexpr std::string_view kClosingEn[] = {
    "gap closing",  "you're catching him", "he's catching you", "catching him", "catching you",
    "closing fast", "closing in",          "closing",           "he's coming"};
inline constexpr std::string_view kOpeningEn[] = {"gap opening",        "he's pulling away",
                                                  "he's dropping back", "dropping back",
                                                  "pulling away",       "opening"};
inline constexpr std::string_view kSteadyEn[] = {"gap steady", "steady gap", "holding steady",
                                                 "steady"};
// The blank ends the word: "you " is not found in "your" or "young", nor in "you." at the end of a
// sentence.
inline constexpr std::string_view kYouWordsEn[] = {"your ", "you're ", "you "};
// The comma in "box, box" is needed. Bare "box" is not an entry, so "box in five laps" is no call
// to come in now.
inline constexpr std::string_view kBoxNowEn[] = {"box this lap",       "box now", "box, box",
                                                 "think about boxing", "come in", "pit this lap"};
inline constexpr std::string_view kPitsOpenEn[] = {"pits open", "pit lane open", "pits are open"};
inline constexpr std::string_view kPitsClosedEn[] = {"pits closed", "pit lane closed",
                                                     "pits are closed"};
inline constexpr std::string_view kRestartEn[] = {
    "clean restart", "restart now",      "restart this lap", "green flag",
    "going green",   "green at the end", "green next time"};
inline constexpr std::string_view kStayOutEn[] = {"stay out"};
inline constexpr std::string_view kCornerTipsEn[] = {
    "brake later",     "brake at your marker", "carry more speed",     "more speed in",
    "throttle sooner", "throttle earlier",     "on the power earlier", "cleaner exit"};
// The singular keeps "2 laps left" out while "1 lap left" matches. "last lap" lies in each entry
// of kLastLapTimeEn, so a line about the previous lap's time matches here as well, and that list
// is needed to tell them apart.
inline constexpr std::string_view kFinalLapEn[] = {"last lap", "final lap", " lap left",
                                                   "one lap to go", "1 lap to go"};
inline constexpr std::string_view kLastLapTimeEn[] = {"the last lap",     "your last lap",
                                                      "last lap was",     "last lap time",
                                                      "last lap on pace", "last lap's"};
// One pair for each letter case, as the text is not lower-cased here. "Last lap 1:35.3" becomes
// "Previous lap 1:35.3" and no longer contains "last lap" of kFinalLapEn.
inline constexpr PhrasePair kLastLapRenamesEn[] = {{"Last lap", "Previous lap"},
                                                   {"last lap", "previous lap"}};
// The trailing blank puts the end of the match at the start of the name: "passed " is 7 bytes, so
// in "passed him" the rest begins at 7.
inline constexpr std::string_view kPassedEn[] = {"passed ",   "got past ",   "you're past ",
                                                 "overtook ", "overtaken ",  "went past ",
                                                 "pass on ",  "overtake on "};
// Short entries also lie inside English words ("na" in "final", "ele" in "telemetry"), so the list
// makes sense only against whole words. "volta", "atrás" and "frente" stand twice: matching
// entries are not a count of words found.
inline constexpr std::string_view kForeignWordsEn[] = {
    "você",     "atrás",        "frente", "deixa",   "pneus",   "volta",    "não",
    "segura",   "fecha",        "porta",  "pega",    "é",       "passou",   "tá",
    "na",       "ele",          "tudo",   "bem",     "aí",      "perdemos", "subiu",
    "caiu",     "boa",          "faltam", "falta",   "minutos", "corrida",  "forte",
    "bandeira", "quadriculada", "volta",  "posição", "melhor",  "atrás",    "frente",
    "clique",   "cliques",      "pra",    "agora",   "cima",    "baixo"};

inline constexpr std::string_view kFillersPt[] = {"segue atento",   "segue assim", "segue firme",
                                                  "mantém o foco",  "foco",        "cuidado",
                                                  "continua assim", "segue",       "box não"};
// "calma" stands before "vai com calma", so a search in list order returns "calma", at byte 8 of
// that text, though the longer entry starts at 0. "próxima" also lies in "verde na próxima" of
// kRestartPt.
inline constexpr std::string_view kConsolationsPt[] = {
    "azar",       "falta de sorte",  "acontece",       "sacode a poeira", "mantém a calma",
    "fica calmo", "calma",           "tranquilo",      "sem problema",    "respira",
    "relaxa",     "bola pra frente", "cabeça erguida", "próxima",         "vai com calma"};
// "e " also ends words such as "hoje ", so an entry means a conjunction only where a clause
// starts. "então " is 7 bytes in UTF-8 for 6 characters, which matters when cutting it off.
inline constexpr std::string_view kJoinersPt[] = {"mas ", "e ", "então "};
inline constexpr std::string_view kFinishPt[] = {
    "quadriculada",   "bandeirada",       "terminamos",     "terminou a prova", "fim de prova",
    "corrida acabou", "acabou a corrida", "fim da corrida", "boa corrida",      "corrida difícil"};
// Both spellings are needed because the accented letter has other bytes than the plain one.
inline constexpr std::string_view kLeaderPt[] = {"líder", "lider"};
// "ultrapass" is a stem that meets "ultrapassou" and "ultrapassamos". It also lies in "nos
// ultrapassou" of kLostPt and "tenta a ultrapassagem" of kGoInsidePt, so a match does not by
// itself show a gained place.
inline constexpr std::string_view kGainedPt[] = {"subiu",    "ganhou",    "você passou", "subimos",
                                                 "ganhamos", "ultrapass", "boa!"};
// "passou por nós" also contains "passou por " of kPassedPt, with "nós" where that list expects a
// name: here the driver is the one passed.
inline constexpr std::string_view kLostPt[] = {
    "caiu", "caímos", "perdeu", "perdemos", "nos passou", "nos ultrapassou", "passou por nós"};
// The word before "frente" is part of the entry, so "Frente ", which kWordingFixesPt writes for
// "Fronts ", is not taken for a car ahead.
inline constexpr std::string_view kAheadPt[] = {"à frente", "na frente"};
// "ficando pra trás" of kOpeningPt does not contain this word, as a blank parts "pra" from "trás";
// "segura atrás" of kDefendPt does.
inline constexpr std::string_view kBehindPt[] = {"atrás"};
inline constexpr std::string_view kAttackPt[] = {"ataca", "pega ele", "dá pra pegar", "no vácuo"};
// "freia mais tarde que ele" contains "freia mais tarde" of kCornerTipsPt; only "que ele" turns
// the corner tip into a call to pass.
inline constexpr std::string_view kGoInsidePt[] = {
    "vai por dentro",          "mergulha",
    "mete por dentro",         "tenta por dentro",
    "tenta a ultrapassagem",   "vai pra ultrapassagem",
    "freia mais tarde que ele"};
inline constexpr std::string_view kDefendPt[] = {"defende", "fecha a porta", "segura atrás",
                                                 "segura ele"};
inline constexpr std::string_view kLosingTimePt[] = {
    "perde tempo",  "perdendo tempo", "perdeu tempo", "custando",
    "custou tempo", "te custou",      "custaram",     "perde mais"};
// "mais rápida" also lies in "volta mais rápida" of kPersonalBestPt, so a fastest lap matches here
// as well.
inline constexpr std::string_view kFasterPt[] = {"mais rápido", "mais rápida", "melhor que"};
inline constexpr std::string_view kSlowerPt[] = {"mais lento", "mais lenta"};
inline constexpr std::string_view kPerLapPt[] = {"por volta", "a cada volta", "toda volta",
                                                 "/volta"};
// "danific" is the beginning of "danificado" and "danificou", neither of which contains "dano".
// "sem dano" of kCarFinePt does, so that phrase matches both lists.
inline constexpr std::string_view kDamagePt[] = {"dano", "danific"};
inline constexpr std::string_view kCarFinePt[] = {"parece ok",    "parece bom",  "parece inteiro",
                                                  "carro tá bom", "carro tá ok", "carro tá inteiro",
                                                  "carro ok",     "carro bom",   "sem dano"};
inline constexpr std::string_view kLetByPt[] = {"deixa passar", "deixe passar",  "deixa ele passar",
                                                "dá passagem",  "abre passagem", "mantém a linha"};
inline constexpr std::string_view kBlueFlagPt[] = {"bandeira azul", "azul"};
inline constexpr std::string_view kCheckInPt[] = {
    "tudo bem", "tá bem?", "você tá bem", "tá tudo certo", "como tá o carro", "como está o carro"};
inline constexpr std::string_view kPraisePt[] = {"corrida forte",  "boa corrida", "ótima corrida",
                                                 "grande corrida", "mandou bem",  "parabéns",
                                                 "excelente",      "show de bola"};
// "boa" and "bela" come after the longer phrases that begin with them. "boa" also lies in "boa
// corrida" of kPraisePt, so praise for a race matches here too.
inline constexpr std::string_view kMovePraisePt[] = {"boa ultrapassagem",
                                                     "bela ultrapassagem",
                                                     "boa manobra",
                                                     "mandou bem",
                                                     "muito bem",
                                                     "bom trabalho",
                                                     "boa",
                                                     "belo",
                                                     "bela"};
inline constexpr std::string_view kPersonalBestPt[] = {
    "melhor volta pessoal", "recorde pessoal", "nova melhor", "melhor volta", "volta mais rápida"};
// "vai ter que parar" has "ter", not "tem", so the first entry does not cover it. kWordingFixesPt
// writes "para primeiro" for "pits first".
inline constexpr std::string_view kMustStopPt[] = {"tem que parar", "precisa parar",
                                                   "vai ter que parar", "para primeiro",
                                                   "tem que entrar no box"};
// A pair sees what earlier pairs wrote: "Faltam 1 minutos" first loses its "s" and only then
// matches "Faltam 1 minuto", giving "Falta 1 minuto". "após a " precedes "após ", or "após a
// volta" would become "depois de a volta" instead of "depois da volta". "pro restart" and "o
// restart" precede "restart" because the article has to change with the noun. The pairs from " à
// 0" to " à 9" drop the accent only before a digit, so "à frente" stays.
inline constexpr PhrasePair kWordingFixesPt[] = {{"após a ", "depois da "},
                                                 {"após o ", "depois do "},
                                                 {"após ", "depois de "},
                                                 {"Após a ", "Depois da "},
                                                 {"Após o ", "Depois do "},
                                                 {"Após ", "Depois de "},
                                                 {"diferença parada", "diferença estável"},
                                                 {" 1 minutos", " 1 minuto"},
                                                 {" 1 voltas", " 1 volta"},
                                                 {"Faltam 1 minuto", "Falta 1 minuto"},
                                                 {"faltam 1 minuto", "falta 1 minuto"},
                                                 {" pits em ", " para em "},
                                                 {" pits first", " para primeiro"},
                                                 {" pits na ", " para na "},
                                                 {"Box by lap ", "Para até a volta "},
                                                 {"box by lap ", "para até a volta "},
                                                 {"Hyper #", "Hypercar #"},
                                                 {"fresh tyres", "pneu novo"},
                                                 {"fresh tires", "pneu novo"},
                                                 {"Rears ", "Traseira "},
                                                 {"rears ", "traseira "},
                                                 {"Fronts ", "Frente "},
                                                 {"fronts ", "frente "},
                                                 {"Box até a volta ", "Para até a volta "},
                                                 {"box até a volta ", "para até a volta "},
                                                 {"Push now, ", "Ataca agora, "},
                                                 {"push now, ", "ataca agora, "},
                                                 {"gap steady", "diferença estável"},
                                                 {"Gap steady", "Diferença estável"},
                                                 {"wheelspin", "patinada"},
                                                 {"Wheelspin", "Patinada"},
                                                 {"out-lap", "volta de saída"},
                                                 {"Track limits:", "Limite de pista:"},
                                                 {"Pace boa", "Ritmo bom"},
                                                 {"pace boa", "ritmo bom"},
                                                 {"Pace bom", "Ritmo bom"},
                                                 {"pace bom", "ritmo bom"},
                                                 {"Clean air", "Pista livre"},
                                                 {"clean air", "pista livre"},
                                                 {"overheating", "passando da temperatura"},
                                                 {"Overheating", "Passando da temperatura"},
                                                 {"pro restart", "pra relargada"},
                                                 {"o restart", "a relargada"},
                                                 {"restart", "relargada"},
                                                 {"Restart", "Relargada"},
                                                 {"Pace, ", "Ritmo, "},
                                                 {" à 0", " a 0"},
                                                 {" à 1", " a 1"},
                                                 {" à 2", " a 2"},
                                                 {" à 3", " a 3"},
                                                 {" à 4", " a 4"},
                                                 {" à 5", " a 5"},
                                                 {" à 6", " a 6"},
                                                 {" à 7", " a 7"},
                                                 {" à 8", " a 8"},
                                                 {" à 9", " a 9"}};
// "tá chegando nele" and "ele tá vindo" are also the book's catching_him and catching_you, and
// precede the shorter entries they contain.
inline constexpr std::string_view kClosingPt[] = {
    "diferença caindo", "tá chegando nele", "chegando nele", "ele tá vindo", "tá chegando",
    "tá vindo",         "vem vindo",        "encostando",    "fechando"};
// The book's pulling_away and dropping_back are entries here, each before its shorter form.
inline constexpr std::string_view kOpeningPt[] = {"diferença abrindo", "ele tá ficando pra trás",
                                                  "ficando pra trás",  "ele tá abrindo",
                                                  "tá abrindo",        "abrindo"};
// kWordingFixesPt turns "diferença parada" into "diferença estável"; with both listed, a line
// matches before and after the fixes.
inline constexpr std::string_view kSteadyPt[] = {"diferença estável", "diferença parada",
                                                 "estável"};
inline constexpr std::string_view kYouWordsPt[] = {"seu ", "sua ", "você ", "tu "};
// "vem pro box" lies in "não vem pro box", and "para nessa volta" in "não para nessa volta". This
// list alone does not tell the call from its negation; kStayOutPt matches the negated forms.
inline constexpr std::string_view kBoxNowPt[] = {"box nessa volta", "box agora",
                                                 "vem pro box",     "entra no box",
                                                 "pensa em parar",  "para nessa volta"};
inline constexpr std::string_view kPitsOpenPt[] = {"box aberto", "boxes abertos", "pit aberto",
                                                   "pitlane aberto", "pit lane aberto"};
inline constexpr std::string_view kPitsClosedPt[] = {
    "box fechado", "boxes fechados", "box tá fechado", "pit fechado", "pit lane fechado"};
// "relargada" is the word kWordingFixesPt writes for "restart", so "restart agora" matches only
// once it reads "relargada agora".
inline constexpr std::string_view kRestartPt[] = {
    "relargada limpa", "relargada agora",      "relargada nessa volta", "relargada no fim",
    "reinício limpo",  "reinício agora",       "reinício nessa volta",  "reinicia limpo",
    "reinicia agora",  "reinicia nessa volta", "bandeira verde",        "verde no fim",
    "verde na próxima"};
inline constexpr std::string_view kStayOutPt[] = {"fica na pista", "continua na pista", "não para",
                                                  "não vem pro box"};
inline constexpr std::string_view kCornerTipsPt[] = {
    "freia mais tarde",        "freia depois",       "freia no ponto", "leva mais velocidade",
    "carrega mais velocidade", "mais velocidade na", "acelera antes",  "acelera mais cedo",
    "saída mais limpa"};
inline constexpr std::string_view kFinalLapPt[] = {"última volta", "ultima volta",
                                                   "falta uma volta", "uma volta pro fim"};
// Each entry contains "última volta" of kFinalLapPt, so a line about the previous lap's time
// matches both lists, as in English.
inline constexpr std::string_view kLastLapTimePt[] = {"na última volta", "a última volta foi",
                                                      "última volta foi", "sua última volta",
                                                      "tempo da última volta"};
// Four pairs cover both letter cases, each with and without the accent. "Última volta 1:35,3"
// becomes "Volta passada 1:35,3" and then contains no entry of kFinalLapPt.
inline constexpr PhrasePair kLastLapRenamesPt[] = {{"Última volta", "Volta passada"},
                                                   {"última volta", "volta passada"},
                                                   {"Ultima volta", "Volta passada"},
                                                   {"ultima volta", "volta passada"}};
// Each article or preposition has its own entry, so the name begins right after the match: in
// "passou pelo líder" the rest starts at byte 12.
inline constexpr std::string_view kPassedPt[] = {
    "passou o ",         "passou a ",         "passamos o ",         "passamos a ",
    "passou por ",       "passou pelo ",      "passou pela ",        "ultrapassagem no ",
    "ultrapassagem na ", "ultrapassagem em ", "ultrapassagem sobre "};
// "it" lies in "muito" and "let" in "completa", so these too make sense only as whole words.
// kWordingFixesPt rewrites "restart" and "overheating", so it matters whether a line is asked
// before or after the fixes.
inline constexpr std::string_view kForeignWordsPt[] = {
    "overheating", "restart", "pace",   "aero",    "the",    "it",       "let",     "by",
    "you",         "your",    "him",    "them",    "behind", "ahead",    "cleanly", "with",
    "keep",        "quicker", "slower", "tyres",   "tires",  "sector",   "window",  "manage",
    "laps",        "and",     "brake",  "earlier", "later",  "corner",   "hold",    "line",
    "through",     "fronts",  "rears",  "clean",   "bring",  "home",     "front",   "left",
    "right",       "rear",    "too",    "hot",     "smooth", "entries",  "next",    "run",
    "peaked",      "nueve",   "nuueve", "dejá",    "déjalo", "adelante", "detrás"};

}  // namespace internal

// The initialisers have to follow the declaration order of PhraseBook. A field left out still
// compiles, as an empty list, an empty word or a zero separator, so a new field needs a line in
// both books. The four phrases from catching_him to dropping_back are in turn entries of
// kClosingEn and kOpeningEn.
inline constexpr PhraseBook kPhraseBookEnglish{
    .seconds_word = "seconds",
    .second_word = "second",
    .in_class_suffix = " in class",
    .fillers = internal::kFillersEn,
    .consolations = internal::kConsolationsEn,
    .joiners = internal::kJoinersEn,
    .finish = internal::kFinishEn,
    .leader = internal::kLeaderEn,
    .gained = internal::kGainedEn,
    .lost = internal::kLostEn,
    .ahead = internal::kAheadEn,
    .behind = internal::kBehindEn,
    .attack = internal::kAttackEn,
    .go_inside = internal::kGoInsideEn,
    .defend = internal::kDefendEn,
    .losing_time = internal::kLosingTimeEn,
    .faster = internal::kFasterEn,
    .slower = internal::kSlowerEn,
    .per_lap = internal::kPerLapEn,
    .best_word = "best",
    .last_word = "last",
    .lap_word = "lap",
    .damage = internal::kDamageEn,
    .car_fine = internal::kCarFineEn,
    .let_by = internal::kLetByEn,
    .blue_flag = internal::kBlueFlagEn,
    .check_in = internal::kCheckInEn,
    .praise = internal::kPraiseEn,
    .move_praise = internal::kMovePraiseEn,
    .personal_best = internal::kPersonalBestEn,
    .must_stop = internal::kMustStopEn,
    .wording_fixes = internal::kWordingFixesEn,
    .closing = internal::kClosingEn,
    .opening = internal::kOpeningEn,
    .steady = internal::kSteadyEn,
    .catching_him = "you're catching him",
    .pulling_away = "he's pulling away",
    .catching_you = "he's catching you",
    .dropping_back = "he's dropping back",
    .you_words = internal::kYouWordsEn,
    .box_now = internal::kBoxNowEn,
    .pits_open = internal::kPitsOpenEn,
    .pits_closed = internal::kPitsClosedEn,
    .restart = internal::kRestartEn,
    .stay_out = internal::kStayOutEn,
    .corner_tips = internal::kCornerTipsEn,
    .final_lap = internal::kFinalLapEn,
    .last_lap_time = internal::kLastLapTimeEn,
    .last_lap_renames = internal::kLastLapRenamesEn,
    .passed = internal::kPassedEn,
    .foreign_words = internal::kForeignWordsEn,
    .decimal_separator = '.',
};

// in_class_suffix brings its own blank, so "P3" and the suffix join to "P3 na classe". The
// separator decides what counts as a decimal number: text_has_decimal_number given this comma
// accepts "1,5" and refuses "1.5".
inline constexpr PhraseBook kPhraseBookPortuguese{
    .seconds_word = "segundos",
    .second_word = "segundo",
    .in_class_suffix = " na classe",
    .fillers = internal::kFillersPt,
    .consolations = internal::kConsolationsPt,
    .joiners = internal::kJoinersPt,
    .finish = internal::kFinishPt,
    .leader = internal::kLeaderPt,
    .gained = internal::kGainedPt,
    .lost = internal::kLostPt,
    .ahead = internal::kAheadPt,
    .behind = internal::kBehindPt,
    .attack = internal::kAttackPt,
    .go_inside = internal::kGoInsidePt,
    .defend = internal::kDefendPt,
    .losing_time = internal::kLosingTimePt,
    .faster = internal::kFasterPt,
    .slower = internal::kSlowerPt,
    .per_lap = internal::kPerLapPt,
    .best_word = "melhor",
    .last_word = "última",
    .lap_word = "volta",
    .damage = internal::kDamagePt,
    .car_fine = internal::kCarFinePt,
    .let_by = internal::kLetByPt,
    .blue_flag = internal::kBlueFlagPt,
    .check_in = internal::kCheckInPt,
    .praise = internal::kPraisePt,
    .move_praise = internal::kMovePraisePt,
    .personal_best = internal::kPersonalBestPt,
    .must_stop = internal::kMustStopPt,
    .wording_fixes = internal::kWordingFixesPt,
    .closing = internal::kClosingPt,
    .opening = internal::kOpeningPt,
    .steady = internal::kSteadyPt,
    .catching_him = "tá chegando nele",
    .pulling_away = "ele tá abrindo",
    .catching_you = "ele tá vindo",
    .dropping_back = "ele tá ficando pra trás",
    .you_words = internal::kYouWordsPt,
    .box_now = internal::kBoxNowPt,
    .pits_open = internal::kPitsOpenPt,
    .pits_closed = internal::kPitsClosedPt,
    .restart = internal::kRestartPt,
    .stay_out = internal::kStayOutPt,
    .corner_tips = internal::kCornerTipsPt,
    .final_lap = internal::kFinalLapPt,
    .last_lap_time = internal::kLastLapTimePt,
    .last_lap_renames = internal::kLastLapRenamesPt,
    .passed = internal::kPassedPt,
    .foreign_words = internal::kForeignWordsPt,
    .decimal_separator = ',',
};

// The book of the radio language: Brazilian Portuguese when the flag is set.
constexpr const PhraseBook& phrase_book_for(bool portuguese) {
  // Both books are constants with static storage, so the reference may be kept for the whole
  // program; there is no null and no third case.
  return portuguese ? kPhraseBookPortuguese : kPhraseBookEnglish;
}

}  // namespace wendivalo::engine
