/*
 * Checks that parse_semantic_version reads major.minor.patch with an optional -prerelease and
 * +build. It also checks that to_string writes the value back unchanged. Every rejection must
 * carry the text "invalid semantic version".
 */
#include "settings/semantic_version.h"

#include <gtest/gtest.h>

namespace corvane::settings {
namespace {

TEST(SemanticVersion, ParsesReleaseAndFullForms) {
  Result<SemanticVersion> plain = parse_semantic_version("1.2.0");
  ASSERT_TRUE(plain.ok()) << plain.error();
  // The fields are major, minor, patch, prerelease, build, and an empty string means the part is
  // absent.
  EXPECT_EQ(*plain, (SemanticVersion{1, 2, 0, "", ""}));
  EXPECT_EQ(plain->to_string(), "1.2.0");

  Result<SemanticVersion> full = parse_semantic_version("10.20.30-alpha.1.x-y+build.005");
  ASSERT_TRUE(full.ok()) << full.error();
  // The build part keeps "005" with its leading zeros, whereas a numeric prerelease identifier
  // such as "01" is rejected.
  EXPECT_EQ(*full, (SemanticVersion{10, 20, 30, "alpha.1.x-y", "build.005"}));
  EXPECT_EQ(full->to_string(), "10.20.30-alpha.1.x-y+build.005");
}

TEST(SemanticVersion, RejectsMalformedText) {
  // The rejected forms are a wrong number of parts, leading zeros, non-digits, an empty or
  // doubled-dot suffix, '_', surrounding spaces, a sign, and a patch number too long to fit.
  for (const char* text : {"", "1", "1.2", "1.2.3.4", "01.2.0", "1.02.0", "1.2.00", "a.b.c",
                           "1.2.x", "1.2.0-", "1.2.0+", "1.2.0-01", "1.2.0-a..b", "1.2.0-a_b",
                           " 1.2.0", "1.2.0 ", "-1.2.0", "1.2.99999999999999999999"}) {
    Result<SemanticVersion> version = parse_semantic_version(text);
    EXPECT_FALSE(version.ok()) << '"' << text << '"';
    // The guard avoids reading error() from a result that parsed, since EXPECT_FALSE does not stop
    // the loop.
    if (!version.ok()) {
      EXPECT_NE(version.error().find("invalid semantic version"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace corvane::settings
