/*
 * Answers the call with a JSON boolean from the feature lookup, or false when the first decoded
 * argument is absent or not text.
 */
#include "app/commands/feature_command.h"

#include <string>
#include <variant>

#include "base/json_writer.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::app {

void feature_body(CommandCall& call) {
  const std::string* name =
      call.decoded.args.empty() ? nullptr : std::get_if<std::string>(&call.decoded.args[0]);
  call.reply.resolve(base::json::make_bool(name != nullptr && engine::feature_on(*name)));
}

}  // namespace wendivalo::app
