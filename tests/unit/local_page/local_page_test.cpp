/*
 * Tests how a request path for the local page becomes asset-table keys and then a response.
 * local_asset_candidates turns a path into four keys that are tried in order. answer_local_request
 * looks those keys up in an AssetTable and answers with the first one that decodes, together with
 * a content type. sniff_content_type judges a body by its bytes alone. The built-in table supplies
 * the real page, while hand-built StoredAsset arrays with corrupt streams decide which candidate
 * succeeds.
 */
#include "settings/local_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/assets.h"

namespace corvane::settings {
namespace {

using Keys = std::vector<std::string>;

TEST(LocalAssetCandidates, PathRules) {
  struct Case {
    const char* request_path;
    Keys keys;
  };
  // The rows follow this rule: strip one trailing "/", percent-decode, and map an empty path to
  // /index.html. The candidates are then the key itself, the key plus ".html", the key plus
  // "/index.html", and finally "/index.html". For "/index" that gives /index, /index.html,
  // /index/index.html, /index.html, so the fallback can repeat an earlier key.
  const Case cases[] = {
      {"/", {"/index.html", "/index.html.html", "/index.html/index.html", "/index.html"}},
      {"", {"/index.html", "/index.html.html", "/index.html/index.html", "/index.html"}},
      {"/index.html", {"/index.html", "/index.html.html", "/index.html/index.html", "/index.html"}},
      {"/index", {"/index", "/index.html", "/index/index.html", "/index.html"}},
      {"/index/", {"/index", "/index.html", "/index/index.html", "/index.html"}},
      // Only one trailing "/" goes.
      {"/docs//", {"/docs/", "/docs/.html", "/docs//index.html", "/index.html"}},
      {"/a/b/c", {"/a/b/c", "/a/b/c.html", "/a/b/c/index.html", "/index.html"}},
      // Decoding comes after the trailing "/" is removed.
      {"/a%2F", {"/a/", "/a/.html", "/a//index.html", "/index.html"}},
      {"/caf%C3%A9%20menu", {"/caf\u00e9 menu", "/caf\u00e9 menu.html", "/caf\u00e9 menu/index.html", "/index.html"}},
      {"/%69ndex", {"/index", "/index.html", "/index/index.html", "/index.html"}},
      // Bytes that are not UTF-8 become U+FFFD, one per broken sequence.
      {"/%FF%C3", {"/\ufffd\ufffd", "/\ufffd\ufffd.html", "/\ufffd\ufffd/index.html", "/index.html"}},
      {"/x%E2%82", {"/x\ufffd", "/x\ufffd.html", "/x\ufffd/index.html", "/index.html"}},
      // A "%" without two hex digits stays as it is.
      {"/100%", {"/100%", "/100%.html", "/100%/index.html", "/index.html"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(local_asset_candidates(c.request_path), c.keys) << c.request_path;
  }
}

// Every path, including "/style.css" and "/image.png", reaches the built-in page through the final
// /index.html fallback. The type is text/html for all of them, so the type does not follow the
// path's extension.
TEST(AnswerLocalRequest, EveryPathAnswersThePlaceholderAsHtml) {
  const AssetTable table = make_built_in_asset_table("app.corvane.example");
  const std::optional<std::string> page = table.lookup("/index.html");
  ASSERT_TRUE(page);
  for (const char* path : {"/", "", "/index.html", "/index", "/index/", "/nested/path/that/names/nothing",
                           "/%E2%9C%93%20ok", "/%FF", "/style.css", "/image.png"}) {
    const std::optional<LocalResponse> response = answer_local_request(path, table);
    ASSERT_TRUE(response) << path;
    EXPECT_EQ(response->body, *page) << path;
    EXPECT_EQ(response->content_type, "text/html") << path;
  }
}

TEST(AnswerLocalRequest, CorruptPageAnswersNothing) {
  // With /index.html corrupt, every candidate list ends in a failed decode, so no path gets an
  // answer of any kind.
  const std::uint8_t junk[] = {0xde, 0xad, 0xbe, 0xef};
  const StoredAsset stored[] = {{"/index.html", junk}};
  const AssetTable table(stored, "host.example");
  EXPECT_FALSE(answer_local_request("/", table));
  EXPECT_FALSE(answer_local_request("/index", table));
}

TEST(AnswerLocalRequest, FindsTheFirstCandidatePresent) {
  // Takes the first built-in asset's bytes, which the assets test shows is the single /index.html
  // entry, as a known-good stream.
  const std::vector<std::uint8_t> page = [] {
    for (const StoredAsset& asset : built_in_assets()) return std::vector<std::uint8_t>(asset.brotli.begin(), asset.brotli.end());
    return std::vector<std::uint8_t>{};
  }();
  const std::uint8_t corrupt[] = {0x01, 0x02};
  // "/docs" is stored corrupt, so "/docs" falls through to "/docs.html".
  const StoredAsset stored[] = {{"/docs", corrupt}, {"/docs.html", page}, {"/index.html", corrupt}};
  const AssetTable table(stored, "host.example");
  EXPECT_TRUE(answer_local_request("/docs", table));
  EXPECT_TRUE(answer_local_request("/docs/", table));
  EXPECT_FALSE(answer_local_request("/other", table));
}

TEST(SniffContentType, ByContentNotPath) {
  struct Case {
    std::string content;
    const char* type;
  };
  // Leading whitespace is skipped and tag names match in any case, but a tag must be closed or
  // followed by a space, so "<html" alone is plain text. "<?xml" gives text/xml. A NUL byte or the
  // PNG signature means binary, yet text after an FF FE UTF-16 byte-order mark counts as plain
  // text despite its NULs.
  const Case cases[] = {
      {"<!doctype html>\n<html>", "text/html"},
      {"<!DOCTYPE HTML>", "text/html"},
      {"  \n\t<html lang=\"sr\">", "text/html"},
      {"<HTML>", "text/html"},
      {"<body>", "text/html"},
      {"<p>text", "text/html"},
      {"<!-- note -->", "text/html"},
      {"<script>x()</script>", "text/html"},
      {"<html", "text/plain"},          // no tag end after the opening
      {"<pre>x</pre>", "text/plain"},   // "<p" must be followed by space or ">"
      {"<?xml version=\"1.0\"?>", "text/xml"},
      {"body { margin: 0 }", "text/plain"},
      {"", "text/plain"},
      {std::string("\x89PNG\r\n\x1a\n", 8), "application/octet-stream"},
      {std::string("a\0b", 3), "application/octet-stream"},
      {std::string("\xFF\xFEh\0i\0", 6), "text/plain"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sniff_content_type(c.content), c.type) << c.content;
  }
}

}  // namespace
}  // namespace corvane::settings
