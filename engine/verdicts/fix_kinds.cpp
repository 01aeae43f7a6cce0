/*
 * Reads driving advice, in English or Portuguese, into a list of fix kinds, and parses stored
 * corner lines that carry such kinds as codes. Advice is lowercased and searched first for whole
 * phrases, then word by word, where a pedal word is tied to a direction word that follows it. Both
 * searches add to one list without duplicates. The stored lines take another path: they are split
 * at tabs, their comma-separated codes are looked up by name, and facts supply the loss and the
 * spin.
 */
#include "engine/verdicts/fix_kinds.h"

#include <algorithm>
#include <span>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

struct PhraseRow {
  FixKind kind;
  std::span<const std::string_view> phrases;
};

// The phrases in these tables must be lowercase, since they are searched for in lowercased text.
// They match anywhere in it, even inside a longer sentence or word.
constexpr std::string_view brake_earlier_phrases[] = {
    "at your marker", "on your marker",    "no ponto",
    "no seu ponto",   "antecipa a freada", "antecipar a freada",
};
constexpr std::string_view brake_later_phrases[] = {
    "atrasa a freada", "atrasar a freada", "retarda a freada",
    "estica a freada", "brake deeper",     "freia mais fundo",
};
constexpr std::string_view less_pressure_phrases[] = {
    "less pressure",        "less brake",
    "lighter on the brake", "lighter on the first hit",
    "easier on the brake",  "ease off the brake",
    "menos pressão",        "menos freio",
    "mais leve no freio",   "mais leve na freada",
    "freia mais leve",      "pedal mais leve",
    "pisa mais leve",       "alivia o freio",
    "alivia no freio",      "alivia a pressão",
};
constexpr std::string_view exit_phrases[] = {
    "cleaner exit",
    "better exit",
    "exit is the problem",
    "work on the exit",
    "more speed on the exit",
    "more speed out",
    "saída mais limpa",
    "melhor saída",
    "saída melhor",
    "a saída é o problema",
    "o problema é a saída",
    "capricha na saída",
    "foca na saída",
    "mais velocidade na saída",
    "mais velocidade de saída",
    "sai mais rápido",
};
constexpr std::string_view smoother_phrases[] = {
    "easier on the throttle",
    "smoother on the throttle",
    "gentler on the throttle",
    "feed the throttle",
    "squeeze the throttle",
    "suave no acelerador",
    "acelerador mais suave",
    "acelera mais suave",
    "acelera com calma",
    "dosa o acelerador",
    "dosa o pé",
    "alivia o acelerador",
    "progressivo no acelerador",
    "acelera progressivo",
};

// Checked in this order; the order is the order of the answer.
constexpr PhraseRow phrase_rows[] = {
    {FixKind::brake_earlier, brake_earlier_phrases}, {FixKind::brake_later, brake_later_phrases},
    {FixKind::less_pressure, less_pressure_phrases}, {FixKind::exit, exit_phrases},
    {FixKind::smoother, smoother_phrases},
};

// Several exit phrases contain these words, which is why they are tested apart from phrase_rows,
// once the exit kind is settled.
constexpr std::string_view more_speed_phrases[] = {"more speed", "mais velocidade"};

// Compared with the single word just before a pedal word, so a negation further back has no
// effect.
constexpr std::string_view negation_words[] = {"no",   "nao",   "not",   "não",
                                               "dont", "don't", "never", "nunca"};
constexpr std::string_view brake_words[] = {"brake", "freia", "frear", "freie", "freada"};
constexpr std::string_view throttle_words[] = {"gás",      "power",    "acelera",  "acelere",
                                               "throttle", "acelerar", "potência", "acelerador"};
// These tell what the driver did, not what he should do. They take over as the pending pedal word
// and lead to no kind, so "freou tarde" is not read as advice to brake later.
constexpr std::string_view past_braking_words[] = {"freou", "braked", "freava", "braking",
                                                   "freando"};
constexpr std::string_view filler_words[] = {"a",   "um",   "bem",   "só",
                                             "bit", "mais", "pouco", "little"};
