#include "app/commands/update_not_now_command.h"

#include <mutex>

#include "app/shell/engine.h"

namespace wendivalo::app {

void update_not_now(Updates& updates) {
  std::lock_guard<std::mutex> hold(updates.offer.lock);
  std::optional<UpdateOffer>& offer = updates.offer.offer;
  if (!offer || offer->mandatory) return;
  if (offer->state == "downloading" || offer->state == "installing") return;
  offer->state = "later";
}

void update_not_now_body(CommandCall& call) {
  update_not_now(*call.decoded.updates);
  call.reply.resolve_null();
}

}  // namespace wendivalo::app
