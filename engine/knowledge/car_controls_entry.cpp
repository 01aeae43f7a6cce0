/*
 * Turns the adjustable controls of the player's car document into note lines. control_sentence
 * words the direction and how_part adds the way of changing the control; controls left without a
 * sentence can end up together in one line that forbids saying up or down. Live values stay as
 * placeholders such as {tc}, so the lines depend on which facts are present and not on their
 * values. That allows two stores per thread: one for worked-out texts, one for the last car's
 * finished lines.
 */
#include "engine/knowledge/car_controls_entry.h"

#include <fmt/format.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/knowledge/control_direction.h"
#include "engine/words/kb_text.h"
#include "engine/words/number_words.h"

namespace wendivalo::engine {
namespace {

// Replaces the document's own wording once higher_moves_forward accepts it. It carries no hedge,
// so control_sentence checks that the direction is trusted before using it.
constexpr std::string_view kBrakeBiasForward =
    "a higher number moves the brake bias forward (more of the braking on the front axle, "
    "stable on entry), a lower one rearward";
constexpr std::string_view kNoLiveSetting =
    "car control: the game does not give the live setting here, so never say what it is now, "
    "only which way it goes";

bool trusted(const std::optional<KnowledgeText>& text) {
  return text && knowledge_conf_trusted(text->conf);
}

// The entry works the same few knowledge texts into radio words at every
// step, and the result depends on the text and its letter alone, so each
// thread keeps what it has worked out. `use` tells the callers apart.
template <class F>
std::optional<std::string> remembered(char use, const KnowledgeText& text, F&& work_out) {
  // Each closure type gets its own instance of this function and so its own memo; the size limit
  // below holds for each of them separately.
  thread_local std::unordered_map<std::string, std::optional<std::string>> memo;
  // The two letters take one byte each in front of the text, so different inputs cannot build the
  // same key.
  std::string key;
  key.reserve(text.text.size() + 2);
  key.push_back(use);
  key.push_back(text.conf);
  key.append(text.text);
  // A stored nullopt is a hit too, so a text that yields no sentence is not worked out again.
  if (auto it = memo.find(key); it != memo.end()) return it->second;
  std::optional<std::string> words = work_out();
  // The check comes before the insert: a memo of 4096 entries still grows to 4097, and the next
  // new text empties it and starts again at one.
  if (memo.size() > 4096) memo.clear();  // bounded: knowledge texts are few
  memo.emplace(std::move(key), words);
  return words;
}

// The first radio sentence of a knowledge text, hedged when unconfirmed.
std::optional<std::string> first_radio_sentence(const KnowledgeText& text) {
  return remembered('s', text, [&]() -> std::optional<std::string> {
    const std::vector<std::string> sentences = kb_text_for_radio(text.text, {});
    if (sentences.empty()) return std::nullopt;
    return kb_text_reportedly(sentences.front(), std::string_view(&text.conf, 1));
  });
}

// Whether the 60 characters from the first "higher" speak of the front.
bool higher_moves_forward(std::string_view direction) {
  // Decoding first makes the window count code points; in UTF-8 bytes, accented letters would
  // shorten it and could be cut in half.
  const std::u32string text = base::utf8_to_u32(base::to_lower(direction));
  const std::size_t at = text.find(U"higher");
  if (at == std::u32string::npos) return false;
  // The window includes "higher" itself, so "front" has to begin at most 55 characters after the
  // start of that word to fit whole. A "front" earlier in the text does not count, and a text that
  // ends sooner just gives a shorter window.
  const std::u32string_view window = std::u32string_view(text).substr(at, 60);
  return window.find(U"forward") != std::u32string_view::npos ||
         window.find(U"front") != std::u32string_view::npos;
}

std::optional<std::string> control_sentence(const CarControl& control, const Facts& facts) {
  // An untrusted direction counts as unknown, so its text is never read for a way.
  const ControlDirection way = trusted(control.direction)
                                   ? control_direction(control.direction->text)
                                   : ControlDirection::unknown;
  if (control.kind == "brake_bias") {
    if (!trusted(control.direction)) return std::nullopt;
    if (higher_moves_forward(control.direction->text)) return std::string(kBrakeBiasForward);
    return first_radio_sentence(*control.direction);
  }
  // A trusted tc or abs text whose way stays unknown falls through to the end of the function,
  // where its first radio sentence is used instead.
  if ((control.kind == "tc" || control.kind == "abs") && way != ControlDirection::unknown) {
    const bool tc = control.kind == "tc";
    // Setting and maximum are needed together, since the "now" part names both placeholders.
    const bool now = tc ? fact_present(facts, "tc") && fact_present(facts, "tc_max")
                        : fact_present(facts, "abs") && fact_present(facts, "abs_max");
    const std::string_view now_part = !now ? ""
                                      : tc ? "; now {tc} of {tc_max}"
                                           : "; now {abs} of {abs_max}";
    const std::string_view higher_or_lower = way == ControlDirection::higher ? "higher" : "lower";
    // The "now" part goes in as an argument and not as part of the format string, so fmt leaves
    // its braces alone and {tc} reaches the line unfilled.
    return tc ? fmt::format("a {} number is more traction control{}", higher_or_lower, now_part)
              : fmt::format("a {} number is more ABS{}", higher_or_lower, now_part);
  }
  if (!trusted(control.direction)) return std::nullopt;
  return first_radio_sentence(*control.direction);
}

// "; " and how the control is changed, unless that speaks of numbers.
std::string how_part(const CarControl& control) {
  // Unlike a direction, this text is not dropped for its confidence letter; the letter is passed
  // on to kb_text_reportedly.
  if (!control.how) return {};
  const KnowledgeText& how = *control.how;
  return remembered('h', how, [&]() -> std::optional<std::string> {
           const std::vector<std::string> sentences = kb_text_for_radio(how.text, {});
           if (sentences.empty()) return std::string();
           const std::string& sentence = sentences.front();
           // One number drops the whole sentence, and the control's line then ends after its
           // direction. Placeholders are stripped for the first test only.
           if (text_mentions_number(text_strip_placeholders(sentence)) ||
               text_is_number_word(sentence)) {
             return std::string();
           }
           return "; " + kb_text_reportedly(sentence, std::string_view(&how.conf, 1));
         })
      .value_or(std::string());
}

// These kinds are listed as unconfirmed even when the document gives them no direction at all. A
// control of another kind is listed only if it has a direction that gave no sentence.
bool kind_needs_a_way(std::string_view kind) {
  return kind == "tc" || kind == "abs" || kind == "tc_cut" || kind == "tc_slip" ||
         kind == "brake_bias";
}

}  // namespace

namespace {

// `car` must not be null; car_controls_lines returns before calling this when there is no
// document.
std::vector<SkillNote> lines_for_car(const CarKnowledge* car, const EntryContext& context) {
  const std::string_view radio_name =
      car->radio_name.empty() ? std::string_view("this car") : car->radio_name;

  std::vector<SkillNote> lines;
  std::vector<std::string_view> unconfirmed;
  for (const CarControl& control : car->controls) {
    if (!control.adjustable) continue;
    // A control without a display name is called by its id, so no line reads
    // "the car's : ...".
    const std::string_view name = control.name.empty() ? control.id : control.name;
    const std::optional<std::string> sentence = control_sentence(control, context.facts);
    if (!sentence) {
      if (kind_needs_a_way(control.kind) || control.direction) unconfirmed.push_back(name);
      continue;
    }
    lines.push_back(SkillNote{false, fmt::format("car control, {}'s {}: {}{}", radio_name, name,
                                                     *sentence, how_part(control))});
  }
  if (!unconfirmed.empty()) {
    lines.push_back(SkillNote{
        false, fmt::format("car control, {}: which way {} go is not confirmed: never say up or "
                           "down for {}, only that it changes the car",
                           radio_name, fmt::join(unconfirmed, " and "),
                           unconfirmed.size() == 1 ? "it" : "them")});
  }
  // The reminder only accompanies other lines, so a car with nothing to say about its controls
  // still gives an empty list.
  if (context.snapshot.sim == snapshot::Sim::iracing && !lines.empty()) {
    lines.push_back(SkillNote{false, std::string(kNoLiveSetting)});
  }
  return lines;
}

}  // namespace

std::vector<SkillNote> car_controls_lines(std::span<const CarKnowledge> library,
                                          const EntryContext& context) {
  const CarKnowledge* car = cars_kb_player_document(library, context.snapshot);
  if (car == nullptr) return {};
  // The built-in library is recognised by its address. Any other library is worked out afresh on
  // each call, because its cars may be gone later and a kept pointer could then match a different
  // car.
  if (library.data() != cars_kb().data()) return lines_for_car(car, context);
  // For a car of the program's knowledge (which lives as long as the
  // program) the lines hang on the car, the game and which of the TC and
  // ABS settings the facts hold: worked out once per thread and kept.
  const Facts& facts = context.facts;
  // Going from TC 4 to TC 5 reuses the kept lines, while a fact that appears or vanishes rebuilds
  // them. Anything further that lines_for_car comes to read from the context has to join this
  // comparison, or stale lines would be returned.
  const std::array<bool, 4> settings{fact_present(facts, "tc"), fact_present(facts, "tc_max"),
                                     fact_present(facts, "abs"), fact_present(facts, "abs_max")};
  struct Kept {
    const CarKnowledge* car = nullptr;
    snapshot::Sim sim = snapshot::Sim::lmu;
    std::array<bool, 4> settings{};
    std::vector<SkillNote> lines;
  };
  // One slot per thread, so a change of car, game or present settings replaces what was kept. It
  // starts with a null car, which cannot equal the car found above, so the first call fills it.
  thread_local Kept kept;
  if (kept.car != car || kept.sim != context.snapshot.sim || kept.settings != settings)
    kept = Kept{car, context.snapshot.sim, settings, lines_for_car(car, context)};
  return kept.lines;
}

std::vector<SkillNote> car_controls_lines(const EntryContext& context) {
  return car_controls_lines(cars_kb(), context);
}

}  // namespace wendivalo::engine
