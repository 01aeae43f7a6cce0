// The user's preferred interface language from the environment: the first
// of $LANGUAGE (its first entry), $LC_ALL, $LC_MESSAGES and $LANG that is set
// and not empty, cut at "." and "@", "_" read as "-" ("pt_BR.UTF-8" ->
// "pt-BR"); "C" and "POSIX" give none.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace wendivalo::platform {

using EnvRead = std::function<const char*(const char* name)>;

std::optional<std::string> ui_language_preferred(const EnvRead& env);
std::optional<std::string> ui_language_preferred();  // the process's environment

}  // namespace wendivalo::platform
