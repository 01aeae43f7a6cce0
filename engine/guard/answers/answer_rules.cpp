/*
 * Reviews an answer around the per-sentence chain, with AnswerReview as the shared state that the
 * rules read the question and facts from and write result, cuts and cut_mark to. answer_echo and
 * answer_heard_tyre_state take the raw lines, then answer_line_rules leads one line at a time
 * through drops, rewording, name and number checks and clause trims. The functions that work on
 * review.result need the lines to be in it already, and answer_bare_after_cuts also relies on the
 * cut_mark set earlier. answer_brake_point_heard takes and returns plain text, so it fits after
 * the lines are joined.
 */
#include "engine/guard/answers/answer_rules.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/numbers.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/answers/answer_sentence_rules.h"
#include "engine/guard/answers/answer_word_tests.h"
#include "engine/guard/claims/answer_sentences.h"
#include "engine/guard/claims/car/aid_claims.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/claims/clause_cut_checks.h"
#include "engine/guard/claims/corners/corner_advice_refs.h"
#include "engine/guard/claims/rivals/driver_name_mending.h"
#include "engine/guard/claims/rivals/driver_name_said.h"
#include "engine/guard/claims/rivals/reach_words.h"
#include "engine/guard/claims/rivals/rival_numbers_check.h"
#include "engine/guard/claims/rivals/rival_roles.h"
#include "engine/guard/claims/said_line_checks.h"
#include "engine/guard/grounding/line_grounding.h"
#include "engine/guard/grounding/place_grounding.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/digit_marks.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/text_trims.h"
#include "engine/words/penalty_words.h"

