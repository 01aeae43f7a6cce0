/*
 * Checks what the bridge answers for a page asset, calling its functions directly without starting
 * a process or a server. The tests follow one asset from lookup by path, through the optional
 * insertion of the shim's script tag, to the choice of plain or brotli bytes. They compare against
 * the same asset table the bridge serves from, so a changed page needs no change here. The last
 * ones cover the shim text, the requests let through without the secret, and the flag that turns
 * insertion on.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/testing/ui_bridge.h"
#include "ui/assets.h"

namespace {

using wendivalo::app::bridge_asset;

TEST(bridge_assets, serve_the_table_by_exact_path_with_the_policy) {
  const auto file = bridge_asset("/app.js", false);
  EXPECT_EQ(file.status, 200);
  EXPECT_TRUE(file.policy);
  EXPECT_EQ(file.content_type, "text/javascript; charset=utf-8");
  EXPECT_EQ(file.body, wendivalo::ui::asset_bytes(*wendivalo::ui::asset_find("/app.js")));
  // Paths are compared as written: no index page for "/", no resolving of "..", and no leading
  // slash added.
  for (const char* path : {"/", "/nope.html", "/tests/i18n.test.mjs", "/../app.js", "app.js"}) {
    const auto missing = bridge_asset(path, false);
    EXPECT_EQ(missing.status, 404) << path;
    EXPECT_TRUE(missing.body.empty()) << path;
  }
}

TEST(bridge_assets, the_stored_brotli_bytes_go_with_an_asset_the_shim_did_not_change) {
  const auto* stored = wendivalo::ui::asset_find("/app.js");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(bridge_asset("/app.js", true).brotli, stored->brotli);
  // Insertion changes the page's text, so the stored compressed bytes would no longer match the
  // body and must be left out.
  EXPECT_TRUE(bridge_asset("/index.html", true).brotli.empty());
  EXPECT_EQ(bridge_asset("/index.html", false).brotli,
            wendivalo::ui::asset_find("/index.html")->brotli);
  struct Case {
    const char* header;
    bool takes;
  };
  // The name matches in either case and a weight of zero, however written, means refused. "brotli"
  // is not the coding's name in the header.
  for (const Case& c : {Case{"gzip, deflate, br, zstd", true}, Case{"BR", true},
                        Case{"br;q=0.5", true}, Case{" br ; q=1", true}, Case{"br;q=0", false},
                        Case{"br;q=0.000", false}, Case{"gzip", false}, Case{"", false},
                        Case{"brotli", false}, Case{"identity, br;q=0.0", false}}) {
    EXPECT_EQ(wendivalo::app::bridge_accepts_brotli(c.header), c.takes) << c.header;
  }
}

TEST(bridge_assets, inject_the_shim_before_the_first_script_of_html_only) {
  const std::string tag = "<script src=\"/__bridge/shim.js\"></script>";
  for (const char* page : {"/index.html", "/overlay.html"}) {
    const auto plain = bridge_asset(page, false);
    const auto injected = bridge_asset(page, true);
    EXPECT_EQ(plain.body.find(tag), std::string::npos) << page;
    const auto at = injected.body.find(tag);
    ASSERT_NE(at, std::string::npos) << page;
    // The first script found sits at the tag's own position, so the shim runs before the page's
    // scripts.
    EXPECT_EQ(injected.body.find("<script"), at) << page << ": the shim's tag comes first";
  }
  EXPECT_EQ(bridge_asset("/app.js", true).body, bridge_asset("/app.js", false).body);
  // Without a script in the page, the tag goes just before the closing body tag.
  EXPECT_EQ(wendivalo::app::bridge_inject_shim("<p>x</p></body>"), "<p>x</p>" + tag + "</body>");
}

TEST(bridge_assets, the_shim_carries_the_secret_and_needs_none) {
  const auto shim = wendivalo::app::bridge_shim("s3cr3t");
  EXPECT_NE(shim.find("\"s3cr3t\""), std::string::npos);
  EXPECT_EQ(shim.find("@WENDIVALO_BRIDGE_SECRET@"), std::string::npos);
  // The path of the shim passes without the secret; the events path does not, and the host must
  // match exactly, so localhost is refused.
  const wendivalo::app::BridgeRequestHead shim_head{.path = "/__bridge/shim.js",
                                                    .host = "127.0.0.1:9"};
  EXPECT_TRUE(wendivalo::app::bridge_request_allowed(shim_head, 9, "s3cr3t"));
  const wendivalo::app::BridgeRequestHead events{.path = "/__bridge/events", .host = "127.0.0.1:9"};
  EXPECT_FALSE(wendivalo::app::bridge_request_allowed(events, 9, "s3cr3t"));
  const wendivalo::app::BridgeRequestHead other_host{.path = "/__bridge/shim.js",
                                                     .host = "localhost:9"};
  EXPECT_FALSE(wendivalo::app::bridge_request_allowed(other_host, 9, "s3cr3t"));
}

TEST(bridge_assets, inject_shim_is_a_flag_of_the_command_line) {
  const std::string_view args[] = {"--inject-shim", "--port", "0"};
  const auto options = wendivalo::app::bridge_options_parse(args);
  ASSERT_TRUE(options);
  EXPECT_TRUE(options->inject_shim);
}

}  // namespace
