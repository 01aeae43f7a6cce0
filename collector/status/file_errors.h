// Error texts of the collector's file operations: a context naming the
// operation and its file, then ": " and the cause, so the text shown to the
// driver reads as the chain "creating /a/b: Permission denied".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace wendivalo::collector {

// "creating {path}: {cause}", for folders and saved files.
std::string file_error_creating(const std::filesystem::path& path, std::string_view cause);
// "creating {name}: {cause}", for the run's own files (timeline.jsonl,
// api.jsonl.lz4, the recordings), named without their folder.
std::string file_error_creating_name(std::string_view name, std::string_view cause);
// "writing {path}: {cause}"
std::string file_error_writing(const std::filesystem::path& path, std::string_view cause);
// "renaming {from} to {to}: {cause}"
std::string file_error_renaming(const std::filesystem::path& from, const std::filesystem::path& to,
                                std::string_view cause);
// "replay: no {item}: {cause}"
std::string replay_error_missing(std::string_view item, std::string_view cause);

}  // namespace wendivalo::collector
