// report_moment: the driver asks for the moment to be marked. Taken (true)
// only while the switch s8.report_moment is on, the engineer is on and a
// racing session is on; the mark counts in the live status's moment_marks,
// which the collector's next pass hands to the engineer, who makes the
// race-log event and the moment bundle.
#pragma once

#include "app/commands/app_invoke_handler.h"

namespace wendivalo::app {

inline constexpr const char* kReportMomentSwitch = "s8.report_moment";

void report_moment_body(CommandCall& call);

}  // namespace wendivalo::app
