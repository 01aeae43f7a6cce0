/*
 * Ties each numeric fact key to what a radio line has to say before a number can stand for it:
 * words in English and Portuguese, a car, a unit, a wheel and a lap kind. The word lists feed the
 * meanings, the meanings feed kRows and kCornerRows, and build_index joins those rows with
 * numeric_fact_keys into one table. The table is built on the first lookup, serves key_meaning,
 * key_meanings and unit_names_meaning, and is not changed afterwards. unit_said_after reads the
 * unit behind a number without the table, and unit_fits compares it with a row's unit.
 */
#include "engine/guard/grounding/key_meanings.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/grounding/meaning_tables.h"

namespace wendivalo::engine {
namespace {

using Words = std::span<const std::string_view>;

// Words of several meanings. Lower case, English and Portuguese; "*" ends a
// word's prefix ("tyre*" fits "tyres").
constexpr std::string_view kLeftWords[] = {
    "left",      "to go",     "remaining",      "faltam",     "falta",       "restam",
    "resta",     "restantes", "restante",       "to the end", "to the flag", "until the end",
    "até o fim", "ate o fim", "até a bandeira", "pro fim",    "sobra",       "sobram"};
// Shares most entries with kLeftWords, so "left" names laps left and time left alike and the unit
// has to decide. For "12 minutes left" unit_said_after gives minutes, which unit_fits accepts for
// time_left_min and refuses for laps_left. With no unit behind the number both rows still fit.
constexpr std::string_view kTimeLeftWords[] = {
    "left",  "to go",     "remaining", "faltam",      "falta",       "restam",
    "resta", "restantes", "restante",  "to the end",  "to the flag", "until the end",
    "clock", "relógio",   "relogio",   "on the clock"};
// Used twice: as the words of kLapsDone and, through laps_done_words, by callers elsewhere.
// Accented words stand beside their plain twins ("concluídas", "concluidas"), and a new accented
// entry should keep to that.
constexpr std::string_view kDoneWords[] = {
    "done",       "completed",     "complete",     "feitas",    "feita",      "completadas",
    "completada", "concluídas",    "concluidas",   "concluída", "completou",  "completamos",
    "já foram",   "ja foram",      "in the books", "so far",    "até agora",  "ate agora",
    "laps in",    "voltas feitas", "já fez",       "ja fez",    "já fizemos", "já são",
    "já foi",     "ja foi"};
// Covers fuel and energy together, while kFuel and kEnergy keep a list each. tank_words hands it
// to callers, and kTyreLife takes it as the words that rule its kLastsWords out. A word added here
// therefore also stops "good for" or "last" from naming tyre life in the same clause.
constexpr std::string_view kTankWords[] = {"fuel",    "combustível", "combustivel", "gasolina",
                                           "tank",    "tanque",      "energy",      "energia",
                                           "battery", "bateria"};
// Serves both as the unit words behind a number and as the list minutes_words returns. "min" has
// no "*", so "minimum" is not read as minutes; the long form is caught by "minute*".
constexpr std::string_view kMinutesWords[] = {"min", "mins", "minute*", "minuto*"};

// The words of LapKind::last. "this lap" and "that lap" count as the last lap, so "1:48.4 that
// lap" points at a row of that kind, such as last_lap, and not at best_lap.
constexpr std::string_view kLastWords[] = {"last",       "última",      "ultima",   "that lap",
                                           "this lap",   "previous",    "anterior", "essa volta",
                                           "esta volta", "nessa volta", "just did", "acabou de"};
// Three uses share this list: the words of LapKind::best, the words of kBestDelta, and the extra
// words of last_vs_best and last_off_best. For those two rows "0.2 off your best" has "off" for
// kOffBest and "best" from here, while "0.2 off" alone lacks the second. A word added for one use
// changes the others.
constexpr std::string_view kBestWords[] = {"best",        "melhor*",    "fastest", "quickest",
                                           "pb",          "personal",   "record*", "recorde*",
                                           "mais rápida", "mais rapida"};
// run_avg is the one row of this kind. It has the same meaning, car and unit as last_lap and
// best_lap, so the kind is what keeps an average from being taken for a lap that was driven.
constexpr std::string_view kAverageWords[] = {"average", "avg", "mean", "média", "media"};
// Names a lap time that is needed, not one that was set: the rows leader_lap, podium_lap,
// two_ahead_lap and three_ahead_lap. Several entries also stand in kGainWords, whose rows hold
// seconds to find per lap instead of a whole lap time.
constexpr std::string_view kTargetWords[] = {"need*",     "must",       "precisa*",     "tem que",
                                             "target",    "alvo",       "to catch",     "to close",
                                             "pra pegar", "para pegar", "pra alcançar", "to win"};

// Words that say the number is a comparison, a cost, a change.
constexpr std::string_view kCompareWords[] = {
    "quicker", "faster", "slower", "up",       "down",        "off",         "better",
    "worse",   "than",   "ahead",  "behind",   "mais rápid*", "mais rapid*", "mais lent*",
    "pior*",   "do que", "que o",  "à frente", "atrás",       "atras"};
// Asked on top of kPitStop, kDamage or kIncident. In "the stop costs 22 seconds", "stop" names the
// meaning and "cost*" fits "costs"; without a cost word the rows for the loss lack their extra
// word.
constexpr std::string_view kCostWords[] = {"cost*", "custa*", "custo*", "lose", "losing",
                                           "loss",  "lost",   "perde*", "perda"};
// Separates track_change_c from track_c, which share kTrackTemp, celsius and no car. In "track up
// by 3 degrees", "track" names the meaning and "up by" gives the change row its word; "track at 31
// degrees" holds nothing from here.
constexpr std::string_view kChangeWords[] = {
    "since",  "chang*", "risen",  "rose",  "up by", "down by", "drop*", "fell",   "cooler",
    "hotter", "warmer", "colder", "desde", "subiu", "caiu",    "mudou", "esfri*", "esquent*"};
// Asked for fuel_save_pct and energy_save_pct. For energy much hangs on it, because energy_target
// and energy_over are percentages of the same meaning too: a word for saving, for a target or for
// being over tells the three apart.
constexpr std::string_view kSaveWords[] = {"save*", "saving", "econom*", "poup*",
                                           "lift*", "short",  "cut"};
constexpr std::string_view kTargetUseWords[] = {"target",  "aim",   "alvo",     "meta",
                                                "per lap", "a lap", "por volta"};
constexpr std::string_view kOverWords[] = {"over",   "above",   "too much", "excess*", "acima",
                                           "demais", "excesso", "passou",   "passando"};
// Narrows a general figure to the run: run_best against best_lap, run_wear_pct against wear_pct.
// kRunLapWords holds the same five entries for the meaning kRunLaps, so a new way of saying "run"
// has to go into both lists.
constexpr std::string_view kRunWords[] = {"run", "stint", "this run", "saída", "saida"};
constexpr std::string_view kRaceEndWords[] = {"to the end", "finish",  "race",    "flag",
                                              "até o fim",  "pro fim", "corrida", "bandeira"};
// Without a word from here abs_max and abs would ask for the same word, car and unit, and so would
// tc_max and tc. "ABS goes up to 11" meets abs_max through "up to".
constexpr std::string_view kMaxWords[] = {"max*",   "range",  "up to", "highest", "top",
                                          "máximo", "maximo", "até",   "ate",     "limit*"};
// Names kPitStop and kMustStop and is the extra list of tread_at_stop_pct. A stop word alone
// settles little; the unit and the extra words pick among stops_left (stops), box_by_lap (a lap
// number), stop_next_laps (laps) and must_stop_ahead (cars).
constexpr std::string_view kStopWords[] = {"stop",  "box",  "pit",   "parada",
                                           "parar", "para", "boxes", "pits"};
constexpr std::string_view kFreshWords[] = {"fresh", "new", "novo*", "fresco*"};
// Has two roles. For tyre_gain_s it is the extra list, since kTyreGain itself asks just for a word
// such as "fresh" or "new". In kTread it is the second list, which the words of kNotTreadWords
// switch off.
constexpr std::string_view kTyreWords[] = {"tyre*", "tire*", "pneu*"};
// "class" is in kCarCountWords too, so for cars_class that one word meets the meaning and the
// extra list at once. sector_gap needs two: a sector word for its meaning and a word from here.
constexpr std::string_view kClassWords[] = {"class",    "classe",      "categoria",  "fastest",
                                            "quickest", "mais rápido", "mais rapido"};
constexpr std::string_view kFieldWords[] = {"field",   "class",  "pace",  "drift",
                                            "pelotão", "classe", "ritmo", "others"};
constexpr std::string_view kSectorWords[] = {"sector*", "setor*"};
constexpr std::string_view kBadlyWords[] = {"badly", "bad", "heavily", "heavy", "serious*",
                                            "muito", "bem", "grave*",  "forte*"};
// rain_chance_pct and rain_pct are both kRain in percent with no car. "60% chance of rain" names
// the meaning for both, and "chance" is what the first row asks on top.
constexpr std::string_view kChanceWords[] = {"chance",   "probab*",  "likel*",
                                             "forecast", "previsão", "previsao"};
constexpr std::string_view kAddedWords[] = {
    "added",  "at the flag", "after the race", "at the end", "to your time",
    "somad*", "adicionad*",  "no fim",         "no final",   "ao seu tempo"};
constexpr std::string_view kCutWords[] = {"cut*", "corner cutting", "track limit*", "limite*",
                                          "cort*"};
// tl_total asks for these and tl_left for kLeftWords, over the same meaning, car and unit. In "2
// of 5 warnings", "warnings" names kTrackLimits and gives the 5 its unit, and "of" marks it as a
// possible total.
constexpr std::string_view kTotalWords[] = {"total", "of",        "out of", "allowed",
                                            "de",    "permitid*", "limit"};
constexpr std::string_view kDriveWords[] = {"drive*",   "track limit*", "limite*",
                                            "infring*", "infração",     "infracao"};
// Names kDisqualify, whose row is in minutes, and is the extra list of kb_tl_dq_points.
// kb_tl_points has the same meaning, car and unit as that second row, so kDriveWords against this
// list is all that keeps the two point counts apart.
constexpr std::string_view kDqWords[] = {"disqualif*", "dq", "desclassif*", "black flag",
                                         "bandeira preta"};
constexpr std::string_view kFastWords[] = {"fast", "quick", "rápido*", "rapido*"};
// kb_pit_loss_sc_s and kb_pit_loss_s are both kPitStop in seconds with no car and differ in the
// extra list alone: a word from here for the first, a cost word for the second. A line with
// "costs" and "safety car" meets both lists.
constexpr std::string_view kSafetyCarWords[] = {"safety car", "sc",  "vsc",     "yellow",
                                                "caution",    "fcy", "amarela", "safety"};
constexpr std::string_view kIdealWords[] = {"ideal", "best", "optimal", "melhor"};
// f1_pit_latest_lap and f1_pit_ideal_lap share kPitWindow, the driver and lap_number, a unit that
// no entry of kUnits gives. The words have to part them: "latest" or "no later" here, "ideal" or
// "optimal" in kIdealWords.
constexpr std::string_view kLatestWords[] = {"latest",        "last",   "no later",
                                             "at the latest", "até",    "ate",
                                             "no máximo",     "limite", "mais tardar"};
// The extra list of stop_next_laps and must_stop_ahead, which the unit then tells apart. In "3
// cars must still stop", "stop" names the meaning, "must" comes from here, and cars does not fit
// the row in laps.
constexpr std::string_view kMustWords[] = {"must",     "still", "have to", "has to", "need to",
                                           "precisa*", "ainda", "tem que", "têm que"};
constexpr std::string_view kLimitWords[] = {"limit", "limite", "max*", "allowed"};
constexpr std::string_view kFirstWords[] = {"first",  "start",     "earlier", "início",
                                            "inicio", "primeira*", "começo",  "comeco"};
// run_peak_c and hottest_tyre_c agree in meaning, car, unit and wheel, so this list is the
// difference. "hottest" also stands in kTyreTempWords, so that one word meets both the meaning and
// the extra list.
constexpr std::string_view kPeakWords[] = {"peak", "pico", "hottest", "max*", "run", "stint"};
constexpr std::string_view kOptimalWords[] = {"optimal", "optimum", "ideal", "window", "janela",
                                              "target",  "alvo",    "work*", "best",   "melhor"};
// Shares "target", "window" and "between" with kPsiHighWords, because a range speaks of both its
// ends. "from", "low*" and "min*" point at the lower end, "to", "high*" and "max*" at the upper.
// In "between 26.0 and 27.0 psi" both rows have their word, and the words do not say which number
// is which.
constexpr std::string_view kPsiLowWords[] = {"target", "window", "between", "from", "alvo",
                                             "janela", "entre",  "low*",    "min*", "mínim*"};
constexpr std::string_view kPsiHighWords[] = {"target", "window", "between", "to",   "alvo",
                                              "janela", "entre",  "high*",   "max*", "máxim*"};
constexpr std::string_view kAdjustWords[] = {"add",    "take",  "drop", "raise",   "lower",
                                             "up",     "down",  "by",   "change",  "tir*",
                                             "coloc*", "baix*", "sub*", "aument*", "diminu*"};
// Sets the "_brake3_m" suffix apart from "_brake_m": both are kBrakes, the driver's, in metres,
// and the second asks for no extra word.
constexpr std::string_view kRecentWords[] = {"recent",  "average", "lately", "últimas",
                                             "ultimas", "média",   "media"};
constexpr std::string_view kReferenceWords[] = {"fastest", "quickest",    "reference",
                                                "class",   "referência",  "referencia",
                                                "classe",  "mais rápido", "mais rapido"};
// The "_rival_m" rows carry FactCar::none, and a fact of no car fits whoever the line speaks of.
// These words are thus what ties such a braking point to a rival.
constexpr std::string_view kRivalWords[] = {"ahead", "behind",   "rival", "he",   "she",
                                            "his",   "her",      "ele",   "ela",  "dele",
                                            "dela",  "à frente", "atrás", "atras"};
// Gives kHistory its words and history_best_lap its extra list. That row is otherwise the same as
// best_lap (a lap time, the driver's, of the best kind), so "last time" or "before" is what marks
// a lap from an earlier visit.
constexpr std::string_view kHistoryWords[] = {
    "last time", "last visit",    "last year",     "before",       "previous*",
    "history",   "da última vez", "da ultima vez", "da outra vez", "antes",
    "anterior*", "ever",          "all-time",      "de sempre"};
// Overlaps kHistoryWords in "ever", "all-time" and "de sempre", so a line with one of those meets
// history_best_lap and history_pb_lap alike. "pb" and "personal" meet only the second.
constexpr std::string_view kPersonalWords[] = {"pb",       "personal",  "pessoal",  "ever",
                                               "all-time", "de sempre", "recorde*", "record*"};
// The side has to be told by words, because space_ahead_s has no car and rejoin_gap_ahead belongs
// to the driver: neither row names the car ahead as its owner. The rows for the other side ask for
// kBehindSide, and a clause that holds both sides meets both lists.
constexpr std::string_view kAheadSide[] = {"ahead",    "in front",  "à frente",
                                           "a frente", "na frente", "da frente"};
constexpr std::string_view kBehindSide[] = {"behind", "atrás", "atras", "de trás", "back"};
constexpr std::string_view kUnitWords[] = {"unit",  "power unit", "ers",        "mgu*",
                                           "turbo", "ice",        "component*", "componente*",
                                           "wear*", "desgast*"};

// The meanings, each with the words that name it.
constexpr std::string_view kLapTimeWords[] = {
    "lap*",     "volta*",  "best",     "melhor*", "time",     "tempo*",  "pb",
    "personal", "record*", "recorde*", "fastest", "quickest", "pace",    "ritmo",
    "did",      "fez",     "ran",      "virou",   "cravou",   "last",    "última",
    "ultima",   "average", "média",    "media",   "need*",    "precisa*"};
// One meaning for the lap times of the driver, the rivals, the class and the reference. Its words
// can be broad ("did", "time", "last") because whose lap it is and which lap are left to the row's
// car, LapKind and extra words.
constexpr FactMeaning kLapTime{"lap time", kLapTimeWords};

constexpr std::string_view kGapWords[] = {
    "gap*",        "diferença",     "diferenca", "ahead",     "behind",  "in front",
    "up the road", "down the road", "back",      "clear",     "lead*",   "margin",
    "interval*",   "à frente",      "a frente",  "na frente", "atrás",   "atras",
    "distância",   "distancia",     "vantagem",  "up",        "away",    "off",
    "tá a",        "ta a",          "está a",    "esta a",    "estão a", "fica a",
    "ficou a",     "tá só a",       "só a",      "apenas a",  "de você", "de voce"};
// Recognised by its address: build_index sets whole_gap for rows that point at this object, and
// is_gap_meaning compares with it, so a copy with the same words would not count as a gap. Each
// row that uses it belongs to a rival's car, and so do the rows of the other meanings that end in
// true; a row of the driver's would break that.
constexpr FactMeaning kGap{"gap", kGapWords, {}, {}, true};

// "clear" is in kGapWords too, so "3.0 clear ahead" can name the gap and the space alike. The rows
// differ in their owner: a gap row has a rival's car, a space row has none and asks for a side.
constexpr std::string_view kSpaceWords[] = {"space",  "clear",  "free",  "room",
                                            "espaço", "espaco", "livre", "folga"};
constexpr FactMeaning kSpace{"space on track", kSpaceWords};

constexpr std::string_view kRejoinWords[] = {
    "rejoin*", "come out", "comes out",      "coming out",      "you'll be out",
    "exit*",   "retorn*",  "voltar à pista", "volta pra pista", "volta na pista",
    "sai*",    "saída",    "saida"};
constexpr FactMeaning kRejoin{"rejoin", kRejoinWords};

constexpr std::string_view kPittingWords[] = {"pitting", "pits",  "pitted", "boxing", "boxed",
                                              "parando", "parou", "no box", "box",    "pit"};
constexpr FactMeaning kPitting{"a rival in the pits", kPittingWords};

constexpr std::string_view kGapChangeWords[] = {
    "gain*",  "closed", "close*", "took",     "taken",    "made up", "lost",
    "pulled", "drop*",  "chang*", "shrunk",   "grown",    "ganh*",   "tir*",
    "perd*",  "fech*",  "abri*",  "descont*", "recuper*", "diminu*", "aument*"};
constexpr FactMeaning kGapChange{"change of a gap", kGapChangeWords, {}, {}, true};

constexpr std::string_view kGapWindowWords[] = {"over",    "last",    "past",       "in the last",
                                                "últimas", "ultimas", "nas últimas"};
// Goes with kGapChange in one clause. In "closed 1.2 over the last 5 laps", "closed" names the
// change for 1.2 and "over" names this meaning for 5. The rows here are in laps and those of the
// change in seconds, so a unit behind either number keeps them apart.
constexpr FactMeaning kGapWindow{"laps a gap changed over", kGapWindowWords, {}, {}, true};

constexpr std::string_view kCloseRateWords[] = {"clos*",    "catch*",  "gain*", "pull*",  "taking",
                                                "reel*",    "chasing", "drop*", "losing", "coming",
                                                "aproxim*", "cheg*",   "tir*",  "ganh*",  "abr*",
                                                "encost*",  "vem",     "vindo", "perd*",  "caindo"};
constexpr FactMeaning kCloseRate{"closing rate", kCloseRateWords, {}, {}, true};

constexpr std::string_view kCatchWords[] = {"catch*", "reach*",  "on him",  "on her", "on you",
                                            "pega*",  "alcanç*", "alcanc*", "cheg*",  "encost*"};
// catch_laps_ahead, catch_laps_lo_ahead and catch_laps_hi_ahead agree in everything but the key,
// and so do the three for the car behind. No wording can part them.
constexpr FactMeaning kCatch{"laps to catch", kCatchWords, {}, {}, true};

// Borrows kBestWords, so "best" alone names it; its two rows therefore ask for a word of
// kCompareWords as well. "Your best is 0.3 quicker than his" has both.
constexpr FactMeaning kBestDelta{"best-lap difference", kBestWords, {}, {}, true};

constexpr std::string_view kOffBestWords[] = {
    "off",        "slower", "down",  "short of",       "acima",
    "mais lent*", "pior*",  "longe", "than your best", "do seu melhor"};
constexpr FactMeaning kOffBest{"last lap off the best", kOffBestWords};

constexpr std::string_view kBestGainWords[] = {
    "improv*", "better", "found", "gain*",  "quicker",     "faster",  "new best",
    "ganh*",   "tirou",  "achou", "baixou", "mais rápid*", "melhorou"};
constexpr FactMeaning kBestGain{"best lap improved", kBestGainWords};

constexpr std::string_view kPoleWords[] = {"pole"};
constexpr FactMeaning kPoleGap{"gap to pole", kPoleWords};

constexpr FactMeaning kTyreGain{"gain of fresh tyres", kFreshWords};

constexpr FactMeaning kSectorTime{"time in a sector", kSectorWords};

constexpr std::string_view kPaceWords[] = {"pace",   "ritmo",       "quicker",     "faster",
                                           "slower", "mais rápid*", "mais rapid*", "mais lent*"};
constexpr FactMeaning kPace{"pace of a target car", kPaceWords, {}, {}, true};

constexpr std::string_view kGainWords[] = {"need*",    "find",      "must",       "precisa*",
                                           "tem que",  "achar",     "tirar",      "to catch",
                                           "to close", "pra pegar", "para pegar", "pra alcançar"};
constexpr FactMeaning kGain{"gain a lap to catch", kGainWords, {}, {}, true};

constexpr std::string_view kFadeWords[] = {"fad*",     "losing", "drop* off", "slowing",
                                           "perdendo", "caindo", "caiu",      "perdeu"};
constexpr FactMeaning kFade{"fade of the car ahead", kFadeWords, {}, {}, true};

// kLeftWords also serves laps_left_words and the extra words of tl_left and ir_incidents_left. "2
// warnings left" hence names this meaning too, and it is the unit, warnings against laps, that
// refuses laps_left.
constexpr FactMeaning kLapsLeft{"laps left", kLeftWords};
constexpr FactMeaning kLapsDone{"laps done", kDoneWords};
constexpr FactMeaning kTimeLeft{"time left", kTimeLeftWords};

constexpr std::string_view kTimedWords[] = {
    "timed",    "flying",   "attempt*", "tentativa*", "lançad*",     "lancad*", "cronometrad*",
    "time for", "dá tempo", "da tempo", "more lap*",  "mais volta*", "mais uma"};
constexpr FactMeaning kTimedLaps{"timed laps left", kTimedWords};

constexpr std::string_view kMarginWords[] = {
    "margin", "spare", "on the clock",    "margem",
    "sobr*",  "folga", "before the flag", "antes da bandeira"};
constexpr FactMeaning kLineMargin{"time on the clock at the line", kMarginWords};

constexpr std::string_view kFuelWords[] = {"fuel",     "combustível", "combustivel",
                                           "gasolina", "tank",        "tanque",
                                           "litre*",   "liter*",      "litro*"};
// Rows in laps, percent and litres meet here. "Fuel for 11 laps" is fuel_laps by its unit, and
// "save 5% fuel" is fuel_save_pct by its unit and kSaveWords. In litres several rows remain, and
// the extra lists for a target, an excess, the race end and the run choose among them.
constexpr FactMeaning kFuel{"fuel", kFuelWords};

constexpr std::string_view kEnergyWords[] = {"energy", "energia", "battery", "bateria",
                                             "virtual energy"};
constexpr FactMeaning kEnergy{"energy", kEnergyWords};

// "front" and "rear" name the tyres unless the clause is about brakes,
// pressures, wings or bars.
constexpr std::string_view kTyreTempWords[] = {"tyre*", "tire*", "pneu*", "hottest", "mais quente"};
// "left" is here as a side of the car and in kLeftWords as what remains, so "12 laps left" can
// name the tyre temperature too. Its unit does not fit, because the rows of kTyreTemp are all in
// celsius.
constexpr std::string_view kWheelWords[] = {
    "front*", "rear*", "frente", "dianteir*", "traseir*", "fl",    "fr",       "rl",
    "rr",     "lf",    "rf",     "lr",        "left",     "right", "esquerd*", "direit*"};
constexpr std::string_view kNotTyreWords[] = {
    "brake*",   "freio*", "disc*", "disco*", "press*", "psi",   "kpa",      "calibr*", "arb",
    "roll bar", "barra*", "wing",  "asa",    "wear*",  "tread", "desgast*", "suspens*"};
constexpr FactMeaning kTyreTemp{"tyre temperature", kTyreTempWords, kWheelWords, kNotTyreWords};

constexpr std::string_view kBrakeWords[] = {"brake*", "braking",   "freio*", "disc*",
                                            "disco*", "pastilha*", "pad*"};
constexpr FactMeaning kBrakes{"brakes", kBrakeWords};

constexpr std::string_view kWaterWords[] = {"water",    "água",     "agua",         "coolant",
                                            "radiator", "radiador", "arrefecimento"};
constexpr FactMeaning kWater{"water temperature", kWaterWords};

constexpr std::string_view kOilWords[] = {"oil", "óleo", "oleo"};
constexpr FactMeaning kOil{"oil temperature", kOilWords};

constexpr std::string_view kTrackWords[] = {"track",  "pista",   "asfalto",
                                            "tarmac", "surface", "asphalt"};
constexpr FactMeaning kTrackTemp{"track temperature", kTrackWords};

constexpr std::string_view kAirWords[] = {"air", "ar", "ambient*", "ambiente"};
constexpr FactMeaning kAirTemp{"air temperature", kAirWords};

constexpr std::string_view kPressureWords[] = {"press*",  "psi",      "kpa",     "calibr*",
                                               "pressão", "pressões", "pressao", "pressoes"};
// The rows in psi and in kpa all carry this meaning, so either unit can name the pressure without
// a further word. Within psi the extra lists divide the rows: front_psi asks for none,
// run_front_psi for a run word, psi_front_change for a word of adjusting.
constexpr FactMeaning kPressure{"tyre pressure", kPressureWords};

// "tyres at 78%" is the tread; "wear" is the wear, never the tread left.
constexpr std::string_view kTreadWords[] = {"tread", "rubber", "life",     "condition", "borracha",
                                            "banda", "vida",   "condição", "condicao",  "sulco*"};
constexpr std::string_view kNotTreadWords[] = {"wear*",  "worn",    "desgast*", "brake*",
                                               "freio*", "damage*", "dano*"};
constexpr FactMeaning kTread{"tread left", kTreadWords, kTyreWords, kNotTreadWords};

constexpr std::string_view kWearWords[] = {"wear*", "worn", "desgast*", "used", "usad*"};
constexpr FactMeaning kWear{"wear", kWearWords};

constexpr std::string_view kDamageWords[] = {"damage*", "dano*",  "danific*", "avaria*",
                                             "hurt",    "broken", "quebr*"};
constexpr FactMeaning kDamage{"damage", kDamageWords};

constexpr std::string_view kPanelWords[] = {"panel*",   "dent*",      "painel",
                                            "painéis",  "paineis",    "amassad*",
                                            "bodywork", "carroceria", "lataria"};
constexpr FactMeaning kPanels{"dented panels", kPanelWords};

constexpr std::string_view kSuspensionWords[] = {"suspension", "suspensão", "suspensao"};
constexpr FactMeaning kSuspension{"suspension", kSuspensionWords};

constexpr std::string_view kPartWords[] = {"wing", "floor",    "sidepod", "diffuser",
                                           "asa",  "assoalho", "difusor", "part",
                                           "peça", "peca",     "damage*", "dano*"};
// "damage*" and "dano*" are in kDamageWords too, so a percentage said with "damage" names
// f1_part_pct and damage_pct alike. "floor" or "sidepod" names the part alone.
constexpr FactMeaning kPart{"a damaged part", kPartWords};

constexpr std::string_view kGearboxWords[] = {"gearbox",      "câmbio",      "cambio",     "caixa",
                                              "transmission", "transmissão", "transmissao"};
constexpr FactMeaning kGearbox{"gearbox", kGearboxWords};

constexpr std::string_view kEngineWords[] = {
    "engine", "motor", "power unit", "unidade de potência", "ice", "mgu*",
    "ers",    "turbo", "component*", "componente*",         "unit"};
constexpr FactMeaning kEngine{"engine", kEngineWords};

constexpr std::string_view kBlisterWords[] = {"blister*", "bolha*"};
constexpr FactMeaning kBlister{"blistering", kBlisterWords};

constexpr std::string_view kRainWords[] = {"rain*", "chuva*", "chover", "chove", "shower*"};
constexpr FactMeaning kRain{"rain", kRainWords};

constexpr std::string_view kWetWords[] = {"wet*", "damp", "molhad*", "úmid*", "umid*"};
constexpr FactMeaning kWet{"wet track", kWetWords};

constexpr std::string_view kPenaltyWords[] = {"penalt*", "puniç*", "punic*", "penalidade*", "pen"};
constexpr FactMeaning kPenalty{"penalty", kPenaltyWords};

constexpr std::string_view kStopGoWords[] = {"stop and go", "stop-go",       "stop/go",
                                             "stop & go",   "stop and hold", "stop-and-go"};
constexpr FactMeaning kStopGo{"stop-and-go", kStopGoWords};

constexpr std::string_view kWarningWords[] = {"warning*", "aviso*", "advertência*", "advertencia*",
                                              "strike*"};
constexpr FactMeaning kWarnings{"warnings", kWarningWords};

constexpr std::string_view kTrackLimitWords[] = {"track limit*", "limits", "limite*",
                                                 "warning*",     "aviso*", "strike*"};
constexpr FactMeaning kTrackLimits{"track limits", kTrackLimitWords};

constexpr std::string_view kPointWords[] = {"point*", "ponto*"};
constexpr FactMeaning kRulePoints{"penalty points", kPointWords};

constexpr FactMeaning kDisqualify{"time to a disqualification", kDqWords};

constexpr std::string_view kLeaveLineWords[] = {"leave the line",  "racing line",   "off the line",
                                                "sair do traçado", "sair da linha", "traçado",
                                                "tracado"};
constexpr FactMeaning kLeaveLine{"time to leave the line", kLeaveLineWords};

constexpr std::string_view kServeWords[] = {"serve", "cumprir", "cumpra", "pagar"};
constexpr FactMeaning kServe{"laps to serve a penalty", kServeWords};

constexpr std::string_view kRepairWords[] = {"repair*", "reparo*",  "repar*",
                                             "fix*",    "consert*", "meatball"};
constexpr FactMeaning kRepair{"repair", kRepairWords};

constexpr FactMeaning kPitStop{"pit stop", kStopWords};

constexpr std::string_view kBreakEvenWords[] = {
    "break even", "break-even", "breakeven", "equilíbrio", "worth it", "vale a pena", "compensa"};
constexpr FactMeaning kBreakEven{"break-even of a stop", kBreakEvenWords};

constexpr std::string_view kWindowWords[] = {"window", "janela", "opens", "abre"};
constexpr FactMeaning kPitWindow{"pit window", kWindowWords};

constexpr std::string_view kStayOutWords[] = {"stay out", "cover",      "extend",
                                              "hold on",  "ficar fora", "ficar na pista",
                                              "segurar",  "esticar",    "alongar"};
constexpr FactMeaning kStayOut{"laps to stay out", kStayOutWords};

constexpr std::string_view kTyreAgeWords[] = {
    "since",          "desde", "old",   "age",   "idade",   "on these tyres",
    "on those tyres", "stint", "velh*", "usad*", "laps on", "voltas de uso"};
// One meaning for the driver and the cars ahead and behind, told apart by the row's car.
// since_stop_ahead and f1_ahead_tyre_age agree in everything but the key, so no wording chooses
// between those two.
constexpr FactMeaning kTyreAge{"laps on the tyres", kTyreAgeWords};

constexpr std::string_view kTyreLifeWords[] = {"life", "vida", "tyre*", "tire*", "pneu*"};
// How long a thing lasts: the tyres' life only in a clause that is not about
// the fuel ("fuel is good for 11 laps" is never the tyres' 11).
constexpr std::string_view kLastsWords[] = {"last", "dur*", "good for", "aguent*"};
constexpr FactMeaning kTyreLife{"tyre life", kTyreLifeWords, kLastsWords, kTankWords};

constexpr std::string_view kTimeLostWords[] = {"lost", "losing", "lose", "perd*", "down"};
constexpr FactMeaning kTimeLost{"time lost this lap", kTimeLostWords};

constexpr std::string_view kTrafficWords[] = {"traffic",     "tráfego",      "trafego",
                                              "backmarker*", "retardatári*", "retardatari*",
                                              "lapped",      "slower cars",  "carros lentos"};
constexpr FactMeaning kTraffic{"traffic", kTrafficWords};

constexpr std::string_view kFasterCarWords[] = {
    "faster car*", "faster class", "quicker car*", "arriv*", "coming through", "lapping",
    "blue",        "mais rápido*", "mais rapido*", "chega*", "vem aí",         "vem ai"};
constexpr FactMeaning kFasterCar{"a faster car coming", kFasterCarWords};

// "The car ahead" counts no cars: the count is said with the field's words.
constexpr std::string_view kCarCountWords[] = {"field",    "grid",       "grelha",      "total",
                                               "running",  "on track",   "in the race", "entries",
                                               "starters", "na corrida", "no grid",     "na pista",
                                               "largaram", "class",      "classe"};
constexpr FactMeaning kCarCount{"cars in the field", kCarCountWords};

constexpr std::string_view kStintWords[] = {"stint", "into the stint"};
constexpr FactMeaning kStint{"time into the stint", kStintWords};

constexpr std::string_view kSpreadWords[] = {"spread", "consisten*", "variation",  "range",
                                             "varia*", "constância", "constancia", "oscil*"};
constexpr FactMeaning kSpread{"spread of lap times", kSpreadWords};

constexpr std::string_view kMistakeWords[] = {"mistake*", "offs",  "off*",   "spin*",
                                              "error*",   "erro*", "saída*", "rodad*"};
constexpr FactMeaning kMistakes{"mistakes", kMistakeWords};

constexpr std::string_view kIncidentWords[] = {"incident*", "incidente*", "inc",    "crash*",
                                               "spin*",     "contact",    "hit",    "acidente*",
                                               "rodada*",   "batida*",    "toque*", "pancada*"};
constexpr FactMeaning kIncident{"incident", kIncidentWords};

constexpr std::string_view kTyreSetWords[] = {"set*", "jogo*", "tyre sets", "jogos de pneu"};
constexpr FactMeaning kTyreSets{"tyre sets", kTyreSetWords};

constexpr std::string_view kRunLapWords[] = {"run", "stint", "saída", "saida", "this run"};
constexpr FactMeaning kRunLaps{"laps of the run", kRunLapWords};

constexpr std::string_view kPlacesLostWords[] = {"lost", "dropped", "down", "perd*",
                                                 "caí*", "cai*",    "caiu"};
// Both this meaning and kPlacesFromStart have a row in places that belongs to the driver, so the
// direction has to come from the words: "down 3 places" is here, "up 3 places" is there.
constexpr FactMeaning kPlacesLost{"places lost", kPlacesLostWords};

constexpr std::string_view kPlacesFromStartWords[] = {
    "start*", "grid", "largada", "largou", "gained", "ganh*", "subiu", "up", "made up"};
constexpr FactMeaning kPlacesFromStart{"places since the start", kPlacesFromStartWords};

constexpr std::string_view kTcWords[] = {"tc", "traction", "tração", "tracao"};
constexpr FactMeaning kTc{"traction control", kTcWords};
constexpr std::string_view kAbsWords[] = {"abs"};
constexpr FactMeaning kAbs{"abs", kAbsWords};
constexpr std::string_view kMapWords[] = {"map", "mapa", "engine map", "mode", "modo", "mix"};
constexpr FactMeaning kMotorMap{"engine map", kMapWords};
constexpr std::string_view kTcCutWords[] = {"cut", "corte"};
// "tc cut 3" names this meaning through "cut" and kTc through "tc". Both rows are in
// FactUnit::plain, so a unit cannot help to choose.
constexpr FactMeaning kTcCut{"tc cut", kTcCutWords};
constexpr std::string_view kTcSlipWords[] = {"slip"};
constexpr FactMeaning kTcSlip{"tc slip", kTcSlipWords};
constexpr std::string_view kArbWords[] = {"arb", "anti-roll", "anti roll", "roll bar", "barra*"};
constexpr FactMeaning kArb{"anti-roll bar", kArbWords};

constexpr std::string_view kGearWords[] = {"gear*", "marcha*"};
constexpr FactMeaning kGear{"gear", kGearWords};

constexpr std::string_view kPitLimitWords[] = {"pit limit", "speed limit", "limiter",   "limitador",
                                               "limite",    "pit lane",    "pit speed", "pit"};
// "pit" alone is enough to name this, and it stands in kStopWords and kPittingWords as well. The
// one row that uses the meaning is in speed, which keeps it away from the seconds or laps of a
// "pit" clause.
constexpr FactMeaning kPitLimit{"pit speed limit", kPitLimitWords};

constexpr std::string_view kMinSpeedWords[] = {
    "slowest", "minimum",   "min speed", "apex",         "mínima",
    "minima",  "tangência", "tangencia", "corner speed", "mid-corner"};
constexpr FactMeaning kMinSpeed{"minimum speed", kMinSpeedWords};

constexpr std::string_view kThrottleWords[] = {
    "throttle", "gas", "power", "acelerador", "acelera*", "full throttle", "pé embaixo"};
constexpr FactMeaning kThrottle{"throttle point", kThrottleWords};

constexpr std::string_view kExitWords[] = {"exit", "onto the straight", "saída", "saida", "reta"};
constexpr FactMeaning kExit{"exit speed", kExitWords};

constexpr std::string_view kCornerLossWords[] = {"lose",       "losing", "lost",  "slower", "perd*",
                                                 "mais lent*", "down",   "costs", "custa*"};
// Reached from both tables: "corner_loss" has a row in kRows, "corner_3_loss" takes the "_loss"
// row of kCornerRows. The corner's number is kept in the row's corner field and not in the
// meaning.
constexpr FactMeaning kCornerLoss{"time lost in a corner", kCornerLossWords};

constexpr FactMeaning kHistory{"time against an earlier visit", kHistoryWords};

constexpr std::string_view kReferenceDriverWords[] = {"reference", "referência", "referencia",
                                                      "driver*", "piloto*"};
constexpr FactMeaning kReference{"reference drivers", kReferenceDriverWords};

constexpr std::string_view kSlipWords[] = {"lock*", "wheelspin", "wheel spin", "spin",
                                           "slip*", "trav*",     "patin*",     "destrac*"};
constexpr FactMeaning kSlip{"lock or wheelspin", kSlipWords};

// Has the words of kPitStop but is an object of its own, because meanings are compared by address.
// The count of cars thereby stays out of kPitStop, and the unit table sees two meanings.
constexpr FactMeaning kMustStop{"cars that must still stop", kStopWords};

using C = FactCar;
using U = FactUnit;
using W = Wheel;
using K = LapKind;

// The facts that are not corners, in tie order. A row's `also` words are
// asked on top of its meaning's words.
constexpr KeyMeaning kRows[] = {
    {"last_lap", &kLapTime, C::driver, U::lap_time, W::any, K::last},
    {"best_lap", &kLapTime, C::driver, U::lap_time, W::any, K::best},
    {"class_best_lap", &kLapTime, C::class_best, U::lap_time, W::any, K::best},
    {"best_lap_ahead", &kLapTime, C::ahead, U::lap_time, W::any, K::best},
    {"best_lap_behind", &kLapTime, C::behind, U::lap_time, W::any, K::best},
    {"leader_last_lap", &kLapTime, C::leader, U::lap_time, W::any, K::last},
    {"leader_best_lap", &kLapTime, C::leader, U::lap_time, W::any, K::best},
    {"gap_ahead", &kGap, C::ahead, U::seconds},
    {"gap_behind", &kGap, C::behind, U::seconds},
    {"time_left_min", &kTimeLeft, C::none, U::minutes},
    {"fuel_laps", &kFuel, C::driver, U::laps},
    {"laps_done", &kLapsDone, C::driver, U::laps},
    {"best_delta_ahead", &kBestDelta, C::ahead, U::seconds, W::any, K::none, kCompareWords},
    {"best_delta_behind", &kBestDelta, C::behind, U::seconds, W::any, K::none, kCompareWords},
    {"last_vs_best", &kOffBest, C::driver, U::seconds, W::any, K::none, kBestWords},
    {"places_lost", &kPlacesLost, C::driver, U::places},
    {"energy_laps", &kEnergy, C::driver, U::laps},
    {"laps_left", &kLapsLeft, C::none, U::laps},
    {"hottest_tyre_c", &kTyreTemp, C::driver, U::celsius, W::hottest},
    {"tread_pct", &kTread, C::driver, U::percent},
    {"wear_pct", &kWear, C::driver, U::percent, W::any, K::none, {}, true},
    {"corner_loss", &kCornerLoss, C::driver, U::seconds},
    {"corner_delta", &kBrakes, C::driver, U::metres},
    {"close_rate_ahead", &kCloseRate, C::ahead, U::seconds, W::any, K::none, {}, true},
    {"close_rate_behind", &kCloseRate, C::behind, U::seconds, W::any, K::none, {}, true},
    {"catch_laps_ahead", &kCatch, C::ahead, U::laps},
    {"catch_laps_behind", &kCatch, C::behind, U::laps},
    {"gap_change_ahead", &kGapChange, C::ahead, U::seconds},
    {"gap_change_behind", &kGapChange, C::behind, U::seconds},
    {"gap_laps_ahead", &kGapWindow, C::ahead, U::laps},
    {"gap_laps_behind", &kGapWindow, C::behind, U::laps},
    {"fuel_save_pct", &kFuel, C::driver, U::percent, W::any, K::none, kSaveWords},
    {"energy_save_pct", &kEnergy, C::driver, U::percent, W::any, K::none, kSaveWords},
    {"front_tyre_c", &kTyreTemp, C::driver, U::celsius, W::front},
    {"rear_tyre_c", &kTyreTemp, C::driver, U::celsius, W::rear},
    {"tyre_laps", &kTyreLife, C::driver, U::laps},
    {"water_c", &kWater, C::driver, U::celsius},
    {"brake_c", &kBrakes, C::driver, U::celsius, W::hottest},
    {"pitting_rejoin_gap", &kRejoin, C::none, U::seconds},
    {"pitting_gap", &kPitting, C::none, U::seconds},
    {"tyre_gain_s", &kTyreGain, C::driver, U::seconds, W::any, K::none, kTyreWords},
    {"pole_gap", &kPoleGap, C::driver, U::pole},
    {"best_gain", &kBestGain, C::driver, U::seconds},
    {"space_ahead_s", &kSpace, C::none, U::seconds, W::any, K::none, kAheadSide},
    {"space_behind_s", &kSpace, C::none, U::seconds, W::any, K::none, kBehindSide},
    {"last_off_best", &kOffBest, C::driver, U::seconds, W::any, K::none, kBestWords},
    {"line_margin_s", &kLineMargin, C::driver, U::seconds},
    {"timed_laps", &kTimedLaps, C::driver, U::laps},
    {"run_laps", &kRunLaps, C::driver, U::laps},
    {"run_best", &kLapTime, C::driver, U::lap_time, W::any, K::best, kRunWords},
    {"run_avg", &kLapTime, C::driver, U::lap_time, W::any, K::average},
    {"run_wear_pct", &kWear, C::driver, U::percent, W::any, K::none, kRunWords},
    {"run_fuel_lap", &kFuel, C::driver, U::litres, W::any, K::none, kRunWords, true},
    {"ref_delta", &kBrakes, C::none, U::metres, W::any, K::none, kReferenceWords},
    {"places_from_start", &kPlacesFromStart, C::driver, U::places},
    {"since_stop", &kTyreAge, C::driver, U::laps},
    {"since_stop_ahead", &kTyreAge, C::ahead, U::laps},
    {"since_stop_behind", &kTyreAge, C::behind, U::laps},
    {"run_peak_c", &kTyreTemp, C::driver, U::celsius, W::hottest, K::none, kPeakWords},
    {"stop_next_laps", &kPitStop, C::none, U::laps, W::any, K::none, kMustWords},
    {"must_stop_ahead", &kMustStop, C::none, U::cars, W::any, K::none, kMustWords},
    {"tl_left", &kTrackLimits, C::driver, U::warnings, W::any, K::none, kLeftWords},
    {"tl_total", &kTrackLimits, C::driver, U::warnings, W::any, K::none, kTotalWords},
    {"penalty_s", &kPenalty, C::driver, U::seconds},
    {"front_psi", &kPressure, C::driver, U::psi, W::front},
    {"rear_psi", &kPressure, C::driver, U::psi, W::rear},
    {"oil_c", &kOil, C::driver, U::celsius},
    {"suspension_pct", &kSuspension, C::driver, U::percent},
    {"tyre_condition_pct", &kTread, C::driver, U::percent},
    {"fuel_target", &kFuel, C::driver, U::litres, W::any, K::none, kTargetUseWords},
    {"fuel_over", &kFuel, C::driver, U::litres, W::any, K::none, kOverWords},
    {"energy_target", &kEnergy, C::driver, U::percent, W::any, K::none, kTargetUseWords},
    {"energy_over", &kEnergy, C::driver, U::percent, W::any, K::none, kOverWords},
    {"sector_loss", &kSectorTime, C::driver, U::seconds},
    // A sector number binds only as a label ("sector 2").
    {"sector_no", &kSectorTime, C::driver, U::plain},
    {"sector_gap", &kSectorTime, C::driver, U::seconds, W::any, K::none, kClassWords},
    {"sector_gap_no", &kSectorTime, C::driver, U::plain},
    {"front_brake_c", &kBrakes, C::driver, U::celsius, W::front},
    {"rear_brake_c", &kBrakes, C::driver, U::celsius, W::rear},
    {"tc", &kTc, C::driver, U::plain},
    {"abs", &kAbs, C::driver, U::plain},
    {"motor_map", &kMotorMap, C::driver, U::plain},
    // The pending penalties as the results stream words them: no number of a
    // line stands for them, so no word names them.
    {"penalties", nullptr},
    {"rain_pct", &kRain, C::none, U::percent},
    {"track_c", &kTrackTemp, C::none, U::celsius},
    {"air_c", &kAirTemp, C::none, U::celsius},
    {"track_change_c", &kTrackTemp, C::none, U::celsius, W::any, K::none, kChangeWords},
    {"wet_pct", &kWet, C::none, U::percent},
    {"kb_pit_loss_s", &kPitStop, C::none, U::seconds, W::any, K::none, kCostWords},
    {"kb_pit_loss_sc_s", &kPitStop, C::none, U::seconds, W::any, K::none, kSafetyCarWords},
    {"kb_pit_limit_kph", &kPitLimit, C::none, U::speed},
    {"kb_brake_kph", &kBrakes, C::none, U::speed},
    {"kb_apex_kph", &kMinSpeed, C::none, U::speed},
    {"kb_gear", &kGear, C::none, U::gear},
    {"kb_serve_laps", &kServe, C::none, U::laps},
    {"kb_repair_laps", &kRepair, C::none, U::laps},
    {"kb_dq_min", &kDisqualify, C::none, U::minutes},
    {"kb_tl_points", &kRulePoints, C::none, U::points, W::any, K::none, kDriveWords},
    {"kb_tl_dq_points", &kRulePoints, C::none, U::points, W::any, K::none, kDqWords},
    {"kb_leave_s", &kLeaveLine, C::none, U::seconds},
    {"dented_panels", &kPanels, C::driver, U::panels},
    {"badly_dented", &kPanels, C::driver, U::panels, W::any, K::none, kBadlyWords},
    {"damage_pct", &kDamage, C::driver, U::percent},
    {"repair_s", &kRepair, C::driver, U::seconds},
    {"damage_cost_s", &kDamage, C::driver, U::seconds, W::any, K::none, kCostWords},
    {"stop_cost_s", &kPitStop, C::driver, U::seconds, W::any, K::none, kCostWords},
    {"break_even_s", &kBreakEven, C::driver, U::seconds},
    {"stops_left", &kPitStop, C::driver, U::stops},
    {"box_by_lap", &kPitStop, C::driver, U::lap_number},
    {"window_lap", &kPitWindow, C::driver, U::lap_number},
    {"brakes_pct", &kBrakes, C::driver, U::percent},
    {"abs_max", &kAbs, C::driver, U::plain, W::any, K::none, kMaxWords},
    {"tc_max", &kTc, C::driver, U::plain, W::any, K::none, kMaxWords},
    {"tc_cut", &kTcCut, C::driver, U::plain},
    {"tc_slip", &kTcSlip, C::driver, U::plain},
    {"arb_front", &kArb, C::driver, U::plain, W::front},
    {"arb_rear", &kArb, C::driver, U::plain, W::rear},
    {"time_lost_s", &kTimeLost, C::driver, U::seconds},
    {"pit_loss_s", &kPitStop, C::driver, U::seconds, W::any, K::none, kCostWords},
    {"cover_laps", &kStayOut, C::driver, U::laps},
    {"rain_chance_pct", &kRain, C::none, U::percent, W::any, K::none, kChanceWords},
    {"rain_in_min", &kRain, C::none, U::minutes},
    {"rejoin_gap_ahead", &kRejoin, C::driver, U::seconds, W::any, K::none, kAheadSide},
    {"rejoin_gap_behind", &kRejoin, C::driver, U::seconds, W::any, K::none, kBehindSide},
    {"slip_s", &kSlip, C::driver, U::seconds},
    {"time_left_h", &kTimeLeft, C::none, U::hours},
    {"fl_tyre_c", &kTyreTemp, C::driver, U::celsius, W::front_left},
    {"fr_tyre_c", &kTyreTemp, C::driver, U::celsius, W::front_right},
    {"rl_tyre_c", &kTyreTemp, C::driver, U::celsius, W::rear_left},
    {"rr_tyre_c", &kTyreTemp, C::driver, U::celsius, W::rear_right},
    {"fl_kpa", &kPressure, C::driver, U::kpa, W::front_left},
    {"fr_kpa", &kPressure, C::driver, U::kpa, W::front_right},
    {"rl_kpa", &kPressure, C::driver, U::kpa, W::rear_left},
    {"rr_kpa", &kPressure, C::driver, U::kpa, W::rear_right},
    {"stop_go_s", &kStopGo, C::driver, U::seconds},
    {"penalty_added_at_flag_s", &kPenalty, C::driver, U::seconds, W::any, K::none, kAddedWords},
    {"faster_arrive_s", &kFasterCar, C::none, U::seconds},
    {"faster_arrive_laps", &kFasterCar, C::none, U::laps},
    {"traffic_loss_s", &kTraffic, C::driver, U::seconds},
    {"traffic_cars", &kTraffic, C::driver, U::cars},
    {"cars_total", &kCarCount, C::none, U::cars},
    {"cars_class", &kCarCount, C::none, U::cars, W::any, K::none, kClassWords},
    {"fade_ahead", &kFade, C::ahead, U::seconds, W::any, K::none, {}, true},
    {"catch_laps_lo_ahead", &kCatch, C::ahead, U::laps},
    {"catch_laps_hi_ahead", &kCatch, C::ahead, U::laps},
    {"catch_laps_lo_behind", &kCatch, C::behind, U::laps},
    {"catch_laps_hi_behind", &kCatch, C::behind, U::laps},
    {"fuel_l", &kFuel, C::driver, U::litres},
    {"fuel_lap_l", &kFuel, C::driver, U::litres, W::any, K::none, {}, true},
    {"fuel_race_l", &kFuel, C::driver, U::litres, W::any, K::none, kRaceEndWords},
    {"damage_loss_lap_s", &kDamage, C::driver, U::seconds, W::any, K::none, {}, true},
    {"damage_field_s", &kDamage, C::driver, U::seconds, W::any, K::none, kFieldWords},
    // The worst sector of the damage, said as a label with a damage word.
    {"damage_sector", &kDamage, C::driver, U::plain},
    {"damage_sector_s", &kDamage, C::driver, U::seconds, W::any, K::none, kSectorWords},
    {"ir_incidents", &kIncident, C::driver, U::incidents},
    {"ir_incident_limit", &kIncident, C::driver, U::incidents, W::any, K::none, kLimitWords},
    {"ir_incidents_left", &kIncident, C::driver, U::incidents, W::any, K::none, kLeftWords},
    {"ir_repair_s", &kRepair, C::driver, U::seconds},
    {"ir_fast_repairs", &kRepair, C::driver, U::repairs, W::any, K::none, kFastWords},
    {"ir_tyre_sets_left", &kTyreSets, C::driver, U::sets},
    {"tread_at_stop_pct", &kTread, C::driver, U::percent, W::any, K::none, kStopWords},
    {"f1_part_pct", &kPart, C::driver, U::percent},
    {"f1_part2_pct", &kPart, C::driver, U::percent},
    {"f1_gearbox_pct", &kGearbox, C::driver, U::percent},
    {"f1_engine_pct", &kEngine, C::driver, U::percent},
    {"f1_unit_wear_pct", &kEngine, C::driver, U::percent, W::any, K::none, kUnitWords},
    {"f1_blister_pct", &kBlister, C::driver, U::percent},
    {"f1_warnings", &kWarnings, C::driver, U::warnings},
    {"f1_cut_warnings", &kWarnings, C::driver, U::warnings, W::any, K::none, kCutWords},
    {"f1_time_penalty_s", &kPenalty, C::driver, U::seconds},
    {"f1_pit_ideal_lap", &kPitWindow, C::driver, U::lap_number, W::any, K::none, kIdealWords},
    {"f1_pit_latest_lap", &kPitWindow, C::driver, U::lap_number, W::any, K::none, kLatestWords},
    {"f1_pit_rejoin", &kRejoin, C::driver, U::places},
    {"f1_ahead_tyre_age", &kTyreAge, C::ahead, U::laps},
    {"f1_behind_tyre_age", &kTyreAge, C::behind, U::laps},
    {"f1_tyre_life", &kTyreLife, C::driver, U::laps},
    {"f1_worst_wear_pct", &kWear, C::driver, U::percent},
    {"stint_min", &kStint, C::driver, U::minutes},
    {"stint_spread", &kSpread, C::driver, U::seconds},
    {"stint_spread0", &kSpread, C::driver, U::seconds, W::any, K::none, kFirstWords},
    {"stint_mistakes", &kMistakes, C::driver, U::mistakes},
    {"optimal_tyre_c", &kTyreTemp, C::driver, U::celsius, W::any, K::none, kOptimalWords},
    {"leader_gap", &kGap, C::leader, U::seconds},
    {"leader_gain", &kGain, C::leader, U::seconds, W::any, K::none, {}, true},
    {"leader_pace", &kPace, C::leader, U::seconds},
    {"podium_gap", &kGap, C::podium, U::seconds},
    {"podium_gain", &kGain, C::podium, U::seconds, W::any, K::none, {}, true},
    {"podium_pace", &kPace, C::podium, U::seconds},
    {"two_ahead_gap", &kGap, C::two_ahead, U::seconds},
    {"two_ahead_gain", &kGain, C::two_ahead, U::seconds, W::any, K::none, {}, true},
    {"two_ahead_pace", &kPace, C::two_ahead, U::seconds},
    {"three_ahead_gap", &kGap, C::three_ahead, U::seconds},
    {"three_ahead_gain", &kGain, C::three_ahead, U::seconds, W::any, K::none, {}, true},
    {"three_ahead_pace", &kPace, C::three_ahead, U::seconds},
    // The lap time that catches the target car by the flag.
    {"leader_lap", &kLapTime, C::leader, U::lap_time, W::any, K::target},
    {"podium_lap", &kLapTime, C::podium, U::lap_time, W::any, K::target},
    {"two_ahead_lap", &kLapTime, C::two_ahead, U::lap_time, W::any, K::target},
    {"three_ahead_lap", &kLapTime, C::three_ahead, U::lap_time, W::any, K::target},
    {"run_front_psi", &kPressure, C::driver, U::psi, W::front, K::none, kRunWords},
    {"run_rear_psi", &kPressure, C::driver, U::psi, W::rear, K::none, kRunWords},
    {"psi_target_lo", &kPressure, C::driver, U::psi, W::any, K::none, kPsiLowWords},
    {"psi_target_hi", &kPressure, C::driver, U::psi, W::any, K::none, kPsiHighWords},
    {"psi_front_change", &kPressure, C::driver, U::psi, W::front, K::none, kAdjustWords},
    {"psi_rear_change", &kPressure, C::driver, U::psi, W::rear, K::none, kAdjustWords},
    {"history_best_lap", &kLapTime, C::driver, U::lap_time, W::any, K::best, kHistoryWords},
    {"history_pb_lap", &kLapTime, C::driver, U::lap_time, W::any, K::best, kPersonalWords},
    {"history_loss_s", &kHistory, C::driver, U::seconds},
    {"rb_drivers", &kReference, C::none, U::drivers},
    {"rb_lap", &kLapTime, C::reference, U::lap_time, W::any, K::best},
    {"incident_places", &kIncident, C::driver, U::places},
    {"incident_lost_s", &kIncident, C::driver, U::seconds, W::any, K::none, kCostWords},
};

// The corner families: "corner_" and the corner's number, then the suffix.
// Against whom a corner's figure is measured stands in its `also` words.
constexpr KeyMeaning kCornerRows[] = {
    {"_loss", &kCornerLoss, C::driver, U::seconds},
    {"_delta", &kBrakes, C::driver, U::metres},
    {"_brake_m", &kBrakes, C::driver, U::metres},
    {"_brake3_m", &kBrakes, C::driver, U::metres, W::any, K::none, kRecentWords},
    {"_min_kmh", &kMinSpeed, C::driver, U::speed},
    {"_throttle_m", &kThrottle, C::driver, U::metres},
    {"_exit_kmh", &kExit, C::driver, U::speed},
    {"_ref_m", &kBrakes, C::none, U::metres, W::any, K::none, kReferenceWords},
    {"_rival_m", &kBrakes, C::none, U::metres, W::any, K::none, kRivalWords},
    {"_rb_brake_m", &kBrakes, C::none, U::metres, W::any, K::none, kReferenceWords},
    {"_rb_min_kmh", &kMinSpeed, C::none, U::speed, W::any, K::none, kReferenceWords},
    {"_rb_throttle_m", &kThrottle, C::none, U::metres, W::any, K::none, kReferenceWords},
    {"_rb_exit_kmh", &kExit, C::none, U::speed, W::any, K::none, kReferenceWords},
    {"_rb_s", &kCornerLoss, C::none, U::seconds, W::any, K::none, kReferenceWords},
};

// Unit words, each list tried in this order; a word without "*" must end
// where a word ends ("c" fits "c," but not "cars").
struct UnitWords {
  FactUnit unit;
  // A view of one of the arrays below, which live as long as the program.
  Words words;
};
constexpr std::string_view kSecondWords[] = {"s", "sec", "secs", "second*", "segundo*", "seg"};
constexpr std::string_view kLapUnitWords[] = {"lap*", "volta*"};
constexpr std::string_view kPercentWords[] = {"%", "percent", "per cent", "por cento", "pct"};
// The degree sign and the ordinal sign "º" are different characters, so each has an entry: "°*"
// takes whatever follows it, "ºc" asks for the c and then the end of a word.
constexpr std::string_view kCelsiusWords[] = {"°*", "ºc", "c", "degree*", "grau*"};
constexpr std::string_view kPsiWords[] = {"psi"};
constexpr std::string_view kKpaWords[] = {"kpa"};
// begins_with_word compares bytes, so "posiç*" does not fit "posicoes" and "posic*" does not fit
// "posições"; both spellings are needed.
constexpr std::string_view kPlaceWords[] = {"place*", "posiç*", "posic*", "lugar*", "spot*"};
constexpr std::string_view kHourWords[] = {"h", "hour*", "hora*"};
constexpr std::string_view kLitreWords[] = {"l", "litre*", "liter*", "litro*"};
constexpr std::string_view kSpeedWords[] = {"km/h", "kph", "kmh", "mph"};
// "m" stands for metres only where a word ends after it, so "mistakes" passes this list and is
// found further down in kUnits.
constexpr std::string_view kMetreWords[] = {"m", "metre*", "meter*", "metro*"};
// Phrases that have to begin right where the unit is looked for: after the number in "0.3 off
// pole" the text starts with "off pole". A bare "0.3 off" fits none of them.
constexpr std::string_view kPoleUnitWords[] = {"off pole", "from pole", "to pole",
                                               "of pole",  "da pole",   "pole"};
constexpr std::string_view kStopUnitWords[] = {"stop*", "parada*"};
constexpr std::string_view kPanelUnitWords[] = {"panel*", "painel", "painé*", "paine*"};
constexpr std::string_view kCarUnitWords[] = {"car*", "carro*"};
constexpr std::string_view kWarningUnitWords[] = {"warning*", "aviso*", "advertência*", "strike*"};
constexpr std::string_view kIncidentUnitWords[] = {"incident*", "incidente*", "inc", "x"};
constexpr std::string_view kPointUnitWords[] = {"point*", "ponto*"};
constexpr std::string_view kDriverUnitWords[] = {"driver*", "piloto*"};
constexpr std::string_view kSetUnitWords[] = {"set*", "jogo*"};
constexpr std::string_view kRepairUnitWords[] = {"repair*", "reparo*"};
constexpr std::string_view kGearUnitWords[] = {"gear*", "marcha*"};
constexpr std::string_view kMistakeUnitWords[] = {"mistake*", "erro*", "offs"};
// The first entry that fits wins, so the order decides whenever a text could begin with words of
// two units. plain, lap_time and lap_number have no entry, so unit_said_after cannot return them.
constexpr UnitWords kUnits[] = {
    {FactUnit::speed, kSpeedWords},
    {FactUnit::kpa, kKpaWords},
    {FactUnit::psi, kPsiWords},
    {FactUnit::percent, kPercentWords},
    {FactUnit::pole, kPoleUnitWords},
    {FactUnit::laps, kLapUnitWords},
    {FactUnit::minutes, kMinutesWords},
    {FactUnit::seconds, kSecondWords},
    {FactUnit::celsius, kCelsiusWords},
    {FactUnit::places, kPlaceWords},
    {FactUnit::hours, kHourWords},
    {FactUnit::litres, kLitreWords},
    {FactUnit::metres, kMetreWords},
    {FactUnit::stops, kStopUnitWords},
    {FactUnit::panels, kPanelUnitWords},
    {FactUnit::cars, kCarUnitWords},
    {FactUnit::warnings, kWarningUnitWords},
    {FactUnit::incidents, kIncidentUnitWords},
    {FactUnit::points, kPointUnitWords},
    {FactUnit::drivers, kDriverUnitWords},
    {FactUnit::sets, kSetUnitWords},
    {FactUnit::repairs, kRepairUnitWords},
    {FactUnit::gear, kGearUnitWords},
    {FactUnit::mistakes, kMistakeUnitWords},
};

// A position at or past the end, and bytes that do not decode, count as no word character. Both
// therefore end a word, which lets "s" fit at the very end of a line.
bool is_word_char(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return false;
  const base::Utf8Char c = base::utf8_char_at(text, pos);
  return c.ok && base::is_alphanumeric(c.code_point);
}

// The text begins with the word: a "*" word as a prefix, any other word up
// to where a word ends (for a word ending in a letter or digit).
bool begins_with_word(std::string_view text, std::string_view word) {
  // The star is cut off before the comparison. A lone "*" leaves an empty word, which is refused
  // below instead of fitting every text.
  const bool prefix = word.ends_with('*');
  if (prefix) word.remove_suffix(1);
  // The first byte rules out nearly every word before a comparison.
  if (word.empty() || text.empty() || text[0] != word[0] || !text.starts_with(word)) return false;
  // A word that ends in a sign needs no boundary: "%" fits even with a letter right behind it. The
  // test reads the word's last byte, which is a whole character for the unit words here, since
  // those without "*" all end in ASCII.
  if (prefix || !is_word_char(word, word.size() - 1)) return true;
  // Looks at the character right behind the word. For "s" against "seconds" that is the "e", so
  // "s" is refused; "sec" fails on the "o", and "second*" takes the text.
  return !is_word_char(text, word.size());
}

// Splits "corner_3_brake_m" into the corner 3 and the suffix "_brake_m" and returns the suffix's
// index in kCornerRows, here 2. The suffix has to match whole, so "_brake_m" is not confused with
// "_rb_brake_m" and the order of the table is free. Any other key gives nullopt and leaves corner
// untouched.
std::optional<std::size_t> family_suffix_row(std::string_view key, std::uint8_t& corner) {
  if (!key.starts_with("corner_")) return std::nullopt;
  // The length of "corner_", where the digits have to start.
  std::size_t pos = 7;
  unsigned n = 0;
  while (pos < key.size() && key[pos] >= '0' && key[pos] <= '9') n = n * 10 + (key[pos++] - '0');
  // pos still at 7 means no digit was read, as in "corner_loss", which then gets its row from
  // kRows. Corners 1 to 12 have families, so "corner_0_loss" and "corner_13_loss" get no row from
  // here even if the key list holds them.
  if (pos == 7 || n < 1 || n > 12) return std::nullopt;
  const std::string_view suffix = key.substr(pos);
  for (std::size_t i = 0; i < std::size(kCornerRows); ++i) {
    if (kCornerRows[i].key == suffix) {
      corner = static_cast<std::uint8_t>(n);
      return i;
    }
  }
  return std::nullopt;
}

// Marks the few keys that need treatment by name; all others get none. fuel_laps and energy_laps
// share tank_laps, and the two sector numbers share sector_number, while damage_sector has its own
// role because its number belongs to the damage. Whole keys are compared, so no entry catches a
// longer key that begins with it.
KeyRole role_of(std::string_view key) {
  constexpr std::pair<std::string_view, KeyRole> kRoles[] = {
      {"laps_left", KeyRole::laps_left},         {"laps_done", KeyRole::laps_done},
      {"fuel_laps", KeyRole::tank_laps},         {"energy_laps", KeyRole::tank_laps},
      {"time_left_min", KeyRole::time_left_min}, {"time_left_h", KeyRole::time_left_h},
      {"sector_no", KeyRole::sector_number},     {"sector_gap_no", KeyRole::sector_number},
      {"damage_sector", KeyRole::damage_sector},
  };
  for (const auto& [name, role] : kRoles)
    if (name == key) return role;
  return KeyRole::none;
}

// Every numeric key with its meaning, in the keys' order; built once.
// A key's slot in the open table of keys: a mix of its length and of its
// first and last eight bytes, which tell apart keys that share a family
// ("corner_1_loss", "corner_2_loss").
std::size_t key_slot(std::string_view key) {
  // Two keys may still get one slot: "corner_10_rb_throttle_m" and "corner_11_rb_throttle_m" agree
  // in their first eight bytes, their last eight and their length. That does no harm, because
  // build_index and key_meaning both compare the whole key and step on to the next slot when it
  // differs.
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  const std::size_t n = key.size();
  // The branch guards the copies: a shorter key does not have eight bytes to read, and the second
  // copy would start before its first byte. Between 8 and 15 bytes the two blocks overlap.
  if (n >= 8) {
    std::memcpy(&head, key.data(), 8);
    std::memcpy(&tail, key.data() + n - 8, 8);
  } else {
    for (std::size_t i = 0; i < n; ++i)
      head |= std::uint64_t{static_cast<unsigned char>(key[i])} << (8 * i);
  }
  // Adding the length parts keys that agree at both ends: "corner_1_rb_throttle_m" has 22 bytes
  // and the same key for corner 10 has 23. The products wrap at 64 bits, which is well defined for
  // unsigned numbers.
  std::uint64_t h = head * 0x9E3779B97F4A7C15ull ^ (tail + n) * 0xC2B2AE3D27D4EB4Full;
  // The slot is taken modulo 2048, so the low 11 bits decide, and in a product those depend on the
  // low 11 bits of the factors alone. Folding the high bits down lets the other bytes of the key
  // reach the slot.
  h ^= h >> 29;
  return static_cast<std::size_t>(h);
}

// Slots for the numeric keys, a quarter full or so: most fact keys are not
// numeric and are told so by an empty slot after a probe or two.
constexpr std::size_t kKeySlots = 2048;

// rows holds the data in key order, slots leads from a key to its row, and the two unit arrays
// tell whether a unit belongs to a single meaning. Both are sized by FactUnit::plain, so plain has
// to stay the last enumerator: a unit declared after it would be indexed past their end.
struct MeaningIndex {
  // The size has to follow the length of numeric_fact_keys. build_index stops at the smaller of
  // the two: keys beyond the 379th would get no row, so key_meaning would return null for them,
  // and with fewer keys the last rows would keep an empty key.
  std::array<KeyMeaning, 379> rows{};
  std::array<std::uint16_t, kKeySlots> slots{};  // a row's index plus one; 0: empty
  // The one meaning whose facts are said in each unit; null when several are.
  std::array<const FactMeaning*, static_cast<std::size_t>(FactUnit::plain) + 1> unit_owner{};
  // Needed beside unit_owner, which keeps the first meaning seen even after a second one turns up.
  // An owner counts only while this flag is false.
  std::array<bool, static_cast<std::size_t>(FactUnit::plain) + 1> unit_shared{};
};

// The units that can say something about the meaning when spoken. The three left out have no words
// in kUnits, so their unit_owner entries stay null.
bool own_unit_kind(FactUnit unit) {
  return unit != FactUnit::plain && unit != FactUnit::lap_time && unit != FactUnit::lap_number;
}

// Each row is made in a fixed order: the table row is copied in first, then the key, the corner,
// the role and whole_gap are set, since the copy overwrites every field. After that the key goes
// into slots and the meaning is counted for its unit. A key that neither table knows keeps a row
// without a table's data and can still be looked up.
MeaningIndex build_index() {
  MeaningIndex index;
  const std::span<const std::string_view> keys = numeric_fact_keys();
  // Both bounds are needed: the first ends at the last key, the second keeps the fixed array from
  // being overrun by a longer key list.
  for (std::size_t i = 0; i < keys.size() && i < index.rows.size(); ++i) {
    KeyMeaning& row = index.rows[i];
    // Matters for keys found in neither table, whose row gets its key from nowhere else. The view
    // points into the storage behind numeric_fact_keys, which has to outlive the index.
    row.key = keys[i];
    std::uint8_t corner = 0;
    if (const std::optional<std::size_t> family = family_suffix_row(keys[i], corner)) {
      row = kCornerRows[*family];
      // The copied row carries the bare suffix as its key, for example "_loss". The full
      // "corner_3_loss" has to be put back, or the comparison in key_meaning would not find it.
      row.key = keys[i];
      row.corner = corner;
    } else {
      // Runs to the end without a break, so if a key stood in kRows twice the later row would win.
      // Comparing every key with every row is affordable because it happens once.
      for (const KeyMeaning& named : kRows)
        if (named.key == keys[i]) row = named;
    }
    // Set after the copies above, which would otherwise overwrite it.
    row.role = role_of(keys[i]);
    // Either test is enough: the key is one that is_gap_fact_key accepts, or its row points at
    // kGap, as leader_gap and podium_gap do.
    row.whole_gap = is_gap_fact_key(keys[i]) || row.meaning == &kGap;
    // Steps from the key's own slot to the next ones, wrapping at 2048, until it meets the same
    // key or an empty slot. At most 379 slots are ever filled, so an empty one turns up and the
    // loop ends.
    for (std::size_t slot = key_slot(keys[i]);; ++slot) {
      std::uint16_t& at = index.slots[slot % kKeySlots];
      // The stored value is an index plus one, so zero has to be ruled out first: 0 - 1U would be
      // a huge index.
      if (at != 0 && keys[at - 1U] == keys[i]) break;  // the first of a repeated key stays
      if (at == 0) {
        at = static_cast<std::uint16_t>(i + 1);
        break;
      }
    }
    // A row without a meaning, such as penalties, and a row in a unit without words say nothing
    // about who owns a unit. The slot has been entered by now, so skipping the rest leaves the key
    // findable.
    if (!row.meaning || !own_unit_kind(row.unit)) continue;
    const auto u = static_cast<std::size_t>(row.unit);
    // The first meaning claims the unit and any other one marks it as shared for good, so the
    // order of the rows does not change the answer. The litres rows all carry kFuel, so litres
    // stays with fuel; once fuel_laps and laps_done are both counted, laps is shared and names
    // nothing by itself.
    if (index.unit_owner[u] == nullptr) index.unit_owner[u] = row.meaning;
    if (index.unit_owner[u] != row.meaning) index.unit_shared[u] = true;
  }
  return index;
}

const MeaningIndex& meaning_index() {
  // A function-local static is built by the first caller, and other threads that arrive meanwhile
  // wait for it. Its address does not change, which lets key_meaning and key_meanings hand out
  // pointers and spans into it.
  static const MeaningIndex index = build_index();
  return index;
}

}  // namespace

// The rows come in the order of numeric_fact_keys, corner families among them, so moving a row
// within kRows does not change what callers see. A row may have a null meaning, which has to be
// checked before it is used.
std::span<const KeyMeaning> key_meanings() { return meaning_index().rows; }

// Follows the same path through the slots as build_index, so both have to start at key_slot and
// step by one. Null means the key has no row; a row that is found may still have no meaning. The
// pointer stays valid for the life of the program.
const KeyMeaning* key_meaning(std::string_view key) {
  const MeaningIndex& index = meaning_index();
  for (std::size_t slot = key_slot(key);; ++slot) {
    const std::uint16_t at = index.slots[slot % kKeySlots];
    // An empty slot ends the search: had the key been entered, it would have taken this slot or an
    // earlier one on its path. That holds because nothing is ever removed from the table.
    if (at == 0) return nullptr;
    if (index.rows[at - 1U].key == key) return &index.rows[at - 1U];
  }
}

// Tells whether hearing the unit is as good as hearing the meaning's words: "3 litres" can speak
// of fuel without the word. The answer is false for a shared unit, for a unit without rows and for
// the units own_unit_kind leaves out.
bool unit_names_meaning(FactUnit unit, const FactMeaning* meaning) {
  const MeaningIndex& index = meaning_index();
  const auto u = static_cast<std::size_t>(unit);
  // The null check matters because unit_owner is null for a unit without an owner; without it a
  // row that has no meaning would seem to own that unit.
  return meaning != nullptr && !index.unit_shared[u] && index.unit_owner[u] == meaning;
}

// Expects lower-case text that begins at the unit itself, since a leading space fits no word. For
// "minutes left" the lists from speed to laps find nothing, "min" fails on the "u", "mins" fails
// too, and "minute*" fits, so the answer is minutes. Nullopt means that no known unit follows.
std::optional<FactUnit> unit_said_after(std::string_view lower_rest) {
  for (const UnitWords& unit : kUnits)
    for (std::string_view word : unit.words)
      if (begins_with_word(lower_rest, word)) return unit.unit;
  return std::nullopt;
}

// A number said without a unit fits every row, which leaves the choice to the words. Rows in plain
// or lap_number fit in no other way, because unit_said_after cannot return those units: "4 laps"
// is never a setting of tc.
bool unit_fits(std::optional<FactUnit> said, FactUnit unit) {
  if (!said) return true;
  if (*said == unit) return true;
  // A lap time may be said as its seconds.
  return unit == FactUnit::lap_time && *said == FactUnit::seconds;
}

// The spans view static lists and stay valid. The switch has no default, so a compiler that warns
// about unhandled enumerators points here when a LapKind is added.
std::span<const std::string_view> lap_kind_words(LapKind kind) {
  switch (kind) {
    case LapKind::last:
      return kLastWords;
    case LapKind::best:
      return kBestWords;
    case LapKind::average:
      return kAverageWords;
    case LapKind::target:
      return kTargetWords;
    // No words belong to a lap without a kind, so this falls through to the empty span below.
    case LapKind::none:
      break;
  }
  return {};
}

// Compares addresses, so null gives false. kGapChange and kGapWindow are meanings of their own and
// give false too, although their rows also speak of gaps.
bool is_gap_meaning(const FactMeaning* meaning) { return meaning == &kGap; }

// This function and the three after it lend the lists above to other code, so that callers ask for
// the very words the meanings use. An edit to one of the lists reaches those callers too.
std::span<const std::string_view> laps_left_words() { return kLeftWords; }
std::span<const std::string_view> laps_done_words() { return kDoneWords; }
// A hit tells that fuel or energy is meant, not which of the two. That matches KeyRole::tank_laps,
// which fuel_laps and energy_laps share.
std::span<const std::string_view> tank_words() { return kTankWords; }
std::span<const std::string_view> minutes_words() { return kMinutesWords; }

}  // namespace wendivalo::engine
