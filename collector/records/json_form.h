// The two forms in which the collector writes a record that both the server
// and the pages receive (the race context, the server's answers).
//
//   engineer_context_to_value(context, JsonForm::page)    // for the live status
//   json::generic(engineer_context_to_value(context, JsonForm::server))  // for a body
//
// Both forms carry the same keys and values. In the page form a writer gives
// each object in the order its record declares its fields, which is the order
// the pages show; in the server form it gives the record's members in byte
// order of their keys, so json::generic, where the request body or the
// race-log event is built, finds them sorted. The forms differ in one more
// thing: a 32-bit float is its exact double for the server (0.1f as
// 0.10000000149011612) and its own shortest text for the pages (0.1).
#pragma once

namespace wendivalo::collector {

enum class JsonForm { server, page };

}  // namespace wendivalo::collector
