/*
 * Compares the English and Portuguese phrase books field by field with expected contents, then
 * checks the record's layout and the function that picks a book. Three tables cover single words,
 * phrase lists and replacement pairs; a pointer to member in each row lets that row read the same
 * field from both books. The content tests walk the tables and leave comparing lists to one shared
 * helper. The layout test goes through the same rows again, adds the decimal separator and sorts
 * by place. A changed phrase, order or field position therefore needs the matching change in the
 * tables.
 */
#include "engine/guard/text/phrase_book.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace wendivalo::engine {
namespace {

// The expected contents are written out here on their own, not derived from
// the books, so that a slip in either copy shows. Each row carries the
// field's place in the record and, for lists, the length each list must have.

struct TextRow {
  // Counts from 1 across all three tables together, not within one table, so the numbers in a
  // single table have gaps.
  int place;
  std::string_view name;
  // Names a field without tying it to a book: applied with .* to either book it yields that book's
  // value, and its address gives the field's offset in the layout test.
  std::string_view PhraseBook::*field;
  std::string_view english;
  std::string_view portuguese;
};

// Expected contents of one field that holds a list of phrases. The books expose such a field as a
// span, while the row owns a vector of views into string literals, which live as long as the
// program.
struct ListRow {
  int place;
  std::string_view name;
  std::span<const std::string_view> PhraseBook::*field;
  // Typed by hand beside the list and not computed from it. If a phrase is dropped from the list
  // below by mistake, the list's size no longer equals this number and the helper says that the
  // expectation is at fault, not the book.
  std::size_t english_count;
  std::vector<std::string_view> english;
  std::size_t portuguese_count;
  std::vector<std::string_view> portuguese;
};

// Like the phrase lists, but an entry is a pair: the wording to look for and the wording to put in
// its place. Both halves are compared, so a right search text with a wrong replacement still
// fails.
struct PairRow {
  int place;
  std::string_view name;
  std::span<const PhrasePair> PhraseBook::*field;
  std::size_t english_count;
  std::vector<PhrasePair> english;
  std::size_t portuguese_count;
  std::vector<PhrasePair> portuguese;
};

// The table is a function-local static: it is built on the first call and then shared by
// reference, so the content test and the layout test see the same rows and no other static object
// has to be ready first.
const std::vector<TextRow>& text_rows() {
  // Ten fields hold one word or phrase. The blank at the start of " in class" and " na classe"
  // belongs to the value; without it the comparison fails.
  static const std::vector<TextRow> rows = {
      {1, "seconds_word", &PhraseBook::seconds_word, "seconds", "segundos"},
      {2, "second_word", &PhraseBook::second_word, "second", "segundo"},
      {3, "in_class_suffix", &PhraseBook::in_class_suffix, " in class", " na classe"},
      {20, "best_word", &PhraseBook::best_word, "best", "melhor"},
      {21, "last_word", &PhraseBook::last_word, "last", "última"},
      {22, "lap_word", &PhraseBook::lap_word, "lap", "volta"},
      {36, "catching_him", &PhraseBook::catching_him, "you're catching him", "tá chegando nele"},
      {37, "pulling_away", &PhraseBook::pulling_away, "he's pulling away", "ele tá abrindo"},
      {38, "catching_you", &PhraseBook::catching_you, "he's catching you", "ele tá vindo"},
      {39, "dropping_back", &PhraseBook::dropping_back, "he's dropping back",
       "ele tá ficando pra trás"},
  };
  return rows;
}

// Holds 39 of the 52 fields. To add a phrase, change the book, the list here and the count in
// front of it together; to add a field, give it a place and move up the places that follow it.
const std::vector<ListRow>& list_rows() {
  // Comparison is by exact bytes, so blanks at the edges count: "but ", "past " and " lap left"
  // are not the same as the bare words. Accents count as well, which is why "líder" and "lider"
  // are two entries. Repeats stay in: among the 41 English foreign_words "volta", "atrás" and
  // "frente" each stand twice, and taking out one of them would break both the count and the
  // positions after it. Stems such as "ultrapass" and "danific" are whole entries.
  static const std::vector<ListRow> rows = {
      {4,
       "fillers",
       &PhraseBook::fillers,
       9,
       {"keep pushing", "stay focused", "keep focused", "stay consistent", "keep it up",
        "stay sharp", "monitor car", "monitor the car", "focus"},
       9,
       {"segue atento", "segue assim", "segue firme", "mantém o foco", "foco", "cuidado",
        "continua assim", "segue", "box não"}},
      {5,
       "consolations",
       &PhraseBook::consolations,
       17,
       {"unlucky", "bad luck", "tough luck", "it happens", "shake it off", "keep calm", "stay calm",
        "calm down", "no worries", "don't worry", "easy now", "easy", "breathe", "relax",
        "next one", "head up", "chin up"},
       15,
       {"azar", "falta de sorte", "acontece", "sacode a poeira", "mantém a calma", "fica calmo",
        "calma", "tranquilo", "sem problema", "respira", "relaxa", "bola pra frente",
        "cabeça erguida", "próxima", "vai com calma"}},
      {6, "joiners", &PhraseBook::joiners, 3, {"but ", "and ", "so "}, 3, {"mas ", "e ", "então "}},
      {7,
       "finish",
       &PhraseBook::finish,
       12,
       {"checkered", "chequered", "race finished", "race is over", "race over", "you finish",
        "we finish", "finished p", "finish p", "good race", "great race", "tough race"},
       10,
       {"quadriculada", "bandeirada", "terminamos", "terminou a prova", "fim de prova",
        "corrida acabou", "acabou a corrida", "fim da corrida", "boa corrida", "corrida difícil"}},
      {8, "leader", &PhraseBook::leader, 1, {"leader"}, 2, {"líder", "lider"}},
      {9,
       "gained",
       &PhraseBook::gained,
       7,
       {"up to", "gained", "passed", "past ", "nice move", "moved up", "moving up"},
       7,
       {"subiu", "ganhou", "você passou", "subimos", "ganhamos", "ultrapass", "boa!"}},
      {10,
       "lost",
       &PhraseBook::lost,
       4,
       {"down to", "lost", "dropped", "got by"},
       7,
       {"caiu", "caímos", "perdeu", "perdemos", "nos passou", "nos ultrapassou", "passou por nós"}},
      {11, "ahead", &PhraseBook::ahead, 2, {"ahead", "in front"}, 2, {"à frente", "na frente"}},
      {12, "behind", &PhraseBook::behind, 1, {"behind"}, 1, {"atrás"}},
      {13,
       "attack",
       &PhraseBook::attack,
       4,
       {"attack", "take him", "get him", "pass him"},
       4,
       {"ataca", "pega ele", "dá pra pegar", "no vácuo"}},
      {14,
       "go_inside",
       &PhraseBook::go_inside,
       7,
       {"go inside", "go down the inside", "down the inside", "outbrake", "send it",
        "go for the pass", "make the move"},
       7,
       {"vai por dentro", "mergulha", "mete por dentro", "tenta por dentro",
        "tenta a ultrapassagem", "vai pra ultrapassagem", "freia mais tarde que ele"}},
      {15,
       "defend",
       &PhraseBook::defend,
       3,
       {"defend", "cover", "hold him"},
       4,
       {"defende", "fecha a porta", "segura atrás", "segura ele"}},
      {16,
       "losing_time",
       &PhraseBook::losing_time,
       6,
       {"losing time", "lose time", "lost time", "costing you", "costs you", "costing time"},
       8,
       {"perde tempo", "perdendo tempo", "perdeu tempo", "custando", "custou tempo", "te custou",
        "custaram", "perde mais"}},
      {17,
       "faster",
       &PhraseBook::faster,
       6,
       {"quicker than", "faster than", "beats", "better than", "quicker", "faster"},
       3,
       {"mais rápido", "mais rápida", "melhor que"}},
      {18,
       "slower",
       &PhraseBook::slower,
       2,
       {"slower than", "slower"},
       2,
       {"mais lento", "mais lenta"}},
      {19,
       "per_lap",
       &PhraseBook::per_lap,
       5,
       {"a lap", "per lap", "each lap", "every lap", "/lap"},
       4,
       {"por volta", "a cada volta", "toda volta", "/volta"}},
      {23, "damage", &PhraseBook::damage, 1, {"damage"}, 2, {"dano", "danific"}},
      {24,
       "car_fine",
       &PhraseBook::car_fine,
       10,
       {"looks ok", "looks okay", "looks fine", "looks good", "car's ok", "car is ok", "car's fine",
        "car is fine", "car's good", "no damage"},
       9,
       {"parece ok", "parece bom", "parece inteiro", "carro tá bom", "carro tá ok",
        "carro tá inteiro", "carro ok", "carro bom", "sem dano"}},
      {25,
       "let_by",
       &PhraseBook::let_by,
       11,
       {"let them by", "let him by", "let her by", "let them through", "let him through",
        "let her through", "give way", "let them pass", "let him pass", "hold your line",
        "stay on your line"},
       6,
       {"deixa passar", "deixe passar", "deixa ele passar", "dá passagem", "abre passagem",
        "mantém a linha"}},
      {26,
       "blue_flag",
       &PhraseBook::blue_flag,
       2,
       {"blue flag", "blues"},
       2,
       {"bandeira azul", "azul"}},
      {27,
       "check_in",
       &PhraseBook::check_in,
       6,
       {"you ok", "you okay", "are you ok", "all good?", "how's the car", "how is the car"},
       6,
       {"tudo bem", "tá bem?", "você tá bem", "tá tudo certo", "como tá o carro",
        "como está o carro"}},
      {28,
       "praise",
       &PhraseBook::praise,
       10,
       {"great drive", "great race", "great job", "good job", "nice drive", "strong drive",
        "strong race", "well done", "brilliant", "awesome"},
       8,
       {"corrida forte", "boa corrida", "ótima corrida", "grande corrida", "mandou bem", "parabéns",
        "excelente", "show de bola"}},
      {29,
       "move_praise",
       &PhraseBook::move_praise,
       12,
       {"nice move", "nice one", "nice job", "nice pass", "good move", "good job", "great move",
        "great job", "well done", "well played", "nice", "good one"},
       9,
       {"boa ultrapassagem", "bela ultrapassagem", "boa manobra", "mandou bem", "muito bem",
        "bom trabalho", "boa", "belo", "bela"}},
      {30,
       "personal_best",
       &PhraseBook::personal_best,
       5,
       {"personal best", "new best", "best lap", "fastest lap", "purple lap"},
       5,
       {"melhor volta pessoal", "recorde pessoal", "nova melhor", "melhor volta",
        "volta mais rápida"}},
      {31,
       "must_stop",
       &PhraseBook::must_stop,
       8,
       {"must stop", "has to stop", "needs to stop", "will have to stop", "must pit", "has to pit",
        "pits first", "stops first"},
       5,
       {"tem que parar", "precisa parar", "vai ter que parar", "para primeiro",
        "tem que entrar no box"}},
      {33,
       "closing",
       &PhraseBook::closing,
       9,
       {"gap closing", "you're catching him", "he's catching you", "catching him", "catching you",
        "closing fast", "closing in", "closing", "he's coming"},
       9,
       {"diferença caindo", "tá chegando nele", "chegando nele", "ele tá vindo", "tá chegando",
        "tá vindo", "vem vindo", "encostando", "fechando"}},
      {34,
       "opening",
       &PhraseBook::opening,
       6,
       {"gap opening", "he's pulling away", "he's dropping back", "dropping back", "pulling away",
        "opening"},
       6,
       {"diferença abrindo", "ele tá ficando pra trás", "ficando pra trás", "ele tá abrindo",
        "tá abrindo", "abrindo"}},
      {35,
       "steady",
       &PhraseBook::steady,
       4,
       {"gap steady", "steady gap", "holding steady", "steady"},
       3,
       {"diferença estável", "diferença parada", "estável"}},
      {40,
       "you_words",
       &PhraseBook::you_words,
       3,
       {"your ", "you're ", "you "},
       4,
       {"seu ", "sua ", "você ", "tu "}},
      {41,
       "box_now",
       &PhraseBook::box_now,
       6,
       {"box this lap", "box now", "box, box", "think about boxing", "come in", "pit this lap"},
       6,
       {"box nessa volta", "box agora", "vem pro box", "entra no box", "pensa em parar",
        "para nessa volta"}},
      {42,
       "pits_open",
       &PhraseBook::pits_open,
       3,
       {"pits open", "pit lane open", "pits are open"},
       5,
       {"box aberto", "boxes abertos", "pit aberto", "pitlane aberto", "pit lane aberto"}},
      {43,
       "pits_closed",
       &PhraseBook::pits_closed,
       3,
       {"pits closed", "pit lane closed", "pits are closed"},
       5,
       {"box fechado", "boxes fechados", "box tá fechado", "pit fechado", "pit lane fechado"}},
      {44,
       "restart",
       &PhraseBook::restart,
       7,
       {"clean restart", "restart now", "restart this lap", "green flag", "going green",
        "green at the end", "green next time"},
       13,
       {"relargada limpa", "relargada agora", "relargada nessa volta", "relargada no fim",
        "reinício limpo", "reinício agora", "reinício nessa volta", "reinicia limpo",
        "reinicia agora", "reinicia nessa volta", "bandeira verde", "verde no fim",
        "verde na próxima"}},
      {45,
       "stay_out",
       &PhraseBook::stay_out,
       1,
       {"stay out"},
       4,
       {"fica na pista", "continua na pista", "não para", "não vem pro box"}},
      {46,
       "corner_tips",
       &PhraseBook::corner_tips,
       8,
       {"brake later", "brake at your marker", "carry more speed", "more speed in",
        "throttle sooner", "throttle earlier", "on the power earlier", "cleaner exit"},
       9,
       {"freia mais tarde", "freia depois", "freia no ponto", "leva mais velocidade",
        "carrega mais velocidade", "mais velocidade na", "acelera antes", "acelera mais cedo",
        "saída mais limpa"}},
      {47,
       "final_lap",
       &PhraseBook::final_lap,
       5,
       {"last lap", "final lap", " lap left", "one lap to go", "1 lap to go"},
       4,
       {"última volta", "ultima volta", "falta uma volta", "uma volta pro fim"}},
      {48,
       "last_lap_time",
       &PhraseBook::last_lap_time,
       6,
       {"the last lap", "your last lap", "last lap was", "last lap time", "last lap on pace",
        "last lap's"},
       5,
       {"na última volta", "a última volta foi", "última volta foi", "sua última volta",
        "tempo da última volta"}},
      {50,
       "passed",
       &PhraseBook::passed,
       8,
       {"passed ", "got past ", "you're past ", "overtook ", "overtaken ", "went past ", "pass on ",
        "overtake on "},
       11,
       {"passou o ", "passou a ", "passamos o ", "passamos a ", "passou por ", "passou pelo ",
        "passou pela ", "ultrapassagem no ", "ultrapassagem na ", "ultrapassagem em ",
        "ultrapassagem sobre "}},
      {51,
       "foreign_words",
       &PhraseBook::foreign_words,
       41,
       {"você",     "atrás",        "frente", "deixa",   "pneus",   "volta",    "não",
        "segura",   "fecha",        "porta",  "pega",    "é",       "passou",   "tá",
        "na",       "ele",          "tudo",   "bem",     "aí",      "perdemos", "subiu",
        "caiu",     "boa",          "faltam", "falta",   "minutos", "corrida",  "forte",
        "bandeira", "quadriculada", "volta",  "posição", "melhor",  "atrás",    "frente",
        "clique",   "cliques",      "pra",    "agora",   "cima",    "baixo"},
       55,
       {"overheating", "restart", "pace",   "aero",    "the",    "it",       "let",     "by",
        "you",         "your",    "him",    "them",    "behind", "ahead",    "cleanly", "with",
        "keep",        "quicker", "slower", "tyres",   "tires",  "sector",   "window",  "manage",
        "laps",        "and",     "brake",  "earlier", "later",  "corner",   "hold",    "line",
        "through",     "fronts",  "rears",  "clean",   "bring",  "home",     "front",   "left",
        "right",       "rear",    "too",    "hot",     "smooth", "entries",  "next",    "run",
        "peaked",      "nueve",   "nuueve", "dejá",    "déjalo", "adelante", "detrás"}},
  };
  return rows;
}

// Order matters more here than in the phrase lists, since a replacement changes the text that a
// later pair would look at. Longer wordings therefore stand before the shorter ones they contain.
const std::vector<PairRow>& pair_rows() {
  // Worked from top to bottom, "após a curva" meets "após a " first and becomes "depois da curva";
  // were "após " first, it would become "depois de a curva". In the same way " and attackable" has
  // to precede " attackable", or "close and attackable" would end as "close and in reach".
  // Matching case is spelled out by separate pairs, such as "Após " beside "após ". The last ten
  // Portuguese pairs take one digit each, so " à 7" becomes " a 7" while an "à" before a word is
  // left alone.
  static const std::vector<PairRow> rows = {
      {32,
       "wording_fixes",
       &PhraseBook::wording_fixes,
       5,
       {{" 1 minutes", " 1 minute"},
        {" 1 laps", " 1 lap"},
        {" and attackable", ", in reach"},
        {", attackable", ", in reach"},
        {" attackable", " in reach"}},
       56,
       {{"após a ", "depois da "},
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
        {" à 9", " a 9"}}},
      {49,
       "last_lap_renames",
       &PhraseBook::last_lap_renames,
       2,
       {{"Last lap", "Previous lap"}, {"last lap", "previous lap"}},
       4,
       {{"Última volta", "Volta passada"},
        {"última volta", "volta passada"},
        {"Ultima volta", "Volta passada"},
        {"ultima volta", "volta passada"}}},
  };
  return rows;
}

// The separator is a single char and fits none of the three row types, so its place is kept here
// and added by hand in the layout test. It is the last field; a new field in front of it moves
// this number up by one.
constexpr int kDecimalSeparatorPlace = 52;

// Compares one list of one book with its expectation. T is deduced from both the span and the
// vector, so the two must hold the same element type. The fatal checks need a function that
// returns void, and they leave only this helper: the calling test goes on with the next list.
template <class T>
void expect_same_list(std::span<const T> got, const std::vector<T>& want, std::size_t count) {
  // Tests the expectation against itself before the book is looked at, so a typing slip in the
  // table is not reported as a fault in the book.
  ASSERT_EQ(want.size(), count) << "the expected list itself is off";
  // Has to be fatal and stand before the loop, which indexes got up to the size of want; a shorter
  // book list would otherwise be read past its end.
  ASSERT_EQ(got.size(), want.size());
  // Non-fatal, so all wrong entries show in one run. After an entry swapped with its neighbour two
  // positions are reported, which tells a change of order from a change of wording.
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "entry " << i;
}

TEST(phrase_book, every_list_holds_its_phrases_in_order_with_duplicates) {
  for (const ListRow& row : list_rows()) {
    SCOPED_TRACE(row.name);
    {
      // The inner braces end this trace before the next one begins. Without them a failure in the
      // Portuguese list would carry both language names.
      SCOPED_TRACE("English");
      expect_same_list(kPhraseBookEnglish.*row.field, row.english, row.english_count);
    }
    {
      SCOPED_TRACE("Portuguese");
      expect_same_list(kPhraseBookPortuguese.*row.field, row.portuguese, row.portuguese_count);
    }
  }
}

TEST(phrase_book, every_pair_list_holds_its_replacements_in_order) {
  for (const PairRow& row : pair_rows()) {
    SCOPED_TRACE(row.name);
    // Both books are compared by entry position, so moving a pair fails even when the set of pairs
    // stays the same. That guards the order on which overlapping replacements depend.
    expect_same_list(kPhraseBookEnglish.*row.field, row.english, row.english_count);
    expect_same_list(kPhraseBookPortuguese.*row.field, row.portuguese, row.portuguese_count);
  }
}

TEST(phrase_book, single_words_and_the_decimal_separator) {
  for (const TextRow& row : text_rows()) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(kPhraseBookEnglish.*row.field, row.english);
    EXPECT_EQ(kPhraseBookPortuguese.*row.field, row.portuguese);
  }
  // Checked apart from the rows because the field is a char and not a view. It is the point that
  // English decimals such as 1.5 use, against the comma in 1,5.
  EXPECT_EQ(kPhraseBookEnglish.decimal_separator, '.');
  EXPECT_EQ(kPhraseBookPortuguese.decimal_separator, ',');
}

