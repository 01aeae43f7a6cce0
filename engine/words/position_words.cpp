/*
 * Builds the short spoken sentences about places, faster traffic, cars alongside and single
 * rivals, each in English or Portuguese. The functions keep no state between calls: each turns its
 * arguments into words, hands an English and a Portuguese text to words_pick, and returns the
 * finished string. Place lines share one scheme, where a given name fixes the sentence and a
 * nameless call lets the place's remainder by 3 choose it. The nameless gained line borrows from
 * the moved-up and plain place lines, so a change of wording there also changes the gained lines
 * and the full list built from them.
 */
#include "engine/words/position_words.h"

#include "base/numbers.h"
#include "engine/words/words_conventions.h"

namespace wendivalo::engine {

std::string words_position_lost(const WordsContext& context, std::optional<std::string_view> name,
                                std::uint8_t place) {
  const std::string word = place_word(context, place);
  const bool pt = context.language_pt;
  // Presence alone decides here: an empty name still takes this branch, and only nullopt reaches
  // the choice by remainder below.
  if (name) {
    const std::string surname = words_surname(*name);
    return words_pick(pt, surname + " got by. " + word + ".",
                      "O " + surname + " nos passou. " + word + ".");
  }
  // The choice depends on the place and not on chance or a counter, so the full list can produce
  // the same nameless text ahead of time. Place 3 gives "Down to P3.", 4 gives "P4 now." and 5
  // gives "Dropped to P5."
  switch (place % 3) {
    case 0:
      return words_pick(pt, "Down to " + word + ".", "Caímos pra " + word + ".");
    case 1:
      return words_pick(pt, word + " now.", word + " agora.");
    default:
      return words_pick(pt, "Dropped to " + word + ".", "Caímos, " + word + " agora.");
  }
}

std::string words_position_gained(const WordsContext& context, std::optional<std::string_view> name,
                                  std::uint8_t place) {
  const std::string word = place_word(context, place);
  const bool pt = context.language_pt;
  if (name) {
    const std::string surname = words_surname(*name);
    return words_pick(pt, "Passed " + surname + ". Nice move, " + word + ".",
                      "Você passou o " + surname + ". Boa, " + word + ".");
  }
  // Place 3 gives "Nice move, P3.", 4 goes on to words_moved_up and 5 to words_place, which says
  // "P5 now."
  switch (place % 3) {
    case 0:
      return words_pick(pt, "Nice move, " + word + ".", "Boa ultrapassagem, " + word + ".");
    case 1:
      // The same place is divided by 3 again in there, so from here its remainder-1 sentence is
      // the one said, "Moved up, P4." Its other two sentences are for direct callers.
      return words_moved_up(context, place);
    default:
      return words_place(context, place);
  }
}

std::string words_moved_up(const WordsContext& context, std::uint8_t place) {
  const std::string word = place_word(context, place);
  const bool pt = context.language_pt;
  // Place 6 gives "Up to P6.", 4 gives "Moved up, P4." and 5 gives "P5 now, moving up."
  switch (place % 3) {
    case 0:
      return words_pick(pt, "Up to " + word + ".", "Subimos pra " + word + ".");
    case 1:
      return words_pick(pt, "Moved up, " + word + ".", "Subimos, " + word + " agora.");
    default:
      return words_pick(pt, word + " now, moving up.", word + ", ganhamos posição.");
  }
}

std::string words_place(const WordsContext& context, std::uint8_t place) {
  const std::string word = place_word(context, place);
  return words_pick(context.language_pt, word + " now.", word + " agora.");
}

// Calls the real line functions instead of holding its own copies, so the list follows their
// wording. Places 1 to 2 give "Moved up, P1.", "P1 now.", "P2 now." and "Dropped to P2." Lines
// with a surname are not part of it.
std::vector<std::string> words_all_position_lines(const WordsContext& context,
                                                  std::uint8_t first_place,
                                                  std::uint8_t last_place) {
  std::vector<std::string> lines;
  // A wider counter, so a last place of 255 still ends the loop.
  for (unsigned p = first_place; p <= last_place; ++p) {
    // Loses nothing, because inside the loop p is at most last_place, which fits in 8 bits.
    const auto place = static_cast<std::uint8_t>(p);
    lines.push_back(words_position_gained(context, std::nullopt, place));
    lines.push_back(words_position_lost(context, std::nullopt, place));
  }
  return lines;
}

namespace {

// The plural class word when every key names the same prototype class.
std::optional<WordsPair> faster_class_word(std::span<const std::string> class_keys) {
  // Must come before front(), which is undefined on an empty span.
  if (class_keys.empty()) return std::nullopt;
  const std::optional<std::string> name = words_class_display_name(class_keys.front());
  if (!name) return std::nullopt;
  // Compares display names, not keys, so two different keys with one display name count as the
  // same class. A key without a display name differs from the first name and ends the search. A
  // single key leaves nothing to compare.
  for (const std::string& key : class_keys.subspan(1))
    if (words_class_display_name(key) != name) return std::nullopt;
  // The first text is English and the second Portuguese, where "LMP2" takes no s: "Two LMP2s
  // behind", "Dois LMP2 atrás".
  if (*name == "LMP2") return WordsPair{"LMP2s", "LMP2"};
  if (*name == "LMP3") return WordsPair{"LMP3s", "LMP3"};
  if (*name == "Hypercar") return WordsPair{"Hypercars", "Hypercars"};
  return std::nullopt;
}

}  // namespace

std::string words_faster_group_behind(bool language_pt, std::span<const std::string> class_keys) {
  const std::string word = words_pick(
      language_pt,
      faster_class_word(class_keys).value_or(WordsPair{"faster cars", "carros mais rápidos"}));
  // Exactly two keys get the counted sentence; any other size gets the group one. Three keys of
  // mixed classes give "Group of faster cars behind. Hold your line."
  if (class_keys.size() == 2)
    return words_pick(language_pt, "Two " + word + " behind. Hold your line.",
                      "Dois " + word + " atrás. Mantém a linha.");
  return words_pick(language_pt, "Group of " + word + " behind. Hold your line.",
                    "Grupo de " + word + " atrás. Mantém a linha.");
}

std::string words_faster_class_behind(bool language_pt, std::string_view class_key) {
  // Says whatever display name the key has, in the singular, while the group call names three
  // classes only.
  if (const auto name = words_class_display_name(class_key))
    return words_pick(language_pt, *name + " behind. Hold your line.",
                      *name + " atrás. Mantém a linha.");
  return words_pick(language_pt, "Faster class behind. Hold your line.",
                    "Classe mais rápida atrás. Mantém a linha.");
}

std::string words_faster_rejoin(bool language_pt) {
  return words_pick(language_pt, "Faster car coming. Rejoin when it's clear.",
                    "Carro mais rápido chegando. Volta quando estiver livre.");
}

std::string words_side_call(bool language_pt, std::string_view kind) {
  struct Row {
    std::string_view kind, english, portuguese;
  };
  static constexpr Row kRows[] = {
      {"car_left", "Car left.", "Carro na esquerda."},
      {"car_right", "Car right.", "Carro na direita."},
      {"three_wide", "Three wide, you're in the middle.", "Três lado a lado, você no meio."},
      {"clear_left", "Clear left.", "Livre na esquerda."},
      {"clear_all", "Clear all around.", "Livre dos dois lados."},
  };
  // The match is exact and case-sensitive, and the views point at literals, so a copy is returned.
  for (const Row& row : kRows)
    if (row.kind == kind) return std::string(language_pt ? row.portuguese : row.english);
  // "clear_right" has no row and arrives here like any unknown kind. A new kind therefore needs
  // its own row, or it is announced as clear on the right.
  return words_pick(language_pt, "Clear right.", "Livre na direita.");
}

std::string words_dirty_driver_close(bool language_pt, std::string_view name) {
  const std::string surname = words_surname(name);
  return words_pick(language_pt, surname + " is close, you flagged him as dirty. Watch him.",
                    "O " + surname + " tá perto, você marcou ele como sujo. Cuidado com ele.");
}

std::string words_car_pitting(bool language_pt, std::string_view name) {
  const std::string surname = words_surname(name);
  return words_pick(language_pt, surname + " is pitting.", surname + " entrou no box.");
}

// Joins the parts with commas and closes with one full stop, so the gap can be left out cleanly.
// Moss with lap "1:32.4" and 0.349 s "ahead" gives "Moss, 1:32.4, 0.3 ahead."
std::string words_car_gap_direction(bool language_pt, std::string_view name,
                                    std::string_view lap_time, const std::optional<GapNote>& gap) {
  std::string text = words_surname(name) + ", " +
                     (language_pt ? base::decimal_comma(lap_time) : std::string(lap_time));
  if (gap) {
    // The side comes from the text alone, not from the sign of gap_s; an empty direction reads as
    // behind.
    const bool ahead = gap->direction == "ahead";
    text += ", " + words_number1(language_pt, gap->gap_s) + " " +
            words_pick(language_pt, ahead ? "ahead" : "behind", ahead ? "à frente" : "atrás");
  }
  return text + ".";
}

}  // namespace wendivalo::engine
