#pragma once

// What the build's asset generator writes (asset_table.cpp in the build tree).

#include <span>
#include <string_view>

#include "ui/assets.h"

namespace wendivalo::ui {

std::span<const Asset> generated_assets();
std::string_view generated_content_security_policy();

}  // namespace wendivalo::ui
