// The component regular expressions: script-syntax validation (unicode-sets
// mode) and the places where PCRE2 would otherwise match differently.

#include <gtest/gtest.h>

#include "url/pattern_regexp.h"

namespace corvane::url::pattern {
namespace {

// Each source must be refused with case folding off. The list covers PCRE2-only constructs such as
// recursion, possessive quantifiers and (?P<n>...), as well as script-grammar errors like
// duplicate group names, malformed set operations and bad escapes.
TEST(ScriptRegexp, RefusesWhatTheScriptGrammarRefuses) {
  const char* invalid[] = {
      "(?R)",          "\\H",           "\\m",         "a{",           "{1}",          "]",
      "}",             "a**",           "(?<a>x)(?<a>y)", "\\k<b>(?<a>x)", "\\2(a)",     "[a-]",
      "[&&a]",         "[a&&&b]",       "[ab--c]",     "(?i-i:a)",     "(?ii:a)",      "(?-:a)",
      "\\p{Bogus}",    "\\p{letter}",   "\\u{110000}", "\\x4",         "\\c1",         "\\01",
      "(?<=a",         "(",             ")",           "[a",           "a{2,1}",       "^*",
      "(?=a)*",        "[/]",           "[(]",         "\\-",          "[a--]",        "[^\\q{ab}]",
      "a{99999}",      "(?P<n>a)",      "a++",         "(?|a)",        "\\",           "[\\z]",
  };
  for (const char* source : invalid) {
    // compile reports refusal as a non-ok value, not as an exception.
    EXPECT_FALSE(CompiledRegexp::compile(source, false).ok()) << source;
  }
}

TEST(ScriptRegexp, AcceptsScriptSyntax) {
  // Included are a named backreference before its group, empty "[]" and "[^]", class set
  // operations, \q string literals and surrogate-pair escapes.
  const char* valid[] = {
      "a|b",           "[\\/]",          "[^\\/]+?",        "\\p{L}",         "\\p{Letter}",
      "\\p{Script=Greek}", "\\P{Lu}",    "\\u{1F600}",      "\\uD83D\\uDE00", "(?<name>a)\\k<name>",
      "(a)\\1",        "[[a-z]--[aeiou]]", "[\\d&&[0-5]]",  "[\\q{abc|d}x]",  "(?i:a)b",
      "[]",            "[^]",            "a{2}",            "a{2,}",          "a{2,5}?",
      "(?=a)a",        "(?<!b)a",        "\\bfoo\\b",       "[\\-]",          ".",
      "\\k<late>(?<late>x)", "[\\p{L}--\\p{Lu}]", "\\0",   "\\cJ",           "[\\b]",
  };
  for (const char* source : valid) {
    auto compiled = CompiledRegexp::compile(source, false);
    // error() is read only when compile failed.
    EXPECT_TRUE(compiled.ok()) << source << ": " << (compiled.ok() ? "" : compiled.error());
  }
}

// One whole-input match check, with or without case folding.
struct MatchCase {
  const char* source;  // anchored by the test
  bool ignore_case;
  const char* input;
  bool matches;
};

class ScriptRegexpMatches : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ScriptRegexpMatches, AsTheScriptEngineDoes) {
  const MatchCase& c = GetParam();
  // Wrapping in ^(?:...)$ requires the whole input to match. For example "a" becomes "^(?:a)$",
  // which must reject "a\n" because '$' matches only at the very end.
  auto compiled = CompiledRegexp::compile(std::string("^(?:") + c.source + ")$", c.ignore_case);
  ASSERT_TRUE(compiled.ok()) << compiled.error();
  // A non-ok result means the engine gave up. An ok result holding an empty optional means no
  // match.
  auto result = compiled.value().exec(c.input);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value().has_value(), c.matches) << c.source << " on '" << c.input << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptRegexpMatches,
    ::testing::Values(
        MatchCase{".", false, "\xC3\xA9", true},           // one code point, two bytes
        MatchCase{".", false, "\n", false},
        MatchCase{".", false, "\xE2\x80\xA8", false},      // U+2028 ends a line
        MatchCase{".", false, "\r", false},
        MatchCase{"(?s:.)", false, "\n", true},
        MatchCase{"a", false, "a\n", false},               // '$' is the end, not before a newline
        MatchCase{"\\d", false, "\xD9\xA3", false},        // Arabic-Indic three is not \d
        MatchCase{"\\s", false, "\xC2\xA0", true},         // no-break space is \s
        MatchCase{"\\s", false, "\xEF\xBB\xBF", true},     // so is the byte-order mark
        MatchCase{"\\S", false, "\xC2\xA0", false},
        MatchCase{"\\w", true, "\xC5\xBF", true},          // long s folds to s
        MatchCase{"\\w", false, "\xC5\xBF", false},
        MatchCase{"[[a-z]--[aeiou]]", false, "b", true},
        MatchCase{"[[a-z]--[aeiou]]", false, "a", false},
        MatchCase{"[\\d&&[0-5]]", false, "3", true},
        MatchCase{"[\\d&&[0-5]]", false, "7", false},
        MatchCase{"[^[a-c][x-z]]", false, "y", false},
        MatchCase{"[^[a-c][x-z]]", false, "m", true},
        MatchCase{"[\\q{abc|a}]c", false, "abcc", true},
        MatchCase{"[\\q{abc|a}]c", false, "ac", true},
        MatchCase{"\\uD83D\\uDE00", false, "\xF0\x9F\x98\x80", true},
        MatchCase{"\\u{1F600}", false, "\xF0\x9F\x98\x80", true},
        MatchCase{"(?i:a)b", false, "Ab", true},
        MatchCase{"(?i:a)b", false, "aB", false},
        MatchCase{"(?-i:a)b", true, "aB", true},
        MatchCase{"(?-i:a)b", true, "AB", false},
        MatchCase{"a\\n(?m:^)b", false, "a\nb", true},
        MatchCase{"(?:(a)|b)\\1c", false, "bc", true},     // an unset group's reference matches ""
        MatchCase{"\\p{Lu}+", false, "\xC3\x89T\xC3\x89", true},
        MatchCase{"\\p{Script=Greek}", false, "\xCE\xB1", true},
        MatchCase{"[^]", false, "\n", true},
        MatchCase{"[]", false, "a", false}));

