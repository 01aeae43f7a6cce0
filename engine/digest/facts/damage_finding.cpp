/*
 * Chooses ready-made English sentences about car damage from the facts, leaving {fact}
 * placeholders in the text for the numbers. digest_damage_finding first builds fragments for pace,
 * dents and laps left, then walks an ordered chain of returns: a repair verdict worth saying, then
 * heavy or light damage without a proven loss, and last a comparison of staying out against
 * stopping. Each return relies on the cases ruled out above it, so their order matters. The
 * wording depends on which facts are present, so digest_damage_repair must have written its facts
 * first. digest_car_look_row is independent of that chain and lists the car's readings.
 */
#include "engine/digest/facts/damage_finding.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/feature_registry.h"
#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {
namespace {

// The text is filled in even when no loss was found, so loss_shown, not an empty text, tells
// whether the damage costs time.
struct Pace {
  std::string text;
  bool loss_shown = false;
};

// Takes the weakest evidence first and lets better evidence replace it: the last lap against the
// best, the last clean lap when the last one was a spin, then the measured loss since the hit.
Pace pace_piece(const Facts& facts) {
  Pace pace;
  // Here the mere presence of the delta fact counts as a loss. For clean_vs_best that holds
  // because lap_cost writes it only from 0.3 s upwards.
  if (fact_present(facts, "spin_lap")) {
    pace = {"last clean lap {clean_vs_best} s off your best",
            fact_present(facts, "clean_vs_best")};
  } else {
    pace = {"last lap {last_vs_best} s off your best", fact_present(facts, "last_vs_best")};
  }
  if (!fact_present(facts, "damage_loss_lap_s")) return pace;

  const std::optional<double> measured = facts_number(facts, "damage_loss_lap_s");
  // This overwrites the flag set above, so a measurement can also withdraw a loss. With
  // last_vs_best present but a measured 0.2 s, loss_shown ends up false; with 0.4 s it is true.
  pace.loss_shown = measured && *measured >= 0.3;
  pace.text = "measured since the hit: {damage_loss_lap_s} s a lap slower than before it";
  // Without a class drift the fact is missing and the field goes unmentioned. The last branch
  // serves "same", which lap_cost writes for a drift under 0.1 s.
  if (const auto way = fact_text(facts, "damage_field_way")) {
    if (*way == "slower")
      pace.text +=
          " (the class around you got {damage_field_s} s a lap slower over the same laps: that "
          "part is the track and the fuel, not the damage)";
    else if (*way == "quicker")
      pace.text +=
          " (and the class around you got {damage_field_s} s a lap quicker over the same laps: "
          "the damage costs that much more than the stopwatch shows)";
    else
      pace.text += " (the class around you lapped as before)";
  }
  // One test covers both placeholders, since lap_cost writes damage_sector and damage_sector_s
  // together.
  if (fact_present(facts, "damage_sector"))
    pace.text += ", most of it in sector {damage_sector} ({damage_sector_s} s)";
  return pace;
}

std::string damage_piece(const Facts& facts) {
  std::string text = "{dented_panels} panels dented";
  if (fact_present(facts, "badly_dented")) text += ", {badly_dented} badly";
  if (fact_present(facts, "damage_pct")) text += ", car damage {damage_pct}%";
  // The corner's name is copied into the text while its percentage stays a placeholder. Both facts
  // are written in the same step, so the corner's presence vouches for the percentage.
  if (const auto corner = fact_text(facts, "suspension_corner")) {
    text += ", suspension damaged at the ";
    text += *corner;
    text += " ({suspension_pct}%): check it steers and brakes straight";
  }
  return text;
}

// Grades the advice by the break-even, the loss per lap at which a stop pays for itself. For a
// known 40 s stop, 6 laps left give 6.7 s a lap and advise staying out, 20 laps give 2.0 and stay
// neutral, and 50 laps give 0.8 and lean towards boxing.
std::string_view stop_piece(const Facts& facts) {
  const std::optional<double> even = facts_number(facts, "break_even_s");
  // A floor has to be handled first, as its texts say "at least". It has no branch for a
  // break-even under 1 s, because a lower bound can't show that boxing loses less.
  if (fact_present(facts, "stop_cost_floor")) {
    if (even && *even > 5)
      return "stay out if the car still drives, box only if it won't last: a stop with repairs "
             "costs at least {stop_cost_s} s, so it pays back only if the damage costs over "
             "{break_even_s} s a lap, far more than damage that still drives costs";
    if (even)
      return "a stop with repairs costs at least {stop_cost_s} s: it pays back only if the "
             "damage costs more than {break_even_s} s a lap";
    return "a stop with repairs costs at least {stop_cost_s} s";
  }
  if (!fact_present(facts, "stop_cost_s")) return "the stop's cost isn't measured yet";
  // The stop can be priced without a break-even: that fact needs a known number of laps left, at
  // least one.
  if (!fact_present(facts, "break_even_s")) return "a stop with repairs costs {stop_cost_s} s";
  if (even && *even > 5)
    return "stay out if the car still drives, box only if it won't last: a stop with repairs "
           "costs {stop_cost_s} s, so it pays back only if the damage costs over {break_even_s} "
           "s a lap, far more than damage that still drives costs";
  if (even && *even < 1)
    return "a stop with repairs costs {stop_cost_s} s: it pays back if the damage costs more "
           "than {break_even_s} s a lap, less than even light damage usually costs, so boxing "
           "for repairs loses less";
  return "a stop with repairs costs {stop_cost_s} s: it pays back only if the damage costs more "
         "than {break_even_s} s a lap";
}

constexpr std::string_view kWeigh =
    "weigh it and make one pit call with its reason (box for repairs, or stay out and bring it "
    "home), don't change it without a new fact";

// Maps the verdict's call and reason to a sentence. A reason without its own sentence falls
// through to the general one for its call, so a new reason still gives text, though only the
// arithmetic one.
std::string_view pit_call_line(std::string_view call, std::string_view why) {
  if (call == "stay") {
    if (why == "on_pace") return "stay out: the car is on its pace since the hit";
    if (why == "no_payback")
      return "stay out and bring it home: a stop's in-lap and out-lap eat the laps left, it "
             "can't pay back";
    if (why == "break_even")
      return "stay out and bring it home: a stop with repairs costs {stop_cost_s} s and has "
             "{repair_payback} laps to pay back, over {repair_break_even_s} s a lap, far more "
             "than damage that still drives costs";
    if (why == "last_lap")
      return "stay out and bring it home: this is the last lap, a stop can't pay back";
    if (why == "unproven")
      return "stay out: the stop is only known by its floor of {stop_cost_s} s and the damage "
             "doesn't clearly cost more than it";
    return "stay out: the damage costs less to the flag than a stop with repairs, {stop_cost_s} s";
  }
  if (call == "box") {
    if (why == "unsafe")
      return "box for repairs now: the car isn't safe to go on (a flat, a wheel off, bent "
             "suspension or a part that can fall off), whatever the arithmetic says";
    return "box for repairs: the damage measured costs more over the laps left than a stop with "
           "repairs, {stop_cost_s} s";
  }
  // Reached for a call that is neither "stay" nor "box".
  return "no pit call for the damage yet: it takes a lap to show what it costs, ask how the car "
         "feels";
}

// What staying out and a stop each cost to the flag, with a lead that says
// which loses less when both are known.
std::string cost_comparison(const Facts& facts, std::string_view word, const std::string& damage,
                            const std::string& pace, std::string_view laps) {
  const std::optional<double> to_flag = facts_number(facts, "damage_cost_s");
  const std::optional<double> stop = facts_number(facts, "stop_cost_s");
  const bool floor = fact_present(facts, "stop_cost_floor");

  std::string_view lead;
  // A lead needs both costs. Against a floor, a dearer damage cost doesn't prove that boxing wins,
  // so that case gets the cautious text, and only while stop_unproven is set. With a floor of 20
  // s, a damage cost of 15 s says stay out, 24 s says the stop isn't known to pay, and 35 s leaves
  // the lead empty.
  if (feature_on("s4.damage_lead") && to_flag && stop) {
    if (*to_flag < *stop)
      lead = floor ? "staying out loses less: about {damage_cost_s} s to the flag at this pace, "
                     "against at least {stop_cost_s} s for a stop with repairs"
                   : "staying out loses less: about {damage_cost_s} s to the flag at this pace, "
                     "against {stop_cost_s} s for a stop with repairs";
    else if (*to_flag > *stop && !floor)
      lead = "boxing for repairs loses less: the damage costs about {damage_cost_s} s to the "
             "flag at this pace, the stop {stop_cost_s} s";
    else if (fact_present(facts, "stop_unproven"))
      lead = "a stop isn't known to pay: it costs at least {stop_cost_s} s and usually more, and "
             "the damage costs about {damage_cost_s} s to the flag at this pace; stay out and "
             "bring it home unless the car won't last";
  }
  const std::string head = std::string(word) + " damage (" + damage + "), " + pace;
  if (!lead.empty())
    return std::string(lead) + ". " + head + ", " + std::string(laps) + "; " +
           std::string(kWeigh);

  // Without a lead the costs are spelled out after the pace, and stop_piece adds the break-even
  // advice that a lead would have made needless.
  std::string cost;
  if (to_flag) {
    cost = ": about {damage_cost_s} s lost to the flag at that pace";
    if (stop && *to_flag > *stop)
      cost += floor ? ", more than the stop's floor" : ", more than the stop";
    else if (stop)
      cost += ", less than the stop";
  }
  return head + cost + ", " + std::string(laps) + ", " + std::string(stop_piece(facts)) + "; " +
         std::string(kWeigh);
}

}  // namespace

