// A text and how it reads once grounded, the row several grounding tests list.
#pragma once

#include <string_view>

namespace wendivalo::engine {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

struct GroundingRow {
  std::string_view text;
  std::string_view want;
};

}  // namespace
}  // namespace wendivalo::engine