// The rows above name all 52 fields once, and the record holds them in the
// order of their places.
TEST(phrase_book, fields_stand_in_their_order) {
  // One entry per field: its place as typed in the tables, then its byte offset inside the record.
  std::vector<std::pair<int, std::ptrdiff_t>> places;
  // Generic because the members have different types. The parameter must be a reference: a copy
  // would have an address of its own, and the distance from the start of the book would mean
  // nothing. The casts to char make the difference count in bytes.
  const auto offset = [](const auto& member) {
    return reinterpret_cast<const char*>(&member) -
           reinterpret_cast<const char*>(&kPhraseBookEnglish);
  };
  // The order in which the tables are gathered does not matter, since the sort below merges them.
  // One book is enough, as both are read through the same member pointers and so have one type and
  // one layout.
  for (const TextRow& row : text_rows())
    places.emplace_back(row.place, offset(kPhraseBookEnglish.*row.field));
  for (const ListRow& row : list_rows())
    places.emplace_back(row.place, offset(kPhraseBookEnglish.*row.field));
  for (const PairRow& row : pair_rows())
    places.emplace_back(row.place, offset(kPhraseBookEnglish.*row.field));
  places.emplace_back(kDecimalSeparatorPlace, offset(kPhraseBookEnglish.decimal_separator));
  // Pairs sort by their first part, so this puts the entries in order of place; the offsets only
  // decide between equal places.
  std::sort(places.begin(), places.end());
  // The sum is 10 single words, 39 lists, 2 pair lists and the separator. A new field with a row
  // of its own needs a higher number here.
  ASSERT_EQ(places.size(), 52u);
  for (std::size_t i = 0; i < places.size(); ++i) {
    // Catches a gap or a repeated place. With two rows at place 5 and none at 6, index 5 holds 5
    // where 6 is wanted.
    EXPECT_EQ(places[i].first, static_cast<int>(i) + 1);
    // The first entry has no field before it to compare with.
    if (i > 0) {
      // Strictly less, so a field named by two rows fails as well: two equal offsets cannot both
      // fit in a rising sequence. Together with the count this shows that the rows name 52
      // different fields.
      EXPECT_LT(places[i - 1].second, places[i].second) << "field " << places[i].first;
    }
  }
}

TEST(phrase_book, the_flag_chooses_the_book) {
  // Compares addresses, not contents, so the function must return a reference to the book itself;
  // an equal copy would fail.
  EXPECT_EQ(&phrase_book_for(true), &kPhraseBookPortuguese);
  EXPECT_EQ(&phrase_book_for(false), &kPhraseBookEnglish);
  // Evaluated by the compiler, so the choice of book must stay usable in constant expressions. If
  // it stops being constexpr, the test no longer builds.
  static_assert(phrase_book_for(true).decimal_separator == ',');
}

}  // namespace
}  // namespace wendivalo::engine