std::optional<SkillNote> digest_damage_finding(const std::array<std::uint8_t, 8>& dents,
                                                   const Facts& facts) {
  if (std::all_of(dents.begin(), dents.end(), [](std::uint8_t v) { return v == 0; }))
    return std::nullopt;

  const bool hit_now = fact_present(facts, "hit_this_lap");
  // During the lap of the hit the heavy_hit fact decides, so an old deep dent doesn't turn a fresh
  // light touch into heavy damage. On later laps one panel at 2 or more is enough.
  const bool heavy = hit_now ? fact_present(facts, "heavy_hit")
                             : std::any_of(dents.begin(), dents.end(),
                                           [](std::uint8_t v) { return v >= 2; });
  const std::string_view word = heavy ? "heavy" : "light";
  const Pace pace = pace_piece(facts);
  const std::string damage = damage_piece(facts);
  const std::string_view laps =
      fact_present(facts, "laps_left") ? "{laps_left} laps to go" : "laps to go unknown";
  const bool hit_recent = fact_present(facts, "hit_recent");

  const std::optional<std::string_view> call = fact_text(facts, "repair_verdict");
  if (feature_on("pe.repair_verdict") && call) {
    const std::string_view why = fact_text(facts, "repair_why").value_or("");
    // A "box" call is never skipped. Other calls are dropped when there is no loss to back them:
    // after the hit lap whatever their reason, but on the hit lap only for "fresh_light". The
    // wording further down then takes over; light damage two laps after the hit with no loss shown
    // ends as "not news".
    const bool skipped =
        *call != "box" && ((hit_now && why == "fresh_light" && !pace.loss_shown) ||
                           (!hit_now && !pace.loss_shown));
    if (!skipped) {
      const std::string line(pit_call_line(*call, why));
      // A shown loss is news whatever the severity. Failing that, heavy damage is news only on the
      // lap of the hit, and light damage only if the hit is recent as well.
      const bool news = pace.loss_shown || (heavy ? hit_now : hit_now && hit_recent);
      if (hit_now)
        return SkillNote{news, line + ". The damage is " + std::string(word) +
                                       " and just now (" + damage + "), " + std::string(laps) +
                                       "; what it costs a lap shows after a lap. Ask how the car "
                                       "feels; the pit call is the one above, don't change it "
                                       "without a new fact"};
      return SkillNote{news, line + ". " + std::string(word) + " damage (" + damage + "), " +
                                     pace.text + ", " + std::string(laps)};
    }
  }

  // From here on there is no verdict to repeat, so the text gives the stop's price and asks the
  // engineer to make the call.
  if (heavy && hit_now)
    return SkillNote{true, std::string(stop_piece(facts)) + ". Heavy damage just now (" +
                                   damage + "), " + std::string(laps) +
                                   "; what it costs a lap shows after a lap. Ask how the car "
                                   "feels; make one pit call with its reason, don't change it "
                                   "without a new fact"};
  // Heavy damage without a shown loss is passed on but not offered as news. The three texts differ
  // only in their evidence: a clean lap before a spin, the measured pace, or the last lap.
  if (heavy && !pace.loss_shown) {
    if (fact_present(facts, "spin_lap"))
      return SkillNote{
          false, "heavy damage but the last clean lap was on pace: stay out, watch the handling"};
    if (fact_present(facts, "damage_loss_lap_s"))
      return SkillNote{false,
                           "heavy damage but measured since the hit the car is on its pace (under "
                           "a tenth or two of what it did before, net of the field): stay out, "
                           "watch the handling"};
    return SkillNote{false,
                         "heavy damage but the last lap was on pace: stay out, watch the handling"};
  }
  // Only light damage gets this far on the lap of the hit, as heavy damage has returned above.
  if (hit_now)
    return SkillNote{pace.loss_shown || hit_recent,
                         "light damage just now: stay out for now; whether it costs time shows "
                         "after a lap"};
  if (!pace.loss_shown)
    return SkillNote{false, fact_present(facts, "spin_lap")
                                    ? "light damage, last clean lap on pace: not news, don't "
                                      "mention it"
                                    : "light damage, last lap on pace: not news, don't mention it"};
  // What remains is damage from an earlier lap with a shown loss, the one case where comparing
  // costs to the flag has a pace to work with.
  return SkillNote{true, cost_comparison(facts, word, damage, pace.text, laps)};
}

