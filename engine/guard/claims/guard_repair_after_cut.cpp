/*
 * Both overloads run the shared repair through one template and differ only in whether it gets
 * loose facts or a built context. The template supplies the test for topics already heard, which
 * looks at the said memory only when the repair asks about a topic.
 */
#include "engine/guard/claims/guard_repair_after_cut.h"

#include "engine/guard/review/line_rule_checks.h"

namespace wendivalo::engine {

namespace {

template <class Repair>
RepairedText repair_with_heard(const GuardState& state, double now_s, const Facts& facts,
                               Repair repair) {
  const SubjectSaidContext said{state, now_s, facts_number(facts, "damage_t")};
  // Holds a reference to the local `said`, so the repair may call this test only until it returns.
  const auto heard = [&](std::string_view topic) {
    return guard_subject_already_said(said, topic);
  };
  return repair(heard);
}

}  // namespace

RepairedText guard_repair_after_cut(const GuardState& state, double now_s, std::string_view before,
                                    std::string_view after, const Facts& facts) {
  return repair_with_heard(state, now_s, facts, [&](PieceCheck heard) {
    return repair_after_cut(before, after, facts, state.portuguese, heard);
  });
}

RepairedText guard_repair_after_cut(const GuardState& state, double now_s, std::string_view before,
                                    std::string_view after, const ClaimContext& context) {
  return repair_with_heard(state, now_s, context.facts, [&](PieceCheck heard) {
    return repair_after_cut(before, after, context, heard);
  });
}

}  // namespace wendivalo::engine
