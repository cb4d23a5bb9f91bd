/*
 * Checks the built-in asset table: its one stored entry is a brotli stream of the placeholder
 * page, and make_built_in_asset_table puts a service authority into the page's redirect before
 * lookup hands the page back. The tests move from the raw table (built_in_assets,
 * brotli_decompress) to a built AssetTable (lookup). They then feed AssetTable hand-built
 * StoredAsset arrays to show that a stream which fails to decode is treated like a missing key.
 * stored_index is the shared way to get the raw stored bytes.
 */
#include "settings/assets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::settings {
namespace {

// Copies the stored brotli bytes of /index.html out of the table. When the key is absent it
// records a non-fatal failure and returns an empty vector, so a caller's later decode or size
// assertion fails instead of the test crashing.
std::vector<std::uint8_t> stored_index() {
  for (const StoredAsset& asset : built_in_assets()) {
    if (asset.key == "/index.html") return {asset.brotli.begin(), asset.brotli.end()};
  }
  ADD_FAILURE() << "no /index.html in the built-in table";
  return {};
}

TEST(BuiltInAssets, TableHoldsOnlyTheCompressedPage) {
  // Exact count: adding any asset to the built-in table breaks this test.
  ASSERT_EQ(built_in_assets().size(), 1u);
  EXPECT_EQ(built_in_assets()[0].key, "/index.html");
  const std::vector<std::uint8_t> stream = stored_index();
  const std::optional<std::string> page = brotli_decompress(stream);
  ASSERT_TRUE(page);
  // Stored compressed, not as the page itself.
  EXPECT_LT(stream.size(), page->size());
}

TEST(BuiltInAssets, PageDecodesWholeWithTheServiceAddress) {
  const AssetTable table = make_built_in_asset_table("app.corvane.example");
  const std::optional<std::string> page = table.lookup("/index.html");
  ASSERT_TRUE(page);
  // Checks the exact first and last bytes; the third check rejects a doubled final newline, so
  // padding around the stored text is caught.
  EXPECT_TRUE(page->starts_with("<!doctype html>\n<html lang=\"sr\">"));
  EXPECT_TRUE(page->ends_with("</html>\n"));
  EXPECT_FALSE(page->ends_with("</html>\n\n"));
  EXPECT_NE(page->find("<title>Corvane</title>"), std::string::npos);
  EXPECT_NE(page->find("<meta charset=\"utf-8\" />"), std::string::npos);
  EXPECT_NE(page->find("content=\"width=device-width, initial-scale=1\""), std::string::npos);
  EXPECT_NE(page->find("background: #5A4FE5;"), std::string::npos);
  EXPECT_NE(page->find("font-family: -apple-system, system-ui, sans-serif;"), std::string::npos);
  EXPECT_NE(page->find("animation: pulse 1s ease-in-out infinite;"), std::string::npos);
  EXPECT_NE(page->find("gap: 16px;"), std::string::npos);
  // The text ends in the one ellipsis character U+2026, not three dots.
  EXPECT_NE(page->find("<div>U\u010Ditavam Corvane\u2026</div>"), std::string::npos);
  EXPECT_EQ(page->find("..."), std::string::npos);
  // The redirect goes to the service root and nowhere below it.
  EXPECT_NE(page->find("window.location.href = \"https://app.corvane.example\";"), std::string::npos);
  // The script's delayed call closes with a 1500 argument, so changing the delay means changing
  // this string.
  EXPECT_NE(page->find("}, 1500);"), std::string::npos);
  // No placeholder may survive anywhere in the page, not only in the redirect line.
  EXPECT_EQ(page->find(kServiceAuthorityPlaceholder), std::string::npos);
  // It loads nothing beyond itself.
  EXPECT_EQ(page->find("src="), std::string::npos);
  EXPECT_EQ(page->find("href=\""), std::string::npos);
  EXPECT_EQ(page->find("corvane-app:"), std::string::npos);
}

TEST(BuiltInAssets, RedirectCarriesThePortAndEscapesTheAuthority) {
  struct Case {
    std::string authority;
    std::string expected_target;
  };
  const Case cases[] = {
      {"localhost:8443", R"("https://localhost:8443";)"},
      {"[::1]:9000", R"("https://[::1]:9000";)"},
      // A value that could end the string or the script element stays inside it.
      {R"(evil"host\</script>)", R"("https://evil\"host\\\x3c/script>";)"},
      {"a\nb", R"("https://a\x0ab";)"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> page = make_built_in_asset_table(c.authority).lookup("/index.html");
    ASSERT_TRUE(page) << c.authority;
    EXPECT_NE(page->find("window.location.href = " + c.expected_target), std::string::npos) << c.authority;
    // The first </script> after the redirect must be the page's last one, so an escaped authority
    // cannot close the script element early. In the third case the literal "</script>" is written
    // with \x3c and never matches.
    EXPECT_EQ(page->find("</script>", page->find("window.location.href")), page->rfind("</script>"))
        << c.authority;
  }
}

// Two lookups return equal text in separate buffers, so lookup builds a fresh string on each call
// rather than returning a shared one.
TEST(BuiltInAssets, EveryLookupDecompressesAnew) {
  const AssetTable table = make_built_in_asset_table("host.example");
  const std::optional<std::string> first = table.lookup("/index.html");
  const std::optional<std::string> second = table.lookup("/index.html");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, *second);
  EXPECT_NE(first->data(), second->data());
}

TEST(AssetTable, AbsentKeysFindNothing) {
  const AssetTable table = make_built_in_asset_table("host.example");
  // Keys match byte for byte: there is no case folding, no trailing-slash trimming and no default
  // page for "" or "/".
  for (const char* key : {"", "/", "index.html", "/INDEX.HTML", "/index.html/", "/index"}) {
    EXPECT_FALSE(table.lookup(key)) << key;
  }
}

TEST(AssetTable, CorruptStreamCountsAsAbsent) {
  const std::vector<std::uint8_t> good = stored_index();
  // More than 8 bytes, so the 4-byte truncation below still leaves data and the every-seventh-byte
  // flip touches at least two positions.
  ASSERT_GT(good.size(), 8u);
  std::vector<std::uint8_t> flipped = good;
  // Flips bits in place at indexes 0, 7, 14 and so on.
  for (std::size_t i = 0; i < flipped.size(); i += 7) flipped[i] ^= 0x5a;
  const std::vector<std::uint8_t> truncated(good.begin(), good.end() - 4);
  std::vector<std::uint8_t> trailing = good;
  // A valid stream followed by one extra zero byte must also fail, so decoding rejects input left
  // after the stream's end.
  trailing.push_back(0);
  const std::vector<std::uint8_t> not_brotli = {'<', 'h', 't', 'm', 'l', '>'};
  const std::vector<std::uint8_t> empty;

  using Stream = const std::vector<std::uint8_t>*;
  // Each bad stream is checked twice: through an AssetTable over a one-entry array, and through
  // brotli_decompress directly. Both must report absence rather than partial text.
  for (Stream stream : {Stream{&flipped}, Stream{&truncated}, Stream{&trailing}, Stream{&not_brotli}, Stream{&empty}}) {
    const StoredAsset stored[] = {{"/index.html", *stream}};
    const AssetTable table(stored, "host.example");
    EXPECT_FALSE(table.lookup("/index.html")) << "stream of " << stream->size() << " bytes";
    EXPECT_FALSE(brotli_decompress(*stream));
  }
}

TEST(BrotliDecompress, LargeOutputCrossesChunks) {
  // The brotli encoding of 100000 'a' bytes (quality 11), produced by the brotli tool.
  const std::vector<std::uint8_t> stream = {0x5f, 0x9f, 0x86, 0x81, 0x5f, 0x22, 0x2c,
                                            0x1e, 0x0b, 0x04, 0xb2, 0xfc, 0x02, 0x00};
  // Fourteen input bytes expand to 100000 output bytes, and the whole string must come back
  // intact.
  const std::optional<std::string> out = brotli_decompress(stream);
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, std::string(100000, 'a'));
}

}  // namespace
}  // namespace corvane::settings
