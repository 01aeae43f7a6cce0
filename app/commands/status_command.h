// status: the main page's poll (every 500 ms after each answer) of all it
// shows outside the radio. Copies are taken one lock at a time: the settings,
// the live status (whole, once, so every part of the reply that comes from it
// agrees), the import slot (held while the update offer and the switches are
// read); `running` is the collector slot's flag, so a restart that joins the
// collector never holds up the poll. The reply is written after every lock is
// released.
//
//   std::string reply = app_status_to_json(status_record(engine, updates));
#pragma once

#include "app/commands/app_invoke_handler.h"
#include "app/records/page_records.h"

namespace wendivalo::app {

inline constexpr const char* kFirstStatusLine = "[cmd] first status call: the page is running";

AppStatus status_record(const Engine& engine, Updates& updates);

// The first call of the process also logs kFirstStatusLine, once whatever
// the number of pages polling at once.
void status_body(CommandCall& call);

}  // namespace wendivalo::app
