#include "engine/guard/review/final_check.h"

namespace wendivalo::engine {

// Placeholders until the place, gap and repeat rules are built.
bool final_check_line_rewrites(FinalCheckRun&) { return true; }
bool final_check_crawl_gaps(FinalCheckRun& run) {
  run.text = run.line.text;
  return true;
}
bool final_check_clean_air(FinalCheckRun&) { return true; }
bool final_check_once_rules(FinalCheckRun&) { return true; }
bool final_check_repeats(FinalCheckRun&) { return true; }

}  // namespace wendivalo::engine
