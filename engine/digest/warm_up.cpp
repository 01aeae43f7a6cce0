/*
 * Touches each run-once table and calls the warm-up functions of the modules that have their own,
 * so the cost of building falls here and not on a later caller. Returned values are dropped on
 * purpose: the calls matter for what they build. A new table that is built on first use needs its
 * own call here to be ready early.
 */
#include "engine/digest/warm_up.h"

#include "engine/digest/facts/track_facts.h"
#include "engine/features/feature_registry.h"
#include "engine/features/knowledge_sources.h"
#include "engine/guard/review/final_check.h"
#include "engine/knowledge/car_system_rows.h"
#include "engine/knowledge/cars_kb.h"
#include "engine/knowledge/condition_notes.h"
#include "engine/knowledge/rule_selection.h"
#include "engine/knowledge/rules_knowledge.h"
#include "engine/knowledge/track_library.h"
#include "engine/verdicts/bootstrap.h"
#include "engine/verdicts/track_guides.h"

namespace wendivalo::engine {

void engine_warm_up() {
  (void)feature_on("sx.session_identity");
  (void)knowledge_folder_documents();
  (void)guard_off_list();
  (void)track_library_in_use();
  (void)track_guide_table();
  (void)track_guide_for("");
  track_facts_warm_up();
  final_check_warm_up();
  (void)track_guide_f1();
  (void)track_guide_bahrain_reduced();
  (void)cars_kb();
  (void)car_systems();
  (void)game_rules_table();
  rules_knowledge_facts_warm_up();
  (void)condition_notes();
  (void)bootstrap_shared_stream();
}

}  // namespace wendivalo::engine