namespace wendivalo::engine {
namespace {

constexpr std::string_view kRivalNumberReason = "a rival's number that isn't that car's";

struct PhraseRow {
  std::string_view english;
  std::string_view portuguese;
};

// Rows run from top to bottom over the whole text, so a longer phrase has to stand above a shorter
// one inside it: with "tyres" before "fresh tyres", the words "fresh tyres" would become "fresh
// pneus" and the longer row would find nothing. The match is exact in case, hence the paired rows,
// and the spaces in rows such as " about " keep them from matching inside a word.
constexpr PhraseRow kEnglishPhrases[] = {
    {"Staying out", "Ficar na pista"},
    {"staying out", "ficar na pista"},
    {"Stay out", "Fica na pista"},
    {"stay out", "fica na pista"},
    {"Boxing for repairs", "Parar pra reparar"},
    {"boxing for repairs", "parar pra reparar"},
    {"Box for repairs", "Box pra reparar"},
    {"box for repairs", "box pra reparar"},
    {" loses less", " perde menos"},
    {" to the flag", " até a bandeirada"},
    {" against at least ", " contra pelo menos "},
    {" for a stop with repairs", " numa parada com reparo"},
    {" about ", " cerca de "},
    {"fresh tyres", "pneu novo"},
    {"Tyres", "Pneus"},
    {"tyres", "pneus"},
    {"Box this lap", "Box nessa volta"},
    {"box this lap", "box nessa volta"},
    {"no working window", "na janela"},
    {"in the window", "na janela"},
    {"no window", "na janela"},
    {"Front left", "Dianteiro esquerdo"},
    {"front left", "dianteiro esquerdo"},
    {"Front right", "Dianteiro direito"},
    {"front right", "dianteiro direito"},
    {"Rear left", "Traseiro esquerdo"},
    {"rear left", "traseiro esquerdo"},
    {"Rear right", "Traseiro direito"},
    {"rear right", "traseiro direito"},
    {"Hold your line", "Segura a linha"},
    {"hold your line", "segura a linha"},
};

// Said when the driver reports that the car cannot go on or that he comes in.
constexpr std::string_view kUnsafePhrases[] = {"não dá pra continuar",
                                               "nao da pra continuar",
                                               "não dá para continuar",
                                               "não dá pra dirigir",
                                               "nao da pra dirigir",
                                               "não dá para dirigir",
                                               "não consigo dirigir",
                                               "nao consigo dirigir",
                                               "não consigo continuar",
                                               "nao consigo continuar",
                                               "sem uma roda",
                                               "sem roda",
                                               "perdi a roda",
                                               "perdi uma roda",
                                               "sem pneu",
                                               "furei o pneu",
                                               "pneu furou",
                                               "pneu furado",
                                               "pneu estourou",
                                               "estourou o pneu",
                                               "vou parar no box",
                                               "vou parar nos boxes",
                                               "vou parar nos box",
                                               "vou pro box",
                                               "tenho que parar no box",
                                               "preciso parar no box",
                                               "can't continue",
                                               "cannot continue",
                                               "can't drive",
                                               "cannot drive",
                                               "lost a wheel",
                                               "wheel came off",
                                               "no wheel",
                                               "flat tyre",
                                               "flat tire",
                                               "blew a tyre",
                                               "blew a tire",
                                               "i'm pitting",
                                               "i am pitting",
                                               "i'm boxing",
                                               "going to the pits",
                                               "i have to pit"};

// A question that opens with one of these asks; it reports nothing.
constexpr std::string_view kQuestionOpeners[] = {
    "do i",   "do we",  "does",    "did",    "should",  "shall",   "is there", "is it",
    "is my",  "is the", "are we",  "are my", "are the", "can i",   "can we",   "could",
    "would",  "will",   "what",    "why",    "how",     "when",    "where",    "which",
    "será",   "sera",   "tem",     "qual",   "quanto",  "quantos", "quantas",  "como",
    "quando", "onde",   "por que", "devo",   "posso"};

std::string joined(std::span<const std::string> lines) {
  std::string out;
  for (const std::string& line : lines) {
    if (!out.empty()) out += ' ';
    out += line;
  }
  return out;
}

// Only adds to the list of cuts; logging and cut_mark are left to the caller. The clause is
// unmasked first because the guard's marks would mean nothing to the server.
void record(AnswerReview& review, std::string_view clause, std::string_view reason) {
  review.cuts.push_back({text_unmasked(clause), std::string(reason)});
}

bool has_content(std::string_view sentence) {
  if (guard_answer_is_bare_yes_no(sentence)) return false;
  return !(feature_on("s3.no_bare_ack") && guard_answer_is_bare_ack(sentence));
}

// In never-silent mode each sentence is judged alone, so a bad number costs its own sentence and
// the rest of the line is kept. Otherwise the check gets the whole line and a refusal drops all of
// it.
std::optional<std::string> rival_numbers(AnswerReview& review, std::string line) {
  const auto check = [&](std::string_view sentence) {
    return claims_rival_numbers_check(sentence, review.question, review.facts);
  };
  std::optional<std::string> kept;
  if (review.never_silent) {
    const RivalNumbersCheck bound = check;
    std::vector<std::string> sentences;
    bool any_cut = false;
    for (const std::string_view sentence : guard_split_sentences(line)) {
      std::optional<std::string> left = answer_cut_rival_number_sentence(
          bound, review.state, review.t_s, review.cuts, review.cut_mark, sentence);
      if (left)
        sentences.push_back(std::move(*left));
      else
        any_cut = true;
    }
    // With nothing cut the text is returned even if it is empty, so a line without sentences is
    // not taken for a rejected one.
    if (!any_cut) return joined(sentences);
    if (!sentences.empty()) return joined(sentences);
  } else {
    kept = check(line);
    if (kept) return kept;
  }
  answer_review_log(review, line, "answer rejected: " + std::string(kRivalNumberReason));
  record(review, line, kRivalNumberReason);
  return std::nullopt;
}

// A guard mark (U+E000 to U+E00B) starts at `pos`.
bool guard_mark_at(std::string_view text, std::size_t pos) {
  // In UTF-8, U+E000 is EE 80 80 and U+E00B is EE 80 8B, so only the last byte varies and only its
  // upper end needs a test. Without the casts a signed char would hold 0xEE as a negative number
  // and never match.
  return pos + 2 < text.size() && static_cast<unsigned char>(text[pos]) == 0xEE &&
         static_cast<unsigned char>(text[pos + 1]) == 0x80 &&
         static_cast<unsigned char>(text[pos + 2]) <= 0x8B;
}

// The numbers the rival check hid, set aside while the line's other numbers
// are grounded: the grounding takes every mark out of what it is given, so
// each hidden run stands meanwhile as a placeholder no fact has.
struct HiddenNumbers {
  std::string text;
  std::vector<std::string> runs;
};

// Spells the index in letters, lowest place first: 0 gives {rival_number_a}, 25 gives
// {rival_number_z} and 26 gives {rival_number_ab}. Letters keep digits away from the number
// grounding, and the closing brace stops one token from matching inside a longer one.
std::string hidden_token(std::size_t index) {
  std::string token = "{rival_number_";
  do {
    token += static_cast<char>('a' + index % 26);
    index /= 26;
  } while (index > 0);
  token += '}';
  return token;
}

HiddenNumbers set_hidden_numbers_aside(std::string_view text) {
  HiddenNumbers out;
  for (std::size_t pos = 0; pos < text.size();) {
    if (!guard_mark_at(text, pos)) {
      out.text += text[pos++];
      continue;
    }
    // A run may hold a point, colon or comma between marks, but end moves only past a mark. For a
    // hidden "1.2." the run covers 1.2, and the full stop stays in the text.
    std::size_t end = pos;
    for (std::size_t at = pos; at < text.size();) {
      if (guard_mark_at(text, at)) {
        at += 3;
        end = at;
      } else if (text[at] == '.' || text[at] == ':' || text[at] == ',') {
        ++at;
      } else {
        break;
      }
    }
    out.text += hidden_token(out.runs.size());
    out.runs.emplace_back(text.substr(pos, end - pos));
    pos = end;
  }
  return out;
}

// Undoes set_hidden_numbers_aside, with runs in the same order. It has to happen before
// placeholders are checked or filled, since no fact exists for these tokens.
std::string put_hidden_numbers_back(std::string text, const std::vector<std::string>& runs) {
  for (std::size_t i = 0; i < runs.size(); ++i)
    text = base::replace_all(text, hidden_token(i), runs[i]);
  return text;
}

bool replace_placeholder(std::string& line, std::string_view from, std::string_view to) {
  if (line.find(from) == std::string::npos) return false;
  line = base::replace_all(line, from, to);
  return true;
}

}  // namespace

bool answer_echo(AnswerReview& review, std::span<const std::string> answer) {
  if (!feature_on("s3.no_echo")) return false;
  // One echoing sentence anywhere is enough to discard the whole answer, its other sentences
  // included.
  const bool echoed = std::any_of(answer.begin(), answer.end(), [&](const std::string& line) {
    for (const std::string_view sentence : guard_split_sentences(line))
      if (guard_answer_echoes_question(sentence, review.question)) return true;
    return false;
  });
  if (!echoed) return false;
  answer_review_log(review, joined(answer), "answer cut: his question said back");
  review.result = {review.portuguese ? "Não peguei, repete?" : "Didn't catch that, say again?"};
  return true;
}

void answer_heard_tyre_state(AnswerReview& review, std::span<std::string> answer) {
  if (!feature_on("s3.state_once") || review.tyre_question) return;
  const auto& said = review.state.said;
  if (std::none_of(said.begin(), said.end(), [&](const SaidLine& line) {
        return said_tyre_state_recently(review.t_s, line);
      }))
    return;
  const std::string as_came = joined(answer);
  bool changed = false;
  // Lines are edited in the caller's own storage, so the later rules see the shortened text.
  // as_came is copied before the loop because the log shows the answer as it arrived.
  for (std::string& line : answer) {
    const std::vector<std::string_view> sentences = guard_split_sentences(line);
    const std::vector<std::string> kept = sentences_without_tyre_state(sentences);
    if (kept.empty()) continue;  // a line of tyre states only stays whole
    std::string trimmed = joined(kept);
    if (trimmed == line) continue;
    line = std::move(trimmed);
    changed = true;
  }
  // One log entry covers all the changed lines. Nothing is added to cuts and cut_mark is not set,
  // so this trim does not count as a cut.
  if (changed)
    answer_review_log(
        review, as_came,
        "answer trimmed: a tyre state he heard just now, in an answer about something else");
}

std::string answer_penalty_words(std::string_view line, std::string_view penalty_what) {
  // Splits the fact at its first " for ": "10-second stop-and-go for speeding" gives the kind
  // "10-second stop-and-go" and the reason "speeding". Without one, the whole text is the kind and
  // the reason is empty.
  const std::size_t for_at = penalty_what.find(" for ");
  std::string_view kind = penalty_what.substr(0, for_at);
  const std::string_view reason =
      for_at == std::string_view::npos ? std::string_view{} : penalty_what.substr(for_at + 5);
  constexpr std::string_view kStopGoTail = "-second stop-and-go";
  double seconds = 0;
  std::string_view number_text;
  std::string_view worded_kind = kind;
  // 19 is the length of kStopGoTail. For "10-second stop-and-go" the head is "10", so seconds is
  // 10 and the kind is handed on as "Stop/Go". A head that does not parse leaves number_text empty
  // and the kind unchanged.
  if (kind.size() >= 19 && kind.ends_with(kStopGoTail)) {
    const std::string_view head = kind.substr(0, kind.size() - kStopGoTail.size());
    if (const std::optional<double> n = base::parse_double(head)) {
      seconds = *n;
      number_text = head;
      worded_kind = "Stop/Go";
    }
  }
  if (number_text.empty()) {
    if (kind == "stop-and-go")
      worded_kind = "Stop/Go";
    else if (kind == "drive-through")
      worded_kind = "Drive Thru";
  }
  const std::string worded = words_penalty(true, worded_kind, seconds, reason);
  std::string out = base::replace_all(line, "{penalty_what}", worded);
  // The full text has to be replaced before the shorter form below. The other way round,
  // "10-second stop-and-go for speeding" would no longer be found and " for speeding" would stay
  // in English.
  if (!penalty_what.empty()) out = base::replace_all(out, penalty_what, worded);
  // Catches a line that names the penalty without its reason: "10-second stop-and-go" becomes
  // "stop-and-go de 10 segundos". The search uses number_text, the fact's own spelling, because
  // the formatted number may be written differently.
  if (seconds > 0) {
    std::string said = "stop-and-go de ";
    said += base::format_shortest(seconds);
    said += " segundos";
    out = base::replace_all(out, std::string(number_text) + std::string(kStopGoTail), said);
  }
  return out;
}

std::string answer_english_phrases(std::string_view line) {
  std::string out(line);
  for (const PhraseRow& row : kEnglishPhrases)
    out = base::replace_all(out, row.english, row.portuguese);
  return out;
}

std::optional<std::string> answer_line_rules(AnswerReview& review, std::string line) {
  const Facts& facts = review.facts;
  // The two checks that drop a line whole come first, before any rewording. Both record the cut,
  // but neither sets cut_mark.
  if (feature_on("s3.example_names") && names_prompt_example_driver(line, facts)) {
    answer_review_log(review, line, "answer cut: a name no car of this race has");
    record(review, line, "a name no car of this race has");
    return std::nullopt;
  }
  if (text_has_null_placeholder(line)) {
    answer_review_log(review, line,
                      "answer cut: a placeholder that never had a value (NaN, null, undefined)");
    record(review, line, "a placeholder that never had a value");
    return std::nullopt;
  }
  if (review.portuguese && feature_on("s3.penalty_words"))
    if (const std::optional<std::string_view> penalty = fact_text(facts, "penalty_what"))
      line = answer_penalty_words(line, *penalty);
  if (review.portuguese && feature_on("s3.answer_language")) line = answer_english_phrases(line);

  // Missing facts become empty strings, so the name helpers run either way. Mending comes first so
  // that the second helper gets the corrected names.
  const std::string_view drivers = fact_text(facts, "drivers").value_or("");
  line = claims_driver_name_said(
      claims_mend_driver_names(line, drivers, fact_text(facts, "classes").value_or("")), drivers);
  {
    const DerivedFacts derived{facts};
    auto named_right = [&](std::string_view clause) {
      return !claims_piece_has_bent_name(clause, derived);
    };
    std::string kept = advice_filter_clauses(line, review.book, named_right);
    // A difference from the input is the sign that a clause was cut. The log and the record need
    // line as it was before that, so the assignment comes last.
    if (kept != line) {
      answer_review_log(review, text_unmasked(line), "answer cut: a name no car of this race has");
      record(review, line, "a name no car of this race has");
      if (kept.empty()) return std::nullopt;
      review.cut_mark = true;
      line = std::move(kept);
    }
  }

  std::optional<std::string> checked = rival_numbers(review, std::move(line));
  if (!checked) return std::nullopt;
  HiddenNumbers hidden = set_hidden_numbers_aside(*checked);
  line = put_hidden_numbers_back(ground_line_numbers(hidden.text, facts, review.book), hidden.runs);

  // For a question about places won or lost, the count since the start takes over. This swap has
  // to come before the incident one, which could otherwise use up {places_lost} first.
  if (review.places_question && fact_present(facts, "places_from_start"))
    replace_placeholder(line, "{places_lost}", "{places_from_start}");
  // The incident's fact steps in only where the plain one is missing. Left alone, a placeholder
  // without a value would cost its clause or the whole sentence in the sentence rules.
  if (feature_on("s3.incident_placeholders") && !facts.empty()) {
    if (!fact_present(facts, "places_lost") && fact_present(facts, "incident_places"))
      replace_placeholder(line, "{places_lost}", "{incident_places}");
    if (!fact_present(facts, "time_lost_s") && fact_present(facts, "incident_lost_s"))
      replace_placeholder(line, "{time_lost_s}", "{incident_lost_s}");
  }
  if (review.untimed) {
    auto no_place = [](std::string_view clause) { return !advice_says_position_word(clause); };
    std::string filtered = advice_filter_clauses(line, review.book, no_place);
    if (filtered != line) {
      answer_review_log(review, text_unmasked(line), "answer cut: a place before his lap time");
      record(review, line, "a place before his own lap time: it means nothing yet");
      review.cut_mark = true;
      // Unlike after the name check, an emptied line is not dropped here: it goes on and can be
      // returned as an empty string.
      line = std::move(filtered);
    }
  }
  // True means the clause stays, because it holds neither an aid's mechanism nor a cause. The
  // mechanism test also reads answer_text, which therefore has to be filled before the line rules
  // run.
  auto explains = [&](std::string_view clause) {
    return !(claims_aid_mechanism_words(clause, review.answer_text) || claims_cause_words(clause));
  };
  std::string filtered = advice_filter_clauses(line, review.book, explains);
  // This cut is logged and marked, but nothing is added to cuts for the second ask.
  if (filtered != line) {
    answer_review_log(review, text_unmasked(line),
                      "answer cut: an aid's mechanism or a cause no fact backs");
    review.cut_mark = true;
    line = std::move(filtered);
  }
  return line;
}

void answer_race_math_whole(AnswerReview& review) {
  if (!feature_on("s3.race_math_lap")) return;
  // The target is a role that also serves as the prefix of its fact keys, role + "_driver" and
  // role + "_pace". Without a target the result is left as it is.
  const std::optional<std::string_view> target =
      claims_race_math_question(review.question, review.facts);
  if (!target) return;
  const Facts& facts = review.facts;
  const std::string role(*target);
  std::vector<std::string> lines;
  std::string whole = claims_race_math_sentence(role, facts, review.portuguese);
  if (!whole.empty()) lines.push_back(std::move(whole));
  const std::optional<std::string_view> ahead = fact_text(facts, "driver_ahead");
  const std::optional<std::string_view> role_driver = fact_text(facts, role + "_driver");
  // Adds the car directly ahead as the present target when its driver is not the role's driver, or
  // the latter is unknown. The role must also have a pace fact and claims_pace_gain_word must give
  // nothing. Name and gap stay placeholders, filled when the line is said.
  if (ahead && (!role_driver || *role_driver != *ahead) && fact_present(facts, role + "_pace") &&
      !claims_pace_gain_word(role, facts))
    lines.emplace_back(review.portuguese ? "Alvo agora: {driver_ahead}, a {gap_ahead}."
                                         : "Target now: {driver_ahead}, {gap_ahead} ahead.");
  answer_review_log(review, answer_review_result_text(review),
                    "answer: the race math said whole instead");
  review.result = std::move(lines);
}

void answer_bare_after_cuts(AnswerReview& review) {
  if (!review.never_silent || !review.cut_mark) return;
  // One sentence with content anywhere keeps the whole result, bare sentences included. Only a
  // result without one is cleared, so that a lone "yes" does not outlive the statement that went
  // with it.
  for (const std::string& line : review.result)
    for (const std::string_view sentence : guard_split_sentences(line))
      if (has_content(sentence)) return;
  review.result.clear();
}

bool answer_question_reports_unsafe(std::string_view question_lower) {
  // Expects lower case, as the phrases and openers are written that way. Trimming comes first so
  // that outer spaces hide neither the question mark nor the opener.
  const std::string_view q = base::trim_white_space(question_lower);
  if (q.ends_with('?')) return false;
  // The character after the opener must not be a letter or digit: "tem pneu furado" asks, while
  // "tempo ruim, pneu furado" only begins with the same letters and goes on to the phrase search.
  for (const std::string_view opener : kQuestionOpeners)
    if (q.starts_with(opener) && !alphanumeric_at(q, opener.size())) return false;
  return find_phrase_at_word_bounds(q, kUnsafePhrases).has_value();
}

void answer_unsafe_report(AnswerReview& review) {
  if (!feature_on("s3.unsafe_report") || !answer_question_reports_unsafe(review.question_lower))
    return;
  // One line that already calls the car in leaves the answer alone. An empty result has no such
  // line, so it gets the box line too.
  if (std::any_of(review.result.begin(), review.result.end(),
                  [&](const std::string& line) { return advice_calls_box(line, review.book); }))
    return;
  answer_review_log(review, answer_review_result_text(review),
                    "answer replaced: he says the car cannot go on, or that he is boxing");
  review.result = {review.portuguese ? "Copiado. Box nessa volta, devagar e fora da linha."
                                     : "Copy. Box this lap, slow and off the racing line."};
}

std::string answer_brake_point_heard(AnswerReview& review, std::string_view text) {
  if (!feature_on("s3.answer_agrees")) return std::string(text);
  const auto is_brake_point = [](FixKind kind) {
    return kind == FixKind::brake_later || kind == FixKind::brake_earlier;
  };
  struct Heard {
    std::string name;
    FixKind kind;
  };
  std::vector<Heard> heard;
  for (const SaidLine& said : review.state.said) {
    // A later entry of state.said overwrites an earlier one for the same corner, so heard holds
    // one call per corner. Within a reference the search runs from the back, and the last
    // brake-point call wins.
    for (const CornerAdviceRef& ref :
         claims_corner_driver_refs(said.text, review.facts, review.book)) {
      const auto last = std::find_if(ref.advised.rbegin(), ref.advised.rend(), is_brake_point);
      if (last == ref.advised.rend()) continue;
      const auto known = std::find_if(heard.begin(), heard.end(),
                                      [&](const Heard& h) { return h.name == ref.corner; });
      if (known != heard.end())
        known->kind = *last;
      else
        heard.push_back({ref.corner, *last});
    }
  }
  if (heard.empty()) return std::string(text);

  std::vector<std::string> sentences;
  for (const std::string_view sentence : guard_split_sentences(text))
    sentences.emplace_back(sentence);
  // The flags share their index with sentences, so nothing may be inserted or removed until the
  // loop over the references is done.
  std::vector<bool> changed(sentences.size(), false);
  bool any = false;
  for (const CornerAdviceRef& ref : claims_corner_driver_refs(text, review.facts, review.book)) {
    const auto h = std::find_if(heard.begin(), heard.end(),
                                [&](const Heard& x) { return x.name == ref.corner; });
    if (h == heard.end() || ref.sentence >= sentences.size()) continue;
    const FixKind answer_kind =
        h->kind == FixKind::brake_later ? FixKind::brake_earlier : FixKind::brake_later;
    const auto holds = [](const std::vector<FixKind>& kinds, FixKind kind) {
      return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    if (!holds(ref.advised, answer_kind)) continue;
    any = true;
    std::string& sentence = sentences[ref.sentence];
    // The change is genuine only if the finding now holds the new kind and no longer the one he
    // heard. With no fixes, or with both kinds among them, the sentence is treated as a
    // contradiction.
    if (ref.fixes && holds(*ref.fixes, answer_kind) && !holds(*ref.fixes, h->kind)) {
      answer_review_log(review, sentence,
                        "answer: a brake point the finding changed, said as a change");
      changed[ref.sentence] = true;
      continue;
    }
    answer_review_log(review, sentence, "answer cut: the opposite of the brake point he heard");
    // The whole sentence is replaced, with whatever else it said. If he heard brake_later at Turn
    // 4 and the answer says to brake earlier, it becomes "Turn 4: brake later."; had he heard
    // brake_earlier, it would be "Turn 4: brake at your marker, not later."
    const bool later = h->kind == FixKind::brake_later;
    std::string_view advice =
        review.portuguese ? (later ? "freia mais tarde" : "freia no seu ponto, não mais tarde")
                          : (later ? "brake later" : "brake at your marker, not later");
    sentence = ref.corner + ": " + std::string(advice) + ".";
  }
  if (!any) return std::string(text);
  const std::string_view note =
      review.portuguese ? "Mudou na última volta." : "That's changed on the last lap.";
  // Runs from the end so that an insertion only moves sentences already dealt with. With sentences
  // 0 and 2 changed, the note goes in after 2 first, and index 0 still matches its flag.
  for (std::size_t i = sentences.size(); i-- > 0;)
    if (changed[i])
      sentences.insert(sentences.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::string(note));
  // Drops exact repeats and keeps the first, so the note is said once: A, note, B, note leaves as
  // A, note, B.
  std::vector<std::string> unique;
  for (std::string& sentence : sentences)
    if (std::find(unique.begin(), unique.end(), sentence) == unique.end())
      unique.push_back(std::move(sentence));
  return joined(unique);
}

}  // namespace wendivalo::engine
