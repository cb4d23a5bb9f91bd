#include "downloads/unicode_text.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::downloads {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(Utf8, ValidityOfBoundaryAndIllFormedSequences) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"\xC2\x80", true},                  // U+0080
      {"\xDF\xBF", true},                  // U+07FF
      {"\xE0\xA0\x80", true},              // U+0800
      {"\xED\x9F\xBF", true},              // U+D7FF
      {"\xF0\x90\x80\x80", true},          // U+10000
      {"\xF4\x8F\xBF\xBF", true},          // U+10FFFF
      {"\xC0\xAF", false},                 // overlong "/"
      {"\xE0\x80\xAF", false},             // overlong
      {"\xED\xA0\x80", false},             // surrogate
      {"\xF4\x90\x80\x80", false},         // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\x80", false},                     // lone continuation
      {"\xE2\x82", false},                 // cut short
      {"\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(Utf8, LossyConversionReplacesEachMaximalSubpartOnce) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"/home/ana/Preuzimanja", "/home/ana/Preuzimanja"},
      {"a\xFF" "b", "a" + kReplacement + "b"},
      // A cut-short three-byte sequence is one subpart, then the ASCII byte.
      {"\xE2\x82" "A", kReplacement + "A"},
      // Each byte of a surrogate is its own subpart: ED is followed by a byte it never takes.
      {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
      {"\xF0\x9F\x98", kReplacement},
      {"\xC0\xAF", kReplacement + kReplacement},
      {"ok\xC3\xA9", "ok\xC3\xA9"},
  };
  for (const auto& c : cases) {
    const std::string converted = to_utf8_lossy(c.bytes);
    EXPECT_EQ(converted, c.expected) << testing::PrintToString(c.bytes);
    EXPECT_TRUE(is_valid_utf8(converted));
  }
}

TEST(Utf8, TrimRemovesUnicodeWhiteSpaceOnlyAtTheEnds) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  const Case cases[] = {
      {"/tmp/x\n", "/tmp/x"},
      {"\r\n\t /tmp/x \t\r\n", "/tmp/x"},
      {"\u00a0/tmp/x\u3000", "/tmp/x"},
      {"\u2028\u2029\u0085\u1680\u202f\u205f\u2000\u200a/a b", "/a b"},
      {"\x0b\x0c/x", "/x"},
      {"/with inner  space", "/with inner  space"},
      {"   ", ""},
      {"", ""},
      // Not white space: zero-width space, byte-order mark, ill-formed bytes.
      {"\u200b/x\ufeff", "\u200b/x\ufeff"},
      {" \xFF ", "\xFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trim_unicode_white_space(c.text), c.trimmed) << testing::PrintToString(c.text);
  }
}

}  // namespace
}  // namespace corvane::downloads
