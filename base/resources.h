// Files linked into the program as bytes (the wendivalo_embed CMake function
// generates the tables). Each library declares its own table function.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace wendivalo::base {

struct Resource {
  std::string_view path;   // relative to the embedding folder, with '/'
  std::string_view bytes;  // the whole file; stays valid for the process's life
};

// The bytes of the resource at `path`, or nothing.
std::optional<std::string_view> find_resource(std::span<const Resource> table,
                                              std::string_view path);

}  // namespace wendivalo::base
