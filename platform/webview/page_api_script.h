// The pages' API script (shim.js beside this header), embedded at build time:
// the web view injects it at document start into the application's pages.
#pragma once

#include <string_view>

namespace wendivalo::platform {

std::string_view page_api_script();

}  // namespace wendivalo::platform