Finding digest_car_look_row(const Facts& facts) {
  const auto has = [&facts](std::string_view key) { return fact_present(facts, key); };
  std::vector<std::string> items;
  // digest_damage_repair writes dented_panels even when the count is zero, so presence alone would
  // list "0 panels dented".
  if (const auto dented = fact_text(facts, "dented_panels"); dented && *dented != "0") {
    std::string item = "{dented_panels} panels dented";
    if (has("badly_dented")) item += ", {badly_dented} badly";
    if (has("damage_pct")) item += ", car damage {damage_pct}%";
    items.push_back(std::move(item));
  }
  if (const auto corner = fact_text(facts, "suspension_corner"))
    items.push_back("suspension damaged at the " + std::string(*corner) +
                    " ({suspension_pct}%): check it steers and brakes straight");
  // The four cores share one sentence, so a single missing corner drops them all rather than
  // leaving a placeholder with no value. The paired pressures, brakes and fluids below follow the
  // same rule.
  if (has("fl_tyre_c") && has("fr_tyre_c") && has("rl_tyre_c") && has("rr_tyre_c")) {
    std::string item = "tyre cores {fl_tyre_c}, {fr_tyre_c}, {rl_tyre_c}, {rr_tyre_c} C front "
                       "left to rear right";
    if (has("optimal_tyre_c")) item += " (LMU's optimal {optimal_tyre_c} C)";
    items.push_back(std::move(item));
  }
  if (has("tread_pct")) items.emplace_back("worst tyre {tread_pct} percent tread");
  if (has("front_psi") && has("rear_psi"))
    items.emplace_back("pressures {front_psi} psi front, {rear_psi} rear (hot)");
  if (has("front_brake_c") && has("rear_brake_c"))
    items.emplace_back("brakes {front_brake_c} C front, {rear_brake_c} C rear");
  if (has("water_c") && has("oil_c")) items.emplace_back("water {water_c} C, oil {oil_c} C");

  std::string list;
  for (const std::string& item : items) {
    if (!list.empty()) list += "; ";
    list += item;
  }
  if (list.empty()) list = "nothing measured yet";
  Finding row;
  row.skill = "car";
  row.note = "looking closer at the car: " + list;
  // The map is built from the finished note, so this has to come after the last change to its
  // text.
  row.now = facts_placeholder_map(facts, row.note);
  return row;
}

}  // namespace wendivalo::engine