constexpr std::string_view unit_words[] = {"m", "metros", "metres", "meters"};
constexpr std::string_view late_words[] = {"later", "tarde"};
constexpr std::string_view early_words[] = {"cedo", "sooner", "earlier"};
constexpr std::string_view closeness_words[] = {"bem", "pouco"};

// A word within this many tokens after its pedal word still binds to it.
constexpr std::size_t pedal_reach = 7;

bool is_one_of(std::string_view word, std::span<const std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

bool contains_any(std::string_view text, std::span<const std::string_view> phrases) {
  return std::any_of(phrases.begin(), phrases.end(),
                     [text](std::string_view p) { return text.find(p) != std::string_view::npos; });
}

void add_once(std::vector<FixKind>& kinds, FixKind kind) {
  if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
}

enum class Pedal { brake, throttle, past_braking };

// What stands between a pedal word and a direction word without breaking the
// tie: small words, and while the data is read aloud, figures, placeholders
// and units.
bool is_filler(std::string_view token, bool read_the_data) {
  // The word lists are compared with the trimmed word, while the digit and brace tests below use
  // the raw token, where a placeholder still has its braces.
  const std::string_view word = trim_to_alphanumeric(token);
  if (is_one_of(word, filler_words)) return true;
  if (!read_the_data) return false;
  if (std::any_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return true;
  }
  return token.find('{') != std::string_view::npos || is_one_of(word, unit_words);
}

bool ends_a_clause(std::string_view token) {
  if (token.empty()) return false;
  // Looks at the raw token, because trimming would remove the punctuation. A figure such as "1.4"
  // does not end a clause, as its point is not the last character.
  const char last = token.back();
  return last == ':' || last == ';' || last == ',' || last == '.';
}

void word_analysis(std::string_view text, std::vector<FixKind>& kinds) {
  // The tokens are views into `text`, so the caller's string must outlive this call.
  const std::vector<std::string_view> tokens = base::split_white_space(text);
  const bool read_the_data = feature_on("ptt.read_the_data");

  // The latest pedal word still in force; `p` is its index and means something only while this is
  // set.
  std::optional<Pedal> pending;
  std::size_t p = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string_view w = trim_to_alphanumeric(tokens[i]);
    const std::string_view previous = i > 0 ? trim_to_alphanumeric(tokens[i - 1]) : "";
    const bool negated = i > 0 && is_one_of(previous, negation_words);

    // A negated pedal word is passed over, so "don't brake later" yields nothing. It does not
    // clear a pedal word that was already pending.
    if (!negated && is_one_of(w, brake_words)) {
      pending = Pedal::brake;
      p = i;
    } else if (!negated && is_one_of(w, throttle_words)) {
      pending = Pedal::throttle;
      p = i;
    } else if (is_one_of(w, past_braking_words)) {
      pending = Pedal::past_braking;
      p = i;
    }

    bool close = false;
    if (pending && p < i) {
      // With no token between the two the test holds, so "freia antes" is close. "freia 10 metros
      // antes" is close only while the data is read aloud, because the figure and the unit are
      // filler only then.
      close =
          std::all_of(tokens.begin() + static_cast<std::ptrdiff_t>(p) + 1,
                      tokens.begin() + static_cast<std::ptrdiff_t>(i),
                      [read_the_data](std::string_view t) { return is_filler(t, read_the_data); });
    }
    // After "bem" or "pouco" the word counts as close whatever stands further back, but a pending
    // pedal word is still needed below.
    if (i > 0 && is_one_of(previous, closeness_words)) close = true;

    // "later" and "tarde" give a direction by themselves. "depois" and "antes" can also just order
    // events in time, so they count only when close.
    const bool late = is_one_of(w, late_words) || (w == "depois" && close);
    const bool early = is_one_of(w, early_words) || (w == "antes" && close);

    // The pedal word takes up one of the seven places: one at token 2 reaches as far as token 8.
    if (pending && i - p < pedal_reach) {
      if (*pending == Pedal::brake) {
        if (late) {
          add_once(kinds, FixKind::brake_later);
        } else if (early) {
          add_once(kinds, FixKind::brake_earlier);
        }
      } else if (*pending == Pedal::throttle && early) {
        // Only the early direction has a throttle kind; a late word after a throttle word adds
        // nothing.
        add_once(kinds, FixKind::throttle_sooner);
      }
    }

    // Done last, so a direction word carrying the punctuation still counts: in "freia mais tarde,"
    // the tie is made first and then dropped.
    if (ends_a_clause(tokens[i])) pending.reset();
  }
}

}  // namespace

