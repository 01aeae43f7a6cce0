// The folder of real iRacing captures in the shared test data.
#pragma once

#include <filesystem>

#include "base/testing/test_paths.h"

namespace wendivalo::iracing {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

inline const std::filesystem::path kData =
    std::filesystem::path(wendivalo::test_paths::shared_data) / "iracing";

}  // namespace
}  // namespace wendivalo::iracing
