/*
 * Turns an endpoint setting into a request address and a manifest's JSON into the release to
 * offer. update_endpoint_choose picks and tests the address, and update_endpoint_expand fills in
 * its variables. update_manifest_read tests the manifest in a fixed order (JSON, version, date,
 * package) and compares versions last, so a malformed manifest is an error even when it announces
 * nothing newer. The functions keep no state between calls, and failures come back as Result
 * texts.
 */
#include "app/update/update_manifest.h"

#include <sys/utsname.h>

#include <array>
#include <cctype>
#include <utility>

#include "app/update/semver.h"
#include "base/json.h"

namespace wendivalo::app {
namespace json = base::json;
namespace {

// The search goes on after the inserted text, so a replacement that contains `from` is not
// replaced again and the loop ends. `from` must not be empty.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Read as unsigned char: a negative value would be invalid for isalnum and would index kHex out
  // of range. A '+' (0x2B) gives kHex[2] and kHex[11], so "1.2.0+b1" becomes "1.2.0%2Bb1".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// False, not an error, when the range runs past the end, so callers may ask before they know the
// length.
bool digits(std::string_view s, std::size_t at, std::size_t n) {
  if (at + n > s.size()) return false;
  for (std::size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// Tests nothing itself: call it only on a range that digits() has accepted.
int number_at(std::string_view s, std::size_t at, std::size_t n) {
  int out = 0;
  for (std::size_t i = at; i < at + n; ++i) out = out * 10 + (s[i] - '0');
  return out;
}

// Words for error messages only: a missing member reads "none", a JSON null reads "null", and a
// string appears as it is, without quotes.
std::string value_text(const json::Value* v) {
  if (v == nullptr) return "none";
  if (v->kind == json::Kind::string) return v->text;
  switch (v->kind) {
    case json::Kind::null:
      return "null";
    case json::Kind::boolean:
      return v->boolean ? "true" : "false";
    case json::Kind::unsigned_integer:
      return std::to_string(v->unsigned_integer);
    case json::Kind::negative_integer:
      return std::to_string(v->negative_integer);
    case json::Kind::floating:
      return std::to_string(v->floating);
    case json::Kind::array:
      return "an array";
    default:
      return "an object";
  }
}

// Null both for a missing member and for one of another type. The pointer leads into `object` and
// is valid only as long as that is.
const std::string* string_member(const json::Value& object, std::string_view key) {
  const json::Value* v = object.find(key);
  if (v == nullptr || v->kind != json::Kind::string) return nullptr;
  return &v->text;
}

}  // namespace

std::string update_endpoint_expand(std::string url, const EndpointValues& values) {
  const std::array<std::pair<std::string_view, std::string>, 4> variables{{
      {"current_version", percent_encode(values.current_version)},
      {"target", values.target},
      {"arch", values.arch},
      {"bundle_type", values.bundle_type},
  }};
  // Encoded first: a value could itself hold a plain variable's braces.
  for (const auto& [name, value] : variables) {
    // Matches the upper-case escapes only, so "%7b%7b" stays as written, as does a variable with
    // an unknown name.
    replace_all(url, "%7B%7B" + std::string(name) + "%7D%7D", value);
  }
  for (const auto& [name, value] : variables) {
    replace_all(url, "{{" + std::string(name) + "}}", value);
  }
  return url;
}

base::Result<std::string> update_endpoint_choose(std::string_view configured,
                                                 const std::optional<std::string>& override_url) {
  std::string url;
  if (override_url) {
    url = *override_url;
  } else {
    if (configured.empty()) return base::fail(kNoUpdateEndpoint);
    url = std::string(configured);
  }
  const std::size_t scheme_end = url.find("://");
  if (scheme_end == std::string::npos || scheme_end == 0 || scheme_end + 3 >= url.size()) {
    return base::fail("the update endpoint is not an address: \"" + url + "\"");
  }
  std::string scheme = url.substr(0, scheme_end);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "https") return base::fail(kUpdateEndpointNotHttps);
  return url;
}

std::string update_machine_arch() {
  utsname name{};
  if (uname(&name) != 0) return "unknown";
  return name.machine;
}

bool rfc3339_valid(std::string_view s) {
  // YYYY-MM-DDTHH:MM:SS[.frac](Z|+HH:MM|-HH:MM)
  if (!digits(s, 0, 4) || s.size() < 20 || s[4] != '-' || !digits(s, 5, 2) || s[7] != '-' ||
      !digits(s, 8, 2)) {
    return false;
  }
  if (s[10] != 'T' && s[10] != 't' && s[10] != ' ') return false;
  if (!digits(s, 11, 2) || s[13] != ':' || !digits(s, 14, 2) || s[16] != ':' || !digits(s, 17, 2)) {
    return false;
  }
  const int year = number_at(s, 0, 4);
  const int month = number_at(s, 5, 2);
  const int day = number_at(s, 8, 2);
  // February has 29 here; the leap-year test below then refuses the 29th in years such as 1900 but
  // not 2000.
  static constexpr std::array<int, 12> kDays{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[static_cast<std::size_t>(month - 1)]) {
    return false;
  }
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return false;
  // A second of 60 is let through, as RFC 3339 allows for leap seconds.
  if (number_at(s, 11, 2) > 23 || number_at(s, 14, 2) > 59 || number_at(s, 17, 2) > 60) {
    return false;
  }
  std::size_t at = 19;
  if (at < s.size() && s[at] == '.') {
    ++at;
    const std::size_t first = at;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
    // A point needs at least one digit after it: "12:00:00.Z" is refused.
    if (at == first) return false;
  }
  // The fraction may have used up the text; a time without a zone is refused.
  if (at == s.size()) return false;
  if (s[at] == 'Z' || s[at] == 'z') return at + 1 == s.size();
  if (s[at] != '+' && s[at] != '-') return false;
  // The offset must be exactly the last six characters, as in "+02:00"; the length is tested first
  // so that the indexes after it exist.
  return at + 6 == s.size() && digits(s, at + 1, 2) && s[at + 3] == ':' && digits(s, at + 4, 2) &&
         number_at(s, at + 1, 2) <= 23 && number_at(s, at + 4, 2) <= 59;
}

base::Result<std::optional<UpdateRelease>> update_manifest_read(std::string_view body,
                                                                std::string_view running) {
  base::Result<json::Value> doc = json::parse(body);
  if (!doc) return base::fail("the update manifest is not JSON: " + doc.error());
  if (doc->kind != json::Kind::object) {
    return base::fail("the update manifest is not JSON: " + json::invalid_type(*doc, "an object"));
  }
  const json::Value& m = *doc;
  const json::Value* version_value = m.find("version");
  std::optional<SemVer> version;
  if (version_value != nullptr && version_value->kind == json::Kind::string) {
    std::string_view text = version_value->text;
    if (text.starts_with('v')) text.remove_prefix(1);
    version = semver_parse(text);
  }
  if (!version) {
    return base::fail("the update manifest's version is not a semantic version: " +
                      value_text(version_value));
  }
  // The date is only validated, not kept: absent or null passes, while a malformed one fails the
  // whole manifest.
  if (const json::Value* date = m.find("pub_date");
      date != nullptr && date->kind != json::Kind::null) {
    if (date->kind != json::Kind::string || !rfc3339_valid(date->text)) {
      return base::fail("the update manifest's pub_date is not an RFC 3339 date: " +
                        value_text(date));
    }
  }
  UpdateRelease release;
  const std::string* url = nullptr;
  const std::string* signature = nullptr;
  if (const json::Value* platforms = m.find("platforms");
      platforms != nullptr && platforms->kind == json::Kind::object) {
    if (const json::Value* entry = platforms->find(kUpdatePlatform);
        entry != nullptr && entry->kind == json::Kind::object) {
      url = string_member(*entry, "url");
      signature = string_member(*entry, "signature");
    }
  }
  // Address and signature are taken as a pair: if the platform's entry lacks either, both come
  // from the top level, so a signature is not joined to another entry's address.
  if (url == nullptr || signature == nullptr) {
    url = string_member(m, "url");
    signature = string_member(m, "signature");
  }
  if (url == nullptr || signature == nullptr) {
    return base::fail(std::string("the update manifest has no package for ") + kUpdatePlatform);
  }
  const std::optional<SemVer> now = semver_parse(running);
  // Equal versions give none. When `running` is not a semantic version there is nothing to compare
  // with, and the manifest's release is returned.
  if (now && semver_compare(*version, *now) <= 0) return std::optional<UpdateRelease>();
  release.version = semver_text(*version);
  release.url = *url;
  release.signature = *signature;
  if (const std::string* since = string_member(m, "mandatory_since"))
    release.mandatory_since = *since;
  return std::optional<UpdateRelease>(std::move(release));
}

}  // namespace wendivalo::app
