// What the tests of the status and radio feed commands share: the commands
// with their bodies on an Engine of the test's, one call through the
// dispatcher, and a reply's keys in order.
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/commands/app_invoke_handler.h"
#include "app/commands/call.h"
#include "app/commands/command_table.h"
#include "app/commands/radio_commands.h"
#include "app/commands/status_command.h"
#include "app/shell/engine.h"
#include "base/json.h"
#include "base/json_writer.h"

namespace wendivalo::app {
namespace {

inline Commands status_commands(Engine& engine, Updates& updates) {
  Commands c = commands_make({&engine, &updates, false}, nullptr, nullptr);
  c.bodies[command_find("status")->id] = &status_body;
  c.bodies[command_find("radio_since")->id] = &radio_since_body;
  c.bodies[command_find("overlay_poll")->id] = &overlay_poll_body;
  c.bodies[command_find("radio_on_air")->id] = &radio_on_air_body;
  c.bodies[command_find("radio_played")->id] = &radio_played_body;
  c.bodies[command_find("radio_dropped")->id] = &radio_dropped_body;
  c.bodies[command_find("radio_waiting")->id] = &radio_waiting_body;
  return c;
}

// "ok:{json}" or "err:{text}"; a synchronous call settles before it returns.
inline std::string status_call(Commands& c, const std::string& name, std::string payload) {
  std::string out = "unsettled";
  commands_invoke(c, Call{name, std::move(payload), "main", Reply([&](ReplyOutcome o) {
                            if (auto* j = std::get_if<ReplyJson>(&o)) out = "ok:" + j->json;
                            if (auto* e = std::get_if<ReplyError>(&o)) out = "err:" + e->text;
                          })});
  return out;
}

// The reply's top-level keys in the order written.
inline std::vector<std::string> status_keys(const std::string& json_text) {
  std::vector<std::string> keys;
  auto doc = base::json::parse(json_text);
  if (!doc) return keys;
  for (const base::json::Member& m : doc->members) keys.push_back(m.key);
  return keys;
}

// The member's compact JSON ("" when absent).
inline std::string status_member(const std::string& json_text, const std::string& key) {
  auto doc = base::json::parse(json_text);
  if (!doc) return "";
  const base::json::Value* v = doc->find(key);
  return v ? base::json::write_compact(*v) : "";
}

}  // namespace
}  // namespace wendivalo::app
