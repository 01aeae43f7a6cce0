// The developer's overrides of what the engine knows, read once per process:
// WENDIVALO_KNOWLEDGE (a folder of track documents replacing the built-in ones)
// and WENDIVALO_GUARD_OFF (guard rules to switch off). Both are built by their
// first caller on any thread and never change afterwards.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {

// The texts of the folder's "*.json" documents in file-name order, or nothing
// when the variable is unset, not UTF-8, or names no listable folder. An
// unreadable or non-UTF-8 file is skipped; a folder with no usable file gives
// an empty list (its users then find no track rather than the built-in ones).
const std::optional<std::vector<std::string>>& knowledge_folder_documents();

// The same read for a given variable value (unset: nullopt).
std::optional<std::vector<std::string>> knowledge_folder_read(
    const std::optional<std::string>& variable);

// The guard rule tags and group names listed in WENDIVALO_GUARD_OFF, trimmed,
// empty items dropped, in the order written.
const std::vector<std::string>& guard_off_list();

// The same split for a given variable value.
std::vector<std::string> guard_off_parse(std::string_view variable);

// A process environment variable as text; nothing when unset or not UTF-8.
std::optional<std::string> environment_text(const char* name);

}  // namespace wendivalo::engine
