#include "platform/host_name.h"

#include <unistd.h>

#include <array>
#include <cstring>

namespace wendivalo::platform {

std::optional<std::string> host_name() {
  // 255 bytes is the longest name POSIX allows; one more for the zero, which
  // gethostname need not write when it cuts the name.
  std::array<char, 257> buffer{};
  if (::gethostname(buffer.data(), buffer.size() - 1) != 0) return std::nullopt;
  return std::string(buffer.data(), ::strnlen(buffer.data(), buffer.size() - 1));
}

}  // namespace wendivalo::platform
