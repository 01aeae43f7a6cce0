/*
 * Brings a picked line up to date with the class place held now, then cuts or drops what no longer
 * fits the moment or was already said. The line rewrites work on run.line.text, the template;
 * final_check_crawl_gaps then copies it into run.text, which the later steps judge and change, so
 * it has to run between the two. A step returning false ends the line. The place heard, kept in
 * the guard state, ties lines together: the rewrites compare against it, and final_check_repeats
 * stores the new one for the lines that follow.
 */
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/advice/advice_rule.h"
#include "engine/guard/advice/final_check_sentence_rules.h"
#include "engine/guard/advice/final_check_sentences.h"
#include "engine/guard/advice/sentence_checks.h"
#include "engine/guard/claims/guard_memory.h"
#include "engine/guard/claims/race/line_check_rules.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/review/final_check.h"
#include "engine/guard/review/final_check_advice.h"
#include "engine/guard/review/final_check_tests.h"
#include "engine/guard/review/gap_lines.h"
#include "engine/guard/review/join_line.h"
#include "engine/guard/review/phase_rules.h"
#include "engine/guard/review/remember_said.h"
#include "engine/guard/review/rule_tags.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/line_text.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/text_trims.h"
#include "engine/words/position_words.h"

namespace wendivalo::engine {
namespace {

// The P is part of the match, so a "{class_place}" written without it is not found by
// place_for_now.
constexpr std::string_view kClassPlace = "P{class_place}";
// Matched with their braces, so they are found only while the text still holds its placeholders.
constexpr std::string_view kGapPlaceholders[] = {"{gap_ahead}", "{gap_behind}",
                                                 "{gap_change_ahead}", "{gap_change_behind}"};
// Compared with lower-cased text, so each entry has to be lower case itself.
constexpr std::string_view kCleanAir[] = {"clean air", "ar limpo", "pista limpa"};

bool holds(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// A time never recorded counts as old, and so does an age of exactly the given seconds. Its
// negation therefore means "recorded, and less than that long ago".
bool older_than(const std::optional<double>& at, double now_s, double seconds) {
  return !at || now_s - *at >= seconds;
}

std::optional<std::uint8_t> place_heard(const GuardState& state) {
  if (!state.place_heard) return std::nullopt;
  return text_u8(state.place_heard->text);
}

WordsContext words_context(const FinalCheckRun& run) {
  return WordsContext{.language_pt = run.state.portuguese, .multiclass = run.multiclass};
}

// Callers hand in the text being dropped as the tag; it is taken by value, so the run keeps its
// own copy.
void log_drop(FinalCheckRun& run, std::string tag, std::string_view reason) {
  guard_log_push(run.state, run.now_s, std::move(tag), std::string(reason));
}

void log_rewrite(FinalCheckRun& run, std::string_view before, std::string_view after,
                 std::string_view reason) {
  guard_log_rewrite(run.state, run.now_s, before, after, std::string(reason));
}

// A bare place the driver has heard otherwise becomes the move to it.
void bare_place_rewrite(FinalCheckRun& run) {
  QueuedLine& line = run.line;
  if (!final_check_is_brain(run) || !guard_rule_on("bare_place")) return;
  if (!advice_bare_place_line(line.text)) return;
  const std::optional<std::uint8_t> heard = place_heard(run.state);
  const std::optional<std::uint8_t> now = fact_u8(run.facts, "class_place");
  // With no place heard, or the same place heard, there is no move to tell and the bare place
  // stays.
  if (!heard || !now || *heard == *now) return;
  // A lower number is the better place: heard 6 and now 4 is a gain, heard 4 and now 6 a loss.
  const bool better = *now < *heard;
  const WordsContext context = words_context(run);
  const std::string before = line.text;
  if (!better)
    line.text = words_position_lost(context, std::nullopt, *now);
  else if (run.flag == "full_course_yellow")
    line.text = words_moved_up(context, *now);
  else
    line.text = words_position_gained(context, std::nullopt, *now);
  log_rewrite(run, before, line.text, "rewritten: a bare place said as the move to it");
  // Both fields follow the new words, so place_move_rejudged finds the direction already right and
  // final_check_repeats remembers the place really said.
  line.place_said = std::to_string(*now);
  line.place_move = better ? kPlaceGained : kPlaceLost;
}

// In qualifying, just after a lap, the place may still change.
void place_for_now(FinalCheckRun& run) {
  QueuedLine& line = run.line;
  if (!final_check_switch(run, "s3.place_for_now") ||
      !fact_is(run.facts, "session_kind", "qualifying"))
    return;
  // With no lap change recorded this returns too, since a missing time counts as old.
  if (older_than(run.state.lap_changed_at, run.now_s, 12.0)) return;
  const std::size_t at = line.text.find(kClassPlace);
  if (at == std::string::npos) return;
  // Both languages are looked for, so a line that already carries the words does not get them
  // twice.
  if (holds(line.text, "P{class_place} por enquanto") || holds(line.text, "P{class_place} for now"))
    return;
  const std::string before = line.text;
  // The words go straight behind the placeholder: "P{class_place}, push" becomes "P{class_place}
  // for now, push".
  line.text.insert(at + kClassPlace.size(), run.state.portuguese ? " por enquanto" : " for now");
  log_rewrite(run, before, line.text, "rewritten: a place just after a lap is for now");
}

// Tells a whole number from part of a longer one. Looking for "5", the 5 in "15" fails on the
// digit before it and the one in "52" on the digit after it, while "5th" passes. The character
// before is decoded as UTF-8, so an accented letter counts as a letter.
bool standalone_at(std::string_view text, std::size_t at, std::size_t length) {
  if (at > 0 && base::is_alphanumeric(base::utf8_char_before(text, at).code_point)) return false;
  const std::size_t end = at + length;
  return end >= text.size() || text[end] < '0' || text[end] > '9';
}

// The place the line was written with, made the one held now.
void place_kept_current(FinalCheckRun& run) {
  QueuedLine& line = run.line;
  // A line that holds the placeholder has no written place to refresh.
  if (!final_check_switch(run, "w2.place_settled") || holds(line.text, "{class_place}")) return;
  const std::optional<std::string_view> now = fact_text(run.facts, "class_place");
  // The test for an empty old place matters: an empty search text is found at every position and
  // the loop below would never move on.
  if (!line.place_said || !now || *line.place_said == *now || line.place_said->empty()) return;
  const std::string& old = *line.place_said;
  std::string out;
  std::size_t from = 0;
  // The variable from marks the end of what is already copied, so a skipped match goes along with
  // the next piece. With old "5" and now "4", "5 of 15" gives "4", the 5 in "15" is passed over,
  // and the tail makes it "4 of 15".
  for (std::size_t at = line.text.find(old); at != std::string::npos;
       at = line.text.find(old, at + old.size())) {
    if (!standalone_at(line.text, at, old.size())) continue;
    out.append(line.text, from, at - from).append(*now);
    from = at + old.size();
  }
  // Any replacement moves from past zero, so zero means nothing was found and the line stays as it
  // was.
  if (from == 0) return;
  out.append(line.text, from);
  log_rewrite(run, line.text, out, "rewritten: the place refreshed to the one held now");
  line.text = std::move(out);
  line.place_said = std::string(*now);
}

// A line the maker's reason no longer backs; false when dropped.
bool maker_reason_holds(FinalCheckRun& run) {
  const std::string_view why = run.line.why ? std::string_view(*run.line.why) : std::string_view();
  // The reason is matched by its beginning, so a longer one that starts this way counts too. The
  // line goes only when a rewind was recorded less than 8 seconds ago.
  if (final_check_switch(run, "rv.rewind_contact") && why.size() > 12 &&
      why.starts_with("rule: contact") && !older_than(run.state.rewind_at, run.now_s, 8.0)) {
    log_drop(run, run.line.text, "dropped: a hit the rewind undid");
    return false;
  }
  // Here the reason has to match in full, and the spotter's call has to be less than 10 seconds
  // old.
  if (final_check_switch(run, "w2.traffic_once") && why == "rule: blue_flag" &&
      !older_than(run.state.urgent_faster_call_at, run.now_s, 10.0)) {
    log_drop(run, run.line.text, "dropped: the spotter just called the faster car");
    return false;
  }
  return true;
}

// The race's own gain call that names the car passed ("Passed Lima. Nice
// move, P5."): its first sentence is the pass, with no place in it.
bool names_the_pass(const QueuedLine& line) {
  // A line of one sentence does not qualify, nor does one that opens with the place, such as "P5.
  // Passed Lima."
  if (!line.own_gain_call || line.kind != "fallback") return false;
  const std::vector<std::string_view> sentences = guard_split_sentences(line.text);
  if (sentences.size() < 2) return false;
  return !holds(sentences.front(), "{class_place}") && !text_has_place_token(sentences.front());
}

// A place change worded for the place held now, against the place heard.
void place_move_rejudged(FinalCheckRun& run) {
  QueuedLine& line = run.line;
  if (line.place_move != kPlaceLost && line.place_move != kPlaceGained) return;
  const std::optional<std::uint8_t> heard = place_heard(run.state);
  std::optional<std::uint8_t> now = fact_u8(run.facts, "class_place");
  // When the facts hold no class place, the place the line was written with stands in for it.
  if (!now && line.place_said) now = text_u8(*line.place_said);
  if (!now) return;
  const bool differs = heard && *heard != *now;
  std::uint8_t direction = line.place_move;
  // The place heard outranks the direction the line was made with: a line made as a gain turns
  // into a loss if the driver last heard 4 and the place is now 6. With nothing heard, the line's
  // own direction stays.
  if (differs) direction = *now < *heard ? kPlaceGained : kPlaceLost;
  const double age_s = run.now_s - line.made_at;
  // A pass still true is said as the pass: its place is refilled when said.
  if (direction == line.place_move && names_the_pass(line)) return;
  const WordsContext context = words_context(run);
  const bool fallback = line.kind == "fallback";
  // After more than 8 seconds, with the driver already knowing this place, the move is old news.
  // Clearing place_move below also stops final_check_repeats from treating the line as a place
  // change.
  if (fallback && age_s > 8.0 && heard && !differs &&
      final_check_switch(run, "s3.stale_move_plain")) {
    std::string plain = place_numbers_to_placeholder(words_place(context, *now));
    log_rewrite(run, line.text, plain, "rewritten: a move that waited, said as the place");
    line.text = std::move(plain);
    line.place_move = kNoPlaceMove;
    return;
  }
  // A changed direction rewrites a line of any kind; an unchanged one is worded afresh only for a
  // fallback line older than 5 seconds.
  const bool rewrite = direction != line.place_move || (fallback && age_s > 5.0);
  if (!rewrite) return;
  std::string moved = place_numbers_to_placeholder(
      direction == kPlaceGained ? words_moved_up(context, *now)
                                : words_position_lost(context, std::nullopt, *now));
  log_rewrite(run, line.text, moved, "rewritten: the move worded afresh for the place held now");
  line.text = std::move(moved);
  line.place_move = direction;
}

}  // namespace

// The order counts: the first and third steps bring place_said up to date before the move is
// judged, and a line whose reason no longer holds is dropped before its move is reworded.
bool final_check_line_rewrites(FinalCheckRun& run) {
  bare_place_rewrite(run);
  place_for_now(run);
  place_kept_current(run);
  if (!maker_reason_holds(run)) return false;
  place_move_rejudged(run);
  return true;
}

bool final_check_crawl_gaps(FinalCheckRun& run) {
  // Fills the working text even when the rule itself is off, because the steps after this one read
  // run.text.
  run.text = run.line.text;
  if (!final_check_switch(run, "s3.no_gap_crawling") || !run.state.crawling) return true;
  if (!text_contains_any(run.text, kGapPlaceholders)) return true;
  auto gap_clause = [](std::string_view clause) {
    return text_contains_any(clause, kGapPlaceholders);
  };
  std::optional<std::string> out =
      advice_clause_filter(run.state.log, run.now_s, run.text, &run.book, gap_clause,
                           "dropped: a gap while we crawl", "gap cut: we crawl");
  if (!out) return false;
  run.text = std::move(*out);
  return true;
}

bool final_check_clean_air(FinalCheckRun& run) {
  const std::optional<double> space_s = facts_number(run.facts, "space_ahead_s");
  // An unknown space lets the line pass, and so does exactly 5.0 seconds; 4.9 goes on to the
  // phrase test.
  if (!space_s || !(*space_s < 5.0)) return true;
  if (!text_contains_any(base::to_lower(run.text), kCleanAir)) return true;
  log_drop(run, run.text, "dropped: no longer clean air");
  return false;
}

bool final_check_once_rules(FinalCheckRun& run) {
  const std::string_view suffix = run.book.in_class_suffix;
  // One line said within the last 600 seconds that holds the suffix is enough to take it out of
  // this one, wherever it occurs.
  if (guard_rule_on("in_class_once") &&
      std::any_of(run.state.said.begin(), run.state.said.end(), [&](const SaidLine& said) {
        return run.now_s - said.t_s < 600.0 && holds(said.text, suffix);
      })) {
    std::string once = base::replace_all(run.text, suffix, "");
    log_rewrite(run, run.text, once, "rewritten: the class said once already");
    run.text = std::move(once);
  }
  return final_check_run_advice(run, kCheckInOnce);
}

bool final_check_repeats(FinalCheckRun& run) {
  GuardState& state = run.state;
  QueuedLine& line = run.line;
  // What the driver asked for is no repeat, the honest fallback either: he
  // asked again.
  const bool repeats_go = !line.urgent && !line.asked;
  if (repeats_go && guard_rule_on("already_said") &&
      guard_memory_has_name(state.said, run.text)) {
    log_drop(run, run.text, "dropped: already said");
    return false;
  }
  const bool place_line = heard_place_line_says_place(line);
  const bool place_differs = place_line && heard_place_differs(state, line, run.facts);
  // Its gate holds it to place lines whose place is the one heard.
  if (!final_check_run_advice(run, kPositionHeard)) return false;
  // A place line with a place other than the one heard is news even in familiar words, and so is
  // news of the final lap; neither is dropped here.
  if (repeats_go && !place_differs && guard_rule_on("near_duplicate") &&
      !guard_final_lap_news(state, run.text) &&
      guard_memory_any_claim_other(state.said, run.now_s, run.text, run.facts)) {
    log_drop(run, run.text, "dropped: says what was just said");
    return false;
  }
  // Compares the place alone, not the wording, and drops the line if the same place was heard less
  // than 120 seconds ago. Urgent and asked lines are not exempt here.
  if (place_line && !final_check_is_brain(run) && state.place_heard &&
      guard_rule_on("position_heard") &&
      guard_said_line_same_text(run.now_s, line.place_said, state.place_heard)) {
    log_drop(run, run.text, "dropped: position already said");
    return false;
  }
  // For 4 seconds after a place change no gap is added to the line.
  const bool settling = state.place_changed_at && final_check_switch(run, "s3.gap_settled") &&
                        run.now_s - *state.place_changed_at < 4.0;
  const bool place_change = line.place_move == kPlaceLost || line.place_move == kPlaceGained;
  // The gap is added to short lines without a clip, at most five words long. Under a full-course
  // yellow before the last lap, only an answer may still get it.
  if (!settling && guard_rule_on("place_target") && !line.clip &&
      (place_change || advice_bare_place_line(run.text)) && guard_word_count(run.text) <= 5 &&
      (final_check_is_answer(run) || !guard_under_fcy_not_last_lap(run.flag, run.facts))) {
    std::string with_gap = guard_gap_lines_check(state, run.now_s, run.text, run.facts);
    log_rewrite(run, run.text, with_gap, "rewritten: the gap of the fight added");
    run.text = std::move(with_gap);
  }
  // Stored after the repeat tests above; set any earlier, the line would match its own place and
  // be dropped as a repeat. If the template holds the placeholder, the live place is what was
  // spoken: place_said "6" with a live "5" stores "5".
  if (line.place_said) {
    const std::optional<std::string_view> live = fact_text(run.facts, "class_place");
    const bool says_live = live && holds(line.text, "{class_place}");
    state.place_heard = TimedText{run.now_s, std::string(says_live ? *live : *line.place_said)};
  }
  if (!guard_rule_on("join")) return true;
  // The joined text has to begin with the whole of run.text, since the part past that length is
  // taken as what the join added; a shorter result would make substr throw.
  const std::optional<std::string> joined =
      guard_join_with_waiting_line(state, run.now_s, run.text, line, run.facts,
                                   JoinChecks{.box_reason = advice_box_reason_check});
  if (!joined) return true;
  // The joined words are spoken, not the clip of the first line alone.
  line.clip.reset();
  // The partner came filled: what the join added is no remnant of a cut.
  run.text_after_fill += std::string_view(*joined).substr(run.text.size());
  // The joined whole goes through the phase rules, so the partner's words are judged too. No
  // result drops both halves.
  std::optional<std::string> phased =
      guard_phase_rules(state, run.now_s, *joined, line.kind, run.flag, run.facts, run.book, &line);
  if (!phased) return false;
  run.text = std::move(*phased);
  return true;
}

}  // namespace wendivalo::engine