std::vector<FixKind> digest_read_the_data_kinds(std::string_view text) {
  // Kept in a local because the word analysis works on views into it.
  const std::string t = base::to_lower(text);
  std::vector<FixKind> kinds;
  for (const PhraseRow& row : phrase_rows) {
    if (contains_any(t, row.phrases)) add_once(kinds, row.kind);
  }
  // "more speed on the exit" is an exit fix, not a call for more speed.
  if (contains_any(t, more_speed_phrases) &&
      std::find(kinds.begin(), kinds.end(), FixKind::exit) == kinds.end()) {
    add_once(kinds, FixKind::more_speed);
  }
  // Kinds found by words come after those found by phrases, whatever their order in the sentence:
  // "brake later, cleaner exit" gives exit, then brake_later.
  word_analysis(t, kinds);
  return kinds;
}

std::optional<FixKind> read_data_kind_from_name(std::string_view name) {
  for (std::size_t code = 0; code < fix_kind_count; ++code) {
    // The index is cast straight to the enum, so fix_kind_names must list the names in enumerator
    // order, counting from 0.
    if (fix_kind_names[code] == name) return static_cast<FixKind>(code);
  }
  return std::nullopt;
}

std::optional<FixKind> corner_fix_first_word(std::string_view& codes) {
  while (!codes.empty()) {
    const std::size_t comma = codes.find(',');
    const std::string_view piece = codes.substr(0, comma);
    // Moves the caller's view past the piece just read, known or not, so a repeated call goes on
    // from there. Without a comma the view becomes empty, which ends the loop.
    codes = comma == std::string_view::npos ? std::string_view{} : codes.substr(comma + 1);
    if (auto kind = read_data_kind_from_name(piece)) return kind;
  }
  return std::nullopt;
}

std::vector<FixKind> collect_kind_codes(std::string_view text) {
  // Codes are kept in written order and a repeated one stays, unlike the kinds read from advice.
  std::vector<FixKind> kinds;
  while (const std::optional<FixKind> kind = corner_fix_first_word(text)) kinds.push_back(*kind);
  return kinds;
}

std::optional<CornerFixLine> corner_fix_line_parse(std::size_t n0, std::string_view line,
                                                   const Facts& facts) {
  // Fields are cut at the first three tabs; the third field runs to the end
  // when there is no third tab.
  std::string_view fields[3];
  // Fields the line does not reach stay empty: a line with one tab has a name and a detail but no
  // codes. Text after a third tab is ignored.
  std::size_t field = 0;
  std::size_t start = 0;
  while (field < 3) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      fields[field] = line.substr(start);
      break;
    }
    fields[field++] = line.substr(start, tab - start);
    start = tab + 1;
  }

  CornerFixLine out;
  out.name = std::string(fields[0]);
  out.detail = std::string(fields[1]);
  out.kinds = collect_kind_codes(fields[2]);
  const std::optional<std::string_view> spin_corner = fact_text(facts, "spin_corner");
  out.spin = spin_corner && *spin_corner == out.name;
  // `n0` counts from 0 and the fact keys from 1, so 0 reads "corner_1_loss" and 11, the last one
  // looked up, reads "corner_12_loss".
  if (n0 < 12) {
    out.loss_s = facts_number(facts, "corner_" + std::to_string(n0 + 1) + "_loss");
  }
  // A loss alone does not make a line worth keeping; it needs a known fix kind or the spin.
  if (out.kinds.empty() && !out.spin) return std::nullopt;
  return out;
}

std::optional<std::pair<std::string, std::string>> facts_entry_owned(const Facts& facts,
                                                                     std::string_view key) {
  auto it = facts.find(key);
  if (it == facts.end()) return std::nullopt;
  // Copies both strings, so the result stays valid after the map changes or goes away.
  return std::pair{it->first, it->second};
}

}  // namespace wendivalo::engine