TEST(ScriptRegexp, OptionalGroupMatchingEmptyStaysUnset) {
  // PCRE2 would set the group to ""; the script engine refuses the empty
  // iteration and leaves it undefined.
  auto compiled = CompiledRegexp::compile("^(.*)(.*)?(x*)$", false);
  ASSERT_TRUE(compiled.ok());
  auto result = compiled.value().exec("foobar");
  ASSERT_TRUE(result.ok() && result.value().has_value());
  const auto& groups = *result.value();
  // One entry per capturing group, with the whole match not included. The first (.*) takes all of
  // "foobar" and leaves nothing for the rest.
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0], std::optional<std::string>("foobar"));
  // The optional second group could only match empty, so it stays unset rather than becoming "".
  EXPECT_EQ(groups[1], std::nullopt);
  EXPECT_EQ(groups[2], std::optional<std::string>(""));  // not optional: "" it is
}

TEST(ScriptRegexp, CatastrophicBacktrackingGivesUpInsteadOfHanging) {
  auto compiled = CompiledRegexp::compile("^(?:a|a)*$", false);
  ASSERT_TRUE(compiled.ok());
  // 2^60 ways to fail: only the step limit ends this.
  auto result = compiled.value().exec(std::string(60, 'a') + "b");
  // Hitting the step limit is an error result, never a false "no match".
  EXPECT_FALSE(result.ok());
}

TEST(ScriptRegexp, DeepNestingIsRefusedNotRecursed) {
  std::string groups;
  // 100000 nested non-capturing groups. compile must return a failure rather than exhaust the
  // stack while parsing.
  for (int i = 0; i < 100000; ++i) groups += "(?:";
  groups += "a";
  for (int i = 0; i < 100000; ++i) groups += ")";
  EXPECT_FALSE(CompiledRegexp::compile(groups, false).ok());
  // The same depth of nested class brackets must be refused as well.
  EXPECT_FALSE(CompiledRegexp::compile(std::string(100000, '[') + "a" + std::string(100000, ']'), false).ok());
}

}  // namespace
}  // namespace corvane::url::pattern
