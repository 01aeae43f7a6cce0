/*
 * Turns version texts into parts, orders two of them and writes them back as text. semver_parse
 * cuts from the end inwards, build parts, then pre-release parts, then the three numbers, and
 * gives none at the first part outside the syntax. semver_compare relies on those checks when it
 * compares digit texts by length, and update_is_mandatory joins the two.
 */
#include "app/update/semver.h"

#include <algorithm>

namespace wendivalo::app {
namespace {

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool identifier_chars(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

std::optional<std::uint64_t> number(std::string_view s) {
  // An empty part and a leading zero are refused, so "0" reads and "01" does not.
  if (!all_digits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t out = 0;
  for (char c : s) {
    const auto d = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so nothing wraps: after 1844674407370955161 a digit 5 still fits
    // (UINT64_MAX), a 6 gives none.
    if (out > (UINT64_MAX - d) / 10) return std::nullopt;
    out = out * 10 + d;
  }
  return out;
}

std::vector<std::string_view> split(std::string_view s, char at) {
  std::vector<std::string_view> out;
  for (;;) {
    const std::size_t i = s.find(at);
    // Empty parts are kept, so the callers' checks can refuse "1..2" or a lone trailing "-".
    out.push_back(s.substr(0, i));
    if (i == std::string_view::npos) return out;
    s.remove_prefix(i + 1);
  }
}

// SemVer's rule for one pair of dot-separated parts.
int compare_part(const std::string& a, const std::string& b) {
  const bool an = all_digits(a);
  const bool bn = all_digits(b);
  if (an && bn) {
    // Digits are never converted, so their length has no limit. Without leading zeros the longer
    // number is the larger: "9" orders before "10", which a plain text comparison would reverse.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  }
  // A numeric part orders before one with letters: "1" before "alpha".
  if (an != bn) return an ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compare_parts(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (const int c = compare_part(a[i], b[i]); c != 0) return c;
  }
  // With all shared parts equal, the shorter list comes first: "rc" before "rc.1".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

std::optional<SemVer> semver_parse(std::string_view text) {
  SemVer v;
  std::string_view rest = text;
  // The "+" must be cut first, because build parts may contain "-": "1.2.3+a-b" has no
  // pre-release. A second "+" fails the character check.
  if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    for (std::string_view part : split(rest.substr(plus + 1), '.')) {
      if (!identifier_chars(part)) return std::nullopt;
      v.build.emplace_back(part);
    }
    rest = rest.substr(0, plus);
  }
  if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    for (std::string_view part : split(rest.substr(dash + 1), '.')) {
      if (!identifier_chars(part)) return std::nullopt;
      // Only pre-release numbers refuse a leading zero: "1.0.0-01" gives none, "1.0.0+01" reads.
      if (all_digits(part) && part.size() > 1 && part[0] == '0') return std::nullopt;
      v.pre.emplace_back(part);
    }
    rest = rest.substr(0, dash);
  }
  const std::vector<std::string_view> core = split(rest, '.');
  if (core.size() != 3) return std::nullopt;
  const auto major = number(core[0]);
  const auto minor = number(core[1]);
  const auto patch = number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  return v;
}

int semver_compare(const SemVer& a, const SemVer& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  // Needed before compare_parts, which would put the empty list first: 0.14.0 must order after
  // 0.14.0-rc.1.
  if (a.pre.empty() != b.pre.empty()) return a.pre.empty() ? 1 : -1;
  if (const int c = compare_parts(a.pre, b.pre); c != 0) return c;
  if (a.build.empty() != b.build.empty()) return a.build.empty() ? -1 : 1;
  return compare_parts(a.build, b.build);
}

std::string semver_text(const SemVer& v) {
  std::string out =
      std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
  auto join = [&](char lead, const std::vector<std::string>& parts) {
    if (parts.empty()) return;
    out += lead;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) out += '.';
      out += parts[i];
    }
  };
  join('-', v.pre);
  join('+', v.build);
  return out;
}

bool update_is_mandatory(std::string_view running,
                         const std::optional<std::string>& mandatory_since) {
  if (!mandatory_since) return false;
  const std::optional<SemVer> now = semver_parse(running);
  const std::optional<SemVer> since = semver_parse(*mandatory_since);
  // An unreadable version on either side never forces an update.
  if (!now || !since) return false;
  return semver_compare(*now, *since) < 0;
}

}  // namespace wendivalo::app
