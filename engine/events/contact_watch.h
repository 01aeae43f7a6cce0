// What the contact, damage, flag, fault and tyre calls remember from one
// snapshot to the next.
#pragma once

#include <optional>

namespace wendivalo::engine {

// The contact being judged.
struct PendingContact {
  double start = 0;
  double last_hit = 0;

  bool operator==(const PendingContact&) const = default;
};

struct ContactWatch {
  std::optional<PendingContact> contact;

  bool operator==(const ContactWatch&) const = default;
};

// Forgets what depends on time after a rewind: the pending contact, the
// damage taken for contacts and the speed samples.
void contact_watch_rewind(ContactWatch& watch);

}  // namespace wendivalo::engine
