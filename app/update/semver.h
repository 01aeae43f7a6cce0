// Semantic versions as the update manifest names them: strictly the syntax
// of Semantic Versioning 2.0.0 (no leading "v", no spaces), ordered by its
// precedence and then, as a last tie-break, by the build parts.
//
//   auto v = semver_parse("0.14.0-rc.1");           // none for "0.14" or "v0.14.0"
//   bool newer = semver_compare(*v, *semver_parse("0.13.8")) > 0;
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::app {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre;    // the dot-separated parts after "-"
  std::vector<std::string> build;  // the dot-separated parts after "+"
};

std::optional<SemVer> semver_parse(std::string_view text);

// Negative, zero or positive as `a` orders before, with or after `b`: major,
// minor and patch as numbers, then the pre-release parts by SemVer
// precedence (none orders after any), then the build parts compared the same
// way (none orders before any).
int semver_compare(const SemVer& a, const SemVer& b);

// The normal form: "1.2.3-rc.1+b.5".
std::string semver_text(const SemVer& v);

// Whether the running version orders strictly before `mandatory_since`; not
// mandatory without it or when either does not parse.
bool update_is_mandatory(std::string_view running,
                         const std::optional<std::string>& mandatory_since);

}  // namespace wendivalo::app
