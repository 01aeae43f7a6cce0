// The JSON value of a text a test wrote; a text that does not parse fails the
// test and gives a null value.
#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "base/json.h"

namespace wendivalo::collector {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

inline base::json::Value doc(std::string_view text) {
  auto v = base::json::parse(text);
  EXPECT_TRUE(v) << v.error();
  return v ? std::move(*v) : base::json::Value{};
}

}  // namespace
}  // namespace wendivalo::collector
