// The words the guard's checks look for, one book per radio language. Every
// phrase is lower case (lines are lower-cased before matching) and the order
// of each list is part of its meaning. The books hold only the lists read so
// far; the other lists join them as the checks that read them arrive.
#pragma once

#include <span>
#include <string_view>

namespace wendivalo::engine {

struct PhraseBook {
  std::span<const std::string_view> final_lap;      // the race's final lap
  std::span<const std::string_view> last_lap_time;  // the previous lap, not the final one
  // Words of the other language (and Spanish ones): a line holding them is
  // not in the driver's language. A word may be listed twice.
  std::span<const std::string_view> foreign_words;
  // Words that join a sentence to what came before, each with its space; a
  // rebuilt sentence loses the first that opens it.
  std::span<const std::string_view> joiners;
};

namespace internal {

inline constexpr std::string_view kFinalLapEn[] = {"last lap", "final lap", " lap left",
                                                   "one lap to go", "1 lap to go"};
inline constexpr std::string_view kLastLapTimeEn[] = {"the last lap",     "your last lap",
                                                      "last lap was",     "last lap time",
                                                      "last lap on pace", "last lap's"};

inline constexpr std::string_view kFinalLapPt[] = {"última volta", "ultima volta",
                                                   "falta uma volta", "uma volta pro fim"};
inline constexpr std::string_view kLastLapTimePt[] = {"na última volta", "a última volta foi",
                                                      "última volta foi", "sua última volta",
                                                      "tempo da última volta"};

inline constexpr std::string_view kForeignWordsEn[] = {
    "você",     "atrás",   "frente", "deixa",  "pneus",    "volta",        "não",
    "segura",   "fecha",   "porta",  "pega",   "é",        "passou",       "tá",
    "na",       "ele",     "tudo",   "bem",    "aí",       "perdemos",     "subiu",
    "caiu",     "boa",     "faltam", "falta",  "minutos",  "corrida",      "forte",
    "bandeira", "quadriculada",      "volta",  "posição",  "melhor",       "atrás",
    "frente",   "clique",  "cliques", "pra",   "agora",    "cima",         "baixo"};
inline constexpr std::string_view kForeignWordsPt[] = {
    "overheating", "restart", "pace",    "aero",    "the",     "it",       "let",
    "by",          "you",     "your",    "him",     "them",    "behind",   "ahead",
    "cleanly",     "with",    "keep",    "quicker", "slower",  "tyres",    "tires",
    "sector",      "window",  "manage",  "laps",    "and",     "brake",    "earlier",
    "later",       "corner",  "hold",    "line",    "through", "fronts",   "rears",
    "clean",       "bring",   "home",    "front",   "left",    "right",    "rear",
    "too",         "hot",     "smooth",  "entries", "next",    "run",      "peaked",
    "nueve",       "nuueve",  "dejá",    "déjalo",  "adelante", "detrás"};

inline constexpr std::string_view kJoinersEn[] = {"but ", "and ", "so "};
inline constexpr std::string_view kJoinersPt[] = {"mas ", "e ", "então "};

}  // namespace internal

inline constexpr PhraseBook kPhraseBookEnglish{internal::kFinalLapEn, internal::kLastLapTimeEn,
                                               internal::kForeignWordsEn, internal::kJoinersEn};
inline constexpr PhraseBook kPhraseBookPortuguese{internal::kFinalLapPt, internal::kLastLapTimePt,
                                                  internal::kForeignWordsPt, internal::kJoinersPt};

}  // namespace wendivalo::engine
