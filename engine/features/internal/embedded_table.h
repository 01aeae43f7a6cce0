// The embedded features.json. Defined by the table that wendivalo_embed
// generates for the wendivalo_features_table library; a test program links a
// variant built from a broken table instead.
#pragma once

#include <span>

#include "base/resources.h"

namespace wendivalo::engine::internal {
std::span<const base::Resource> feature_table_resources();
}  // namespace wendivalo::engine::internal
