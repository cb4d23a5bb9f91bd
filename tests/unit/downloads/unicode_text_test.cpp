/*
 * Tests the UTF-8 helpers is_valid_utf8, to_utf8_lossy, trim_unicode_white_space and
 * is_unicode_white_space. They are checked first on hand-picked boundary cases, then against ICU
 * as a reference. icu_lossy round-trips through UTF-16 with U+FFFD substitution, so any difference
 * in how many replacement characters an ill-formed run gives shows as a mismatch. The reference
 * tests cover every code point, every two-byte string, and a seeded random set of short strings
 * built from lead and boundary bytes.
 */
#include "downloads/unicode_text.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <random>
#include <string>
#include <vector>

namespace corvane::downloads {
namespace {

// U+FFFD in UTF-8, the text each ill-formed subpart becomes.
const std::string kReplacement = "\xEF\xBF\xBD";

// Covers the smallest and largest code point for each sequence length, plus overlong forms,
// surrogates, values past U+10FFFF, bytes never allowed, a lone continuation byte and a cut-short
// sequence.
TEST(Utf8, ValidityOfBoundaryAndIllFormedSequences) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"\xC2\x80", true},           // U+0080
      {"\xDF\xBF", true},           // U+07FF
      {"\xE0\xA0\x80", true},       // U+0800
      {"\xED\x9F\xBF", true},       // U+D7FF
      {"\xF0\x90\x80\x80", true},   // U+10000
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xC0\xAF", false},          // overlong "/"
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\x80", false},      // lone continuation
      {"\xE2\x82", false},  // cut short
      {"\xFF", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(Utf8, LossyConversionReplacesEachMaximalSubpartOnce) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  // "\xF0\x9F\x98" is a valid start cut short and gives one replacement. C0 can never begin a
  // sequence, so "\xC0\xAF" gives one replacement per byte.
  const Case cases[] = {
      {"/home/ana/Preuzimanja", "/home/ana/Preuzimanja"},
      {"a\xFF"
       "b",
       "a" + kReplacement + "b"},
      // A cut-short three-byte sequence is one subpart, then the ASCII byte.
      {"\xE2\x82"
       "A",
       kReplacement + "A"},
      // Each byte of a surrogate is its own subpart: ED is followed by a byte it never takes.
      {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
      {"\xF0\x9F\x98", kReplacement},
      {"\xC0\xAF", kReplacement + kReplacement},
      {"ok\xC3\xA9", "ok\xC3\xA9"},
  };
  for (const auto& c : cases) {
    const std::string converted = to_utf8_lossy(c.bytes);
    EXPECT_EQ(converted, c.expected) << testing::PrintToString(c.bytes);
    // Whatever the input, the output must itself be valid UTF-8.
    EXPECT_TRUE(is_valid_utf8(converted));
  }
}

TEST(Utf8, TrimRemovesUnicodeWhiteSpaceOnlyAtTheEnds) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  // Covers ASCII controls, NBSP, ideographic space, line and paragraph separators and NEL. Only
  // the ends are trimmed, and blanks alone trim to an empty string. The byte 0xFF is not white
  // space, so trimming stops at it and keeps it.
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

// ICU as an independent reference: its UTF-8 to UTF-16 conversion with a
// substitution character replaces ill-formed input the same recommended way.
std::string icu_lossy(const std::string& bytes) {
  // Each input byte yields at most one UTF-16 unit. Four bytes give two units, and each
  // replacement uses up at least one byte. The extra unit is room for a terminator.
  std::vector<UChar> utf16(bytes.size() + 1);
  int32_t utf16_length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &utf16_length,
                       bytes.data(), static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr, &status);
  // A UTF-16 unit becomes at most 3 UTF-8 bytes, and a surrogate pair of two units becomes 4.
  std::string utf8(utf16_length * 3 + 1, '\0');
  int32_t utf8_length = 0;
  u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &utf8_length, utf16.data(),
              utf16_length, &status);
  // ICU calls return at once when the status already shows a failure, so this single check covers
  // both conversions.
  if (U_FAILURE(status)) return "ICU failed";
  utf8.resize(static_cast<std::size_t>(utf8_length));
  return utf8;
}

TEST(Utf8, WhiteSpaceIsExactlyTheUnicodeWhiteSpaceProperty) {
  // Walks every code point, surrogates included. ASSERT stops at the first disagreement instead of
  // printing up to a million failures.
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    ASSERT_EQ(is_unicode_white_space(static_cast<char32_t>(c)), u_isUWhiteSpace(c) != 0) << c;
  }
}

TEST(Utf8, AgreesWithIcuOnEveryTwoByteStringAndOnRandomMixes) {
  // All 65536 byte pairs.
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const std::string bytes{static_cast<char>(first), static_cast<char>(second)};
      ASSERT_EQ(to_utf8_lossy(bytes), icu_lossy(bytes)) << testing::PrintToString(bytes);
    }
  }
  // Lead and boundary bytes are where decoders go wrong, so draw mostly those.
  const unsigned char interesting[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                       0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE,
                                       0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
  // A fixed seed draws the same 200000 strings on every run, so a failure can be reproduced.
  std::mt19937 random(20261216);
  std::uniform_int_distribution<std::size_t> length(1, 9);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof interesting - 1);
  for (int round = 0; round < 200000; ++round) {
    std::string bytes(length(random), '\0');
    for (char& byte : bytes) byte = static_cast<char>(interesting[pick(random)]);
    const std::string lossy = to_utf8_lossy(bytes);
    ASSERT_EQ(lossy, icu_lossy(bytes)) << testing::PrintToString(bytes);
    // Valid input must come back unchanged, and any invalid input must change.
    ASSERT_EQ(is_valid_utf8(bytes), lossy == bytes) << testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace corvane::downloads
