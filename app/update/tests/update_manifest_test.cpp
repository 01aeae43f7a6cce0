#include "app/update/update_manifest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace wendivalo::app {
namespace {

TEST(update_endpoint_expand, replaces_the_encoded_variables_before_the_plain_ones) {
  EndpointValues values;
  values.current_version = "0.13.8+b 1";
  values.arch = "x86_64";
  values.bundle_type = "tar";
  EXPECT_EQ(update_endpoint_expand(
                "https://h/{{target}}/{{arch}}/{{current_version}}?b={{bundle_type}}", values),
            "https://h/linux/x86_64/0.13.8%2Bb%201?b=tar");
  EXPECT_EQ(update_endpoint_expand(
                "https://h/%7B%7Btarget%7D%7D-%7B%7Barch%7D%7D/%7B%7Bcurrent_version%7D%7D/"
                "%7B%7Bbundle_type%7D%7D",
                values),
            "https://h/linux-x86_64/0.13.8%2Bb%201/tar");
  // An encoded form whose braces became plain ones after the first round is
  // not read again as a variable: the encoded pass runs first.
  values.arch = "{{target}}";
  EXPECT_EQ(update_endpoint_expand("https://h/%7B%7Barch%7D%7D", values), "https://h/linux");
  EXPECT_EQ(update_endpoint_expand("https://h/download/update.json", values),
            "https://h/download/update.json");
}

TEST(update_endpoint_choose, takes_the_override_even_empty_and_only_https) {
  struct Case {
    std::string configured;
    std::optional<std::string> override_url;
    std::string expected;  // the address, or "!" and the error
  };
  const Case cases[] = {
      {"https://up.example/download/update.json", std::nullopt,
       "https://up.example/download/update.json"},
      {"", std::nullopt, std::string("!") + kNoUpdateEndpoint},
      {"https://up.example/download/update.json", "https://127.0.0.1:4443/m",
       "https://127.0.0.1:4443/m"},
      {"https://up.example/download/update.json", "http://127.0.0.1:9/x",
       std::string("!") + kUpdateEndpointNotHttps},
      {"https://up.example/download/update.json", "",
       "!the update endpoint is not an address: \"\""},
      {"", "HTTPS://127.0.0.1/m", "HTTPS://127.0.0.1/m"},
  };
  for (const Case& c : cases) {
    auto got = update_endpoint_choose(c.configured, c.override_url);
    EXPECT_EQ(got ? *got : "!" + got.error(), c.expected) << c.override_url.value_or("(none)");
  }
}

TEST(rfc3339_valid, reads_dates_with_zones_and_fractions) {
  for (const char* good : {"2026-12-28T14:00:00Z", "2026-12-28T14:00:00.123+01:00",
                           "2024-02-29t00:00:00-03:00", "2026-12-28 14:00:00Z"}) {
    EXPECT_TRUE(rfc3339_valid(good)) << good;
  }
  for (const char* bad :
       {"2026-12-28", "2026-12-28T14:00:00", "2025-02-29T00:00:00Z", "2026-13-01T00:00:00Z",
        "2026-12-28T24:00:00Z", "2026-12-28T14:00:00+0100", "yesterday", "2026-12-28T14:00:00.Z"}) {
    EXPECT_FALSE(rfc3339_valid(bad)) << bad;
  }
}

TEST(update_manifest_read, reads_the_release_or_fails_with_its_text) {
  struct Case {
    std::string body;
    std::string expected;  // "none", "version url signature mandatory_since", or "!" and the error
  };
  const std::string platforms =
      R"("platforms":{"windows-x86_64":{"url":"https://w","signature":"ws"},"linux-x86_64":{"url":"https://l","signature":"ls"}})";
  const Case cases[] = {
      {R"({"version":"0.13.9",)" + platforms + "}", "0.13.9 https://l ls -"},
      {R"({"version":"v0.13.9","mandatory_since":"0.13.9",)" + platforms + "}",
       "0.13.9 https://l ls 0.13.9"},
      {R"({"version":"0.13.9","mandatory_since":14,)" + platforms + "}", "0.13.9 https://l ls -"},
      {R"({"version":"0.13.8",)" + platforms + "}", "none"},
      {R"({"version":"v0.13.7",)" + platforms + "}", "none"},
      {R"({"version":"0.14.0","url":"https://top","signature":"ts"})", "0.14.0 https://top ts -"},
      {R"({"version":"0.14.0","notes":"n","pub_date":"2026-12-28T14:00:00Z",)" + platforms + "}",
       "0.14.0 https://l ls -"},
      {R"({"version":"0.14.0","pub_date":"28/12/2026",)" + platforms + "}",
       "!the update manifest's pub_date is not an RFC 3339 date: 28/12/2026"},
      {R"({"version":"0.14",)" + platforms + "}",
       "!the update manifest's version is not a semantic version: 0.14"},
      {R"({"version":14,)" + platforms + "}",
       "!the update manifest's version is not a semantic version: 14"},
      {R"({"version":"0.14.0","platforms":{"windows-x86_64":{"url":"https://w","signature":"ws"}}})",
       "!the update manifest has no package for linux-x86_64"},
      {R"({"version":"0.14.0","platforms":{"linux-x86_64":{"url":"https://l"}}})",
       "!the update manifest has no package for linux-x86_64"},
      {"[1]",
       "!the update manifest is not JSON: invalid type: array, expected an object at line 1, "
       "column 1"},
  };
  for (const Case& c : cases) {
    auto got = update_manifest_read(c.body, "0.13.8");
    std::string text;
    if (!got) {
      text = "!" + got.error();
    } else if (!*got) {
      text = "none";
    } else {
      text = (*got)->version + " " + (*got)->url + " " + (*got)->signature + " " +
             (*got)->mandatory_since.value_or("-");
    }
    EXPECT_EQ(text, c.expected) << c.body;
  }
  auto not_json = update_manifest_read("{", "0.13.8");
  ASSERT_FALSE(not_json);
  EXPECT_TRUE(not_json.error().starts_with("the update manifest is not JSON: "))
      << not_json.error();
}

}  // namespace
}  // namespace wendivalo::app
