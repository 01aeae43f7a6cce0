// A settled call as the page's transport carries it back: one JSON text,
// {"ok": value}, {"ok_bytes": "<Base64>"} or {"err": "<text>"}.
//
//   std::string text = reply_envelope(ReplyJson{R"(["0.13.8",false])"});  //
//   {"ok":["0.13.8",false]}
#pragma once

#include <string>

#include "app/commands/call.h"

namespace wendivalo::app {

std::string reply_envelope(const ReplyOutcome& outcome);

}  // namespace wendivalo::app
