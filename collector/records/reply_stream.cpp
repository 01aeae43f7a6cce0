/*
 * Parses one reply body, clearing any earlier transport_error first and setting it again only when
 * the source itself failed.
 */
#include "collector/records/reply_stream.h"

#include <utility>

namespace wendivalo::collector {

base::Result<base::json::Value> reply_read_value(ReplyStream& reply) {
  reply.transport_error.reset();
  bool source_failed = false;
  auto value = base::json::parse_stream(reply.pull, &source_failed);
  if (!value && source_failed) reply.transport_error = value.error();
  return value;
}

}  // namespace wendivalo::collector
