// Path arithmetic of the path group, against the answers of JavaScript's path module.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_groups/paths.h"

namespace corvane::core_groups {
namespace {

// Repeated slashes collapse on normalizing, but dirname only cuts the last segment, so
// "//a//b//c.txt" keeps "//a//b"; ".." above the root vanishes, so "/../.." is "/"; a leading dot
// starts no extension.
TEST(Paths, NormalizeDirnameBasenameExtname) {
  struct Case {
    std::string path, normalized, dir, base, ext;
  };
  const Case cases[] = {
      {"", ".", ".", "", ""},
      {"/", "/", "/", "", ""},
      {"a", "a", ".", "a", ""},
      {"/a/b/", "/a/b/", "/a", "b", ""},
      {"//a//b//c.txt", "/a/b/c.txt", "//a//b", "c.txt", ".txt"},
      {"a/./b/../c", "a/c", "a/./b/..", "c", ""},
      {"../../x/..", "../..", "../../x", "..", ""},
      {"/../..", "/", "/..", "..", ""},
      {"./", "./", ".", ".", ""},
      {"a/..", ".", "a", "..", ""},
      {"a/../", "./", "a", "..", ""},
      {".profile", ".profile", ".", ".profile", ""},
      {"x.tar.gz", "x.tar.gz", ".", "x.tar.gz", ".gz"},
      {"name.", "name.", ".", "name.", "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(normalize_path(c.path), c.normalized);
    EXPECT_EQ(dirname(c.path), c.dir);
    EXPECT_EQ(basename(c.path), c.base);
    EXPECT_EQ(extname(c.path), c.ext);
  }
}

TEST(Paths, BasenameDropsAMatchingSuffixOnlyWhenSomethingIsLeft) {
  EXPECT_EQ(basename("/a/b.txt", ".txt"), "b");
  // Removing ".txt" from ".txt" would leave nothing, so the name is kept whole.
  EXPECT_EQ(basename("/a/.txt", ".txt"), ".txt");
  EXPECT_EQ(basename("/a/b.txt", ".md"), "b.txt");
}

TEST(Paths, JoinAndResolve) {
  using List = std::vector<std::string>;
  EXPECT_EQ(join_paths(List{}), ".");
  EXPECT_EQ(join_paths(List{"", ""}), ".");
  // Empty segments are skipped, so "a", "", "../b" joins as a/../b and normalizes to b.
  EXPECT_EQ(join_paths(List{"a", "", "../b"}), "b");
  EXPECT_EQ(join_paths(List{"/a/", "/b/"}), "/a/b/");
  EXPECT_EQ(join_paths(List{"a", "..", ".."}), "..");
  EXPECT_EQ(resolve_paths(List{}, "/work"), "/work");
  EXPECT_EQ(resolve_paths(List{"a/", "b"}, "/work"), "/work/a/b");
  // Resolving works right to left and stops at the first absolute segment: "/y" is reached, and
  // z/.. adds nothing.
  EXPECT_EQ(resolve_paths(List{"x", "/y", "z/.."}, "/work"), "/y");
  // Going up past the root stays at "/".
  EXPECT_EQ(resolve_paths(List{"/a", "../../.."}, "/work"), "/");
  EXPECT_TRUE(is_absolute("/"));
  EXPECT_FALSE(is_absolute(""));
  EXPECT_FALSE(is_absolute("a/b"));
}

}  // namespace
}  // namespace corvane::core_groups
