/*
 * Joins an operation and its subject to the cause of its failure; the public functions choose the
 * wording and share one helper for the joining.
 */
#include "collector/status/file_errors.h"

namespace wendivalo::collector {
namespace {
// Takes the context by value so it can append to the caller's temporary in place; an empty cause
// still leaves the trailing ": ".
std::string chain(std::string context, std::string_view cause) {
  context += ": ";
  context += cause;
  return context;
}
}  // namespace

std::string file_error_creating(const std::filesystem::path& path, std::string_view cause) {
  return chain("creating " + path.string(), cause);
}

std::string file_error_creating_name(std::string_view name, std::string_view cause) {
  return chain("creating " + std::string(name), cause);
}

std::string file_error_writing(const std::filesystem::path& path, std::string_view cause) {
  return chain("writing " + path.string(), cause);
}

std::string file_error_renaming(const std::filesystem::path& from, const std::filesystem::path& to,
                                std::string_view cause) {
  return chain("renaming " + from.string() + " to " + to.string(), cause);
}

std::string replay_error_missing(std::string_view item, std::string_view cause) {
  return chain("replay: no " + std::string(item), cause);
}

}  // namespace wendivalo::collector
