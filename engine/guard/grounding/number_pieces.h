// The numbers of one line of a separated table, such as a tab-separated fact
// row whose first field names the car.
//
//   split_numbers_next("1.5,soon,-2", ',', 0)      -> {1.5, -2}
//   split_numbers_next("Rossi\t1.2\t3:05", '\t', 1) -> {1.2}
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace wendivalo::engine {

// The pieces between separators (empty pieces count: "a,,b" has three)
// after the first `skip`, in order, each kept when it reads whole as a
// decimal number (sign, point and exponent allowed; also inf, infinity and
// nan in any case); pieces that do not read are passed over.
std::vector<double> split_numbers_next(std::string_view text, char separator, std::size_t skip);

}  // namespace wendivalo::engine
