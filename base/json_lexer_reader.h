// The first reader of json::parse, built on nlohmann's lexer. json::parse
// reads the bytes itself and comes here only for a text it refuses, so that
// every error keeps the words and the place this reader gives it.
#pragma once

#include <string_view>

#include "base/json.h"
#include "base/result.h"

namespace wendivalo::base::json::detail {

// json::parse's answer for any text, one byte at a time through the lexer.
Result<Value> parse_by_lexer(std::string_view text);

}  // namespace wendivalo::base::json::detail
